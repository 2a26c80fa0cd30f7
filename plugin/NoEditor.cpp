/*
 * Builds no editor, so it clears `commands` and returns null.
 */
#include "plugin/EditorFactory.h"

vst::AEffEditor* createEditor(vst::AudioEffect&, EditorHost&, EditorCommands*& commands) {
    commands = nullptr;
    return nullptr;
}
