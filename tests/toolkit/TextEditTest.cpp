// The edit box drawn inside the frame: opening, typing, keys, commit, cancel.
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkittest {
namespace {

// Fixture that puts an edit box, tag 102 holding "hello", at 4,30 to 60,46 with red text and a
// fully transparent fill and frame.
struct TextEditing : FrameFixture {
    TextEditing() {
        field = new CTextEdit(CRect(4, 30, 60, 46), &recorder, 102, "hello");
        field->setFontColor(CColor{255, 0, 0, 255});
        field->setBackColor(CColor{0, 0, 0, 0});
        field->setFrameColor(CColor{0, 0, 0, 0});
        field->setHoriAlign(kLeftText);
        frame->addView(field);
    }
    void type(const std::string& text) {
        // Each byte becomes one character event; frame->idle then handles them all and redraws.
        for (char c : text) window->post(character(char32_t(c)));
        frame->idle();
    }
    CTextEdit* field;
};

TEST_F(TextEditing, ClickOpensTheBoxWithAllTextSelectedAndReturnCommitsAChange) {
    // The click falls inside the box and opens it.
    click(10, 38);
    ASSERT_TRUE(field->isEditing());
    EXPECT_EQ(frame->getFocusView(), field);
    EXPECT_EQ(field->getSelectionStart(), 0);
    // Selection 0 to 5 covers all five characters of "hello".
    EXPECT_EQ(field->getSelectionEnd(), 5);
    EXPECT_EQ(takeLog(), (Log{"begin 102"}));

    type("Bass 1");  // replaces the selection
    EXPECT_EQ(field->getEditText(), "Bass 1");
    // The stored text keeps its old value until the box is committed.
    EXPECT_STREQ(field->getText(), "hello");
    input({key(kKeyReturn)});
    EXPECT_FALSE(field->isEditing());
    EXPECT_STREQ(field->getText(), "Bass 1");
    // The logged value is the control's 0 value; what changed is the text.
    EXPECT_EQ(takeLog(), (Log{"value 102 0.0000", "end 102"}));
    EXPECT_EQ(frame->getFocusView(), nullptr);
}

TEST_F(TextEditing, LeavingUnchangedReportsNothingAndEscapeGivesUpTheTyping) {
    click(10, 38);
    // Return with nothing typed ends the edit without a value report.
    input({key(kKeyReturn)});
    EXPECT_EQ(takeLog(), (Log{"begin 102", "end 102"}));

    click(10, 38);
    type("xyz");
    // Escape closes the box and keeps the stored text as it was before the typing.
    input({key(kKeyEscape)});
    EXPECT_STREQ(field->getText(), "hello");
    EXPECT_EQ(takeLog(), (Log{"begin 102", "end 102"}));
}

TEST_F(TextEditing, LossOfFocusCommitsAsReturnDoes) {
    // A press outside the box and loss of focus must each commit like Return; the release at 2,2
    // completes the outside click.
    for (InputEvent leave : {mouseDown(2, 2), InputEvent{InputType::FocusLost}}) {
        // Reset each round, so both rounds start from "hello".
        field->setText("hello");
        click(10, 38);
        type("a");
        input({leave, mouseUp(2, 2)});
        EXPECT_FALSE(field->isEditing());
        EXPECT_STREQ(field->getText(), "a");
        EXPECT_EQ(takeLog(), (Log{"begin 102", "value 102 0.0000", "end 102"}));
    }
}

TEST_F(TextEditing, BoxHoldsAtMost255Characters) {
    click(10, 38);
    // 300 typed characters stop at 255.
    type(std::string(300, 'x'));
    EXPECT_EQ(field->getEditText(), std::string(255, 'x'));
    input({key(kKeyReturn)});
    EXPECT_EQ(std::string(field->getText()).size(), 255u);

    // A longer stored text opens cut to the limit.
    field->setText(std::string(300, 'y').c_str());
    click(10, 38);
    EXPECT_EQ(field->getEditText().size(), 255u);
    input({key(kKeyEscape)});
}

TEST_F(TextEditing, CaretKeysEditWhereTheCaretIs) {
    // Each case starts with "hello" all selected, as a click opens it, then plays the keys and
    // checks the text and caret.
    struct Case {
        std::vector<InputEvent> keys;
        const char* text;
        int caret;
    } cases[] = {
        {{key(kKeyEnd)}, "hello", 5},
        {{key(kKeyHome)}, "hello", 0},
        {{key(kKeyLeft)}, "hello", 0},  // collapses the selection to its start
        {{key(kKeyRight), key(kKeyLeft), key(kKeyLeft), key(kKeyBackspace)}, "helo", 2},
        {{key(kKeyHome), key(kKeyDelete), key(kKeyDelete)}, "llo", 0},
        {{key(kKeyHome), key(kKeyBackspace)}, "hello", 0},
        {{key(kKeyEnd), key(kKeyDelete)}, "hello", 5},
        {{key(kKeyHome), key(kKeyRight), key(kKeyEnd, kModShift), key(kKeyBackspace)}, "h", 1},
        {{key(kKeyEnd), character('!'), key(kKeyHome), character('>')}, ">hello!", 1},
        {{key(kKeyBackspace)}, "", 0},  // deletes the whole selection
        {{character(U'é')}, "é", 1},
    };
    for (const Case& c : cases) {
        field->setText("hello");
        click(10, 38);
        // Events are posted to the window and handled in one idle, as input() does.
        for (const InputEvent& e : c.keys) window->post(e);
        frame->idle();
        EXPECT_EQ(field->getEditText(), c.text);
        EXPECT_EQ(field->getCaret(), c.caret) << c.text;
        // Escape closes the box so the next case opens it afresh.
        input({key(kKeyEscape)});
    }
}

TEST_F(TextEditing, ClickInTheOpenBoxPutsTheCaretAtTheNearestCharacterBoundary) {
    click(10, 38);
    // The left edge gives 0, the right edge 5, and a click moves the caret without selecting.
    for (auto [x, caret] : {std::pair{4, 0}, {59, 5}, {5, 0}}) {
        click(x, 38);
        EXPECT_EQ(field->getCaret(), caret) << x;
        EXPECT_EQ(field->getSelectionStart(), field->getSelectionEnd());
    }
    // Twelve pixels into the text falls between the first and the last boundary.
    click(4 + 12, 38);  // inside the word
    EXPECT_GT(field->getCaret(), 0);
    EXPECT_LT(field->getCaret(), 5);
    EXPECT_TRUE(field->isEditing());
}

TEST_F(TextEditing, NewTextFromOutsideLeavesAnOpenBoxAlone) {
    click(10, 38);
    type("abc");
    // A new stored text while the box is open does not replace what is being typed, and the commit
    // keeps the typing.
    field->setText("other");  // the editor's idle refreshes the field
    EXPECT_EQ(field->getEditText(), "abc");
    input({key(kKeyReturn)});
    EXPECT_STREQ(field->getText(), "abc");
}

TEST_F(TextEditing, BoxFillsWithTheFillColourMadeOpaque) {
    // Closed, the transparent fill lets the frame's background show at this pixel.
    EXPECT_EQ(pixel(58, 44), argb(40, 40, 40));  // invisible fill: background shows
    click(10, 38);
    // Open, the box fills with its fill colour made opaque, black here.
    EXPECT_EQ(pixel(58, 44), argb(0, 0, 0));
}

}  // namespace
}  // namespace toolkittest

