// The preset file: the header line "PELQA Preset" and one program line.
#pragma once

#include <string>

#include "program/Program.h"

extern const char kPresetHeader[];  // "PELQA Preset"
extern const char kBankHeader[];    // "PELQA Preset Bank"

enum class PresetReadResult {
    NotPreset,       // the first line is not the preset header: nothing changed
    Loaded,          // the program line was read into the program
    NoProgramLine,   // header right, second line missing or not a program line: nothing changed
};

// The whole file, lines ended with CR LF.
std::string writePresetText(const Program& program);

// Reads a file's bytes into `program`. Anything after the second line is ignored.
PresetReadResult readPresetText(const std::string& text, Program& program);

// Reads the file's lines the way the preset and bank readers do: a line ends
// at LF, a CR directly before that LF belongs to the line end, any other CR
// is an ordinary character. The text must outlive the reader.
class TextLineReader {
public:
    explicit TextLineReader(const std::string& text) : text(text) {}
    // The next line, or the empty string when nothing is left. Once a read
    // has run into the end (a last line without LF, or nothing left),
    // atEnd() answers true.
    std::string next();
    bool atEnd() const { return ended; }

private:
    const std::string& text;
    size_t position = 0;
    bool ended = false;
};
