#include "plugin/EditorFactory.h"

vst::AEffEditor* createEditor(Plugin&, EditorCommands*& commands) {
    commands = nullptr;
    return nullptr;
}