namespace toolkittest {
namespace {

// A character event with Control held, the form Ctrl shortcuts reach the box in.
InputEvent control(char32_t c) {
    InputEvent e = character(c);
    e.modifiers = kModControl;
    return e;
}

TEST_F(TextEditing, CopyCutAndPasteGoThroughTheWindowsClipboard) {
    // Emptied first, so the copy below is seen to write the clipboard.
    window->setClipboardText("");
    click(10, 38);  // "hello", all selected
    // End and two Shift+Left select "lo"; Ctrl+C copies it and leaves the text alone.
    input({key(kKeyEnd), key(kKeyLeft, kModShift), key(kKeyLeft, kModShift), control(U'c')});
    EXPECT_EQ(window->clipboardText(), "lo");
    EXPECT_EQ(field->getEditText(), "hello");
    // An upper-case "X" stands for Shift+Ctrl and still cuts, removing the "h" and putting it on
    // the clipboard.
    input({key(kKeyHome), key(kKeyRight, kModShift), control(U'X')});  // Shift+Ctrl too
    EXPECT_EQ(window->clipboardText(), "h");
    EXPECT_EQ(field->getEditText(), "ello");
    // Pasted at the end after the cut, the "h" makes "elloh".
    input({key(kKeyEnd), control(U'v')});
    EXPECT_EQ(field->getEditText(), "elloh");
    // Only the first line, tabs as spaces, control codes dropped.
    window->setClipboardText("a\tb\x01" "c\u00e9\nsecond line");
    // Ctrl+A selects all, so the paste replaces the whole text.
    input({control(U'a'), control(U'v')});
    EXPECT_EQ(field->getEditText(), "a bc\u00e9");
    // Nothing selected: copying leaves the clipboard alone.
    input({control(U'c')});
    EXPECT_EQ(window->clipboardText(), "a\tb\x01" "c\u00e9\nsecond line");
    input({key(kKeyReturn)});
    EXPECT_STREQ(field->getText(), "a bc\u00e9");
}

TEST_F(TextEditing, PastingStopsAtTheBoxsLength) {
    // The clipboard holds more than the box's 255 characters.
    window->setClipboardText(std::string(300, 'x'));
    click(10, 38);
    input({control(U'v')});
    EXPECT_EQ(field->getEditText().size(), 255u);
}

}  // namespace
}  // namespace toolkittest
