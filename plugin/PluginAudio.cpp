// Events and audio, passed from the host's records to the synth.
// Threads: the host's audio thread; nothing here waits (synth/Handover.h).
#include <cstddef>
#include <cstring>

#include "plugin/Plugin.h"

namespace {

// The host's list declares two event pointers and carries numEvents of
// them; they are read from the list's storage rather than by indexing the
// declared array past its end.
const vst::VstEvent* eventAt(const vst::VstEvents* events, int32_t i) {
    const vst::VstEvent* event;
    std::memcpy(&event,
                reinterpret_cast<const unsigned char*>(events) + offsetof(vst::VstEvents, events) +
                    static_cast<size_t>(i) * sizeof event,
                sizeof event);
    return event;
}

}  // namespace

int32_t Plugin::processEvents(vst::VstEvents* events) {
    if (!events) return 1;
    bool programChanged = false;
    core.beginEvents();
    const int32_t count = events->numEvents;
    for (int32_t i = 0; i < count; ++i) {
        const vst::VstEvent* event = eventAt(events, i);
        if (!event || event->type != vst::kVstMidiType) continue;
        const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
        const unsigned char data[3] = {static_cast<unsigned char>(midi->midiData[0]),
                                       static_cast<unsigned char>(midi->midiData[1]),
                                       static_cast<unsigned char>(midi->midiData[2])};
        programChanged |= core.midiEvent(midi->deltaFrames, data);
    }
    core.endEvents();
    // Told once the list is taken in: a host may call straight back in.
    if (programChanged) updateDisplay();
    return 1;
}

template <typename Sample>
void Plugin::process(Sample** outputs, int32_t sampleFrames) {
    if (!outputs || !outputs[0] || !outputs[1] || sampleFrames < 0) return;
    core.render(outputs[0], outputs[1], sampleFrames);
}

void Plugin::processReplacing(float**, float** outputs, int32_t sampleFrames) {
    process(outputs, sampleFrames);
}

void Plugin::processDoubleReplacing(double**, double** outputs, int32_t sampleFrames) {
    process(outputs, sampleFrames);
}
