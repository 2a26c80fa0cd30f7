// Helpers shared by the preset-file tests: programs with recognisable
// contents and a scratch folder that removes itself.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plugin/Program.h"

namespace presettest {

// Every value and the name differ from a new program's. The values are the
// floats nearest to short decimals, so they survive the files' six digits.
inline Program marked(int seed, const char* name) {
    Program p;
    for (int i = 0; i < kNumParams; ++i) p.param[i] = static_cast<float>((seed * 25 + i + 1) / 1000.0);
    p.setName(name);
    return p;
}

inline bool sameProgram(const Program& a, const Program& b) {
    for (int i = 0; i < kNumParams; ++i)
        if (!(a.param[i] == b.param[i])) return false;
    return std::string(a.name) == b.name;
}

// 25 values, then the name: a hand-written program line without line end.
inline std::string line25(float first, const std::string& rest = "0.5 ", const std::string& name = "") {
    std::string text = std::to_string(first).substr(0, 4) + " ";
    for (int i = 1; i < kNumParams; ++i) text += rest;
    return text + name;
}

class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/pelqa-presets-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~ScratchFolder() { removeTree(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(path.c_str())) {
            while (dirent* entry = ::readdir(dir)) {
                std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            ::closedir(dir);
        }
        return names;
    }
    std::string path;

private:
    static void removeTree(const std::string& folder) {
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (dirent* entry = ::readdir(dir)) {
                std::string name = entry->d_name;
                if (name == "." || name == "..") continue;
                std::string child = folder + "/" + name;
                if (entry->d_type == DT_DIR) {
                    ::chmod(child.c_str(), 0755);
                    removeTree(child);
                } else {
                    ::unlink(child.c_str());
                }
            }
            ::closedir(dir);
        }
        ::rmdir(folder.c_str());
    }
};

// While it lives, files this process writes cannot grow past `bytes`: the
// closest a test gets to a full disk without mounting one.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &previous);
        struct rlimit small = saved;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::sigaction(SIGXFSZ, &previous, nullptr);
    }

private:
    struct rlimit saved = {};
    struct sigaction previous = {};
};

}  // namespace presettest
