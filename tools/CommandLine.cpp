/*
 * Parses pelqa's words in two passes. The first pass splits them into the command, its plain
 * arguments and a list of (option, value) pairs, handling "-o", "--name=value", "--name value",
 * flags and a "--" that ends the options. Once the command is known, the second pass checks each
 * pair against that command's entry in kCommands, converts it into Options and then checks the
 * argument count. Every error goes through usage, which throws ToolError with kExitUsage. The file
 * also holds the help texts, one per command plus the overview.
 */
#include "tools/CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <set>

#include "tools/ToolError.h"

namespace tool {
namespace {

// minArguments and maxArguments bound the plain arguments, both inclusive; options lists the long
// option names the command accepts.
struct CommandInfo {
    const char* name;
    int minArguments;
    int maxArguments;
    std::set<std::string> options;  // long names of the options it takes
};

// "help" is not listed here because parseCommandLine turns it into the help flag before any
// lookup. For example, export-preset needs exactly two arguments and render at most one.
const CommandInfo kCommands[] = {
    {"render", 0, 1,
     {"output", "program", "bank", "preset", "rate", "block", "double", "format", "plugin", "gain",
      "normalize"}},
    {"programs", 0, 0, {"bank", "plugin"}},
    {"export-bank", 1, 1, {"bank", "plugin"}},
    {"export-preset", 2, 2, {"bank", "plugin"}},
    {"info", 0, 0, {"program", "bank", "preset", "plugin"}},
    {"check-sounds", 0, 0, {"program", "bank", "preset", "png", "plugin"}},
    {"play", 0, 0, {"program", "bank", "plugin", "connect", "midi", "no-gui"}},
};

// A linear search by exact name; it returns nullptr for a name that is not in the table.
const CommandInfo* findCommand(const std::string& name) {
    for (const CommandInfo& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

// Adds a pointer to the right help, e.g. "(see 'pelqa render --help')", or "(see 'pelqa --help')"
// when no command is known yet. It never returns.
[[noreturn]] void usage(const std::string& message, const std::string& command) {
    throw ToolError(kExitUsage, message + " (see 'pelqa " + (command.empty() ? "" : command + " ") +
                                    "--help')");
}

// strtol in base 10; the value is rejected when the text is empty, has characters left after the
// number, overflows (errno) or lies outside [low, high]. "48000" passes and "44.1k" stops at '.',
// so it fails. The cast to int is exact because both bounds are ints.
int wholeNumber(const std::string& option, const std::string& text, int low, int high,
                const std::string& command) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || errno != 0 || value < low || value > high)
        usage("--" + option + " needs a whole number from " + std::to_string(low) + " to " +
                  std::to_string(high) + ", not '" + text + "'",
              command);
    return int(value);
}

// Works like wholeNumber but with strtod. The negated range test also rejects "nan", since every
// comparison with NaN is false. The bounds in the message are cut to whole numbers.
double decibelValue(const std::string& option, const std::string& text, double low, double high,
                    const std::string& command) {
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != 0 || errno != 0 || !(value >= low && value <= high))
        usage("--" + option + " needs decibels from " + std::to_string(int(low)) + " to " +
                  std::to_string(int(high)) + ", not '" + text + "'",
              command);
    return value;
}

// Options that take no value, and options that need one.
const std::set<std::string> kFlags = {"double", "connect", "no-gui"};
// "normalize" is in neither set because its value is optional and can only be attached with '='. A
// name in neither set that is not "normalize" is an unknown option.
const std::set<std::string> kValued = {"output", "program", "bank",   "preset", "rate", "block",
                                       "format", "plugin",  "gain",   "png",    "midi"};

}  // namespace

