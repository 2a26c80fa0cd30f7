/*
 * Builds the synth and presents it to a VST host as a stereo, output-only instrument. The
 * constructor fills the bank with the factory presets, selects the first program and attaches an
 * editor. The other methods answer host queries with fixed names and flags, or pass the request on
 * to the synth through `core`.
 */
#include "plugin/Plugin.h"

#include <cstring>

#include "plugin/EditorFactory.h"
#include "program/FactoryPresets.h"

const char kEffectName[] = "PELQA";
const char kVendorName[] = "Tenvik Software";

// `core` binds to the object that `synthCore` owns; this works because `synthCore` is declared
// first and so is built first.
Plugin::Plugin(vst::HostCallback host)
    : AudioEffectX(host, kNumPrograms, kNumParams), synthCore(new Synth), core(*synthCore) {
    setNumInputs(0);
    setNumOutputs(2);
    setUniqueID(kUniqueId);
    isSynth();
    canProcessReplacing();
    canDoubleReplacing();

    for (int i = 0; i < kNumFactoryPresets; ++i)
        fillProgram(i, kFactoryPresets[i].name, kFactoryPresets[i].values);
    // Selected only after the loop, since filling a program selects nothing.
    setProgram(0);

    EditorCommands* commands = nullptr;
    vst::AEffEditor* newEditor = createEditor(*this, editorHost(), commands);
    attachEditor(newEditor, commands);
}

Plugin::~Plugin() = default;

void Plugin::attachEditor(vst::AEffEditor* newEditor, EditorCommands* commands) {
    setEditor(newEditor);
    // Commands without an editor are dropped, so `editorCommands` is null whenever no editor is
    // attached.
    editorCommands = newEditor ? commands : nullptr;
}

void Plugin::suspend() { resetEngine(); }

void Plugin::resume() {
    core.reselectProgram();
    updateDisplay();
}

void Plugin::setSampleRate(float rate) {
    AudioEffectX::setSampleRate(rate);
    core.setSampleRate(static_cast<double>(rate));
}

bool Plugin::getEffectName(char* name) {
    vst::copyString(name, kEffectName, vst::kMaxEffectNameLen);
    return true;
}

bool Plugin::getVendorString(char* text) {
    vst::copyString(text, kVendorName, vst::kMaxVendorStrLen);
    return true;
}

bool Plugin::getProductString(char* text) {
    vst::copyString(text, kEffectName, vst::kMaxProductStrLen);
    return true;
}

int32_t Plugin::getVendorVersion() { return kVendorVersion; }

// Anything other than the two MIDI event capabilities gets -1.
int32_t Plugin::canDo(char* text) {
    if (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0)
        return 1;
    return -1;
}

bool Plugin::getOutputProperties(int32_t index, vst::VstPinProperties* properties) {
    // Only the two pins announced by setNumOutputs(2) exist.
    if (index != 0 && index != 1) return false;
    properties->flags = vst::kVstPinIsActive | vst::kVstPinIsStereo;
    return true;
}

bool Plugin::canParameterBeAutomated(int32_t index) { return index >= 0 && index < kNumParams; }

void Plugin::resetEngine() { core.resetEngine(); }

void Plugin::updateEngine() { core.updateEngine(); }

void Plugin::noteOn(int32_t note, int32_t velocity) { core.noteOn(note, velocity); }

int32_t Plugin::getActiveVoices() { return core.activeVoices(); }
