// A host's MIDI event list as a plug-in receives it, with room for a fixed
// number of events reserved once, so it can be refilled for every block
// without allocating (on a real-time thread too). The tool, the benchmarks
// and the tests build their lists with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vst/VstAbi.h"

namespace vst {

class EventList {
public:
    explicit EventList(size_t capacity = 64)
        : midi(capacity), storage(sizeof(VstEvents) + capacity * sizeof(VstEvent*)) {
        clear();
    }
    // Copies point into their own storage, never into the original's.
    EventList(const EventList& other) : EventList(other.midi.size()) {
        for (size_t i = 0; i < other.count; ++i) append(other.midi[i]);
    }
    EventList& operator=(const EventList&) = delete;

    size_t size() const { return count; }
    size_t capacity() const { return midi.size(); }
    void clear() {
        count = 0;
        list()->numEvents = 0;
        list()->reserved = 0;
    }

    // Appends a MIDI message of up to three bytes; false when the list is
    // full. `flags` 1 marks it as played live (kVstMidiEventIsRealtime).
    bool add(int32_t deltaFrames, unsigned char status, unsigned char data1 = 0,
             unsigned char data2 = 0, int32_t flags = 0) {
        VstMidiEvent e{};
        e.type = kVstMidiType;
        e.byteSize = static_cast<int32_t>(sizeof(VstMidiEvent));
        e.deltaFrames = deltaFrames;
        e.flags = flags;
        e.midiData[0] = static_cast<char>(status);
        e.midiData[1] = static_cast<char>(data1);
        e.midiData[2] = static_cast<char>(data2);
        return append(e);
    }
    bool noteOn(int32_t deltaFrames, int note, int velocity = 100) {
        return add(deltaFrames, 0x90, static_cast<unsigned char>(note),
                   static_cast<unsigned char>(velocity));
    }
    bool noteOff(int32_t deltaFrames, int note) {
        return add(deltaFrames, 0x80, static_cast<unsigned char>(note), 0);
    }

    // The list to hand to effProcessEvents; valid until the next change.
    VstEvents* events() { return list(); }

private:
    bool append(const VstMidiEvent& e) {
        if (count == midi.size()) return false;
        midi[count] = e;
        // The pointer array runs past the two entries the record declares.
        VstEvent* pointer = reinterpret_cast<VstEvent*>(&midi[count]);
        std::memcpy(storage.data() + offsetof(VstEvents, events) + count * sizeof pointer,
                    &pointer, sizeof pointer);
        list()->numEvents = static_cast<int32_t>(++count);
        return true;
    }
    VstEvents* list() { return reinterpret_cast<VstEvents*>(storage.data()); }

    std::vector<VstMidiEvent> midi;
    std::vector<unsigned char> storage;  // the VstEvents header and its pointers
    size_t count = 0;
};

}  // namespace vst
