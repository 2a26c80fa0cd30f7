#include "presets/BankFile.h"

#include "presets/PresetFile.h"
#include "presets/ProgramLine.h"

std::string writeBankText(const Program* programs) {
    std::string text = kBankHeader;
    text += "\r\n";
    for (int p = 0; p < kNumPrograms; ++p) text += writeProgramLine(programs[p]);
    return text;
}

BankReadResult readBankText(const std::string& text, Program* programs, BankReadStats* stats) {
    BankReadStats counted;
    TextLineReader lines(text);
    if (lines.next() != kBankHeader) {
        if (stats) *stats = counted;
        return BankReadResult::NotBank;
    }
    // The position counts even when its line is empty or not a program
    // line, so the lines after it reach the programs they were written for.
    for (int p = 0; p < kNumPrograms && !lines.atEnd(); ++p) {
        if (parseProgramLine(lines.next(), programs[p])) ++counted.programsLoaded;
        ++counted.positionsUsed;
    }
    if (stats) *stats = counted;
    return BankReadResult::Read;
}
