// The four file commands of the preset menu: save or load one program as a
// preset file, save or load the whole bank. They show their own dialogs and
// messages and report nothing to the caller.
//
// Threads: run on the user-interface thread, modally. The bank is only
// touched through BankAccess, whose copies are whole; a load reads and
// checks the whole file first and then writes its programs in one step,
// which the audio thread takes over whole or not at all.
#pragma once

#include <cstdint>

#include "dialogs/FileDialogs.h"
#include "program/BankAccess.h"

extern const char kMessageNotSaved[];        // "The file could not be saved."
extern const char kMessageNotOpened[];       // "The selected file could not be opened."
extern const char kMessageNotPreset[];       // "The selected file is not a PELQA preset."
extern const char kMessageNotBank[];         // "The selected file is not a PELQA preset bank."

class FileCommands {
public:
    FileCommands(BankAccess& bank, FileDialogs& dialogs) : bank(bank), dialogs(dialogs) {}

    void savePreset(int32_t program);
    void loadPreset(int32_t program);
    void saveBank();
    void loadBank();

    // What each command asks its dialog, for the commands and their tests.
    static FileDialogRequest savePresetRequest();
    static FileDialogRequest loadPresetRequest();
    static FileDialogRequest saveBankRequest();
    static FileDialogRequest loadBankRequest();

private:
    void save(const FileDialogRequest& request, const std::string& text);

    BankAccess& bank;
    FileDialogs& dialogs;
};
