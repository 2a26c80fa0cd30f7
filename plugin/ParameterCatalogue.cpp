// Host parameters and the editor's command indices, all through setParameter.
#include <cmath>
#include <cstring>

#include "program/ParameterTable.h"
#include "plugin/Plugin.h"

namespace {
bool isParameter(int32_t index) { return index >= 0 && index < kNumParams; }
}  // namespace

void Plugin::setParameter(int32_t index, float value) {
    if (isParameter(index)) {
        // Store and recompute as one step: a block sees the change whole.
        StateGuard guard(stateLock);
        programs[curProgram].param[index] = value;
        updateEngineLocked();
    } else {
        switch (index) {
        case kTagProgramName:
            if (editorCommands) {
                char text[kNameFieldLength + 1] = {};
                editorCommands->getProgramNameText(text);
                setProgramName(text);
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
        updateEngine();
    }
    pushValuesToEditor();
}

// The file commands run outside the state lock: their dialogs can take as
// long as the user likes, and the audio thread must not wait for them.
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

void Plugin::pushValuesToEditor() {
    if (!editor) return;
    float values[kNumParams];
    {
        StateGuard guard(stateLock);
        std::memcpy(values, programs[curProgram].param, sizeof values);
    }
    for (int32_t i = 0; i < kNumParams; ++i) editor->setParameter(i, values[i]);
}

float Plugin::getParameter(int32_t index) {
    if (!isParameter(index)) return 0.0f;
    StateGuard guard(stateLock);
    return programs[curProgram].param[index];
}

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
    const float value = getParameter(index);
    kParameterTable[index].display(value, text);
}
