// The Linux dialogs: the argument vectors given to zenity and kdialog, the
// process start without a shell, and the dialog logic run against stand-in
// programs found first on PATH.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"
#include "dialogs/LinuxDialogs.h"

using namespace linuxdialogs;
using Arguments = std::vector<std::string>;

namespace {

// Builds the request the preset commands make; the two flag words are passed through as given and
// are not read by these tests.
FileDialogRequest presetRequest(FileDialogKind kind) {
    FileDialogRequest r;
    r.kind = kind;
    r.title = kind == FileDialogKind::Save ? "Save Preset" : "Load Preset";
    r.filters = {{"Preset Files (*.tnp)", "*.tnp"}, {"All Files (*.*)", "*.*"}};
    r.defaultExtension = "tnp";
    r.flags = kind == FileDialogKind::Save ? 0x802u : 0x1004u;
    return r;
}

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// A folder holding stand-ins for zenity or kdialog and their script: each
// call appends its program name and arguments to `log` and
// answers with the next scripted exit code and output line.
class FakeTools {
public:
    FakeTools() {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/pelqa-dialogs-XXXXXX";
        folder = ::mkdtemp(pattern);
        // PATH is saved so the destructor can put it back; replacing it makes the scripts in bin
        // the only programs found.
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (folder + "/bin").c_str(), 1);
        ::mkdir((folder + "/bin").c_str(), 0755);
        // The counter starts at 0, and each scripted call raises it first, so calls are numbered
        // from 1, as script() expects.
        testhost::writeFile(folder + "/count", "0\n");
    }
    // PATH is restored before the folder is removed; a failure to remove is only reported, so a
    // test never fails on cleanup.
    ~FakeTools() {
        ::setenv("PATH", savedPath.c_str(), 1);
        std::string command = "rm -rf '" + folder + "'";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", folder.c_str());
    }
    // Only shell built-ins: PATH holds nothing but the stand-ins.
    void install(const std::string& tool) {
        // Each call appends its own base name and every argument, each followed by byte 037, then
        // one byte 036 to close the call; the exit code and output line come from files keyed by
        // the call number, and an unscripted call exits 1 with no output.
        const std::string path = folder + "/bin/" + tool;
        testhost::writeFile(path,
                  "#!/bin/sh\n"
                  "d='" + folder + "'\n"
                  "read -r n < \"$d/count\"; n=$((n + 1)); echo \"$n\" > \"$d/count\"\n"
                  "for a in \"${0##*/}\" \"$@\"; do printf '%s\\037' \"$a\" >> \"$d/log\"; done\n"
                  "printf '\\036' >> \"$d/log\"\n"
                  "code=1; [ -f \"$d/exit$n\" ] && read -r code < \"$d/exit$n\"\n"
                  "[ -f \"$d/out$n\" ] && { read -r out < \"$d/out$n\"; printf '%s\\n' \"$out\"; }\n"
                  "exit \"$code\"\n");
        ::chmod(path.c_str(), 0755);
    }
    // The answer of the n-th call (from 1); unscripted calls exit 1.
    void script(int call, int exitCode, const std::string& output = "") {
        // The output is written only when given, so a call scripted with an empty answer prints
        // nothing at all.
        testhost::writeFile(folder + "/exit" + std::to_string(call), std::to_string(exitCode) + "\n");
        if (!output.empty()) testhost::writeFile(folder + "/out" + std::to_string(call), output + "\n");
    }
    std::vector<Arguments> calls() const {
        // Starts with one empty call; each 037 ends an argument and each 036 opens the next call,
        // so the final, always empty call is dropped at the end.
        std::vector<Arguments> result(1);
        std::string argument;
        for (char c : testhost::readFile(folder + "/log")) {
            if (c == '\037') {
                result.back().push_back(argument);
                argument.clear();
            } else if (c == '\036') {
                result.emplace_back();
            } else {
                argument += c;
            }
        }
        result.pop_back();
        return result;
    }
    std::string folder;

private:
    std::string savedPath;
};

}  // namespace

