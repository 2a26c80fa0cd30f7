/*
 * Bridges the host's plain C calls to the AudioEffect classes. Each AEffect record carries a
 * pointer to its object, and the free procedures stored in the record look that object up and
 * forward to its virtual methods; when the record or object is missing they do nothing or return
 * zero. AudioEffect::dispatcher decodes the basic opcodes, and AudioEffectX::dispatcher decodes
 * the 2.x ones and falls back to the base for the rest. The constructor fills the record the host
 * reads, and callHost goes the other way, always passing that same record. A close request through
 * the dispatch procedure also destroys the object.
 */
#include "vst/AudioEffect.h"

#include <cstring>

namespace vst {

// Counts at most maxChars characters of src, stopping at its terminator, so a longer source is cut
// and dst receives at most maxChars + 1 bytes: "Resonance" with maxChars 8 becomes "Resonanc" plus
// the terminator.
void copyString(char* dst, const char* src, int maxChars) {
    if (!dst) return;
    int n = 0;
    if (src)
        while (n < maxChars && src[n]) ++n;
    std::memcpy(dst, src, static_cast<size_t>(n));
    dst[n] = 0;
}

namespace {

// Reads back the object pointer the constructor stored in the record; a null record gives null,
// which each procedure below treats as nothing to do.
AudioEffect* self(AEffect* e) { return e ? static_cast<AudioEffect*>(e->object) : nullptr; }

// Every host request enters here. effClose first reaches the object's own dispatcher, so close()
// runs, and then the object is deleted along with its editor; the record is a member of that
// object, so it is gone once this returns 1.
intptr_t dispatchProc(AEffect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                      float opt) {
    AudioEffect* fx = self(e);
    if (!fx) return 0;
    if (opcode == effClose) {
        fx->dispatcher(opcode, index, value, ptr, opt);
        delete fx;
        return 1;
    }
    return fx->dispatcher(opcode, index, value, ptr, opt);
}

void setParameterProc(AEffect* e, int32_t index, float value) {
    if (AudioEffect* fx = self(e)) fx->setParameter(index, value);
}

// Parameter calls skip the dispatcher and go straight to the virtual methods; with no object, a
// get answers 0.
float getParameterProc(AEffect* e, int32_t index) {
    AudioEffect* fx = self(e);
    return fx ? fx->getParameter(index) : 0.0f;
}

void processReplacingProc(AEffect* e, float** in, float** out, int32_t frames) {
    if (AudioEffect* fx = self(e)) fx->processReplacing(in, out, frames);
}

void processDoubleProc(AEffect* e, double** in, double** out, int32_t frames) {
    if (AudioEffect* fx = self(e)) fx->processDoubleReplacing(in, out, frames);
}

// The old accumulating call adds to what the outputs hold. Rendered through
// processReplacing in short pieces on the stack, so it never allocates.
void processAccumulatingProc(AEffect* e, float** in, float** out, int32_t frames) {
    AudioEffect* fx = self(e);
    // Missing output buffers or a non-positive frame count return at once and leave the outputs
    // untouched.
    if (!fx || !out || !out[0] || !out[1] || frames <= 0) return;
    // Two buffers of 256 floats take 2 KiB of stack; a call for 600 frames runs as pieces of 256,
    // 256 and 88.
    constexpr int32_t kPiece = 256;
    float left[kPiece];
    float right[kPiece];
    float* pieceOut[2] = {left, right};
    for (int32_t done = 0; done < frames;) {
        const int32_t n = frames - done < kPiece ? frames - done : kPiece;
        fx->processReplacing(in, pieceOut, n);
        for (int32_t i = 0; i < n; ++i) {
            // Adding rather than assigning keeps whatever the host already left in the outputs,
            // which is what the accumulating call means.
            out[0][done + i] += left[i];
            out[1][done + i] += right[i];
        }
        done += n;
    }
}

}  // namespace

AudioEffect::AudioEffect(HostCallback host, int32_t programs, int32_t params)
    : audioMaster(host), numPrograms(programs), numParams(params) {
    // Every field not set below (flags, reserved words, uniqueID, initialDelay, the future bytes)
    // starts at zero; the set-up calls in the header change them later.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchProc;
    cEffect.process = processAccumulatingProc;
    cEffect.setParameter = setParameterProc;
    cEffect.getParameter = getParameterProc;
    cEffect.numPrograms = programs;
    cEffect.numParams = params;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingProc;
    cEffect.processDoubleReplacing = processDoubleProc;
}

// The editor passed to setEditor is deleted here, so one editor must not be given to two plug-ins.
AudioEffect::~AudioEffect() { delete editor; }

// Changes one bit of the flags the host reads and keeps all the other bits.
void AudioEffect::setFlag(int32_t flag, bool state) {
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    // Deriving effFlagsHasEditor from the pointer keeps the host's view in step with the editor;
    // passing null clears the flag.
    setFlag(effFlagsHasEditor, editor != nullptr);
}

intptr_t AudioEffect::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                               float opt) {
    // Without a host callback every call into the host returns 0, so the wrappers below report
    // false or version 0.
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

int32_t AudioEffect::getMasterVersion() {
    const intptr_t version = callHost(audioMasterVersion);
    return static_cast<int32_t>(version);
}

void AudioEffect::setParameterAutomated(int32_t index, float value) {
    // Applies the value locally first, then tells the host, with the value carried in the float
    // argument.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

bool AudioEffect::beginEdit(int32_t index) { return callHost(audioMasterBeginEdit, index) != 0; }

bool AudioEffect::endEdit(int32_t index) { return callHost(audioMasterEndEdit, index) != 0; }

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt) {
    // For the name requests ptr is a text buffer; each one is skipped when it is null, and all of
    // them answer 0 whatever the virtual wrote.
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effOpen: open(); return 0;
    case effClose: close(); return 0;
    case effSetProgram:
        // A request beyond the bank is refused; a negative one is passed on
        // and wrapped by the plug-in.
        if (value < numPrograms) setProgram(static_cast<int32_t>(value));
        return 0;
    case effGetProgram: return getProgram();
    case effSetProgramName:
        if (text) setProgramName(text);
        return 0;
    case effGetProgramName:
        if (text) getProgramName(text);
        return 0;
    case effGetParamLabel:
        if (text) getParameterLabel(index, text);
        return 0;
    case effGetParamDisplay:
        if (text) getParameterDisplay(index, text);
        return 0;
    case effGetParamName:
        if (text) getParameterName(index, text);
        return 0;
    case effSetSampleRate: setSampleRate(opt); return 0;
    case effSetBlockSize: setBlockSize(static_cast<int32_t>(value)); return 0;
    case effMainsChanged:
        // A non-zero value starts processing through resume(), zero stops it through suspend().
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        // Here ptr is where the editor stores a pointer to its rectangle; the answer is 1 only
        // when the editor reports one.
        if (editor && ptr) return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        return 0;
    case effEditOpen: return editor && editor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor) editor->close();
        return 0;
    case effEditIdle:
        if (editor) editor->idle();
        return 0;
    case effGetChunk:
        // The chunk pointer is written through ptr, index becomes the bool argument, and the
        // return is getChunk's byte count, 0 by default.
        return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        return setChunk(ptr, static_cast<int32_t>(value), index != 0);
    default: return 0;
    }
}

