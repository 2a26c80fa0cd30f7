// Host parameters and the editor's command indices, all through setParameter.
#include <cmath>
#include <cstring>

#include "plugin/Plugin.h"
#include "program/ParameterTable.h"

namespace {
bool isParameter(int32_t index) { return index >= 0 && index < kNumParams; }
}  // namespace

// Automation may arrive on the audio thread: a parameter index stores the
// value and recomputes the coefficients without waiting for anyone. The
// command indices come from the editor on the user-interface thread.
void Plugin::setParameter(int32_t index, float value) {
    if (isParameter(index)) {
        core.setParameter(index, value);
    } else {
        runCommand(index, value);
        core.updateEngine();  // whatever the index, as for a parameter
    }
    pushValuesToEditor();
}

void Plugin::runCommand(int32_t index, float value) {
    switch (index) {
    case kTagProgramName:
        if (editorCommands) {
            char text[kNameFieldLength + 1] = {};
            editorCommands->getProgramNameText(text);
            core.setProgramName(text);
            updateDisplay();
        }
        break;
    case kTagNextProgram:
        if (value != 0.0f) nextProgram();  // a NaN counts as pressed
        break;
    case kTagPrevProgram:
        if (value != 0.0f) prevProgram();
        break;
    case kTagPresetMenu: {
        // trunc, kept inside int range so a wild value still wraps.
        const double entry = std::trunc(static_cast<double>(value));
        runMenuCommand(entry >= -1e9 && entry <= 1e9 ? static_cast<int32_t>(entry) : -1);
        break;
    }
    default: break;
    }
}

// The file commands' dialogs can take as long as the user likes; they hold
// nothing the audio thread needs meanwhile.
void Plugin::runMenuCommand(int32_t entry) {
    switch (entry) {
    case kMenuSavePreset:
        if (editorCommands) editorCommands->savePreset(getProgram());
        break;
    case kMenuLoadPreset:
        if (editorCommands) {
            editorCommands->loadPreset(getProgram());
            setProgram(getProgram());  // re-selected however the load ended
        }
        break;
    case kMenuSaveBank:
        if (editorCommands) editorCommands->saveBank();
        break;
    case kMenuLoadBank:
        if (editorCommands) {
            editorCommands->loadBank();
            setProgram(0);
        }
        break;
    default: setProgram(entry - kMenuFirstProgram); break;
    }
}

// The editor only stores what it is given, so this is safe on any thread.
void Plugin::pushValuesToEditor() {
    if (!editor) return;
    for (int32_t i = 0; i < kNumParams; ++i) editor->setParameter(i, core.parameter(i));
}

float Plugin::getParameter(int32_t index) { return core.parameter(index); }

void Plugin::getParameterName(int32_t index, char* text) {
    if (!isParameter(index)) return;
    // Zero-padded to 8 bytes, then terminated.
    std::memset(text, 0, vst::kMaxParamStrLen + 1);
    vst::copyString(text, kParameterTable[index].hostName, vst::kMaxParamStrLen);
}

void Plugin::getParameterLabel(int32_t, char* label) {
    std::memset(label, 0, vst::kMaxParamStrLen + 1);
}

void Plugin::getParameterDisplay(int32_t index, char* text) {
    if (!isParameter(index)) return;
    kParameterTable[index].display(core.parameter(index), text);
}
