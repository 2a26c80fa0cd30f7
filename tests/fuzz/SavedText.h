// What of a program survives a save and a reload, as text: the 25 values as
// the file writes them, and the name without the trailing spaces that a
// save and reload may drop (one per save, as the format says).
#pragma once

#include <string>

#include "presets/ProgramLine.h"
#include "program/Program.h"

inline std::string savedText(Program program) {
    std::string name = program.name;
    for (char& c : name)
        if (c == '\r' || c == '\n') c = ' ';
    while (!name.empty() && name.back() == ' ') name.pop_back();
    program.name[0] = 0;
    return writeProgramLine(program) + name;
}