TEST(LinuxDialogs, ZenityArguments) {
    // Only a save gets --save and --confirm-overwrite; the "*.*" pattern becomes "*", and a window
    // of 0 adds no --attach.
    EXPECT_EQ(fileDialogArguments(DialogTool::Zenity, presetRequest(FileDialogKind::Save), 0),
              (Arguments{"zenity", "--file-selection", "--title=Save Preset", "--save",
                         "--confirm-overwrite", "--file-filter=Preset Files (*.tnp) | *.tnp",
                         "--file-filter=All Files (*.*) | *"}));
    // A nonzero window is attached in decimal: 0x3a00007 appears as 60817415.
    EXPECT_EQ(fileDialogArguments(DialogTool::Zenity, presetRequest(FileDialogKind::Open), 0x3a00007),
              (Arguments{"zenity", "--file-selection", "--title=Load Preset",
                         "--file-filter=Preset Files (*.tnp) | *.tnp",
                         "--file-filter=All Files (*.*) | *", "--attach=60817415"}));
    EXPECT_EQ(errorArguments(DialogTool::Zenity, "The file could not be saved.", 0),
              (Arguments{"zenity", "--error", "--no-markup", "--title=Error",
                         "--text=The file could not be saved."}));
    // zenity expands backslash escapes in texts: a name's backslashes are doubled.
    EXPECT_EQ(confirmReplaceArguments(DialogTool::Zenity, "/x/a\\n.tnp", 7).back(), "--attach=7");
    // Element 4 is the text: it shows only the file's base name, with its single backslash
    // doubled.
    EXPECT_EQ(confirmReplaceArguments(DialogTool::Zenity, "/x/a\\n.tnp", 0)[4],
              "--text=a\\\\n.tnp already exists.\nDo you want to replace it?");
}

TEST(LinuxDialogs, KdialogArguments) {
    // kdialog starts in "." and takes the filters as "pattern|label" lines joined by newlines; the
    // window goes in two separate arguments.
    EXPECT_EQ(fileDialogArguments(DialogTool::Kdialog, presetRequest(FileDialogKind::Save), 9),
              (Arguments{"kdialog", "--title", "Save Preset", "--getsavefilename", ".",
                         "*.tnp|Preset Files (*.tnp)\n*|All Files (*.*)", "--attach", "9"}));
    EXPECT_EQ(errorArguments(DialogTool::Kdialog, "The selected file could not be opened.", 0),
              (Arguments{"kdialog", "--title", "Error", "--error", "The selected file could not be opened."}));
}

TEST(LinuxDialogs, DefaultExtension) {
    struct Case {
        const char* chosen;
        const char* result;
    } cases[] = {
        {"/home/u/lead", "/home/u/lead.tnp"}, {"/home/u/lead.tnp", "/home/u/lead.tnp"},
        {"/home/u/lead.txt", "/home/u/lead.txt"}, {"/home/u.d/lead", "/home/u.d/lead.tnp"},
        {"lead", "lead.tnp"}, {"/home/u/", "/home/u/"}, {"", ""},
    };
    // The extension is added only when the last path component has no dot: "u.d" in a folder does
    // not count, and a trailing slash or an empty path is left as is.
    for (const Case& c : cases) EXPECT_EQ(withDefaultExtension(c.chosen, "tnp"), c.result) << c.chosen;
}

TEST(LinuxDialogs, ArgumentsReachTheProgramUnchangedWithoutAShell) {
    char pattern[] = "/tmp/pelqa-inject-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    const std::string marker = folder + "/ran";
    // Quotes, semicolons, command substitution, pipes, redirections, an escape and a glob: a shell
    // would create the marker file or change the text.
    const std::string hostile = "a'b\"c; touch " + marker + " $(touch " + marker + ") `touch " + marker +
                                "` | tee " + marker + " > " + marker + " \\n *";
    // printf prints each argument followed by "|", so equal output means every argument arrived as
    // one unchanged word.
    ProcessResult result = runProcess({"printf", "%s|", hostile, "--title=x"});
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, hostile + "|--title=x|");
    EXPECT_FALSE(exists(marker));
    ::rmdir(folder.c_str());

    // A normal nonzero exit is reported as such, while a program that cannot be found is reported
    // as never started.
    EXPECT_EQ(runProcess({"false"}).exitCode, 1);
    EXPECT_FALSE(runProcess({"pelqa-no-such-program"}).started);
}

TEST(LinuxDialogs, AnswersSurviveAHostThatIgnoresChildSignals) {
    // With SIGCHLD ignored, children are reaped by the system and waiting for them can fail, so
    // this checks that output and exit codes still come back.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGCHLD, &ignore, &previous);
    ProcessResult chosen = runProcess({"printf", "/x/y.tnp"});
    ProcessResult cancelled = runProcess({"false"});
    ::sigaction(SIGCHLD, &previous, nullptr);
    EXPECT_EQ(chosen.exitCode, 0);
    EXPECT_EQ(chosen.output, "/x/y.tnp");
    EXPECT_EQ(cancelled.exitCode, 1);
}

