// The render command: a song through the plug-in into a WAV file.
//
// The loop is that of a host's offline export: per block, hand the
// plug-in the block's MIDI events (effProcessEvents) and then ask for the
// block's audio (processReplacing or processDoubleReplacing). Block limits
// come from BlockPlan. After the song the blocks run on without events
// until the output has been silent for a while, within a bounded tail.
#include "tools/Commands.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "tools/BlockPlan.h"
#include "tools/CrashGuard.h"
#include "tools/FloatSpool.h"
#include "tools/MidiFile.h"
#include "tools/OutputTarget.h"
#include "tools/Session.h"
#include "tools/ToolError.h"
#include "tools/WavWriter.h"
#include "tools/demo/DemoSong.h"
#include "vst/EventList.h"

namespace tool {
namespace {

constexpr double kSilence = 3.1622776601683795e-05;  // -90 dBFS
constexpr double kSilentStretchSeconds = 0.25;       // this long below it ends the tail
constexpr double kMaxTailSeconds = 10.0;
constexpr double kMaxSongSeconds = 4 * 3600.0;  // guards against absurd delta times

double cpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double wallSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

std::string decibels(double level) {
    if (!(level > 0)) return "-inf dBFS";
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f dBFS", 20.0 * std::log10(level));
    return text;
}

std::string defaultOutputFor(const std::string& song) {
    if (song.empty()) return "demo.wav";
    if (song == "-") return "stdin.wav";
    std::string name = song.substr(song.rfind('/') == std::string::npos ? 0 : song.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name + ".wav";
}

// A bar on stderr while a render that has run for a second goes on, on a
// terminal only; it is wiped before the summary.
class Progress {
public:
    Progress() : enabled(::isatty(STDERR_FILENO) == 1), started(wallSeconds()) {}
    void update(int64_t done, int64_t songFrames, double rate) {
        if (!enabled) return;
        const double now = wallSeconds();
        if (now - started < 1.0 || now - lastDrawn < 0.1) return;
        lastDrawn = now;
        shown = true;
        const double fraction =
            songFrames > 0 ? std::min(1.0, double(done) / double(songFrames)) : 1.0;
        const int width = 30;
        const int filled = int(fraction * width);
        std::fprintf(stderr, "\r[%s%s] %3d%%  %.1f s%s", std::string(size_t(filled), '#').c_str(),
                     std::string(size_t(width - filled), '.').c_str(), int(fraction * 100),
                     double(done) / rate, done > songFrames ? " (release)" : "");
        std::fflush(stderr);
    }
    void clear() {
        if (shown) std::fprintf(stderr, "\r\033[K");
        shown = false;
    }

private:
    bool enabled;
    double started;
    double lastDrawn = 0;
    bool shown = false;
};

// Host-side buffers: the plug-in's inputs (silent) and outputs, and an
// event list big enough for the largest block.
struct Buffers {
    Buffers(int32_t inputs, int32_t outputs, int32_t frames, size_t maxEvents) {
        const size_t n = size_t(frames);
        for (int32_t i = 0; i < inputs; ++i) {
            floatIn.emplace_back(n, 0.0f);
            doubleIn.emplace_back(n, 0.0);
        }
        for (int32_t i = 0; i < outputs; ++i) {
            floatOut.emplace_back(n, 0.0f);
            doubleOut.emplace_back(n, 0.0);
        }
        for (auto& v : floatIn) floatInPtr.push_back(v.data());
        for (auto& v : doubleIn) doubleInPtr.push_back(v.data());
        for (auto& v : floatOut) floatOutPtr.push_back(v.data());
        for (auto& v : doubleOut) doubleOutPtr.push_back(v.data());
        // Never hand out a null array, even for a plug-in without inputs.
        floatInPtr.push_back(nullptr);
        doubleInPtr.push_back(nullptr);
        list = std::make_unique<vst::EventList>(maxEvents);
        left.resize(n);
        right.resize(n);
    }

    vst::VstEvents* events(const render::Block& block) {
        list->clear();
        for (size_t k = 0; k < block.count; ++k) {
            const render::TimedEvent& e = block.events[k];
            const auto byte = [&e](int b) { return static_cast<unsigned char>(b < e.size ? e.data[b] : 0); };
            // Flag 1, kVstMidiEventIsRealtime: played as it comes.
            list->add(int32_t(std::max<int64_t>(0, e.frame - block.start)), byte(0), byte(1),
                      byte(2), 1);
        }
        return list->events();
    }

    std::vector<std::vector<float>> floatIn, floatOut;
    std::vector<std::vector<double>> doubleIn, doubleOut;
    std::vector<float*> floatInPtr, floatOutPtr;
    std::vector<double*> doubleInPtr, doubleOutPtr;
    std::unique_ptr<vst::EventList> list;
    std::vector<double> left, right;  // what goes to the file
};

size_t largestBlockEventCount(const std::vector<render::TimedEvent>& events, int32_t maxFrames) {
    render::BlockPlan plan(events, maxFrames);
    size_t most = 0;
    while (plan.eventsLeft()) most = std::max(most, plan.next().count);
    return std::max<size_t>(most, 1);
}

}  // namespace

int runRender(const Options& options) {
    const bool demoSong = options.arguments.empty();
    const std::string songPath = demoSong ? std::string() : options.arguments[0];
    const std::string output = options.output.empty() ? defaultOutputFor(songPath) : options.output;

    midi::Song song;
    try {
        song = demoSong ? midi::parse(demo::demoSongBytes()) : midi::load(songPath);
    } catch (const midi::FileError& e) {
        throw ToolError(kExitInput, "cannot read MIDI file " +
                                        (songPath == "-" ? "from standard input" : songPath) +
                                        ": " + e.what());
    }
    if (song.lengthSeconds > kMaxSongSeconds)
        throw ToolError(kExitInput, "MIDI file " + songPath + " lasts " +
                                        std::to_string(int(song.lengthSeconds / 3600)) +
                                        " hours; pelqa renders at most 4");

    std::unique_ptr<PluginHost> host = openSession(options);
    // The same command line must work for every instrument we compare, so a
    // plug-in without the 64-bit call renders as it can, and says so.
    vst::AEffect* fx = host->effect();
    const bool doublePrecision =
        options.doublePrecision && host->canDouble() && fx->processDoubleReplacing;
    if (options.doublePrecision && !doublePrecision)
        std::fprintf(
            stderr,
            "pelqa: warning: the plug-in renders only in single precision; --double is ignored\n");
    if (!host->isSynth())
        std::fprintf(stderr, "pelqa: warning: the plug-in does not call itself an instrument\n");
    if (!options.program.empty()) host->setProgram(findProgram(*host, options.program));
    if (!options.preset.empty()) loadPreset(*host, options.preset);
    const bool userChoseSound = !options.program.empty() || !options.preset.empty();

    const double rate = double(options.sampleRate);
    const render::SongEvents placed = render::placeSong(song, rate, userChoseSound);
    const int32_t maxFrames = options.blockSize;
    Buffers buffers(fx->numInputs, fx->numOutputs, maxFrames,
                    largestBlockEventCount(placed.events, maxFrames));
    const bool canReplace = (fx->flags & vst::effFlagsCanReplacing) && fx->processReplacing;
    if (!doublePrecision && !canReplace && !fx->process)
        throw ToolError(kExitPlugin, "the plug-in offers no call that renders audio");

    WavWriter wav(output, options.sampleRate, options.format);
    // --normalize needs the whole song's peak before the first sample is
    // written: the render goes to a float spool, then to the file.
    std::unique_ptr<FloatSpool> spool;
    if (options.normalize) spool = std::make_unique<FloatSpool>(wav.scratchFolder());
    const double fixedGain = std::pow(10.0, options.gainDb / 20.0);
    Progress progress;
    render::BlockPlan plan(placed.events, maxFrames);
    const int64_t silentStretch = int64_t(kSilentStretchSeconds * rate);
    const int64_t lastFrame = placed.endFrame + int64_t(kMaxTailSeconds * rate);

    double peak = 0, sumSquares = 0, cpu = 0;
    int64_t written = 0, silentRun = 0, notFinite = 0;
    host->start(doublePrecision);
    for (;;) {
        const bool songOver = plan.position() >= placed.endFrame && !plan.eventsLeft();
        if (songOver && (silentRun >= silentStretch || plan.position() >= lastFrame)) break;
        render::Block block = plan.next();
        if (songOver)
            block.frames = int32_t(std::min<int64_t>(block.frames, lastFrame - block.start));

        const double before = cpuSeconds();
        {
            CrashGuard::Inside inside("rendering");
            if (block.count > 0)
                fx->dispatcher(fx, vst::effProcessEvents, 0, 0, buffers.events(block), 0.0f);
            if (doublePrecision) {
                fx->processDoubleReplacing(fx, buffers.doubleInPtr.data(),
                                           buffers.doubleOutPtr.data(), block.frames);
            } else if (canReplace) {
                fx->processReplacing(fx, buffers.floatInPtr.data(), buffers.floatOutPtr.data(),
                                     block.frames);
            } else {
                // The old accumulating call adds to what the buffers hold.
                for (auto& v : buffers.floatOut) std::fill(v.begin(), v.end(), 0.0f);
                fx->process(fx, buffers.floatInPtr.data(), buffers.floatOutPtr.data(),
                            block.frames);
            }
        }
        cpu += cpuSeconds() - before;

        // A plug-in with one output plays it on both sides.
        const size_t rightIndex = buffers.floatOut.size() > 1 ? 1 : 0;
        for (int32_t i = 0; i < block.frames; ++i) {
            double l, r;
            if (doublePrecision) {
                l = buffers.doubleOut[0][size_t(i)];
                r = buffers.doubleOut[rightIndex][size_t(i)];
            } else {
                l = buffers.floatOut[0][size_t(i)];
                r = buffers.floatOut[rightIndex][size_t(i)];
            }
            if (!std::isfinite(l)) l = 0, ++notFinite;
            if (!std::isfinite(r)) r = 0, ++notFinite;
            const double loudest = std::max(std::fabs(l), std::fabs(r));
            peak = std::max(peak, loudest);
            sumSquares += l * l + r * r;
            silentRun = loudest < kSilence ? silentRun + 1 : 0;
            buffers.left[size_t(i)] = l;
            buffers.right[size_t(i)] = r;
        }
        if (spool)
            spool->append(buffers.left.data(), buffers.right.data(), block.frames);
        else
            wav.write(buffers.left.data(), buffers.right.data(), block.frames, fixedGain);
        written += block.frames;
        progress.update(written, placed.endFrame, rate);
    }
    host->stop();
    double gain = fixedGain;
    if (spool) {
        gain = peak > 0 ? std::pow(10.0, options.normalizeDb / 20.0) / peak : 1.0;
        spool->replay(maxFrames, [&](const double* l, const double* r, int32_t frames) {
            wav.write(l, r, frames, gain);
        });
    }
    wav.commit();
    progress.clear();
    const double renderedPeak = peak;
    peak *= gain;
    sumSquares *= gain * gain;

    if (notFinite > 0)
        std::fprintf(stderr,
                     "pelqa: warning: the plug-in rendered %lld samples that were not numbers; "
                     "they were written as 0\n",
                     static_cast<long long>(notFinite));
    if (peak > 1.0 && options.format != SampleFormat::Float) {
        // The gain that brings the rendered peak to -1 dBFS or just below.
        const double fits = -std::ceil(20.0 * std::log10(renderedPeak) + 1.0);
        std::fprintf(stderr,
                     "pelqa: warning: the sound went over full scale (peak %s) and was clipped in "
                     "the file; --normalize or --gain %.0f fits it in, --format float keeps it "
                     "whole\n",
                     decibels(peak).c_str(), fits);
    }
    const double seconds = double(written) / rate;
    const double rms = written > 0 ? std::sqrt(sumSquares / (2.0 * double(written))) : 0.0;
    const char* formatName = options.format == SampleFormat::Pcm16   ? "16-bit"
                             : options.format == SampleFormat::Pcm24 ? "24-bit"
                                                                     : "float";
    char speed[64];
    if (cpu > 0)
        std::snprintf(speed, sizeof speed, "%.1fx realtime", seconds / cpu);
    else
        std::snprintf(speed, sizeof speed, "realtime factor not measurable");
    char gainText[48] = "";
    if (gain != 1.0)
        std::snprintf(gainText, sizeof gainText, ", gain %+.1f dB", 20.0 * std::log10(gain));
    // With the file itself on standard output (-o /dev/stdout), the summary
    // must not follow it there.
    const bool fileIsStdout = isStandardOutput(output);
    std::fprintf(
        fileIsStdout ? stderr : stdout,
        "Wrote %s: %.2f s at %d Hz, %s, %s precision%s | peak %s, RMS %s | most notes held %d | "
        "CPU %.3f s, %s\n",
        output.c_str(), seconds, options.sampleRate, formatName,
        doublePrecision ? "double" : "single", gainText, decibels(peak).c_str(),
        decibels(rms).c_str(), placed.mostNotesHeld, cpu, speed);
    return kExitOk;
}

}  // namespace tool
