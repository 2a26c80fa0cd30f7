// File dialogs for tests: answers given in advance, requests and messages
// recorded.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "dialogs/FileDialogs.h"

class ScriptedDialogs : public FileDialogs {
public:
    // The next dialog returns this path.
    ScriptedDialogs& answer(const std::string& path);
    // The next dialog is cancelled. A dialog with no answer left is too.
    ScriptedDialogs& cancel();

    bool choose(const FileDialogRequest& request, std::string& path) override;
    void showError(const std::string& text) override;

    std::vector<FileDialogRequest> requests;  // every dialog shown, in order
    std::vector<std::string> messages;        // every message shown, in order

private:
    struct Answer {
        bool chosen;
        std::string path;
    };
    std::deque<Answer> answers;
};
