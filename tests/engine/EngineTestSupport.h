// A headless engine set up from a program, for the engine tests.
#pragma once

#include <cmath>
#include <initializer_list>
#include <utility>

#include "engine/Engine.h"
#include "program/Program.h"

namespace enginetest {

constexpr double kRate = 44100.0;

// An engine after reset and update with the default program, changed by
// the given (parameter, value) pairs.
struct TestEngine {
    explicit TestEngine(std::initializer_list<std::pair<int, float>> changes = {}) {
        for (const auto& c : changes) program.param[c.first] = c.second;
        engine.reset();
        engine.update(program.param, kRate);
    }
    void set(int index, float value) {
        program.param[index] = value;
        engine.update(program.param, kRate);
    }
    Program program;
    Engine engine;
};

}  // namespace enginetest
