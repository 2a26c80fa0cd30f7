// Where the plug-in gets its editor. The editor's own files provide the
// definition; where no window back end exists, NoEditor.cpp answers null
// and the plug-in has no editor.
#pragma once

#include "plugin/EditorCommands.h"
#include "plugin/EditorHost.h"
#include "vst/AEffEditor.h"
#include "vst/AudioEffect.h"

// Returns the new editor (owned by the plug-in from then on) and sets
// `commands` to its command side, or returns null. `effect` is the plug-in
// as the host knows it (begin and end of edits go there); `host` is all the
// editor reads of it.
vst::AEffEditor* createEditor(vst::AudioEffect& effect, EditorHost& host,
                              EditorCommands*& commands);
