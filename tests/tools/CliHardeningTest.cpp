// The built `pelqa` program against hostile surroundings: output paths that
// are devices, pipes, links or private files; signals mid-render; standard
// output on a full device; input from pipes and devices.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestFiles.h"
#include "tests/tools/SmfBytes.h"
#include "tests/tools/ToolRun.h"
#include "tools/WavWriter.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using clitest::Redirect;
using clitest::Result;

std::vector<uint8_t> oneNoteSong() {
    return smfbytes::file(
        0, 96, {smfbytes::track({0x30, 0x90, 57, 100, 0x30, 0x80, 57, 0, 0x00, 0xFF, 0x2F, 0x00})});
}

// Twenty minutes of one held note: far longer than any test waits.
std::vector<uint8_t> longSong() {
    return smfbytes::file(0, 1, {smfbytes::track({0x00, 0x90, 60, 100, 0x92, 0x60, 0x80, 60, 0})});
}

class CliHardening : public clitest::ToolRun {};

// Reads a named pipe to its end on a thread of its own, giving up after ten
// seconds without a writer or data (the pipe may have been replaced).
class PipeReader {
public:
    explicit PipeReader(const std::string& path) : thread([this, path] { data = drain(path); }) {}
    std::string finish() {
        thread.join();
        return data;
    }

private:
    static std::string drain(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return "";
        std::string got;
        bool writerSeen = false;
        for (int idle = 0; idle < 1000;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) {
                ++idle;
                continue;
            }
            char buffer[65536];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                got.append(buffer, size_t(n));
                writerSeen = true;
            } else if (n == 0 && (writerSeen || (p.revents & POLLHUP))) {
                break;
            } else {
                ++idle;
                ::usleep(10 * 1000);
            }
        }
        ::close(fd);
        return got;
    }

    std::string data;
    std::thread thread;
};

}  // namespace

