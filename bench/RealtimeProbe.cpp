// A real-time probe of whole plug-ins loaded as a host loads them: an audio
// thread at SCHED_FIFO renders 128-frame blocks at 48 kHz on a fixed
// schedule (one block's time, 2.67 ms, is each block's deadline) while a
// user-interface thread at normal priority changes parameters and now and
// then the program, on the same core or on another. It prints, per run,
// the blocks rendered, the median, 99.9th percentile and longest time one
// block took, how many blocks missed their deadline, and how many of those
// took longer than a block's time on their own (the rest were woken late:
// on a busy or virtual machine that is the scheduler's share).
//
// Its figures depend on the machine and on what else runs on it, so it is
// a benchmark, never a test. Real-time priority needs the right to use it
// (root, or an rtprio limit); without it the probe says so and runs anyway.
//
//   pelqa_rt_probe [--seconds N] [plugin.so ...]
//
// Without plug-in arguments it probes PELQA and the peers from Debian that
// are installed.
#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tools/PluginHost.h"
#include "tools/ToolError.h"
#include "vst/EventList.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 128;
constexpr long kPeriodNs = static_cast<long>(kBlock * 1e9 / kRate);

long nowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000L + t.tv_nsec;
}

void sleepUntil(long ns) {
    timespec t{static_cast<time_t>(ns / 1000000000L), ns % 1000000000L};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

void pinTo(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

bool makeRealtime() {
    sched_param p{};
    p.sched_priority = 80;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0;
}

struct Run {
    const char* name;
    bool sameCore;
    int callsPerSecond;  // 0: as fast as it can
};

struct Figures {
    size_t blocks = 0;
    double medianMs = 0, p999Ms = 0, maxMs = 0;
    long missed = 0;
    long slow = 0;  // blocks that took more than a period by themselves
    long calls = 0;
    bool realtime = false;
};

Figures probe(const std::string& path, const Run& run, double seconds) {
    tool::PluginHost host(path, kRate, kBlock);
    host.start(false);
    vst::AEffect* fx = host.effect();
    const int32_t params = fx->numParams;
    const int32_t programs = fx->numPrograms;

    std::atomic<bool> stop{false};
    std::atomic<long> calls{0};
    Figures out;

    // The user-interface thread: a knob turned over and over, and now and
    // then another program.
    std::thread ui([&] {
        pinTo(run.sameCore ? 0 : 1);
        const long step = run.callsPerSecond ? 1000000000L / run.callsPerSecond : 0;
        long next = nowNs();
        for (long n = 0; !stop.load(std::memory_order_relaxed); ++n) {
            if (n % 50 == 49 && programs > 1)
                fx->dispatcher(fx, vst::effSetProgram, 0, (n / 50) % (programs < 8 ? programs : 8),
                               nullptr, 0.0f);
            else if (params > 0)
                fx->setParameter(fx, static_cast<int32_t>(n % params),
                                 static_cast<float>(n % 100) / 100.0f);
            calls.fetch_add(1, std::memory_order_relaxed);
            if (step) {
                next += step;
                sleepUntil(next);
            }
        }
    });

    std::thread audio([&] {
        pinTo(0);
        out.realtime = makeRealtime();
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[2] = {left.data(), right.data()};
        float* inputs[2] = {left.data(), right.data()};
        vst::EventList chord(16);
        std::vector<long> took;
        const size_t blocks = static_cast<size_t>(seconds * kRate / kBlock);
        took.reserve(blocks);
        const long start = nowNs() + 10 * kPeriodNs;
        for (size_t k = 0; k < blocks; ++k) {
            const long due = start + static_cast<long>(k) * kPeriodNs;
            sleepUntil(due);
            const long begin = nowNs();
            chord.clear();
            if (k % 16 == 0)  // a program switch cuts the notes: strike them again
                for (int note : {36, 48, 55, 60, 64, 67, 70, 72}) chord.noteOn(0, note);
            fx->dispatcher(fx, vst::effProcessEvents, 0, 0, chord.events(), 0.0f);
            fx->processReplacing(fx, inputs, outputs, kBlock);
            const long end = nowNs();
            took.push_back(end - begin);
            if (end > due + kPeriodNs) ++out.missed;
            if (end - begin > kPeriodNs) ++out.slow;
        }
        std::sort(took.begin(), took.end());
        out.blocks = took.size();
        if (!took.empty()) {
            out.medianMs = took[took.size() / 2] * 1e-6;
            out.p999Ms = took[std::min(took.size() - 1, took.size() * 999 / 1000)] * 1e-6;
            out.maxMs = took.back() * 1e-6;
        }
    });
    audio.join();
    stop = true;
    ui.join();
    out.calls = calls.load();
    host.stop();
    return out;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    std::vector<std::string> plugins;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else
            plugins.push_back(argv[i]);
    }
    if (plugins.empty()) {
        plugins.push_back(PELQA_PLUGIN_PATH);
        if (::access("/usr/lib/vst/amsynth_vst.so", R_OK) == 0)
            plugins.push_back("/usr/lib/vst/amsynth_vst.so");
    }
    if (std::thread::hardware_concurrency() < 2)
        std::printf("note: one processor only; the other-core run shares it\n");

    const Run runs[] = {{"same core, 2000 calls/s", true, 2000},
                        {"same core, as fast as it can", true, 0},
                        {"other core, as fast as it can", false, 0}};
    std::printf("%d-frame blocks at %.0f Hz, deadline %.2f ms, %.0f s per run\n", kBlock, kRate,
                kPeriodNs * 1e-6, seconds);
    std::printf("%-22s %-30s %7s %9s %9s %9s %7s %5s %10s\n", "plug-in", "run", "blocks",
                "median ms", "99.9% ms", "max ms", "missed", "slow", "UI calls");
    for (const std::string& path : plugins) {
        for (const Run& run : runs) {
            try {
                const Figures f = probe(path, run, seconds);
                std::printf("%-22s %-30s %7zu %9.3f %9.3f %9.3f %7ld %5ld %10ld%s\n",
                            baseName(path).c_str(), run.name, f.blocks, f.medianMs, f.p999Ms,
                            f.maxMs, f.missed, f.slow, f.calls,
                            f.realtime ? "" : "  (not real-time)");
                std::fflush(stdout);
            } catch (const std::exception& e) {
                std::printf("%-22s %s\n", baseName(path).c_str(), e.what());
            }
        }
    }
}
