// The built `pelqa` program, run as a user runs it: renders, program
// commands, and every kind of bad input, which must end with one line of
// error, the documented exit status and no half-written file.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"
#include "tests/tools/SmfBytes.h"
#include "tests/tools/ToolRun.h"

// Passed to posix_spawn so that the spawned tool inherits this test's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using clitest::Result;

// left and right stay empty unless the file has exactly two channels.
struct Audio {
    int rate = 0, channels = 0;
    std::vector<double> left, right;
};

// Gives zero rate and channels and no samples when libsndfile cannot open the file; samples come
// interleaved, so frame i is at 2i (left) and 2i+1 (right).
Audio readWav(const std::string& path) {
    Audio a;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return a;
    a.rate = info.samplerate;
    a.channels = info.channels;
    std::vector<double> all(size_t(info.frames) * size_t(info.channels));
    sf_readf_double(f, all.data(), info.frames);
    sf_close(f);
    // The channel check sits in the loop condition, so a file that is not stereo yields empty
    // vectors and is never read as pairs.
    for (sf_count_t i = 0; i < info.frames && info.channels == 2; ++i) {
        a.left.push_back(all[size_t(2 * i)]);
        a.right.push_back(all[size_t(2 * i + 1)]);
    }
    return a;
}

// One note: on at 0.25 s, off at 0.5 s (96 ticks per quarter at 120 bpm).
std::vector<uint8_t> oneNoteSong() {
    // Delta 0x30 is 48 ticks, half of a 96-tick quarter: note 57 turns on after 48 ticks and off
    // 48 ticks later, and then comes the end-of-track meta event.
    return smfbytes::file(
        0, 96, {smfbytes::track({0x30, 0x90, 57, 100, 0x30, 0x80, 57, 0, 0x00, 0xFF, 0x2F, 0x00})});
}

class Cli : public clitest::ToolRun {};

// dladdr on the address of std::cos names the shared object that defines it, which is a real
// library but not a plug-in; the result is empty if dladdr fails or gives no file name.
std::string libmPath() {
    Dl_info info{};
    double (*cosine)(double) = std::cos;
    return dladdr(reinterpret_cast<void*>(cosine), &info) && info.dli_fname ? info.dli_fname : "";
}

}  // namespace

// With no song the tool plays its demo; the first stdout line must begin "Wrote <path>: ", and
// demo.wav must be the only file, so no temporary file is left.
TEST_F(Cli, RendersTheDemoSongWhenGivenNoSong) {
    const Result r = run({"render", "-o", at("demo.wav")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Wrote " + at("demo.wav") + ": ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("dBFS"), std::string::npos);
    EXPECT_NE(r.out.find("realtime"), std::string::npos);
    EXPECT_EQ(r.err, "");  // no progress bar away from a terminal
    EXPECT_EQ(files(), (std::set<std::string>{"demo.wav"}));

    const Audio a = readWav(at("demo.wav"));
    ASSERT_EQ(a.channels, 2);
    EXPECT_EQ(a.rate, 44100);
    const double seconds = double(a.left.size()) / a.rate;
    EXPECT_GE(seconds, 28.0);  // the song, then its release, at most 10 s more
    EXPECT_LE(seconds, 38.5);
    double peak = 0;
    for (double v : a.left) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.01);
    // Exact equality: the demo puts the same signal in both channels.
    EXPECT_EQ(a.left, a.right);
}

