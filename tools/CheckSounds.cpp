// The check-sounds command: the sound-check phrase through every program,
// one table of figures, and a spectrogram per program on request.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/Commands.h"
#include "tools/CrashGuard.h"
#include "tools/Session.h"
#include "tools/SoundCheck.h"
#include "tools/Spectrogram.h"
#include "tools/ToolError.h"

namespace tool {
namespace {

using namespace soundcheck;

// One program's results: its figures from check, the print compared between programs, and the
// closest other program. nearest stays -1 when no other row exists, which the table prints as "-".
struct Row {
    int32_t program = 0;
    std::string name;
    Figures figures;
    Print print;
    int32_t nearest = -1;
    double nearestDistance = 0;
};

// Builds "NN-name.png": the program number padded to two digits, then the name with letters,
// digits and dots kept and each run of other characters turned into one dash. Program 7 "303 Saw
// Bass!" becomes "07-303-Saw-Bass.png". The leading digits stop the trimming loop from emptying
// the string, so an empty name gives "07.png".
std::string fileNameFor(int32_t program, const std::string& name) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d-", int(program));
    std::string file = number;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain || c == '.')
            file += c;
        else if (file.back() != '-')
            file += '-';
    }
    while (file.back() == '-' || file.back() == '.') file.pop_back();
    return file + ".png";
}

// NaN prints as "-", meaning no figure. Each finite value goes through snprintf into a
// 32-character buffer.
std::string number(double value, const char* format) {
    if (std::isnan(value)) return "-";
    if (value == HUGE_VAL) return "inf";
    if (value == -HUGE_VAL) return "-inf";
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The spectrogram's caption line. ">" before the tail marks a tail that hit the measuring cap, and
// the lowest f0 shows "-" unless it is positive.
std::string figureLine(const Figures& f) {
    return "chord peak " + number(f.chordPeakDb, "%+.1f") + " dBFS   loudness " +
           number(f.loudnessLufs, "%.1f") + " LUFS   middle C " + number(f.freshLevelDb, "%.1f") +
           " fresh, " + number(f.usedLowDb, "%.1f") + " to " + number(f.usedHighDb, "%.1f") +
           " used (spread " + number(f.spreadDb, "%.1f") + " dB)   lowest f0 " +
           (f.lowestHz > 0 ? number(f.lowestHz, "%.1f") + " Hz" : std::string("-")) + "   tail " +
           (f.tailCapped ? ">" : "") + number(f.tailSeconds, "%.1f") + " s";
}

// Takes the values by copy, so sorting leaves the caller's vector alone, and drops non-finite
// values first. {-14, NaN, -20, -16} gives -16; {-20, -16, -14, -10} gives 0.5 * (-16 + -14) =
// -15. With nothing finite left it returns -HUGE_VAL, printed as "-inf".
double median(std::vector<double> values) {
    values.erase(std::remove_if(values.begin(), values.end(),
                                [](double v) { return !std::isfinite(v); }),
                 values.end());
    if (values.empty()) return -HUGE_VAL;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Makes only the last folder of the path; an existing one is accepted, and any other failure
// throws kExitOutput with the system's reason.
void makeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        throw ToolError(kExitOutput, "cannot create folder " + path + ": " + std::strerror(errno));
}

}  // namespace

