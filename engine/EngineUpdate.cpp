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
#include "program/ParameterCurves.h"
#include "program/Program.h"

namespace {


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

    voiceMode = truncToInt(voiceModeNumber(p(kParamMode)));

    const float noiseSquared = param[kParamNoise] * param[kParamNoise];
    noiseLevel = 0.06 * static_cast<double>(noiseSquared);
    levelTrim = (3.2 - p(kParamOscMix) - 1.5 * static_cast<double>(noiseSquared)) *
                (1.5 - 0.5 * p(kParamResonance));
    oscMix = p(kParamOscMix);

    semitones = semitoneOffset(p(kParamSemi));
    cents = fineTuneCents(p(kParamFine));
    osc2Ratio = std::pow(kSemitoneRatio, -semitones - 0.01 * cents);  // half-period ratio
    basePeriod = sampleRate * std::pow(kSemitoneRatio, -23.376 - 2.0 * p(kParamTuning) -
                                                           12.0 * std::floor(4.9 * p(kParamOctave)));

    const double pwm = p(kParamPwmVibrato) - 0.5;
    osc2ModDepth = 0.2 * pwm * pwm;
    osc1ModDepth = p(kParamPwmVibrato) < 0.5 ? 0.0 : osc2ModDepth;  // PWM moves oscillator 2 only
    lfoStep = lfoRateHz(p(kParamLfoRate)) * t * kPi * 2.0 * kTickRateSamples;  // radians per tick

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
    filterAttackRate = envelopeRate(kTickRateSamples * t, p(kParamFilterAttack));
    filterDecayRate = envelopeRate(kTickRateSamples * t, p(kParamFilterDecay));
    const float sustainSquared = param[kParamFilterSustain] * param[kParamFilterSustain];
    filterSustainLevel = static_cast<double>(sustainSquared);
    filterReleaseRate = envelopeRate(kTickRateSamples * t, p(kParamFilterRelease));

    glideCoef = p(kParamGlideRate) < 0.02
                    ? 1.0
                    : 1.0 - std::exp(-kTickRateSamples * t * std::exp(6.0 - 7.0 * p(kParamGlideRate)));
    glideBend = glideBendSemitones(p(kParamGlideBend));

    const float volumeSquared = param[kParamVolume] * param[kParamVolume];
    outputGain = static_cast<double>(volumeSquared);
}
