// A minimal in-process host for tests: creates plug-ins through the entry
// point, answers the callback, records what the plug-in reported, and
// builds MIDI event lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vst/EventList.h"
#include "vst/VstAbi.h"

extern "C" vst::AEffect* VSTPluginMain(vst::HostCallback host);

namespace testhost {

struct HostCall {
    int32_t opcode;
    int32_t index;
    float opt;
};

// What the plug-ins created by a TestHost have asked of the host.
struct HostLog {
    std::vector<HostCall> calls;
    intptr_t versionAnswer = 2400;
    int count(int32_t opcode) const;
};

// The log that the shared callback writes to (one per test; reset it).
HostLog& hostLog();
intptr_t hostCallback(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                      void* ptr, float opt);

// One plug-in instance opened the way a host does, closed on destruction.
class Instance {
public:
    Instance();
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    vst::AEffect* effect() const { return fx; }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0,
                      void* ptr = nullptr, float opt = 0.0f);
    std::string programName(int index);
    std::string parameterDisplay(int index);
    void setParameter(int index, float value) { fx->setParameter(fx, index, value); }
    float getParameter(int index) { return fx->getParameter(fx, index); }

    // Renders in single precision; returns the left channel after checking
    // that the right one is identical.
    std::vector<float> render(int frames);
    std::vector<double> renderDouble(int frames);

private:
    vst::AEffect* fx;
};

// A host event list with its own storage, written as a chain of calls.
class MidiList {
public:
    MidiList& add(int32_t deltaFrames, unsigned char status, unsigned char data1,
                  unsigned char data2 = 0) {
        list.add(deltaFrames, status, data1, data2);
        return *this;
    }
    MidiList& noteOn(int32_t offset, int note, int velocity = 100) {
        return add(offset, 0x90, static_cast<unsigned char>(note),
                   static_cast<unsigned char>(velocity));
    }
    MidiList& noteOff(int32_t offset, int note) {
        return add(offset, 0x80, static_cast<unsigned char>(note), 0);
    }
    // Valid until the list is changed again.
    vst::VstEvents* events() { return list.events(); }
    void sendTo(Instance& instance) { instance.dispatch(vst::effProcessEvents, 0, 0, events()); }

private:
    vst::EventList list{256};  // more than any test sends in one block
};

}  // namespace testhost
