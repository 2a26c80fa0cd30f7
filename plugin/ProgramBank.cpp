// Program selection, names and the bank access of the file commands.
#include "plugin/Plugin.h"

void Plugin::setProgram(int32_t program) {
    {
        StateGuard guard(stateLock);
        selectProgramLocked(program);
    }
    updateDisplay();
}

// Wraps rather than clamps: every number above the bank selects the first
// program, every negative one the last. Selecting the current program again
// cuts its notes and re-applies it all the same.
void Plugin::selectProgramLocked(int32_t index) {
    if (index > kNumPrograms - 1) index = 0;
    if (index < 0) index = kNumPrograms - 1;
    curProgram = index;
    engine.reset();
    updateEngineLocked();
    engine.seedCutoff();
}

int32_t Plugin::getProgram() {
    StateGuard guard(stateLock);
    return curProgram;
}

void Plugin::nextProgram() {
    int32_t next;
    {
        StateGuard guard(stateLock);
        next = curProgram + 1;
    }
    setProgram(next);
}

void Plugin::prevProgram() {
    int32_t previous;
    {
        StateGuard guard(stateLock);
        previous = curProgram - 1;
    }
    setProgram(previous);
}

void Plugin::setProgramName(char* name) {
    StateGuard guard(stateLock);
    programs[curProgram].setName(name);
}

void Plugin::getProgramName(char* name) {
    StateGuard guard(stateLock);
    vst::copyString(name, programs[curProgram].name, kProgramNameLength);
}

bool Plugin::getProgramNameIndexed(int32_t, int32_t index, char* text) {
    if (index < 0 || index >= kNumPrograms) return false;
    StateGuard guard(stateLock);
    vst::copyString(text, programs[index].name, kProgramNameLength);
    return true;
}

void Plugin::programName(int32_t index, char* text) {
    if (!getProgramNameIndexed(0, index, text)) text[0] = 0;
}

void Plugin::fillProgram(int32_t index, const char* name, const float* values) {
    if (index < 0 || index >= kNumPrograms) return;
    StateGuard guard(stateLock);
    Program& program = programs[index];
    program.setName(name);
    for (int i = 0; i < kNumParams; ++i) program.param[i] = values[i];
}

Program Plugin::readProgram(int32_t index) {
    if (index < 0 || index >= kNumPrograms) return Program();
    StateGuard guard(stateLock);
    return programs[index];
}

void Plugin::writePrograms(int32_t first, const Program* source, int32_t count) {
    if (first < 0 || count <= 0 || first >= kNumPrograms) return;
    if (count > kNumPrograms - first) count = kNumPrograms - first;
    StateGuard guard(stateLock);
    for (int32_t i = 0; i < count; ++i) programs[first + i] = source[i];
}
