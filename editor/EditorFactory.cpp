// The plug-in's editor where a window back end exists.
#include "editor/Editor.h"
#include "plugin/EditorFactory.h"

vst::AEffEditor* createEditor(vst::AudioEffect& effect, EditorHost& host,
                              EditorCommands*& commands) {
    // The editor registers itself with the effect (the host then sees the
    // editor flag); the effect deletes it.
    auto* editor = new Editor(effect, host);
    commands = editor;
    return editor;
}
