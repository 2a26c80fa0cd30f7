// Changes made between blocks are taken over by the audio thread at the
// next block, coalesced. Whatever the mix of calls, the result must be what
// the same calls made one after the other on a plain engine give, to the
// bit: the model below is that plain, sequential plug-in.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "engine/Engine.h"
#include "program/FactoryPresets.h"
#include "synth/Synth.h"

namespace {

// Frames per block. It also bounds each event's offset (rng() % kFrames), so every event lands
// inside the block it is sent with.
constexpr int kFrames = 64;

// Reference plug-in: each call updates its Engine at once from its own bank, current index and
// rate, so its output is what the Synth must match after coalescing.
struct SequentialModel {
    // Filled in the same order as Pair fills the synth. Programs past the factory presets keep
    // what Program's construction gives them on both sides.
    SequentialModel() {
        for (int i = 0; i < kNumFactoryPresets; ++i)
            std::memcpy(bank[i].param, kFactoryPresets[i].values, sizeof bank[i].param);
        select(0);
    }
    // wrapProgramIndex maps out-of-range requests, such as -10 or current + 1 past the end, into
    // the bank. A program change is always reset, then update, then seedCutoff, in that order.
    void select(int32_t index) {
        current = wrapProgramIndex(index);
        engine.reset();
        engine.update(bank[current].param, rate);
        engine.seedCutoff();
    }
    // An out-of-range index leaves the bank alone but still pushes the whole program to the
    // engine, which is how the default case in randomCall mirrors updateEngine.
    void setParameter(int32_t index, float value) {
        if (index >= 0 && index < kNumParams) bank[current].param[index] = value;
        engine.update(bank[current].param, rate);
    }
    // Byte 0 of each message is the frame offset and bytes 1 to 3 are the MIDI data. A program
    // change is applied as soon as it is met, so later events in the same list play under the new
    // program.
    void events(const std::vector<std::array<unsigned char, 4>>& list) {
        engine.beginEvents();
        for (const auto& m : list) {
            const unsigned char data[3] = {m[1], m[2], m[3]};
            const int program = engine.midiEvent(m[0], data);
            if (program != kNoProgramChange) select(program);
        }
        engine.endEvents();
    }

    // rate is read only by update and select, so a rate change takes effect in the model at the
    // next one of those.
    Program bank[kNumPrograms];
    int32_t current = 0;
    double rate = 44100.0;
    Engine engine;
};

// One call of each kind the host or the editor makes, applied to both.
struct Pair {
    Pair() {
        for (int i = 0; i < kNumFactoryPresets; ++i)
            synth.fillProgram(i, kFactoryPresets[i].name, kFactoryPresets[i].values);
        synth.selectProgram(0);
    }

    // pick(n) gives 0 to n-1 by modulo. Cases 0 and 1 share parameter sets, so they come two times
    // in nine. Every other kind, including the default update, comes one time in nine.
    void randomCall(std::mt19937& rng) {
        const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        // Parameters that change how notes start and sound most.
        static const int kKeys[] = {kParamCutoff, kParamMode, kParamPwmVibrato, kParamVolume,
                                    kParamAmpRelease, kParamOctave, kParamFilterVelocity};
        switch (pick(9)) {
        case 0:
        case 1: {
            // pick(3) is nonzero two times in three, so the key parameters are hit most.
            const int index = pick(3) ? kKeys[pick(7)] : pick(27) - 1;  // -1 and 25 too
            // Values run from 0 to 1 in steps of 0.01.
            const float value = static_cast<float>(pick(101)) / 100.0f;
            synth.setParameter(index, value);
            model.setParameter(index, value);
            break;
        }
        case 2: {
            // From -10 to 109, so the index wraps on both sides.
            const int index = pick(120) - 10;
            synth.selectProgram(index);
            model.select(index);
            break;
        }
        case 3:
            synth.nextProgram();
            // The model has no next-program call and relies on select's wrapping to step past the
            // last program.
            model.select(model.current + 1);
            break;
        case 4:  // suspend
            synth.resetEngine();
            model.engine.reset();
            break;
        case 5:  // resume
            synth.reselectProgram();
            model.select(model.current);
            break;
        case 6: {
            const double rate = pick(2) ? 48000.0 : 44100.0;
            synth.setSampleRate(rate);
            model.rate = rate;
            break;
        }
        case 7: {  // a preset load, now and then over the current program
            // Only the bank is written, not the engine: the model sounds the new values after its
            // next update or select, even when the load hits the current program.
            Program p;
            for (float& v : p.param) v = static_cast<float>(pick(101)) / 100.0f;
            p.param[kParamVolume] = 1.0f;
            const int index = pick(2) ? model.current : pick(kNumPrograms);
            synth.writePrograms(index, &p, 1);
            model.bank[index] = p;
            break;
        }
        default:
            // Index -1 changes no parameter, so the model only re-runs update.
            synth.updateEngine();
            model.setParameter(-1, 0.0f);
            break;
        }
    }

    void block(std::mt19937& rng, bool withProgramChange) {
        std::vector<std::array<unsigned char, 4>> list;
        // Zero to three events, each a note-on or note-off at random, for notes 40 to 79 at
        // velocity 100.
        const int notes = static_cast<int>(rng() % 4);
        for (int i = 0; i < notes; ++i)
            list.push_back({static_cast<unsigned char>(rng() % kFrames),
                            static_cast<unsigned char>(rng() % 2 ? 0x90 : 0x80),
                            static_cast<unsigned char>(40 + rng() % 40), 100});
        // Status 0xC0 is a program change on MIDI channel 1, with program 0 to 109. It is appended
        // last, but its offset is random, so the list is not in time order.
        if (withProgramChange)
            list.push_back({static_cast<unsigned char>(rng() % kFrames), 0xC0,
                            static_cast<unsigned char>(rng() % 110), 0});
        synth.beginEvents();
        for (const auto& m : list) {
            const unsigned char data[3] = {m[1], m[2], m[3]};
            synth.midiEvent(m[0], data);
        }
        synth.endEvents();
        model.events(list);

        float left[kFrames], right[kFrames], modelLeft[kFrames], modelRight[kFrames];
        synth.render(left, right, kFrames);
        model.engine.render(modelLeft, modelRight, kFrames);
        // memcmp demands equal bit patterns, so even a result that compares equal as a float, such
        // as -0.0 against 0.0, fails.
        ASSERT_EQ(std::memcmp(left, modelLeft, sizeof left), 0);
        // Checked after the block, because a MIDI program change in the list moves the current
        // program.
        ASSERT_EQ(synth.currentProgram(), model.current);
    }

    Synth synth;
    SequentialModel model;
};

}  // namespace

// Forty seeds of 150 blocks each, and before each block zero to four random calls. The same seed
// always gives the same run, and SCOPED_TRACE names the seed in any failure.
TEST(Sequence, CoalescedChangesSoundAsCallsOneAfterAnother) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        Pair pair;
        for (int b = 0; b < 150; ++b) {
            const int calls = static_cast<int>(rng() % 5);
            for (int c = 0; c < calls; ++c) {
                pair.randomCall(rng);
                // Values read back at once, before any block takes them over.
                ASSERT_EQ(pair.synth.currentProgram(), pair.model.current);
                for (int i = 0; i < kNumParams; ++i)
                    ASSERT_EQ(pair.synth.parameter(i), pair.model.bank[pair.model.current].param[i]);
            }
            pair.block(rng, rng() % 8 == 0);
            // An ASSERT inside block returns only from block, so the test stops here.
            if (HasFatalFailure()) return;
        }
    }
}
