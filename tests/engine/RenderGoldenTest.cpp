// Golden output: scripted performances rendered through the host interface,
// each reduced to a 64-bit FNV-1a hash of its raw sample bytes and compared
// with the hash recorded from a known-good build. Any change to the render
// path that alters a single bit of any sample shows up here; a change meant
// to alter the sound must record new hashes (PELQA_PRINT_GOLDEN=1 prints
// them in table form).
//
// The hashes depend on the C library's sin, cos and exp, so they are only
// checked where they were recorded: glibc on x86-64.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/VoiceRuns.h"
#include "program/Program.h"
#include "tests/support/TestHost.h"

using namespace vst;
using namespace enginetest;
using testhost::Instance;
using testhost::MidiList;

namespace {

struct Scenario {
    const char* name;
    int program;
    float sampleRate;
    int block;
    int frames;
    bool asDouble;
    std::vector<Action> actions;  // in frame order
    uint64_t hash;
};

uint64_t fnv1a(const void* data, size_t size, uint64_t h) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

struct Rendered {
    uint64_t hash;
    double peak;  // a scenario that went silent would prove little
};

Rendered play(const Scenario& s) {
    Instance p;
    p.dispatch(effSetSampleRate, 0, 0, nullptr, s.sampleRate);
    p.dispatch(effSetBlockSize, 0, s.block);
    p.dispatch(effMainsChanged, 0, 1);
    p.dispatch(effSetProgram, 0, s.program);
    uint64_t h = 14695981039346656037ull;
    double peak = 0;
    size_t next = 0;
    for (int32_t start = 0; start < s.frames; start += s.block) {
        const int32_t frames = std::min(s.block, s.frames - start);
        MidiList midi;
        bool anyMidi = false;
        for (; next < s.actions.size() && s.actions[next].frame < start + frames; ++next) {
            const Action& a = s.actions[next];
            if (a.param >= 0) {
                p.setParameter(a.param, a.value);
            } else {
                midi.add(a.frame - start, a.status, a.data1, a.data2);
                anyMidi = true;
            }
        }
        if (anyMidi) midi.sendTo(p);
        if (s.asDouble) {
            const std::vector<double> out = p.renderDouble(frames);
            h = fnv1a(out.data(), out.size() * sizeof(double), h);
            for (double x : out) peak = std::max(peak, std::fabs(x));
        } else {
            const std::vector<float> out = p.render(frames);
            h = fnv1a(out.data(), out.size() * sizeof(float), h);
            for (float x : out) peak = std::max(peak, std::fabs(static_cast<double>(x)));
        }
    }
    return {h, peak};
}

// A phrase of overlapping notes that exercises allocation in every mode:
// legato overlaps, a repeated key, releases while others are held.
std::vector<Action> phrase(std::vector<Action> extra = {}) {
    std::vector<Action> a = {on(0, 48),      on(3000, 55),  off(6000, 48),  on(6000, 60, 64),
                             on(9001, 55),   off(11000, 55), on(12000, 72, 127), off(15000, 60),
                             off(18000, 72), on(20000, 43, 30), off(30000, 43)};
    a.insert(a.end(), extra.begin(), extra.end());
    return byFrame(std::move(a));
}

// Forty staggered notes, the first 34 held until the later ones start:
// more notes than voices, so voices are stolen.
std::vector<Action> crowd() {
    std::vector<Action> a;
    for (int i = 0; i < 40; ++i) {
        a.push_back(on(i * 700 + (i % 3), 30 + (i * 11) % 60, 40 + (i * 13) % 88));
        if (i >= 34) a.push_back(off(i * 700 + 350, 30 + ((i - 34) * 11) % 60));
    }
    return byFrame(std::move(a));
}

std::vector<Action> performance() {
    return phrase({cc(2000, 1, 90), bend(4000, 0), bend(8000, 16383), bend(14000, 8192),
                   pressure(16000, 100), cc(17000, 74, 20), cc(22000, 7, 60)});
}

std::vector<Action> pedal() {
    return {on(0, 50),      cc(1000, 64, 127), off(2000, 50),   on(3000, 57),
            off(4000, 57),  on(5000, 50),      off(6000, 50),   cc(20000, 64, 0),
            on(25000, 62),  cc(26000, 123, 0), on(28000, 64),   off(40000, 64)};
}

std::vector<Action> automation() {
    return phrase({param(1000, kParamCutoff, 0.2f), param(5000, kParamResonance, 0.95f),
                   param(9000, kParamCutoff, 0.9f), param(13000, kParamOscMix, 0.1f),
                   param(17000, kParamNoise, 0.6f), param(21000, kParamGlideRate, 0.7f)});
}

std::vector<Action> inMode(float mode, std::vector<Action> a) {
    a.insert(a.begin(), param(0, kParamMode, mode));
    return a;
}

// Programs 0, 1, 7, 15 and 47 are fixed rows of the factory bank; the mode
// and crowd scenarios on programs 3 and 30 play designed rows, whose hashes
// are recorded anew (PELQA_PRINT_GOLDEN=1) when the bank is redesigned.
std::vector<Scenario> scenarios() {
    return {
        {"program 0 phrase", 0, 44100.0f, 512, 44100, false, phrase(),
         0x5d8f89f408aafc0dull},
        {"program 0 phrase double", 0, 44100.0f, 512, 44100, true, phrase(),
         0x71f95179fc4893dbull},
        {"program 7 performance", 7, 44100.0f, 64, 44100, false, performance(),
         0xce62d2561e704521ull},
        {"program 7 performance double", 7, 44100.0f, 64, 44100, true, performance(),
         0x1b974f0540d2d566ull},
        {"program 15 phrase", 15, 44100.0f, 37, 44100, false, phrase(),
         0x1bf4830aaded5f54ull},
        {"program 47 phrase double", 47, 48000.0f, 300, 48000, true, phrase(),
         0x0dafa0223c1ba355ull},
        {"program 1 pedal", 1, 44100.0f, 256, 50000, false, pedal(),
         0xf0ecab7bad548787ull},
        {"program 0 automation", 0, 44100.0f, 128, 44100, true, automation(),
         0x4c9f111ae24796c6ull},
        {"mode poly", 3, 44100.0f, 128, 40000, false, inMode(kModePoly, performance()),
         0x23c8b92c0df4c338ull},
        {"mode p-legato", 3, 44100.0f, 128, 40000, false, inMode(kModePLegato, performance()),
         0x8fead91bc5493c5eull},
        {"mode p-glide", 3, 44100.0f, 128, 40000, false, inMode(kModePGlide, performance()),
         0x061e29274f14c6dbull},
        {"mode mono", 3, 44100.0f, 128, 40000, false, inMode(kModeMono, performance()),
         0x9f5cf0ceaa89cea0ull},
        {"mode m-legato", 3, 44100.0f, 128, 40000, false, inMode(kModeMLegato, performance()),
         0x3dfb8050cf34a6d6ull},
        {"mode m-glide", 3, 44100.0f, 128, 40000, true, inMode(kModeMGlide, performance()),
         0xcd95fff1e6352e9cull},
        {"crowd block 1", 0, 44100.0f, 1, 30000, false, crowd(),
         0x5ef347384aa390ddull},
        {"crowd block 33", 0, 44100.0f, 33, 30000, false, crowd(),
         0x5ef347384aa390ddull},
        {"crowd block 512", 1, 44100.0f, 512, 32000, false, crowd(),
         0xa67addf11082baa2ull},
        {"crowd block 4096 double", 30, 96000.0f, 4096, 40000, true, crowd(),
         0xcccd750ac01ab27dull},
    };
}

}  // namespace

TEST(RenderGolden, EveryScenarioRendersTheRecordedBits) {
#if !defined(__GLIBC__) || !defined(__x86_64__)
    GTEST_SKIP() << "hashes recorded with glibc's libm on x86-64";
#endif
    const bool print = std::getenv("PELQA_PRINT_GOLDEN") != nullptr;
    // Every build of the voice loops this processor runs.
    for (int32_t build = 0; build < voiceRunsBuilds(); ++build) {
        const char* loops = chooseVoiceRuns(build);
        for (const Scenario& s : scenarios()) {
            const Rendered r = play(s);
            if (print)
                std::printf("%-30s 0x%016llxull  peak %.4f  (%s)\n", s.name,
                            static_cast<unsigned long long>(r.hash), r.peak, loops);
            EXPECT_GT(r.peak, 0.001) << s.name << ", " << loops;
            EXPECT_EQ(r.hash, s.hash) << s.name << ", " << loops;
        }
    }
    chooseVoiceRuns(0);
}
