// Where the plug-in gets its editor. The editor's own files provide the
// definition; until then a plug-in has no editor.
#pragma once

#include "plugin/EditorCommands.h"
#include "vst/AEffEditor.h"

class Plugin;

// Returns the new editor (owned by the plug-in from then on) and sets
// `commands` to its command side, or returns null.
vst::AEffEditor* createEditor(Plugin& plugin, EditorCommands*& commands);
