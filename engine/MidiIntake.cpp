// MIDI intake: turns one host event list into the timed note queue and the
// controller state. Threads: the audio thread, inside the event call.
//
// Notes, note-offs and the pedal release are queued as triples (frame
// offset, note, velocity) and played by the render loop at their offsets;
// everything else acts at once. At most 40 triples are kept per list: the
// write position never passes slot 120, so a later triple overwrites slots
// 120..122 and the end marker then lands on slot 120.
#include <cmath>
#include <cstring>

#include "engine/Engine.h"

namespace {

constexpr int32_t kLastEventSlot = 120;  // where the end marker of a full queue stands

}  // namespace

void Engine::beginEvents() {
    eventWrite = 0;  // the queue is rebuilt from its start on every list
    takingEvents = true;
}

void Engine::endEvents() {
    eventQueue[eventWrite] = kEventEnd;
    takingEvents = false;
}

void Engine::appendEvent(int32_t deltaFrames, int32_t note, int32_t velocity) {
    const NoteEvent event{deltaFrames, note, velocity};
    std::memcpy(&eventQueue[eventWrite], &event, sizeof event);
    eventWrite += kNoteEventSlots;
}

int Engine::midiEvent(int32_t deltaFrames, const unsigned char data[3]) {
    // Channel bits are ignored: every channel plays the same engine. Data
    // bytes read as signed 8-bit values; only note and velocity are masked.
    const int status = data[0] & 0xF0;
    const int32_t data1 = static_cast<signed char>(data[1]);
    const int32_t data2 = static_cast<signed char>(data[2]);
    int program = kNoProgramChange;

    switch (status) {
    case 0x80:  // note off; its release velocity is not used
        appendEvent(deltaFrames, data[1] & 0x7F, 0);
        break;
    case 0x90:  // note on; velocity 0 stays 0 and so releases
        appendEvent(deltaFrames, data[1] & 0x7F, data[2] & 0x7F);
        break;
    case 0xB0:
        controlChange(deltaFrames, data1, data2);
        break;
    case 0xC0:
        if (data1 < 99) program = data1;
        break;
    case 0xD0:  // channel pressure deepens the LFO on the cutoff
        pressure = (data1 * data1) * 1e-5;
        break;
    case 0xE0: {  // pitch bend, +-2 semitones
        const int32_t bend = (data2 - 64) * 128 + data1;
        bendRatio = std::exp(bend * 1.4102e-05);
        bendPeriodFactor = 1.0 / bendRatio;
        break;
    }
    default:  // polyphonic pressure and system messages
        break;
    }

    if (eventWrite > kLastEventSlot) eventWrite -= kNoteEventSlots;
    return program;
}

void Engine::controlChange(int32_t deltaFrames, int32_t controller, int32_t value) {
    switch (controller) {
    case 1:  // modulation wheel: vibrato depth on both oscillators
        modWheel = (value * value) * 5e-06;
        break;
    case 2:
    case 74:
        cutoffController = value * 0.02;
        break;
    case 3:  // shares the member with 2 and 74; the last message wins
        cutoffController = value * -0.03;
        break;
    case 7:  // level of voices started afterwards
        midiVolume = (value * value) * 5e-08;
        break;
    case 16:
    case 71:
        resonanceController = (154 - value) * 0.0065;
        break;
    case 64:
        // The pedal state acts at once; its release is also queued so held
        // voices are let go at the right sample, whether or not it was down.
        sustain = value & 0x40;
        if (sustain == 0) appendEvent(deltaFrames, -1, 0);
        break;
    case 123:
    case 124:
    case 125:
    case 126:
    case 127:  // all notes off: silent at once, no release; filters run on
        for (Voice& v : voices) {
            v.ampEnv = 0;
            v.ampTarget = 0;
            v.ampRate = 0.99;
            v.note = 0;
        }
        sustain = 0;
        break;
    default:
        break;
    }
}
