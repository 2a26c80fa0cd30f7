// The command line of `pelqa`: a command, its file arguments and options.
#pragma once

#include <string>
#include <vector>

#include "tools/WavWriter.h"

namespace tool {

struct Options {
    std::string command;                 // render, programs, export-bank, export-preset, info
    std::vector<std::string> arguments;  // the command's file and program arguments
    bool help = false;
    bool version = false;

    std::string plugin;  // empty: pelqa.so beside the executable
    std::string bank;
    std::string preset;
    std::string program;  // a number or a name; empty: the plug-in's choice
    std::string output;
    std::string pngFolder;  // check-sounds: where the spectrograms go
    std::string midiPort;   // play: the one JACK MIDI port to connect
    bool noGui = false;     // play: no editor window
    int sampleRate = 44100;
    int blockSize = 512;
    bool doublePrecision = false;
    SampleFormat format = SampleFormat::Pcm24;
    double gainDb = 0;         // --gain: applied to every sample of the file
    bool normalize = false;    // --normalize[=DB]: the peak brought to normalizeDb
    double normalizeDb = -1.0;
};

// Throws ToolError (kExitUsage) with a one-line reason.
Options parseCommandLine(const std::vector<std::string>& args);

// The help texts: the overview, or one command's.
std::string helpText(const std::string& command);
std::string checkSoundsHelp();  // kept beside the command
std::string playHelp();

constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 384000;
constexpr int kMaxBlockSize = 8192;
constexpr double kMinGainDb = -120, kMaxGainDb = 60;
constexpr double kMinNormalizeDb = -60, kMaxNormalizeDb = 0;

}  // namespace tool
