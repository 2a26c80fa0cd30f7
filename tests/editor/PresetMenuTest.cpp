// The preset menu: rebuilt from the bank at every click, four file commands
// with dialogs owned by the editor's window, 99 program names in four
// columns, and a choice reaching the plug-in as command 105.
#include "tests/editor/EditorFixture.h"

#include <deque>
#include <functional>

#include "tests/presets/ScratchFolder.h"

namespace editortest {
namespace {

// The pop-up script runs each time the menu's pop-up window waits for input. Each run adds one to
// `waits` and takes the next queued step; when the queue is empty it presses Escape, which
// dismisses the pop-up.
struct EditorMenu : EditorFixture {
    EditorMenu() {
        factory.popupScript = [this](OffscreenWindow& popup) {
            ++waits;
            if (steps.empty()) {
                popup.post(key(kKeyEscape));
                return;
            }
            // The step is copied out and removed from the queue before it runs, so one queued step
            // is used by exactly one wait.
            auto step = steps.front();
            steps.pop_front();
            step(popup);
        };
    }
    OptionMenu* menu() const { return editor->getPresetMenu(); }
    // A click in the middle of entry `index`, in the pop-up's coordinates.
    void pick(int index) {
        steps.push_back([this, index](OffscreenWindow& popup) {
            // The entry's centre, taken with integer halves: a rect spanning 0 to 100 gives 50.
            // The move, press and release at that one point make up a whole click.
            CRect r = menu()->getEntryRect(index);
            int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            popup.post(mouseMove(x, y));
            popup.post(mouseDown(x, y));
            popup.post(mouseUp(x, y));
        });
    }
    // Steps have to be queued before this call, because the click opens the pop-up and the script
    // runs while it is open.
    void openMenu(int button = kButtonLeft) {
        CPoint c = centreOf(kPresetMenuRect);
        click(c.h, c.v, button);
    }
    // The menu icon's pixels as last drawn.
    std::vector<uint32_t> iconPixels() const {
        PixelImage image = frame()->getImage();
        std::vector<uint32_t> pixels;
        for (int y = kPresetMenuRect.top; y < kPresetMenuRect.bottom; ++y)
            for (int x = kPresetMenuRect.left; x < kPresetMenuRect.right; ++x)
                pixels.push_back(image.pixels[size_t(y) * size_t(image.stride) + size_t(x)]);
        return pixels;
    }
    std::deque<std::function<void(OffscreenWindow&)>> steps;
    int waits = 0;
};

// For each of the left and right buttons, the queued step records the icon and the focus while the
// pop-up is open and then presses Escape.
TEST_F(EditorMenu, LeftAndRightClickOpenIt_TheIconIsActiveOnlyWhileOpen) {
    std::vector<uint32_t> atRest = iconPixels();
    for (int button : {kButtonLeft, kButtonRight}) {
        std::vector<uint32_t> whileOpen;
        bool focused = false;
        steps.push_back([&](OffscreenWindow& popup) {
            whileOpen = iconPixels();
            focused = frame()->getFocusView() == menu();
            popup.post(key(kKeyEscape));
        });
        int popups = factory.popupCount;
        openMenu(button);
        EXPECT_EQ(factory.popupCount, popups + 1);
        EXPECT_TRUE(focused);
        EXPECT_NE(whileOpen, atRest) << "the active picture shows while open";
        EXPECT_EQ(iconPixels(), atRest) << "the resting picture is back";
    }
    // The middle button opens nothing, so the count stays at the two pop-ups from the loop,
    // counted from a fixture that starts at zero.
    openMenu(kButtonMiddle);
    EXPECT_EQ(factory.popupCount, 2);
}

// 104 entries: the four commands, one separator at index 4, and 99 program names starting at
// kMenuFirstProgram.
TEST_F(EditorMenu, EntriesAreTheCommandsASeparatorAndThe99NamesInFourColumns) {
    plugin->setProgram(51);
    char renamed[] = "Renamed in the field";
    // The rename happens before the menu opens and still shows up in entry kMenuFirstProgram + 51,
    // because the entries are read from the bank at the click.
    plugin->setProgramName(renamed);
    openMenu();
    ASSERT_EQ(menu()->getNbEntries(), 104);
    const char* commands[] = {"Save Preset...", "Load Preset...", "Save Bank...", "Load Bank..."};
    char text[256];
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(menu()->getEntry(i, text));
        EXPECT_STREQ(text, commands[i]);
    }
    EXPECT_TRUE(menu()->isSeparator(4));
    for (int p = 0; p < kNumPrograms; ++p) {
        ASSERT_TRUE(menu()->getEntry(kMenuFirstProgram + p, text));
        char name[32] = {};
        plugin->getProgramNameIndexed(0, p, name);
        EXPECT_STREQ(text, name) << p;
    }
    ASSERT_TRUE(menu()->getEntry(kMenuFirstProgram + 51, text));
    EXPECT_STREQ(text, "Renamed in the field");
    // Columns hold 26 entries each, so the column is the index divided by 26: 25 falls in column
    // 0, 26 in 1, 52 in 2, 78 in 3. That gives four columns and a pop-up 26 entries tall plus 2.
    for (auto [index, column] : {std::pair{25, 0}, {26, 1}, {51, 1}, {52, 2}, {77, 2}, {78, 3}})
        EXPECT_EQ(menu()->getColumnOf(index), column) << index;
    EXPECT_EQ(menu()->getPopupSize().height(), 26 * COptionMenu::kEntryHeight + 2);
}

TEST_F(EditorMenu, FifthProgramLineSendsNineAndSelectsProgramFour) {
    // This first call drains the edits already logged, so the later call returns only what the
    // menu choice sent.
    hostEdits();
    pick(9);
    openMenu();
    EXPECT_EQ(plugin->getProgram(), 4);
    std::vector<std::string> expected = {"begin 105", "automate 105", "end 105"};
    EXPECT_EQ(hostEdits(), expected);
    // The number field and the knobs follow the new program only after an idle.
    editor->idle();
    EXPECT_EQ(programNumberText(), "05");
    for (int32_t p = 0; p < kNumParams; ++p)
        EXPECT_FLOAT_EQ(editor->getKnob(p)->getValue(), plugin->getParameter(p));
}

// Entry 3 is "Load Bank...". With no answer queued the dialog counts as cancelled, yet the program
// still moves to 0.
TEST_F(EditorMenu, LoadBankCancelledStillSelectsProgramZero_DialogOwnedByTheWindow) {
    plugin->setProgram(6);
    pick(3);
    openMenu();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, FileDialogKind::Open);
    EXPECT_EQ(plugin->getProgram(), 0);
    ASSERT_EQ(dialogOwners.size(), 1u);
    EXPECT_EQ(dialogOwners[0], window->nativeHandle());
}

