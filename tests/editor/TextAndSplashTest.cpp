// The name field edited in place, and the splash screen behind the logo.
#include "tests/editor/EditorFixture.h"

namespace editortest {
namespace {

using EditorText = EditorFixture;
using EditorSplash = EditorFixture;

// Return with the text unchanged closes the editing, and the 102 edit carries no automate, so the
// name stays as it was.
TEST_F(EditorText, ReturnWithoutTypingDoesNotRename) {
    plugin->setProgram(5);
    editor->idle();
    const std::string before = programName();
    ASSERT_EQ(nameFieldText(), before);
    hostEdits();
    CPoint c = centreOf(kProgramNameRect);
    click(c.h, c.v);
    ASSERT_TRUE(editor->getProgramNameField()->isEditing());
    input({key(kKeyReturn)});
    EXPECT_FALSE(editor->getProgramNameField()->isEditing());
    std::vector<std::string> expected = {"begin 102", "end 102"};
    EXPECT_EQ(hostEdits(), expected);
    EXPECT_EQ(programName(), before);
}

// Of the 30 typed characters only the first 24 are stored. The second idle is what brings the
// stored name back into the field, and the program number stays 9.
TEST_F(EditorText, TypingThirtyCharactersStoresTheFirst24_TheFieldShowsThemAtIdle) {
    plugin->setProgram(9);
    editor->idle();
    hostEdits();
    CPoint c = centreOf(kProgramNameRect);
    click(c.h, c.v);
    const std::string typed = "abcdefghijklmnopqrstuvwxyz0123";
    // Each character is posted as its own character event. The Return that follows commits all of
    // them.
    for (char ch : typed) window->post(character(char32_t(ch)));
    window->post(key(kKeyReturn));
    editor->idle();
    std::vector<std::string> expected = {"begin 102", "automate 102", "end 102"};
    EXPECT_EQ(hostEdits(), expected);
    EXPECT_EQ(programName(), typed.substr(0, 24));
    editor->idle();
    EXPECT_EQ(nameFieldText(), typed.substr(0, 24));
    EXPECT_EQ(plugin->getProgram(), 9);
}

// Each time the box opens and closes, the focus log gains one "take" and one "release": once for
// Escape, and once for closing the window while editing.
TEST_F(EditorText, TheBoxTakesTheKeyboardWhileOpenAndGivesItBack) {
    CPoint c = centreOf(kProgramNameRect);
    click(c.h, c.v);
    EXPECT_EQ(focusLog(), std::vector<std::string>{"take"});
    input({character('x'), key(kKeyEscape)});
    std::vector<std::string> expected = {"take", "release"};
    EXPECT_EQ(focusLog(), expected);
    // Escape gives the typed text up.
    editor->idle();
    EXPECT_NE(programName(), "x");
    // Closing the window while editing gives the keyboard back too.
    click(c.h, c.v);
    close();
    expected = {"take", "release", "take", "release"};
    EXPECT_EQ(focusLog(), expected);
}

// End moves the caret past the last character, so '!' is appended. The click on the knob ends the
// editing and commits the text.
TEST_F(EditorText, ClickElsewhereTakesTheTextOver) {
    plugin->setProgram(0);
    editor->idle();
    CPoint c = centreOf(kProgramNameRect);
    click(c.h, c.v);
    input({key(kKeyEnd), character('!')});
    CPoint k = knobCentre(kParamVolume);
    click(k.h, k.v);
    EXPECT_EQ(programName().back(), '!');
}

// A right press on the logo opens nothing. A left press opens the splash as the modal view and
// sets its value to 1.
TEST_F(EditorSplash, ShowsOnALeftPressOnTheLogo_AClickOverAKnobClosesItWithoutMovingTheKnob) {
    hostEdits();
    CPoint logo = centreOf(kLogoRect);
    click(logo.h, logo.v, kButtonRight);
    EXPECT_EQ(frame()->getModalView(), nullptr);
    click(logo.h, logo.v);
    ASSERT_NE(frame()->getModalView(), nullptr);
    EXPECT_FLOAT_EQ(editor->getSplashScreen()->getValue(), 1.0f);

    // Beneath it the panel keeps up with the plug-in.
    plugin->setProgram(41);
    editor->idle();
    // Program 41 shows as "42", one-based, so the panel under the splash still updates at idle.
    EXPECT_EQ(programNumberText(), "42");

    const float before = plugin->getParameter(kParamCutoff);
    CPoint k = knobCentre(kParamCutoff);
    click(k.h, k.v, kButtonRight);  // other buttons do nothing
    EXPECT_NE(frame()->getModalView(), nullptr);
    // This drag of 50 pixels up would normally turn the knob. Here the press only closes the
    // splash, so the parameter keeps its value and no value box shows.
    input({mouseDown(k.h, k.v), mouseMove(k.h, k.v - 50), mouseUp(k.h, k.v - 50)});
    EXPECT_EQ(frame()->getModalView(), nullptr);
    EXPECT_FLOAT_EQ(plugin->getParameter(kParamCutoff), before);
    EXPECT_FALSE(tooltipShown(kParamCutoff));
    // One automate 101 edit comes from opening the splash and one from closing it.
    std::vector<std::string> expected = {"automate 101", "automate 101"};
    EXPECT_EQ(hostEdits(), expected);
    EXPECT_FLOAT_EQ(editor->getSplashScreen()->getValue(), 0.0f);
}

// Closing and reopening the editor brings the splash back hidden, with its value 0.
TEST_F(EditorSplash, StartsHiddenAtEveryOpen) {
    CPoint logo = centreOf(kLogoRect);
    click(logo.h, logo.v);
    ASSERT_NE(frame()->getModalView(), nullptr);
    close();
    open();
    EXPECT_EQ(frame()->getModalView(), nullptr);
    EXPECT_FLOAT_EQ(editor->getSplashScreen()->getValue(), 0.0f);
}

}  // namespace
}  // namespace editortest
