#include "synth/Handover.h"

#include <chrono>
#include <cstring>
#include <thread>

void EngineUpdate::take(const float* from, double sampleRate) {
    due = true;
    std::memcpy(values, from, sizeof values);
    rate = sampleRate;
}

void PendingChanges::recordUpdate(const float* values, double rate) {
    (reset ? after : before).take(values, rate);
}

void PendingChanges::recordReset() {
    if (reset) {
        // Everything since the first reset collapses: what a second reset
        // leaves depends only on the last update ahead of it.
        if (after.due)
            before = after;
        else if (selected.due)
            before = selected;
        selected.due = false;
        after.due = false;
    }
    reset = true;
}

void PendingChanges::recordSelection(const float* values, double rate) {
    recordReset();
    selected.take(values, rate);
}

// The turn is held by the audio thread for one take-over, or by another
// writer or setter for one change; a thread that does not get it at once
// lets the holder run rather than burn its core.
void Handover::lockWriter() {
    writers.lock();
    for (int tries = 0; busy.exchange(true, std::memory_order_acquire); ++tries) {
        if (tries < 64)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

void Handover::unlockWriter() {
    busy.store(false, std::memory_order_release);
    writers.unlock();
}
