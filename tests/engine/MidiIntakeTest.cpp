// MIDI intake: the timed note queue, controllers, pressure, bend, program
// change and all-notes-off.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "plugin/Plugin.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TestHost.h"

using enginetest::TestEngine;

namespace {

struct Message {
    int32_t offset;
    unsigned char status, data1, data2;
};

// Feeds one event list; answers the program changes it asked for.
std::vector<int> take(Engine& engine, std::initializer_list<Message> list) {
    std::vector<int> programs;
    engine.beginEvents();
    for (const Message& m : list) {
        const unsigned char data[3] = {m.status, m.data1, m.data2};
        const int program = engine.midiEvent(m.offset, data);
        if (program != kNoProgramChange) programs.push_back(program);
    }
    engine.endEvents();
    return programs;
}

std::vector<int32_t> queue(const Engine& engine) {
    std::vector<int32_t> out;
    for (int i = 0; i < kEventQueueLength && engine.eventQueue[i] != kEventEnd; ++i)
        out.push_back(engine.eventQueue[i]);
    return out;
}

}  // namespace

TEST(MidiIntake, NotesBecomeTriplesOnEveryChannel) {
    TestEngine t;
    take(t.engine, {{0, 0x90, 60, 100},
                    {5, 0x9F, 61, 0},      // velocity 0 releases
                    {7, 0x83, 62, 99},     // release velocity dropped
                    {9, 0x95, 0xBC, 0xFF},  // data bytes masked to 7 bits
                    {11, 0xA0, 60, 10},    // polyphonic pressure: ignored
                    {12, 0xF0, 1, 2}});    // system: ignored
    EXPECT_EQ(queue(t.engine), (std::vector<int32_t>{0, 60, 100, 5, 61, 0, 7, 62, 0, 9, 60, 127}));
}

TEST(MidiIntake, KeepsTheFirstFortyEvents) {
    TestEngine t;
    t.engine.beginEvents();
    for (int i = 0; i < 45; ++i) {
        const unsigned char data[3] = {0x90, static_cast<unsigned char>(i), 100};
        t.engine.midiEvent(i, data);
    }
    t.engine.endEvents();
    EXPECT_EQ(t.engine.eventQueue[117], 39);  // offset of the 40th event
    EXPECT_EQ(t.engine.eventQueue[118], 39);
    EXPECT_EQ(t.engine.eventQueue[120], kEventEnd);
    EXPECT_EQ(queue(t.engine).size(), 120u);

    // Thousands of events, pedal releases among them, stay inside the queue.
    t.engine.sustain = 0;
    t.engine.activeVoices = 7;
    t.engine.beginEvents();
    for (int i = 0; i < 5000; ++i) {
        const unsigned char data[3] = {static_cast<unsigned char>(i % 2 ? 0x90 : 0xB0), 64, 0};
        t.engine.midiEvent(i, data);
    }
    t.engine.endEvents();
    EXPECT_EQ(t.engine.eventQueue[120], kEventEnd);
    EXPECT_EQ(t.engine.sustain, 0);
    EXPECT_EQ(t.engine.activeVoices, 7);  // the member after the queue is untouched
}

TEST(MidiIntake, ASecondListReplacesTheFirst) {
    TestEngine t;
    take(t.engine, {{0, 0x90, 60, 100}, {1, 0x90, 61, 100}});
    take(t.engine, {{3, 0x90, 62, 100}});
    EXPECT_EQ(queue(t.engine), (std::vector<int32_t>{3, 62, 100}));
}

TEST(MidiIntake, ControllersSetTheirMembers) {
    const struct {
        unsigned char controller, value;
        double Engine::*member;
        double expected;
    } cases[] = {
        {1, 127, &Engine::modWheel, 127 * 127 * 5e-06},
        {2, 127, &Engine::cutoffController, 2.54},
        {74, 50, &Engine::cutoffController, 1.0},
        {3, 127, &Engine::cutoffController, -3.81},
        {7, 100, &Engine::midiVolume, 0.0005},
        {7, 127, &Engine::midiVolume, 127 * 127 * 5e-08},
        {16, 0, &Engine::resonanceController, 1.001},
        {71, 127, &Engine::resonanceController, 0.1755},
    };
    for (const auto& c : cases) {
        TestEngine t;
        take(t.engine, {{0, 0xB5, c.controller, c.value}});
        EXPECT_NEAR(t.engine.*c.member, c.expected, 1e-12) << int(c.controller);
        EXPECT_TRUE(queue(t.engine).empty());
    }
}

TEST(MidiIntake, OtherControllersAreIgnored) {
    for (int controller : {0, 4, 8, 63, 65, 72, 75, 120, 121, 122, 0x80 /* not a data byte */}) {
        TestEngine t;
        t.engine.voices[0].ampEnv = 0.5;
        t.engine.voices[0].note = 60;
        take(t.engine, {{0, 0xB0, static_cast<unsigned char>(controller), 127}});
        EXPECT_EQ(t.engine.voices[0].ampEnv, 0.5) << controller;
        EXPECT_EQ(t.engine.modWheel, 0.0);
        EXPECT_EQ(t.engine.cutoffController, 0.0);
        EXPECT_EQ(t.engine.midiVolume, 0.0005);
        EXPECT_EQ(t.engine.resonanceController, 1.0);
        EXPECT_EQ(t.engine.sustain, 0);
        EXPECT_TRUE(queue(t.engine).empty());
    }
}

