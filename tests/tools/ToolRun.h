// Runs the `pelqa` program as a user would, in a folder of its own that the
// fixture makes and removes: arguments, standard input and output chosen
// per run, standard error captured, a run that hangs killed after a minute.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"

extern char** environ;

namespace clitest {

namespace fs = std::filesystem;

struct Result {
    int exitCode = -1;  // 1000 + signal number when killed by a signal
    std::string out, err;
};

struct Redirect {
    std::string in = "/dev/null";  // standard input
    std::string out;               // standard output; empty: captured
};

class ToolRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "pelqa_cli_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        out = dir + "/.stdout";
        err = dir + "/.stderr";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string at(const std::string& name) const { return dir + "/" + name; }

    pid_t spawn(const std::vector<std::string>& args, const Redirect& redirect = {}) const {
        std::vector<std::string> all = {PELQA_CLI_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, redirect.in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1,
                                         (redirect.out.empty() ? out : redirect.out).c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    // Waits at most a minute: a program that hangs (on a pipe, say) is
    // killed and shows as killed.
    Result wait(pid_t pid) const {
        Result r;
        int status = 0;
        pid_t done = 0;
        for (int waited = 0; pid > 0 && done == 0 && waited < 6000; ++waited) {
            done = ::waitpid(pid, &status, WNOHANG);
            if (done == 0) ::usleep(10 * 1000);
        }
        if (pid > 0 && done == 0) {
            ::kill(pid, SIGKILL);
            done = ::waitpid(pid, &status, 0);
        }
        if (pid > 0 && done == pid)
            r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        r.out = testhost::readFile(out);
        r.err = testhost::readFile(err);
        fs::remove(out);
        fs::remove(err);
        return r;
    }

    Result run(const std::vector<std::string>& args, const Redirect& redirect = {}) const {
        return wait(spawn(args, redirect));
    }

    // The names in the folder, hidden ones included, but not the captured
    // standard output and error.
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name != ".stdout" && name != ".stderr") names.insert(name);
        }
        return names;
    }

    std::string dir, out, err;
};

}  // namespace clitest
