// `pelqa check-sounds` run as a user runs it: the table, its flags, the
// spectrograms, and the mistakes a user can make.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Outcome of one run of the tool; exitCode stays -1 unless the process exited normally, so a run
// killed by a signal never matches an expected status.
struct Result {
    int exitCode = -1;
    std::string out, err;
};

class CheckSounds : public ::testing::Test {
protected:
    // Each test process gets its own folder named after its pid, and anything left there by an
    // earlier run with the same pid is removed before use.
    void SetUp() override {
        dir = (fs::temp_directory_path() / ("pelqa-check-sounds-" + std::to_string(::getpid())))
                  .string();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Arguments are plain words and paths inside `dir`: no quoting needed
    // beyond the single quotes.
    Result run(const std::string& args) const {
        // Only the tool path and the two capture files are quoted; args are pasted as they are, so
        // the shell splits them into words and tests quote their own paths.
        const std::string command = std::string("'") + PELQA_CLI_PATH + "' " + args + " >'" + dir +
                                    "/.out' 2>'" + dir + "/.err'";
        const int status = std::system(command.c_str());
        Result r;
        // WIFEXITED is false when a signal ended the shell or the tool, which gives -1.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = testhost::readFile(dir + "/.out");
        r.err = testhost::readFile(dir + "/.err");
        return r;
    }

    // Set by SetUp; every path a test hands to the tool lives under it, and TearDown deletes it
    // all.
    std::string dir;
};

// The row has the program number right-aligned before the name, and the picture is named with two
// digits and the name joined by dashes; bytes 1 to 3 of a PNG signature read "PNG", and no ".part"
// file may be left behind.
TEST_F(CheckSounds, PrintsOneRowAndWritesItsSpectrogram) {
    const Result r = run("check-sounds --program 7 --png '" + dir + "/pictures'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("  7  Mono Glide"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("median loudness"), std::string::npos);
    const std::string png = testhost::readFile(dir + "/pictures/07-Mono-Glide.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_FALSE(fs::exists(dir + "/pictures/07-Mono-Glide.png.part"));
}

// The preset line is a header and then the values and name on one line; the test only reads the
// flags column, the last word of the row that holds "Deep".
TEST_F(CheckSounds, FlagsWhatBreaksTheRules) {
    // A bass two octaves down with a long release: C2 at 16 Hz, a tail
    // past 8 s.
    testhost::writeFile(dir + "/deep.tnp",
                        "PELQA Preset\n0 0.5 0.5 0.6 0.3 0.5 0.3 0 0.5 0 0 0 0 1 0 0 0.5 1 0.9 "
                        "0.5 0.49 0 0 0.5 1 Deep\n");
    const Result r = run("check-sounds --preset '" + dir + "/deep.tnp'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const size_t row = r.out.find("Deep");
    ASSERT_NE(row, std::string::npos) << r.out;
    // The row runs from the first "Deep" to the next newline, so its last space-separated word is
    // the flags field.
    const std::string line = r.out.substr(row, r.out.find('\n', row) - row);
    const std::string flags = line.substr(line.find_last_of(' ') + 1);
    EXPECT_NE(flags.find('B'), std::string::npos) << line;
    EXPECT_NE(flags.find('T'), std::string::npos) << line;
}

// Exit status by kind: 1 for a wrong command line, 2 for a program or preset that cannot be found,
// 4 when the picture folder cannot be made.
TEST_F(CheckSounds, MistakesEndWithOneLineAndTheirStatus) {
    struct Case {
        std::string args;
        int exitCode;
    } cases[] = {
        {"check-sounds extra", 1},
        {"check-sounds --rate 48000", 1},
        {"check-sounds --png", 1},
        {"check-sounds --program 200", 2},
        {"check-sounds --preset '" + dir + "/missing.tnp'", 2},
        {"check-sounds --program 7 --png '" + dir + "/a-file/pictures'", 4},
    };
    // This must happen before the loop, because the last case needs "a-file" to be a plain file so
    // that no folder can be created beneath it.
    testhost::writeFile(dir + "/a-file", "not a folder");
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
        // The error has to start at position 0 and its only newline has to be its last character,
        // so it is exactly one line.
        EXPECT_EQ(r.err.find("pelqa: error: "), 0u) << c.args << "\n" << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.args << "\n" << r.err;
    }
    const Result help = run("check-sounds --help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* word : {"--png", "peak", "loud", "spread", "low f0", "tail", "nearest"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

}  // namespace
