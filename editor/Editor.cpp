#include "editor/Editor.h"

#include <cstdio>
#include <cstring>

#include "editor/OptionMenu.h"
#include "editor/TextEdit.h"
#include "editor/TextLabel.h"
#include "editor/TooltipDisplay.h"
#include "editor/TooltipKnob.h"
#include "presets/FileCommands.h"
#include "program/ParameterTable.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CKickButton.h"
#include "toolkit/CSplashScreen.h"

static_assert(kNumParams <= 32, "one bit of pendingMask per parameter");

Editor::Editor(vst::AudioEffect& effect, EditorHost& host)
    : TooltipEditor(&effect), host(host), dialogFactory(createPlatformDialogs) {
    // One mode for every knob of the process, whatever other instances or
    // the host set before.
    setKnobMode(kLinearMode);
    rect = vst::ERect{0, 0, int16_t(kEditorHeight), int16_t(kEditorWidth)};
    for (auto& value : pendingValues) value.store(0.0f, std::memory_order_relaxed);
}

Editor::~Editor() {
    // A host that destroys the plug-in with the window still open would
    // otherwise keep our window and its display connection for good. The
    // plug-in is already half gone here: an edit box that the closing
    // window commits must not reach it.
    destroying = true;
    if (frame) close();
}

bool Editor::open(void* parent) {
    if (frame) close();  // a second open without close starts afresh
    AEffGUIEditor::open(parent);

    CBitmap* background = new CBitmap("Background");
    CBitmap* splashBitmap = new CBitmap("Splashscreen");
    CBitmap* knobStrip = new CBitmap("Knob");
    CBitmap* nextBitmap = new CBitmap("Next");
    CBitmap* prevBitmap = new CBitmap("Prev");
    CBitmap* menuInactive = new CBitmap("MenuInactive");
    CBitmap* menuActive = new CBitmap("MenuActive");

    // The background's size is the window's; the fixed size stands in for
    // a picture that failed to load, so a host never gets an empty window.
    if (background->getWidth() > 0 && background->getHeight() > 0)
        rect = vst::ERect{0, 0, int16_t(background->getHeight()), int16_t(background->getWidth())};

    frame = new CFrame(kWindowRect, parent, this);
    frame->setBackground(background);

    // Views added later lie above earlier ones: splash area first, the
    // knobs, then the panel controls; a shown value box above them all.
    splashScreen = new CSplashScreen(kLogoRect, this, kTagSplash, splashBitmap, kWindowRect);
    frame->addView(splashScreen);

    for (int32_t i = 0; i < kNumParams; ++i) {
        const KnobPlace& place = kKnobPlaces[i];
        const float value = host.parameterValue(place.param);
        auto* knob = new TooltipKnob(knobRect(place), this, place.param, kKnobImages, kKnobSize,
                                     knobStrip);
        knob->setDefaultValue(place.defaultValue);
        knob->setValue(value);
        knob->setZoomFactor(kKnobZoomFactor);
        frame->addView(knob);
        auto* display = new TooltipDisplay(tooltipRect(place));
        display->setValue(value);
        display->setStringConvert(kParameterTable[place.param].display);
        pairs[size_t(i)] = KnobPair{knob, display};  // the display stays detached
    }

    programNumber = new TextLabel(kProgramNumberRect);
    frame->addView(programNumber);
    programName = new TextEdit(kProgramNameRect, this);
    frame->addView(programName);
    presetMenu = new OptionMenu(kPresetMenuRect, this, kTagPresetMenu, menuInactive, menuActive, 0);
    presetMenu->setPlugin(&host);
    presetMenu->setNbItemsPerColumn(kMenuItemsPerColumn);
    frame->addView(presetMenu);
    prevButton = new CKickButton(kPrevButtonRect, this, kTagPrevProgram, prevBitmap);
    frame->addView(prevButton);
    nextButton = new CKickButton(kNextButtonRect, this, kTagNextProgram, nextBitmap);
    frame->addView(nextButton);
    voiceCounter = new TextLabel(kVoiceCounterRect);
    frame->addView(voiceCounter);

    for (CBitmap* bitmap : {background, splashBitmap, knobStrip, nextBitmap, prevBitmap,
                            menuInactive, menuActive})
        bitmap->forget();

    // What was stored while the window was closed is older than what the
    // knobs were just given.
    pendingMask.store(0, std::memory_order_relaxed);
    shownProgram = host.currentProgram();
    return true;
}

void Editor::close() {
    if (frame) {
        // A shown box belongs to the frame and goes with it; a hidden one is ours.
        for (KnobPair& pair : pairs)
            if (pair.display && !pair.display->isAttached()) pair.display->forget();
        CFrame* old = frame;
        frame = nullptr;
        old->forget();
    }
    pairs.fill(KnobPair{});
    splashScreen = nullptr;
    programNumber = nullptr;
    programName = nullptr;
    presetMenu = nullptr;
    prevButton = nullptr;
    nextButton = nullptr;
    voiceCounter = nullptr;
    AEffGUIEditor::close();
}

