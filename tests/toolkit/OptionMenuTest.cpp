// The option menu: entries, separators, columns and the pop-up loop,
// played by a script in place of the user.
#include <deque>

#include "tests/toolkit/ToolkitFixture.h"

namespace toolkittest {
namespace {

// Fixture that puts one option menu, tag 105 and drawn as a 4 by 4 icon at 10,10, into the
// fixture's frame; a script of steps stands in for the user whenever the pop-up waits for input.
struct Menu : FrameFixture {
    Menu() {
        // The two pictures are the closed and the open look of the icon; they are released here
        // once handed to the menu.
        CBitmap* off = new CBitmap("MenuOff");
        CBitmap* on = new CBitmap("MenuOn");
        menu = new COptionMenu(CRect(10, 10, 14, 14), &recorder, 105, off, on);
        off->forget();
        on->forget();
        // Twenty-six rows per column, the number the column tests below count with.
        menu->setNbItemsPerColumn(26);
        menu->setStyle(kNoTextStyle);  // an icon, as the editor's menu is
        frame->addView(menu);
        // Each wait of the pop-up loop plays the next step.
        factory.popupScript = [this](OffscreenWindow& popup) {
            // With no step left the pop-up gets Escape, so every opening ends even when a test
            // scripts nothing.
            if (steps.empty()) {
                popup.post(key(kKeyEscape));
                return;
            }
            // Steps run first in, first out, one per wait; a step can push more events or end the
            // loop.
            auto step = steps.front();
            steps.pop_front();
            step(popup);
        };
    }
    // Four commands, a separator at index 4, then the programs, so fill(n) makes n + 5 entries;
    // fill(99) makes 104.
    void fill(int programs) {
        for (const char* command : {"Save Preset...", "Load Preset...", "Save Bank...", "Load Bank..."})
            menu->addEntry(command);
        menu->addSeparator();
        for (int p = 0; p < programs; ++p) menu->addEntry(("Program " + std::to_string(p)).c_str());
    }
    // A click at the middle of an entry, in the pop-up's coordinates.
    void pick(int index) {
        // The rectangle is read when the step plays, because entry rectangles come from the open
        // pop-up's layout.
        steps.push_back([this, index](OffscreenWindow& popup) {
            CRect r = menu->getEntryRect(index);
            int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            popup.post(mouseMove(x, y));
            popup.post(mouseDown(x, y));
            popup.post(mouseUp(x, y));
        });
    }
    COptionMenu* menu;
    std::deque<std::function<void(OffscreenWindow&)>> steps;
};

// A "-" entry and addSeparator both count as entries, so "B" stays at index 3 and index 4 is past
// the end.
TEST_F(Menu, DashEntryAndAddSeparatorBothMakeSeparatorsThatKeepTheirIndex) {
    menu->addEntry("A");
    menu->addEntry("-");
    menu->addSeparator();
    menu->addEntry("B");
    EXPECT_EQ(menu->getNbEntries(), 4);
    EXPECT_FALSE(menu->isSeparator(0));
    EXPECT_TRUE(menu->isSeparator(1));
    EXPECT_TRUE(menu->isSeparator(2));
    char text[256];
    ASSERT_TRUE(menu->getEntry(3, text));
    EXPECT_STREQ(text, "B");
    EXPECT_FALSE(menu->getEntry(4, text));
    menu->removeAllEntry();
    EXPECT_EQ(menu->getNbEntries(), 0);
}

// 104 entries in columns of 26: indices 0-25, 26-51, 52-77 and 78-103 fill four columns.
TEST_F(Menu, ColumnsBreakBeforeEveryTwentySixthEntryBelow160Entries) {
    fill(99);
    ASSERT_EQ(menu->getNbEntries(), 104);
    for (auto [index, column] : {std::pair{0, 0}, {25, 0}, {26, 1}, {51, 1}, {52, 2}, {78, 3}, {103, 3}})
        EXPECT_EQ(menu->getColumnOf(index), column) << index;

    // Opening the pop-up lays the entries out, which the rectangle checks below rely on.
    pick(26);
    click(11, 11);
    // In the pop-up, entry 26 heads the second column, right of entry 0.
    EXPECT_EQ(menu->getEntryRect(26).top, menu->getEntryRect(0).top);
    EXPECT_GT(menu->getEntryRect(26).left, menu->getEntryRect(25).left);
    EXPECT_EQ(menu->getEntryRect(78).top, menu->getEntryRect(0).top);
    // The pop-up is as tall as one full column plus two pixels.
    EXPECT_EQ(menu->getPopupSize().height(), 26 * COptionMenu::kEntryHeight + 2);

    // Fifty-five more entries bring the count to 160, where every entry lands in column 0.
    for (int p = 99; p < 160 - 5; ++p) menu->addEntry("more");
    EXPECT_EQ(menu->getNbEntries(), 160);
    EXPECT_EQ(menu->getColumnOf(159), 0);
}

TEST_F(Menu, ChoicePopsUpAtTheBottomLeftAndReportsTheIndex) {
    fill(99);
    struct Case {
        int index;
        const char* value;
    } cases[] = {{3, "value 105 3.0000"}, {9, "value 105 9.0000"}, {103, "value 105 103.0000"}};
    for (const Case& c : cases) {
        pick(c.index);
        bool activeWhileOpen = false;
        // Pushed to the front so it runs at the first wait, before the pick, while the pop-up is
        // still open.
        steps.push_front([&](OffscreenWindow&) {
            activeWhileOpen = frame->getFocusView() == menu &&
                              window->pixel(11, 11) == argb(0, 0, 255);  // "MenuOn"
        });
        // The click at 11,11 falls inside the icon and opens the pop-up, which then plays the
        // steps.
        click(11, 11);
        EXPECT_TRUE(activeWhileOpen);
        EXPECT_EQ(takeLog(), (Log{"begin 105", c.value, "end 105"}));
        // Once the pop-up closes, focus leaves the menu and the icon is drawn closed again.
        EXPECT_EQ(frame->getFocusView(), nullptr);
        EXPECT_EQ(pixel(11, 11), argb(0, 0, 128));  // "MenuOff" again
    }
}

TEST_F(Menu, PopUpTopLeftIsTheControlsBottomLeft) {
    fill(3);
    int x = -1, y = -1;
    // The pop-up's own position, read at its first wait, before Escape closes it.
    steps.push_back([&](OffscreenWindow& popup) {
        x = popup.x(), y = popup.y();
        popup.post(key(kKeyEscape));
    });
    click(11, 11);
    // Left edge of the control (10) and its bottom (14).
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 14);
}

TEST_F(Menu, DismissalsReportNothing) {
    fill(10);
    menu->setValue(2);
    // Escape, a click outside, loss of focus and destroying the window must all close without a
    // choice.
    std::vector<std::function<void(OffscreenWindow&)>> dismissals = {
        [](OffscreenWindow& p) { p.post(key(kKeyEscape)); },
        [](OffscreenWindow& p) { p.post(mouseDown(-5, -5)); },             // click outside
        [](OffscreenWindow& p) { p.post(InputEvent{InputType::FocusLost}); },
        [](OffscreenWindow& p) { p.destroy(); },
    };
    for (auto& dismiss : dismissals) {
        steps.push_back(dismiss);
        click(11, 11);
        // Begin and end are still reported around the opening, with no value between them.
        EXPECT_EQ(takeLog(), (Log{"begin 105", "end 105"}));
        EXPECT_FLOAT_EQ(menu->getValue(), 2.0f);
    }
}

TEST_F(Menu, SeparatorsAndTheReleaseOfTheOpeningClickAreNoChoice) {
    fill(10);
    // A release over entry 1 stands for the release of the opening click, which picks nothing.
    steps.push_back([&](OffscreenWindow& p) {
        CRect r = menu->getEntryRect(1);
        p.post(mouseUp(r.left + 2, r.top + 2));  // the button that opened the menu
    });
    pick(4);  // the separator
    steps.push_back([](OffscreenWindow& p) { p.post(key(kKeyEscape)); });
    click(11, 11);
    EXPECT_EQ(takeLog(), (Log{"begin 105", "end 105"}));
}

TEST_F(Menu, KeysMoveThroughEntriesSkippingSeparators) {
    fill(3);
    steps.push_back([](OffscreenWindow& p) {
        // The first Down marks entry 0, so five Downs pass 0, 1, 2, 3 and skip the separator at 4
        // to reach 5.
        for (int i = 0; i < 5; ++i) p.post(key(kKeyDown));  // 0 1 2 3 (4 skipped) 5
        p.post(key(kKeyReturn));
    });
    click(11, 11);
    EXPECT_EQ(takeLog(), (Log{"begin 105", "value 105 5.0000", "end 105"}));
}

TEST_F(Menu, RightButtonOpensTooMiddleDoesNot) {
    fill(3);
    steps.push_back([](OffscreenWindow& p) { p.post(key(kKeyEscape)); });
    // The right button opens the pop-up too; the middle button leaves the count at one.
    click(11, 11, kButtonRight);
    EXPECT_EQ(factory.popupCount, 1);
    click(11, 11, kButtonMiddle);
    EXPECT_EQ(factory.popupCount, 1);
}

TEST_F(Menu, KeysPressedInTheFrameWindowReachTheOpenPopUp) {
    fill(3);
    // Escape goes to the frame's window, not the pop-up, and still closes it, so the second step
    // never plays.
    steps.push_back([this](OffscreenWindow&) { window->post(key(kKeyEscape)); });
    steps.push_back([](OffscreenWindow& p) { p.post(key(kKeyReturn)); });  // not reached
    click(11, 11);
    EXPECT_EQ(takeLog(), (Log{"begin 105", "end 105"}));
    // One step left shows the pop-up closed after the first wait; it is cleared because no wait
    // remains.
    EXPECT_EQ(steps.size(), 1u);
    steps.clear();
}

}  // namespace
}  // namespace toolkittest
