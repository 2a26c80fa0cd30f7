// A plug-in that cannot get its memory is answered with null, and whatever
// was built on the way is released again.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/support/TestHost.h"

namespace {
// The number of allocations still allowed to succeed. At 0 every operator new throws; at -1
// nothing ever fails.
std::atomic<long> allocationsLeft{-1};  // -1: never fail
std::atomic<long> liveBlocks{0};
}  // namespace

// Replaces the global allocator so that every allocation in the process is counted. A zero-byte
// request gets one byte so that malloc never returns null for it.
void* operator new(std::size_t size) {
    if (allocationsLeft.load() == 0) throw std::bad_alloc();
    if (allocationsLeft.load() > 0) --allocationsLeft;
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    ++liveBlocks;
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
    if (!p) return;
    --liveBlocks;
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

// Lets n allocations succeed and fails the next one, for n = 0, 1, 2 and so on, until the plug-in
// is built. After each attempt the live count must equal what it was before the attempt.
TEST(AllocationFailure, EveryFailurePointGivesNullAndLeaksNothing) {
    // Reserving the host log up front keeps its growth during plug-in creation out of the
    // live-block count.
    testhost::hostLog().calls.reserve(64);
    int failures = 0;
    for (long n = 0;; ++n) {
        const long before = liveBlocks.load();
        allocationsLeft = n;
        vst::AEffect* effect = VSTPluginMain(testhost::hostCallback);
        // Failures are switched off before close and before the checks, so teardown is not itself
        // made to fail.
        allocationsLeft = -1;
        if (effect) {
            effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
            EXPECT_EQ(liveBlocks.load(), before);
            break;
        }
        ++failures;
        EXPECT_EQ(liveBlocks.load(), before) << "leak when allocation " << n << " fails";
    }
    EXPECT_GE(failures, 2);  // the object itself and its bank at least
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
