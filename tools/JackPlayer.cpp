/*
 * Runs the plug-in as a JACK client. The constructor joins a running server without starting one,
 * records its rate, period and final client name, registers three ports and hooks the process,
 * xrun and shutdown callbacks. start builds the plug-in's channel arrays and silent spare buffers
 * before activating the client. From then on, run is called on JACK's thread for every period. It
 * slices the period into chunks that carry MIDI events and output pointers to the plug-in. The
 * xrun and shutdown callbacks touch only atomics and a fixed buffer, which the accessors read from
 * the main thread.
 */
#include "tools/JackPlayer.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/ToolError.h"

namespace tool {
namespace {

// Quiet JACK's own messages: a missing server gets our one line instead.
void quiet(const char*) {}

// Only channel messages pass, with a status of 0x80 to 0xEF and 1 to 3 bytes; system and
// system-exclusive data are dropped.
bool isChannelMessage(const jack_midi_event_t& e) {
    return e.size >= 1 && e.size <= 3 && e.buffer[0] >= 0x80 && e.buffer[0] < 0xF0;
}

}  // namespace

JackPlayer::JackPlayer(const std::string& clientName) : name(clientName) {
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    jack_status_t status{};
    client = jack_client_open(name.c_str(), JackNoStartServer, &status);
    if (!client)
        throw ToolError(kExitPlugin, (status & JackServerFailed)
                                         ? "no JACK server is running (start one, or PipeWire's)"
                                         : "cannot join the JACK server");
    // Read back from the server, which may have given the client a name other than the one asked
    // for.
    name = jack_get_client_name(client);
    rate = double(jack_get_sample_rate(client));
    period = int32_t(jack_get_buffer_size(client));
    outputs[0] = jack_port_register(client, "out_left", JACK_DEFAULT_AUDIO_TYPE,
                                    JackPortIsOutput | JackPortIsTerminal, 0);
    outputs[1] = jack_port_register(client, "out_right", JACK_DEFAULT_AUDIO_TYPE,
                                    JackPortIsOutput | JackPortIsTerminal, 0);
    midiInput = jack_port_register(client, "midi_in", JACK_DEFAULT_MIDI_TYPE,
                                   JackPortIsInput | JackPortIsTerminal, 0);
    // A constructor that throws runs no destructor, so the client is closed here by hand.
    if (!outputs[0] || !outputs[1] || !midiInput) {
        jack_client_close(client);
        throw ToolError(kExitPlugin, "cannot make the JACK ports");
    }
    jack_set_process_callback(client, process, this);
    jack_set_xrun_callback(client, xrun, this);
    jack_on_info_shutdown(client, shutdown, this);
}

JackPlayer::~JackPlayer() {
    stop();
    jack_client_close(client);
}


void JackPlayer::start(PluginHost& plugin) {
    host = &plugin;
    vst::AEffect* fx = plugin.effect();
    // At least 1, so the chunk loop in run always moves forward.
    chunkFrames = uint32_t(std::max<int32_t>(1, plugin.maxBlock()));
    const int32_t ins = std::max<int32_t>(0, fx->numInputs);
    const int32_t outs = std::max<int32_t>(0, fx->numOutputs);
    // One buffer per input and one per output beyond two. With 2 inputs and 4 outputs there are 4
    // buffers: 0 and 1 feed the inputs, 2 and 3 take outputs 2 and 3. outPtr[0] and outPtr[1] stay
    // null until run points them at JACK's buffers.
    spare.assign(size_t(ins + std::max(0, outs - 2)), std::vector<float>(chunkFrames, 0.0f));
    inPtr.assign(size_t(ins), nullptr);
    for (int32_t i = 0; i < ins; ++i) inPtr[size_t(i)] = spare[size_t(i)].data();
    outPtr.assign(size_t(outs), nullptr);
    for (int32_t o = 2; o < outs; ++o) outPtr[size_t(o)] = spare[size_t(ins + o - 2)].data();
    // Activation comes last because the process callback may run as soon as it returns, and it
    // needs every buffer above.
    if (jack_activate(client) != 0) throw ToolError(kExitPlugin, "cannot start the JACK client");
    active = true;
}

void JackPlayer::stop() {
    // A server that has shut down is not asked to deactivate.
    if (active && !gone.load()) jack_deactivate(client);
    active = false;
}

std::vector<std::string> JackPlayer::connect(const std::string& midiPort) {
    std::vector<std::string> said;
    auto join = [&](const char* from, const char* to) {
        const int r = jack_connect(client, from, to);
        // EEXIST means the ports were already connected, which counts as success.
        if (r == 0 || r == EEXIST)
            said.push_back(std::string("connected ") + from + " -> " + to);
        else
            said.push_back(std::string("cannot connect ") + from + " -> " + to);
    };
    const char** playback = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                           JackPortIsPhysical | JackPortIsInput);
    for (int i = 0; i < 2 && playback && playback[i]; ++i)
        join(jack_port_name(outputs[i]), playback[i]);
    // With a single playback port, the right output is joined to it as well.
    if (playback && playback[0] && !playback[1])  // one speaker: both sides to it
        join(jack_port_name(outputs[1]), playback[0]);
    if (!playback || !playback[0]) said.push_back("no playback ports to connect to");
    jack_free(playback);