TEST_F(EditorMenu, SavedPresetLoadsIntoAnotherProgram) {
    presettest::ScratchFolder folder;
    plugin->setProgram(2);
    plugin->setParameter(kParamCutoff, 0.125f);
    char name[] = "Saved from the menu";
    plugin->setProgramName(name);
    // Each answer is queued before its pick, because the file dialog opens while the pop-up's step
    // runs.
    dialogs.answer(folder.file("one.tnp"));
    pick(kMenuSavePreset);
    openMenu();
    plugin->setProgram(40);
    dialogs.answer(folder.file("one.tnp"));
    pick(kMenuLoadPreset);
    openMenu();
    EXPECT_TRUE(dialogs.messages.empty());
    // Loading a preset keeps the current program number and replaces only its name and values.
    EXPECT_EQ(plugin->getProgram(), 40);
    EXPECT_EQ(programName(), "Saved from the menu");
    editor->idle();
    EXPECT_FLOAT_EQ(editor->getKnob(kParamCutoff)->getValue(), 0.125f);
    EXPECT_EQ(nameFieldText(), "Saved from the menu");
}

TEST_F(EditorMenu, ADashNameIsASeparatorThatCannotBePicked) {
    plugin->setProgram(10);
    char dash[] = "-";
    plugin->setProgramName(dash);
    plugin->setProgram(3);
    // The first step hits the separator and nothing is chosen, so the pop-up stays open and the
    // second step picks program 11.
    pick(kMenuFirstProgram + 10);  // the dash line: no choice, the menu stays open
    pick(kMenuFirstProgram + 11);
    openMenu();
    EXPECT_TRUE(menu()->isSeparator(kMenuFirstProgram + 10));
    EXPECT_EQ(plugin->getProgram(), 11);
}

// With no steps queued, the script's Escape closes the pop-up. The begin and end edits still
// arrive, with no automate between them.
TEST_F(EditorMenu, DismissingChangesNothing) {
    plugin->setProgram(8);
    hostEdits();
    openMenu();  // the script presses Escape
    EXPECT_EQ(plugin->getProgram(), 8);
    std::vector<std::string> expected = {"begin 105", "end 105"};
    EXPECT_EQ(hostEdits(), expected);
    EXPECT_TRUE(dialogs.requests.empty());
}

}  // namespace
}  // namespace editortest
