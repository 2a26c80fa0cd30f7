// pelqa: renders MIDI files through the PELQA plug-in (or any VST 2.4
// instrument) and lists, exports and shows its programs.
#include <cerrno>
#include <clocale>
#include <cstring>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/Commands.h"
#include "tools/CrashGuard.h"
#include "tools/ToolError.h"

namespace {

// A full disk or a broken device behind standard output or error must not
// pass for success: what the user asked for did not arrive.
int checkedExit(int status) {
    using namespace tool;
    errno = 0;
    const bool flushFailed = std::fflush(stdout) != 0;
    if (flushFailed || std::ferror(stdout)) {
        const int error = flushFailed ? errno : 0;
        std::fprintf(stderr, "pelqa: error: cannot write to standard output: %s\n",
                     error ? std::strerror(error) : "write error");
        if (status == kExitOk) status = kExitOutput;
    }
    if (std::fflush(stderr) != 0 || std::ferror(stderr)) {
        if (status == kExitOk) status = kExitOutput;
    }
    return status;
}

int run(int argc, char** argv) {
    using namespace tool;
    // Numbers in files and on screen use ".", whatever the environment says.
    std::setlocale(LC_ALL, "C");
    CrashGuard::install();
    try {
        const Options options = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (options.version) {
            std::printf("pelqa 1.0\n");
            return kExitOk;
        }
        if (options.help) {
            std::fputs(helpText(options.command).c_str(), stdout);
            return kExitOk;
        }
        if (options.command == "render") return runRender(options);
        if (options.command == "programs") return runPrograms(options);
        if (options.command == "export-bank") return runExportBank(options);
        if (options.command == "export-preset") return runExportPreset(options);
        if (options.command == "check-sounds") return runCheckSounds(options);
        if (options.command == "play") return runPlay(options);
        return runInfo(options);
    } catch (const ToolError& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "pelqa: error: %s\n", e.what());
        return e.exitCode;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "pelqa: error: out of memory\n");
        return kExitInput;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pelqa: error: %s\n", e.what());
        return kExitPlugin;
    }
}

}  // namespace

int main(int argc, char** argv) {
    return checkedExit(run(argc, argv));
}
