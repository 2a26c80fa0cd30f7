// How the plug-in drives the engine's state: program selection, parameter
// changes, suspend, resume and a change of sample rate.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "plugin/Plugin.h"
#include "tests/support/TestHost.h"

namespace {

// Fixture for the lifecycle tests: each test gets a new plug-in built on the test host callback.
// The test copies the current program's values into program, and fresh() builds a reference engine
// from them to compare against the plug-in's engine.
struct Lifecycle : ::testing::Test {
    Lifecycle() : plugin(new Plugin(testhost::hostCallback)) {}
    const Engine& engine() const { return plugin->engineState(); }

    // An engine updated from the current program, as a fresh update gives it.
    const Engine& fresh(double rate) {
        // A new Engine on each call, so no state from an earlier update reaches the comparison;
        // the fixture owns it, which keeps the returned reference valid.
        reference.reset(new Engine);
        reference->update(program.param, rate);
        return *reference;
    }

    // Notes sounding with every controller moved away from its default.
    void playWithControllers() {
        testhost::MidiList list;
        // Moves mod wheel, cutoff, volume, resonance and pedal controllers, channel pressure and
        // pitch bend away from the values expectControllersAtDefaults checks, so any reset that
        // skips one shows.
        list.add(0, 0xB0, 1, 90).add(0, 0xB0, 2, 30).add(0, 0xB0, 7, 127).add(0, 0xB0, 16, 10)
            .add(0, 0xB0, 64, 127).add(0, 0xD0, 80).add(0, 0xE0, 0, 0x70);
        // Events go in before the notes, so the pedal is already down when the notes start.
        plugin->processEvents(list.events());
        plugin->noteOn(60, 100);
        plugin->noteOn(64, 100);
    }

    std::unique_ptr<Plugin> plugin;
    Program program;  // mirror of the current program's values
    std::unique_ptr<Engine> reference;
};

// Exact equality, not near, because both engines must run the same update arithmetic on the same
// parameters and rate.
void expectCoefficientsEqual(const Engine& a, const Engine& b) {
    for (double Engine::*m :
         {&Engine::semitones, &Engine::cents, &Engine::basePeriod, &Engine::osc2Ratio,
          &Engine::cutoffBase, &Engine::filterDamping, &Engine::filterLfoDepth,
          &Engine::filterEnvDepth, &Engine::velocitySens, &Engine::oscMix, &Engine::noiseLevel,
          &Engine::ampAttackRate, &Engine::ampDecayRate, &Engine::ampSustainLevel,
          &Engine::ampReleaseRate, &Engine::filterAttackRate, &Engine::filterDecayRate,
          &Engine::filterSustainLevel, &Engine::filterReleaseRate, &Engine::lfoStep,
          &Engine::levelTrim, &Engine::osc1ModDepth, &Engine::osc2ModDepth, &Engine::glideCoef,
          &Engine::glideBend, &Engine::outputGain})
        EXPECT_EQ(a.*m, b.*m);
    EXPECT_EQ(a.voiceMode, b.voiceMode);
    EXPECT_EQ(a.velocityOff, b.velocityOff);
}

void expectControllersAtDefaults(const Engine& e) {
    EXPECT_EQ(e.modWheel, 0.0);
    EXPECT_EQ(e.pressure, 0.0);
    EXPECT_EQ(e.cutoffController, 0.0);
    EXPECT_EQ(e.bendRatio, 1.0);
    EXPECT_EQ(e.bendPeriodFactor, 1.0);
    EXPECT_EQ(e.resonanceController, 1.0);
    // 0.0005 is also the value that controller 7 at 100 produces.
    EXPECT_EQ(e.midiVolume, 0.0005);
    EXPECT_EQ(e.sustain, 0);
}

}  // namespace

TEST_F(Lifecycle, ProgramSelectionCutsNotesClearsControllersAndSeedsTheCutoff) {
    // Selecting program 5 a second time checks that choosing the current program still cuts notes
    // and resets controllers.
    for (int program : {5, 5}) {  // the same program again too
        playWithControllers();
        plugin->setProgram(program);
        for (const Voice& v : engine().voices) {
            EXPECT_EQ(v.ampEnv, 0.0);
            EXPECT_EQ(v.note, 0);
        }
        expectControllersAtDefaults(engine());
        EXPECT_EQ(engine().lastNote, 0);
        // The smoothed cutoff is seeded from the base, so the new program starts without a glide
        // from the old cutoff.
        EXPECT_EQ(engine().cutoffSmoothed, engine().cutoffBase);
    }
    std::memcpy(program.param, plugin->readProgram(5).param, sizeof program.param);
    // The reference uses 44100, the rate the plug-in starts with here.
    expectCoefficientsEqual(engine(), fresh(44100.0));
}

TEST_F(Lifecycle, ParameterChangeKeepsNotesAndControllers) {
    playWithControllers();
    const double wheel = engine().modWheel, smoothed = engine().cutoffSmoothed;
    plugin->setParameter(kParamCutoff, 0.1f);
    EXPECT_EQ(engine().voices[0].note, 60);
    EXPECT_EQ(engine().voices[1].note, 64);
    EXPECT_EQ(engine().modWheel, wheel);
    // Pedal down reads as 64 even though controller 64 was sent at 127.
    EXPECT_EQ(engine().sustain, 64);
    // The cast keeps the float rounding of 0.1f: 8 × 0.1 − 1.5 is about −0.7.
    EXPECT_EQ(engine().cutoffBase, 8.0 * static_cast<double>(0.1f) - 1.5);
    EXPECT_EQ(engine().cutoffSmoothed, smoothed);  // glides there while playing
}

TEST_F(Lifecycle, SuspendResetsAndResumeReappliesTheProgram) {
    plugin->setProgram(7);
    plugin->setParameter(kParamSemi, 0.8f);
    // Copied after the Semi edit, so resume must reapply the edited value, not the stored one.
    std::memcpy(program.param, plugin->readProgram(7).param, sizeof program.param);
    playWithControllers();

    plugin->suspend();
    // A base period of 0 shows that the coefficients were cleared.
    EXPECT_EQ(engine().basePeriod, 0.0);
    EXPECT_EQ(engine().voices[0].ampEnv, 0.0);
    // Notes between suspend and resume have no pitch to play at: skipped.
    plugin->noteOn(60, 100);
    EXPECT_EQ(engine().voices[0].ampEnv, 0.0);

    plugin->resume();
    EXPECT_EQ(plugin->getProgram(), 7);
    expectCoefficientsEqual(engine(), fresh(44100.0));
    expectControllersAtDefaults(engine());
    EXPECT_EQ(engine().cutoffSmoothed, engine().cutoffBase);
}

TEST_F(Lifecycle, NewSampleRateTakesEffectAtResume) {
    std::memcpy(program.param, plugin->readProgram(0).param, sizeof program.param);
    const double before = engine().basePeriod;
    plugin->setSampleRate(96000.0f);
    // setSampleRate only stores the rate; the coefficients are recomputed at the next resume.
    EXPECT_EQ(engine().basePeriod, before);  // stored only
    plugin->suspend();
    plugin->resume();
    expectCoefficientsEqual(engine(), fresh(96000.0));
}
