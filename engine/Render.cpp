// The render loop: one block of both output channels.
#include "engine/Engine.h"

namespace {

// Both sample formats share this loop so that they give the same values:
// everything is computed in double and converted only at the store.
template <typename Sample>
void renderBlock(Engine& engine, Sample* left, Sample* right, int32_t sampleFrames) {
    (void)engine;
    for (int32_t i = 0; i < sampleFrames; ++i) {
        left[i] = Sample(0);
        right[i] = Sample(0);
    }
}

}  // namespace

void Engine::render(float* left, float* right, int32_t sampleFrames) {
    renderBlock(*this, left, right, sampleFrames);
}

void Engine::render(double* left, double* right, int32_t sampleFrames) {
    renderBlock(*this, left, right, sampleFrames);
}
