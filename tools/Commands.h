// The commands of `pelqa`; each returns the exit status or throws ToolError.
#pragma once

#include "tools/CommandLine.h"

namespace tool {

int runRender(const Options& options);
int runPrograms(const Options& options);
int runExportBank(const Options& options);
int runExportPreset(const Options& options);
int runInfo(const Options& options);
int runCheckSounds(const Options& options);
int runPlay(const Options& options);

}  // namespace tool
