// Note starts and releases, voice choice and stealing, the mono key stack,
// legato and glide. Threads: the audio thread, called by the render loop
// between two samples at each queued event's frame offset.
//
// voiceMode is read as three bits: 4 mono, 2 glide, 1 glide without legato
// (which acts only with the glide bit). In the mono modes notes sound on
// voice 0 alone, and the note members of voices 1..31 form the stack of keys
// still held behind it, the most recent at voice 1.
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "program/Program.h"

namespace {

constexpr int32_t kModeMono = 4;
constexpr int32_t kModeGlide = 2;
constexpr int32_t kModeGlideAlways = 1;
constexpr double kAttackTarget = 2.0;   // an envelope aiming here is in its attack
constexpr double kStartLift = 0.002;    // lifts a silent voice above the renderer's 0.001
constexpr double kMinPeriod = 3.0;      // half-period floor, samples

}  // namespace

// Half-period of a (possibly detuned) note in samples, dropped by whole
// octaves until both oscillators have at least 3 samples per half-period.
// Doubling reaches that only from a positive start: with no coefficients
// yet (between a suspend and the next resume) or from wild tuning values a
// host stored, the note has no playable pitch and the caller skips it.
// Every positive start ends within about 2100 doublings.
bool Engine::foldPeriod(double note, double& period) const {
    double f = basePeriod * std::exp(-0.05776226505 * note);  // -ln 2 / 12 per semitone
    if (!(f > 0.0) || !(osc2Ratio > 0.0)) return false;
    while (f < kMinPeriod || f * osc2Ratio < kMinPeriod) f *= 2.0;
    if (!std::isfinite(f)) return false;
    period = f;
    return true;
}

// Levels and oscillators run on; the renderer frees the voice once its level
// is below 0.001.
void Engine::releaseVoice(Voice& voice) const {
    voice.ampRate = ampReleaseRate;
    voice.ampTarget = 0;
    voice.filterEnvRate = filterReleaseRate;
    voice.filterEnvTarget = 0;
    voice.note = 0;
}

void Engine::noteOn(int32_t note, int32_t velocity) {
    if (velocity > 0)
        startNote(note, velocity);
    else
        releaseNote(note);  // note -1 is the pedal release
}

void Engine::startNote(int32_t note, int32_t velocity) {
    const bool mono = (voiceMode & kModeMono) != 0;
    const bool glide = (voiceMode & kModeGlide) != 0;

    if (mono && voices[0].note > 0) {
        // Legato change of the sounding mono key: new pitch, no new attack.
        double period;
        if (!foldPeriod(note, period)) return;
        if (lastNote == 0) lastNote = note;
        if (velocityOff == 1) velocity = 80;
        for (int k = kMaxVoices - 1; k >= 1; --k) voices[k].note = voices[k - 1].note;
        Voice& v = voices[0];
        v.targetPeriod = period;
        if (!glide) v.period = period;
        v.filterKey = std::exp((static_cast<double>(velocity) - 64.0) * velocitySens) / period;
        v.note = note;
        v.ampEnv += kStartLift;
        return;
    }

    // Poly: the quietest voice not in its attack, lowest index on ties, so
    // free voices go first in order; voice 0 when every voice attacks.
    int chosen = 0;
    int heldKeys = 0;
    if (!mono) {
        double best = 100.0;
        for (int i = 0; i < kMaxVoices; ++i) {
            const Voice& v = voices[i];
            if (v.note > 0) ++heldKeys;
            if (v.ampEnv < best && v.ampTarget < kAttackTarget) {
                best = v.ampEnv;
                chosen = i;
            }
        }
    }

    // Each voice sits 0.002 semitone above the one before it.
    double period;
    if (!foldPeriod(note + 0.002 * chosen, period)) return;
    if (lastNote == 0) lastNote = note;  // the first note after a reset does not glide
    if (velocityOff == 1) velocity = 80;

    Voice& v = voices[chosen];
    v.targetPeriod = period;
    v.osc2Ratio = osc2Ratio;
    double distance = 0;  // semitones to glide up from
    if (glide && ((voiceMode & kModeGlideAlways) != 0 || heldKeys > 0))
        distance = static_cast<double>(note) - static_cast<double>(lastNote);
    v.period = period * std::pow(kSemitoneRatio, distance - glideBend);
    if (v.period < kMinPeriod) v.period = kMinPeriod;
    lastNote = note;
    v.note = note;

    const double vel = velocity;
    v.filterKey = std::exp((vel - 64.0) * velocitySens) / period;
    // Left to right, as every product here: (0.004 * w) * w.
    v.osc1Level = levelTrim * midiVolume * (0.004 * (vel + 64.0) * (vel + 64.0) - 8.0);
    v.osc2Level = v.osc1Level * oscMix;
    // New levels (and below, for pulse width, a new oscillator 2): the
    // next cycle starts work their shape out afresh.
    v.osc1StartHalfPeriod = v.osc2StartHalfPeriod = std::numeric_limits<double>::quiet_NaN();

    if (programParam && static_cast<double>(programParam[kParamPwmVibrato]) < 0.5) {
        // Pulse width: start oscillator 2 half a cycle after oscillator 1,
        // whatever phase the voice is in. It yields 0 while its argument
        // falls back to 1.
        double arg;
        if (v.osc1ArgStep > 0) {
            arg = 2.0 * v.osc1ArgMax - v.osc1Arg;
            v.osc2ArgStep = -v.osc1ArgStep;
        } else {
            arg = v.osc1Arg;
            v.osc2ArgStep = v.osc1ArgStep;
        }
        v.osc2Dc = 0;
        v.osc2SinCoef = 0;
        v.osc2SinB = 0;
        v.osc2SinA = 0;
        v.osc2Arg = v.osc2ArgMax = kPi * v.period + arg;
    }

    // Both envelopes attack from their present level: a retriggered or
    // stolen voice does not click to 0.
    v.ampEnv += kStartLift;
    v.ampTarget = kAttackTarget;
    v.ampRate = ampAttackRate;
    v.filterEnvTarget = kAttackTarget;
    v.filterEnvRate = filterAttackRate;
}

void Engine::releaseNote(int32_t note) {
    const bool mono = (voiceMode & kModeMono) != 0;
    const bool glide = (voiceMode & kModeGlide) != 0;

    if (mono && voices[0].note == note) {
        // Return to the most recent key still held, or let voice 0 go. The
        // pedal is not consulted here.
        int k = 1;
        while (k < kMaxVoices && voices[k].note <= 0) ++k;
        if (k == kMaxVoices) {
            releaseVoice(voices[0]);
            return;
        }
        Voice& v = voices[0];
        v.note = voices[k].note;
        voices[k].note = 0;
        double period;
        if (!foldPeriod(v.note, period)) return;  // no playable pitch: keep the old one
        v.targetPeriod = period;
        if (!glide) v.period = period;
        v.filterKey = 1.0 / period;  // velocity no longer counts
        return;
    }

    // Every voice holding the key: one release ends a key struck twice.
    for (Voice& v : voices) {
        if (v.note != note) continue;
        if (sustain == 0)
            releaseVoice(v);
        else
            v.note = -1;  // held by the pedal until its release event
    }
}