int32_t Editor::pairOf(int32_t param) const {
    for (int32_t i = 0; i < kNumParams; ++i)
        if (kKnobPlaces[i].param == param) return i;
    return -1;
}

TooltipKnob* Editor::getKnob(int32_t param) const {
    int32_t i = pairOf(param);
    return i < 0 ? nullptr : pairs[size_t(i)].knob;
}

TooltipDisplay* Editor::getTooltipDisplay(int32_t param) const {
    int32_t i = pairOf(param);
    return i < 0 ? nullptr : pairs[size_t(i)].display;
}

void Editor::setParameter(int32_t index, float value) {
    // Any thread: store only. The controls may be going away on the
    // user-interface thread at this moment; idle hands the value on.
    if (index < 0 || index >= kNumParams) return;
    pendingValues[size_t(index)].store(value, std::memory_order_relaxed);
    pendingMask.fetch_or(uint32_t(1) << index, std::memory_order_release);
}

void Editor::applyPendingValues() {
    uint32_t mask = pendingMask.exchange(0, std::memory_order_acquire);
    for (int32_t i = 0; mask != 0 && i < kNumParams; ++i) {
        const KnobPlace& place = kKnobPlaces[i];
        if (!(mask & (uint32_t(1) << place.param))) continue;
        const float value = pendingValues[size_t(place.param)].load(std::memory_order_relaxed);
        // Each control is redrawn only if its value really changed.
        pairs[size_t(i)].knob->setValue(value);
        pairs[size_t(i)].display->setValue(value);
    }
}

void Editor::showProgramValues() {
    for (int32_t i = 0; i < kNumParams; ++i) {
        const float value = host.parameterValue(kKnobPlaces[i].param);
        pairs[size_t(i)].knob->setValue(value);
        pairs[size_t(i)].display->setValue(value);
    }
}

void Editor::idle() {
    if (!frame) return;
    applyPendingValues();

    const int32_t program = host.currentProgram();
    // A host may select a program directly rather than through the
    // parameter setter, and then nothing pushes the new values; users expect
    // the knobs to follow the program anyway, so they do, here.
    if (program != shownProgram) {
        shownProgram = program;
        showProgramValues();
    }

    char text[32];
    std::snprintf(text, sizeof text, "%02d", int(program) + 1);
    programNumber->setText(text);

    char name[kProgramNameLength + 1] = {};
    host.programName(program, name);
    name[kProgramNameLength] = 0;
    programName->setText(name);

    std::snprintf(text, sizeof text, "Voices %02d", int(host.activeVoices()));
    voiceCounter->setText(text);

    // Delivers the window's input and redraws what changed, unless this is
    // an idle call from inside our own handling (a modal dialog's loop).
    AEffGUIEditor::idle();
}

void Editor::showTooltip(int32_t tag, bool show) {
    if (!frame) return;
    const int32_t i = pairOf(tag);
    if (i < 0 || !pairs[size_t(i)].display) return;
    TooltipDisplay* display = pairs[size_t(i)].display;
    if (show) {
        // Attached last, it lies above every other view.
        if (!display->isAttached()) frame->addView(display);
    } else if (display->isAttached()) {
        frame->removeView(display, false);  // hidden, still ours
    }
}

void Editor::valueChanged(CControl* control) {
    if (!control || destroying) return;
    host.controlChanged(control->getTag(), control->getValue());
    control->setDirty();
    // The plug-in has pushed its values back; on this thread they can go to
    // the controls at once, so a knob's box follows the drag in the same
    // redraw rather than one idle later.
    if (frame) applyPendingValues();
}

void Editor::getProgramNameText(char* text) {
    if (!text) return;
    if (programName) {
        std::strncpy(text, programName->getText(), kNameFieldLength);
        text[kNameFieldLength] = 0;
        return;
    }
    // No field while the window is closed (a host replaying the command
    // index): the name stays what it is.
    char name[kProgramNameLength + 1] = {};
    host.programName(host.currentProgram(), name);
    name[kProgramNameLength] = 0;
    std::strcpy(text, name);
}

std::unique_ptr<FileDialogs> Editor::makeDialogs() {
    // The dialogs belong to our window; without one, to the host's.
    intptr_t owner = reinterpret_cast<intptr_t>(systemWindow);
    if (frame)
        if (PlatformWindow* window = frame->getPlatformWindow()) owner = window->nativeHandle();
    return dialogFactory ? dialogFactory(owner) : nullptr;
}

void Editor::savePreset(int32_t program) {
    if (auto dialogs = makeDialogs()) FileCommands(host.bank(), *dialogs).savePreset(program);
}

void Editor::loadPreset(int32_t program) {
    if (auto dialogs = makeDialogs()) FileCommands(host.bank(), *dialogs).loadPreset(program);
}

void Editor::saveBank() {
    if (auto dialogs = makeDialogs()) FileCommands(host.bank(), *dialogs).saveBank();
}

void Editor::loadBank() {
    if (auto dialogs = makeDialogs()) FileCommands(host.bank(), *dialogs).loadBank();
}