Options parseCommandLine(const std::vector<std::string>& args) {
    Options o;
    std::vector<std::pair<std::string, std::string>> given;  // option, value
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The first word that is not an option becomes the command and the rest become arguments.
        // Options may therefore come before the command: "--bank x.tnb programs" works because
        // option checks wait for the second pass.
        if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
            if (o.command.empty())
                o.command = a;
            else
                o.arguments.push_back(a);
            continue;
        }
        // After "--", every word is an argument, so a file named like "-x.mid" can still be given.
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        // Help and version only set flags here; what they do is decided after the loop.
        if (a == "-h" || a == "--help") {
            o.help = true;
            continue;
        }
        if (a == "--version") {
            o.version = true;
            continue;
        }
        std::string name, value;
        bool hasValue = false;
        // "-o" is the only short option. Any other single-dash word, including "-o=x", is an
        // unknown option.
        if (a == "-o") {
            name = "output";
        } else if (a.compare(0, 2, "--") == 0) {
            // The split is at the first '=': "--gain=-3" gives name "gain" and value "-3".
            // "--bank=" gives an empty value, which the second pass rejects.
            const size_t eq = a.find('=');
            name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            if (eq != std::string::npos) {
                value = a.substr(eq + 1);
                hasValue = true;
            }
        } else {
            usage("unknown option '" + a + "'", o.command);
        }
        // A detached value is never taken for normalize: in "--normalize -3" the "-3" is read next
        // as an option of its own and rejected as unknown.
        if (name == "normalize") {
            // A flag whose level may be attached: --normalize or --normalize=-3.
        } else if (kFlags.count(name)) {
            if (hasValue) usage("--" + name + " takes no value", o.command);
        } else if (kValued.count(name)) {
            // The next word is taken whatever it looks like, so "--gain -6" works; a valued option
            // as the last word is an error.
            if (!hasValue) {
                if (i + 1 >= args.size()) usage(a + " needs a value", o.command);
                value = args[++i];
            }
        } else {
            usage("unknown option '" + a + "'", o.command);
        }
        // Pairs keep their order, so when an option repeats, the later value is assigned last and
        // wins ("--rate 48000 --rate 96000" gives 96000).
        given.emplace_back(name, value);
    }

    // "pelqa help render" shows render's help; any words after the first are dropped.
    if (o.command == "help") {  // "pelqa help [COMMAND]"
        o.help = true;
        o.command = o.arguments.empty() ? "" : o.arguments[0];
        o.arguments.clear();
    }
    // --version returns before any other check, even an unknown command. An unknown command is
    // rejected even with --help, and help returns before the options are checked.
    if (o.version) return o;
    const CommandInfo* command = o.command.empty() ? nullptr : findCommand(o.command);
    if (!o.command.empty() && !command) usage("unknown command '" + o.command + "'", "");
    if (o.help) return o;
    // Only reached without help, so a bare "pelqa" with options but no command is a usage error.
    if (!command) usage("no command given", "");

    for (const auto& [name, value] : given) {
        // For example, "programs --rate 48000" fails with "'programs' takes no --rate option".
        if (!command->options.count(name))
            usage("'" + o.command + "' takes no --" + name + " option", o.command);
        if (name == "output") o.output = value;
        if (name == "program") o.program = value;
        if (name == "bank") o.bank = value;
        if (name == "preset") o.preset = value;
        if (name == "plugin") o.plugin = value;
        if (name == "png") o.pngFolder = value;
        if (name == "double") o.doublePrecision = true;
        if (name == "midi") o.midiPort = value;
        if (name == "no-gui") o.noGui = true;
        // The rate must be 8000 to 384000 and the block size 1 to 8192, as the constants in the
        // header set.
        if (name == "rate")
            o.sampleRate = wholeNumber(name, value, kMinSampleRate, kMaxSampleRate, o.command);
        if (name == "block") o.blockSize = wholeNumber(name, value, 1, kMaxBlockSize, o.command);
        if (name == "format") {
            if (value == "16")
                o.format = SampleFormat::Pcm16;
            else if (value == "24")
                o.format = SampleFormat::Pcm24;
            else if (value == "float")
                o.format = SampleFormat::Float;
            else
                usage("--format is 16, 24 or float, not '" + value + "'", o.command);
        }
        if (name == "gain") o.gainDb = decibelValue(name, value, kMinGainDb, kMaxGainDb, o.command);
        // A bare --normalize keeps the default of -1 dBFS. The continue skips the empty-value test
        // below, which would otherwise reject it.
        if (name == "normalize") {
            o.normalize = true;
            if (!value.empty())
                o.normalizeDb =
                    decibelValue(name, value, kMinNormalizeDb, kMaxNormalizeDb, o.command);
            continue;
        }
        // This catches an empty value given to a valued option, e.g. "--output=" or "--output ''".
        if (value.empty() && !kFlags.count(name))
            usage("--" + name + " needs a value", o.command);
    }
    // The test is on the value, not on whether --gain was given, so "--gain 0 --normalize" is
    // accepted.
    if (o.normalize && o.gainDb != 0)
        usage("--gain and --normalize do not go together", o.command);
    const int count = int(o.arguments.size());
    // Only export-preset and export-bank have a minimum above zero, hence the two wordings of the
    // message.
    if (count < command->minArguments)
        usage("'" + o.command + "' needs " +
                  (o.command == "export-preset" ? std::string("a program and a file name")
                                                : std::string("a file name")),
              o.command);
    // The index maxArguments is the first argument too many: "render a.mid b.mid" reports 'b.mid'.
    if (count > command->maxArguments)
        usage("unexpected argument '" + o.arguments[size_t(command->maxArguments)] + "'",
              o.command);
    return o;
}

