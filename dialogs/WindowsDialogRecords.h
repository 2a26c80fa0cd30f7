// The OPENFILENAMEW record of a file dialog, built apart from showing it so
// that a test can read every field without a window appearing.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>
#include <vector>

#include "dialogs/FileDialogs.h"

// The file name buffer: MAX_PATH wide characters, which is also the
// maximum file length the dialog is told.
constexpr DWORD kDialogPathCapacity = MAX_PATH;

std::wstring toWide(const std::string& utf8);
std::string fromWide(const wchar_t* wide);

// "Description\0Pattern\0...\0\0": each text ends with a zero and one more
// zero ends the list. The returned string holds both final zeros itself;
// no filters give an empty string (and the record no filter at all).
std::wstring buildDialogFilter(const std::vector<FileFilter>& filters);

// The record and everything it points at, kept together so the pointers
// stay valid for as long as the dialog runs. Not copyable for that reason.
class DialogRecord {
public:
    DialogRecord(const FileDialogRequest& request, HWND owner);
    DialogRecord(const DialogRecord&) = delete;
    DialogRecord& operator=(const DialogRecord&) = delete;

    OPENFILENAMEW record;
    // The path the user chose, as UTF-8 (read after the dialog returned).
    std::string chosenPath() const;

private:
    std::wstring title;
    std::wstring filter;
    std::wstring defaultExtension;
    wchar_t file[kDialogPathCapacity];
};
