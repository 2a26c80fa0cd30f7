// The program line: number format, field splitting, names, and the
// independence from the process locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "presets/ProgramLine.h"
#include "tests/presets/TestPrograms.h"

using presettest::sameProgram;

namespace {

// What printf's %g writes in the "C" locale, with the exponent widened to
// three digits.
std::string printfReference(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    std::string s = text;
    size_t e = s.find('e');
    if (e != std::string::npos && s.size() - e == 4) s.insert(e + 2, "0");
    return s;
}

// True when the digits after the sixth significant one are exactly 5000...
bool isExactTie(double value) {
    char text[128];
    std::snprintf(text, sizeof text, "%.100e", value);
    std::string digits(text + (text[0] == '-' ? 1 : 0));
    digits.erase(1, 1);                                  // the point
    digits.resize(digits.find('e'));
    return digits[6] == '5' && digits.find_first_not_of('0', 7) == std::string::npos;
}

// A program whose 25 values are the given ones in turn, name "N".
Program withValue(float value) {
    Program p;
    for (float& v : p.param) v = value;
    p.setName("N");
    return p;
}

// The first comma-decimal locale the C library knows by one of these names.
struct GermanLocale {
    GermanLocale() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "German_Germany.1252", "de-DE"})
            if (std::setlocale(LC_ALL, name)) {
                active = true;
                break;
            }
    }
    ~GermanLocale() { std::setlocale(LC_ALL, "C"); }
    bool active = false;
};

}  // namespace

TEST(ProgramLine, NumberFormat) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"}, {1.0, "1"}, {0.5, "0.5"}, {0.49f, "0.49"}, {-0.25, "-0.25"}, {-3.0, "-3"},
        {0.123456789f, "0.123457"},
        {0.00001f, "1e-005"},               // below 1e-4: exponent form, three digits
        {0.0001f, "0.0001"},                // exponent -4 still fixed
        {0.000123456789f, "0.000123457"},
        {1.5e6, "1.5e+006"},
        {123456.0, "123456"}, {100000.0, "100000"},
        {1234567.0, "1.23457e+006"},
        {999999.5, "1e+006"},               // rounding carries into a new decade
        {0.001953125, "0.00195313"},        // exact ties go away from zero...
        {1234565.0, "1.23457e+006"},
        {-1234565.0, "-1.23457e+006"},      // ...on both sides
        {3.4028234663852886e38, "3.40282e+038"},
        {1.401298464324817e-45, "1.4013e-045"},  // the smallest single-precision value
        {1e-300, "1e-300"},
        {-0.0, "-0"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatFileNumber(c.value), c.text) << c.value;
}

TEST(ProgramLine, NumberFormatAgreesWithPrintfAwayFromTies) {
#ifdef _WIN32
    GTEST_SKIP() << "the reference is the GNU C library's printf";
#endif
    // Random single-precision bit patterns over the whole range. Exact ties
    // at the seventh digit (1169585 is one) are where the C libraries
    // differ; the table above has those.
    std::mt19937 random(12345);
    int compared = 0;
    for (int i = 0; i < 200000; ++i) {
        uint32_t bits = static_cast<uint32_t>(random());
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value) || isExactTie(value)) continue;
        ASSERT_EQ(formatFileNumber(value), printfReference(value)) << "bits " << bits;
        ++compared;
    }
    EXPECT_GT(compared, 190000);
}

TEST(ProgramLine, NewProgramWritesTheKnownLine) {
    Program p;
    EXPECT_EQ(writeProgramLine(p),
              "0 0.5 0.5 0 0 0.5 1 0 0.5 0 0.5 0 0 1 0 0 0 1 0 0 0.49 0 0.5 0.5 1 Empty\r\n");
}

TEST(ProgramLine, LineBreaksInANameBecomeSpaces) {
    Program p;
    std::strcpy(p.name, "a\nb\rc\r\n\td");
    std::string line = writeProgramLine(p);
    EXPECT_EQ(line.substr(line.size() - 12), " a b c  \td\r\n");
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_EQ(line.find('\r'), line.size() - 2);
}

