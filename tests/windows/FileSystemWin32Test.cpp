// Whole-file reads and safe replacement through the wide-character calls:
// non-ASCII names, long paths, and an old file kept whenever a save fails.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "dialogs/ScriptedDialogs.h"
#include "presets/FileCommands.h"
#include "presets/FileSystem.h"
#include "dialogs/Utf16.h"
#include "tests/presets/TestPrograms.h"

namespace {

std::wstring wide(const std::string& utf8) {
    const std::u16string w = utf8ToUtf16(utf8);
    return std::wstring(w.begin(), w.end());
}

// A fresh folder with a non-ASCII name under the temporary folder.
class WindowsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t base[MAX_PATH];
        ASSERT_NE(GetTempPathW(MAX_PATH, base), 0u);
        std::u16string b(base, base + wcslen(base));
        folder = utf16ToUtf8(b) + "pelqa Kl\xc3\xa4nge \xe2\x82\xac " + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(wide(folder).c_str(), nullptr));
    }
    void TearDown() override {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(wide(folder + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = found.cFileName;
                if (name == L"." || name == L"..") continue;
                std::wstring path = wide(folder) + L"\\" + name;
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(wide(folder).c_str());
    }
    // Names in the folder, to see that no temporary file is left behind.
    std::vector<std::wstring> entries() const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(wide(folder + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") names.push_back(name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }
    std::string folder;
};

const std::string kText = "PELQA Preset\r\nline \xc3\xa9\r\n";

}  // namespace

TEST_F(WindowsFiles, NonAsciiNameWritesReplacesAndReadsBack) {
    const std::string path = folder + "\\pad \xc3\xb6\xe2\x82\xac\xf0\x9f\x8e\xb9.tnp";
    ASSERT_TRUE(replaceFileContents(path, kText));
    std::string read;
    ASSERT_TRUE(readWholeFile(path, read));
    EXPECT_EQ(read, kText);  // bytes as written: no text-mode line-end changes

    ASSERT_TRUE(replaceFileContents(path, "short"));
    ASSERT_TRUE(readWholeFile(path, read));
    EXPECT_EQ(read, "short");  // rewritten from the start, nothing of the old left
    EXPECT_EQ(entries().size(), 1u);
}

TEST_F(WindowsFiles, FailedSavesKeepTheOldFileAndLeaveNoTemporary) {
    const std::string path = folder + "\\bank.tnb";
    ASSERT_TRUE(replaceFileContents(path, kText));
    ASSERT_TRUE(SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(replaceFileContents(path, "new"));
    std::string read;
    ASSERT_TRUE(readWholeFile(path, read));
    EXPECT_EQ(read, kText);
    EXPECT_EQ(entries().size(), 1u);

    EXPECT_FALSE(replaceFileContents(folder + "\\missing folder\\x.tnp", kText));
    EXPECT_FALSE(replaceFileContents(folder, kText));  // a folder is not a file
    EXPECT_EQ(entries().size(), 1u);
}

TEST_F(WindowsFiles, ReadFailuresLeaveTheOutputAlone) {
    std::string read = "untouched";
    EXPECT_FALSE(readWholeFile(folder + "\\none.tnp", read));
    EXPECT_FALSE(readWholeFile(folder, read));
    EXPECT_EQ(read, "untouched");
}

TEST_F(WindowsFiles, FileHeldOpenElsewhereReadsAndIsNeverHalfReplaced) {
    const std::string path = folder + "\\open.tnp";
    ASSERT_TRUE(replaceFileContents(path, kText));
    // Another program has the file open for reading and writing.
    HANDLE other = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    std::string read;
    ASSERT_TRUE(readWholeFile(path, read));
    EXPECT_EQ(read, kText);
    // Windows refuses to replace a file held without delete sharing; either
    // way the file holds one whole version and no temporary file is left.
    const bool saved = replaceFileContents(path, "new");
    CloseHandle(other);
    ASSERT_TRUE(readWholeFile(path, read));
    EXPECT_EQ(read, saved ? std::string("new") : kText);
    EXPECT_EQ(entries().size(), 1u);
}

TEST_F(WindowsFiles, PathsLongerThanMaxPathWork) {
    // The dialog returns up to 259 characters; the temporary name is longer.
    std::string path = folder + "\\";
    while (path.size() < 255) path += 'n';
    path += ".tnp";
    ASSERT_TRUE(replaceFileContents(path, kText));
    std::string read;
    ASSERT_TRUE(readWholeFile(path, read));
    EXPECT_EQ(read, kText);
    EXPECT_EQ(entries().size(), 1u);
}

namespace {

class PlainBank : public BankAccess {
public:
    Program readProgram(int32_t index) override { return programs[index]; }
    void writePrograms(int32_t first, const Program* source, int32_t count) override {
        for (int32_t i = 0; i < count; ++i) programs[first + i] = source[i];
    }
    Program programs[kNumPrograms];
};

}  // namespace

// The commands over the Windows file layer, with a path the dialog could
// return for a folder whose name is not ASCII.
TEST_F(WindowsFiles, CommandsSaveAndLoadThroughWidePaths) {
    PlainBank bank;
    for (int p = 0; p < kNumPrograms; ++p) bank.programs[p] = presettest::marked(p, "Bank \xc3\xa9");
    ScriptedDialogs dialogs;
    FileCommands commands(bank, dialogs);
    const std::string preset = folder + "\\Gl\xc3\xbc" "ck.tnp";
    const std::string bankFile = folder + "\\B\xc3\xa4nke.tnb";

    dialogs.answer(preset).answer(preset);
    commands.savePreset(7);
    commands.loadPreset(3);
    EXPECT_TRUE(presettest::sameProgram(bank.programs[3], bank.programs[7]));

    dialogs.answer(bankFile).answer(bankFile);
    commands.saveBank();
    const Program saved = bank.programs[50];
    bank.programs[50] = Program();
    commands.loadBank();
    EXPECT_TRUE(presettest::sameProgram(bank.programs[50], saved));

    // A bank offered to the preset load is refused by its header.
    dialogs.answer(bankFile);
    commands.loadPreset(0);
    dialogs.answer(folder + "\\no such folder\\x.tnp");
    commands.savePreset(0);
    dialogs.answer(folder + "\\missing.tnb");
    commands.loadBank();
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{kMessageNotPreset, kMessageNotSaved, kMessageNotOpened}));
    EXPECT_EQ(entries().size(), 2u);
}

TEST(Utf16, RoundTripsAndRepairs) {
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string utf16;
        std::string back;  // utf8 after the round trip
    };
    const Case cases[] = {
        {"ascii", "a.tnp", u"a.tnp", "a.tnp"},
        {"two, three and four bytes", "\xc3\xa4\xe2\x82\xac\xf0\x9f\x8e\xb9", u"\u00e4\u20ac\U0001F3B9",
         "\xc3\xa4\xe2\x82\xac\xf0\x9f\x8e\xb9"},
        {"lone surrogate kept", "\xed\xa0\x80x", std::u16string{0xD800, u'x'}, "\xed\xa0\x80x"},
        {"stray continuation byte", "a\x80z", u"a\uFFFDz", "a\xef\xbf\xbdz"},
        {"cut-off sequence at the end", "a\xe2\x82", u"a\uFFFD", "a\xef\xbf\xbd"},
        {"overlong form", "\xc0\xaf", u"\uFFFD\uFFFD", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD", "\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.back);
    }
}
