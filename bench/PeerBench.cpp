// The same sustained chord rendered through whole plug-ins loaded as a host
// loads them: PELQA and the peer instruments from Debian that are installed.
// Each reports ns per voice-sample; their ratios in one run are the figures
// worth comparing, since absolute times follow the machine.
//
//   pelqa_peer_bench [--benchmark_repetitions=5 ...] [extra-plugin.so ...]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "program/Program.h"
#include "tools/PluginHost.h"
#include "vst/EventList.h"

namespace {

constexpr int kBlock = 512;
constexpr double kRate = 44100.0;

struct Chord {
    Chord(const std::string& path, int voices) : host(path, kRate, kBlock) {
        if (host.effectName() == "PELQA") {
            // The engine benchmark's chord: poly, no attack, held at full level.
            host.setParameter(kParamMode, 0.0f);
            host.setParameter(kParamAmpAttack, 0.0f);
            host.setParameter(kParamAmpSustain, 1.0f);
            host.setParameter(kParamAmpDecay, 0.5f);
        }
        host.start(false);
        vst::EventList chord(static_cast<size_t>(voices));
        for (int i = 0; i < voices; ++i) chord.noteOn(0, 36 + (i * 7) % 48);  // four octaves
        host.dispatch(vst::effProcessEvents, 0, 0, chord.events());
        for (int i = 0; i < 16; ++i) render();  // past the attack
    }
    ~Chord() { host.stop(); }

    void render() {
        vst::AEffect* fx = host.effect();
        fx->processReplacing(fx, inputs, outputs.data(), kBlock);
    }

    tool::PluginHost host;
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
    std::vector<float> silence = std::vector<float>(kBlock);
    float* inputPtrs[2] = {silence.data(), silence.data()};
    float** inputs = inputPtrs;
    std::vector<float*> outputs = {left.data(), right.data(), left.data(), right.data()};
};

void chordBenchmark(benchmark::State& state, const std::string& path, int voices) {
    std::unique_ptr<Chord> chord;
    try {
        chord = std::make_unique<Chord>(path, voices);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    for (auto _ : state) {
        chord->render();
        benchmark::DoNotOptimize(chord->left.data());
    }
    state.counters["ns_per_voice_sample"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBlock * voices * 1e-9,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::string> plugins = {PELQA_PLUGIN_PATH};
    for (const char* peer : {"/usr/lib/vst/amsynth_vst.so"})
        if (::access(peer, R_OK) == 0) plugins.push_back(peer);
    for (int i = 1; i < argc; ++i) plugins.push_back(argv[i]);
    for (const std::string& path : plugins)
        for (int voices : {8, 32})
            benchmark::RegisterBenchmark(
                ("BM_PeerChord/" + baseName(path) + "/voices:" + std::to_string(voices)).c_str(),
                chordBenchmark, path, voices);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
