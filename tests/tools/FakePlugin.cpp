// Misbehaving plug-in libraries for the tool's error paths, one per define:
// FAKE_NULL returns no plug-in; FAKE_CRASH returns a record whose audio
// call crashes after a few blocks.
#include <cstdint>
#include <cstring>

#include "vst/VstAbi.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

#if defined(FAKE_NULL)

FAKE_EXPORT vst::AEffect* VSTPluginMain(vst::HostCallback) { return nullptr; }

#elif defined(FAKE_CRASH)

namespace {

vst::AEffect record;
int blocks = 0;

intptr_t dispatch(vst::AEffect*, int32_t, int32_t, intptr_t, void*, float) { return 0; }

void process(vst::AEffect*, float**, float** outputs, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) outputs[0][i] = outputs[1][i] = 0.25f;
    if (++blocks > 20) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
}

void setParameter(vst::AEffect*, int32_t, float) {}
float getParameter(vst::AEffect*, int32_t) { return 0.0f; }

}  // namespace

FAKE_EXPORT vst::AEffect* VSTPluginMain(vst::HostCallback) {
    std::memset(&record, 0, sizeof record);
    record.magic = vst::kEffectMagic;
    record.dispatcher = dispatch;
    record.setParameter = setParameter;
    record.getParameter = getParameter;
    record.processReplacing = process;
    record.numOutputs = 2;
    record.numPrograms = 1;
    record.flags = vst::effFlagsCanReplacing | vst::effFlagsIsSynth;
    return &record;
}

#endif
