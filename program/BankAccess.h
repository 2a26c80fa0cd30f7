// How the file commands reach the program bank without knowing the plug-in:
// whole programs are copied out, and copied in as one step, so a block
// never plays a half-loaded bank.
#pragma once

#include <cstdint>

#include "program/Program.h"

class BankAccess {
public:
    virtual ~BankAccess() = default;
    virtual Program readProgram(int32_t index) = 0;
    virtual void writePrograms(int32_t first, const Program* programs, int32_t count) = 0;
};
