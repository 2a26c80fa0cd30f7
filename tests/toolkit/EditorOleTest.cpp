// Windows: the editor base initialises OLE on the thread that makes it and
// ends it when destroyed, and leaves alone a thread whose apartment was set
// up another way.
#include <objbase.h>
#include <ole2.h>

#include <thread>

#include "tests/toolkit/ToolkitFixture.h"

namespace toolkittest {
namespace {

struct OleEffect : vst::AudioEffect {
    OleEffect() : AudioEffect(nullptr, 1, 1) {}
    void processReplacing(float**, float**, int32_t) override {}
};

// Runs `body` on a thread of its own, as a host's user-interface thread.
template <typename Body>
void onFreshThread(Body body) {
    std::thread thread(body);
    thread.join();
}

TEST(EditorOle, InitialisedForTheEditorsLifetimeOnItsThread) {
    HRESULT during = E_FAIL, after = E_FAIL;
    onFreshThread([&] {
        {
            OleEffect effect;
            new AEffGUIEditor(&effect);  // the effect deletes it
            // Already initialised as a single-threaded apartment:
            during = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            if (SUCCEEDED(during)) CoUninitialize();
        }
        // Nothing left: the thread may now join the multithreaded apartment.
        after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(after)) CoUninitialize();
    });
    EXPECT_EQ(during, S_FALSE);
    EXPECT_EQ(after, S_OK);
}

TEST(EditorOle, AThreadInTheMultithreadedApartmentKeepsIt) {
    HRESULT after = E_FAIL;
    onFreshThread([&] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        {
            OleEffect effect;
            new AEffGUIEditor(&effect);
        }
        // Still ours: the editor did not take away what it did not set up.
        after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(after)) CoUninitialize();
        CoUninitialize();
    });
    EXPECT_EQ(after, S_FALSE);
}

TEST(EditorOle, DestroyedOnAnotherThreadLeavesBothThreadsAlone) {
    OleEffect* effect = nullptr;
    HRESULT before = E_FAIL, after = E_FAIL;
    onFreshThread([&] {
        before = CoInitializeEx(nullptr, COINIT_MULTITHREADED);  // this thread: not touched
        effect = new OleEffect;
        onFreshThread([&] { new AEffGUIEditor(effect); });
        delete effect;  // the editor goes on this thread, not the one that made it
        after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(after)) CoUninitialize();
        if (SUCCEEDED(before)) CoUninitialize();
    });
    EXPECT_EQ(before, S_OK);
    EXPECT_EQ(after, S_FALSE);
}

}  // namespace
}  // namespace toolkittest
