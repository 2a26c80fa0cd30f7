// The synth's control side: programs, names, parameters and engine requests
// made on threads other than the audio thread.
#include "synth/Synth.h"

#include <mutex>

namespace {

bool isParameter(int32_t index) { return index >= 0 && index < kNumParams; }

}  // namespace

Synth::Synth() {
    // Runs before any other thread exists, so the audio copy of every row starts equal to the
    // store; the store's current program starts at 0, hence the engine follows row 0.
    for (int32_t p = 0; p < kNumPrograms; ++p) store.copyValues(p, audioBank[p]);
    engine.followProgram(audioBank[0]);
}

void Synth::selectProgram(int32_t index) {
    WriterTurn turn(handover);
    selectLocked(index);
}

void Synth::nextProgram() {
    WriterTurn turn(handover);
    selectLocked(store.current() + 1);
}

void Synth::prevProgram() {
    WriterTurn turn(handover);
    selectLocked(store.current() - 1);
}

void Synth::reselectProgram() {
    WriterTurn turn(handover);
    selectLocked(store.current());
}

void Synth::selectLocked(int32_t index) {
    // The header promises wrapping, so nextProgram on 98 asks for 99 and lands on 0, and
    // prevProgram on 0 lands on 98.
    index = wrapProgramIndex(index);
    store.setCurrent(index);
    float values[kNumParams];
    store.copyValues(index, values);
    // Queued rather than applied: the audio thread later resets, updates from these values at this
    // sampleRate and seeds the cutoff, all in call order with other queued work.
    handover.pending.recordSelection(values, sampleRate);
    // Shown as 0 at once, before the audio thread has taken the reset over.
    voicesShown.store(0, std::memory_order_relaxed);
}

void Synth::resetEngine() {
    WriterTurn turn(handover);
    handover.pending.recordReset();
    voicesShown.store(0, std::memory_order_relaxed);
}

void Synth::setSampleRate(double rate) {
    WriterTurn turn(handover);
    // Only stored: it reaches the engine with the next recorded update, or as audioRate at the
    // audio thread's next take-over.
    sampleRate = rate;  // in force from the next update, as a host expects after a resume
}

void Synth::setProgramName(const char* name) {
    WriterTurn turn(handover);
    store.setName(store.current(), name);
}

ProgramName Synth::programName(int32_t index) {
    ProgramName name{};
    if (index < 0 || index >= kNumPrograms) return name;
    std::lock_guard<std::mutex> names(handover.writerMutex());
    const char* stored = store.name(index);
    // Copies at most kProgramNameLength characters and stops at the terminator; the rest of `name`
    // stays zero from its value-initialisation.
    for (int32_t n = 0; n < kProgramNameLength && stored[n]; ++n) name[n] = stored[n];
    return name;
}

void Synth::fillProgram(int32_t index, const char* name, const float* values) {
    if (index < 0 || index >= kNumPrograms) return;
    WriterTurn turn(handover);
    store.setName(index, name);
    for (int32_t i = 0; i < kNumParams; ++i) store.setValue(index, i, values[i]);
    // Marks the row so the audio thread refreshes its copy at its next turn; no engine update is
    // recorded, since this selects nothing.
    handover.pending.markRow(index);
}

Program Synth::readProgram(int32_t index) {
    if (index < 0 || index >= kNumPrograms) return Program();
    std::lock_guard<std::mutex> names(handover.writerMutex());
    return store.read(index);
}

void Synth::writePrograms(int32_t first, const Program* source, int32_t count) {
    if (first < 0 || count <= 0 || first >= kNumPrograms) return;
    // Cuts the range at the end of the bank: first 97 with count 5 writes only rows 97 and 98.
    if (count > kNumPrograms - first) count = kNumPrograms - first;
    WriterTurn turn(handover);
    for (int32_t i = 0; i < count; ++i) {
        // With count 2 the probe runs before the second row, while the turn and writer lock are
        // held, so a parked writer leaves the bank half written.
        if (i == count / 2 && writeProbe) writeProbe(writeProbeContext);
        store.write(first + i, source[i]);
        handover.pending.markRow(first + i);
    }
}

void Synth::setWriteProbe(WriteProbe probe, void* context) {
    writeProbe = probe;
    writeProbeContext = context;
}

void Synth::setParameter(int32_t index, float value) {
    // Never waits: if the turn is taken, the value still lands in the store so parameter() reads
    // it back at once, and the resync makes the audio thread recompute from the whole bank.
    if (!handover.tryTurn()) {
        // Someone holds the turn, perhaps pre-empted: store the value at once
        // and leave the coefficients to the audio thread's resync.
        if (isParameter(index)) store.setValue(store.current(), index, value);
        handover.requestResync();
        return;
    }
    // The row is marked before the snapshot so the recorded update already holds the new value;
    // news is raised before the turn is released, so the audio thread cannot miss it.
    if (isParameter(index)) storeValue(index, value);
    recordUpdateLocked();
    handover.announce();
    handover.endTurn();
}

void Synth::updateEngine() {
    if (!handover.tryTurn()) {
        // Without the turn nothing can be recorded; a resync gives the same result, because the
        // audio thread re-reads every row and updates from the current program.
        handover.requestResync();
        return;
    }
    recordUpdateLocked();
    handover.announce();
    handover.endTurn();
}

void Synth::storeValue(int32_t index, float value) {
    const int32_t program = store.current();
    store.setValue(program, index, value);
    handover.pending.markRow(program);
}

void Synth::recordUpdateLocked() {
    float values[kNumParams];
    store.copyValues(store.current(), values);
    handover.pending.recordUpdate(values, sampleRate);
}

float Synth::parameter(int32_t index) const {
    if (!isParameter(index)) return 0.0f;
    return store.value(store.current(), index);
}
