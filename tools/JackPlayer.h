// The plug-in as a JACK client: two audio outputs and one MIDI input. The
// plug-in's process call runs in JACK's process callback, which neither
// allocates, locks nor prints: the event list and the spare buffers are
// made before the client is activated.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/PluginHost.h"
#include "vst/EventList.h"

namespace tool {

class JackPlayer {
public:
    // Opens a client named `name` on the server JACK's environment chooses.
    // Throws ToolError (kExitPlugin) with one line when no server runs.
    explicit JackPlayer(const std::string& name);
    ~JackPlayer();
    JackPlayer(const JackPlayer&) = delete;
    JackPlayer& operator=(const JackPlayer&) = delete;

    double sampleRate() const { return rate; }
    int32_t periodFrames() const { return period; }
    const std::string& clientName() const { return name; }

    // Starts playing through `host` (opened at this rate and period, and
    // started), which must outlive stop().
    void start(PluginHost& host);
    void stop();

    // Outputs to the system's playback ports, the MIDI input from every
    // hardware MIDI output, or from `midiPort` alone when it is not empty.
    // Missing ports are not an error; the lines returned say what happened.
    std::vector<std::string> connect(const std::string& midiPort);

    bool serverGone() const { return gone.load(); }
    const char* shutdownReason() const { return reasonText; }
    int64_t framesPlayed() const { return frames.load(); }
    int xruns() const { return xrunCount.load(); }

private:
    static int process(jack_nframes_t nframes, void* self);
    static int xrun(void* self);
    static void shutdown(jack_status_t code, const char* why, void* self);
    void run(uint32_t nframes);

    std::string name;
    jack_client_t* client = nullptr;
    jack_port_t* outputs[2] = {nullptr, nullptr};
    jack_port_t* midiInput = nullptr;
    PluginHost* host = nullptr;
    bool active = false;
    double rate = 0;
    int32_t period = 0;

    vst::EventList events{512};
    std::vector<std::vector<float>> spare;  // silent inputs, outputs beyond two
    std::vector<float*> inPtr, outPtr;
    uint32_t chunkFrames = 0;  // the most the plug-in takes in one call

    std::atomic<bool> gone{false};
    std::atomic<int64_t> frames{0};
    std::atomic<int> xrunCount{0};
    char reasonText[256] = {};  // filled by JACK's thread: no allocation
};

}  // namespace tool