    if (!midiPort.empty()) {
        join(midiPort.c_str(), jack_port_name(midiInput));
    } else {
        const char** keyboards = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE,
                                                JackPortIsPhysical | JackPortIsOutput);
        for (int i = 0; keyboards && keyboards[i]; ++i)
            join(keyboards[i], jack_port_name(midiInput));
        if (!keyboards || !keyboards[0]) said.push_back("no MIDI keyboards to connect to");
        jack_free(keyboards);
    }
    return said;
}

int JackPlayer::process(jack_nframes_t nframes, void* self) {
    static_cast<JackPlayer*>(self)->run(nframes);
    return 0;
}

void JackPlayer::run(uint32_t nframes) {
    float* left = static_cast<float*>(jack_port_get_buffer(outputs[0], nframes));
    float* right = static_cast<float*>(jack_port_get_buffer(outputs[1], nframes));
    void* midi = jack_port_get_buffer(midiInput, nframes);
    const uint32_t count = jack_midi_get_event_count(midi);
    vst::AEffect* fx = host->effect();
    const size_t outs = outPtr.size();
    uint32_t next = 0;  // the first MIDI event not handed over yet
    // The plug-in takes at most chunkFrames at once; a longer period (the
    // server's period grown since the start) is played in pieces, each
    // with the events that fall inside it.
    for (uint32_t at = 0; at < nframes; at += chunkFrames) {
        // A period of 1024 frames with chunkFrames 256 becomes four calls of 256; a period of 300
        // becomes 256, then 44.
        const uint32_t length = std::min(chunkFrames, nframes - at);
        events.clear();
        jack_midi_event_t e;
        // Events are taken in order. The first event past this chunk stops the loop and waits for
        // the next chunk. Offsets are relative to the chunk, and one earlier than at is clamped to
        // 0.
        while (next < count && jack_midi_event_get(&e, midi, next) == 0 && e.time < at + length) {
            ++next;
            if (isChannelMessage(e))
                events.add(int32_t(e.time >= at ? e.time - at : 0), e.buffer[0],
                           e.size > 1 ? e.buffer[1] : 0, e.size > 2 ? e.buffer[2] : 0, 1);
        }
        if (events.size() > 0) fx->dispatcher(fx, vst::effProcessEvents, 0, 0, events.events(), 0);
        if (outs > 0) outPtr[0] = left + at;
        if (outs > 1) outPtr[1] = right + at;
        if (outs > 0) fx->processReplacing(fx, inPtr.data(), outPtr.data(), int32_t(length));
    }
    // With no plug-in outputs the left port is silenced, and with fewer than two its content is
    // copied to the right port.
    if (outs == 0) std::memset(left, 0, nframes * sizeof(float));
    if (outs < 2) std::memcpy(right, left, nframes * sizeof(float));
    // Relaxed order is enough: the value is only a running count read for display.
    frames.fetch_add(nframes, std::memory_order_relaxed);
}

int JackPlayer::xrun(void* self) {
    static_cast<JackPlayer*>(self)->xrunCount.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

void JackPlayer::shutdown(jack_status_t, const char* why, void* self) {
    auto* me = static_cast<JackPlayer*>(self);
    // The text is copied into the fixed buffer before gone is set, so a thread that sees gone as
    // true also sees the reason.
    std::snprintf(me->reasonText, sizeof me->reasonText, "%s", why ? why : "");
    me->gone.store(true);
}

}  // namespace tool
