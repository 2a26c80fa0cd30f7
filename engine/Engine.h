// The synthesis engine: 32 voices, the timed note queue, MIDI controller
// state and the coefficients derived from the current program.
//
// Threads: one thread at a time, the audio thread in a plug-in (the synth
// hands it every change made elsewhere, synth/Handover.h). The engine takes
// no lock itself. Only the published voice count may be read from any
// thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <cstdint>

#include "engine/EngineConstants.h"
#include "engine/LaneBank.h"
#include "engine/Voice.h"
#include "program/Program.h"

constexpr int kEventQueueLength = 128;
constexpr int32_t kEventEnd = 99999999;

// One queued note, note-off or pedal release: three consecutive slots of
// the event queue. Note -1 with velocity 0 releases the pedal; velocity 0
// releases a note. A frame of kEventEnd ends the queue.
struct NoteEvent {
    int32_t frame;     // offset within the next block
    int32_t note;      // 0..127, or -1
    int32_t velocity;  // 0..127
};
static_assert(sizeof(NoteEvent) == 3 * sizeof(int32_t) && offsetof(NoteEvent, note) == 4 &&
                  offsetof(NoteEvent, velocity) == 8,
              "a NoteEvent is exactly three queue slots");
constexpr int32_t kNoteEventSlots = 3;
constexpr int kNoProgramChange = -1000;  // midiEvent's answer when no program is selected

// The render loop's working arrays for the samples between two ticks (at
// most 33): the noise of each sample and the sum of the voices so far, and
// the voices' state while they run in lanes.
// They belong to the engine rather than to the stack, so that blocks of
// either sample format work on the same addresses and run alike.
struct RenderScratch {
    static constexpr int32_t kSamples = 64;
    // Both start on a cache line: the lanes read the sums a register at a time.
    double* noise() { return firstCacheLine(storage); }
    double* sum() { return firstCacheLine(storage) + kSamples; }
    LaneBank lanes;  // the voices' state while they run in lanes

private:
    double storage[2 * kSamples + kDoublesPerLine - 1];
};

class Engine {
public:
    Engine();

    // Start state: voices cut, queue empty, controllers at their defaults,
    // coefficients 0 until the next update.
    void reset();

    // Derives every coefficient from a program's 25 values and the sample
    // rate. `param` must stay valid until the next update: note starts read
    // the PWM/Vib value from it.
    void update(const float* param, double sampleRate);

    // Note starts read the PWM/Vib value of these values as they stand.
    void followProgram(const float* param) { programParam = param; }

    // Makes the cutoff start at the program's own value instead of gliding.
    void seedCutoff() { cutoffSmoothed = cutoffBase; }

    // MIDI intake of one host event list: beginEvents, one midiEvent per
    // MIDI event in the host's order, endEvents. midiEvent answers the
    // program a program-change message selects (a data byte above 127 reads
    // as a negative number, which program selection wraps), or
    // kNoProgramChange; the caller selects
    // it at once (which resets the engine) and the notes of the same list
    // are kept and still play.
    void beginEvents();
    int midiEvent(int32_t deltaFrames, const unsigned char data[3]);
    void endEvents();

    // Plays (velocity > 0) or releases one note; note -1 velocity 0 is the
    // release of the sustain pedal.
    void noteOn(int32_t note, int32_t velocity);

    // Renders one block into two output channels.
    void render(float* left, float* right, int32_t sampleFrames);
    void render(double* left, double* right, int32_t sampleFrames);

    // Voices still sounding at the end of the last block. Any thread.
    int32_t getActiveVoices() const { return publishedVoices.load(std::memory_order_relaxed); }

    // --- state, public for tests and the plug-in's own inspection ---
    Voice voices[kMaxVoices];
    int32_t eventQueue[kEventQueueLength];
    NoteEvent queuedEvent(int32_t slot) const {
        NoteEvent e;
        std::memcpy(&e, &eventQueue[slot], sizeof e);
        return e;
    }
    int32_t sustain = 0;
    int32_t activeVoices = 0;
    double semitones = 0, cents = 0, basePeriod = 0, osc2Ratio = 0;
    double cutoffBase = 0, cutoffSmoothed = 0, filterDamping = 0, filterLfoDepth = 0;
    double filterEnvDepth = 0, velocitySens = 0, cutoffController = 0, oscMix = 0;
    double noiseLevel = 0, ampAttackRate = 0, ampDecayRate = 0, ampSustainLevel = 0;
    double ampReleaseRate = 0, filterAttackRate = 0, filterDecayRate = 0;
    double filterSustainLevel = 0, filterReleaseRate = 0, lfoPhase = 0, lfoStep = 0;
    double modWheel = 0, pressure = 0, bendPeriodFactor = 1, bendRatio = 1;
    double resonanceController = 1, midiVolume = 0.0005, levelTrim = 0;
    double osc1ModDepth = 0, osc2ModDepth = 0, glideCoef = 0, glideBend = 0, outputGain = 0;
    int32_t tickCounter = 0;
    int32_t lastNote = 0;
    int32_t velocityOff = 0;
    int32_t voiceMode = 0;
    int32_t noiseState = 0;
    RenderScratch scratch;  // the render loop's alone

private:
    // Note handling helpers (NoteHandling.cpp).
    bool foldPeriod(double note, double& period) const;
    void startNote(int32_t note, int32_t velocity);
    void releaseNote(int32_t note);
    void releaseVoice(Voice& voice) const;
    // MIDI intake helpers (MidiIntake.cpp).
    void appendEvent(int32_t deltaFrames, int32_t note, int32_t velocity);
    void controlChange(int32_t deltaFrames, int32_t controller, int32_t value);

    const float* programParam = nullptr;
    std::atomic<int32_t> publishedVoices{0};
    // The list being taken in: next free queue slot, and whether an intake
    // is under way (a program change inside it resets the engine, which
    // must leave the list's queued notes alone).
    int32_t eventWrite = 0;
    bool takingEvents = false;
};