// Picks the programs on a throwaway session, renders each on two new sessions, then compares every
// pair and prints the table. Rate and block size from the command line are overridden.
int runCheckSounds(const Options& given) {
    Options options = given;
    options.sampleRate = int(kSampleRate);  // the phrase is fixed
    options.blockSize = 512;
    // Making the folder first means a path that cannot be created stops the command before any
    // rendering.
    if (!options.pngFolder.empty()) makeFolder(options.pngFolder);

    // Which programs: the one asked for, or every one not left "Empty".
    std::vector<int32_t> programs;
    std::vector<std::string> names;
    {
        // This session lives only inside the braces, so it is closed before the per-program
        // sessions open.
        auto host = openSession(options);
        if (!options.program.empty()) {
            programs.push_back(findProgram(*host, options.program));
        } else {
            for (int32_t p = 0; p < host->numPrograms(); ++p)
                if (host->programNameAt(p) != "Empty" || !options.preset.empty()) programs.push_back(p);
        }
        // A preset is checked on one program only: the one --program names, or else program 0.
        if (!options.preset.empty() && programs.size() > 1) programs.resize(1);
        // This is reached when the plug-in reports no programs, or every one is named "Empty".
        if (programs.empty()) throw ToolError(kExitInput, "no programs to check");
    }

    // Progress lines go out only when standard error is a terminal.
    const bool progress = ::isatty(STDERR_FILENO) == 1;
    std::vector<Row> rows;
    for (size_t i = 0; i < programs.size(); ++i) {
        // A fresh plug-in for each program: the first middle C must meet
        // voices that have never played.
        auto host = openSession(options);
        // The second instance plays the fresh middle C; both get the same program and preset.
        auto fresh = openSession(options);
        for (PluginHost* h : {host.get(), fresh.get()}) {
            h->setProgram(programs[i]);
            if (!options.preset.empty()) loadPreset(*h, options.preset);
        }
        Row row;
        row.program = programs[i];
        row.name = host->programName();
        if (progress) {
            // "\r" redraws one line, with the name padded to 24 characters so a shorter name
            // covers a longer one.
            std::fprintf(stderr, "\rchecking %d of %d: %-24s", int(i + 1),
                         int(programs.size()), row.name.c_str());
            std::fflush(stderr);
        }
        Recording recording;
        host->start(false);
        fresh->start(false);
        {
            // While this guard is alive, a crash is reported as the plug-in crashing "while
            // rendering" and exits with the plug-in status. The previous marker comes back when
            // the scope ends.
            CrashGuard::Inside inside("rendering");
            row.figures = check(host->effect(), fresh->effect(), recording);
        }
        fresh->stop();
        host->stop();
        // The print takes the measured loudness, so comparisons between programs are loudness
        // matched.
        row.print = printOf(recording, row.figures.loudnessLufs);
        if (!options.pngFolder.empty()) {
            const std::string path =
                options.pngFolder + "/" + fileNameFor(row.program, row.name);
            const std::string title = std::to_string(row.program) + "  " + row.name;
            if (!writeSpectrogram(path, recording, title, figureLine(row.figures)))
                throw ToolError(kExitOutput, "cannot write " + path);
        }
        rows.push_back(std::move(row));
    }
    // "\033[K" clears the progress line before the table.
    if (progress) std::fprintf(stderr, "\r\033[K");

    // Every ordered pair is visited. The strict < keeps the first of equally close programs in row
    // order, and a lone row keeps nearest at -1.
    for (Row& a : rows)
        for (const Row& b : rows) {
            if (&a == &b) continue;
            const double d = distance(a.print, b.print);
            if (a.nearest < 0 || d < a.nearestDistance) {
                a.nearest = b.program;
                a.nearestDistance = d;
            }
        }
    std::vector<double> loudness;
    for (const Row& r : rows) loudness.push_back(r.figures.loudnessLufs);
    const double middle = median(loudness);

    // Two header lines, names then units, with the same column widths as each row.
    std::printf("%3s  %-22s %6s %6s %6s %6s %13s %6s %5s %9s  %s\n", "#", "program", "peak", "loud",
                "spread", "fresh", "used", "low f0", "tail", "nearest", "flags");
    std::printf("%3s  %-22s %6s %6s %6s %6s %13s %6s %5s %9s\n", "", "", "dBFS", "LUFS", "dB",
                "dBFS", "dBFS", "Hz", "s", "# dB");
    for (const Row& r : rows) {
        const Figures& f = r.figures;
        std::string flags;
        // Written as !(figure <= limit) so that a NaN figure counts as out of bounds and is
        // flagged.
        if (!(f.chordPeakDb <= kMaxChordPeakDb)) flags += 'P';
        if (!(std::fabs(f.loudnessLufs - middle) <= kMaxLoudnessOffsetLu)) flags += 'L';
        if (!(f.spreadDb <= kMaxSpreadDb)) flags += 'S';
        // B is only judged when a pitch was found (lowestHz > 0).
        if (f.lowestHz > 0 && f.lowestHz < kMinBassHz) flags += 'B';
        if (f.tailCapped || f.tailSeconds > kMaxTailSeconds) flags += 'T';
        if (r.nearest >= 0 && r.nearestDistance < kMinDistanceDb) flags += 'D';
        const std::string used = number(f.usedLowDb, "%.1f") + ".." + number(f.usedHighDb, "%.1f");
        const std::string nearest =
            r.nearest < 0 ? "-" : std::to_string(r.nearest) + " " + number(r.nearestDistance, "%.1f");
        // %-22.22s both pads and cuts names to 22 characters, keeping the columns aligned.
        std::printf("%3d  %-22.22s %6s %6s %6s %6s %13s %6s %5s %9s  %s\n", int(r.program),
                    r.name.c_str(), number(f.chordPeakDb, "%+.1f").c_str(),
                    number(f.loudnessLufs, "%.1f").c_str(), number(f.spreadDb, "%.1f").c_str(),
                    number(f.freshLevelDb, "%.1f").c_str(), used.c_str(),
                    f.lowestHz > 0 ? number(f.lowestHz, "%.1f").c_str() : "-",
                    ((f.tailCapped ? ">" : "") + number(f.tailSeconds, "%.1f")).c_str(),
                    nearest.c_str(), flags.c_str());
    }
    // The count is the number of programs rendered, not the plug-in's program total.
    std::printf("\nmedian loudness %s LUFS over %d programs\n", number(middle, "%.1f").c_str(),
                int(rows.size()));
    std::printf(
        "flags: P chord peak above %.0f dBFS, L loudness more than %.0f LU from the median, "
        "S middle C spread above %.0f dB,\n       B bass fundamental below %.0f Hz, T tail "
        "longer than %.0f s, D nearest program closer than %.0f dB\n",
        kMaxChordPeakDb, kMaxLoudnessOffsetLu, kMaxSpreadDb, kMinBassHz, kMaxTailSeconds,
        kMinDistanceDb);
    return kExitOk;
}

}  // namespace tool

