// The editor's idle call, as a host makes it 30 to 60 times a second: with
// nothing changing it should draw nothing, with automation only the knobs
// that moved. Reports the time per idle call and the pixels sent to the
// window per call (counter "pixels").
#include <benchmark/benchmark.h>

#include <memory>

#include "editor/Editor.h"
#include "plugin/Plugin.h"
#include "toolkit/platform/WindowFactory.h"

namespace {

// A window that only counts what it is asked to show.
class CountingWindow : public PlatformWindow {
public:
    explicit CountingWindow(long& pixels) : pixels(pixels) {}
    void present(const PixelImage&, int, int, int width, int height) override {
        pixels += long(width) * height;
    }
    void pumpEvents() override {}
    void waitEvents(int) override {}
    intptr_t nativeHandle() const override { return 1; }
    bool alive() const override { return true; }

private:
    long& pixels;
};

class CountingFactory : public WindowFactory {
public:
    std::unique_ptr<PlatformWindow> createChild(intptr_t, int, int, WindowClient&) override {
        return std::make_unique<CountingWindow>(pixels);
    }
    std::unique_ptr<PlatformWindow> createPopup(PlatformWindow&, int, int, int, int,
                                                WindowClient&) override {
        return nullptr;
    }
    long pixels = 0;
};

intptr_t quietHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

// An open editor after its first, full drawing.
struct OpenEditor {
    OpenEditor() {
        setWindowFactory(&factory);
        plugin = std::make_unique<Plugin>(quietHost);
        editor = plugin->getEditor();
        editor->open(reinterpret_cast<void*>(1));
        editor->idle();
        factory.pixels = 0;
    }
    ~OpenEditor() {
        editor->close();
        plugin.reset();
        setWindowFactory(nullptr);
    }
    CountingFactory factory;
    std::unique_ptr<Plugin> plugin;
    vst::AEffEditor* editor = nullptr;
};

void report(benchmark::State& state, const OpenEditor& open) {
    state.counters["pixels"] =
        benchmark::Counter(double(open.factory.pixels), benchmark::Counter::kAvgIterations);
}

void BM_IdleNothingChanged(benchmark::State& state) {
    OpenEditor open;
    for (auto _ : state) open.editor->idle();
    report(state, open);
}
BENCHMARK(BM_IdleNothingChanged);

// `state.range(0)` parameters automated between two idle calls, each to a
// new value (a host playing back automation of that many knobs).
void BM_IdleWithAutomation(benchmark::State& state) {
    OpenEditor open;
    const int automated = int(state.range(0));
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++step;
        for (int p = 0; p < automated; ++p)
            open.plugin->setParameter(p, float((step * 7 + p * 13) % 100) / 100.0f);
        state.ResumeTiming();
        open.editor->idle();
    }
    report(state, open);
}
BENCHMARK(BM_IdleWithAutomation)->Arg(1)->Arg(25);

}  // namespace

BENCHMARK_MAIN();
