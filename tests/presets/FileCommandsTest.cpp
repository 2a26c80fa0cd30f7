// The four file commands as the preset menu runs them: a real plug-in, an
// editor that forwards its commands to FileCommands, scripted dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/ScriptedDialogs.h"
#include "plugin/Plugin.h"
#include "presets/FileCommands.h"
#include "presets/FileSystem.h"
#include "presets/PresetFile.h"
#include "tests/presets/ScratchFolder.h"
#include "tests/presets/TestPrograms.h"
#include "tests/support/TestHost.h"

using presettest::marked;
using presettest::sameProgram;
using presettest::ScratchFolder;

namespace {

// A test editor that the plug-in can attach as its editor. Each file command it receives goes
// straight to a FileCommands object built on that plug-in and on the scripted dialogs.
class ForwardingEditor : public vst::AEffEditor, public EditorCommands {
public:
    // dialogs is declared before commands, so it already exists when commands is built with a
    // reference to it.
    explicit ForwardingEditor(Plugin* plugin) : AEffEditor(plugin), commands(*plugin, dialogs) {}
    // Always reports an empty program name text.
    void getProgramNameText(char* text) override { text[0] = 0; }
    void savePreset(int32_t program) override { commands.savePreset(program); }
    void loadPreset(int32_t program) override { commands.loadPreset(program); }
    void saveBank() override { commands.saveBank(); }
    void loadBank() override { commands.loadBank(); }

    ScriptedDialogs dialogs;
    FileCommands commands;
};

struct FileCommandsTest : ::testing::Test {
    // plugin is initialised before editor because it is declared first, and the editor needs the
    // plug-in pointer. attachEditor receives the same object for both of its arguments.
    FileCommandsTest() : plugin(new Plugin(testhost::hostCallback)), editor(new ForwardingEditor(plugin)) {
        plugin->attachEditor(editor, editor);
    }
    ~FileCommandsTest() override { delete plugin; }  // and with it the editor

    // Menu entries go through setParameter on the preset menu tag as a float, the way a host sends
    // them.
    void menu(int32_t entry) { plugin->setParameter(kTagPresetMenu, static_cast<float>(entry)); }
    std::vector<Program> bank() {
        std::vector<Program> programs;
        // Takes a snapshot of every program through readProgram, in index order.
        for (int p = 0; p < kNumPrograms; ++p) programs.push_back(plugin->readProgram(p));
        return programs;
    }
    static bool sameBank(const std::vector<Program>& a, const std::vector<Program>& b) {
        // Compares over the length of a, so b must hold at least as many programs.
        for (size_t p = 0; p < a.size(); ++p)
            if (!sameProgram(a[p], b[p])) return false;
        return true;
    }
    ScriptedDialogs& dialogs() { return editor->dialogs; }

    // folder is declared first, so it is built before the plug-in and removed only after the
    // destructor body has deleted the plug-in.
    ScratchFolder folder;
    Plugin* plugin;
    ForwardingEditor* editor;
};

}  // namespace

