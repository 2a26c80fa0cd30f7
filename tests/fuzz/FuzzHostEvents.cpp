// The plug-in's event intake, reached as a host reaches it: the input is
// cut into event lists of any shape (wrong types, sizes and frame offsets,
// any MIDI bytes), each handed over with effProcessEvents and followed by a
// block of audio whose every sample must be a finite number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vst/VstAbi.h"

extern "C" vst::AEffect* VSTPluginMain(vst::HostCallback host);

namespace {

intptr_t host(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool more() const { return pos < size; }
    uint8_t byte() { return pos < size ? data[pos++] : 0; }
    int32_t word() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
        return int32_t(v);
    }
};

vst::AEffect* instance() {
    static vst::AEffect* fx = [] {
        vst::AEffect* e = VSTPluginMain(host);
        e->dispatcher(e, vst::effOpen, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
        e->dispatcher(e, vst::effSetBlockSize, 0, 1024, nullptr, 0.0f);
        e->dispatcher(e, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
        return e;
    }();
    return fx;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vst::AEffect* fx = instance();
    Reader in{data, size};
    static std::vector<float> left(1024), right(1024);
    float* outputs[2] = {left.data(), right.data()};
    float* inputs[1] = {nullptr};
    while (in.more()) {
        const int count = in.byte() % 48;
        std::vector<vst::VstMidiEvent> events(size_t(count) + 1);
        std::vector<unsigned char> list(sizeof(vst::VstEvents) + size_t(count) * sizeof(void*));
        auto* l = reinterpret_cast<vst::VstEvents*>(list.data());
        l->numEvents = count;
        // The list's pointer array runs on past its declared two entries.
        auto** slots =
            reinterpret_cast<vst::VstEvent**>(list.data() + offsetof(vst::VstEvents, events));
        for (int k = 0; k < count; ++k) {
            vst::VstMidiEvent& m = events[size_t(k)];
            const uint8_t shape = in.byte();
            // Any type but system exclusive, whose record carries a pointer
            // the host must make valid.
            m.type = shape & 1 ? vst::kVstMidiType : int32_t(shape >> 1);
            if (m.type == vst::kVstSysExType) m.type = vst::kVstMidiType;
            // The record really holds 32 bytes; a host may claim anything.
            m.byteSize = shape & 2 ? int32_t(sizeof m) : in.word();
            m.deltaFrames = shape & 4 ? int32_t(in.byte()) * 4 : in.word();
            m.flags = in.byte();
            for (char& c : m.midiData) c = char(in.byte());
            slots[k] = reinterpret_cast<vst::VstEvent*>(&m);
        }
        fx->dispatcher(fx, vst::effProcessEvents, 0, 0, l, 0.0f);
        const int32_t frames = int32_t(in.byte()) * 4;
        fx->processReplacing(fx, inputs, outputs, frames);
        for (int32_t i = 0; i < frames; ++i)
            if (!std::isfinite(left[size_t(i)]) || !std::isfinite(right[size_t(i)])) std::abort();
    }
    return 0;
}
