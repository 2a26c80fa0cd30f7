// The bank file: the header line "PELQA Preset Bank" and one program line
// for each of the 99 programs, in program order.
#pragma once

#include <string>

#include "program/Program.h"

enum class BankReadResult {
    NotBank,  // the first line is not the bank header: nothing changed
    Read,     // the lines present were read; see BankReadStats for how many
};

struct BankReadStats {
    int positionsUsed = 0;    // programs whose line was read (0..99), loaded or not
    int programsLoaded = 0;   // of those, lines that were program lines
};

// The whole file for `programs`[0..98], lines ended with CR LF.
std::string writeBankText(const Program* programs);

// Reads a file's bytes into `programs`[0..98]. A line that is not a program
// line leaves its program alone but still uses up its position; programs
// after the last line present keep what they held; lines after the 99th
// program line are not read.
BankReadResult readBankText(const std::string& text, Program* programs,
                            BankReadStats* stats = nullptr);
