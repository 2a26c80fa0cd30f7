// The twelve display rules: a parameter value turned into the text the host
// shows and the knob tooltip reads. Both call the same rule.
#pragma once

// Longest text a rule writes, without the terminator. Values in 0..1 give
// at most 9 characters; other values a host may store (1e30, NaN, inf) are
// shortened to the same bound, so a caller's buffer of 10 bytes is enough.
constexpr int kDisplayTextLength = 9;

using DisplayRule = void (*)(float value, char* text);

void formatMix(float value, char* text);
void formatSemitones(float value, char* text);
void formatFineTune(float value, char* text);
void formatVoiceMode(float value, char* text);
void formatPercent(float value, char* text);
void formatGlideBend(float value, char* text);
void formatBipolar(float value, char* text);
void formatVelocity(float value, char* text);
void formatLfoRate(float value, char* text);
void formatPwmVibrato(float value, char* text);
void formatOctave(float value, char* text);
void formatTuning(float value, char* text);
