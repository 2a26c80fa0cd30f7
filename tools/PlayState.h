// What `pelqa play` keeps between runs: the bank (a bank file) and the
// current program (its number, one line), in the user's data folder.
#pragma once

#include <string>

#include "tools/PluginHost.h"

namespace tool {

// $XDG_DATA_HOME/pelqa, else ~/.local/share/pelqa; empty when neither
// XDG_DATA_HOME nor HOME is set.
std::string stateFolder();

// Loads the saved bank and program into the plug-in. A missing state is no
// fault; a damaged file is reported in one line on stderr, renamed aside
// (never deleted) and the factory bank stays. Returns whether a state was
// loaded.
bool loadState(PluginHost& host, const std::string& folder);

// Saves the bank and the current program, each file by a temporary file
// renamed into place. Returns an empty string, or a one-line reason.
std::string saveState(PluginHost& host, const std::string& folder);

}  // namespace tool
