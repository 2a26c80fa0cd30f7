// The binary interface between a VST 2.4 host and a plug-in: the records
// and numbers a host exchanges with us. Written from the published
// interop facts; field order and sizes are fixed by existing hosts.
//
// Never use `long` here: it is 32-bit on Windows and 64-bit on Linux.
// Pointer-sized fields are intptr_t, and the offsets are asserted below
// for both targets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vst {

// Declared ahead so the procedure types below can take a pointer to it.
struct AEffect;

using HostCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index,
                                  intptr_t value, void* ptr, float opt);
using DispatcherProc = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index,
                                    intptr_t value, void* ptr, float opt);
using ProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs,
                             int32_t sampleFrames);
using ProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                   int32_t sampleFrames);
using SetParameterProc = void (*)(AEffect* effect, int32_t index, float value);
using GetParameterProc = float (*)(AEffect* effect, int32_t index);

// 'VstP', the tag a host checks before it trusts the record.
constexpr int32_t kEffectMagic = 0x56737450;

// With 8-byte pointers the layout runs: magic at 0 and padding to 8, four procedures at 8-39, five
// int32 fields at 40-59, padding to 64, two reserved words at 64-79, four 32-bit fields at 80-95,
// object at 96, user at 104, uniqueID and version at 112-119, the two replacing procedures at
// 120-135, and 56 future bytes ending at 192.
struct AEffect {
    int32_t magic;
    DispatcherProc dispatcher;
    ProcessProc process;  // the old accumulating call
    SetParameterProc setParameter;
    GetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    intptr_t resvd1;
    intptr_t resvd2;
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    void* object;  // our AudioEffect
    void* user;    // the host's own
    int32_t uniqueID;
    int32_t version;
    ProcessProc processReplacing;
    ProcessDoubleProc processDoubleReplacing;
    char future[56];
};

// Each assert pins a field that hosts read, so changing a type or the field order fails the build
// instead of shifting the fields after it.
static_assert(offsetof(AEffect, dispatcher) == 8, "AEffect layout");
static_assert(offsetof(AEffect, numPrograms) == 40, "AEffect layout");
static_assert(offsetof(AEffect, flags) == 56, "AEffect layout");
static_assert(offsetof(AEffect, initialDelay) == 80, "AEffect layout");
static_assert(offsetof(AEffect, object) == 96, "AEffect layout");
static_assert(offsetof(AEffect, uniqueID) == 112, "AEffect layout");
static_assert(offsetof(AEffect, processReplacing) == 120, "AEffect layout");
static_assert(offsetof(AEffect, processDoubleReplacing) == 128, "AEffect layout");
static_assert(sizeof(AEffect) == 192, "AEffect layout");

// Bits of AEffect::flags; setFlag sets or clears them one at a time.
enum EffectFlags : int32_t {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Requests from the host to the plug-in.
enum EffectOpcode : int32_t {
    // The number travels as the opcode argument. Numbers not listed here, and listed ones that
    // neither dispatcher handles, such as effSetBypass or effStartProcess, are answered with 0.
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetBlockSizeAndSampleRate = 43,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetCurrentMidiProgram = 63,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// Requests from the plug-in to the host.
enum HostOpcode : int32_t {
    // Passed as the opcode of the HostCallback; the classes use Automate, Version, BeginEdit,
    // EndEdit and UpdateDisplay.
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// The answer to effGetPlugCategory; AudioEffectX picks only between Unknown and Synth.
enum PlugCategory : int32_t {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
};

// The default answer to effGetVstVersion.
constexpr int32_t kVstVersion = 2400;

// Event lists handed to effProcessEvents.
enum EventType : int32_t { kVstMidiType = 1, kVstSysExType = 6 };

// Common header of every event: type says which record it really is and byteSize gives its size.
// With the 16 data bytes it takes 32 bytes, the same as VstMidiEvent, so either can sit behind a
// VstEvent pointer.
struct VstEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    char data[16];
};

// Six int32 fields fill 24 bytes, so midiData starts at 24 and the four one-byte fields after it
// end the record at 32, as asserted below.
struct VstMidiEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// With 8-byte intptr_t, numEvents takes 4 bytes, padding 4 and reserved 8, so the pointer array
// starts at 16. A list of n events needs 16 + 8n bytes, which is why EventList builds the record
// in its own storage rather than using the two declared entries.
struct VstEvents {
    int32_t numEvents;
    intptr_t reserved;
    VstEvent* events[2];  // really numEvents entries
};

static_assert(sizeof(VstMidiEvent) == 32, "VstMidiEvent layout");
static_assert(offsetof(VstMidiEvent, midiData) == 24, "VstMidiEvent layout");
static_assert(offsetof(VstEvents, events) == 16, "VstEvents layout");

enum PinFlags : int32_t {
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

// A plug-in fills this for the pin requests; 64 + 4 + 4 + 8 + 48 bytes make the 128 asserted
// below.
struct VstPinProperties {
    char label[64];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};
static_assert(sizeof(VstPinProperties) == 128, "VstPinProperties layout");

// Editor rectangle, as 16-bit coordinates.
struct ERect {
    // The editor's getRect writes a pointer to this rectangle through the ptr of effEditGetRect,
    // so the rectangle must stay valid after getRect returns.
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// Limits of the text buffers the host passes.
constexpr int kMaxProgNameLen = 24;
// The limits count characters without the terminator: passed to copyString as maxChars,
// kMaxParamStrLen fills a 9-byte buffer with at most 8 characters.
constexpr int kMaxParamStrLen = 8;
constexpr int kMaxEffectNameLen = 32;
constexpr int kMaxVendorStrLen = 64;
constexpr int kMaxProductStrLen = 64;

}  // namespace vst
