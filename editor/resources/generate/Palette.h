// The artwork's colours: change one here and regenerate (see main.cpp for
// how). Values are 0..255 with an alpha of 255 unless given; the black and
// white of shadows and highlights are light, not colour, and stay in the code.
#pragma once

struct Rgba {
    int r, g, b, a = 255;
};

namespace palette {

// Main panel: dark grey, lighter at the top.
constexpr Rgba kPanelTop{60, 61, 65};
constexpr Rgba kPanelBottom{36, 37, 40};

// Side cheeks: lacquered dark red.
constexpr Rgba kCheekLight{112, 20, 22};
constexpr Rgba kCheekDark{52, 7, 9};

// Logo, red rule and the red accents of the knobs.
constexpr Rgba kLogo{238, 238, 240};
constexpr Rgba kLogoShade{180, 180, 186};  // the logo's lower edge
constexpr Rgba kRed{214, 34, 30};
constexpr Rgba kRedGlow{255, 60, 48};

// Printed text: section titles, knob captions and small print.
constexpr Rgba kTitle{214, 214, 218};
constexpr Rgba kCaption{196, 196, 200};
constexpr Rgba kSmallPrint{150, 150, 156};
constexpr Rgba kTitleRule{92, 93, 99};

// Engraved lines: the dark groove and its lit lower edge.
constexpr Rgba kGroove{18, 18, 20, 200};
constexpr Rgba kGrooveLight{255, 255, 255, 28};

// Screws in the cheeks.
constexpr Rgba kScrewLight{150, 150, 156};
constexpr Rgba kScrewDark{48, 48, 52};
constexpr Rgba kScrewSlot{20, 20, 22};

// Display panel behind the program number, name, menu, buttons and counter.
constexpr Rgba kBezelTop{22, 22, 24};
constexpr Rgba kBezel{8, 8, 9};
constexpr Rgba kDisplayTop{54, 9, 9};
constexpr Rgba kDisplayBottom{30, 4, 5};
constexpr Rgba kDisplayLine{80, 16, 16};

// Panel buttons and menu sign: at rest and pressed.
constexpr Rgba kButtonRest{140, 22, 22};
constexpr Rgba kButtonPressed{255, 48, 40};

// Knob body.
constexpr Rgba kKnobSkirtLight{84, 85, 90};
constexpr Rgba kKnobSkirtDark{14, 14, 16};
constexpr Rgba kKnobCapLight{128, 129, 135};
constexpr Rgba kKnobCapDark{40, 40, 44};
constexpr Rgba kKnobTrack{16, 16, 18};
constexpr Rgba kPointer{246, 246, 246};

}  // namespace palette
