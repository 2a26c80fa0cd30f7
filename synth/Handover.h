// How changes made on other threads reach the audio thread, which never
// waits for any of them.
//
// The audio thread alone owns the engine and its own copy of the bank's
// values. Every other thread works on the ProgramStore (what getParameter,
// getProgram and the names read) and writes down in a PendingChanges record
// what the engine must do about it. The two sides meet through one turn: a
// flag that at most one thread holds at a time.
//
//  - A writer on another thread (program switch, preset or bank load,
//    rename, suspend and resume, sample rate) first takes the writer mutex,
//    which orders writers among themselves, then waits for the turn. The
//    audio thread holds the turn only while it takes a record over (a few
//    microseconds), so this wait is short and bounded. Holding the turn the
//    writer changes the store and adds to the record, then raises `news`.
//  - A parameter setter, on any thread and so also the audio thread's
//    automation, only tries for the turn. With it, it acts as a writer.
//    Without it, it stores its one value into the store (a single atomic
//    float, whole by nature) and raises `resync`: the audio thread then
//    re-reads the bank and recomputes the coefficients at its next turn.
//  - The audio thread tries for the turn at the start of every event list
//    and every block when there is news. With the turn it applies the
//    record whole, in the order the calls were made, and empties it;
//    without it, it plays on with what it has and tries again next time.
//
// So a block sees each change whole or not at all, changes take effect in
// call order, values read back at once from the store, and the audio thread
// never waits, spins or yields. Other threads wait for each other and, for
// one take-over at most, for the audio thread.
//
// A MIDI program change is the audio thread's own: it selects from its copy
// of the bank at once. Made while a writer holds the turn, it is published
// to the store at the audio thread's next turn and counts as coming after
// whatever that writer and those behind it did; their engine work is then
// superseded by it (see Synth::applyPending).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "program/Program.h"

// One coefficient update as a call made it: the current program's values
// and the sample rate at that moment.
struct EngineUpdate {
    bool due = false;
    float values[kNumParams] = {};
    double rate = 0;
    void take(const float* from, double sampleRate);
};

// What the engine must do to catch up with the calls since the audio
// thread's last turn, coalesced without changing the result. Only the last
// update before a reset matters (a reset keeps nothing of an update but the
// velocity switch, which the next update overwrites), and of several resets
// only the last, together with whatever update came before it. A program
// selection is a reset, an update and the seeding of the cutoff from that
// update.
struct PendingChanges {
    EngineUpdate before;    // the last update ahead of any reset
    bool reset = false;
    EngineUpdate selected;  // a selection's update after the reset; seeds the cutoff
    EngineUpdate after;     // the last update after those
    uint64_t changedRows[2] = {0, 0};  // programs whose values changed, one bit each

    void recordUpdate(const float* values, double rate);
    void recordReset();
    void recordSelection(const float* values, double rate);
    void markRow(int32_t program) { changedRows[program >> 6] |= uint64_t(1) << (program & 63); }
    bool rowChanged(int32_t program) const { return changedRows[program >> 6] >> (program & 63) & 1u; }
    void clear() { *this = PendingChanges(); }
};
static_assert(kNumPrograms <= 128, "one bit per program in two words");

class Handover {
public:
    // Writers on other threads: the writer mutex, then the turn.
    void lockWriter();
    void unlockWriter();

    // Any thread that must not wait: the turn if it is free.
    bool tryTurn() { return !busy.exchange(true, std::memory_order_acquire); }
    void endTurn() { busy.store(false, std::memory_order_release); }

    // The writer mutex alone, for reading what only writers change (names).
    std::mutex& writerMutex() { return writers; }

    // Raised by whoever changed something, cleared by the audio thread when
    // it takes the changes over.
    void announce() { news.store(true, std::memory_order_release); }
    bool hasNews() const { return news.load(std::memory_order_acquire); }
    bool takeNews() { return news.exchange(false, std::memory_order_acq_rel); }
    void requestResync() {
        resync.store(true, std::memory_order_release);
        announce();
    }
    bool takeResync() { return resync.exchange(false, std::memory_order_acq_rel); }

    // Under the turn.
    PendingChanges pending;

private:
    std::mutex writers;
    std::atomic<bool> busy{false};
    std::atomic<bool> news{false};
    std::atomic<bool> resync{false};
};

// A writer's hold on the store and the record for one whole change.
class WriterTurn {
public:
    explicit WriterTurn(Handover& h) : handover(h) { handover.lockWriter(); }
    ~WriterTurn() {
        handover.announce();
        handover.unlockWriter();
    }
    WriterTurn(const WriterTurn&) = delete;
    WriterTurn& operator=(const WriterTurn&) = delete;

private:
    Handover& handover;
};
