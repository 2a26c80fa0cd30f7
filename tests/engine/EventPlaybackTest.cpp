// Event lists played through the plug-in: what the queue keeps is what
// sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "plugin/Plugin.h"
#include "tests/support/TestHost.h"

namespace {

// Owns a plug-in wired to the test host. `play` hands over one event list and renders one block,
// and `peak` reads the left channel only.
struct Playback : ::testing::Test {
    Playback() : plugin(new Plugin(testhost::hostCallback)) {}

    void play(testhost::MidiList& list, int frames = 512) {
        plugin->processEvents(list.events());
        // `right` is built as a copy of `left`, so it has the same length and starts at zero.
        std::vector<float> left(static_cast<size_t>(frames)), right(left);
        float* out[2] = {left.data(), right.data()};
        plugin->processReplacing(nullptr, out, frames);
        peak = 0;
        for (float s : left) peak = std::max(peak, std::abs(s));
    }

    // Lists, in voice order, the note of every voice whose amplitude envelope is above 0.001.
    std::vector<int32_t> notes() const {
        std::vector<int32_t> held;
        for (const Voice& v : plugin->engineState().voices)
            if (v.ampEnv > 0.001) held.push_back(v.note);
        return held;
    }

    std::unique_ptr<Plugin> plugin;
    float peak = 0;
};

}  // namespace

TEST_F(Playback, ProgramChangeInAListPlaysItsNotesWithTheNewProgram) {
    testhost::MidiList list;
    // The program change at frame 0 comes after note 60 in the list, yet both notes take program
    // 3's settings.
    list.noteOn(0, 60).add(0, 0xC0, 3).noteOn(10, 64);
    play(list);
    EXPECT_EQ(plugin->getProgram(), 3);
    EXPECT_EQ(notes(), (std::vector<int32_t>{60, 64}));
    EXPECT_EQ(plugin->getActiveVoices(), 2);
    EXPECT_GT(peak, 0.0f);

    // The notes took the new program's coefficients.
    Program program3 = plugin->readProgram(3);
    // A reference engine updated with program 3 at the same rate must give the same oscillator
    // ratio and, for note 60, the same target period.
    Engine reference;
    reference.update(program3.param, 44100.0);
    EXPECT_EQ(plugin->engineState().voices[0].osc2Ratio, reference.osc2Ratio);
    reference.noteOn(60, 100);
    EXPECT_EQ(plugin->engineState().voices[0].targetPeriod, reference.voices[0].targetPeriod);
}

// Of the 45 note-ons, the queue keeps 40 for the 32 voices. Notes 33 to 40 each take voice 0 in
// turn, so voice 0 ends with 50 + 39 = 89 and voice 31 keeps 50 + 31 = 81.
TEST_F(Playback, OnlyTheFirstFortyNotesOfAListSound) {
    testhost::MidiList list;
    for (int i = 0; i < 45; ++i) list.noteOn(i, 50 + i);
    play(list);
    // 40 notes on 32 voices, all in attack: notes 33 to 40 each took voice 0.
    const std::vector<int32_t> held = notes();
    ASSERT_EQ(held.size(), 32u);
    EXPECT_EQ(held[0], 50 + 39);
    EXPECT_EQ(held[31], 50 + 31);
}

// Controller 123 at frame 4 silences notes 40 and 41 from the earlier list. Notes 60 and 62 from
// this list, at frames 3 and 5, both go on sounding.
TEST_F(Playback, AllNotesOffSilencesWhatSoundsButKeepsNotesOfItsList) {
    testhost::MidiList first;
    first.noteOn(0, 40).noteOn(0, 41);
    play(first);
    ASSERT_EQ(plugin->getActiveVoices(), 2);

    testhost::MidiList list;
    list.noteOn(3, 60).add(4, 0xB0, 123, 0).noteOn(5, 62);
    play(list);
    EXPECT_EQ(notes(), (std::vector<int32_t>{60, 62}));
    EXPECT_EQ(plugin->getActiveVoices(), 2);
}

// The pedal at frame 100 comes after the note-off at frame 0 in the same list, yet the note is
// held. The held voice then reports note -1.
TEST_F(Playback, PedalInTheSameListHoldsAnEarlierNoteOff) {
    testhost::MidiList down;
    down.noteOn(0, 60);
    play(down);
    testhost::MidiList list;
    list.noteOff(0, 60).add(100, 0xB0, 64, 127);
    play(list);
    EXPECT_EQ(notes(), (std::vector<int32_t>{-1}));

    testhost::MidiList up;
    // Lifting the pedal releases the voice: its note reads 0 and its amplitude target drops to 0.
    up.add(7, 0xB0, 64, 0);
    play(up);
    EXPECT_EQ(plugin->engineState().voices[0].note, 0);
    EXPECT_EQ(plugin->engineState().voices[0].ampTarget, 0.0);
}

// While suspended, the list leaves no voices and a silent block. After resume the same three notes
// sound, the notes at 0 and 127 included.
TEST_F(Playback, NotesBetweenSuspendAndResumeAreSkipped) {
    plugin->suspend();
    testhost::MidiList list;
    list.noteOn(0, 60).noteOn(5, 127).noteOn(6, 0);
    play(list);
    EXPECT_EQ(plugin->getActiveVoices(), 0);
    EXPECT_EQ(peak, 0.0f);
    plugin->resume();
    play(list);
    EXPECT_EQ(plugin->getActiveVoices(), 3);
}
