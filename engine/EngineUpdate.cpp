// Parameter values to engine coefficients. Every transcendental function of
// the parameter mapping runs here, once per change, so the audio path only
// multiplies and adds.
//
// Values are single-precision and widened before use; Noise, Filter Sustain
// and Volume are squared in single precision first. Other products read
// left to right in double precision (2.5 * p * p is (2.5 * p) * p). The thresholds compare
// the widened value, so a stored 0.01 or 0.02 (just below in single
// precision) counts as below and a stored 0.05 (just above) does not.
#include <cmath>

#include "engine/Engine.h"
#include "program/Program.h"

namespace {

constexpr double kSemitoneRatio = 1.059463094359;  // as written, not 2^(1/12)
constexpr double kPi = 3.14159265358979323846;

// Envelope time constant exp(7.5 v - 5.5) seconds as a one-pole step over
// `interval` seconds.
double envelopeRate(double interval, double value) {
    return 1.0 - std::exp(-interval * std::exp(5.5 - 7.5 * value));
}

// Truncation towards zero; a value no int can hold (only a wild stored
// parameter gives one) counts as mode 0 rather than overflowing.
int32_t truncToInt(double x) {
    if (x > -2147483648.0 && x < 2147483648.0) return static_cast<int32_t>(x);
    return 0;
}

}  // namespace

void Engine::update(const float* param, double sampleRate) {
    programParam = param;
    const auto p = [param](int index) { return static_cast<double>(param[index]); };
    const double t = 1.0 / sampleRate;  // seconds per sample

    voiceMode = truncToInt(7.9 * p(kParamMode));

    const float noiseSquared = param[kParamNoise] * param[kParamNoise];
    noiseLevel = 0.06 * static_cast<double>(noiseSquared);
    levelTrim = (3.2 - p(kParamOscMix) - 1.5 * static_cast<double>(noiseSquared)) *
                (1.5 - 0.5 * p(kParamResonance));
    oscMix = p(kParamOscMix);

    semitones = std::floor(48.0 * p(kParamSemi)) - 24.0;
    const double fine = 15.876 * p(kParamFine) - 7.938;
    cents = 0.1 * std::floor(fine * fine * fine);
    osc2Ratio = std::pow(kSemitoneRatio, -semitones - 0.01 * cents);  // half-period ratio
    basePeriod = sampleRate * std::pow(kSemitoneRatio, -23.376 - 2.0 * p(kParamTuning) -
                                                           12.0 * std::floor(4.9 * p(kParamOctave)));

    const double pwm = p(kParamPwmVibrato) - 0.5;
    osc2ModDepth = 0.2 * pwm * pwm;
    osc1ModDepth = p(kParamPwmVibrato) < 0.5 ? 0.0 : osc2ModDepth;  // PWM moves oscillator 2 only
    lfoStep = std::exp(7.0 * p(kParamLfoRate) - 4.0) * t * kPi * 2.0 * 32.0;  // radians per tick

    cutoffBase = 8.0 * p(kParamCutoff) - 1.5;
    const double openness = 1.0 - p(kParamResonance);
    filterDamping = openness * openness;
    filterLfoDepth = 2.5 * p(kParamFilterLfo) * p(kParamFilterLfo);
    filterEnvDepth = 12.0 * p(kParamFilterEnv) - 6.0;
    if (p(kParamFilterVelocity) < 0.05) {
        velocitySens = 0.0;
        velocityOff = 1;
    } else {
        velocitySens = 0.1 * p(kParamFilterVelocity) - 0.05;
        velocityOff = 0;
    }

    // Amplitude stages step every sample, filter stages and glide every
    // control tick of 32 samples' worth.
    ampAttackRate = envelopeRate(t, p(kParamAmpAttack));
    ampDecayRate = envelopeRate(t, p(kParamAmpDecay));
    ampSustainLevel = p(kParamAmpSustain);
    ampReleaseRate = p(kParamAmpRelease) < 0.01 ? 0.1 : envelopeRate(t, p(kParamAmpRelease));
    filterAttackRate = envelopeRate(32.0 * t, p(kParamFilterAttack));
    filterDecayRate = envelopeRate(32.0 * t, p(kParamFilterDecay));
    const float sustainSquared = param[kParamFilterSustain] * param[kParamFilterSustain];
    filterSustainLevel = static_cast<double>(sustainSquared);
    filterReleaseRate = envelopeRate(32.0 * t, p(kParamFilterRelease));

    glideCoef = p(kParamGlideRate) < 0.02
                    ? 1.0
                    : 1.0 - std::exp(-32.0 * t * std::exp(6.0 - 7.0 * p(kParamGlideRate)));
    const double bend = 6.604 * p(kParamGlideBend) - 3.302;
    glideBend = bend * bend * bend;  // semitones

    const float volumeSquared = param[kParamVolume] * param[kParamVolume];
    outputGain = static_cast<double>(volumeSquared);
}
