// A scratch folder that removes itself, and a stand-in for a full disk:
// POSIX only, for the tests that write real files.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace presettest {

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
