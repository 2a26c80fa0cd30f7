// What the plug-in asks of its editor beyond the host's editor requests:
// the text of the program-name field and the four file commands, which
// need the editor's window as the owner of their dialogs.
#pragma once

#include <cstdint>

constexpr int kNameFieldLength = 255;  // characters the name field can hold

class EditorCommands {
public:
    virtual ~EditorCommands() = default;
    // Writes the field's text, at most kNameFieldLength characters and a terminator.
    virtual void getProgramNameText(char* text) = 0;
    virtual void savePreset(int32_t program) = 0;
    virtual void loadPreset(int32_t program) = 0;
    virtual void saveBank() = 0;
    virtual void loadBank() = 0;
};
