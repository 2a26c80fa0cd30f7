// The program commands: list, export as bank or preset file, show one.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "presets/BankFile.h"
#include "presets/PresetFile.h"
#include "tools/Commands.h"
#include "tools/OutputTarget.h"
#include "tools/Session.h"
#include "tools/ToolError.h"

namespace tool {

// Prints one line per program, with the index right-aligned to the width of the largest index. For
// example, 99 programs give a largest index of 98 and a width of 2. With no programs the width is
// 1 and nothing is printed.
int runPrograms(const Options& options) {
    auto host = openSession(options);
    const int32_t count = host->numPrograms();
    // The value is clamped to 0 so that a count of 0 measures "0" rather than "-1".
    const int width = int(std::to_string(count > 0 ? count - 1 : 0).size());
    for (int32_t p = 0; p < count; ++p)
        std::printf("%*d  %s\n", width, p, host->programNameAt(p).c_str());
    return kExitOk;
}

// Writes a bank of all kNumPrograms programs to arguments[0]. readProgram restores the current
// program after each read.
int runExportBank(const Options& options) {
    auto host = openSession(options);
    // The shape check must come before the loop, because readProgram is asked for exactly
    // kNumPrograms programs and fixed-size parameter slots.
    requirePelqaShape(*host, "a bank file");
    std::vector<Program> bank;
    for (int32_t p = 0; p < kNumPrograms; ++p) bank.push_back(readProgram(*host, p));
    writeFile(options.arguments[0], writeBankText(bank.data()));
    // When the bank itself goes to standard output, the report goes to stderr so it does not end
    // up inside the file.
    std::fprintf(isStandardOutput(options.arguments[0]) ? stderr : stdout,
                 "Wrote bank %s (%d programs)\n", options.arguments[0].c_str(), kNumPrograms);
    return kExitOk;
}

int runExportPreset(const Options& options) {
    auto host = openSession(options);
    requirePelqaShape(*host, "a preset file");
    // findProgram accepts a number or a case-insensitive name, and throws kExitInput when neither
    // matches.
    const int32_t p = findProgram(*host, options.arguments[0]);
    const Program program = readProgram(*host, p);
    writeFile(options.arguments[1], writePresetText(program));
    std::fprintf(isStandardOutput(options.arguments[1]) ? stderr : stdout,
                 "Wrote preset %s (program %d, \"%s\")\n", options.arguments[1].c_str(), p,
                 program.name);
    return kExitOk;
}

int runInfo(const Options& options) {
    auto host = openSession(options);
    // The order matters: loadPreset writes into whichever program is current. Selecting --program
    // first makes the preset land there rather than in the program that was current before.
    if (!options.program.empty()) host->setProgram(findProgram(*host, options.program));
    if (!options.preset.empty()) loadPreset(*host, options.preset);
    vst::AEffect* fx = host->effect();

    // The unique ID is shown as four characters, most significant byte first. For example,
    // 0x41424344 gives 'ABCD'. Bytes outside printable ASCII become '?'.
    const int32_t id = fx->uniqueID;
    std::string idText;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((uint32_t(id) >> shift) & 0xFF);
        idText += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    std::vector<std::string> abilities;
    abilities.push_back(host->isSynth() ? "instrument" : "effect");
    if (fx->flags & vst::effFlagsCanReplacing) abilities.push_back("single precision");
    if (host->canDouble()) abilities.push_back("double precision");
    if (fx->flags & vst::effFlagsHasEditor) abilities.push_back("editor");
    if (fx->flags & vst::effFlagsProgramChunks) abilities.push_back("state chunks");
    std::string abilityText;
    // Joins the abilities with ", ", so the first one gets no separator.
    for (const std::string& a : abilities) abilityText += (abilityText.empty() ? "" : ", ") + a;

    std::printf("Name        %s\n", host->effectName().c_str());
    std::printf("Product     %s\n", host->product().c_str());
    std::printf("Vendor      %s (version %d)\n", host->vendor().c_str(), host->vendorVersion());
    std::printf("Unique ID   %d ('%s')\n", id, idText.c_str());
    std::printf("VST version %d\n", int(host->dispatch(vst::effGetVstVersion)));
    std::printf("Kind        %s\n", abilityText.c_str());
    std::printf("Audio       %d inputs, %d outputs\n", fx->numInputs, fx->numOutputs);
    std::printf("Programs    %d\n", fx->numPrograms);
    std::printf("Parameters  %d\n", fx->numParams);

    // This is the program left current after the optional --program and --preset steps.
    const int32_t current = host->program();
    std::printf("\nProgram %d \"%s\":\n", current, host->programNameAt(current).c_str());
    struct Row {
        std::string name, display;
        float value;
    };
    std::vector<Row> rows;
    // The starting widths keep the header words readable. The widths then grow to the longest name
    // and the longest display text, where the display text includes a space and the label when
    // there is one.
    int nameWidth = 8, displayWidth = 10;
    for (int32_t i = 0; i < fx->numParams; ++i) {
        Row row{host->parameterName(i), host->parameterDisplay(i), host->parameter(i)};
        const std::string label = host->parameterLabel(i);
        if (!label.empty()) row.display += " " + label;
        nameWidth = std::max(nameWidth, int(row.name.size()));
        displayWidth = std::max(displayWidth, int(row.display.size()));
        rows.push_back(row);
    }
    std::printf("%5s  %-*s  %-*s  %s\n", "index", nameWidth, "name", displayWidth, "display",
                "value");
    for (size_t i = 0; i < rows.size(); ++i)
        std::printf("%5d  %-*s  %-*s  %g\n", int(i), nameWidth, rows[i].name.c_str(), displayWidth,
                    rows[i].display.c_str(), double(rows[i].value));
    return kExitOk;
}

}  // namespace tool