TEST(ProgramLine, ReadsNumbersLikeAtofInTheCLocale) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::string zeros(400, '0');
    struct Case {
        std::string text;
        double value;
    } cases[] = {
        {"0.5", 0.5},   {" \t0.5", 0.5}, {"0,5", 0.0},  {"1,75", 1.0},   {"0.5x", 0.5},
        {"abc", 0.0},   {"", 0.0},       {"-3", -3.0},  {"+2", 2.0},     {"1.7", 1.7},
        {"1e-005", 1e-5}, {"1.5E+006", 1.5e6}, {".5", 0.5}, {"5.", 5.0}, {"1e", 1.0},
        {"1e+", 1.0},   {"1.5.3", 1.5},  {"-", 0.0},    {"--1", 0.0},    {".", 0.0},
        {"inf", 0.0},   {"nan", 0.0},    {"infinity", 0.0}, {"0x10", 0.0}, {"12abc", 12.0},
        {"1e999", inf}, {"-1e999", -inf}, {"1e-999", 0.0}, {"0.0000e999", 0.0},
        {"1" + zeros + "e-800", 0.0},  // long mantissas count towards the exponent
        {"0." + zeros + "1e+800", inf},
    };
    for (const Case& c : cases) EXPECT_EQ(parseFileNumber(c.text), c.value) << '"' << c.text << '"';
}

// A field with no number reads as +0 whatever sign stands before it, so a
// save writes "0" and not "-0"; a written "-0" is a number and stays -0.
TEST(ProgramLine, NoNumberReadsAsPositiveZero) {
    for (const char* text : {"-", "+", "-.", "-e5", " -x", "-inf", "+nan", ""}) {
        const double value = parseFileNumber(text);
        EXPECT_EQ(value, 0.0) << '"' << text << '"';
        EXPECT_FALSE(std::signbit(value)) << '"' << text << '"';
    }
    EXPECT_TRUE(std::signbit(parseFileNumber("-0")));
    Program p;
    ASSERT_TRUE(parseProgramLine(std::string(24, ' ') + "- X", p));
    std::string zeros;
    for (int i = 0; i < 25; ++i) zeros += "0 ";
    EXPECT_EQ(writeProgramLine(p), zeros + "X\r\n");
}

// Numbers beyond single precision are stored as the largest finite value of
// their sign; values that round to it anyway and all smaller ones narrow as
// before.
TEST(ProgramLine, NumbersBeyondSinglePrecisionKeepTheirSignAndStayFinite) {
    const float largest = std::numeric_limits<float>::max();
    const struct {
        const char* text;
        float stored;
    } cases[] = {
        {"1e400", largest},           {"-1e400", -largest},        {"1e39", largest},
        {"3.5e38", largest},          {"-3.5e+038", -largest},     {"3.4028235e38", largest},
        {"3.40282e+038", 3.40282e38f}, {"1e38", 1e38f},            {"1e-50", 0.0f},
    };
    for (const auto& c : cases) {
        std::string line;
        for (int i = 0; i < 25; ++i) line += std::string(c.text) + " ";
        Program p;
        ASSERT_TRUE(parseProgramLine(line + "Big", p)) << c.text;
        for (float v : p.param) EXPECT_EQ(v, c.stored) << c.text;
    }
}

// Whatever a line loads as, saving it and loading the saved line gives the
// same program, so a second save writes the same bytes.
TEST(ProgramLine, EveryLoadedLineSurvivesASaveAndReload) {
    const char* hostile[] = {"1e400", "-1e400", "1e39",  "-",       "-0",    "inf",  "nan",
                             "1e-46", "1e-40", "-1e-45", "0x1p3",   "1e+",   "9.99999949e37",
                             "3.4028234e38", "0.123456789", "-.", "99999950", "1,5"};
    std::string line;
    for (int i = 0; i < 25; ++i) line += std::string(hostile[i % std::size(hostile)]) + " ";
    Program first;
    ASSERT_TRUE(parseProgramLine(line + "Hostile", first));
    const std::string saved = writeProgramLine(first);
    Program second;
    ASSERT_TRUE(parseProgramLine(saved.substr(0, saved.size() - 2), second));
    EXPECT_EQ(writeProgramLine(second), saved);
    for (int i = 0; i < kNumParams; ++i) {
        EXPECT_TRUE(std::isfinite(second.param[i])) << i;
        EXPECT_EQ(std::signbit(second.param[i]), std::signbit(first.param[i])) << i;
    }
}

