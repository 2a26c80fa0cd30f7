#include "toolkit/AEffGUIEditor.h"

#include "toolkit/draw/Backend.h"

#ifdef _WIN32
#include <ole2.h>
#endif

int32_t AEffGUIEditor::knobMode = 2;  // kLinearMode

AEffGUIEditor::AEffGUIEditor(vst::AudioEffect* effect) : AEffEditor(effect) {
    drawing::holdLibrary();
#ifdef _WIN32
    // Drag and drop of the window's controls needs OLE on this thread; a
    // thread already set up another way (a multithreaded apartment) keeps
    // its set-up. S_FALSE (already initialised here) also counts, and is
    // balanced like any other success.
    oleInitialized = SUCCEEDED(OleInitialize(nullptr));
    oleThread = GetCurrentThreadId();
#endif
    if (effect) effect->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor() {
#ifdef _WIN32
    // Only the thread that initialised OLE may end it: a host that destroys
    // the plug-in elsewhere leaves that thread's count as it was rather than
    // take OLE away from a thread that never asked for it.
    if (oleInitialized && GetCurrentThreadId() == oleThread) OleUninitialize();
#endif
    drawing::releaseLibrary();
}

bool AEffGUIEditor::getRect(vst::ERect** result) {
    if (!result) return false;
    *result = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parent) {
    AEffEditor::open(parent);
    return true;
}

void AEffGUIEditor::close() { AEffEditor::close(); }

void AEffGUIEditor::idle() {
    // Hosts call idle from inside our own modal loops (a file dialog opened
    // from a menu); the frame is already busy further up the stack then.
    if (inIdleStuff > 0 || !frame) return;
    ++inIdleStuff;
    frame->idle();
    --inIdleStuff;
}

void AEffGUIEditor::doIdleStuff() {
    // Lets a long operation keep the window fresh without re-entering input.
    if (inIdleStuff > 0 || !frame) return;
    ++inIdleStuff;
    frame->updateDirty();
    --inIdleStuff;
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& keyCode) {
    return frame && frame->onKeyDown(keyCode) == 1;
}

bool AEffGUIEditor::onKeyUp(VstKeyCode& keyCode) { return frame && frame->onKeyUp(keyCode) == 1; }

bool AEffGUIEditor::onWheel(float) { return false; }

bool AEffGUIEditor::setKnobMode(int32_t val) {
    knobMode = val;
    return true;
}

void AEffGUIEditor::draw(vst::ERect*) {
    if (frame) frame->updateDirty();
}

void AEffGUIEditor::beginEdit(int32_t tag) {
    if (effect) effect->beginEdit(tag);
}

void AEffGUIEditor::endEdit(int32_t tag) {
    if (effect) effect->endEdit(tag);
}