// Each command must ask for exactly one dialog of the right kind. The first filter is its own file
// type, the second is all files, and the flags are compared as raw numbers.
TEST_F(FileCommandsTest, DialogsAskedForByEachCommand) {
    struct Case {
        int32_t entry;
        FileDialogKind kind;
        const char* title;
        const char* firstFilter;
        const char* firstPattern;
        const char* extension;
        uint32_t flags;
    } cases[] = {
        {kMenuSavePreset, FileDialogKind::Save, "Save Preset", "Preset Files (*.tnp)", "*.tnp", "tnp", 0x802},
        {kMenuLoadPreset, FileDialogKind::Open, "Load Preset", "Preset Files (*.tnp)", "*.tnp", "tnp", 0x1004},
        {kMenuSaveBank, FileDialogKind::Save, "Save Bank", "Preset Banks (*.tnb)", "*.tnb", "tnb", 0x802},
        {kMenuLoadBank, FileDialogKind::Open, "Load Bank", "Preset Banks (*.tnb)", "*.tnb", "tnb", 0x1004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        dialogs().requests.clear();
        menu(c.entry);  // no answer scripted: cancelled
        ASSERT_EQ(dialogs().requests.size(), 1u);
        const FileDialogRequest& r = dialogs().requests[0];
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.title, c.title);
        ASSERT_EQ(r.filters.size(), 2u);
        EXPECT_EQ(r.filters[0].description, c.firstFilter);
        EXPECT_EQ(r.filters[0].pattern, c.firstPattern);
        EXPECT_EQ(r.filters[1].description, "All Files (*.*)");
        EXPECT_EQ(r.filters[1].pattern, "*.*");
        EXPECT_EQ(r.defaultExtension, c.extension);
        EXPECT_EQ(r.flags, c.flags);
    }
    // Cancelling never brings up a message.
    EXPECT_TRUE(dialogs().messages.empty());
}

// The three queued cancels are used up in turn by save preset, save bank and load preset, and none
// of them moves the program away from 6. A cancelled bank load still selects program 0 and asks
// for one display refresh.
TEST_F(FileCommandsTest, CancelTouchesNothingButLoadsStillReselect) {
    plugin->setProgram(6);
    plugin->setParameter(kParamCutoff, 0.3f);
    const std::vector<Program> before = bank();
    dialogs().cancel().cancel().cancel();
    menu(kMenuSavePreset);
    menu(kMenuSaveBank);
    menu(kMenuLoadPreset);
    EXPECT_EQ(plugin->getProgram(), 6);
    dialogs().cancel();
    // Clearing the log leaves only the bank load's refresh to be counted.
    testhost::hostLog().calls.clear();
    menu(kMenuLoadBank);
    EXPECT_EQ(plugin->getProgram(), 0);  // program 0 even after a cancelled bank load
    EXPECT_EQ(testhost::hostLog().count(vst::audioMasterUpdateDisplay), 1);
    // The bank is unchanged, including program 6's edited cutoff, and nothing was written into the
    // folder.
    EXPECT_TRUE(sameBank(bank(), before));
    EXPECT_TRUE(folder.entries().empty());
    EXPECT_TRUE(dialogs().messages.empty());
}

// A preset saved from program 7 and loaded while program 3 is current replaces program 3,
// including its name. The out-of-range volume of 1.7 also survives the round trip.
TEST_F(FileCommandsTest, PresetFromSevenLandsInThreeWithItsName) {
    plugin->setProgram(7);
    // const_cast is needed because setProgramName takes a non-const char*.
    plugin->setProgramName(const_cast<char*>("Seven  Up"));
    plugin->setParameter(kParamResonance, 0.875f);
    plugin->setParameter(kParamVolume, 1.7f);
    const Program seven = plugin->readProgram(7);
    // answer queues the path that the next dialog will return.
    dialogs().answer(folder.file("seven.tnp"));
    menu(kMenuSavePreset);

    plugin->setProgram(3);
    dialogs().answer(folder.file("seven.tnp"));
    menu(kMenuLoadPreset);
    EXPECT_EQ(plugin->getProgram(), 3);
    EXPECT_TRUE(sameProgram(plugin->readProgram(3), seven));
    EXPECT_EQ(plugin->getParameter(kParamVolume), 1.7f);  // unclamped, and current
    EXPECT_TRUE(dialogs().messages.empty());
}

