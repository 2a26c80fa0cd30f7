// What the editor sees of its plug-in: the current program's number and
// name, the names of the bank, the voice count, the parameter values and
// their texts, a way to report a control change, and the bank itself for
// the file commands and the preset menu. Nothing more of the plug-in.
//
// Threads: the editor calls these on the host's user-interface thread; each
// answers at once and never waits for the audio thread.
#pragma once

#include <cstdint>

#include "program/BankAccess.h"
#include "program/Program.h"

class EditorHost {
public:
    virtual ~EditorHost() = default;

    virtual int32_t currentProgram() = 0;  // 0..98
    // Writes program `index`'s name (at most 24 characters and a terminator).
    virtual void programName(int32_t index, char* text) = 0;
    virtual int32_t activeVoices() = 0;
    // The current program's value of parameter 0..24.
    virtual float parameterValue(int32_t index) = 0;
    // A control changed: a parameter index or a command tag (102..105). The
    // plug-in stores or runs it and reports it to the host as automation.
    virtual void controlChanged(int32_t tag, float value) = 0;
    virtual BankAccess& bank() = 0;
};
