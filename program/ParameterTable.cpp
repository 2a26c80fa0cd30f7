#include "program/ParameterTable.h"

#include <cstring>

const ParameterInfo kParameterTable[kNumParams] = {
    {"OSC Mix", 0.0f, formatMix},            // kParamOscMix
    {"Semi", 0.5f, formatSemitones},         // kParamSemi
    {"Fine", 0.5f, formatFineTune},          // kParamFine
    {"Glide", 0.0f, formatVoiceMode},        // kParamMode: the voice mode, "Glide" to hosts
    {"Gld Rate", 0.0f, formatPercent},       // kParamGlideRate
    {"Gld Bend", 0.5f, formatGlideBend},     // kParamGlideBend
    {"Cutoff", 1.0f, formatPercent},         // kParamCutoff
    {"Res", 0.0f, formatPercent},            // kParamResonance
    {"Flt Env", 0.5f, formatBipolar},        // kParamFilterEnv
    {"Flt LFO", 0.0f, formatPercent},        // kParamFilterLfo
    {"Flt Vel", 0.5f, formatVelocity},       // kParamFilterVelocity
    {"Flt Att", 0.0f, formatPercent},        // kParamFilterAttack
    {"Flt Dec", 0.0f, formatPercent},        // kParamFilterDecay
    {"Flt Sus", 1.0f, formatPercent},        // kParamFilterSustain
    {"Flt Rel", 0.0f, formatPercent},        // kParamFilterRelease
    {"Amp Att", 0.0f, formatPercent},        // kParamAmpAttack
    {"Amp Dec", 0.0f, formatPercent},        // kParamAmpDecay
    {"Amp Sus", 1.0f, formatPercent},        // kParamAmpSustain
    {"Amp Rel", 0.0f, formatPercent},        // kParamAmpRelease
    {"LFO Rate", 0.0f, formatLfoRate},       // kParamLfoRate
    {"PWM/Vib", 0.49f, formatPwmVibrato},    // kParamPwmVibrato
    {"Noise", 0.0f, formatPercent},          // kParamNoise
    {"Octave", 0.5f, formatOctave},          // kParamOctave
    {"Tuning", 0.5f, formatTuning},          // kParamTuning
    {"Volume", 1.0f, formatPercent},         // kParamVolume
};