TEST(MidiIntake, PedalStateActsAtOnceAndItsReleaseIsQueued) {
    TestEngine t;
    take(t.engine, {{4, 0xB0, 64, 64}});
    EXPECT_EQ(t.engine.sustain, 64);
    EXPECT_TRUE(queue(t.engine).empty());

    take(t.engine, {{8, 0xB0, 64, 63}});
    EXPECT_EQ(t.engine.sustain, 0);
    EXPECT_EQ(queue(t.engine), (std::vector<int32_t>{8, -1, 0}));

    // A pedal-down after a note-off in the same list holds that note when
    // the queue plays it.
    t.engine.voices[0].note = 60;
    take(t.engine, {{0, 0x80, 60, 0}, {5, 0xB0, 64, 127}});
    t.engine.noteOn(t.engine.eventQueue[1], t.engine.eventQueue[2]);
    EXPECT_EQ(t.engine.voices[0].note, -1);
}

TEST(MidiIntake, AllNotesOffSilencesAtOnceButKeepsQueuedNotes) {
    for (int controller = 123; controller <= 127; ++controller) {
        TestEngine t;
        for (Voice& v : t.engine.voices) {
            v.ampEnv = 0.8;
            v.ampTarget = 2.0;
            v.ampRate = 0.3;
            v.note = 50;
            v.filterLow = 0.25;
            v.osc1Arg = 4.0;
        }
        t.engine.sustain = 64;
        take(t.engine, {{0, 0x90, 60, 100}, {2, 0xB0, static_cast<unsigned char>(controller), 0},
                        {3, 0x90, 62, 100}});
        for (const Voice& v : t.engine.voices) {
            EXPECT_EQ(v.ampEnv, 0.0);
            EXPECT_EQ(v.ampTarget, 0.0);
            EXPECT_EQ(v.ampRate, 0.99);
            EXPECT_EQ(v.note, 0);
            EXPECT_EQ(v.filterLow, 0.25);
            EXPECT_EQ(v.osc1Arg, 4.0);
        }
        EXPECT_EQ(t.engine.sustain, 0);
        EXPECT_EQ(queue(t.engine), (std::vector<int32_t>{0, 60, 100, 3, 62, 100}));
    }
}

TEST(MidiIntake, PressureAndPitchBend) {
    TestEngine t;
    take(t.engine, {{0, 0xD0, 127, 0}});
    EXPECT_NEAR(t.engine.pressure, 0.16129, 1e-12);

    const struct {
        unsigned char lsb, msb;
        double ratio;
    } bends[] = {{0x00, 0x40, 1.0}, {0x7F, 0x7F, std::exp(8191 * 1.4102e-05)},
                 {0x00, 0x00, std::exp(-8192 * 1.4102e-05)}};
    for (const auto& b : bends) {
        take(t.engine, {{0, 0xE3, b.lsb, b.msb}});
        EXPECT_EQ(t.engine.bendRatio, b.ratio);
        EXPECT_EQ(t.engine.bendPeriodFactor, 1.0 / b.ratio);
    }
    take(t.engine, {{0, 0xE0, 0x7F, 0x7F}});
    EXPECT_NEAR(t.engine.bendRatio, 1.12245, 1e-5);  // two semitones
}

TEST(MidiIntake, ProgramChangeAnswersTheProgram) {
    TestEngine t;
    EXPECT_EQ(take(t.engine, {{0, 0xC0, 0, 0}}), std::vector<int>{0});
    EXPECT_EQ(take(t.engine, {{0, 0xC7, 98, 0}}), std::vector<int>{98});
    EXPECT_TRUE(take(t.engine, {{0, 0xC0, 99, 0}}).empty());
    EXPECT_TRUE(take(t.engine, {{0, 0xC0, 127, 0}}).empty());
    // Data bytes are signed: a byte above 127 is a negative program number,
    // which program selection wraps to the last program.
    EXPECT_EQ(take(t.engine, {{0, 0xC0, 0xFF, 0}}), std::vector<int>{-1});
}

// Through the plug-in: a program change in the middle of a list resets the
// engine at once, yet the list's notes before and after it stay queued.
TEST(MidiIntake, ProgramChangeKeepsTheNotesOfItsList) {
    std::unique_ptr<Plugin> plugin(new Plugin(testhost::hostCallback));
    testhost::MidiList list;
    list.noteOn(0, 60).add(0, 0xC0, 3).noteOn(10, 64).add(12, 0xB0, 1, 100);
    plugin->processEvents(list.events());
    EXPECT_EQ(plugin->getProgram(), 3);
    EXPECT_EQ(queue(plugin->engineState()), (std::vector<int32_t>{0, 60, 100, 10, 64, 100}));
    EXPECT_EQ(plugin->engineState().modWheel, 100 * 100 * 5e-06);  // after the change: kept

    // Controllers before the change are reset by it.
    testhost::MidiList before;
    before.add(0, 0xB0, 1, 100).add(0, 0xC0, 4).noteOn(3, 50);
    plugin->processEvents(before.events());
    EXPECT_EQ(plugin->getProgram(), 4);
    EXPECT_EQ(plugin->engineState().modWheel, 0.0);
    EXPECT_EQ(queue(plugin->engineState()), (std::vector<int32_t>{3, 50, 100}));

    // A suspend outside an intake still empties the queue.
    plugin->suspend();
    EXPECT_EQ(plugin->engineState().eventQueue[0], kEventEnd);
}
