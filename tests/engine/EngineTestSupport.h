// A headless engine set up from a program, for the engine tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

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

// One timed action of a scripted performance, at an absolute frame: a MIDI
// message, or (status 0) a parameter change, applied before the block that
// holds the frame.
struct Action {
    int32_t frame;
    unsigned char status, data1, data2;
    int param = -1;
    float value = 0;
};

inline Action on(int32_t frame, int note, int velocity = 100) {
    return {frame, 0x90, static_cast<unsigned char>(note), static_cast<unsigned char>(velocity)};
}
inline Action off(int32_t frame, int note) {
    return {frame, 0x80, static_cast<unsigned char>(note), 0};
}
inline Action cc(int32_t frame, int controller, int value) {
    return {frame, 0xB0, static_cast<unsigned char>(controller), static_cast<unsigned char>(value)};
}
inline Action bend(int32_t frame, int value14) {
    return {frame, 0xE0, static_cast<unsigned char>(value14 & 0x7F),
            static_cast<unsigned char>(value14 >> 7 & 0x7F)};
}
inline Action pressure(int32_t frame, int value) {
    return {frame, 0xD0, static_cast<unsigned char>(value), 0};
}
inline Action param(int32_t frame, int index, float value) {
    Action a{frame, 0, 0, 0};
    a.param = index;
    a.value = value;
    return a;
}

// Puts a script in frame order, actions at one frame in the order given.
inline std::vector<Action> byFrame(std::vector<Action> a) {
    std::stable_sort(a.begin(), a.end(),
                     [](const Action& x, const Action& y) { return x.frame < y.frame; });
    return a;
}

// Values of the mode parameter, one for each voice mode.
constexpr float kModePoly = 0.0f, kModePLegato = 0.3f, kModePGlide = 0.5f, kModeMono = 0.75f,
                kModeMLegato = 0.8f, kModeMGlide = 1.0f;

}  // namespace enginetest
