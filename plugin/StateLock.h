// The guard of the plug-in's shared state (bank, current program, engine).
//
// Threads: the audio thread holds it while it takes in an event list and
// while it renders a block; any other thread holds it only for a short,
// bounded update (store a value and recompute the coefficients, switch a
// program, copy programs in or out of the bank). No file I/O, dialog,
// allocation or host callback ever runs while it is held, so the audio
// thread waits at most for a few microseconds of arithmetic. A spin lock
// rather than a mutex: the audio thread must never be put to sleep.
#pragma once

#include <atomic>
#include <thread>

class StateLock {
public:
    void lock() noexcept {
        for (int spins = 0; flag.test_and_set(std::memory_order_acquire); ++spins)
            if (spins > 64) std::this_thread::yield();
    }
    void unlock() noexcept { flag.clear(std::memory_order_release); }

private:
    std::atomic_flag flag = ATOMIC_FLAG_INIT;
};

class StateGuard {
public:
    explicit StateGuard(StateLock& l) : lockRef(l) { lockRef.lock(); }
    ~StateGuard() { lockRef.unlock(); }
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

private:
    StateLock& lockRef;
};
