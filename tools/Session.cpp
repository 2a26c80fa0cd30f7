/*
 * Prepares a plug-in for the commands and moves programs between it and bank or preset text only
 * through the host interface. openSession builds the PluginHost and optionally loads a bank.
 * loadBank and loadPreset check PELQA's shape, read the file, start from the plug-in's own program
 * values, parse the text over them and write the result back with writeProgram. readProgram
 * switches programs temporarily and switches back, while writeProgram leaves its program selected.
 * Text file reads are size-capped, and writes go straight into a stream or through
 * replaceFileContents.
 */
#include "tools/Session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "presets/BankFile.h"
#include "presets/FileSystem.h"
#include "presets/PresetFile.h"
#include "tools/InputFile.h"
#include "tools/OutputTarget.h"
#include "tools/ToolError.h"

namespace tool {
namespace {

// Bounds how much memory one bank or preset read can take.
constexpr size_t kMaxTextFileBytes = 16 << 20;  // a bank is about 10 KB

// The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
std::string lowerCase(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Nothing is written to the plug-in unless readBankText reports Read, so a file that is not a bank
// leaves every program as it was.
void loadBank(PluginHost& host, const std::string& path) {
    requirePelqaShape(host, "a bank file");
    const std::string text = readFile(path, "bank", kExitInput);
    std::vector<Program> bank;
    for (int32_t p = 0; p < kNumPrograms; ++p) bank.push_back(readProgram(host, p));
    if (readBankText(text, bank.data()) != BankReadResult::Read)
        throw ToolError(kExitInput, path + " is not a PELQA bank file (its first line is not \"" +
                                        kBankHeader + "\")");
    // Each writeProgram leaves its own program selected, so the last one would stay current
    // without the reset that follows.
    for (int32_t p = 0; p < kNumPrograms; ++p) writeProgram(host, p, bank[size_t(p)]);
    host.setProgram(0);  // as after a bank load in the editor
}

}  // namespace

std::unique_ptr<PluginHost> openSession(const Options& options) {
    const std::string path = options.plugin.empty() ? defaultPluginPath() : options.plugin;
    // The PluginHost constructor throws when the library is not a usable plug-in, so no bank is
    // ever loaded into a half-opened host.
    auto host = std::make_unique<PluginHost>(path, double(options.sampleRate), options.blockSize);
    if (!options.bank.empty()) loadBank(*host, options.bank);
    return host;
}

void requirePelqaShape(PluginHost& host, const std::string& what) {
    if (!host.hasPelqaShape())
        throw ToolError(kExitPlugin,
                        what + " needs PELQA (25 parameters, 99 programs); this plug-in has " +
                            std::to_string(host.numParams()) + " parameters and " +
                            std::to_string(host.numPrograms()) + " programs");
}

// A string made only of digits is an index, so "007" means 7. More than 9 digits is forced to -1,
// which keeps stol from overflowing and reports the program as missing. Any other string is
// compared case-insensitively with every program name, and the lowest matching index wins.
int32_t findProgram(PluginHost& host, const std::string& numberOrName) {
    const int32_t count = host.numPrograms();
    const bool digits =
        !numberOrName.empty() && numberOrName.find_first_not_of("0123456789") == std::string::npos;
    if (digits) {
        const long n = numberOrName.size() > 9 ? -1 : std::stol(numberOrName);
        if (n < 0 || n >= count)
            throw ToolError(
                kExitInput,
                "there is no program " + numberOrName + " (the plug-in has " +
                    (count > 0 ? "0 to " + std::to_string(count - 1) : std::string("none")) + ")");
        return int32_t(n);
    }
    const std::string wanted = lowerCase(numberOrName);
    for (int32_t p = 0; p < count; ++p)
        if (lowerCase(host.programNameAt(p)) == wanted) return p;
    throw ToolError(kExitInput, "there is no program named \"" + numberOrName +
                                    "\" ('pelqa programs' lists them)");
}

void loadPreset(PluginHost& host, const std::string& path) {
    requirePelqaShape(host, "a preset file");
    const std::string text = readFile(path, "preset", kExitInput);
    // A preset always targets the current program. Its current values serve as the base the preset
    // text is parsed over.
    const int32_t current = host.program();
    Program program = readProgram(host, current);
    switch (readPresetText(text, program)) {
        case PresetReadResult::NotPreset:
            throw ToolError(kExitInput,
                            path + " is not a PELQA preset file (its first line is not \"" +
                                kPresetHeader + "\")");
        // The program is not written, so the plug-in keeps its values and name.
        case PresetReadResult::NoProgramLine:
            std::fprintf(stderr,
                         "pelqa: warning: %s holds no program line; the program is unchanged\n",
                         path.c_str());
            return;
        case PresetReadResult::Loaded:
            writeProgram(host, current, program);
            return;
    }
}

// Only the first min(kNumParams, numParams) values are read; the rest keep Program's defaults.
// setProgram is called only when the index differs from the current program.
Program readProgram(PluginHost& host, int32_t index) {
    const int32_t current = host.program();
    if (index != current) host.setProgram(index);
    Program program;
    for (int32_t i = 0; i < kNumParams && i < host.numParams(); ++i)
        program.param[i] = host.parameter(i);
    program.setName(host.programName().c_str());
    if (index != current) host.setProgram(current);
    return program;
}

// Unlike readProgram, this does not switch back; the given program stays current.
void writeProgram(PluginHost& host, int32_t index, const Program& program) {
    // As a host restores a program: select it, set its values, name it.
    host.setProgram(index);
    for (int32_t i = 0; i < kNumParams && i < host.numParams(); ++i)
        host.setParameter(i, program.param[i]);
    host.setProgramName(program.name);
}

// Turns any InputError into a ToolError carrying the caller's exit code.
std::string readFile(const std::string& path, const std::string& what, int exitCode) {
    try {
        return readInput(path, kMaxTextFileBytes, false);
    } catch (const InputError& e) {
        throw ToolError(exitCode, "cannot read " + what + " " + path + ": " + e.what());
    }
}

void writeFile(const std::string& path, const std::string& contents) {
    auto fail = [&](const std::string& why) {
        throw ToolError(kExitOutput, "cannot write " + path + ": " + why);
    };
    const OutputTarget target = examineOutput(path);
    if (target.kind == OutputTarget::Kind::Stream) {
        // A device or pipe is written to; putting a file in its place would
        // destroy the node.
        const int fd = openStream(target, path);
        const bool written = writeAll(fd, contents.data(), contents.size());
        // errno is saved before close, which could overwrite it. A failed write is reported with
        // the write's own error, and a close failure is reported only when the write succeeded.
        const int error = errno;
        if (::close(fd) != 0 && written) fail(std::strerror(errno));
        if (!written) fail(std::strerror(error));
        return;
    }
    // The same safe save as the plug-in's own: a new file beside the old one,
    // put in its place only when everything was written, with the old one's
    // permissions, through a symbolic link.
    errno = 0;
    // errno is cleared first, so a failure that sets no errno is reported as EIO rather than as a
    // stale error.
    if (!replaceFileContents(path, contents)) fail(std::strerror(errno ? errno : EIO));
}

}  // namespace tool
