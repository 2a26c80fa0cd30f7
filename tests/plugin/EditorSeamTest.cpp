// What the plug-in asks of an attached editor: the name field's text, the
// file commands of the preset menu and the push of the 25 values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/Plugin.h"
#include "tests/support/TestHost.h"

namespace {

// Records every request the plug-in makes of its editor, and supplies the name field's text.
class FakeEditor : public vst::AEffEditor, public EditorCommands {
public:
    explicit FakeEditor(vst::AudioEffect* fx) : AEffEditor(fx) {}
    void getProgramNameText(char* text) override { std::strcpy(text, fieldText.c_str()); }
    void savePreset(int32_t program) override { log.push_back("savePreset " + std::to_string(program)); }
    void loadPreset(int32_t program) override { log.push_back("loadPreset " + std::to_string(program)); }
    void saveBank() override { log.push_back("saveBank"); }
    void loadBank() override { log.push_back("loadBank"); }
    void setParameter(int32_t index, float value) override { pushed.push_back({index, value}); }
    bool onKeyDown(vst::VstKeyCode& key) override {
        keys.push_back(key);
        return true;
    }

    std::string fieldText;
    std::vector<std::string> log;
    std::vector<std::pair<int32_t, float>> pushed;
    std::vector<vst::VstKeyCode> keys;
};

struct Fixture : ::testing::Test {
    // The same object is attached in both roles. From then on the plug-in deletes it.
    Fixture() : plugin(new Plugin(testhost::hostCallback)), editor(new FakeEditor(plugin)) {
        plugin->attachEditor(editor, editor);
    }
    ~Fixture() override { delete plugin; }  // also deletes the editor
    Plugin* plugin;
    FakeEditor* editor;
};

using EditorSeam = Fixture;

}  // namespace

TEST_F(EditorSeam, AttachingSetsTheEditorFlag) {
    EXPECT_TRUE(plugin->getAeffect()->flags & vst::effFlagsHasEditor);
    // Once detached, the plug-in no longer deletes the editor, so the test deletes it itself.
    plugin->attachEditor(nullptr, nullptr);
    EXPECT_FALSE(plugin->getAeffect()->flags & vst::effFlagsHasEditor);
    delete editor;
}

TEST_F(EditorSeam, NameFieldRenamesTheCurrentProgram) {
    plugin->setProgram(4);
    editor->fieldText = "A name longer than twenty-four characters";
    testhost::hostLog().calls.clear();
    // The value passed is not what the name comes from: the name is read from the editor's field,
    // cut to 24 characters, and the display is updated exactly once.
    plugin->setParameter(kTagProgramName, 123.0f);
    char name[32];
    plugin->getProgramName(name);
    EXPECT_STREQ(name, "A name longer than twent");
    EXPECT_EQ(testhost::hostLog().count(vst::audioMasterUpdateDisplay), 1);
}

// Menu entries 0 to 3 each issue one command for the current program. After loading a bank the
// current program is 0.
TEST_F(EditorSeam, MenuCommandsRunAndReselect) {
    struct Case {
        float entry;
        const char* command;
        int programAfter;
    } cases[] = {
        {0.0f, "savePreset 6", 6}, {1.0f, "loadPreset 6", 6},
        {2.0f, "saveBank", 6},     {3.0f, "loadBank", 0},
    };
    for (const Case& c : cases) {
        plugin->setProgram(6);
        editor->log.clear();
        plugin->setParameter(kTagPresetMenu, c.entry);
        ASSERT_EQ(editor->log.size(), 1u);
        EXPECT_EQ(editor->log[0], c.command);
        EXPECT_EQ(plugin->getProgram(), c.programAfter);
    }
}

// Any index, including one beyond the parameters (50) and the tags, is followed by a push of every
// value in index order, matching getParameter.
TEST_F(EditorSeam, EveryCallPushesAllValuesOfTheNowCurrentProgram) {
    for (int32_t index : {6, 50, static_cast<int>(kTagNextProgram), static_cast<int>(kTagSplash)}) {
        editor->pushed.clear();
        plugin->setParameter(index, 1.0f);
        ASSERT_EQ(editor->pushed.size(), static_cast<size_t>(kNumParams)) << index;
        for (int i = 0; i < kNumParams; ++i) {
            EXPECT_EQ(editor->pushed[i].first, i);
            EXPECT_EQ(editor->pushed[i].second, plugin->getParameter(i));
        }
    }
}

// The float argument carries the modifier. Values from 0 to 255 pass through unchanged; values out
// of range, including NaN, become 0. The index becomes the character and the value becomes virt.
TEST_F(EditorSeam, KeysReachTheEditorWithTheirModifiersAndWildModifiersAsNone) {
    vst::AEffect* fx = plugin->getAeffect();
    const struct {
        float opt;
        unsigned char modifier;
    } cases[] = {{4.0f, 4}, {255.0f, 255}, {-1e30f, 0}, {1e30f, 0}, {NAN, 0}, {-1.0f, 0}};
    for (const auto& c : cases) {
        editor->keys.clear();
        EXPECT_EQ(fx->dispatcher(fx, vst::effEditKeyDown, 'a', 0x3, nullptr, c.opt), 1);
        ASSERT_EQ(editor->keys.size(), 1u);
        EXPECT_EQ(editor->keys[0].character, 'a');
        EXPECT_EQ(editor->keys[0].virt, 0x3);
        EXPECT_EQ(editor->keys[0].modifier, c.modifier) << c.opt;
    }
}
