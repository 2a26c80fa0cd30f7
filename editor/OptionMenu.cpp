#include "editor/OptionMenu.h"

#include "toolkit/CFrame.h"

void OptionMenu::draw(CDrawContext* context) {
    // The active picture while the pop-up is open, that is while this menu
    // is the frame's focus view.
    const bool open = pParentFrame && pParentFrame->getFocusView() == this;
    drawText(context, nullptr, open && bgWhenClick ? bgWhenClick : nullptr);
}

void OptionMenu::rebuildEntries() {
    removeAllEntry();
    addEntry("Save Preset...");
    addEntry("Load Preset...");
    addEntry("Save Bank...");
    addEntry("Load Bank...");
    addSeparator();
    for (int32_t p = 0; p < kNumPrograms; ++p) {
        char name[kProgramNameLength + 1] = {};
        plugin->programName(p, name);
        name[kProgramNameLength] = 0;
        // A name of exactly "-" turns into a separator; the indices after it
        // stay the same.
        addEntry(name);
    }
}

CMouseEventResult OptionMenu::onMouseDown(CPoint&, const CButtonState& buttons) {
    lastButton = buttons;
    if (!(buttons & (kLButton | kRButton | kApple))) return kMouseEventNotHandled;
    beginEdit();
    if (plugin) rebuildEntries();
    if (bgWhenClick) invalid();
    // Runs the pop-up to its end; a chosen entry reaches the listener, which
    // may run a file command with its dialogs before this returns.
    takeFocus();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}
