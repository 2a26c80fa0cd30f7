// The bank as the host, the editor and the file commands see it: the values
// of all 99 programs, their names and which one is current.
//
// Threads: values and the current program are atomics, so any thread reads
// them at once without waiting, the audio thread included. They are written
// by whoever holds the handover's turn (Handover.h), and a value also by a
// setter that found the turn taken (it stores the one float, then asks the
// audio thread to resynchronise). Names are touched only under the
// handover's writer lock; the audio thread never reads them.
#pragma once

#include <atomic>
#include <cstdint>

#include "program/Program.h"

class ProgramStore {
public:
    ProgramStore();

    float value(int32_t program, int32_t index) const {
        return values[program][index].load(std::memory_order_relaxed);
    }
    void setValue(int32_t program, int32_t index, float v) {
        values[program][index].store(v, std::memory_order_relaxed);
    }
    void copyValues(int32_t program, float* out) const;

    int32_t current() const { return currentProgram.load(std::memory_order_relaxed); }
    void setCurrent(int32_t program) { currentProgram.store(program, std::memory_order_relaxed); }

    // Writer lock held.
    const char* name(int32_t program) const { return names[program]; }
    void setName(int32_t program, const char* text);
    Program read(int32_t program) const;
    void write(int32_t program, const Program& source);

private:
    std::atomic<float> values[kNumPrograms][kNumParams];
    char names[kNumPrograms][kProgramNameLength + 1];
    std::atomic<int32_t> currentProgram{0};
};
