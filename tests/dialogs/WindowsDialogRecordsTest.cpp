// The file dialog records exactly as the Windows dialogs receive them, read
// without showing anything.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/WindowsDialogRecords.h"
#include "presets/FileCommands.h"

namespace {

// One row per file command: the request it builds and the fields the dialog record must then hold.
struct Expected {
    const char* command;
    FileDialogRequest request;
    const wchar_t* title;
    std::wstring filter;
    const wchar_t* extension;
    DWORD flags;
};

// The length of 48 runs through both closing zeros. Building the string from the pointer alone
// would stop at the first embedded zero. Here that is 20 + 1 + 5 + 1 + 15 + 1 + 3 + 1 + 1
// characters.
const std::wstring kPresetFilter(L"Preset Files (*.tnp)\0*.tnp\0All Files (*.*)\0*.*\0\0", 48);
const std::wstring kBankFilter(L"Preset Banks (*.tnb)\0*.tnb\0All Files (*.*)\0*.*\0\0", 48);

}  // namespace

TEST(WindowsDialogRecords, EachCommandFillsItsRecord) {
    const Expected cases[] = {
        {"save preset", FileCommands::savePresetRequest(), L"Save Preset", kPresetFilter, L"tnp", 0x802},
        {"load preset", FileCommands::loadPresetRequest(), L"Load Preset", kPresetFilter, L"tnp", 0x1004},
        {"save bank", FileCommands::saveBankRequest(), L"Save Bank", kBankFilter, L"tnb", 0x802},
        {"load bank", FileCommands::loadBankRequest(), L"Load Bank", kBankFilter, L"tnb", 0x1004},
    };
    // Any distinct non-null value serves as the owner, since the test only compares it back.
    HWND owner = reinterpret_cast<HWND>(static_cast<intptr_t>(0x1234));
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.command);
        DialogRecord dialog(e.request, owner);
        const OPENFILENAMEW& r = dialog.record;
        EXPECT_EQ(r.lStructSize, sizeof(OPENFILENAMEW));
        EXPECT_EQ(r.hwndOwner, owner);
        EXPECT_EQ(std::wstring(r.lpstrTitle), e.title);
        EXPECT_EQ(std::wstring(r.lpstrDefExt), e.extension);
        EXPECT_EQ(r.Flags, e.flags);
        // The filter runs up to its double zero.
        ASSERT_NE(r.lpstrFilter, nullptr);
        // The scan stops on a zero followed by another zero. For the 48-character filters it ends
        // with length 46, so length + 2 takes in both zeros.
        size_t length = 0;
        while (r.lpstrFilter[length] || r.lpstrFilter[length + 1]) ++length;
        EXPECT_EQ(std::wstring(r.lpstrFilter, length + 2), e.filter);
        // An empty buffer of MAX_PATH characters, its size the maximum length.
        ASSERT_NE(r.lpstrFile, nullptr);
        EXPECT_EQ(r.lpstrFile[0], L'\0');
        EXPECT_EQ(r.nMaxFile, 260u);
        // Everything else zero: no initial folder, no custom filter, first filter.
        EXPECT_EQ(r.nFilterIndex, 0u);
        EXPECT_EQ(r.lpstrCustomFilter, nullptr);
        EXPECT_EQ(r.lpstrInitialDir, nullptr);
        EXPECT_EQ(r.lpstrFileTitle, nullptr);
        EXPECT_EQ(r.hInstance, nullptr);
        EXPECT_EQ(r.lpfnHook, nullptr);
        EXPECT_EQ(r.lCustData, 0);
    }
}

TEST(WindowsDialogRecords, ChosenPathComesBackAsUtf8) {
    DialogRecord dialog(FileCommands::savePresetRequest(), nullptr);
    // Characters outside ASCII, the last one outside the Basic Multilingual Plane so it takes a
    // UTF-16 surrogate pair. The expected UTF-8 gives them 2, 2, 3 and 4 bytes.
    const std::wstring chosen = L"C:\\Users\\\u00e9mile\\Kl\u00e4nge \u20ac\\pad \U0001F3B9.tnp";
    chosen.copy(dialog.record.lpstrFile, chosen.size());
    EXPECT_EQ(dialog.chosenPath(), "C:\\Users\\\xc3\xa9mile\\Kl\xc3\xa4nge \xe2\x82\xac\\pad \xf0\x9f\x8e\xb9.tnp");
    // Converting back must give the same wide path, so no character is lost either way.
    EXPECT_EQ(toWide(dialog.chosenPath()), chosen);
}

TEST(WindowsDialogRecords, PathFillingTheWholeBufferStaysBounded) {
    DialogRecord dialog(FileCommands::loadBankRequest(), nullptr);
    // The whole buffer is filled with no terminating zero, so the conversion has to stop at
    // nMaxFile on its own: 260 characters, no more.
    for (DWORD i = 0; i < dialog.record.nMaxFile; ++i) dialog.record.lpstrFile[i] = L'a';
    EXPECT_EQ(dialog.chosenPath(), std::string(260, 'a'));
}

TEST(WindowsDialogRecords, NoFiltersMeansNoFilterList) {
    // A default request, with only a title set and no filters or extension.
    FileDialogRequest request;
    request.title = "Untitled";
    DialogRecord dialog(request, nullptr);
    EXPECT_EQ(dialog.record.lpstrFilter, nullptr);
    EXPECT_EQ(dialog.record.lpstrDefExt, nullptr);
}
