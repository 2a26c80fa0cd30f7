/*
 * Seeds, copies and writes whole programs of the bank: values pass one atomic float at a time,
 * names are fixed-size buffers copied byte for byte, and the constructor fills every program from
 * one default Program.
 */
#include "synth/ProgramStore.h"

#include <cstring>

ProgramStore::ProgramStore() {
    const Program fresh;
    for (int32_t p = 0; p < kNumPrograms; ++p) write(p, fresh);
}

void ProgramStore::copyValues(int32_t program, float* out) const {
    for (int32_t i = 0; i < kNumParams; ++i) out[i] = value(program, i);
}

void ProgramStore::setName(int32_t program, const char* text) {
    copyProgramName(names[program], text);
}

Program ProgramStore::read(int32_t program) const {
    Program out;
    copyValues(program, out.param);
    std::memcpy(out.name, names[program], sizeof out.name);
    return out;
}

void ProgramStore::write(int32_t program, const Program& source) {
    for (int32_t i = 0; i < kNumParams; ++i) setValue(program, i, source.param[i]);
    std::memcpy(names[program], source.name, sizeof names[program]);
    // The last byte is forced to zero so that a source name filling its whole buffer still reads
    // back as a bounded string.
    names[program][kProgramNameLength] = 0;
}
