/*
 * Answers queue up in the order answer and cancel are called; each choose logs its request, then
 * takes the oldest queued answer.
 */
#include "dialogs/ScriptedDialogs.h"

ScriptedDialogs& ScriptedDialogs::answer(const std::string& path) {
    answers.push_back({true, path});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::cancel() {
    answers.push_back({false, std::string()});
    return *this;
}

bool ScriptedDialogs::choose(const FileDialogRequest& request, std::string& path) {
    requests.push_back(request);
    if (answers.empty()) return false;
    Answer next = answers.front();
    answers.pop_front();
    // A cancel leaves the caller's path as it was.
    if (next.chosen) path = next.path;
    return next.chosen;
}

void ScriptedDialogs::showError(const std::string& text) { messages.push_back(text); }
