// Whole-file reads and the replacement that never leaves a half-written file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "presets/FileSystem.h"
#include "tests/presets/ScratchFolder.h"

using presettest::ScratchFolder;

namespace {
std::string contentsOf(const std::string& path) {
    std::string text;
    EXPECT_TRUE(readWholeFile(path, text)) << path;
    return text;
}
}  // namespace

TEST(FileSystem, ReadsEveryByteAndRefusesWhatIsNoFile) {
    ScratchFolder folder;
    const std::string bytes("a\r\nb\0c\rd\n\xff", 10);
    ASSERT_TRUE(replaceFileContents(folder.file("f"), bytes));
    EXPECT_EQ(contentsOf(folder.file("f")), bytes);
    std::string untouched = "kept";
    EXPECT_FALSE(readWholeFile(folder.file("missing"), untouched));
    EXPECT_FALSE(readWholeFile(folder.path, untouched));  // a folder
    EXPECT_EQ(untouched, "kept");
}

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
    ASSERT_EQ(::symlink("real", folder.file("link").c_str()), 0);
    ASSERT_TRUE(replaceFileContents(folder.file("link"), "new"));
    EXPECT_EQ(contentsOf(folder.file("real")), "new");
    struct stat info;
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
        written = replaceFileContents(path, std::string(20000, 'n'));
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(contentsOf(path), "the old bank");
    EXPECT_EQ(folder.entries().size(), 1u);  // the temporary file is gone

    EXPECT_FALSE(replaceFileContents(folder.file("no-such-folder/x.tnb"), "x"));
    EXPECT_FALSE(replaceFileContents(folder.path, "x"));             // a folder is no file
    EXPECT_FALSE(replaceFileContents("/proc/pelqa-test.tnp", "x"));  // nobody may write there
}

TEST(FileSystem, ReadOnlyFileOrFolderIsNotWritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    ScratchFolder folder;
    const std::string file = folder.file("locked.tnp");
    ASSERT_TRUE(replaceFileContents(file, "old"));
    ::chmod(file.c_str(), 0444);
    EXPECT_FALSE(replaceFileContents(file, "new"));
    EXPECT_EQ(contentsOf(file), "old");

    const std::string sub = folder.file("ro");
    ::mkdir(sub.c_str(), 0755);
    ASSERT_TRUE(replaceFileContents(sub + "/old.tnb", "old"));
    ::chmod(sub.c_str(), 0555);
    EXPECT_FALSE(replaceFileContents(sub + "/old.tnb", "new"));
    EXPECT_FALSE(replaceFileContents(sub + "/new.tnb", "new"));
    EXPECT_EQ(contentsOf(sub + "/old.tnb"), "old");
}
