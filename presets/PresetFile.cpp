/*
 * Writes preset files as a header line and one program line, and reads them back into a Program.
 * It also provides the line reader that the bank reader uses.
 */
#include "presets/PresetFile.h"

#include "presets/ProgramLine.h"

const char kPresetHeader[] = "PELQA Preset";
const char kBankHeader[] = "PELQA Preset Bank";

std::string TextLineReader::next() {
    if (position >= text.size()) {
        ended = true;
        return std::string();
    }
    size_t lf = text.find('\n', position);
    if (lf == std::string::npos) {
        // A last line without a line end: a CR at its end is an ordinary character.
        std::string line = text.substr(position);
        position = text.size();
        ended = true;
        return line;
    }
    size_t lineEnd = lf;
    // The position check keeps an empty line's LF from looking back at the previous line's end;
    // "a\r\n" gives "a".
    if (lineEnd > position && text[lineEnd - 1] == '\r') --lineEnd;
    std::string line = text.substr(position, lineEnd - position);
    position = lf + 1;
    return line;
}

std::string writePresetText(const Program& program) {
    std::string text = kPresetHeader;
    text += "\r\n";
    text += writeProgramLine(program);
    return text;
}

PresetReadResult readPresetText(const std::string& text, Program& program) {
    TextLineReader lines(text);
    if (lines.next() != kPresetHeader) return PresetReadResult::NotPreset;
    // A missing second line arrives as the empty string, which parseProgramLine judges like any
    // other line.
    return parseProgramLine(lines.next(), program) ? PresetReadResult::Loaded
                                                   : PresetReadResult::NoProgramLine;
}
