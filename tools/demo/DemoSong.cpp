#include "tools/demo/DemoSong.h"

#include <algorithm>
#include <string>

namespace demo {
namespace {

constexpr int kTicksPerBeat = 480;
constexpr int kBeatsPerBar = 4;
constexpr int kBar = kTicksPerBeat * kBeatsPerBar;
constexpr int kStep = kTicksPerBeat / 4;  // a sixteenth note

struct Event {
    int tick;
    std::vector<uint8_t> bytes;
};

// One track's events; written sorted by tick, in insertion order within a
// tick (so a release written before a strike at the same tick stays first).
class Track {
public:
    void add(int tick, std::vector<uint8_t> bytes) { events.push_back({tick, std::move(bytes)}); }
    void program(int tick, int number) { add(tick, {0xC0, uint8_t(number)}); }
    void note(int tick, int length, int key, int velocity) {
        add(tick, {0x90, uint8_t(key), uint8_t(velocity)});
        add(tick + length, {0x80, uint8_t(key), 0});
    }
    void meta(int tick, uint8_t type, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> bytes = {0xFF, type, uint8_t(data.size())};
        bytes.insert(bytes.end(), data.begin(), data.end());
        add(tick, bytes);
    }
    void name(const std::string& text) {
        meta(0, 0x03, std::vector<uint8_t>(text.begin(), text.end()));
    }

    std::vector<uint8_t> chunk() const {
        std::vector<Event> sorted = events;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Event& a, const Event& b) { return a.tick < b.tick; });
        std::vector<uint8_t> body;
        int last = 0;
        auto delta = [&](int tick) {
            uint32_t v = uint32_t(tick - last);
            last = tick;
            uint8_t groups[4];
            int n = 0;
            do {
                groups[n++] = uint8_t(v & 0x7F);
                v >>= 7;
            } while (v);
            while (n-- > 0) body.push_back(uint8_t(groups[n] | (n > 0 ? 0x80 : 0)));
        };
        for (const Event& e : sorted) {
            delta(e.tick);
            body.insert(body.end(), e.bytes.begin(), e.bytes.end());
        }
        delta(sorted.empty() ? 0 : std::max(last, endTick));
        body.insert(body.end(), {0xFF, 0x2F, 0x00});
        return wrap("MTrk", body);
    }

    static std::vector<uint8_t> wrap(const char* id, const std::vector<uint8_t>& body) {
        std::vector<uint8_t> out(id, id + 4);
        const uint32_t n = uint32_t(body.size());
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(n >> shift));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

    int endTick = 0;

private:
    std::vector<Event> events;
};

int bar(int n) { return (n - 1) * kBar; }  // bars count from 1, as musicians do

// Bars 1-4: program 0, one chord per bar, the last let go a beat early so
// the release sounds before the next program change cuts it.
void padChords(Track& t) {
    t.program(bar(1), 0);
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
    for (int i = 0; i < 4; ++i) {
        const int length = i == 3 ? 3 * kTicksPerBeat : kBar;
        for (int key : chords[i]) t.note(bar(1 + i), length, key, 56);
    }
}

// Bars 5-8: program 7, a mono lead; each note overlaps the next by a
// sixteenth, so the lead glides from note to note.
void glidingLead(Track& t) {
    t.program(bar(5), 7);
    t.add(bar(5), {0xB0, 7, 127});  // a single lead voice needs the full channel volume
    struct Note {
        int beat;  // from bar 5
        int beats;
        int key;
    };
    const Note melody[] = {
        {0, 1, 76},  {1, 1, 74}, {2, 1, 72},  {3, 1, 76},   // bar 5 (beats in quarter notes)
        {4, 2, 81},  {6, 1, 79}, {7, 1, 76},                // bar 6
        {8, 1, 74},  {9, 1, 76}, {10, 1, 72}, {11, 1, 71},  // bar 7
        {12, 3, 69},                                        // bar 8, then a beat of release
    };
    const int count = int(sizeof melody / sizeof melody[0]);
    for (int i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        const int length = melody[i].beats * kTicksPerBeat + (last ? 0 : kStep);
        t.note(bar(5) + melody[i].beat * kTicksPerBeat, length, melody[i].key, 120);
    }
}

// Bars 9-12: program 15, a sixteenth-note bass line over the roots of the
// chords, with accents and slides (a slide holds into the next step).
void bassLine(Track& t) {
    t.program(bar(9), 15);
    struct Step {
        int offset;  // semitones above the root; -1 is a rest
        bool accent;
        bool slide;
    };
    const Step pattern[16] = {
        {0, true, false}, {-1, false, false}, {12, false, false}, {0, false, false},
        {0, true, false}, {7, false, true},   {12, false, false}, {-1, false, false},
        {0, true, false}, {0, false, false},  {12, false, true},  {10, false, false},
        {0, true, false}, {-1, false, false}, {7, false, false},  {12, false, true},
    };
    const int roots[4] = {57, 53, 60, 55};
    for (int b = 0; b < 4; ++b) {
        for (int s = 0; s < 16; ++s) {
            const Step& step = pattern[s];
            if (step.offset < 0) continue;
            const bool lastStep = b == 3 && s == 15;
            const bool slide = step.slide && !lastStep;
            const int length = slide ? kStep + kStep / 4 : kStep / 2;
            t.note(bar(9 + b) + s * kStep, length, roots[b] + step.offset, step.accent ? 120 : 90);
        }
    }
}

// Bars 13-14: back to the pad for one long chord that rings out.
void closingChord(Track& t) {
    t.program(bar(13), 0);
    for (int key : {57, 60, 64, 69}) t.note(bar(13), kBar + 2 * kTicksPerBeat, key, 48);
}

}  // namespace

std::vector<uint8_t> demoSongBytes() {
    Track tempo;
    tempo.name("PELQA demo");
    tempo.meta(0, 0x58, {4, 2, 24, 8});       // 4/4
    tempo.meta(0, 0x51, {0x07, 0xA1, 0x20});  // 500000 us per quarter: 120 bpm

    Track synth;
    synth.name("Synth");
    padChords(synth);
    glidingLead(synth);
    bassLine(synth);
    closingChord(synth);
    synth.endTick = bar(15);  // two beats after the last chord is let go
    tempo.endTick = synth.endTick;

    std::vector<uint8_t> file = Track::wrap(
        "MThd", {0, 1, 0, 2, uint8_t(kTicksPerBeat >> 8), uint8_t(kTicksPerBeat & 0xFF)});
    for (const Track* t : {&tempo, &synth}) {
        const std::vector<uint8_t> chunk = t->chunk();
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

}  // namespace demo
