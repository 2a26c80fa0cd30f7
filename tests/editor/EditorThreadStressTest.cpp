// The editor open while a host automates from another thread: values,
// program switches and rendering run beside the user-interface thread,
// which idles the editor, turns knobs and opens and closes the window.
// Built on its own so that it also runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "editor/Editor.h"
#include "editor/EditorLayout.h"
#include "editor/TooltipKnob.h"
#include "plugin/Plugin.h"
#include "tests/support/TestHost.h"
#include "toolkit/platform/OffscreenWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

// Atomic because the audio, automation, program and user-interface threads all call the host at
// once. The callback answers the version query with 2400 and everything else with 0.
std::atomic<long> hostCalls{0};
intptr_t threadSafeHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    ++hostCalls;
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

TEST(EditorThreadStress, EditorIdlesAndIsDrivenWhileAutomationSwitchesAndRenderingRun) {
    OffscreenFactory factory;
    setWindowFactory(&factory);
    vst::AEffect* fx = VSTPluginMain(threadSafeHost);
    ASSERT_NE(fx, nullptr);
    fx->dispatcher(fx, vst::effOpen, 0, 0, nullptr, 0);
    fx->dispatcher(fx, vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    fx->dispatcher(fx, vst::effSetBlockSize, 0, 256, nullptr, 0);
    fx->dispatcher(fx, vst::effMainsChanged, 0, 1, nullptr, 0);
    // The effect's object is the AudioEffect, and the Plugin is reached from it by a static cast.
    auto* plugin = static_cast<Plugin*>(static_cast<vst::AudioEffect*>(fx->object));
    auto* editor = dynamic_cast<Editor*>(plugin->getEditor());
    ASSERT_NE(editor, nullptr);
    void* parent = reinterpret_cast<void*>(1);
    ASSERT_EQ(fx->dispatcher(fx, vst::effEditOpen, 0, 0, parent, 0), 1);

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0}, changes{0}, switches{0};
    testhost::MidiList notes;
    // Eight notes, ten samples apart, resent every twentieth block so voices keep starting.
    for (int n = 0; n < 8; ++n) notes.noteOn(n * 10, 48 + n * 3, 100);

    std::thread audio([&] {
        std::vector<float> l(256), r(256);
        float* out[2] = {l.data(), r.data()};
        for (long n = 0; !stop.load(); ++n) {
            if (n % 20 == 0) fx->dispatcher(fx, vst::effProcessEvents, 0, 0, notes.events(), 0);
            fx->processReplacing(fx, nullptr, out, 256);
            // Automation from the audio thread itself, as some hosts do.
            fx->setParameter(fx, kParamCutoff, float(n % 50) / 50.0f);
            ++blocks;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    std::thread automation([&] {
        // No sleep here, so this thread sets values as fast as it can. The counter is unsigned so
        // that n * 7 wraps without overflow, and the values run from 0 to 1.0 in steps of 0.01.
        for (unsigned n = 0; !stop.load(); ++n) {
            fx->setParameter(fx, int32_t(n * 7 % kNumParams), float(n % 101) / 100.0f);
            ++changes;
        }
    });
    std::thread programs([&] {
        for (int n = 0; !stop.load(); ++n) {
            // Programs 0 to 59 in turn, every 300 microseconds or so.
            fx->dispatcher(fx, vst::effSetProgram, 0, n % 60, nullptr, 0);
            ++switches;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });

    // This thread is the host's user-interface thread.
    long idles = 0;
    const auto start = Clock::now();
    // The loop runs at least one second. It then runs on, up to five seconds in all, until every
    // counter passes the thresholds checked after the join.
    while (Clock::now() - start < std::chrono::seconds(1) ||
           (Clock::now() - start < std::chrono::seconds(5) &&
            (blocks.load() <= 50 || changes.load() <= 50 || switches.load() <= 5 || idles <= 50))) {
        if (OffscreenWindow* window = factory.lastChild) {
            const KnobPlace& place = kKnobPlaces[idles % kNumParams];
            const int x = place.left + kKnobSize / 2, y = place.top + kKnobSize / 2;
            window->post(offscreen::wheel(x, y, idles % 2 ? 1.0f : -1.0f));
            // On every seventh idle, also a short drag of five pixels up on the same knob.
            if (idles % 7 == 0) {
                window->post(offscreen::mouseDown(x, y));
                window->post(offscreen::mouseMove(x, y - 5));
                window->post(offscreen::mouseUp(x, y - 5));
            }
        }
        fx->dispatcher(fx, vst::effEditIdle, 0, 0, nullptr, 0);
        if (++idles % 40 == 0) {
            fx->dispatcher(fx, vst::effEditClose, 0, 0, nullptr, 0);
            // Cleared so that a window already closed is not posted to. The reopening is expected
            // to set it again.
            factory.lastChild = nullptr;
            fx->dispatcher(fx, vst::effEditOpen, 0, 0, parent, 0);
        }
    }
    // All writers stop and are joined before the checks, so the final idle sees settled values.
    stop = true;
    audio.join();
    automation.join();
    programs.join();

    // Quiet again: one idle brings every knob to the plug-in's value.
    fx->dispatcher(fx, vst::effEditIdle, 0, 0, nullptr, 0);
    // Exact equality holds because nothing changes the parameters after the joins.
    for (int32_t p = 0; p < kNumParams; ++p)
        EXPECT_EQ(editor->getKnob(p)->getValue(), plugin->getParameter(p)) << p;
    EXPECT_GT(blocks.load(), 50);
    EXPECT_GT(changes.load(), 50);
    EXPECT_GT(switches.load(), 5);
    EXPECT_GT(idles, 50);

    // Teardown in host order: editor closed, processing switched off, then the effect closed.
    fx->dispatcher(fx, vst::effEditClose, 0, 0, nullptr, 0);
    fx->dispatcher(fx, vst::effMainsChanged, 0, 0, nullptr, 0);
    fx->dispatcher(fx, vst::effClose, 0, 0, nullptr, 0);
    setWindowFactory(nullptr);
}

}  // namespace
