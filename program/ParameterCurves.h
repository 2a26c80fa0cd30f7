// Curves from a parameter value to the quantity it stands for, wherever
// both the display texts and the engine's coefficients compute it: one
// definition, so a knob's text and the sound agree to the bit.
#pragma once

#include <cmath>

// Oscillator 2's offset in whole semitones, -24..+24.
inline double semitoneOffset(double v) { return std::floor(48.0 * v) - 24.0; }

// Oscillator 2's fine tuning in cents, a floored cube: -50.1..+50.0.
inline double fineTuneCents(double v) {
    const double x = 15.876 * v - 7.938;
    return 0.1 * std::floor(x * x * x);
}

// How far below or above its target a gliding note starts, in semitones.
inline double glideBendSemitones(double v) {
    const double y = 6.604 * v - 3.302;
    return y * y * y;
}

// The voice mode's number 0..7 (two numbers per plain mode), as a double so
// that a wild stored value stays representable.
inline double voiceModeNumber(double v) { return std::trunc(7.9 * v); }

// The LFO's frequency in hertz, 0.018..20.086.
inline double lfoRateHz(double v) { return std::exp(7.0 * v - 4.0); }
