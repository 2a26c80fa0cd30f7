// Program selection, names and the bank access of the file commands.
#include "plugin/Plugin.h"

// Each change of the current program is followed by updateDisplay, so the host is told to refresh
// what it shows.
void Plugin::setProgram(int32_t program) {
    core.selectProgram(program);
    updateDisplay();
}

int32_t Plugin::getProgram() { return core.currentProgram(); }

void Plugin::nextProgram() {
    core.nextProgram();
    updateDisplay();
}

void Plugin::prevProgram() {
    core.prevProgram();
    updateDisplay();
}

void Plugin::setProgramName(char* name) { core.setProgramName(name); }

void Plugin::getProgramName(char* name) {
    // Names are copied at most kProgramNameLength characters long, here and in the two lookups
    // below.
    vst::copyString(name, core.programName(core.currentProgram()).data(), kProgramNameLength);
}

// The category is ignored; an index outside 0..kNumPrograms-1 returns false and leaves `text`
// untouched.
bool Plugin::getProgramNameIndexed(int32_t, int32_t index, char* text) {
    if (index < 0 || index >= kNumPrograms) return false;
    vst::copyString(text, core.programName(index).data(), kProgramNameLength);
    return true;
}

void Plugin::programName(int32_t index, char* text) {
    vst::copyString(text, core.programName(index).data(), kProgramNameLength);
}

void Plugin::fillProgram(int32_t index, const char* name, const float* values) {
    core.fillProgram(index, name, values);
}

Program Plugin::readProgram(int32_t index) { return core.readProgram(index); }

// The whole block goes to the synth in one call, so a bank load reaches it as one write.
void Plugin::writePrograms(int32_t first, const Program* source, int32_t count) {
    core.writePrograms(first, source, count);
}