// Any name not matched below, including an empty one, gets the overview text.
std::string helpText(const std::string& command) {
    if (command == "render")
        return R"(Usage: pelqa render [SONG.mid] [-o OUT.wav] [OPTIONS]

Plays a Standard MIDI File (format 0 or 1, all channels) through the plug-in
and writes what it renders to a WAV file. Without a song it plays the demo
song built into pelqa. After the song the sound rings out until it falls
silent (below -90 dBFS), for at most 10 seconds.

Options:
  -o, --output OUT.wav   the file to write (default: the song's name with
                         .wav, in the current folder; demo.wav for the demo)
      --program N|NAME   play the whole song with this program, by number or
                         name; the song's own program changes are then ignored
      --bank FILE.tnb    load this bank into the plug-in first
      --preset FILE.tnp  load this preset into the program that plays; the
                         song's program changes are then ignored
      --rate HZ          sample rate, 8000 to 384000 (default 44100)
      --block FRAMES     largest block handed to the plug-in, 1 to 8192
                         (default 512); blocks are cut shorter where a
                         controller or program change falls, so each one
                         acts at its exact frame
      --double           render in double precision (64-bit samples); a
                         plug-in without it renders in single, with a warning
      --format F         16, 24 or float: the WAV sample format (default 24);
                         files past 4 GiB are written as RF64
      --gain DB          scale every sample by DB decibels (-120 to 60)
      --normalize[=DB]   bring the peak to DB dBFS (-60 to 0, default -1)
                         after the render, from a float copy kept beside
                         the output; not with --gain
      --plugin PATH      the VST 2.4 instrument to load (default: pelqa.so
                         beside this program); --bank and --preset need PELQA
  -h, --help             show this help

At the end one line sums up: length, peak and RMS level, the most notes held
at once, the plug-in's CPU time and how many times faster than real time it
rendered. A progress bar shows on a terminal while a long render runs.
The file appears only when the render succeeded; an existing file keeps its
permissions and a symbolic link is written through. A device or named pipe
as OUT.wav is written to, never replaced (-o /dev/null times a render;
-o /dev/stdout writes to standard output, and the summary to standard error).
SONG.mid may be a named pipe, or '-' for standard input (the output is then
stdin.wav unless -o says otherwise); pelqa says when it waits for data.
'pelqa --help' lists the exit statuses.
)";
    if (command == "programs")
        return R"(Usage: pelqa programs [--bank FILE.tnb] [--plugin PATH]

Lists the plug-in's programs with their numbers: the factory bank, or the
bank loaded from FILE.tnb.
)";
    if (command == "export-bank")
        return R"(Usage: pelqa export-bank OUT.tnb [--bank IN.tnb] [--plugin PATH]

Writes the plug-in's whole bank of 99 programs to a bank file: the factory
bank, or the bank loaded from IN.tnb.
)";
    if (command == "export-preset")
        return R"(Usage: pelqa export-preset N|NAME OUT.tnp [--bank IN.tnb] [--plugin PATH]

Writes one program, by number or name, to a preset file: from the factory
bank, or from the bank loaded from IN.tnb.
)";
    if (command == "info")
        return R"(Usage: pelqa info [--program N|NAME] [--bank FILE.tnb] [--preset FILE.tnp]
                  [--plugin PATH]

Shows the plug-in's identity and, for one program (the current one unless
--program chooses), every parameter with its name, value and display text.
)";
    // These two texts are kept beside their commands.
    if (command == "check-sounds") return checkSoundsHelp();
    if (command == "play") return playHelp();
    return R"(Usage: pelqa COMMAND [ARGUMENTS] [OPTIONS]

Renders MIDI files through the PELQA synthesizer plug-in, or any VST 2.4
instrument, and lists, exports and shows its programs.

Commands:
  render [SONG.mid] [-o OUT.wav]  render a MIDI file (the demo song if none)
                                  to a WAV file
  programs                        list the programs
  export-bank OUT.tnb             write the bank to a bank file
  export-preset N|NAME OUT.tnp    write one program to a preset file
  info                            show the plug-in's identity and a
                                  program's parameters
  check-sounds [--png DIR]        play a test phrase through every program
                                  and show its levels, pitch and tail
  play                            play the plug-in live as a JACK client,
                                  with its editor in a window

Options for every command:
  --plugin PATH    the plug-in to load (default: pelqa.so beside this program)
  --bank FILE.tnb  load this bank into the plug-in first
  -h, --help       show help; 'pelqa COMMAND --help' shows a command's options
  --version        show the version

Exit status:
  0  success
  1  the command line is wrong
  2  a song, bank or preset cannot be read, or there is no such program
  3  the plug-in cannot be loaded, returns no plug-in, or crashes
  4  the output file, or standard output or error, cannot be written
129  stopped by SIGHUP, 130 by SIGINT, 131 by SIGQUIT, 143 by SIGTERM (no
     half-written output is left behind; a signal ignored at the start,
     as under nohup, stays ignored)

Examples:
  pelqa render -o demo.wav
  pelqa render song.mid --program "303 Saw Bass" --format 16
  pelqa render song.mid --plugin /usr/lib/vst/amsynth_vst.so
  pelqa export-preset 7 mono-glide.tnp
)";
}

}  // namespace tool
