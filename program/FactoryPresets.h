// The 52 factory sounds written into programs 0 to 51 of a new plug-in.
#pragma once

#include "program/Program.h"

struct FactoryPreset {
    const char* name;  // at most 22 characters
    float values[kNumParams];
};

constexpr int kNumFactoryPresets = 52;
extern const FactoryPreset kFactoryPresets[kNumFactoryPresets];
