/*
 * Runs the preset and bank dialogs on Linux through an external chooser, zenity or else kdialog,
 * whichever is found on PATH at the moment of each call. Each dialog is built as an argument list,
 * started as a child process whose standard output is read back, and judged by its exit code and
 * that output. LinuxDialogs::choose wraps the file chooser in a loop that adds the default
 * extension, asks about replacing a file itself when the chooser could not, and asks again for a
 * file that must exist; showError falls back to standard error.
 */
#include "dialogs/LinuxDialogs.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace linuxdialogs {

namespace {

// Walks PATH entry by entry, using a fixed list of folders when PATH is unset, and accepts only a
// regular file this process may execute; for "/usr/bin::/bin" it tries "/usr/bin", "." and "/bin"
// in turn.
bool executableOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t colon = folders.find(':', start);
        std::string folder = folders.substr(start, colon == std::string::npos ? std::string::npos
                                                                               : colon - start);
        std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        struct stat info;
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return true;
        if (colon == std::string::npos) return false;
        start = colon + 1;
    }
}

// Any stat success counts, so a directory of that name also exists here.
bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::string fileName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// zenity reads backslash escapes in its texts; a file name keeps its own.
std::string zenityText(const std::string& text) {
    // Each backslash is doubled, so "a\b" is sent as "a\\b" and zenity shows "a\b" again.
    std::string out;
    for (char c : text) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// "*.*" means every file on Windows; the Linux choosers would hide names
// without a dot.
std::string linuxPattern(const std::string& pattern) { return pattern == "*.*" ? "*" : pattern; }

// Owner 0 adds nothing; zenity takes the id in one argument, kdialog in two, both after the
// dialog's other arguments.
void addOwner(std::vector<std::string>& arguments, DialogTool tool, intptr_t owner) {
    if (owner == 0) return;
    std::string id = std::to_string(static_cast<unsigned long>(owner));
    if (tool == DialogTool::Zenity) {
        arguments.push_back("--attach=" + id);
    } else {
        arguments.push_back("--attach");
        arguments.push_back(id);
    }
}

// What the user answered in a dialog that shows a path.
enum class Choice { Chosen, Cancelled };

// A tool that did not start, exited nonzero or printed only line ends is a cancel; otherwise the
// whole output, trailing "\n" and "\r" removed, is the path.
Choice runFileDialog(DialogTool tool, const FileDialogRequest& request, intptr_t owner,
                     std::string& path) {
    ProcessResult result = runProcess(fileDialogArguments(tool, request, owner));
    if (!result.started || result.exitCode != 0) return Choice::Cancelled;
    std::string chosen = result.output;
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
    if (chosen.empty()) return Choice::Cancelled;
    path = chosen;
    return Choice::Chosen;
}

// Only exit code 0 of a started tool means yes; a tool that fails to start counts as no, so choose
// shows the file dialog again.
bool confirmReplace(DialogTool tool, const std::string& path, intptr_t owner) {
    ProcessResult result = runProcess(confirmReplaceArguments(tool, path, owner));
    return result.started && result.exitCode == 0;
}

}  // namespace

// zenity wins when both tools are installed.
DialogTool findDialogTool() {
    if (executableOnPath("zenity")) return DialogTool::Zenity;
    if (executableOnPath("kdialog")) return DialogTool::Kdialog;
    return DialogTool::None;
}

// zenity gets one "--file-filter=description | pattern" per filter and confirms overwrites itself
// only on save with kDialogOverwritePrompt; kdialog gets all filters in one newline-joined
// argument of "pattern|description" lines, starting in ".".
std::vector<std::string> fileDialogArguments(DialogTool tool, const FileDialogRequest& request,
                                             intptr_t owner) {
    const bool save = request.kind == FileDialogKind::Save;
    std::vector<std::string> arguments;
    if (tool == DialogTool::Zenity) {
        arguments = {"zenity", "--file-selection", "--title=" + request.title};
        if (save) {
            arguments.push_back("--save");
            if (request.flags & kDialogOverwritePrompt) arguments.push_back("--confirm-overwrite");
        }
        for (const FileFilter& filter : request.filters)
            arguments.push_back("--file-filter=" + filter.description + " | " +
                                linuxPattern(filter.pattern));
    } else if (tool == DialogTool::Kdialog) {
        std::string filters;
        for (const FileFilter& filter : request.filters) {
            if (!filters.empty()) filters += '\n';
            filters += linuxPattern(filter.pattern) + "|" + filter.description;
        }
        arguments = {"kdialog", "--title", request.title,
                     save ? "--getsavefilename" : "--getopenfilename", ".", filters};
    }
    addOwner(arguments, tool, owner);
    return arguments;
}

// The text reaches zenity escaped and with markup off, so it is shown literally; kdialog receives
// it unchanged.
std::vector<std::string> errorArguments(DialogTool tool, const std::string& text, intptr_t owner) {
    std::vector<std::string> arguments;
    if (tool == DialogTool::Zenity)
        arguments = {"zenity", "--error", "--no-markup", "--title=Error", "--text=" + zenityText(text)};
    else if (tool == DialogTool::Kdialog)
        arguments = {"kdialog", "--title", "Error", "--error", text};
    addOwner(arguments, tool, owner);
    return arguments;
}