// A device or a pipe as the output is written to and stays what it was; the
// old way put a file in its place, which as root destroys the device node.
TEST_F(CliHardening, DevicesAndPipesAreWrittenToNotReplaced) {
    testhost::writeFile(at("note.mid"), oneNoteSong());
    // A copy of /dev/null where we may make one (as root), so a failure
    // cannot harm the machine's own node.
    const bool ownDevice = ::mknod(at("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0644), 0);
    const std::vector<std::vector<std::string>> commands = {
        {"render", at("note.mid"), "-o"}, {"export-bank"}, {"export-preset", "7"}};
    for (const auto& command : commands) {
        for (const std::string name : {"null", "pipe"}) {
            if (name == "null" && !ownDevice) continue;
            SCOPED_TRACE(command[0] + " to " + name);
            std::vector<std::string> args = command;
            args.push_back(at(name));
            std::unique_ptr<PipeReader> reader;
            if (name == "pipe") reader = std::make_unique<PipeReader>(at(name));
            const Result r = run(args);
            const std::string received = reader ? reader->finish() : "";
            EXPECT_EQ(r.exitCode, 0) << r.err;
            struct stat info;
            ASSERT_EQ(::lstat(at(name).c_str(), &info), 0);
            EXPECT_TRUE(name == "null" ? S_ISCHR(info.st_mode) : S_ISFIFO(info.st_mode));
            if (reader) {
                EXPECT_EQ(received.substr(0, 4), command[0] == "render" ? "RIFF" : "PELQ");
            }
            std::set<std::string> expected = {"note.mid", "pipe"};
            if (ownDevice) expected.insert("null");
            EXPECT_EQ(files(), expected);
        }
    }
    if (!ownDevice) std::cout << "not root: the device case was left out\n";
}

// An existing file keeps its permissions, and a symbolic link stays a link
// with the new contents in its target, for the render as for the exports.
TEST_F(CliHardening, ExistingOutputsKeepModeAndLinks) {
    testhost::writeFile(at("note.mid"), oneNoteSong());
    const std::vector<std::vector<std::string>> commands = {
        {"render", at("note.mid"), "-o"}, {"export-bank"}, {"export-preset", "7"}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        testhost::writeFile(at("private"), std::string("old"));
        ASSERT_EQ(::chmod(at("private").c_str(), 0600), 0);
        testhost::writeFile(at("target"), std::string("old"));
        fs::create_symlink("target", at("link"));
        for (const std::string name : {"private", "link"}) {
            std::vector<std::string> args = command;
            args.push_back(at(name));
            const Result r = run(args);
            ASSERT_EQ(r.exitCode, 0) << r.err;
        }
        struct stat info;
        ASSERT_EQ(::lstat(at("private").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        EXPECT_NE(testhost::readFile(at("private")), "old");
        ASSERT_EQ(::lstat(at("link").c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        EXPECT_NE(testhost::readFile(at("target")), "old");
        EXPECT_EQ(files(), (std::set<std::string>{"note.mid", "private", "target", "link"}));
        fs::remove(at("link"));
    }
    // Run as root, a render also keeps the file's owner.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(at("private").c_str(), 65534, 65534), 0);
        ASSERT_EQ(run({"render", at("note.mid"), "-o", at("private")}).exitCode, 0);
        struct stat info;
        ASSERT_EQ(::stat(at("private").c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }
}

TEST_F(CliHardening, RefusedOutputsSayWhyAndNameTheFile) {
    testhost::writeFile(at("note.mid"), oneNoteSong());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = at("socket");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_directory(at("folder"));
    const struct {
        std::vector<std::string> args;
        std::string path;
        const char* says;
    } cases[] = {
        {{"render", at("note.mid"), "-o", socketPath}, socketPath, "socket"},
        {{"export-bank", socketPath}, socketPath, "socket"},
        {{"export-preset", "1", socketPath}, socketPath, "socket"},
        {{"render", at("note.mid"), "-o", at("folder")}, at("folder"), "folder"},
        {{"export-bank", at("folder")}, at("folder"), "folder"},
        {{"export-bank", at("none/b.tnb")}, at("none/b.tnb"), "No such file"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.exitCode, 4) << c.args[0] << " " << c.path;
        EXPECT_EQ(r.err, "pelqa: error: cannot write " + c.path + ": " +
                             r.err.substr(r.err.find(": ", 27) + 2))
            << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Input/output error"), std::string::npos) << r.err;
    }
    ::close(listener);
}

// Every signal that asks us to stop ends a render the same way: the
// half-written file removed, the old file kept, 128 plus the signal's number.
TEST_F(CliHardening, StopSignalsEndARenderCleanly) {
    testhost::writeFile(at("long.mid"), longSong());
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        testhost::writeFile(at("long.wav"), std::string("older file"));
        const pid_t pid = spawn({"render", at("long.mid"), "-o", at("long.wav")});
        ASSERT_GT(pid, 0);
        // Signal once the render is writing its temporary file.
        for (int waited = 0; waited < 1000 && files().size() < 3; ++waited) ::usleep(10 * 1000);
        EXPECT_EQ(files().size(), 3u);
        ::kill(pid, signal);
        const Result r = wait(pid);
        EXPECT_EQ(r.exitCode, 128 + signal) << r.err;
        EXPECT_EQ(files(), (std::set<std::string>{"long.mid", "long.wav"}));
        EXPECT_EQ(testhost::readFile(at("long.wav")), "older file");
    }
}

// Under nohup SIGHUP arrives ignored, and must stay so.
TEST_F(CliHardening, AnIgnoredSignalStaysIgnored) {
    testhost::writeFile(at("long.mid"), longSong());
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &old), 0);
    const pid_t pid = spawn({"render", at("long.mid"), "-o", at("long.wav")});
    ::sigaction(SIGHUP, &old, nullptr);
    ASSERT_GT(pid, 0);
    for (int waited = 0; waited < 1000 && files().size() < 2; ++waited) ::usleep(10 * 1000);
    ::kill(pid, SIGHUP);
    ::usleep(300 * 1000);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "SIGHUP ended the render";
    ::kill(pid, SIGTERM);
    EXPECT_EQ(wait(pid).exitCode, 128 + SIGTERM);
}

// Output that could not be written is a failure, whatever else succeeded.
TEST_F(CliHardening, FullStandardOutputIsAnError) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    testhost::writeFile(at("note.mid"), oneNoteSong());
    const std::vector<std::string> cases[] = {
        {"programs"},
        {"info"},
        {"render", at("note.mid"), "-o", at("note.wav")},
        {"export-preset", "3", at("p.tnp")},
        {"--help"},
    };
    for (const auto& args : cases) {
        const Result r = run(args, {"/dev/null", "/dev/full"});
        EXPECT_EQ(r.exitCode, 4) << args[0];
        EXPECT_EQ(r.err, "pelqa: error: cannot write to standard output: No space left on device\n")
            << args[0];
    }
}

TEST_F(CliHardening, ReadsSongsFromPipesAndStandardInput) {
    testhost::writeFile(at("note.mid"), oneNoteSong());
    // Standard input as the song, from a file and from a pipe.
    Result r = run({"render", "-", "-o", at("a.wav")}, {at("note.mid"), ""});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(at("a.wav")));

    ASSERT_EQ(::mkfifo(at("song").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(at("bank").c_str(), 0644), 0);
    const std::string bank = [&] {
        run({"export-bank", at("factory.tnb")});
        return testhost::readFile(at("factory.tnb"));
    }();
    ASSERT_FALSE(bank.empty());
    // A writer that comes late: the user hears why nothing happens.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        testhost::writeFile(at("song"), oneNoteSong());
        testhost::writeFile(at("bank"), bank);
    });
    r = run({"render", at("song"), "--bank", at("bank"), "-o", at("b.wav")});
    late.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "pelqa: waiting for data on " + at("song") + "\n");
    EXPECT_TRUE(fs::exists(at("b.wav")));

    // Standard input from a pipe, fed at once: no note.
    std::thread feeder([&] { testhost::writeFile(at("song"), oneNoteSong()); });
    r = run({"render", "-", "-o", at("c.wav")}, {at("song"), ""});
    feeder.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST_F(CliHardening, DevicesAreRefusedAsInput) {
    testhost::writeFile(at("note.mid"), oneNoteSong());
    const struct {
        std::vector<std::string> args;
        std::string in;
    } cases[] = {
        {{"render", "/dev/zero"}, "/dev/null"},
        {{"render", "-"}, "/dev/zero"},
        {{"render", at("note.mid"), "--bank", "/dev/zero"}, "/dev/null"},
        {{"render", at("note.mid"), "--preset", "/dev/zero"}, "/dev/null"},
        {{"programs", "--bank", "/dev/null"}, "/dev/null"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        if (args[0] == "render") args.insert(args.end(), {"-o", at("out.wav")});
        const Result r = run(args, {c.in, ""});
        EXPECT_EQ(r.exitCode, 2) << args[1] << " " << args.back();
        EXPECT_NE(r.err.find("is a device, not a file or a pipe"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(at("out.wav")));
    }
}

// Past 4 GiB the file becomes RF64 instead of a WAV whose sizes wrap. It
// takes 4 GiB of disk and about a minute, so it runs only when asked:
// PELQA_LARGE_FILE_TESTS=1 tools_cli_tests --gtest_filter='*FourGiB*'
TEST_F(CliHardening, PastFourGiBTheFileBecomesRf64) {
    if (!std::getenv("PELQA_LARGE_FILE_TESTS")) GTEST_SKIP() << "set PELQA_LARGE_FILE_TESTS=1";
    const int32_t block = 1 << 16;
    const int64_t frames = (int64_t(1) << 30) + 4 * block;  // 16-bit stereo: 4 bytes a frame
    {
        tool::WavWriter wav(at("big.wav"), 8000, tool::SampleFormat::Pcm16);
        std::vector<double> left(block, 0.25), right(block, -0.25);
        for (int64_t done = 0; done < frames; done += block)
            wav.write(left.data(), right.data(), block);
        wav.commit();
    }
    SF_INFO info{};
    SNDFILE* f = sf_open(at("big.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    sf_close(f);
    EXPECT_EQ(info.format, SF_FORMAT_RF64 | SF_FORMAT_PCM_16);
    EXPECT_EQ(info.frames, frames);
}

namespace {

std::vector<float> readSamples(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return {};
    std::vector<float> all(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    return all;
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    return peak;
}

}  // namespace

TEST_F(CliHardening, GainAndNormalizeSetTheFilesLevel) {
    testhost::writeFile(at("note.mid"), oneNoteSong());
    const std::string song = at("note.mid");
    ASSERT_EQ(run({"render", song, "-o", at("plain.wav"), "--format", "float"}).exitCode, 0);
    const std::vector<float> plain = readSamples(at("plain.wav"));
    ASSERT_GT(peakOf(plain), 0.01f);

    const struct {
        std::vector<std::string> options;
        double peakDb;  // NAN: the plain peak scaled by gainDb
        double gainDb;
    } cases[] = {
        {{"--normalize"}, -1.0, NAN},
        {{"--normalize=-6", "--format", "float"}, -6.0, NAN},
        {{"--normalize=0", "--format", "16"}, 0.0, NAN},
        {{"--gain", "-6", "--format", "float"}, NAN, -6.0},
        {{"--gain=+3.5", "--format", "float"}, NAN, 3.5},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"render", song, "-o", at("level.wav")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(c.options[0]);
        const Result r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::vector<float> level = readSamples(at("level.wav"));
        ASSERT_EQ(level.size(), plain.size());
        const double scale =
            std::isnan(c.gainDb) ? std::pow(10.0, c.peakDb / 20.0) / double(peakOf(plain))
                                 : std::pow(10.0, c.gainDb / 20.0);
        // Every sample scaled alike, to the precision of the file's format.
        double worst = 0;
        for (size_t i = 0; i < plain.size(); ++i)
            worst = std::max(worst, std::fabs(double(level[i]) - double(plain[i]) * scale));
        EXPECT_LE(worst, 1.0 / 32768 + 1e-9) << r.out;
        EXPECT_NE(r.out.find("gain "), std::string::npos) << r.out;
    }
}

TEST_F(CliHardening, ClippingWarningOffersAWayOut) {
    testhost::writeFile(at("note.mid"), oneNoteSong());
    const Result r = run({"render", at("note.mid"), "-o", at("loud.wav"), "--gain", "30"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("clipped"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--normalize or --gain "), std::string::npos) << r.err;
    // What it proposes instead of the gain given is enough.
    const size_t at = r.err.find("--gain ") + 7;
    const std::string proposed = r.err.substr(at, r.err.find(' ', at) - at);
    const Result again = run({"render", this->at("note.mid"), "-o", this->at("fit.wav"), "--gain",
                              proposed});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.err, "") << proposed;

    const std::vector<std::string> wrong[] = {
        {"render", "--gain", "loud"},     {"render", "--gain", "100"},
        {"render", "--gain", "nan"},      {"render", "--normalize=3"},
        {"render", "--normalize=x"},      {"render", "--gain", "-3", "--normalize"},
        {"programs", "--normalize"},
    };
    for (const auto& args : wrong) {
        const Result u = run(args);
        EXPECT_EQ(u.exitCode, 1) << args.back() << " " << u.err;
    }
}

// -o /dev/stdout writes into whatever standard output is, and the line
// that says what was written goes to standard error instead.
TEST_F(CliHardening, StandardOutputAsTheOutputFile) {
    testhost::writeFile(at("note.mid"), oneNoteSong());
    const struct {
        std::vector<std::string> args;
        const char* starts;
    } cases[] = {
        {{"render", at("note.mid"), "-o", "/dev/stdout"}, "RIFF"},
        {{"export-bank", "/dev/stdout"}, "PELQA Preset Bank\r\n"},
        {{"export-preset", "7", "/dev/fd/1"}, "PELQA Preset\r\n"},
    };
    for (const auto& c : cases) {
        const Result r = run(c.args, {"/dev/null", at("captured")});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string captured = testhost::readFile(at("captured"));
        EXPECT_EQ(captured.rfind(c.starts, 0), 0u) << c.args[0];
        EXPECT_EQ(captured.find("Wrote"), std::string::npos) << c.args[0];
        EXPECT_EQ(r.err.rfind("Wrote ", 0), 0u) << r.err;
        EXPECT_EQ(files(), (std::set<std::string>{"note.mid", "captured"}));
    }
}
