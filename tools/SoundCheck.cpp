#include "tools/SoundCheck.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <ebur128.h>

#include "tools/Spectrum.h"

namespace soundcheck {
namespace {

constexpr int32_t kBlock = 512;
constexpr int kVelocity = 100;
constexpr int kMiddleC = 60;

int64_t frames(double seconds) { return int64_t(std::llround(seconds * kSampleRate)); }

double toDb(double amplitude) { return amplitude > 0 ? 20.0 * std::log10(amplitude) : -HUGE_VAL; }
double fromDb(double db) { return std::pow(10.0, db / 20.0); }

// Plays notes into the plug-in block by block, as a host would, and keeps
// everything it renders. Notes take effect at the start of the next block,
// and every call ends on a block boundary, so the times are exact.
class Player {
public:
    explicit Player(vst::AEffect* effect) : fx(effect), left(kBlock), right(kBlock) {
        outputs[0] = left.data();
        outputs[1] = right.data();
        inputs[0] = inputs[1] = nullptr;
    }

    void noteOn(int note) { queue(0x90, note, kVelocity); }
    void noteOff(int note) { queue(0x80, note, 0); }

    void run(int64_t count) {
        while (count > 0) {
            const int32_t n = int32_t(std::min<int64_t>(count, kBlock));
            if (!pending.empty()) send();
            fx->processReplacing(fx, inputs, outputs, n);
            for (int32_t i = 0; i < n; ++i) {
                const float s = left[size_t(i)];
                sound.push_back(std::isfinite(s) ? s : 0.0f);
            }
            count -= n;
        }
    }

    // Runs until the last `hold` frames all stayed below `level`, for at most
    // `most` frames. False when it gave up.
    bool runUntilQuiet(double level, int64_t hold, int64_t most) {
        int64_t quiet = 0;
        for (int64_t done = 0; done < most; done += kBlock) {
            const size_t from = sound.size();
            run(kBlock);
            for (size_t i = from; i < sound.size(); ++i)
                quiet = std::fabs(sound[i]) < level ? quiet + 1 : 0;
            if (quiet >= hold) return true;
        }
        return false;
    }

    int64_t now() const { return int64_t(sound.size()); }
    std::vector<float>& samples() { return sound; }

    double peak(int64_t from, int64_t to) const {
        double p = 0;
        for (int64_t i = from; i < to; ++i) p = std::max(p, double(std::fabs(sound[size_t(i)])));
        return p;
    }
    double rms(int64_t from, int64_t to) const {
        double sum = 0;
        for (int64_t i = from; i < to; ++i) sum += double(sound[size_t(i)]) * sound[size_t(i)];
        return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
    }

private:
    void queue(int status, int note, int velocity) {
        vst::VstMidiEvent e{};
        e.type = vst::kVstMidiType;
        e.byteSize = int32_t(sizeof e);
        e.deltaFrames = 0;
        e.midiData[0] = char(status);
        e.midiData[1] = char(note);
        e.midiData[2] = char(velocity);
        pending.push_back(e);
    }

    void send() {
        list.assign(sizeof(vst::VstEvents) + pending.size() * sizeof(vst::VstEvent*), 0);
        auto* events = reinterpret_cast<vst::VstEvents*>(list.data());
        events->numEvents = int32_t(pending.size());
        for (size_t k = 0; k < pending.size(); ++k)
            events->events[k] = reinterpret_cast<vst::VstEvent*>(&pending[k]);
        fx->dispatcher(fx, vst::effProcessEvents, 0, 0, events, 0.0f);
        pending.clear();
    }

