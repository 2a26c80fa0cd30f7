// The plug-in's window: the background, 25 knobs with their value boxes,
// the display panel (program number, name field, preset menu, previous and
// next buttons, voice counter) and the splash screen behind the logo.
//
// The plug-in creates one Editor in its constructor and keeps it for its
// whole life; the host opens and closes the window any number of times, and
// every open builds all controls anew from the plug-in's current values.
//
// Threads: everything runs on the host's user-interface thread except
// setParameter, which may come from any thread (a host automating from its
// audio thread) and only stores the value for the next idle.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include "dialogs/FileDialogs.h"
#include "editor/EditorLayout.h"
#include "editor/TooltipEditor.h"
#include "plugin/EditorCommands.h"
#include "plugin/EditorHost.h"

class CKickButton;
class CSplashScreen;
class OptionMenu;
class TextEdit;
class TextLabel;
class TooltipDisplay;
class TooltipKnob;

class Editor : public TooltipEditor, public CControlListener, public EditorCommands {
public:
    // Where the file commands get their dialogs: the platform's, owned by
    // the given native window, unless a test installs its own.
    using DialogFactory = std::function<std::unique_ptr<FileDialogs>(intptr_t owner)>;

    // `effect` hears the begin and end of edits; `host` is everything else
    // the editor reads of the plug-in and reports to it.
    Editor(vst::AudioEffect& effect, EditorHost& host);
    ~Editor() override;

    bool open(void* parent) override;
    void close() override;
    void idle() override;
    void setParameter(int32_t index, float value) override;

    void showTooltip(int32_t tag, bool show) override;
    using TooltipEditor::showTooltip;

    void valueChanged(CControl* control) override;

    // EditorCommands: the name field's text and the four file commands.
    void getProgramNameText(char* text) override;
    void savePreset(int32_t program) override;
    void loadPreset(int32_t program) override;
    void saveBank() override;
    void loadBank() override;

    void setDialogFactory(DialogFactory factory) { dialogFactory = std::move(factory); }

    // The controls of the open window, for tests; null while closed.
    TooltipKnob* getKnob(int32_t param) const;
    TooltipDisplay* getTooltipDisplay(int32_t param) const;
    CSplashScreen* getSplashScreen() const { return splashScreen; }
    TextLabel* getProgramNumber() const { return programNumber; }
    TextEdit* getProgramNameField() const { return programName; }
    OptionMenu* getPresetMenu() const { return presetMenu; }
    CKickButton* getPrevButton() const { return prevButton; }
    CKickButton* getNextButton() const { return nextButton; }
    TextLabel* getVoiceCounter() const { return voiceCounter; }

private:
    struct KnobPair {
        TooltipKnob* knob = nullptr;
        TooltipDisplay* display = nullptr;
    };

    // Moves values stored by setParameter into the knobs and their boxes.
    void applyPendingValues();
    // Reads all 25 values of the current program into the knobs.
    void showProgramValues();
    int32_t pairOf(int32_t param) const;  // index into `pairs`, -1 if none
    std::unique_ptr<FileDialogs> makeDialogs();

    EditorHost& host;
    DialogFactory dialogFactory;

    // The open window's controls, in the order they are created.
    CSplashScreen* splashScreen = nullptr;
    std::array<KnobPair, kNumParams> pairs{};  // in the order of kKnobPlaces
    TextLabel* programNumber = nullptr;
    TextEdit* programName = nullptr;
    OptionMenu* presetMenu = nullptr;
    CKickButton* prevButton = nullptr;
    CKickButton* nextButton = nullptr;
    TextLabel* voiceCounter = nullptr;

    // The program whose values the knobs show; another one current at idle
    // means the host selected a program without going through the
    // parameter setter.
    int32_t shownProgram = -1;
    bool destroying = false;  // set once the plug-in is being destroyed

    // Threads: written by setParameter on any thread, read by idle on the
    // user-interface thread. A set bit says the value beside it is newer
    // than what the knob shows.
    std::array<std::atomic<float>, kNumParams> pendingValues{};
    std::atomic<uint32_t> pendingMask{0};
};
