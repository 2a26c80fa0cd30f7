// Where things sit in the 856 x 440 window. The knob places and the panel
// controls' rectangles are fixed by the editor; the artwork is drawn around
// them and must keep each knob's tooltip box (80 x 24, 12 px under the knob)
// free of print.
#pragma once

namespace layout {

constexpr int kWidth = 856;
constexpr int kHeight = 440;
constexpr int kKnobSize = 64;
constexpr int kKnobFrames = 101;
constexpr int kButtonSize = 16;

struct Rect {
    int left, top, right, bottom;
};

struct KnobPlace {
    const char* caption;
    int left, top;
};

// In the editor's table order.
constexpr KnobPlace kKnobs[] = {
    {"MIX", 64, 80},         {"OCTAVE", 136, 80},    {"SEMI", 208, 80},
    {"FINE", 280, 80},       {"NOISE", 352, 80},     {"CUTOFF", 512, 80},
    {"RESONANCE", 584, 80},  {"ENV AMT", 656, 80},   {"VELOCITY", 728, 80},
    {"RATE", 64, 200},       {"PWM/VIB", 136, 200},  {"FILTER AMT", 208, 200},
    {"ATTACK", 512, 200},    {"DECAY", 584, 200},    {"SUSTAIN", 656, 200},
    {"RELEASE", 728, 200},   {"MODE", 64, 320},      {"GLIDE RATE", 136, 320},
    {"GLIDE BEND", 208, 320}, {"TUNING", 280, 320},  {"VOLUME", 352, 320},
    {"ATTACK", 512, 320},    {"DECAY", 584, 320},    {"SUSTAIN", 656, 320},
    {"RELEASE", 728, 320},
};
constexpr int kKnobCount = sizeof kKnobs / sizeof kKnobs[0];
static_assert(kKnobCount == 25, "one knob per parameter");

// The caption fills the 9 pixel rows under the knob; the tooltip box starts
// 12 rows under it and reaches 8 px past the knob on either side.
constexpr int kCaptionRows = 9;
constexpr Rect tooltipBox(const KnobPlace& k) {
    return {k.left - 8, k.top + kKnobSize + 12, k.left + kKnobSize + 8, k.top + kKnobSize + 36};
}

// A section: its title over a row of knobs from the first knob's left edge
// to the last knob's right edge.
struct Section {
    const char* title;
    int left, right, knobTop;
};
constexpr Section kSections[] = {
    {"OSCILLATOR", 64, 416, 80},      {"FILTER", 512, 792, 80},
    {"LFO", 64, 272, 200},            {"FILTER ENVELOPE", 512, 792, 200},
    {"MASTER", 64, 416, 320},         {"AMP ENVELOPE", 512, 792, 320},
};

// Side cheeks and the logo with its rule; the logo is also the splash
// screen's hot spot.
constexpr int kCheekWidth = 28;
constexpr Rect kLogo{40, 16, 128, 40};
constexpr int kRuleTop = 46;

// The display panel in its bezel, and the controls that sit on it.
constexpr Rect kDisplay{292, 204, 492, 252};
constexpr int kBezelWidth = 7;
constexpr Rect kProgramNumber{296, 210, 314, 226};
constexpr Rect kProgramName{316, 210, 488, 226};
constexpr Rect kMenu{297, 232, 313, 248};
constexpr Rect kPrev{320, 232, 336, 248};
constexpr Rect kNext{336, 232, 352, 248};
constexpr Rect kVoices{424, 232, 488, 248};

}  // namespace layout
