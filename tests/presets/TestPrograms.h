// Programs with recognisable contents, for the preset-file tests.
#pragma once

#include <string>

#include "program/Program.h"

namespace presettest {

// Every value and the name differ from a new program's. The values are the
// floats nearest to short decimals, so they survive the files' six digits.
inline Program marked(int seed, const char* name) {
    Program p;
    for (int i = 0; i < kNumParams; ++i) p.param[i] = static_cast<float>((seed * 25 + i + 1) / 1000.0);
    p.setName(name);
    return p;
}

inline bool sameProgram(const Program& a, const Program& b) {
    for (int i = 0; i < kNumParams; ++i)
        if (!(a.param[i] == b.param[i])) return false;
    return std::string(a.name) == b.name;
}

}  // namespace presettest