// Expected bounds: block 128 starts at 11904 and its ticks reach 12003; block 37 starts at 11988
// and its tick is 12021; blocks 1000, 125 and 80 start exactly at 12000.
TEST_F(Cli, NotesPlayAtTheirFrameWhateverTheBlockSize) {
    testhost::writeFile(at("note.mid"), oneNoteSong());
    // 0.25 s at 48 kHz is frame 12000: at offset 96 of a block of 128, at
    // offset 12 of a block of 37, and at the start of a block of 1000, 125
    // or 80. The synth's filter opens at its first control tick after the
    // note; ticks come every 33 samples from the start of the first block
    // that is not skipped as silent, the block holding the note. So the
    // first sound comes at the latest one sample after that tick, and a note
    // played a block late or early shows.
    std::vector<Audio> aligned;
    for (const char* block : {"128", "37", "1000", "125", "80"}) {
        const size_t size = size_t(std::atoi(block));
        // Integer division rounds down to the start of the block that holds frame 12000, e.g.
        // 12000 / 128 * 128 = 11904.
        const size_t blockStart = 12000 / size * size;
        size_t tick = blockStart;
        while (tick < 12000) tick += 33;
        const Result r = run({"render", at("note.mid"), "-o", at("note.wav"), "--rate", "48000",
                              "--block", block, "--format", "float"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Audio a = readWav(at("note.wav"));
        ASSERT_GT(a.left.size(), 24000u);
        // Index of the first nonzero left sample, the frame where sound begins.
        const size_t sounding =
            size_t(std::find_if(a.left.begin(), a.left.end(), [](double v) { return v != 0; }) -
                   a.left.begin());
        EXPECT_GE(sounding, 12000u) << "block " << block;
        EXPECT_LE(sounding, tick + 1) << "block " << block;
        // Only the blocks of 1000, 125 and 80 land here; 128 and 37 do not begin at 12000.
        if (blockStart == 12000) aligned.push_back(a);
    }
    // A block that starts where the note does sounds the same whatever its
    // length, until the release at frame 24000.
    for (size_t k = 1; k < aligned.size(); ++k)
        EXPECT_TRUE(std::equal(aligned[0].left.begin(), aligned[0].left.begin() + 24000,
                               aligned[k].left.begin()))
            << "aligned render " << k;
}

// Both files are written as 32-bit float, so equal samples mean the double-precision render,
// rounded to float, matches the single-precision render exactly.
TEST_F(Cli, DoublePrecisionGivesTheSingleValuesUnrounded) {
    testhost::writeFile(at("note.mid"), oneNoteSong());
    ASSERT_EQ(run({"render", at("note.mid"), "-o", at("single.wav"), "--format", "float"}).exitCode,
              0);
    ASSERT_EQ(
        run({"render", at("note.mid"), "-o", at("double.wav"), "--format", "float", "--double"})
            .exitCode,
        0);
    const Audio single = readWav(at("single.wav")), twice = readWav(at("double.wav"));
    ASSERT_FALSE(single.left.empty());
    EXPECT_EQ(single.left, twice.left);
}

// Each format name is paired with the libsndfile subtype the file must report.
TEST_F(Cli, WritesTheChosenSampleFormat) {
    testhost::writeFile(at("note.mid"), oneNoteSong());
    const struct {
        const char* format;
        int subtype;
    } cases[] = {{"16", SF_FORMAT_PCM_16}, {"24", SF_FORMAT_PCM_24}, {"float", SF_FORMAT_FLOAT}};
    for (const auto& c : cases) {
        ASSERT_EQ(run({"render", at("note.mid"), "-o", at("f.wav"), "--format", c.format,
                       "--rate", "22050"}).exitCode, 0);
        SF_INFO info{};
        SNDFILE* f = sf_open(at("f.wav").c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr);
        sf_close(f);
        // RF64 that stays a plain RIFF WAVE file below 4 GiB.
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, c.subtype) << c.format;
        const std::string bytes = testhost::readFile(at("f.wav"));
        // Bytes 0 to 3 and 8 to 11 of a RIFF WAVE header hold "RIFF" and "WAVE"; bytes 4 to 7 hold
        // the size and are skipped.
        EXPECT_EQ(bytes.substr(0, 4) + bytes.substr(8, 4), "RIFFWAVE") << c.format;
        EXPECT_EQ(info.samplerate, 22050);
        EXPECT_EQ(info.channels, 2);
    }
}

// Exit statuses checked: 2 for a bad song, bank, preset or program, 3 for plug-in failures, 4 for
// outputs that cannot be written. cut.mid drops its last five bytes so the track ends early, and
// notbank.tnb holds a preset header where a bank is expected.
TEST_F(Cli, BadInputEndsWithOneLineAndNoOutput) {
    testhost::writeFile(at("text.mid"), std::string("this is not a MIDI file\n"));
    std::vector<uint8_t> cut = oneNoteSong();
    cut.resize(cut.size() - 5);
    testhost::writeFile(at("cut.mid"), cut);
    testhost::writeFile(at("good.mid"), oneNoteSong());
    testhost::writeFile(at("notbank.tnb"), std::string("PELQA Preset\r\n0 0 0\r\n"));
    fs::create_directory(at("folder"));
    const std::string libm = libmPath();
    ASSERT_FALSE(libm.empty());

    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{"render", at("missing.mid")}, 2, "missing.mid"},
        {{"render", at("text.mid")}, 2, "MIDI"},
        {{"render", at("cut.mid")}, 2, "truncated"},
        {{"render", at("folder")}, 2, "folder"},
        {{"render", at("good.mid"), "--program", "99"}, 2, "no program 99"},
        {{"render", at("good.mid"), "--program", "No Such Sound"}, 2, "No Such Sound"},
        {{"render", at("good.mid"), "--bank", at("missing.tnb")}, 2, "missing.tnb"},
        {{"render", at("good.mid"), "--bank", at("notbank.tnb")}, 2, "not a PELQA bank"},
        {{"render", at("good.mid"), "--preset", at("good.mid")}, 2, "not a PELQA preset"},
        {{"render", at("good.mid"), "--plugin", libm}, 3, "not a VST 2.4 plug-in"},
        {{"render", at("good.mid"), "--plugin", PELQA_NULL_PLUGIN}, 3, "returned no plug-in"},
        {{"render", at("good.mid"), "--plugin", at("missing.so")}, 3, "missing.so"},
        {{"render", at("good.mid"), "--plugin", at("text.mid")}, 3, "cannot load"},
        {{"render", at("good.mid"), "--plugin", PELQA_CRASH_PLUGIN}, 3, "crashed while rendering"},
        {{"render", at("good.mid"), "--bank", at("notbank.tnb"), "--plugin", PELQA_CRASH_PLUGIN},
         3,
         "needs PELQA"},
        {{"export-bank", at("nofolder/b.tnb")}, 4, "nofolder"},
        {{"export-preset", "7", at("folder")}, 4, "folder"},
        {{"programs", "--bank", at("folder")}, 2, "folder"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // Every render gets an output path, so a failure that wrote anything would show up as a
        // new file.
        if (args[0] == "render") args.insert(args.end(), {"-o", at("out.wav")});
        // Snapshot of the folder, compared after the run: a failed command must add nothing, not
        // even a temporary file.
        const std::set<std::string> before = files();
        const Result r = run(args);
        // Label for the failure messages; it uses at most the first three arguments.
        const std::string line = args[0] + " " + args[1] + " " + (args.size() > 2 ? args[2] : "");
        EXPECT_EQ(r.exitCode, c.exitCode) << line << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("pelqa: error: ", 0), 0u) << line << "\n" << r.err;
        // Exactly one newline means exactly one line of error.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << line << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << line << "\n" << r.err;
        EXPECT_EQ(files(), before) << line;  // no output, no temporary file left over
    }

    // Unwritable output: a missing folder, a folder.
    for (const std::string& out : {at("nofolder/out.wav"), at("folder")}) {
        const Result r = run({"render", at("good.mid"), "-o", out});
        EXPECT_EQ(r.exitCode, 4) << out << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("pelqa: error: cannot write " + out, 0), 0u) << r.err;
    }

    // A render that fails half way leaves an older file of that name alone.
    testhost::writeFile(at("out.wav"), std::string("older file"));
    // The crash plug-in fails during the render, after the tool has started its output; the older
    // out.wav must keep its old contents.
    EXPECT_EQ(run({"render", at("good.mid"), "-o", at("out.wav"), "--plugin", PELQA_CRASH_PLUGIN})
                  .exitCode,
              3);
    EXPECT_EQ(testhost::readFile(at("out.wav")), "older file");
}

