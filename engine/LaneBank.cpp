/*
 * Copies voice state into the lane bank and back. load fills each field's row with the listed
 * voices' values in list order and zeroes the columns past the list; store writes the first
 * `count` columns back. kVoiceField must follow the Field enum's order, since field f is reached
 * through its f-th member pointer.
 */
#include "engine/LaneBank.h"

namespace {

// Where each value lives in a voice, in the bank's order.
constexpr double Voice::*kVoiceField[LaneBank::kFields] = {
    &Voice::osc1Arg,     &Voice::osc1ArgStep, &Voice::osc1ArgMax, &Voice::osc1SinA,
    &Voice::osc1SinB,    &Voice::osc1SinCoef, &Voice::osc1Dc,     &Voice::osc2Arg,
    &Voice::osc2ArgStep, &Voice::osc2ArgMax,  &Voice::osc2SinA,   &Voice::osc2SinB,
    &Voice::osc2SinCoef, &Voice::osc2Dc,      &Voice::integrator, &Voice::ampEnv,
    &Voice::filterLow,   &Voice::filterBand,  &Voice::filterPrevIn, &Voice::filterCoef,
    &Voice::ampRate,     &Voice::ampTarget};

}  // namespace

void LaneBank::load(Voice* const* list, int32_t count) {
    for (int32_t f = 0; f < kFields; ++f) {
        double* values = row(Field(f));
        for (int32_t k = 0; k < count; ++k) values[k] = list[k]->*kVoiceField[f];
        // Columns past the list hold silence: their lanes never sound.
        for (int32_t k = count; k < kColumns; ++k) values[k] = 0.0;
    }
}

// Only the first `count` columns go back; padding lanes never reach a voice.
void LaneBank::store(Voice* const* list, int32_t count) const {
    for (int32_t f = 0; f < kFields; ++f) {
        const double* values = row(Field(f));
        for (int32_t k = 0; k < count; ++k) list[k]->*kVoiceField[f] = values[k];
    }
}
