// Events and audio, passed from the host's records to the synth.
// Threads: the host's audio thread; nothing here waits (synth/Handover.h).
#include "plugin/Plugin.h"

int32_t Plugin::processEvents(vst::VstEvents* events) {
    if (!events) return 1;
    bool programChanged = false;
    core.beginEvents();
    const int32_t count = events->numEvents;
    for (int32_t i = 0; i < count; ++i) {
        const vst::VstEvent* event = events->events[i];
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
