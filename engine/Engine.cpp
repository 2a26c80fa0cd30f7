// Placeholder until the engine lands: silence.
#include "engine/Engine.h"

#include <algorithm>

Engine::Engine() { reset(); }

void Engine::reset() {
    for (Voice& v : voices) v = Voice();
    eventQueue[0] = kEventEnd;
    activeVoices = 0;
    publishedVoices.store(0, std::memory_order_relaxed);
}

void Engine::update(const float* param, double) { programParam = param; }
void Engine::beginEvents() {}
int Engine::midiEvent(int32_t, const unsigned char*) { return -1; }
void Engine::endEvents() {}
void Engine::noteOn(int32_t, int32_t) {}