AudioEffectX::AudioEffectX(HostCallback host, int32_t programs, int32_t params)
    : AudioEffect(host, programs, params) {}

int32_t AudioEffectX::getPlugCategory() {
    // Taken from the flag that isSynth sets: with it the host sees kPlugCategSynth (2), without it
    // kPlugCategUnknown (0).
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

bool AudioEffectX::updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }

namespace {

// A key as the host reports it: the character in the index, the virtual key
// in the value, the modifier bits in the float. A float outside a byte (a
// careless host's: NaN, 1e30) gives no modifier rather than an undefined
// conversion.
VstKeyCode keyCode(int32_t index, intptr_t value, float opt) {
    const unsigned char modifier =
        opt >= 0.0f && opt <= 255.0f ? static_cast<unsigned char>(opt) : 0;
    return VstKeyCode{index, static_cast<unsigned char>(value), modifier};
}

}  // namespace

// Handles the 2.x requests and hands every other opcode, the basic ones included, to
// AudioEffect::dispatcher, so a subclass override of either still sees the whole set; boolean
// answers become 1 or 0.
intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effProcessEvents:
        return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter: return string2parameter(index, text) ? 1 : 0;
    case effGetProgramNameIndexed:
        // value goes in as the first argument and index as the second.
        return text && getProgramNameIndexed(static_cast<int32_t>(value), index, text) ? 1 : 0;
    case effGetInputProperties:
        return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory: return getPlugCategory();
    case effGetEffectName: return text && getEffectName(text) ? 1 : 0;
    case effGetVendorString: return text && getVendorString(text) ? 1 : 0;
    case effGetProductString: return text && getProductString(text) ? 1 : 0;
    case effGetVendorVersion: return getVendorVersion();
    // canDo's answer is returned as it is, not reduced to 1 or 0.
    case effCanDo: return text ? canDo(text) : 0;
    case effGetTailSize: return getGetTailSize();
    case effGetVstVersion: return getVstVersion();
    case effSetProcessPrecision: return setProcessPrecision(static_cast<int32_t>(value)) ? 1 : 0;
    case effGetNumMidiInputChannels: return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels: return getNumMidiOutputChannels();
    // Key requests go only to the editor; with no editor they answer 0, and the key is first
    // turned into a VstKeyCode.
    case effEditKeyDown:
        if (editor) {
            VstKeyCode key = keyCode(index, value, opt);
            return editor->onKeyDown(key) ? 1 : 0;
        }
        return 0;
    case effEditKeyUp:
        if (editor) {
            VstKeyCode key = keyCode(index, value, opt);
            return editor->onKeyUp(key) ? 1 : 0;
        }
        return 0;
    case effSetEditKnobMode:
        return editor && editor->setKnobMode(static_cast<int32_t>(value)) ? 1 : 0;
    default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

}  // namespace vst
