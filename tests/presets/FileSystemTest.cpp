// Whole-file reads and the replacement that never leaves a half-written file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "presets/FileSystem.h"
#include "tests/presets/ScratchFolder.h"

using presettest::ScratchFolder;

namespace {
// Returns the file's bytes, or an empty string if the read fails. The failure is recorded without
// stopping the test.
std::string contentsOf(const std::string& path) {
    std::string text;
    EXPECT_TRUE(readWholeFile(path, text)) << path;
    return text;
}
}  // namespace

TEST(FileSystem, ReadsEveryByteAndRefusesWhatIsNoFile) {
    ScratchFolder folder;
    // The explicit length of 10 keeps the embedded NUL and the bytes after it. The bytes mix CR,
    // LF, NUL and 0xff so that any translation would show.
    const std::string bytes("a\r\nb\0c\rd\n\xff", 10);
    ASSERT_TRUE(replaceFileContents(folder.file("f"), bytes));
    EXPECT_EQ(contentsOf(folder.file("f")), bytes);
    std::string untouched = "kept";
    // A failed read, of either a missing path or a folder, leaves the output string as it was.
    EXPECT_FALSE(readWholeFile(folder.file("missing"), untouched));
    EXPECT_FALSE(readWholeFile(folder.path, untouched));  // a folder
    EXPECT_EQ(untouched, "kept");
}

// A 5000-byte file is replaced by five bytes and must hold only those. The mode set by chmod must
// survive the replacement, and a single entry shows no temporary file was left.
TEST(FileSystem, ReplacesWholeAndLeavesNoTemporaryFile) {
    ScratchFolder folder;
    const std::string path = folder.file("p.tnp");
    ASSERT_TRUE(replaceFileContents(path, std::string(5000, 'x')));
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(replaceFileContents(path, "short"));
    EXPECT_EQ(contentsOf(path), "short");  // rewritten from the start, nothing of the old left
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);  // the old file's permissions stay
    EXPECT_EQ(folder.entries().size(), 1u);
}

TEST(FileSystem, SavingThroughALinkReplacesTheFileItPointsTo) {
    ScratchFolder folder;
    ASSERT_TRUE(replaceFileContents(folder.file("real"), "old"));
    // The link target is relative, so it names the file "real" in the same folder.
    ASSERT_EQ(::symlink("real", folder.file("link").c_str()), 0);
    ASSERT_TRUE(replaceFileContents(folder.file("link"), "new"));
    EXPECT_EQ(contentsOf(folder.file("real")), "new");
    struct stat info;
    // lstat looks at the link itself: it must still be a link after the save.
    ASSERT_EQ(::lstat(folder.file("link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST(FileSystem, FailedWritesKeepTheOldFile) {
    ScratchFolder folder;
    const std::string path = folder.file("bank.tnb");
    ASSERT_TRUE(replaceFileContents(path, "the old bank"));

    bool written;
    {
        presettest::FileSizeLimit fullDisk(1000);
        // 20000 bytes cannot fit under the 1000-byte limit, so the write fails partway through.
        written = replaceFileContents(path, std::string(20000, 'n'));
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(contentsOf(path), "the old bank");
    EXPECT_EQ(folder.entries().size(), 1u);  // the temporary file is gone

    // A missing folder, a folder used as a target and a place that cannot be written are each
    // refused.
    EXPECT_FALSE(replaceFileContents(folder.file("no-such-folder/x.tnb"), "x"));
    EXPECT_FALSE(replaceFileContents(folder.path, "x"));             // a folder is no file
    EXPECT_FALSE(replaceFileContents("/proc/pelqa-test.tnp", "x"));  // nobody may write there
}

namespace {

// NoUnprivilegedUser means the check could not be run, and the test skips rather than failing.
enum class SaveOutcome { Written, Refused, NoUnprivilegedUser };

// Permissions do not bind the super-user, so a test running as root saves
// from a child process that has given up its rights first.
SaveOutcome saveAsOrdinaryUser(const std::string& path, const std::string& text) {
    // A test not running as root is already bound by permissions, so it saves directly.
    if (::geteuid() != 0)
        return replaceFileContents(path, text) ? SaveOutcome::Written : SaveOutcome::Refused;
    pid_t child = ::fork();
    if (child == 0) {
        // The group is dropped before the user, because once the user id is given up the group can
        // no longer be changed. Failing to drop either gives exit code 2. _exit leaves the child
        // without running the parent's exit handlers or test teardown.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(replaceFileContents(path, text) ? 0 : 1);
    }
    int status = 0;
    // A failed fork, a failed wait or a child that did not exit normally all mean the check could
    // not be run.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return SaveOutcome::NoUnprivilegedUser;
    switch (WEXITSTATUS(status)) {
    case 0: return SaveOutcome::Written;
    case 1: return SaveOutcome::Refused;
    default: return SaveOutcome::NoUnprivilegedUser;
    }
}

}  // namespace

TEST(FileSystem, ReadOnlyFileOrFolderIsNotWritten) {
    ScratchFolder folder;
    ::chmod(folder.path.c_str(), 0777);  // anyone may add files here...
    SaveOutcome control = saveAsOrdinaryUser(folder.file("control.tnp"), "new");
    if (control == SaveOutcome::NoUnprivilegedUser) GTEST_SKIP() << "cannot act as an ordinary user";
    EXPECT_EQ(control, SaveOutcome::Written);

    const std::string file = folder.file("locked.tnp");  // ...but not change this one
    ASSERT_TRUE(replaceFileContents(file, "old"));
    ::chmod(file.c_str(), 0444);
    // The file is read-only, so the save is refused and the old contents stay.
    EXPECT_EQ(saveAsOrdinaryUser(file, "new"), SaveOutcome::Refused);
    EXPECT_EQ(contentsOf(file), "old");

    const std::string sub = folder.file("ro");
    ::mkdir(sub.c_str(), 0555);
    ::chmod(sub.c_str(), 0755);
    ASSERT_TRUE(replaceFileContents(sub + "/old.tnb", "old"));
    ::chmod(sub.c_str(), 0555);
    if (::geteuid() == 0) ::chmod((sub + "/old.tnb").c_str(), 0666);  // the folder alone protects it
    EXPECT_EQ(saveAsOrdinaryUser(sub + "/old.tnb", "new"), SaveOutcome::Refused);
    // Creating a new file in the read-only folder is refused as well.
    EXPECT_EQ(saveAsOrdinaryUser(sub + "/new.tnb", "new"), SaveOutcome::Refused);
    EXPECT_EQ(contentsOf(sub + "/old.tnb"), "old");
}
