/*
 * Keeps the play command's bank and current program in a folder between runs. loadState parses
 * state.tnb into a copy of the plug-in's programs and writes them back only once every position
 * has loaded, then reads the program file and selects that program. saveState reads every program
 * back from the plug-in and replaces both files. A file that cannot be used is renamed aside with
 * a UTC time stamp; the plug-in then keeps its own programs, or program 0 is chosen.
 */
#include "tools/PlayState.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "presets/BankFile.h"
#include "presets/FileSystem.h"
#include "tools/Session.h"

namespace tool {
namespace {

// A larger file is set aside as damaged rather than read.
constexpr off_t kMaxStateBytes = 1 << 20;  // a bank is about 10 KB
constexpr const char* kFactory = "the factory bank is used";

std::string bankPath(const std::string& folder) { return folder + "/state.tnb"; }
std::string programPath(const std::string& folder) { return folder + "/program"; }

// lstat, so a link that leads nowhere counts as present; reading it then fails and it is set
// aside.
bool exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// Renames a damaged file to NAME.damaged-YYYYMMDD-HHMMSS (plus a number
// should that be taken too), and says so in one line.
void setAside(const std::string& path, const std::string& why, const char* instead) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string aside = path + ".damaged-" + stamp;
    // Tries the suffixes -2 up to -999 when the name for the same second is already taken.
    for (int n = 2; exists(aside) && n < 1000; ++n)
        aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        std::fprintf(stderr, "pelqa: warning: %s is damaged (%s); kept as %s, %s\n", path.c_str(),
                     why.c_str(), aside.c_str(), instead);
    else
        std::fprintf(stderr,
                     "pelqa: warning: %s is damaged (%s) and cannot be renamed (%s); %s\n",
                     path.c_str(), why.c_str(), std::strerror(errno), instead);
}

// The file's bytes; false (and `why` set) when it cannot be read whole.
bool readSmallFile(const std::string& path, std::string& text, std::string& why) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        why = std::strerror(errno);
        return false;
    }
    // A folder, pipe or device is refused before anything is opened.
    if (!S_ISREG(info.st_mode) || info.st_size > kMaxStateBytes) {
        why = S_ISREG(info.st_mode) ? "far too large" : "not a file";
        return false;
    }
    if (!readWholeFile(path, text)) {
        why = "cannot be read";
        return false;
    }
    return true;
}

// Makes each folder along the path, as mkdir -p does: "/a/b/c" makes "/a", "/a/b", then "/a/b/c",
// ignoring those that exist. The search starts at 1 so a leading slash yields no empty name.
bool makeFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

}  // namespace

std::string stateFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
    if (data && data[0] == '/') return std::string(data) + "/pelqa";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share/pelqa";
    return "";
}

bool loadState(PluginHost& host, const std::string& folder) {
    const std::string bank = bankPath(folder);
    // No saved bank gives no warning, and the program file is then not read either.
    if (folder.empty() || !exists(bank)) return false;
    std::string text, why;
    if (!readSmallFile(bank, text, why)) {
        setAside(bank, why, kFactory);
        return false;
    }
    // The parse starts from the plug-in's current programs; nothing reaches the plug-in until the
    // whole bank has been checked.
    std::vector<Program> programs;
    for (int32_t p = 0; p < kNumPrograms; ++p) programs.push_back(readProgram(host, p));
    BankReadStats stats;
    if (readBankText(text, programs.data(), &stats) != BankReadResult::Read) {
        setAside(bank, "not a bank file", kFactory);
        return false;
    }
    // Every position must be present and loaded; a partial bank is set aside instead of being
    // mixed with the plug-in's own programs.
    if (stats.positionsUsed < kNumPrograms || stats.programsLoaded < stats.positionsUsed) {
        setAside(bank, std::to_string(kNumPrograms - stats.programsLoaded) +
                           " of its program lines are missing or unreadable",
                 kFactory);
        return false;
    }
    for (int32_t p = 0; p < kNumPrograms; ++p) writeProgram(host, p, programs[size_t(p)]);

    int32_t current = 0;
    const std::string program = programPath(folder);
    if (exists(program)) {
        std::string line;
        char* end = nullptr;
        long n = -1;
        if (readSmallFile(program, line, why)) {
            n = std::strtol(line.c_str(), &end, 10);
            // Only a number followed by nothing or a line end is taken: a line "12" gives 12,
            // while "12x" or an empty file gives -1 and the file is set aside.
            if (end == line.c_str() || (*end != 0 && *end != '\n' && *end != '\r')) n = -1;
        }
        if (n >= 0 && n < kNumPrograms)
            current = int32_t(n);
        else
            setAside(program, "not a program number", "program 0 chosen");
    }
    host.setProgram(current);
    return true;
}

std::string saveState(PluginHost& host, const std::string& folder) {
    if (folder.empty()) return "neither XDG_DATA_HOME nor HOME is set";
    if (!makeFolders(folder)) return "cannot make " + folder + ": " + std::strerror(errno);
    const int32_t current = host.program();
    std::vector<Program> programs;
    for (int32_t p = 0; p < kNumPrograms; ++p) programs.push_back(readProgram(host, p));
    // Cleared so a failure that sets no errno reports EIO rather than an older error.
    errno = 0;
    if (!replaceFileContents(bankPath(folder), writeBankText(programs.data())))
        return "cannot write " + bankPath(folder) + ": " + std::strerror(errno ? errno : EIO);
    errno = 0;
    // The number and a newline, the form loadState accepts.
    if (!replaceFileContents(programPath(folder), std::to_string(current) + "\n"))
        return "cannot write " + programPath(folder) + ": " + std::strerror(errno ? errno : EIO);
    return "";
}

}  // namespace tool