TEST(LinuxDialogs, SaveAddsTheExtensionAndConfirmsAReplacement) {
    FakeTools tools;
    tools.install("zenity");
    testhost::writeFile(tools.folder + "/taken.tnp", "old");
    // The answer lacks the extension, the chooser adds it, and taken.tnp already exists, so a
    // question follows.
    tools.script(1, 0, tools.folder + "/taken");  // typed without extension; taken.tnp exists
    tools.script(2, 1);                           // "replace it?" -- no: back to the chooser
    tools.script(3, 0, tools.folder + "/fresh");
    LinuxDialogs dialogs(0);
    std::string path;
    ASSERT_TRUE(dialogs.choose(presetRequest(FileDialogKind::Save), path));
    EXPECT_EQ(path, tools.folder + "/fresh.tnp");
    std::vector<Arguments> calls = tools.calls();
    // Three calls: chooser, refused replacement, chooser again; fresh.tnp does not exist, so no
    // second question is asked.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0][1], "--file-selection");
    EXPECT_EQ(calls[1][1], "--question");
    EXPECT_EQ(calls[1][4], "--text=taken.tnp already exists.\nDo you want to replace it?");
    EXPECT_EQ(calls[2][1], "--file-selection");
}

TEST(LinuxDialogs, OpenNeedsAnExistingFile) {
    FakeTools tools;
    tools.install("zenity");
    testhost::writeFile(tools.folder + "/there.tnp", "x");
    // The call counter lives in the folder, so it runs on across both choose calls: calls 1 and 2
    // serve the first, call 3 the second.
    tools.script(1, 0, tools.folder + "/missing.tnp");  // asked again
    tools.script(2, 0, tools.folder + "/there");        // found with the default extension
    tools.script(3, 1);                                 // then cancelled
    LinuxDialogs dialogs(0);
    std::string path = "untouched";
    ASSERT_TRUE(dialogs.choose(presetRequest(FileDialogKind::Open), path));
    EXPECT_EQ(path, tools.folder + "/there.tnp");
    // Two calls: the missing file sends the user back to the chooser without any question, and
    // "there" is accepted once the extension makes it an existing file.
    EXPECT_EQ(tools.calls().size(), 2u);
    path = "untouched";
    EXPECT_FALSE(dialogs.choose(presetRequest(FileDialogKind::Open), path));
    // A cancelled choice leaves the caller's path as it was.
    EXPECT_EQ(path, "untouched");
}

TEST(LinuxDialogs, KdialogWhenZenityIsMissingAndMessagesThroughIt) {
    FakeTools tools;
    tools.install("kdialog");
    // Only kdialog is on PATH, so it is picked.
    EXPECT_EQ(findDialogTool(), DialogTool::Kdialog);
    testhost::writeFile(tools.folder + "/old.tnb", "old");
    // The name already has an extension of its own, so it is kept unchanged, and since the file
    // exists a question is asked, which exit code 0 answers yes.
    tools.script(1, 0, tools.folder + "/old.tnb");
    tools.script(2, 0);  // replace it: yes
    LinuxDialogs dialogs(0);
    FileDialogRequest request = presetRequest(FileDialogKind::Save);
    std::string path;
    ASSERT_TRUE(dialogs.choose(request, path));
    EXPECT_EQ(path, tools.folder + "/old.tnb");
    dialogs.showError("The selected file is not a PELQA preset bank.");
    std::vector<Arguments> calls = tools.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1][3], "--warningyesno");  // kdialog asks nothing itself
    // The error message is the third call and uses exactly the error arguments built for kdialog.
    EXPECT_EQ(calls[2], errorArguments(DialogTool::Kdialog, "The selected file is not a PELQA preset bank.", 0));
}

TEST(LinuxDialogs, NeitherToolMeansCancelled) {
    // The bin folder is empty and PATH holds nothing else, so neither tool can be found.
    FakeTools tools;  // PATH holds an empty folder
    EXPECT_EQ(findDialogTool(), DialogTool::None);
    LinuxDialogs dialogs(0);
    std::string path = "untouched";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(dialogs.choose(presetRequest(FileDialogKind::Save), path));
    dialogs.showError("The file could not be saved.");
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(path, "untouched");
    // With no tool, both the missing-tool notice and the error text go to stderr, so neither is
    // lost.
    EXPECT_NE(said.find("zenity or kdialog"), std::string::npos);
    EXPECT_NE(said.find("The file could not be saved."), std::string::npos);
}
