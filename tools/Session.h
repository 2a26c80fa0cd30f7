// What every command does before its own work: load the plug-in, load a
// bank or preset into it through the host interface, find a program by
// number or name. Also the text-file reads and writes of the commands.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "program/Program.h"
#include "tools/CommandLine.h"
#include "tools/PluginHost.h"

namespace tool {

// Loads the plug-in of --plugin (or the default) and the bank of --bank.
std::unique_ptr<PluginHost> openSession(const Options& options);

// A program given by number or by name (case does not matter). Throws
// ToolError (kExitInput) when there is no such program.
int32_t findProgram(PluginHost& host, const std::string& numberOrName);

// Reads a preset file into the current program: its 25 values and its name,
// set through the host interface. Throws ToolError (kExitInput).
void loadPreset(PluginHost& host, const std::string& path);

// One program's values and name, read through the host interface; the
// current program is restored afterwards.
Program readProgram(PluginHost& host, int32_t index);
void writeProgram(PluginHost& host, int32_t index, const Program& program);

// Throws ToolError (kExitPlugin) unless bank and preset files fit the plug-in.
void requirePelqaShape(PluginHost& host, const std::string& what);

// Whole files. Reading takes a file or a named pipe and throws ToolError with
// `exitCode`; writing goes through a temporary file renamed into place (or
// straight into a device or pipe), and throws ToolError (kExitOutput).
std::string readFile(const std::string& path, const std::string& what, int exitCode);
void writeFile(const std::string& path, const std::string& contents);

}  // namespace tool
