// Render cost of the engine, reported per voice-sample beside baselines
// measured in the same run:
//   BM_Chord/N/...      a sustained chord of N voices in 512-frame blocks
//   BM_ChordRange/N/... the same in the low or the high two octaves
//   BM_ChordEvents/N    the 32-voice chord struck again N times a block
//   BM_BaselineOnePole  N independent one-pole filters summed per sample:
//                       the cheapest loop of the same shape
//   BM_BaselinePlainLoop/N  the same chord through the engine's own voice
//                       arithmetic in its plainest form: every sample, every
//                       voice in turn with its state in memory
//   BM_BaselineZeros    writing a silent block
//   BM_SilentBlock      the engine's silence shortcut
//   BM_SilencedTail     voices whose oscillators went silent while filter
//                       and integrator decay from 1e-100 or 1e-310, where
//                       subnormal numbers arise (compare the same benchmark
//                       in pelqa_bench_keep_denormals)
//   BM_NoteOn, BM_Update  one note start, one coefficient update
//
// Instructions per voice-sample: BM_ChordCount renders exactly 100 blocks
// of 512 frames of an 8-voice chord through renderMeasured, so (one line)
//   valgrind --tool=callgrind --toggle-collect='*renderMeasured*'
//       bench/pelqa_bench --benchmark_filter=BM_ChordCount/8/0/0/
// collects the instructions of 100 * 512 * 8 voice-samples (the last number
// picks the build of the voice loops as in BM_Chord; valgrind runs the AVX
// build at most).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/BlockSetup.h"
#include "engine/Engine.h"
#include "engine/VoiceRuns.h"
#include "program/Program.h"

namespace {

constexpr int kBlock = 512;
constexpr double kRate = 44100.0;

// Which notes a chord takes: spread over four octaves from note 36, or
// the low (24-47) or high (72-95) two octaves, where oscillator cycles, and
// so their starts, are longest or shortest.
enum ChordNotes { kSpread = 0, kLow = 1, kHigh = 2 };

int chordNote(ChordNotes notes, int i) {
    switch (notes) {
        case kLow: return 24 + (i * 7) % 24;
        case kHigh: return 72 + (i * 7) % 24;
        default: return 36 + (i * 7) % 48;  // spread over four octaves
    }
}

struct ChordEngine {
    explicit ChordEngine(int voices, ChordNotes notes = kSpread) {
        program.param[kParamMode] = 0.0f;        // poly
        program.param[kParamAmpAttack] = 0.0f;
        program.param[kParamAmpSustain] = 1.0f;  // held notes never fade
        program.param[kParamAmpDecay] = 0.5f;
        engine.reset();
        engine.update(program.param, kRate);
        engine.seedCutoff();
        int slot = 0;
        for (int i = 0; i < voices; ++i) {
            engine.eventQueue[slot++] = 0;
            engine.eventQueue[slot++] = chordNote(notes, i);
            engine.eventQueue[slot++] = 100;
        }
        engine.eventQueue[slot] = kEventEnd;
        for (int i = 0; i < 16; ++i) render();  // past the attack
    }
    void render() { engine.render(left.data(), right.data(), kBlock); }
    void renderDouble() { engine.render(dleft.data(), dright.data(), kBlock); }

