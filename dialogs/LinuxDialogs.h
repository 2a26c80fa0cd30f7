// File dialogs and message boxes on Linux: zenity, or kdialog as second
// choice, run as a child process with an argument vector (never a shell,
// so no file name or title can change the command) and waited for.
// Without either program the dialogs count as cancelled and messages go to
// standard error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/FileDialogs.h"

namespace linuxdialogs {

enum class DialogTool { None, Zenity, Kdialog };

// The first of zenity and kdialog found on PATH.
DialogTool findDialogTool();

// Argument vectors, program name first. `owner` is an X11 window id, 0 for none.
std::vector<std::string> fileDialogArguments(DialogTool tool, const FileDialogRequest& request,
                                             intptr_t owner);
std::vector<std::string> errorArguments(DialogTool tool, const std::string& text, intptr_t owner);
std::vector<std::string> confirmReplaceArguments(DialogTool tool, const std::string& path,
                                                 intptr_t owner);

// `path` with ".extension" added when its file name has no extension.
std::string withDefaultExtension(const std::string& path, const std::string& extension);

struct ProcessResult {
    bool started = false;
    int exitCode = -1;   // -1 when it did not exit normally or could not be waited for
    std::string output;  // what it wrote to standard output
};

// Starts arguments[0] (looked up on PATH) with exactly these arguments and
// waits for it to end.
ProcessResult runProcess(const std::vector<std::string>& arguments);

class LinuxDialogs : public FileDialogs {
public:
    explicit LinuxDialogs(intptr_t owner) : owner(owner) {}
    bool choose(const FileDialogRequest& request, std::string& path) override;
    void showError(const std::string& text) override;

private:
    intptr_t owner;
};

}  // namespace linuxdialogs
