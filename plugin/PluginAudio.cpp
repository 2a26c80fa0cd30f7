// Events and audio. Threads: the host's audio thread. The state lock is
// held for the whole intake of an event list and for the whole block.
#include "plugin/Plugin.h"

int32_t Plugin::processEvents(vst::VstEvents* events) {
    bool programChanged = false;
    {
        StateGuard guard(stateLock);
        engine.beginEvents();
        const int32_t count = events->numEvents;
        for (int32_t i = 0; i < count; ++i) {
            const vst::VstEvent* event = events->events[i];
            if (!event || event->type != vst::kVstMidiType) continue;
            const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
            const unsigned char data[3] = {static_cast<unsigned char>(midi->midiData[0]),
                                           static_cast<unsigned char>(midi->midiData[1]),
                                           static_cast<unsigned char>(midi->midiData[2])};
            const int program = engine.midiEvent(midi->deltaFrames, data);
            if (program != kNoProgramChange) {
                selectProgramLocked(program);
                programChanged = true;
            }
        }
        engine.endEvents();
    }
    // Told after the lock is released: a host may call straight back in.
    if (programChanged) updateDisplay();
    return 1;
}

template <typename Sample>
void Plugin::process(Sample** outputs, int32_t sampleFrames) {
    if (!outputs || !outputs[0] || !outputs[1] || sampleFrames < 0) return;
    StateGuard guard(stateLock);
    engine.render(outputs[0], outputs[1], sampleFrames);
}

void Plugin::processReplacing(float**, float** outputs, int32_t sampleFrames) {
    process(outputs, sampleFrames);
}

void Plugin::processDoubleReplacing(double**, double** outputs, int32_t sampleFrames) {
    process(outputs, sampleFrames);
}
