// One program: the 25 parameter values and a name. The bank holds 99.
#pragma once

#include <array>
#include <cstdint>

constexpr int kNumParams = 25;
constexpr int kNumPrograms = 99;
constexpr int kMaxVoices = 32;
constexpr int kProgramNameLength = 24;  // characters, without the terminator

// Parameter indices: the order of Program::param, of the host's
// parameters and of the editor's knob tags.
enum ParamIndex : int32_t {
    kParamOscMix = 0,
    kParamSemi,
    kParamFine,
    kParamMode,
    kParamGlideRate,
    kParamGlideBend,
    kParamCutoff,
    kParamResonance,
    kParamFilterEnv,
    kParamFilterLfo,
    kParamFilterVelocity,
    kParamFilterAttack,
    kParamFilterDecay,
    kParamFilterSustain,
    kParamFilterRelease,
    kParamAmpAttack,
    kParamAmpDecay,
    kParamAmpSustain,
    kParamAmpRelease,
    kParamLfoRate,
    kParamPwmVibrato,
    kParamNoise,
    kParamOctave,
    kParamTuning,
    kParamVolume,
};
static_assert(kParamVolume + 1 == kNumParams, "one index per parameter");

// Control tags above the parameters, reached through setParameter.
enum CommandTag : int32_t {
    kTagSplash = 101,
    kTagProgramName = 102,
    kTagNextProgram = 103,
    kTagPrevProgram = 104,
    kTagPresetMenu = 105,
};

// Entries of the preset menu, as the menu reports them.
enum MenuEntry : int32_t {
    kMenuSavePreset = 0,
    kMenuLoadPreset = 1,
    kMenuSaveBank = 2,
    kMenuLoadBank = 3,
    kMenuSeparator = 4,
    kMenuFirstProgram = 5,
};

// Program selection wraps rather than clamps: every number above the bank
// selects the first program, every negative one the last.
constexpr int32_t wrapProgramIndex(int32_t index) {
    return index > kNumPrograms - 1 ? 0 : index < 0 ? kNumPrograms - 1 : index;
}

// A program's name with its terminator, as a value.
using ProgramName = std::array<char, kProgramNameLength + 1>;

// Copies at most 24 characters of `text` (null: none) into `name`, which
// holds 25 bytes, and terminates it.
void copyProgramName(char* name, const char* text);

struct Program {
    Program();

    float param[kNumParams];
    char name[kProgramNameLength + 1];

    // Copies at most 24 characters and terminates.
    void setName(const char* text);
};