// Each case must exit 1 with an error that points to --help; the empty case gives no command at
// all.
TEST_F(Cli, CommandLineMistakesAreUsageErrors) {
    const std::vector<std::string> cases[] = {
        {},
        {"plays"},
        {"play", "song.mid"},
        {"play", "--midi"},
        {"play", "--no-gui=yes"},
        {"play", "--rate", "48000"},
        {"render", "--no-gui"},
        {"render", "--volume", "3"},
        {"render", "--rate", "1000"},
        {"render", "--rate", "44k"},
        {"render", "--block", "0"},
        {"render", "--format", "8"},
        {"render", "a.mid", "b.mid"},
        {"render", "-o"},
        {"programs", "--double"},
        {"export-preset", "7"},
        {"export-bank"},
    };
    for (const auto& args : cases) {
        const Result r = run(args);
        EXPECT_EQ(r.exitCode, 1) << (args.empty() ? "(nothing)" : args[0]) << " " << r.err;
        EXPECT_EQ(r.err.rfind("pelqa: error: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    }
}

// 129, 131 and 143 are 128 plus SIGHUP, SIGQUIT and SIGTERM, the statuses of a run stopped by
// those signals.
TEST_F(Cli, HelpTellsCommandsOptionsAndExitStatus) {
    const Result overview = run({"--help"});
    EXPECT_EQ(overview.exitCode, 0);
    for (const char* word :
         {"render", "programs", "export-bank", "export-preset", "info", "Exit status", "129",
          "131", "143"})
        EXPECT_NE(overview.out.find(word), std::string::npos) << word;
    const Result render = run({"render", "--help"});
    EXPECT_EQ(render.exitCode, 0);
    for (const char* word : {"--program", "--bank", "--preset", "--rate", "--block", "--double",
                             "--format", "--plugin", "--gain", "--normalize"})
        EXPECT_NE(render.out.find(word), std::string::npos) << word;
    // "help render" must print exactly what "render --help" prints.
    EXPECT_EQ(run({"help", "render"}).out, render.out);
}

TEST_F(Cli, ProgramsBanksAndPresetsRoundTripThroughThePlugin) {
    const Result list = run({"programs"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    // 99 lines means 99 programs, numbered with the number right-aligned in two columns.
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 99);
    EXPECT_NE(list.out.find("\n 7  Mono Glide\n"), std::string::npos);
    EXPECT_NE(list.out.find("\n98  Empty\n"), std::string::npos);

    ASSERT_EQ(run({"export-bank", at("factory.tnb")}).exitCode, 0);
    std::string bank = testhost::readFile(at("factory.tnb"));
    EXPECT_EQ(bank.rfind("PELQA Preset Bank\r\n", 0), 0u);
    // The bank is a header line and then 99 more lines, each ending in CRLF.
    EXPECT_EQ(std::count(bank.begin(), bank.end(), '\n'), 100);

    // Rename program 3 and change its cutoff (the 7th value) in the file.
    const size_t nameAt = bank.find("Solid Backing\r\n");
    ASSERT_NE(nameAt, std::string::npos);
    // "Solid Backing" is 13 characters; the new name keeps a double space, which must survive the
    // whole round trip.
    bank.replace(nameAt, 13, "My  Pad");
    const size_t lineStart = bank.rfind('\n', nameAt) + 1;
    size_t field = lineStart;
    // Moving past six spaces from the start of the line lands on the seventh value.
    for (int i = 0; i < 6; ++i) field = bank.find(' ', field) + 1;
    bank.replace(field, bank.find(' ', field) - field, "0.125");
    testhost::writeFile(at("edited.tnb"), bank);

    const Result edited = run({"programs", "--bank", at("edited.tnb")});
    EXPECT_NE(edited.out.find("\n 3  My  Pad\n"), std::string::npos) << edited.out;
    // Loaded through the host interface and read back: the same bytes.
    ASSERT_EQ(run({"export-bank", at("again.tnb"), "--bank", at("edited.tnb")}).exitCode, 0);
    // Loading the edited bank and exporting it again must give the same bytes, so both 0.125 and
    // the double-spaced name come back unchanged.
    EXPECT_EQ(testhost::readFile(at("again.tnb")), bank);

    // The program is found by name without regard to case; the stored cutoff of 0.125 is shown as
    // 12.5.
    const Result info = run({"info", "--bank", at("edited.tnb"), "--program", "my  pad"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("Program 3 \"My  Pad\""), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Cutoff    12.5"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Unique ID   760438320"), std::string::npos);
    EXPECT_NE(info.out.find("Vendor      Tenvik Software"), std::string::npos);

    ASSERT_EQ(run({"export-preset", "303 saw bass", at("bass.tnp")}).exitCode, 0);
    const std::string preset = testhost::readFile(at("bass.tnp"));
    EXPECT_EQ(preset.rfind("PELQA Preset\r\n", 0), 0u);
    // The last 14 bytes are the 12-character name and CRLF; the lower-case name given on the
    // command line was matched to the stored spelling.
    EXPECT_EQ(preset.substr(preset.size() - 14), "303 Saw Bass\r\n");
    // A preset goes into the program that plays, name and values.
    const Result loaded = run({"info", "--program", "40", "--preset", at("bass.tnp")});
    EXPECT_NE(loaded.out.find("Program 40 \"303 Saw Bass\""), std::string::npos) << loaded.out;
    EXPECT_NE(loaded.out.find("Octave    -2 oct"), std::string::npos) << loaded.out;

    // Bank, program by name, preset, double precision and 16-bit output all in one render.
    const Result r = run({"render", "-o", at("pad.wav"), "--bank", at("edited.tnb"), "--program",
                          "My  Pad", "--preset", at("bass.tnp"), "--double", "--format", "16"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// Second byte pair 0x92 0x60 is a variable-length delta of 18 × 128 + 96 = 2400 ticks; at one tick
// per quarter and 120 bpm that is 1200 s.
TEST_F(Cli, InterruptedRenderLeavesNoFile) {
    // Twenty minutes of one held note: far longer than the test waits.
    testhost::writeFile(at("long.mid"),
         smfbytes::file(0, 1, {smfbytes::track({0x00, 0x90, 60, 100, 0x92, 0x60, 0x80, 60, 0})}));
    std::vector<std::string> all = {PELQA_CLI_PATH, "render",   at("long.mid"), "-o",
                                    at("long.wav"), "--format", "float"};
    std::vector<char*> argv;
    // data() gives a writable char*; the strings in all must outlive argv, which points into them.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    // Interrupt once the render is writing its temporary file.
    for (int waited = 0; waited < 1000 && files().size() < 2; ++waited) ::usleep(10 * 1000);
    EXPECT_EQ(files().size(), 2u);
    ::kill(pid, SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The tool has to catch SIGINT and exit by itself, so that it can remove its temporary file
    // first, rather than being killed by the signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
    EXPECT_EQ(files(), (std::set<std::string>{"long.mid"}));
}

// Runs only if that shared object is readable; the same command line must work with an instrument
// that is not PELQA.
TEST_F(Cli, RendersThroughAPeerInstrument) {
    const char* peer = "/usr/lib/vst/amsynth_vst.so";
    if (::access(peer, R_OK) != 0) GTEST_SKIP() << peer << " is not installed";
    // The same command line as for PELQA: --double falls back with a warning.
    const Result r =
        run({"render", "-o", at("peer.wav"), "--plugin", peer, "--program", "1", "--double"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("only in single precision"), std::string::npos) << r.err;
    const Audio a = readWav(at("peer.wav"));
    double peak = 0;
    for (double v : a.left) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.01);
    // PELQA's files need PELQA.
    EXPECT_EQ(run({"export-bank", at("x.tnb"), "--plugin", peer}).exitCode, 3);
}
