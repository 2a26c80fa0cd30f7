// One program as one line of text: the line that a preset file holds once
// and a bank file 99 times. Pure string functions, so the commands, the
// command-line tools and the tests share them without touching files.
//
// Numbers never depend on the process locale: "." as decimal point, no
// grouping, whatever setlocale() was told.
#pragma once

#include <string>

#include "program/Program.h"

// The 25 values, each followed by one space, then the name, then CR LF.
// A line break inside a name would split the line and shift every later
// program of a bank, so CR and LF in a name are written as spaces.
std::string writeProgramLine(const Program& program);

// Fills `program` from one line given without its line end. A line with
// fewer than 25 space-separated fields is not a program line: the program
// is left exactly as it was and the answer is false. Values are stored as
// read, never clamped; the name is cut to 24 characters. Nothing throws.
bool parseProgramLine(const std::string& line, Program& program);

// The number format of the files: printf's %g with precision 6, ties
// rounded away from zero, and a three-digit exponent ("1e-005").
std::string formatFileNumber(double value);

// Reads a number the way atof does in the "C" locale: leading white space
// skipped, the longest decimal prefix converted, +0 when there is none (a
// lone sign included).
// Infinity, NaN and hexadecimal spellings are not numbers here.
double parseFileNumber(const std::string& text);

// A read number as the program stores it: the nearest single-precision
// value, except that numbers beyond single precision (infinity included)
// become the largest finite value of their sign, which the writer writes
// and the reader reads back.
float narrowFileNumber(double value);
