// The synthesizer without any plug-in format: the bank of 99 programs and
// the current program, the parameter store, the handover between threads,
// the engine and its MIDI intake. A VST 2.4 adapter (plugin/Plugin), a
// standalone program or another format drives it through this interface.
//
// Threads, by group of operations:
//  - "control": any thread but the audio thread. Such calls wait for each
//    other, and for the audio thread's short take-over of a change.
//  - "any thread, never waits": safe on the audio thread too.
//  - "audio": the thread that renders, one call at a time.
// How changes travel from control threads to the audio thread is described
// in Handover.h.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/Engine.h"
#include "program/BankAccess.h"
#include "program/Program.h"
#include "synth/Handover.h"
#include "synth/ProgramStore.h"

class Synth : public BankAccess {
public:
    Synth();

    // --- control ---
    // Wraps rather than clamps: above 98 selects 0, below 0 selects 98.
    // Selecting the current program again cuts its notes all the same.
    void selectProgram(int32_t index);
    void nextProgram();
    void prevProgram();
    void reselectProgram();  // the current one again, as a resume does
    void resetEngine();      // voices, queue and controllers back to the start
    void setSampleRate(double rate);
    void setProgramName(const char* name);  // the current program's, cut to 24
    // Program `index`'s name; empty for an index outside the bank.
    ProgramName programName(int32_t index);
    // Overwrites one program and selects nothing; for building the bank.
    void fillProgram(int32_t index, const char* name, const float* values);
    Program readProgram(int32_t index) override;
    void writePrograms(int32_t first, const Program* source, int32_t count) override;

    // --- any thread, never waits ---
    // Stores a value (0..24) in the current program and recomputes the
    // coefficients; any other index only recomputes them.
    void setParameter(int32_t index, float value);
    void updateEngine();
    float parameter(int32_t index) const;  // 0.0 outside 0..24
    int32_t currentProgram() const { return store.current(); }
    // Voices sounding at the end of the last block (0 once a reset is asked for).
    int32_t activeVoices() const { return voicesShown.load(std::memory_order_relaxed); }

    // --- audio ---
    // One host event list: beginEvents, midiEvent for each MIDI message in
    // the host's order, endEvents. midiEvent answers true when the message
    // selected a program (at once, from the audio thread's copy of the bank).
    void beginEvents();
    bool midiEvent(int32_t deltaFrames, const unsigned char data[3]);
    void endEvents();
    void render(float* left, float* right, int32_t sampleFrames);
    void render(double* left, double* right, int32_t sampleFrames);
    void noteOn(int32_t note, int32_t velocity);

    // --- tests and tools, while no audio thread runs ---
    // The engine with every change made so far taken over.
    const Engine& settledEngine();
    // Called by a bank write halfway through, holding the turn: lets a test
    // park a writer in the middle of a change. Set before threads start.
    using WriteProbe = void (*)(void* context);
    void setWriteProbe(WriteProbe probe, void* context);

private:
    // Under a writer turn.
    void selectLocked(int32_t index);
    void recordUpdateLocked();
    void storeValue(int32_t index, float value);

    // Audio side.
    void catchUp();
    void applyPending();
    void copyChangedRows(const PendingChanges& changes, bool all);
    void selectOnAudioThread(int32_t index);
    template <typename Sample>
    void renderBlock(Sample* left, Sample* right, int32_t sampleFrames);

    ProgramStore store;   // Threads: see ProgramStore.h
    Handover handover;
    double sampleRate = 44100.0;  // Threads: under the turn
    std::atomic<int32_t> voicesShown{0};
    WriteProbe writeProbe = nullptr;
    void* writeProbeContext = nullptr;

    // Threads: the audio thread alone (or a settling test or tool).
    Engine engine;
    float audioBank[kNumPrograms][kNumParams];
    int32_t audioProgram = 0;
    double audioRate = 44100.0;
    bool eventTurn = false;             // the turn is held for an event list
    bool unpublishedSelection = false;  // a program change the store has not seen yet
};
