// The synth's audio side: taking changes over, MIDI intake and rendering.
// Threads: the audio thread; nothing here waits, allocates or logs.
#include "synth/Synth.h"

// Takes over what other threads changed, if there is news and the turn is
// free; otherwise the block plays with what the audio thread has.
void Synth::catchUp() {
    if (!handover.hasNews() && !unpublishedSelection) return;
    if (!handover.tryTurn()) return;
    applyPending();
    handover.endTurn();
}

// Under the turn. Bank rows first, since a program change of the audio
// thread's own and a resync compute from them; then the engine work in call
// order.
void Synth::applyPending() {
    handover.takeNews();
    PendingChanges& p = handover.pending;
    const bool resync = handover.takeResync();
    copyChangedRows(p, resync);
    if (unpublishedSelection) {
        // A MIDI program change made while a writer held the turn counts as
        // the latest change: it already reset the engine, so the writers'
        // engine work is superseded; only bank values it read may be newer.
        if (resync || p.rowChanged(audioProgram) || sampleRate != audioRate)
            engine.update(audioBank[audioProgram], sampleRate);
        store.setCurrent(audioProgram);
        unpublishedSelection = false;
    } else {
        if (p.before.due) engine.update(p.before.values, p.before.rate);
        if (p.reset) engine.reset();
        if (p.selected.due) {
            engine.update(p.selected.values, p.selected.rate);
            engine.seedCutoff();
        }
        if (p.after.due) engine.update(p.after.values, p.after.rate);
        audioProgram = store.current();
        if (resync) engine.update(audioBank[audioProgram], sampleRate);
    }
    audioRate = sampleRate;
    // Note starts read the current program's PWM/Vib value as it stands.
    engine.followProgram(audioBank[audioProgram]);
    p.clear();
}

void Synth::copyChangedRows(const PendingChanges& changes, bool all) {
    for (int32_t program = 0; program < kNumPrograms; ++program)
        if (all || changes.rowChanged(program)) store.copyValues(program, audioBank[program]);
}

void Synth::beginEvents() {
    eventTurn = (handover.hasNews() || unpublishedSelection) && handover.tryTurn();
    if (eventTurn) applyPending();
    engine.beginEvents();
}

bool Synth::midiEvent(int32_t deltaFrames, const unsigned char data[3]) {
    const int program = engine.midiEvent(deltaFrames, data);
    if (program == kNoProgramChange) return false;
    selectOnAudioThread(program);
    return true;
}

void Synth::endEvents() {
    engine.endEvents();
    if (eventTurn) {
        handover.endTurn();
        eventTurn = false;
    } else {
        catchUp();  // publishes a program change made without the turn
    }
}

// A MIDI program change: at once, from the audio thread's copy of the bank.
void Synth::selectOnAudioThread(int32_t index) {
    audioProgram = wrapProgramIndex(index);
    engine.reset();
    engine.update(audioBank[audioProgram], audioRate);
    engine.seedCutoff();
    voicesShown.store(0, std::memory_order_relaxed);
    if (eventTurn)
        store.setCurrent(audioProgram);
    else
        unpublishedSelection = true;
}

template <typename Sample>
void Synth::renderBlock(Sample* left, Sample* right, int32_t sampleFrames) {
    catchUp();
    engine.render(left, right, sampleFrames);
    voicesShown.store(engine.getActiveVoices(), std::memory_order_relaxed);
}

void Synth::render(float* left, float* right, int32_t sampleFrames) {
    renderBlock(left, right, sampleFrames);
}

void Synth::render(double* left, double* right, int32_t sampleFrames) {
    renderBlock(left, right, sampleFrames);
}

void Synth::noteOn(int32_t note, int32_t velocity) {
    catchUp();
    engine.noteOn(note, velocity);
}

const Engine& Synth::settledEngine() {
    handover.lockWriter();
    applyPending();
    handover.unlockWriter();
    return engine;
}