std::vector<std::string> confirmReplaceArguments(DialogTool tool, const std::string& path,
                                                 intptr_t owner) {
    // Names only the last part of the path: "presets/lead.tnp" asks about "lead.tnp".
    const std::string text = fileName(path) + " already exists.\nDo you want to replace it?";
    std::vector<std::string> arguments;
    if (tool == DialogTool::Zenity)
        arguments = {"zenity", "--question", "--no-markup", "--title=Confirm Save As",
                     "--text=" + zenityText(text)};
    else if (tool == DialogTool::Kdialog)
        arguments = {"kdialog", "--title", "Confirm Save As", "--warningyesno", text};
    addOwner(arguments, tool, owner);
    return arguments;
}

// ("lead", "tnp") gives "lead.tnp"; "lead.bak" and "presets/" stay as they are; only the last part
// is checked for a dot, so "my.dir/lead" becomes "my.dir/lead.tnp".
std::string withDefaultExtension(const std::string& path, const std::string& extension) {
    if (extension.empty() || path.empty() || path.back() == '/') return path;
    if (fileName(path).find('.') != std::string::npos) return path;
    return path + "." + extension;
}

// Starts arguments[0] found through PATH with its standard output on a pipe, reads that output to
// its end, then waits for the child; started stays false when the pipe or the spawn fails, and an
// empty list starts nothing.
ProcessResult runProcess(const std::vector<std::string>& arguments) {
    ProcessResult result;
    if (arguments.empty()) return result;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int pipeEnds[2];
    // Both ends close on exec, so the child keeps only the write end duplicated onto its standard
    // output.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // The host's other descriptors are none of the dialog's business.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    pid_t pid = 0;
    int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // The parent's write end was just closed, so the read below ends once the child closes its
    // output.
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return result;
    }
    result.started = true;

    char buffer[4096];
    // Reading everything before waiting keeps a child that fills the pipe from blocking while the
    // parent waits on it.
    for (;;) {
        ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeEnds[0]);

    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // A child ended by a signal leaves exitCode as ProcessResult starts it.
    if (waited == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (waited < 0 && errno == ECHILD)
        // A host that ignores SIGCHLD has the child reaped for it: a path
        // on the output is then all there is to tell an answer from a cancel.
        result.exitCode = result.output.empty() ? 1 : 0;
    return result;
}

// Every round starts a fresh dialog; only a cancel, or an answer that passes the checks below,
// leaves the loop.
bool LinuxDialogs::choose(const FileDialogRequest& request, std::string& path) {
    const DialogTool tool = findDialogTool();
    if (tool == DialogTool::None) {
        std::fprintf(stderr,
                     "PELQA: \"%s\" needs zenity or kdialog, and neither was found; "
                     "nothing was done.\n",
                     request.title.c_str());
        return false;
    }
    const bool save = request.kind == FileDialogKind::Save;
    // Each round needs the user's answer, so the loop ends when they
    // choose an acceptable file or cancel.
    for (;;) {
        std::string chosen;
        if (runFileDialog(tool, request, owner, chosen) == Choice::Cancelled) return false;
        if (save) {
            std::string target = withDefaultExtension(chosen, request.defaultExtension);
            // The chooser confirmed the name as typed (zenity) or not at all
            // (kdialog); the name we write to may be another one.
            bool confirmed = tool == DialogTool::Zenity && target == chosen;
            if ((request.flags & kDialogOverwritePrompt) && !confirmed && fileExists(target) &&
                !confirmReplace(tool, target, owner))
                continue;
            path = target;
            return true;
        }
        // A name typed without extension opens the file with the default
        // one when only that exists; a file that must exist is asked for again.
        if (!fileExists(chosen)) {
            // With "lead" missing and "lead.tnp" present, "lead.tnp" is opened.
            std::string withExtension = withDefaultExtension(chosen, request.defaultExtension);
            if (fileExists(withExtension)) chosen = withExtension;
        }
        if ((request.flags & kDialogFileMustExist) && !fileExists(chosen)) continue;
        path = chosen;
        return true;
    }
}

// Falls back to standard error only when no tool exists or it fails to start; how the user closes
// the message does not matter.
void LinuxDialogs::showError(const std::string& text) {
    const DialogTool tool = findDialogTool();
    if (tool != DialogTool::None) {
        ProcessResult result = runProcess(errorArguments(tool, text, owner));
        if (result.started) return;
    }
    std::fprintf(stderr, "PELQA: Error: %s\n", text.c_str());
}

}  // namespace linuxdialogs

// The owner is kept and passed to every dialog as the window to attach to.
std::unique_ptr<FileDialogs> createPlatformDialogs(intptr_t owner) {
    return std::make_unique<linuxdialogs::LinuxDialogs>(owner);
}
