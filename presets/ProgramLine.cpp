#include "presets/ProgramLine.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

namespace {

constexpr int kSignificantDigits = 6;

// Enough digits to hold any double's exact decimal expansion (at most 767
// significant digits), so the rounding below sees the true value.
constexpr int kExactDigits = 800;

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string formatFileNumber(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::string out;
    if (std::signbit(value)) out += '-';
    double magnitude = std::fabs(value);
    if (magnitude == 0.0) return out + "0";

    // The exact digits d0.d1d2... and the decimal exponent, independent of
    // any locale; then rounded to six digits by hand, because the C
    // libraries disagree on exact ties and the files round them away
    // from zero (0.001953125 is written 0.00195313).
    char buffer[kExactDigits + 16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                std::chars_format::scientific, kExactDigits);
    const char* end = result.ptr;
    const char* e = static_cast<const char*>(std::memchr(buffer, 'e', static_cast<size_t>(end - buffer)));
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    char digits[kSignificantDigits + 1];
    int count = 0;
    const char* p = buffer;
    for (; p < e && count < kSignificantDigits; ++p)
        if (isDigit(*p)) digits[count++] = *p;
    while (p < e && !isDigit(*p)) ++p;
    bool roundUp = p < e && *p >= '5';
    if (roundUp) {
        int i = kSignificantDigits - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';  // 999999.5 -> 1000000: one more decade
            ++exponent;
        }
    }
    int used = kSignificantDigits;  // trailing zeros of the fraction are dropped
    while (used > 1 && digits[used - 1] == '0') --used;

    if (exponent < -4 || exponent >= kSignificantDigits) {
        out += digits[0];
        if (used > 1) {
            out += '.';
            out.append(digits + 1, static_cast<size_t>(used - 1));
        }
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        int shown = exponent < 0 ? -exponent : exponent;
        char exp[8];
        auto written = std::to_chars(exp, exp + sizeof exp, shown);
        for (int pad = 3 - static_cast<int>(written.ptr - exp); pad > 0; --pad) out += '0';
        out.append(exp, written.ptr);
    } else if (exponent >= 0) {
        int integerDigits = exponent + 1;
        for (int i = 0; i < integerDigits; ++i) out += i < used ? digits[i] : '0';
        if (used > integerDigits) {
            out += '.';
            out.append(digits + integerDigits, static_cast<size_t>(used - integerDigits));
        }
    } else {
        out += "0.";
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out.append(digits, static_cast<size_t>(used));
    }
    return out;
}

double parseFileNumber(const std::string& text) {
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end && isCSpace(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';

    // The longest prefix of the form digits [. digits] [e [sign] digits].
    const char* start = p;
    const char* q = p;
    int leadingDigits = 0, fractionDigits = 0;
    while (q < end && isDigit(*q)) ++q, ++leadingDigits;
    if (q < end && *q == '.') {
        ++q;
        while (q < end && isDigit(*q)) ++q, ++fractionDigits;
    }
    // A sign with no digits after it is no number at all: +0, like any
    // other field without a number ("-" must not come back as "-0").
    if (leadingDigits + fractionDigits == 0) return 0.0;
    const char* mantissaEnd = q;
    if (q < end && (*q == 'e' || *q == 'E')) {
        const char* r = q + 1;
        if (r < end && (*r == '+' || *r == '-')) ++r;
        if (r < end && isDigit(*r)) {
            while (r < end && isDigit(*r)) ++r;
            q = r;
        }
    }

    double value = 0.0;
    auto result = std::from_chars(start, q, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Like strtod: too large gives infinity, too small gives zero.
        // Where does the first non-zero digit sit relative to the point?
        long long magnitude = 0;
        bool seenNonZero = false, afterPoint = false;
        for (const char* d = start; d < mantissaEnd; ++d) {
            if (*d == '.') { afterPoint = true; continue; }
            if (!seenNonZero && *d != '0') seenNonZero = true;
            if (!seenNonZero && afterPoint) --magnitude;
            if (seenNonZero && !afterPoint) ++magnitude;
        }
        // Capped far beyond any digit count a line can hold, so the sum
        // below keeps its sign without overflowing.
        long long exponent = 0;
        if (mantissaEnd < q) {
            const char* r = mantissaEnd + 1;
            bool negativeExponent = *r == '-';
            if (*r == '+' || *r == '-') ++r;
            for (; r < q && exponent < 1000000000000000LL; ++r) exponent = exponent * 10 + (*r - '0');
            if (negativeExponent) exponent = -exponent;
        }
        value = seenNonZero && magnitude + exponent > 0 ? HUGE_VAL : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

float narrowFileNumber(double value) {
    // A value beyond single precision would become infinity, which the
    // writer cannot write so that it reads back ("inf" reads as 0). It is
    // kept as the largest finite value of its sign instead: written as
    // 3.40282e+038, that reads back as a finite value which writes the same
    // text again, so a loaded bank survives any number of saves. Values in
    // range, those that round to the largest value included, narrow as ever.
    const float narrowed = static_cast<float>(value);
    if (std::isinf(narrowed)) return std::copysign(std::numeric_limits<float>::max(), narrowed);
    return narrowed;
}

std::string writeProgramLine(const Program& program) {
    std::string line;
    for (int i = 0; i < kNumParams; ++i) {
        line += formatFileNumber(static_cast<double>(program.param[i]));
        line += ' ';
    }
    for (int i = 0; i < kProgramNameLength && program.name[i]; ++i) {
        char c = program.name[i];
        line += (c == '\r' || c == '\n') ? ' ' : c;
    }
    line += "\r\n";
    return line;
}

bool parseProgramLine(const std::string& line, Program& program) {
    try {
        // Each field is the text up to the next space, which is consumed;
        // the text after the last space is a field only when not empty.
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;) {
            size_t space = line.find(' ', start);
            if (space == std::string::npos) {
                if (start < line.size()) fields.push_back(line.substr(start));
                break;
            }
            fields.push_back(line.substr(start, space - start));
            start = space + 1;
        }
        if (fields.size() < static_cast<size_t>(kNumParams)) return false;

        std::string name;
        for (size_t i = kNumParams; i < fields.size(); ++i) {
            if (i > static_cast<size_t>(kNumParams)) name += ' ';
            name += fields[i];
        }
        Program parsed = program;
        for (int i = 0; i < kNumParams; ++i)
            parsed.param[i] = narrowFileNumber(parseFileNumber(fields[static_cast<size_t>(i)]));
        size_t length = name.size() < static_cast<size_t>(kProgramNameLength)
                            ? name.size()
                            : static_cast<size_t>(kProgramNameLength);
        // Copied byte for byte: a zero byte inside the name ends it, as a
        // terminated name would.
        std::memcpy(parsed.name, name.data(), length);
        parsed.name[length] = 0;
        program = parsed;
        return true;
    } catch (...) {
        // Out of memory while splitting: the line is dropped, the program kept.
        return false;
    }
}
