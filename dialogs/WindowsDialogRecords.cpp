/*
 * Turns a dialog request into an OPENFILENAMEW record whose pointers lead to UTF-16 copies of its
 * texts and to a file buffer, all held by DialogRecord; chosenPath converts that buffer back to
 * UTF-8 after the dialog returns.
 */
#include "dialogs/WindowsDialogRecords.h"

#include <cstring>

#include "dialogs/Utf16.h"

// The request's flags carry the common dialogs' own bit values.
static_assert(kDialogOverwritePrompt == OFN_OVERWRITEPROMPT, "flag value");
static_assert(kDialogHideReadOnly == OFN_HIDEREADONLY, "flag value");
static_assert(kDialogPathMustExist == OFN_PATHMUSTEXIST, "flag value");
static_assert(kDialogFileMustExist == OFN_FILEMUSTEXIST, "flag value");
// toWide and fromWide copy each UTF-16 unit between char16_t and wchar_t one to one, which needs
// equal sizes.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide characters are UTF-16 on Windows");

std::wstring toWide(const std::string& utf8) {
    const std::u16string wide = utf8ToUtf16(utf8);
    return std::wstring(wide.begin(), wide.end());
}

std::string fromWide(const wchar_t* wide) {
    std::u16string text;
    for (; *wide; ++wide) text.push_back(static_cast<char16_t>(*wide));
    return utf16ToUtf8(text);
}

std::wstring buildDialogFilter(const std::vector<FileFilter>& filters) {
    std::wstring list;
    for (const FileFilter& filter : filters) {
        list += toWide(filter.description);
        list.push_back(L'\0');
        list += toWide(filter.pattern);
        list.push_back(L'\0');
    }
    // This zero ends the list: one filter {"Text", "*.txt"} gives Text\0*.txt\0\0, with both final
    // zeros inside the string.
    if (!list.empty()) list.push_back(L'\0');
    return list;
}

DialogRecord::DialogRecord(const FileDialogRequest& request, HWND owner)
    : title(toWide(request.title)),
      filter(buildDialogFilter(request.filters)),
      defaultExtension(toWide(request.defaultExtension)) {
    // Zeroing leaves every field not set below empty, and the dialog starts with no file name.
    std::memset(&record, 0, sizeof record);
    std::memset(file, 0, sizeof file);
    record.lStructSize = sizeof record;
    record.hwndOwner = owner;
    record.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    record.lpstrFile = file;
    record.nMaxFile = kDialogPathCapacity;
    record.lpstrTitle = title.c_str();
    record.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
    record.Flags = request.flags;
}

std::string DialogRecord::chosenPath() const {
    wchar_t terminated[kDialogPathCapacity + 1];
    std::memcpy(terminated, file, sizeof file);
    // The extra zero lets fromWide stop even when the dialog filled all MAX_PATH characters
    // without one.
    terminated[kDialogPathCapacity] = L'\0';
    return fromWide(terminated);
}
