// The plug-in's shared state under concurrent use, the way hosts use it:
// automation changing parameters, another thread switching programs and
// suspending and resuming, the audio thread taking in MIDI and rendering
// in both sample formats, and the editor's thread polling the voice count.
// Built on its own so that it also runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "plugin/Plugin.h"
#include "tests/support/TestHost.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrames = 256;

// Hosts take callbacks from any thread; this one only counts them.
std::atomic<long> hostCalls{0};
intptr_t threadSafeHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    ++hostCalls;
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

// A plug-in opened the way a host opens it, with the callback above.
struct OpenPlugin {
    OpenPlugin() : fx(VSTPluginMain(threadSafeHost)) {
        fx->dispatcher(fx, vst::effOpen, 0, 0, nullptr, 0);
        fx->dispatcher(fx, vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
        fx->dispatcher(fx, vst::effSetBlockSize, 0, 512, nullptr, 0);
        fx->dispatcher(fx, vst::effMainsChanged, 0, 1, nullptr, 0);
    }
    ~OpenPlugin() {
        fx->dispatcher(fx, vst::effMainsChanged, 0, 0, nullptr, 0);
        fx->dispatcher(fx, vst::effClose, 0, 0, nullptr, 0);
    }
    vst::AEffect* fx;
};

// Event lists the audio thread cycles through: notes, pedal, controllers,
// bend, pressure, all notes off and a program change in the middle.
std::vector<testhost::MidiList> eventLists() {
    std::vector<testhost::MidiList> lists(8);
    for (int i = 0; i < 8; ++i) {
        testhost::MidiList& m = lists[i];
        m.noteOn(0, 48 + i).noteOn(17, 55 + i, 90).noteOn(100, 60 + i, 127);
        m.add(30, 0xB0, 64, i % 2 ? 127 : 0);          // pedal
        m.add(40, 0xB0, 1, static_cast<unsigned char>(i * 16));  // wheel
        m.add(50, 0xE0, 0, static_cast<unsigned char>(i * 16));  // bend
        m.add(60, 0xD0, static_cast<unsigned char>(i * 10));     // pressure
        m.noteOff(200, 48 + i).noteOff(kFrames - 1, 55 + i);
    }
    lists[3].add(10, 0xC0, 7);          // program change
    lists[6].add(120, 0xB0, 123, 0);   // all notes off
    return lists;
}

TEST(ThreadStressTest, ConcurrentHostThreadsKeepOutputFinite) {
    OpenPlugin instance;
    ASSERT_NE(instance.fx, nullptr);
    vst::AEffect* fx = instance.fx;
    auto* plugin = static_cast<Plugin*>(static_cast<vst::AudioEffect*>(fx->object));
    std::vector<testhost::MidiList> lists = eventLists();
    std::vector<vst::VstEvents*> events;
    for (testhost::MidiList& m : lists) events.push_back(m.events());

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0}, nonFinite{0}, badCounts{0}, changes{0}, switches{0}, polls{0};

    std::thread audio([&] {
        std::vector<float> fl(kFrames), fr(kFrames);
        std::vector<double> dl(kFrames), dr(kFrames);
        float* fout[2] = {fl.data(), fr.data()};
        double* dout[2] = {dl.data(), dr.data()};
        for (long n = 0; !stop.load(); ++n) {
            fx->dispatcher(fx, vst::effProcessEvents, 0, 0, events[n % events.size()], 0);
            if (n % 2) {
                fx->processReplacing(fx, nullptr, fout, kFrames);
                for (int i = 0; i < kFrames; ++i)
                    if (!std::isfinite(fl[i]) || fl[i] != fr[i]) ++nonFinite;
            } else {
                fx->processDoubleReplacing(fx, nullptr, dout, kFrames);
                for (int i = 0; i < kFrames; ++i)
                    if (!std::isfinite(dl[i]) || dl[i] != dr[i]) ++nonFinite;
            }
            ++blocks;
            // A host's audio thread waits for its device between blocks.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    std::thread automation([&] {
        for (unsigned n = 0; !stop.load(); ++n) {
            const int index = static_cast<int>(n * 7 % kNumParams);
            // Mostly ordinary values, now and then one a careless host might store.
            const float value = n % 97 == 0 ? 1e30f : static_cast<float>(n % 101) / 100.0f;
            fx->setParameter(fx, index, value);
            ++changes;
        }
    });
    std::thread programs([&] {
        for (int n = 0; !stop.load(); ++n) {
            if (n % 10 == 9) {
                fx->dispatcher(fx, vst::effMainsChanged, 0, 0, nullptr, 0);  // suspend
                fx->dispatcher(fx, vst::effMainsChanged, 0, 1, nullptr, 0);  // resume
            } else {
                fx->dispatcher(fx, vst::effSetProgram, 0, n % 60, nullptr, 0);
            }
            ++switches;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::thread editor([&] {
        while (!stop.load()) {
            const int32_t voices = plugin->getActiveVoices();
            if (voices < 0 || voices > kMaxVoices) ++badCounts;
            ++polls;
            std::this_thread::yield();
        }
    });

    // At least a second, longer on a busy machine until every thread has
    // had its turns, never more than five.
    const auto start = Clock::now();
    const auto enough = [&] {
        return blocks.load() > 50 && changes.load() > 50 && switches.load() > 5 &&
               polls.load() > 50;
    };
    while (Clock::now() - start < std::chrono::seconds(5) &&
           (Clock::now() - start < std::chrono::seconds(1) || !enough()))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stop = true;
    audio.join();
    automation.join();
    programs.join();
    editor.join();

    EXPECT_GT(blocks.load(), 50);
    EXPECT_GT(changes.load(), 50);
    EXPECT_GT(switches.load(), 5);
    EXPECT_GT(polls.load(), 50);
    EXPECT_EQ(nonFinite.load(), 0);
    EXPECT_EQ(badCounts.load(), 0);
    EXPECT_GT(hostCalls.load(), 0);  // display refreshes after program switches
}

}  // namespace