TEST(ProgramLine, FieldSplittingAndNames) {
    const std::string v24 = [] {
        std::string s;
        for (int i = 0; i < 24; ++i) s += "0.25 ";
        return s;
    }();
    struct Case {
        std::string line;
        bool isProgram;
        float value0, value23, value24;
        const char* name;
    } cases[] = {
        {v24 + "0.75 ", true, 0.25f, 0.25f, 0.75f, ""},                  // nothing after the 25th space
        {v24 + "0.75", true, 0.25f, 0.25f, 0.75f, ""},                   // nor a 25th space
        {v24 + "0.75 0.125 X", true, 0.25f, 0.25f, 0.75f, "0.125 X"},   // 26 numbers: the 26th joins the name
        {v24 + "Word", true, 0.25f, 0.25f, 0.0f, ""},                    // 24 values: the name is read as a value
        {v24 + "0.75 A  B", true, 0.25f, 0.25f, 0.75f, "A  B"},          // inner runs of spaces kept
        {v24 + "0.75   lead", true, 0.25f, 0.25f, 0.75f, "  lead"},      // leading spaces kept
        {v24 + "0.75 Pad ", true, 0.25f, 0.25f, 0.75f, "Pad"},           // one trailing space lost
        {v24 + "0.75 Pad   ", true, 0.25f, 0.25f, 0.75f, "Pad  "},       // of three, two come back
        {v24 + "0.75 A name far longer than the limit", true, 0.25f, 0.25f, 0.75f,
         "A name far longer than t"},
        {v24 + "0.75 tab\there", true, 0.25f, 0.25f, 0.75f, "tab\there"},  // a tab is no separator
        {" " + v24 + "0.75", true, 0.0f, 0.25f, 0.25f, "0.75"},          // a leading space shifts everything
        {"0.25  " + v24, true, 0.25f, 0.25f, 0.25f, "0.25"},             // a double space is an empty field
        {"2 -3 " + v24.substr(10) + "1.7 X", true, 2.0f, 0.25f, 1.7f, "X"},  // unclamped
        {v24, false, 0, 0, 0, nullptr},                                  // 24 fields
        {v24.substr(0, v24.size() - 1), false, 0, 0, 0, nullptr},
        {"", false, 0, 0, 0, nullptr},
        {"                       ", false, 0, 0, 0, nullptr},            // 23 spaces: 23 empty fields
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line \"" + c.line + "\"");
        Program before = presettest::marked(7, "Before");
        Program p = before;
        EXPECT_EQ(parseProgramLine(c.line, p), c.isProgram);
        if (!c.isProgram) {
            EXPECT_TRUE(sameProgram(p, before));
            continue;
        }
        EXPECT_EQ(p.param[0], c.value0);
        EXPECT_EQ(p.param[23], c.value23);
        EXPECT_EQ(p.param[24], c.value24);
        EXPECT_STREQ(p.name, c.name);
    }
}

TEST(ProgramLine, TwentyFiveEmptyFieldsAreAProgramOfZeros) {
    Program p = presettest::marked(3, "Old");
    EXPECT_TRUE(parseProgramLine(std::string(25, ' '), p));
    for (float v : p.param) EXPECT_EQ(v, 0.0f);
    EXPECT_STREQ(p.name, "");
}

TEST(ProgramLine, RoundTripKeepsSixDigitsAndNames) {
    const float values[] = {0.0f, 1.0f, 0.5f, 0.123456789f, 0.00001f, 1e-30f, -2.5f, 7.25e7f,
                            0.333333f, 0.999999f, 1.7f, -0.0f};
    const char* names[] = {"", "Empty", "A  B", "  lead", "exactly twenty-four char", "x/y:z;\"'$"};
    for (float value : values) {
        for (const char* name : names) {
            Program out = withValue(value);
            std::strcpy(out.name, name);
            std::string line = writeProgramLine(out);
            ASSERT_EQ(line.substr(line.size() - 2), "\r\n");
            Program in;
            ASSERT_TRUE(parseProgramLine(line.substr(0, line.size() - 2), in));
            // Read back as the nearest single-precision value to the six digits written.
            float expected = static_cast<float>(std::strtod(formatFileNumber(value).c_str(), nullptr));
            for (float v : in.param) EXPECT_EQ(v, expected) << value;
            EXPECT_STREQ(in.name, name);
        }
    }
    Program p = withValue(0.123456789f);
    parseProgramLine(writeProgramLine(p), p);
    EXPECT_EQ(p.param[0], 0.123457f);
    EXPECT_NE(p.param[0], 0.123456789f);
}

TEST(ProgramLine, CommaLocaleChangesNothing) {
    GermanLocale german;
    if (!german.active) GTEST_SKIP() << "no German locale installed (scripts/test.sh installs de_DE.UTF-8)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%g", 0.5);
    ASSERT_STREQ(probe, "0,5") << "the locale is not in effect";

    Program p;
    p.param[0] = 0.123456789f;
    p.param[1] = 1234567.0f;
    p.param[2] = 0.00001f;
    EXPECT_EQ(writeProgramLine(p),
              "0.123457 1.23457e+006 1e-005 0 0 0.5 1 0 0.5 0 0.5 0 0 1 0 0 0 1 0 0 0.49 0 0.5 0.5 1 Empty\r\n");
    EXPECT_EQ(parseFileNumber("0.5"), 0.5);
    EXPECT_EQ(parseFileNumber("0,5"), 0.0);
    EXPECT_EQ(parseFileNumber("1.5e+006"), 1.5e6);
}