    vst::AEffect* fx;
    std::vector<float> left, right;
    float* inputs[2];
    float* outputs[2];
    std::vector<vst::VstMidiEvent> pending;
    std::vector<unsigned char> list;
    std::vector<float> sound;
};

// Middle C held half a second; its RMS while held, in dBFS. Then waits until
// it has died down far enough not to colour the next note.
double middleC(Player& player) {
    const int64_t start = player.now();
    player.noteOn(kMiddleC);
    player.run(frames(0.5));
    player.noteOff(kMiddleC);
    const double level = player.rms(start, player.now());
    const double loudest = player.peak(start, player.now());
    player.runUntilQuiet(std::max(loudest * fromDb(-50), 1e-7), frames(0.02), frames(10));
    return toDb(level);
}

// The lowest clear partial of a held note, in Hz; 0 when the note has no
// pitch to speak of (noise, silence). Blackman-Harris keeps a strong
// partial's side lobes out of the way of a weak fundamental below it; a
// straight line is taken off first so a drifting offset is not a partial.
// A partial must stand 20 dB above the spectrum on both sides of it within
// half an octave up and down, which the peaks of noise do not.
double lowestPartialHz(Spectrum& spectrum, const float* x, size_t count) {
    if (count < 16) return 0;
    std::vector<float> level(x, x + count);
    double meanT = 0.5 * double(count - 1), meanX = 0, slope = 0, spread = 0;
    for (size_t i = 0; i < count; ++i) meanX += level[i];
    meanX /= double(count);
    for (size_t i = 0; i < count; ++i) {
        slope += (double(i) - meanT) * (level[i] - meanX);
        spread += (double(i) - meanT) * (double(i) - meanT);
    }
    slope = spread > 0 ? slope / spread : 0;
    for (size_t i = 0; i < count; ++i)
        level[i] = float(level[i] - meanX - slope * (double(i) - meanT));

    const std::vector<double>& p = spectrum.power(level.data(), count);
    const double bin = spectrum.binHz(kSampleRate);
    const size_t first = size_t(std::ceil(6.0 / bin));
    const size_t last = std::min(p.size() - 2, size_t(5000.0 / bin));
    double strongest = 0;
    for (size_t k = first; k <= last; ++k) strongest = std::max(strongest, p[k]);
    if (strongest < fromDb(-90) * fromDb(-90)) return 0;
    const double floor = strongest * 1e-3;  // 30 dB down
    const double prominence = 100.0;        // 20 dB
    for (size_t k = first; k <= last; ++k) {
        if (p[k] < floor || p[k] < p[k - 1] || p[k] < p[k + 1]) continue;
        const double hz = double(k) * bin;
        const size_t below = std::max<size_t>(1, size_t(hz / 1.5 / bin));
        const size_t above = std::min(p.size() - 1, size_t(hz * 1.5 / bin));
        double leftValley = p[k], rightValley = p[k];
        bool highest = true;
        for (size_t j = below; j <= above && highest; ++j) {
            if (p[j] > p[k]) highest = false;
            if (j < k) leftValley = std::min(leftValley, p[j]);
            if (j > k) rightValley = std::min(rightValley, p[j]);
        }
        if (!highest || p[k] < prominence * leftValley || p[k] < prominence * rightValley) continue;
        // Parabolic interpolation on the log power around the peak.
        const double a = std::log(p[k - 1] + 1e-300), b = std::log(p[k] + 1e-300),
                     c = std::log(p[k + 1] + 1e-300);
        const double d = a - 2 * b + c;
        const double offset = d < 0 ? 0.5 * (a - c) / d : 0.0;
        return (double(k) + offset) * bin;
    }
    return 0;
}

double integratedLoudness(const std::vector<float>& sound, int64_t from, int64_t to) {
    ebur128_state* state = ebur128_init(2, unsigned(kSampleRate), EBUR128_MODE_I);
    if (!state) throw std::bad_alloc();
    std::vector<float> interleaved;
    const int64_t chunk = 4096;
    for (int64_t at = from; at < to; at += chunk) {
        const int64_t n = std::min(chunk, to - at);
        interleaved.resize(size_t(2 * n));
        for (int64_t i = 0; i < n; ++i)
            interleaved[size_t(2 * i)] = interleaved[size_t(2 * i + 1)] = sound[size_t(at + i)];
        ebur128_add_frames_float(state, interleaved.data(), size_t(n));
    }
    double lufs = -HUGE_VAL;
    if (ebur128_loudness_global(state, &lufs) != EBUR128_SUCCESS) lufs = -HUGE_VAL;
    ebur128_destroy(&state);
    return lufs;
}

}  // namespace

Figures check(vst::AEffect* effect, vst::AEffect* freshEffect, Recording& recording) {
    Player player(effect);
    Figures f;
    std::vector<double> middleCs;
    {
        Player fresh(freshEffect);
        middleCs.push_back(middleC(fresh));
        f.freshLevelDb = middleCs.back();
    }

    // Chord, on voices that never played: their oscillators start together.
    recording.chordStart = player.now();
    const int chord[] = {60, 64, 67, 72};
    for (int n : chord) player.noteOn(n);
    player.run(frames(2));
    for (int n : chord) player.noteOff(n);
    const int64_t released = player.now();
    const double heldPeak = player.peak(recording.chordStart, released);
    const double tailLevel = std::max(heldPeak * fromDb(-60), 1e-7);
    f.tailCapped = !player.runUntilQuiet(tailLevel * fromDb(-10), frames(0.1), frames(15));
    f.chordPeakDb = toDb(player.peak(recording.chordStart, player.now()));
    int64_t lastLoud = released;
    for (int64_t i = released; i < player.now(); ++i)
        if (std::fabs(player.samples()[size_t(i)]) >= tailLevel) lastLoud = i;
    f.tailSeconds = double(lastLoud - released) / kSampleRate;

    // Staccato line.
    recording.staccatoStart = player.now();
    for (int n = 72; n <= 79; ++n) {
        player.noteOn(n);
        player.run(frames(0.12));
        player.noteOff(n);
        player.run(frames(0.06));
    }
    const double staccatoPeak = player.peak(recording.staccatoStart, player.now());
    player.runUntilQuiet(std::max(staccatoPeak * fromDb(-60), 1e-7), frames(0.1), frames(10));

    // Bass line: each note's pitch read from its held part, after the attack.
    recording.bassStart = player.now();
    Spectrum spectrum(size_t(frames(0.8)), 131072, Spectrum::Window::BlackmanHarris);
    f.lowestHz = 0;
    for (int n = 36; n <= 43; ++n) {
        const int64_t start = player.now();
        player.noteOn(n);
        player.run(frames(1.0));
        player.noteOff(n);
        player.run(frames(0.1));
        const int64_t from = start + frames(0.1);
        const double hz =
            lowestPartialHz(spectrum, &player.samples()[size_t(from)], size_t(frames(0.8)));
        if (hz > 0 && (f.lowestHz == 0 || hz < f.lowestHz)) f.lowestHz = hz;
    }
    const double bassPeak = player.peak(recording.bassStart, player.now());
    player.runUntilQuiet(std::max(bassPeak * fromDb(-60), 1e-7), frames(0.1), frames(10));
    recording.phraseEnd = player.now();
    f.loudnessLufs = integratedLoudness(player.samples(), recording.chordStart, recording.phraseEnd);

    // Middle C again on voices the phrase has used; the pauses between them
    // differ, so the oscillators meet each note at another phase.
    f.usedLowDb = HUGE_VAL;
    f.usedHighDb = -HUGE_VAL;
    for (int k = 0; k < 8; ++k) {
        player.run(frames(0.037 * (k + 1)));
        middleCs.push_back(middleC(player));
        f.usedLowDb = std::min(f.usedLowDb, middleCs.back());
        f.usedHighDb = std::max(f.usedHighDb, middleCs.back());
    }
    const auto [low, high] = std::minmax_element(middleCs.begin(), middleCs.end());
    f.spreadDb = std::isfinite(*low) ? *high - *low : HUGE_VAL;

    recording.samples = std::move(player.samples());
    return f;
}

namespace {

constexpr int kBands = 24;
constexpr double kLowestBandHz = 30.0;
constexpr double kHighestBandHz = 16000.0;
constexpr size_t kPrintFrame = 4096;
constexpr size_t kPrintHop = 2048;
constexpr double kPrintFloorDb = -60.0;

// The parts of the phrase and how much of each the print covers.
struct Part {
    int64_t start, end;
    double seconds;
};

}  // namespace

Print printOf(const Recording& r, double loudnessLufs) {
    const Part parts[] = {{r.chordStart, r.staccatoStart, 2.6},
                          {r.staccatoStart, r.bassStart, 1.6},
                          {r.bassStart, r.phraseEnd, 8.8}};
    const double offset = std::isfinite(loudnessLufs) ? loudnessLufs : 0.0;
    Spectrum spectrum(kPrintFrame, kPrintFrame, Spectrum::Window::Hann);
    const double bin = spectrum.binHz(kSampleRate);
    std::vector<float> frame(kPrintFrame);
    Print print;
    for (const Part& part : parts) {
        const int64_t length = frames(part.seconds);
        for (int64_t at = 0; at + int64_t(kPrintFrame) <= length; at += int64_t(kPrintHop)) {
            for (size_t i = 0; i < kPrintFrame; ++i) {
                const int64_t s = part.start + at + int64_t(i);
                frame[i] = s < part.end && s < int64_t(r.samples.size()) ? r.samples[size_t(s)] : 0.0f;
            }
            const std::vector<double>& p = spectrum.power(frame.data(), kPrintFrame);
            for (int b = 0; b < kBands; ++b) {
                const double lo = kLowestBandHz * std::pow(kHighestBandHz / kLowestBandHz, double(b) / kBands);
                const double hi =
                    kLowestBandHz * std::pow(kHighestBandHz / kLowestBandHz, double(b + 1) / kBands);
                double sum = 0;
                for (size_t k = size_t(lo / bin); k <= size_t(hi / bin) && k < p.size(); ++k) sum += p[k];
                const double db = sum > 0 ? 10.0 * std::log10(sum) - offset : kPrintFloorDb;
                print.cells.push_back(float(std::max(db, kPrintFloorDb)));
            }
        }
    }
    return print;
}

double distance(const Print& a, const Print& b) {
    const size_t n = std::min(a.cells.size(), b.cells.size());
    if (n == 0) return 0;
    // Cells where both are silent say nothing about how they differ.
    double sum = 0;
    size_t counted = 0;
    for (size_t i = 0; i < n; ++i) {
        if (a.cells[i] <= kPrintFloorDb && b.cells[i] <= kPrintFloorDb) continue;
        const double d = double(a.cells[i]) - double(b.cells[i]);
        sum += d * d;
        ++counted;
    }
    return counted > 0 ? std::sqrt(sum / double(counted)) : 0.0;
}

}  // namespace soundcheck
