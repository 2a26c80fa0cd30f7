// The audio thread must never allocate: every heap allocation made while
// the plug-in takes in events and renders is counted here, and none may
// happen. Replaces the global allocator, so it is a binary of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "program/Program.h"
#include "tests/support/TestHost.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(AudioAllocationTest, EventsAndRenderingAllocateNothing) {
    testhost::Instance instance;
    vst::AEffect* fx = instance.effect();
    fx->setParameter(fx, kParamNoise, 0.5f);

    std::vector<testhost::MidiList> lists(4);
    lists[0].noteOn(0, 60).noteOn(5, 64, 40).noteOn(9, 67, 127).add(20, 0xB0, 64, 127);
    lists[1].add(0, 0xE0, 0, 100).add(3, 0xB0, 1, 90).add(4, 0xD0, 50).noteOff(30, 60);
    lists[2].add(0, 0xC0, 12).noteOn(1, 72).add(2, 0xB0, 123, 0).noteOn(3, 36);
    lists[3].add(0, 0xB0, 64, 0).noteOff(10, 72);
    for (int i = 0; i < 45; ++i) lists[3].noteOn(i, 30 + i);  // beyond the queue's length
    std::vector<vst::VstEvents*> events;
    for (testhost::MidiList& m : lists) events.push_back(m.events());
    std::vector<float> fl(512), fr(512);
    std::vector<double> dl(512), dr(512);
    float* fout[2] = {fl.data(), fr.data()};
    double* dout[2] = {dl.data(), dr.data()};

    // A program change asks the host to refresh its display; the test host
    // logs that call, and its log must not count as the plug-in's.
    testhost::hostLog().calls.reserve(4096);

    counting = true;
    for (int block = 0; block < 200; ++block) {
        fx->dispatcher(fx, vst::effProcessEvents, 0, 0, events[block % events.size()], 0);
        if (block % 2)
            fx->processReplacing(fx, nullptr, fout, 512);
        else
            fx->processDoubleReplacing(fx, nullptr, dout, 512);
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);

    // The counter itself works.
    counting = true;
    std::vector<int>* probe = new std::vector<int>(3);
    counting = false;
    delete probe;
    EXPECT_GE(allocations.load(), 1);
}

}  // namespace