    Program program;
    Engine engine;
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
    std::vector<double> dleft = std::vector<double>(kBlock), dright = std::vector<double>(kBlock);
};

// Out of line so that an instruction counter can collect exactly this.
__attribute__((noinline)) void renderMeasured(ChordEngine& chord, bool asDouble) {
    if (asDouble)
        chord.renderDouble();
    else
        chord.render();
}

void perVoiceSample(benchmark::State& state, int voices) {
    state.counters["ns_per_voice_sample"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBlock * voices * 1e-9,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void renderChord(benchmark::State& state, int voices, bool asDouble, int64_t build,
                 ChordNotes notes) {
    if (build >= voiceRunsBuilds()) {
        state.SkipWithError("this processor has no such build of the voice loops");
        return;
    }
    state.SetLabel(chooseVoiceRuns(static_cast<int32_t>(build)));
    ChordEngine chord(voices, notes);
    if (chord.engine.activeVoices != voices) state.SkipWithError("chord not sounding");
    for (auto _ : state) {
        renderMeasured(chord, asDouble);
        benchmark::DoNotOptimize(chord.left.data());
        benchmark::DoNotOptimize(chord.dleft.data());
    }
    perVoiceSample(state, voices);
}

void BM_Chord(benchmark::State& state) {
    renderChord(state, static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2),
                kSpread);
}
// build:N runs the Nth fastest build of the voice loops this processor
// runs (0 is what the plug-in uses; the label names it; the last one,
// "voice by voice", is the plain step every other build is checked against).
BENCHMARK(BM_Chord)
    ->ArgNames({"voices", "double", "build"})
    ->ArgsProduct({{1, 8, 32}, {0, 1}, {0, 1, 2, 3}});

// notes:1 the low chord, notes:2 the high one (single precision).
void BM_ChordRange(benchmark::State& state) {
    renderChord(state, static_cast<int>(state.range(0)), false, state.range(2),
                static_cast<ChordNotes>(state.range(1)));
}
BENCHMARK(BM_ChordRange)
    ->ArgNames({"voices", "notes", "build"})
    ->ArgsProduct({{1, 8, 32}, {kLow, kHigh}, {0, 1, 2, 3}});

// The 32-voice chord with notes struck again inside every block, N events
// a block at even spacing (the queue holds 42 at most): each event ends a
// burst, so the voices' state moves between them and the lanes N times
// more often.
void BM_ChordEvents(benchmark::State& state) {
    const int events = static_cast<int>(state.range(0));
    constexpr int voices = 32;
    ChordEngine chord(voices);
    int next = 0;
    for (auto _ : state) {
        int slot = 0;
        for (int k = 0; k < events; ++k) {
            chord.engine.eventQueue[slot++] = (k + 1) * kBlock / (events + 1);
            chord.engine.eventQueue[slot++] = chordNote(kSpread, next++ % voices);
            chord.engine.eventQueue[slot++] = 100;
        }
        chord.engine.eventQueue[slot] = kEventEnd;
        renderMeasured(chord, false);
        benchmark::DoNotOptimize(chord.left.data());
    }
    perVoiceSample(state, voices);
}
BENCHMARK(BM_ChordEvents)->ArgName("events")->Arg(0)->Arg(4)->Arg(16)->Arg(32);

void BM_ChordCount(benchmark::State& state) { BM_Chord(state); }
BENCHMARK(BM_ChordCount)->ArgsProduct({{8}, {0}, {0, 1, 2, 3}})->Iterations(100);

// The same loop shape with the least work per voice: one multiply-add per
// voice and sample, summed in voice order.
void BM_BaselineOnePole(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    std::vector<double> y(voices, 0.0), x(voices);
    for (int v = 0; v < voices; ++v) x[v] = 0.001 * (v + 1);
    std::vector<float> out(kBlock);
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) {
            double sum = 0;
            for (int v = 0; v < voices; ++v) {
                y[v] = 0.999 * y[v] + x[v];
                sum += y[v];
            }
            out[i] = static_cast<float>(sum);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    perVoiceSample(state, voices);
}
BENCHMARK(BM_BaselineOnePole)->ArgName("voices")->Arg(1)->Arg(8)->Arg(32);

// The voice arithmetic without the render loop's scheduling: what the
// engine's speed-ups are measured against. Control ticks every 33 samples
// as in the engine, with the LFO moving.
template <typename Sample>
void plainBlock(Engine& e, const BlockValues& b, Sample* out) {
    double fz = e.cutoffSmoothed;
    Modulation m = modulation(e);
    for (int i = 0; i < kBlock; ++i) {
        const bool tick = e.tickCounter <= 0;
        if (tick) {
            e.tickCounter = kTickInterval - 1;
            e.lfoPhase += e.lfoStep;
            if (e.lfoPhase > kPi) e.lfoPhase -= 2 * kPi;
            m = modulation(e);
        } else {
            --e.tickCounter;
        }
        const double noise = nextNoise(e.noiseState, b.noiseAmp);
        double sum = 0;
        for (Voice& v : e.voices) {
            if (!(v.ampEnv > 0.001)) continue;
            sum += tick ? voiceStep<true>(v, b, m, noise, fz) : voiceStep<false>(v, b, m, noise, fz);
        }
        out[i] = static_cast<Sample>(sum * e.outputGain);
    }
    e.cutoffSmoothed = fz;
}

void BM_BaselinePlainLoop(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    ChordEngine chord(voices);
    const BlockValues b = blockValues(chord.engine);
    for (auto _ : state) {
        plainBlock(chord.engine, b, chord.left.data());
        benchmark::DoNotOptimize(chord.left.data());
    }
    perVoiceSample(state, voices);
}
BENCHMARK(BM_BaselinePlainLoop)->ArgName("voices")->Arg(1)->Arg(8)->Arg(32);

void BM_BaselineZeros(benchmark::State& state) {
    std::vector<float> left(kBlock), right(kBlock);
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) left[i] = right[i] = 0.0f;
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineZeros);

void BM_SilentBlock(benchmark::State& state) {
    ChordEngine chord(0);
    for (auto _ : state) {
        chord.render();
        benchmark::DoNotOptimize(chord.left.data());
    }
}
BENCHMARK(BM_SilentBlock);

// Voices whose oscillators were silenced while filter and integrator still
// hold tiny values, 10^-start_exp: their decay, and the cube in the soft
// limit, produce subnormal numbers. The values are set again before every
// block so every block sees the same tail.
void BM_SilencedTail(benchmark::State& state) {
    const double start = std::pow(10.0, -static_cast<double>(state.range(0)));
    const int voices = 8;
    ChordEngine chord(voices);
    chord.engine.noiseLevel = 0;
    for (auto _ : state) {
        for (int i = 0; i < voices; ++i) {
            Voice& v = chord.engine.voices[i];
            v.osc1Level = v.osc2Level = 0;
            v.osc1SinA = v.osc1SinB = v.osc2SinA = v.osc2SinB = 0;
            v.osc1Dc = v.osc2Dc = 0;
            v.integrator = start;
            v.filterLow = v.filterBand = v.filterPrevIn = start;
        }
        chord.renderDouble();
        benchmark::DoNotOptimize(chord.dleft.data());
    }
    perVoiceSample(state, voices);
}
BENCHMARK(BM_SilencedTail)->ArgName("start_exp")->Arg(100)->Arg(310);

void BM_NoteOn(benchmark::State& state) {
    ChordEngine chord(0);
    int note = 0;
    for (auto _ : state) {
        chord.engine.noteOn(30 + note, 100);
        note = (note + 1) % 64;
    }
}
BENCHMARK(BM_NoteOn);

void BM_Update(benchmark::State& state) {
    ChordEngine chord(0);
    for (auto _ : state) {
        chord.program.param[kParamCutoff] += 1e-7f;
        chord.engine.update(chord.program.param, kRate);
    }
}
BENCHMARK(BM_Update);

}  // namespace

BENCHMARK_MAIN();
