// A plug-in with its real editor open in an offscreen window: input goes
// in as window events, each followed by the host's idle call; the host's
// callback log and scripted file dialogs tell what reached the plug-in.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/ScriptedDialogs.h"
#include "editor/Editor.h"
#include "editor/OptionMenu.h"
#include "editor/TextEdit.h"
#include "editor/TextLabel.h"
#include "editor/TooltipDisplay.h"
#include "editor/TooltipKnob.h"
#include "plugin/Plugin.h"
#include "tests/support/TestHost.h"
#include "toolkit/Toolkit.h"
#include "toolkit/platform/OffscreenWindow.h"

namespace editortest {

using namespace offscreen;

// Hands the editor dialogs that forward to one ScriptedDialogs the test
// keeps, and notes the owner each was made for.
class ForwardingDialogs : public FileDialogs {
public:
    explicit ForwardingDialogs(ScriptedDialogs& to) : to(to) {}
    bool choose(const FileDialogRequest& request, std::string& path) override {
        return to.choose(request, path);
    }
    void showError(const std::string& text) override { to.showError(text); }

private:
    ScriptedDialogs& to;
};

// Offscreen windows that also note when they take the keyboard and give
// it back, in a log that outlives them.
class FocusWindow : public OffscreenWindow {
public:
    FocusWindow(int width, int height, WindowClient& client, std::vector<std::string>& log)
        : OffscreenWindow(0, 0, width, height, client), log(log) {}
    void takeKeyboardFocus() override { log.push_back("take"); }
    void releaseKeyboardFocus() override { log.push_back("release"); }

private:
    std::vector<std::string>& log;
};

class FocusFactory : public OffscreenFactory {
public:
    std::unique_ptr<PlatformWindow> createChild(intptr_t, int width, int height,
                                                WindowClient& client) override {
        auto window = std::make_unique<FocusWindow>(width, height, client, focusLog);
        lastChild = window.get();
        return window;
    }
    std::vector<std::string> focusLog;
};

struct EditorFixture : ::testing::Test {
    EditorFixture() {
        setWindowFactory(&factory);
        testhost::hostLog() = testhost::HostLog{};
        plugin = new Plugin(testhost::hostCallback);
        plugin->setSampleRate(44100.0f);
        plugin->setBlockSize(512);
        plugin->resume();
        editor = dynamic_cast<Editor*>(plugin->getEditor());
        editor->setDialogFactory([this](intptr_t owner) {
            dialogOwners.push_back(owner);
            return std::make_unique<ForwardingDialogs>(dialogs);
        });
        open();
    }
    ~EditorFixture() override {
        editor->close();
        delete plugin;
        setWindowFactory(nullptr);
    }

    void open() {
        editor->open(reinterpret_cast<void*>(1));
        window = factory.lastChild;
        editor->idle();
    }
    void close() {
        editor->close();
        window = nullptr;
    }
    CFrame* frame() const { return editor->getFrame(); }
    std::vector<std::string>& focusLog() { return factory.focusLog; }

    // Delivers the events as the window would at the host's next idle.
    void input(std::initializer_list<InputEvent> events) {
        for (const InputEvent& e : events) window->post(e);
        editor->idle();
    }
    void click(int x, int y, int button = kButtonLeft, int modifiers = 0) {
        input({mouseDown(x, y, button, modifiers), mouseUp(x, y, button, modifiers)});
    }
    void drag(int x, int y, int dx, int dy) {
        input({mouseDown(x, y), mouseMove(x + dx, y + dy), mouseUp(x + dx, y + dy)});
    }

    static CPoint centreOf(const CRect& r) {
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    CPoint knobCentre(int32_t param) const {
        return centreOf(editor->getKnob(param)->getViewSize());
    }
    bool tooltipShown(int32_t param) const {
        return editor->getTooltipDisplay(param)->isAttached();
    }
    int shownTooltips() const {
        int n = 0;
        for (int32_t p = 0; p < kNumParams; ++p) n += tooltipShown(p) ? 1 : 0;
        return n;
    }
    std::string programNumberText() const { return editor->getProgramNumber()->getText(); }
    std::string nameFieldText() const { return editor->getProgramNameField()->getText(); }
    std::string voiceText() const { return editor->getVoiceCounter()->getText(); }
    std::string programName() {
        char name[32] = {};
        plugin->getProgramName(name);
        return name;
    }

    // The host calls of one kind, in order, as "opcode index" strings.
    std::vector<std::string> hostEdits() {
        std::vector<std::string> result;
        for (const testhost::HostCall& c : testhost::hostLog().calls) {
            if (c.opcode == vst::audioMasterBeginEdit)
                result.push_back("begin " + std::to_string(c.index));
            else if (c.opcode == vst::audioMasterEndEdit)
                result.push_back("end " + std::to_string(c.index));
            else if (c.opcode == vst::audioMasterAutomate)
                result.push_back("automate " + std::to_string(c.index));
        }
        testhost::hostLog().calls.clear();
        return result;
    }

    FocusFactory factory;
    Plugin* plugin = nullptr;
    Editor* editor = nullptr;
    OffscreenWindow* window = nullptr;
    ScriptedDialogs dialogs;
    std::vector<intptr_t> dialogOwners;
};

}  // namespace editortest
