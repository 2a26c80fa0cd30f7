// The file dialogs and message boxes of the preset and bank commands,
// behind one small interface: a real dialog on each platform, a scripted
// one in tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class FileDialogKind { Save, Open };

struct FileFilter {
    std::string description;  // "Preset Files (*.tnp)"
    std::string pattern;      // "*.tnp"
};

// Flags with the meaning of the Windows common dialogs' bits.
constexpr uint32_t kDialogOverwritePrompt = 0x2;
constexpr uint32_t kDialogHideReadOnly = 0x4;
constexpr uint32_t kDialogPathMustExist = 0x800;
constexpr uint32_t kDialogFileMustExist = 0x1000;

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    std::string title;                // "Save Preset"
    std::vector<FileFilter> filters;  // in the order shown, the first selected
    std::string defaultExtension;     // "tnp": added to a name typed without one
    uint32_t flags = 0;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Shows the dialog modally. True and the chosen path (UTF-8) when the
    // user chose a file; false when cancelled or the dialog failed.
    virtual bool choose(const FileDialogRequest& request, std::string& path) = 0;
    // A modal message with the caption "Error", the error icon and OK only.
    virtual void showError(const std::string& text) = 0;
};

// The platform's dialogs, owned by the native window `owner` (an X11 window
// id or an HWND; 0 for none).
std::unique_ptr<FileDialogs> createPlatformDialogs(intptr_t owner);
