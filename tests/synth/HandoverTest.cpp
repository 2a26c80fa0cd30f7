// The audio thread never waits for a writer: a writer parked in the middle
// of a bank load holds the turn while the audio thread renders a hundred
// blocks, which all complete and play the bank as it was; once the writer
// goes on, the next block plays the load whole.
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "synth/Synth.h"

namespace {

constexpr int kFrames = 64;

// Parks the writer that calls it until the test lets it go on.
struct Parking {
    static void park(void* self) { static_cast<Parking*>(self)->wait(); }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        parked = true;
        changed.notify_all();
        changed.wait(lock, [this] { return released; });
    }
    void awaitParked() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return parked; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool parked = false;
    bool released = false;
};

// One block on the calling thread: an optional program change, a note, and
// the block's peak.
float playBlock(Synth& synth, int program, int note = 60) {
    synth.beginEvents();
    if (program >= 0) {
        const unsigned char change[3] = {0xC0, static_cast<unsigned char>(program), 0};
        synth.midiEvent(0, change);
    }
    const unsigned char on[3] = {0x90, static_cast<unsigned char>(note), 100};
    synth.midiEvent(0, on);
    synth.endEvents();
    float left[kFrames], right[kFrames], peak = 0;
    synth.render(left, right, kFrames);
    for (float s : left) peak = std::fmax(peak, std::fabs(s));
    return peak;
}

struct ParkedWriter : ::testing::Test {
    ParkedWriter() {
        synth.setWriteProbe(&Parking::park, &parking);
        for (Program& p : silentBank) p.param[kParamVolume] = 0.0f;  // a bank that plays nothing
    }
    void startLoad() {
        writer = std::thread([this] { synth.writePrograms(0, silentBank, kNumPrograms); });
        parking.awaitParked();
    }
    void finishLoad() {
        parking.release();
        writer.join();
    }
    Synth synth;
    Parking parking;
    Program silentBank[kNumPrograms];
    std::thread writer;
};

}  // namespace

TEST_F(ParkedWriter, AudioRendersThroughAHalfDoneBankLoadAndThenPlaysItWhole) {
    startLoad();
    // Programs 0..48 are already new in the store, 49..98 not yet: every
    // block still plays the old bank, whichever half its program change picks.
    for (int block = 0; block < 100; ++block)
        ASSERT_GT(playBlock(synth, block % kNumPrograms), 0.0f) << block;
    finishLoad();

    EXPECT_EQ(playBlock(synth, 10), 0.0f);
    EXPECT_EQ(playBlock(synth, 80), 0.0f);
    EXPECT_EQ(synth.readProgram(80).param[kParamVolume], 0.0f);
}

TEST_F(ParkedWriter, ProgramChangeWithoutTheTurnIsPublishedAndFollowsTheLoad) {
    startLoad();
    EXPECT_GT(playBlock(synth, 7), 0.0f);  // selected at once from the old bank
    finishLoad();
    // The change counts as coming after the load: it is published, and the
    // program's new values apply without another program change.
    EXPECT_EQ(playBlock(synth, -1, 64), 0.0f);
    EXPECT_EQ(synth.currentProgram(), 7);
}

TEST_F(ParkedWriter, ParameterSetWhileTheTurnIsTakenReadsBackAndArrivesAfterIt) {
    startLoad();
    synth.setParameter(kParamCutoff, 0.125f);  // returns at once
    EXPECT_EQ(synth.parameter(kParamCutoff), 0.125f);
    for (int block = 0; block < 10; ++block) playBlock(synth, -1);
    finishLoad();
    playBlock(synth, -1);
    EXPECT_EQ(synth.settledEngine().cutoffBase, 8.0 * static_cast<double>(0.125f) - 1.5);
}
