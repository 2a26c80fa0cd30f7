// The sound check: one fixed phrase played through one program of a VST
// 2.4 instrument, and the figures a sound designer reads off it.
//
// The phrase, at 44.1 kHz, velocity 100 throughout; each part starts once
// the one before has died away:
// - a four-note chord (C4 E4 G4 C5) held 2 s, on the fresh plug-in;
// - a staccato line, notes 72 to 79;
// - a bass line, notes 36 to 43, each held 1 s to hear its pitch;
// - middle C eight times, on voices the phrase has used (and on fresh ones
//   where the used ones are still sounding).
// A second fresh plug-in plays middle C once on a voice that never played.
// Chord, staccato and bass are "the phrase" for loudness, spectrogram and
// likeness; the nine middle Cs give the level spread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vst/VstAbi.h"

namespace soundcheck {

constexpr double kSampleRate = 44100.0;

struct Figures {
    double chordPeakDb = 0;     // sample peak of the chord part, dBFS
    double loudnessLufs = 0;    // integrated loudness of the phrase (EBU R128)
    double freshLevelDb = 0;    // middle C on a fresh voice (RMS while held, dBFS)
    double usedLowDb = 0;       // the quietest and loudest middle C on used voices
    double usedHighDb = 0;
    double spreadDb = 0;        // loudest minus quietest of all nine middle Cs
    double lowestHz = 0;        // lowest fundamental over the bass line; 0: no pitch heard
    double tailSeconds = 0;     // chord release to 60 dB below the chord's peak
    bool tailCapped = false;    // still ringing when the measurement gave up
};

// The rendered sound, kept for the spectrogram and for likeness.
struct Recording {
    std::vector<float> samples;  // left channel (PELQA plays both alike)
    // Frame where each part of the phrase starts: chord, staccato, bass, end.
    int64_t chordStart = 0, staccatoStart = 0, bassStart = 0, phraseEnd = 0;
};

// Plays the phrase through the current program of `effect`, and the lone
// middle C through `fresh`: two plug-ins on the same program, at 44.1 kHz,
// resumed (effMainsChanged 1), that have played no note yet. Returns the
// figures and fills `recording`.
Figures check(vst::AEffect* effect, vst::AEffect* fresh, Recording& recording);

// A compact picture of the phrase for telling programs apart: band levels
// over time in each part, loudness-normalised.
struct Print {
    std::vector<float> cells;  // dB, in a fixed grid of parts x frames x bands
};
Print printOf(const Recording& recording, double loudnessLufs);

// How far apart two programs sound on the phrase: the RMS difference of
// their prints, in dB. Programs a listener cannot tell apart come out
// below about 6.
double distance(const Print& a, const Print& b);

// Limits of the bank rules, shared by the command's flags and the test.
constexpr double kMaxSpreadDb = 3.0;
constexpr double kMaxLoudnessOffsetLu = 3.0;
constexpr double kMaxChordPeakDb = -1.0;
constexpr double kMinBassHz = 30.0;
constexpr double kMaxTailSeconds = 8.0;
constexpr double kMinDistanceDb = 6.0;

}  // namespace soundcheck