TEST_F(FileCommandsTest, BankSavedAndLoadedBack) {
    // Marks programs 0, 7, 14 and so on up to 98, so the saved bank is not uniform.
    for (int p = 0; p < kNumPrograms; p += 7) {
        const Program mine = marked(p, "Mine");
        plugin->writePrograms(p, &mine, 1);
    }
    const std::vector<Program> saved = bank();
    dialogs().answer(folder.file("all.tnb"));
    menu(kMenuSaveBank);
    std::string text;
    ASSERT_TRUE(readWholeFile(folder.file("all.tnb"), text));
    EXPECT_EQ(text.rfind("PELQA Preset Bank\r\n", 0), 0u);

    // Overwriting every program and moving to program 40 makes a successful load visible in both
    // the bank and the current program.
    const std::vector<Program> other(kNumPrograms, marked(3, "Other"));
    plugin->writePrograms(0, other.data(), kNumPrograms);
    plugin->setProgram(40);
    dialogs().answer(folder.file("all.tnb"));
    menu(kMenuLoadBank);
    EXPECT_EQ(plugin->getProgram(), 0);
    EXPECT_TRUE(sameBank(bank(), saved));
}

TEST_F(FileCommandsTest, FailuresShowTheirMessageAndChangeNothing) {
    // The three files written here are the only ones the folder may hold once all the failing
    // cases have run.
    ASSERT_TRUE(replaceFileContents(folder.file("a.tnp"), writePresetText(marked(5, "P"))));
    ASSERT_TRUE(replaceFileContents(folder.file("a.tnb"), "PELQA Preset Bank\r\n"));
    // This file has a valid header, but its program line has only three numbers.
    ASSERT_TRUE(replaceFileContents(folder.file("short.tnp"), "PELQA Preset\r\n1 2 3\r\n"));
    const char* notSaved = "The file could not be saved.";
    const char* notOpened = "The selected file could not be opened.";
    struct Case {
        int32_t entry;
        std::string path;
        const char* message;  // null: none
    } cases[] = {
        {kMenuSavePreset, folder.file("missing/x.tnp"), notSaved},
        {kMenuSaveBank, folder.path, notSaved},                    // a folder
        {kMenuSaveBank, "/proc/pelqa-test.tnb", notSaved},         // a place nobody writes
        {kMenuLoadPreset, folder.file("missing.tnp"), notOpened},
        {kMenuLoadBank, folder.path, notOpened},
        {kMenuLoadPreset, folder.file("a.tnb"), "The selected file is not a PELQA preset."},
        {kMenuLoadBank, folder.file("a.tnp"), "The selected file is not a PELQA preset bank."},
        {kMenuLoadPreset, folder.file("short.tnp"), nullptr},    // bad program line: silence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case starts from program 4 with a fresh snapshot, and must show exactly the listed
        // message, or none at all, while leaving every program unchanged.
        plugin->setProgram(4);
        const std::vector<Program> before = bank();
        dialogs().messages.clear();
        dialogs().answer(c.path);
        menu(c.entry);
        if (c.message) {
            ASSERT_EQ(dialogs().messages.size(), 1u);
            EXPECT_EQ(dialogs().messages[0], c.message);
        } else {
            EXPECT_TRUE(dialogs().messages.empty());
        }
        EXPECT_TRUE(sameBank(bank(), before));
    }
    EXPECT_EQ(folder.entries().size(), 3u);  // nothing new, no temporary file left
}

TEST_F(FileCommandsTest, FullDiskKeepsTheOldFileAndSaysSo) {
    const std::string path = folder.file("old.tnb");
    ASSERT_TRUE(replaceFileContents(path, "the old bank"));
    dialogs().answer(path);
    {
        // The size limit is in effect only inside this block, while the save runs.
        presettest::FileSizeLimit fullDisk(2000);  // a bank is about 10 kB
        menu(kMenuSaveBank);
    }
    ASSERT_EQ(dialogs().messages.size(), 1u);
    EXPECT_EQ(dialogs().messages[0], "The file could not be saved.");
    // The old contents are still whole, and the folder holds only the old file, with no temporary
    // file left over.
    std::string text;
    ASSERT_TRUE(readWholeFile(path, text));
    EXPECT_EQ(text, "the old bank");
    EXPECT_EQ(folder.entries().size(), 1u);
}
