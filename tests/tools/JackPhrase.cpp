// The test's own JACK client for `pelqa play`, and the comparison after.
//
//   jack_phrase play SONG.mid OUT.wav SECONDS [CLIENT]
//     connects to CLIENT's ports (default "pelqa"), sends the song's MIDI
//     into its input from the start of a period on, each event at its
//     frame, and records its two outputs for SECONDS into a float WAV.
//   jack_phrase compare RECORDED.wav RENDERED.wav
//     aligns both at their first sound and requires every sample of the
//     render to match the recording exactly.
#include <jack/jack.h>
#include <jack/midiport.h>
#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/BlockPlan.h"
#include "tools/MidiFile.h"

namespace {

struct Recorder {
    jack_port_t* midiOut = nullptr;
    jack_port_t* in[2] = {nullptr, nullptr};
    std::vector<render::TimedEvent> events;
    std::vector<float> take[2];
    size_t next = 0;
    int64_t position = 0;
    std::atomic<bool> armed{false}, done{false};
    std::atomic<int> graphChanges{0};
};

int graphOrderChanged(void* arg) {
    ++static_cast<Recorder*>(arg)->graphChanges;
    return 0;
}

// The server re-sorts its clients after every connection, on its own
// thread and in its own time; until it has, this client may run after the
// player in some periods and before it in others, and the player then hears
// an event a period late. The take begins once the order has held still for
// a while (five seconds at the most).
void waitForSettledGraph(const Recorder& r) {
    for (int tries = 0; tries < 25; ++tries) {
        const int seen = r.graphChanges.load();
        usleep(200000);
        if (r.graphChanges.load() == seen) return;
    }
}

int process(jack_nframes_t n, void* arg) {
    Recorder& r = *static_cast<Recorder*>(arg);
    void* midi = jack_port_get_buffer(r.midiOut, n);
    jack_midi_clear_buffer(midi);
    if (!r.armed.load() || r.done.load()) return 0;
    while (r.next < r.events.size() && r.events[r.next].frame < r.position + n) {
        const render::TimedEvent& e = r.events[r.next++];
        jack_midi_event_write(midi, jack_nframes_t(e.frame - r.position), e.data, e.size);
    }
    for (int c = 0; c < 2; ++c) {
        const float* from = static_cast<const float*>(jack_port_get_buffer(r.in[c], n));
        for (jack_nframes_t i = 0; i < n && size_t(r.position) + i < r.take[c].size(); ++i)
            r.take[c][size_t(r.position) + i] = from[i];
    }
    r.position += n;
    if (size_t(r.position) >= r.take[0].size()) r.done.store(true);
    return 0;
}

bool readWav(const char* path, std::vector<float>& frames, int& channels) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path, SFM_READ, &info);
    if (!f) return false;
    channels = info.channels;
    frames.resize(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(f, frames.data(), info.frames);
    sf_close(f);
    return true;
}

size_t firstSound(const std::vector<float>& v) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] != 0.0f) return i;
    return v.size();
}

int compare(const char* recordedPath, const char* renderedPath) {
    std::vector<float> rec, ren;
    int rc = 0, nc = 0;
    if (!readWav(recordedPath, rec, rc) || !readWav(renderedPath, ren, nc) || rc != 2 || nc != 2) {
        std::fprintf(stderr, "cannot read the two stereo files\n");
        return 2;
    }
    const size_t a = firstSound(rec) & ~size_t(1), b = firstSound(ren) & ~size_t(1);
    if (b == ren.size() || a == rec.size()) {
        std::fprintf(stderr, "no sound in %s\n", a == rec.size() ? recordedPath : renderedPath);
        return 1;
    }
    const size_t length = ren.size() - b;
    if (rec.size() - a < length) {
        std::fprintf(stderr, "the recording ends %zu frames early\n", (length - (rec.size() - a)) / 2);
        return 1;
    }
    for (size_t i = 0; i < length; ++i)
        if (rec[a + i] != ren[b + i]) {
            std::fprintf(stderr, "frame %zu (channel %zu) differs: %.9g recorded, %.9g rendered\n",
                         i / 2, i % 2, double(rec[a + i]), double(ren[b + i]));
            return 1;
        }
    std::printf("%zu frames equal; the recording starts %zu frames after its take began\n",
                length / 2, a / 2);
    return 0;
}

int play(const char* songPath, const char* outPath, double seconds, const std::string& target) {
    jack_status_t status{};
    jack_client_t* client = jack_client_open("phrase", JackNoStartServer, &status);
    if (!client) {
        std::fprintf(stderr, "no JACK server\n");
        return 2;
    }
    Recorder r;
    const double rate = jack_get_sample_rate(client);
    r.events = render::placeSong(midi::load(songPath), rate, false).events;
    for (auto& t : r.take) t.assign(size_t(seconds * rate), 0.0f);
    r.midiOut = jack_port_register(client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    r.in[0] = jack_port_register(client, "in_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    r.in[1] = jack_port_register(client, "in_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client, process, &r);
    jack_set_graph_order_callback(client, graphOrderChanged, &r);
    if (jack_activate(client) != 0) return 2;
    const std::string me = jack_get_client_name(client);
    if (jack_connect(client, (me + ":midi_out").c_str(), (target + ":midi_in").c_str()) ||
        jack_connect(client, (target + ":out_left").c_str(), (me + ":in_left").c_str()) ||
        jack_connect(client, (target + ":out_right").c_str(), (me + ":in_right").c_str())) {
        std::fprintf(stderr, "cannot connect to %s\n", target.c_str());
        return 2;
    }
    waitForSettledGraph(r);
    r.armed.store(true);
    while (!r.done.load()) usleep(20000);
    jack_deactivate(client);
    jack_client_close(client);

    SF_INFO info{};
    info.samplerate = int(rate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(outPath, SFM_WRITE, &info);
    if (!f) return 2;
    std::vector<float> frames(r.take[0].size() * 2);
    for (size_t i = 0; i < r.take[0].size(); ++i) {
        frames[2 * i] = r.take[0][i];
        frames[2 * i + 1] = r.take[1][i];
    }
    sf_writef_float(f, frames.data(), sf_count_t(r.take[0].size()));
    sf_close(f);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "play" && (argc == 5 || argc == 6))
        return play(argv[2], argv[3], std::atof(argv[4]), argc == 6 ? argv[5] : "pelqa");
    if (mode == "compare" && argc == 4) return compare(argv[2], argv[3]);
    std::fprintf(stderr, "usage: jack_phrase play SONG.mid OUT.wav SECONDS [CLIENT]\n"
                         "       jack_phrase compare RECORDED.wav RENDERED.wav\n");
    return 2;
}
