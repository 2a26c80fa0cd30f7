// The Windows common file dialogs and message boxes, owned by the window
// the host gave the editor.
#include <windows.h>
#include <commdlg.h>

#include <memory>
#include <string>

#include "dialogs/FileDialogs.h"
#include "dialogs/WindowsDialogRecords.h"

namespace {

class WindowsDialogs : public FileDialogs {
public:
    explicit WindowsDialogs(HWND owner) : owner(owner) {}

    bool choose(const FileDialogRequest& request, std::string& path) override {
        DialogRecord dialog(request, owner);
        // 0 means cancelled or failed alike; neither touches a file.
        const BOOL chosen = request.kind == FileDialogKind::Save ? GetSaveFileNameW(&dialog.record)
                                                                 : GetOpenFileNameW(&dialog.record);
        if (!chosen) return false;
        path = dialog.chosenPath();
        return true;
    }

    void showError(const std::string& text) override {
        MessageBoxW(owner, toWide(text).c_str(), L"Error", MB_ICONERROR | MB_OK);
    }

private:
    HWND owner;
};

}  // namespace

std::unique_ptr<FileDialogs> createPlatformDialogs(intptr_t owner) {
    return std::make_unique<WindowsDialogs>(reinterpret_cast<HWND>(owner));
}
