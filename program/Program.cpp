/*
 * A new program takes each parameter's default from the table and the name "Empty"; every name
 * copy stops at 24 characters and is terminated.
 */
#include "program/Program.h"

#include <cstring>

#include "program/ParameterTable.h"

Program::Program() {
    for (int i = 0; i < kNumParams; ++i) param[i] = kParameterTable[i].defaultValue;
    setName("Empty");
}

void copyProgramName(char* name, const char* text) {
    int n = 0;
    // A null text counts as zero characters, so the name becomes empty.
    if (text)
        while (n < kProgramNameLength && text[n]) ++n;
    if (n) std::memcpy(name, text, static_cast<size_t>(n));
    name[n] = 0;
}

void Program::setName(const char* text) { copyProgramName(name, text); }
