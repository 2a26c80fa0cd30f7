// Engine construction and its start state.
#include "engine/Engine.h"

Engine::Engine() { reset(); }

// Voices cut without release, queue empty, MIDI controllers at their
// defaults (bend centred, volume as controller 7 at 100, pedal up) and every
// coefficient 0 until the next update. velocityOff keeps its value.
void Engine::reset() {
    for (Voice& v : voices) v = Voice();
    // A program change inside an event list resets the engine while the
    // list is still being queued; its notes must survive and play with the
    // new program, so the intake ends the queue itself.
    if (!takingEvents) eventQueue[0] = kEventEnd;
    noiseState = 22222;

    semitones = cents = basePeriod = osc2Ratio = 0;
    cutoffBase = cutoffSmoothed = filterDamping = filterLfoDepth = 0;
    filterEnvDepth = velocitySens = cutoffController = oscMix = 0;
    noiseLevel = ampAttackRate = ampDecayRate = ampSustainLevel = 0;
    ampReleaseRate = filterAttackRate = filterDecayRate = 0;
    filterSustainLevel = filterReleaseRate = lfoPhase = lfoStep = 0;
    modWheel = pressure = 0;
    bendPeriodFactor = 1.0;
    bendRatio = 1.0;
    resonanceController = 1.0;
    midiVolume = 0.0005;
    levelTrim = osc1ModDepth = osc2ModDepth = glideCoef = glideBend = outputGain = 0;

    tickCounter = 0;
    voiceMode = 0;
    lastNote = 0;
    sustain = 0;
    activeVoices = 0;
    publishedVoices.store(0, std::memory_order_relaxed);
}
