// Display texts of the parameters, including the halfway rounding and the
// kept minus sign.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "program/DisplayRules.h"
#include "program/ParameterTable.h"

namespace {
// The buffer is filled with '#' and terminated only at its last byte, so a rule that writes
// nothing or leaves out its terminator returns a run of '#' that matches no expected text.
std::string show(DisplayRule rule, float value) {
    char text[64];
    std::memset(text, '#', sizeof text);
    text[63] = 0;
    rule(value, text);
    return text;
}
}  // namespace

// Each row pairs a rule with a normalised value and the exact text it must produce; the ends 0 and
// 1 and the switching points between modes or octaves are included.
TEST(DisplayRules, TextsForValuesInRange) {
    struct Case {
        DisplayRule rule;
        float value;
        const char* text;
    } cases[] = {
        {formatMix, 0.0f, "100:0"},
        {formatMix, 0.25f, "88:13"},  // 87.5 and 12.5 both go away from zero
        {formatMix, 0.5f, "75:25"},
        {formatMix, 1.0f, "50:50"},
        {formatSemitones, 0.0f, "-24 st"},
        {formatSemitones, 0.5f, "0 st"},
        {formatSemitones, 1.0f, "+24 st"},
        {formatSemitones, 0.37f, "-7 st"},
        {formatFineTune, 0.0f, "-50.1 ct"},
        {formatFineTune, 0.49f, "-0.1 ct"},
        {formatFineTune, 0.5f, "0.0 ct"},
        {formatFineTune, 1.0f, "+50.0 ct"},
        {formatVoiceMode, 0.0f, "Poly"},
        {formatVoiceMode, 0.25f, "Poly"},
        {formatVoiceMode, 0.3f, "P-Legato"},
        {formatVoiceMode, 0.5f, "P-Glide"},
        {formatVoiceMode, 0.75f, "Mono"},
        {formatVoiceMode, 0.8f, "M-Legato"},
        {formatVoiceMode, 1.0f, "M-Glide"},
        {formatPercent, 0.0f, "0.0"},
        {formatPercent, 1.0f, "100.0"},
        {formatPercent, 2.0f, "200.0"},
        {formatGlideBend, 0.0f, "-36.00 st"},
        {formatGlideBend, 0.49f, "-0.00 st"},  // minus kept at zero decimals
        {formatGlideBend, 0.5f, "0.00 st"},
        {formatGlideBend, 1.0f, "+36.00 st"},
        {formatBipolar, 0.0f, "-100.0"},
        {formatBipolar, 0.5f, "0.0"},
        {formatBipolar, 1.0f, "+100.0"},
        {formatVelocity, 0.049f, "Off"},
        {formatVelocity, 0.05f, "-90.0"},
        {formatVelocity, 0.5f, "0.0"},
        {formatLfoRate, 0.0f, "0.018 Hz"},
        {formatLfoRate, 0.5f, "0.607 Hz"},
        {formatLfoRate, 1.0f, "20.086 Hz"},
        {formatPwmVibrato, 0.0f, "PWM 100.0"},
        {formatPwmVibrato, 0.4999f, "PWM 0.0"},
        {formatPwmVibrato, 0.5f, "VIB 0.0"},
        {formatPwmVibrato, 1.0f, "VIB 100.0"},
        {formatOctave, 0.0f, "-2 oct"},
        {formatOctave, 0.2f, "-2 oct"},
        {formatOctave, 0.21f, "-1 oct"},
        {formatOctave, 0.5f, "0 oct"},
        {formatOctave, 1.0f, "+2 oct"},
        {formatTuning, 0.0f, "-100.0 ct"},
        {formatTuning, 0.5f, "0.0 ct"},
        {formatTuning, 1.0f, "+100.0 ct"},
    };
    // Streaming the value names the input in any failure message, since several rows share one
    // rule.
    for (const Case& c : cases) EXPECT_EQ(show(c.rule, c.value), c.text) << c.value;
}

TEST(DisplayRules, HalfwayQuantitiesGoAwayFromZeroAndMinusIsKept) {
    // Exact binary ties, where printf would pick the even neighbour.
    EXPECT_EQ(show(formatMix, 0.25f), "88:13");
    // For mix, left is 100 - 50v and right is 50v: 0.75 gives 62.5 and 37.5, both rounded up to 63
    // and 38.
    EXPECT_EQ(show(formatMix, 0.75f), "63:38");
    // Mix is not clamped: -0.25 gives 112.5 and -12.5, which round away from zero to 113 and -13.
    EXPECT_EQ(show(formatMix, -0.25f), "113:-13");
    // Not ties: nearest as usual.
    EXPECT_EQ(show(formatPercent, 0.00126f), "0.1");
    // 0.126 and 0.124 percent lie on either side of 0.125, so both round to the nearer 0.1.
    EXPECT_EQ(show(formatPercent, 0.00124f), "0.1");
    // A negative quantity that rounds to zero keeps its sign.
    EXPECT_EQ(show(formatPercent, -0.0002f), "-0.0");
    // Bipolar maps 0..1 to -100..+100: 0.4999 gives -0.02, shown with its minus; 0.5001 gives
    // +0.02, shown with an explicit plus.
    EXPECT_EQ(show(formatBipolar, 0.4999f), "-0.0");
    EXPECT_EQ(show(formatBipolar, 0.5001f), "+0.0");
}

// The buffer starts with "unchanged", so any write at all, even an empty string, fails the check.
TEST(DisplayRules, ModeTextOutsideItsRangeWritesNothing) {
    for (float v : {1.02f, -0.2f, std::numeric_limits<float>::quiet_NaN()}) {
        char text[16] = "unchanged";
        formatVoiceMode(v, text);
        EXPECT_STREQ(text, "unchanged") << v;
    }
    EXPECT_EQ(show(formatVoiceMode, -0.12f), "Poly");  // trunc(-0.948) is 0
}

// Every rule in the parameter table gets host values far outside 0..1, infinities and NaN, and its
// text must still fit the display limit.
TEST(DisplayRules, WildHostValuesStayWithinTheBound) {
    const float wild[] = {1e30f, -1e30f, 3.4e38f, -3.4e38f, 1e9f, -12345.6f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
    for (const ParameterInfo& info : kParameterTable)
        for (float v : wild) {
            char buffer[64] = {};  // the mode rule writes nothing for these
            info.display(v, buffer);
            const std::string text = buffer;
            EXPECT_LE(text.size(), static_cast<size_t>(kDisplayTextLength))
                << info.hostName << " " << v << " -> " << text;
        }
    // The percent rule multiplies by 100 and switches to exponent form for huge values: 1e30
    // becomes 1e+32.
    EXPECT_EQ(show(formatPercent, 1e30f), "1e+32");
    EXPECT_EQ(show(formatPercent, -1e30f), "-1e+32");
}

// The loop covers 0 to 1 inclusive in 1001 steps of 0.001, so every in-range text stays within
// nine characters.
TEST(DisplayRules, InRangeTextsAreNeverLongerThanNine) {
    for (const ParameterInfo& info : kParameterTable)
        for (int i = 0; i <= 1000; ++i) {
            const std::string text = show(info.display, static_cast<float>(i) / 1000.0f);
            EXPECT_LE(text.size(), 9u) << info.hostName << " " << text;
        }
}
