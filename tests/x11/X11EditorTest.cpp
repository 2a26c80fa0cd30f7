// The plug-in's editor in a small host of our own on a real X server: the
// host loads pelqa.so as a host does, opens the editor in its window, calls
// its idle while xdotool plays the user, and checks that the plug-in's
// state follows each gesture.
#include "tests/x11/X11TestSupport.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vst/VstAbi.h"

namespace {

using namespace x11test;

struct Automation {
    int32_t index;
    float value;
};
std::vector<Automation> automated;
int beginEdits = 0, endEdits = 0;

intptr_t hostCallback(vst::AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt) {
    switch (opcode) {
    case vst::audioMasterVersion: return 2400;
    case vst::audioMasterAutomate: automated.push_back({index, opt}); break;
    case vst::audioMasterBeginEdit: ++beginEdits; break;
    case vst::audioMasterEndEdit: ++endEdits; break;
    default: break;
    }
    return 0;
}

// The module, loaded once for the whole test program as a host keeps it.
vst::AEffect* (*entryPoint())(vst::HostCallback) {
    static void* module = dlopen(PELQA_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!module) return nullptr;
    return reinterpret_cast<vst::AEffect* (*)(vst::HostCallback)>(dlsym(module, "VSTPluginMain"));
}

class Instance {
public:
    Instance() {
        auto main = entryPoint();
        fx = main ? main(hostCallback) : nullptr;
        if (!fx) return;
        dispatch(vst::effOpen);
        dispatch(vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
        dispatch(vst::effSetBlockSize, 0, 512);
        dispatch(vst::effMainsChanged, 0, 1);
    }
    ~Instance() {
        if (!fx) return;
        dispatch(vst::effMainsChanged, 0, 0);
        dispatch(vst::effClose);
    }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) {
        return fx->dispatcher(fx, opcode, index, value, ptr, opt);
    }
    float get(int32_t index) { return fx->getParameter(fx, index); }
    void set(int32_t index, float value) { fx->setParameter(fx, index, value); }
    std::string programName() {
        char name[64] = {};
        dispatch(vst::effGetProgramName, 0, 0, name);
        return name;
    }
    int program() { return int(dispatch(vst::effGetProgram)); }
    Pump idle() {
        return [this] { dispatch(vst::effEditIdle); };
    }
    vst::AEffect* fx = nullptr;
};

constexpr int32_t kCutoff = 6, kResonance = 7, kSplash = 101;

class X11EditorTest : public ::testing::Test {
protected:
    HostDisplay host;
};

TEST_F(X11EditorTest, TheUserDrivesThePlugInThroughItsWindow) {
    Instance plugin;
    ASSERT_NE(plugin.fx, nullptr) << "cannot load " << PELQA_MODULE;
    ASSERT_TRUE(plugin.fx->flags & vst::effFlagsHasEditor);
    vst::ERect* rect = nullptr;
    ASSERT_EQ(plugin.dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_EQ(rect->right - rect->left, 856);
    ASSERT_EQ(rect->bottom - rect->top, 440);

    const uint32_t parent = host.createParent(0, 0, 856, 440);
    ASSERT_EQ(plugin.dispatch(vst::effEditOpen, 0, 0,
                              reinterpret_cast<void*>(static_cast<intptr_t>(parent))), 1);
    const Pump pump = plugin.idle();
    pumpFor(pump, 100);
    ASSERT_EQ(host.childCount(parent), 1);
    const std::string id = std::to_string(parent);  // the editor fills it from (0, 0)
    auto move = [&](int x, int y) {
        return std::vector<std::string>{"mousemove", "--window", id, "--sync", std::to_string(x),
                                        std::to_string(y)};
    };
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };

    // Drag CUTOFF (centre 544, 112) 20 pixels up: 20/200 of the range.
    plugin.set(kCutoff, 0.5f);
    drive(pump, join(join(move(544, 112), {"mousedown", "1"}), join(move(544, 92), {"mouseup", "1"})));
    EXPECT_TRUE(pumpUntil(pump, [&] { return std::fabs(plugin.get(kCutoff) - 0.6f) < 1e-5f; }))
        << plugin.get(kCutoff);
    EXPECT_EQ(beginEdits, endEdits);

    // One wheel notch up over RESONANCE (centre 616, 112).
    plugin.set(kResonance, 0.25f);
    drive(pump, join(move(616, 112), {"click", "4"}));
    EXPECT_TRUE(pumpUntil(pump, [&] { return std::fabs(plugin.get(kResonance) - 0.35f) < 1e-5f; }))
        << plugin.get(kResonance);

    // The menu (297, 232 to 313, 248) pops up under itself: 16-pixel
    // entries from one pixel below its top; the fifth program is entry 9.
    const int entryY = 248 + 1 + 9 * 16 + 8;
    drive(pump, join(join(move(305, 240), {"click", "1", "sleep", "0.3"}),
                     join(move(330, entryY), {"sleep", "0.1", "click", "1"})));
    EXPECT_TRUE(pumpUntil(pump, [&] { return plugin.program() == 4; })) << plugin.program();

    // A new name typed into the field (316, 210 to 488, 226), cut to 24.
    drive(pump, join(move(400, 218), {"click", "1", "sleep", "0.2"}));
    drive(pump, {"type", "--delay", "15", "Night Bass with a long tail"});
    pumpFor(pump, 100);
    takeScreenshot(pump, parent, "x11-editor-typing.png");
    drive(pump, {"key", "Return"});
    EXPECT_TRUE(pumpUntil(pump, [&] { return plugin.programName() == "Night Bass with a long t"; }))
        << plugin.programName();
    EXPECT_EQ(plugin.program(), 4);

    // The logo opens the splash screen; a click over a knob closes it and
    // leaves the knob alone.
    automated.clear();
    drive(pump, join(move(84, 28), {"click", "1", "sleep", "0.2"}));
    pumpFor(pump, 100);
    takeScreenshot(pump, parent, "x11-editor-splash.png");
    const float cutoff = plugin.get(kCutoff);
    drive(pump, join(move(544, 112), {"click", "1"}));
    EXPECT_TRUE(pumpUntil(pump, [&] { return automated.size() >= 2; }));
    ASSERT_EQ(automated.size(), 2u);
    EXPECT_EQ(automated[0].index, kSplash);
    EXPECT_EQ(automated[0].value, 1.0f);
    EXPECT_EQ(automated[1].index, kSplash);
    EXPECT_EQ(automated[1].value, 0.0f);
    EXPECT_EQ(plugin.get(kCutoff), cutoff);

    // What the user now sees, for a person to look at.
    pumpFor(pump, 100);
    const Screenshot shot = takeScreenshot(pump, parent, "x11-editor.png");
    EXPECT_EQ(shot.width, 856);
    EXPECT_EQ(shot.height, 440);

    plugin.dispatch(vst::effEditClose);
    EXPECT_EQ(host.childCount(parent), 0);
}

// What a host does each time the user opens and closes the plug-in's window.
TEST_F(X11EditorTest, HundredOpenCloseCyclesKeepMemoryDescriptorsAndClientsFlat) {
    Instance plugin;
    ASSERT_NE(plugin.fx, nullptr);
    const uint32_t parent = host.createParent(0, 0, 856, 440);
    void* window = reinterpret_cast<void*>(static_cast<intptr_t>(parent));
    auto cycle = [&] {
        plugin.dispatch(vst::effEditOpen, 0, 0, window);
        plugin.dispatch(vst::effEditIdle);
        plugin.dispatch(vst::effEditClose);
    };
    for (int i = 0; i < 10; ++i) cycle();
    host.sync();
    const int clients = host.clientCount();
    const ProcessUsage before = processUsage();
    for (int i = 0; i < 100; ++i) cycle();
    host.sync();
    const ProcessUsage after = processUsage();
    EXPECT_EQ(after.descriptors, before.descriptors);
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(after.residentKiB - before.residentKiB, 1024) << before.residentKiB << " KiB before";
#endif
    EXPECT_TRUE(host.waitClientCount(clients));
    EXPECT_EQ(host.childCount(parent), 0);
}

}  // namespace
