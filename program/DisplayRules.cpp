#include "program/DisplayRules.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "program/ParameterCurves.h"

namespace {

// The rules round a shown quantity to its decimals with a tie going away
// from zero, while printf would send a binary tie (12.5) to the even side.
// Scaling a double by at most 10^3 needs 63 bits, which long double holds
// exactly on both our targets, so the tie test below is exact.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "exact decimal scaling needs a 64-bit mantissa");

constexpr int kScratch = 64;

// Writes q with `decimals` fixed decimals into out (kScratch bytes).
// A negative q keeps its minus sign even when it rounds to zero.
void writeFixed(double q, int decimals, char* out) {
    if (std::isnan(q)) {
        std::snprintf(out, kScratch, "%snan", std::signbit(q) ? "-" : "");
        return;
    }
    if (std::isinf(q)) {
        std::snprintf(out, kScratch, "%sinf", q < 0 ? "-" : "");
        return;
    }
    static const long double kScale[] = {1.0L, 10.0L, 100.0L, 1000.0L};
    const long double magnitude = std::fabs(static_cast<long double>(q)) * kScale[decimals];
    if (magnitude >= 1e18L) {  // far outside any control range: short form
        std::snprintf(out, kScratch, "%.3g", q);
        return;
    }
    long double whole = std::floor(magnitude);
    if (magnitude - whole >= 0.5L) whole += 1.0L;
    const auto units = static_cast<uint64_t>(whole);
    const auto scale = static_cast<uint64_t>(kScale[decimals]);
    const char* sign = std::signbit(q) ? "-" : "";
    if (decimals == 0)
        std::snprintf(out, kScratch, "%s%llu", sign, static_cast<unsigned long long>(units));
    else
        std::snprintf(out, kScratch, "%s%llu.%0*llu", sign,
                      static_cast<unsigned long long>(units / scale), decimals,
                      static_cast<unsigned long long>(units % scale));
}

// prefix, "+" when q > 0 and asked for, the number, suffix; bounded to
// kDisplayTextLength characters. Texts of in-range values always fit; a
// longer one is rewritten with a short number, then cut.
void compose(char* text, const char* prefix, double q, int decimals, bool plusWhenPositive,
             const char* suffix) {
    char number[kScratch];
    char whole[3 * kScratch];
    writeFixed(q, decimals, number);
    const char* plus = plusWhenPositive && q > 0 ? "+" : "";
    std::snprintf(whole, sizeof whole, "%s%s%s%s", prefix, plus, number, suffix);
    if (std::strlen(whole) > static_cast<size_t>(kDisplayTextLength)) {
        std::snprintf(number, kScratch, "%.2g", q);
        std::snprintf(whole, sizeof whole, "%s%s%s%s", prefix, plus, number, suffix);
    }
    whole[kDisplayTextLength] = 0;
    std::strcpy(text, whole);
}

void copyName(char* text, const char* name) {
    std::strncpy(text, name, 8);
    text[8] = 0;
}

}  // namespace

void formatMix(float value, char* text) {
    const double a = 50.0 * value;
    char left[kScratch];
    char right[kScratch];
    writeFixed(100.0 - a, 0, left);
    writeFixed(a, 0, right);
    char whole[2 * kScratch + 2];
    std::snprintf(whole, sizeof whole, "%s:%s", left, right);
    if (std::strlen(whole) > static_cast<size_t>(kDisplayTextLength)) {
        std::snprintf(whole, sizeof whole, "%.2g:%.2g", 100.0 - a, a);
        whole[kDisplayTextLength] = 0;
    }
    std::strcpy(text, whole);
}

void formatSemitones(float value, char* text) {
    compose(text, "", semitoneOffset(value), 0, true, " st");
}

void formatFineTune(float value, char* text) {
    compose(text, "", fineTuneCents(value), 1, true, " ct");
}

void formatVoiceMode(float value, char* text) {
    static const char* const kModeNames[8] = {"Poly", "Poly",     "P-Legato", "P-Glide",
                                              "Mono", "Mono",     "M-Legato", "M-Glide"};
    const double n = voiceModeNumber(value);
    if (n >= 0.0 && n <= 7.0) copyName(text, kModeNames[static_cast<int>(n)]);
}

void formatPercent(float value, char* text) { compose(text, "", 100.0 * value, 1, false, ""); }

void formatGlideBend(float value, char* text) {
    compose(text, "", glideBendSemitones(value), 2, true, " st");
}

void formatBipolar(float value, char* text) {
    compose(text, "", 200.0 * value - 100.0, 1, true, "");
}

void formatVelocity(float value, char* text) {
    if (static_cast<double>(value) < 0.05)
        copyName(text, "Off");
    else
        formatBipolar(value, text);
}

void formatLfoRate(float value, char* text) {
    compose(text, "", lfoRateHz(value), 3, false, " Hz");
}

void formatPwmVibrato(float value, char* text) {
    const double v = value;
    if (v < 0.5)
        compose(text, "PWM ", 100.0 - 200.0 * v, 1, false, "");
    else
        compose(text, "VIB ", 200.0 * v - 100.0, 1, false, "");
}

void formatOctave(float value, char* text) {
    const double k = -2.0 - std::trunc(-4.9 * value);
    compose(text, "", k, 0, true, " oct");
}

void formatTuning(float value, char* text) {
    compose(text, "", 200.0 * value - 100.0, 1, true, " ct");
}