namespace tool {

// The phrase, figures and flags described here are the ones runCheckSounds prints.
std::string checkSoundsHelp() {
    return R"(Usage: pelqa check-sounds [--png DIR] [--program N|NAME] [--bank FILE.tnb]
                          [--preset FILE.tnp] [--plugin PATH]

Plays one fixed phrase through every program (those named "Empty" left out)
at 44.1 kHz, velocity 100, each program on a fresh plug-in: a chord C4 E4
G4 C5 held 2 s, a staccato line 72-79, a bass line 36-43 (1 s a note), then
middle C eight times; each part starts when the one before has died away.
A second fresh plug-in plays middle C once. One line per program:

  peak     sample peak of the chord, dBFS
  loud     integrated loudness of chord, staccato and bass (EBU R128), LUFS
  spread   loudest minus quietest of the nine middle Cs, dB
  fresh    middle C on voices that never played (RMS while held), dBFS
  used     quietest..loudest middle C on voices the phrase had used, dBFS
  low f0   lowest fundamental heard on the bass line, Hz ("-": no pitch)
  tail     chord release until 60 dB below the chord's peak, s
  nearest  the program that sounds most alike on the phrase, and how far
           apart the two are (RMS of their band levels, loudness matched)
  flags    figures outside the bank's rules (listed below the table)

Options:
      --png DIR          write a spectrogram of each program's phrase to DIR
                         (created if missing), named NN-name.png
      --program N|NAME   check only this program
      --preset FILE.tnp  check this preset (loaded into program 0, or the
                         one --program names)
      --bank FILE.tnb    load this bank first
      --plugin PATH      the VST 2.4 instrument to check
)";
}

}  // namespace tool
