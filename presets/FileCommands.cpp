#include "presets/FileCommands.h"

#include <vector>

#include "presets/BankFile.h"
#include "presets/FileSystem.h"
#include "presets/PresetFile.h"

const char kMessageNotSaved[] = "The file could not be saved.";
const char kMessageNotOpened[] = "The selected file could not be opened.";
const char kMessageNotPreset[] = "The selected file is not a PELQA preset.";
const char kMessageNotBank[] = "The selected file is not a PELQA preset bank.";

namespace {

constexpr uint32_t kSaveFlags = kDialogOverwritePrompt | kDialogPathMustExist;  // 0x802
constexpr uint32_t kOpenFlags = kDialogFileMustExist | kDialogHideReadOnly;     // 0x1004

FileDialogRequest makeRequest(FileDialogKind kind, const char* title, bool bank) {
    FileDialogRequest request;
    request.kind = kind;
    request.title = title;
    if (bank)
        request.filters = {{"Preset Banks (*.tnb)", "*.tnb"}, {"All Files (*.*)", "*.*"}};
    else
        request.filters = {{"Preset Files (*.tnp)", "*.tnp"}, {"All Files (*.*)", "*.*"}};
    request.defaultExtension = bank ? "tnb" : "tnp";
    request.flags = kind == FileDialogKind::Save ? kSaveFlags : kOpenFlags;
    return request;
}

bool validProgram(int32_t program) { return program >= 0 && program < kNumPrograms; }

}  // namespace

FileDialogRequest FileCommands::savePresetRequest() {
    return makeRequest(FileDialogKind::Save, "Save Preset", false);
}
FileDialogRequest FileCommands::loadPresetRequest() {
    return makeRequest(FileDialogKind::Open, "Load Preset", false);
}
FileDialogRequest FileCommands::saveBankRequest() {
    return makeRequest(FileDialogKind::Save, "Save Bank", true);
}
FileDialogRequest FileCommands::loadBankRequest() {
    return makeRequest(FileDialogKind::Open, "Load Bank", true);
}

// The whole text is built before the dialog's file is touched, and it
// replaces the old file only once it is completely on disk: a full disk or
// a missing folder leaves the old file as it was and says so.
void FileCommands::save(const FileDialogRequest& request, const std::string& text) {
    std::string path;
    if (!dialogs.choose(request, path)) return;
    if (!replaceFileContents(path, text)) dialogs.showError(kMessageNotSaved);
}

void FileCommands::savePreset(int32_t program) {
    if (!validProgram(program)) return;
    save(savePresetRequest(), writePresetText(bank.readProgram(program)));
}

void FileCommands::saveBank() {
    std::vector<Program> programs(kNumPrograms);
    for (int32_t p = 0; p < kNumPrograms; ++p) programs[static_cast<size_t>(p)] = bank.readProgram(p);
    save(saveBankRequest(), writeBankText(programs.data()));
}

void FileCommands::loadPreset(int32_t program) {
    if (!validProgram(program)) return;
    std::string path, text;
    if (!dialogs.choose(loadPresetRequest(), path)) return;
    if (!readWholeFile(path, text)) {
        dialogs.showError(kMessageNotOpened);
        return;
    }
    Program target = bank.readProgram(program);
    switch (readPresetText(text, target)) {
    case PresetReadResult::NotPreset:
        dialogs.showError(kMessageNotPreset);
        break;
    case PresetReadResult::Loaded:
        bank.writePrograms(program, &target, 1);
        break;
    case PresetReadResult::NoProgramLine:
        break;  // the program stays as it was, without a word
    }
}

void FileCommands::loadBank() {
    std::string path, text;
    if (!dialogs.choose(loadBankRequest(), path)) return;
    if (!readWholeFile(path, text)) {
        dialogs.showError(kMessageNotOpened);
        return;
    }
    // Programs the file does not reach keep what they hold, so the read
    // starts from a copy of the bank and the copy goes back in one step.
    std::vector<Program> programs(kNumPrograms);
    for (int32_t p = 0; p < kNumPrograms; ++p) programs[static_cast<size_t>(p)] = bank.readProgram(p);
    if (readBankText(text, programs.data()) == BankReadResult::NotBank) {
        dialogs.showError(kMessageNotBank);
        return;
    }
    bank.writePrograms(0, programs.data(), kNumPrograms);
}
