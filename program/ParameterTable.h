// The one table of the 25 parameters: host name, default of a new program
// and display rule. Host queries, new programs and the editor read it.
#pragma once

#include "program/DisplayRules.h"
#include "program/Program.h"

struct ParameterInfo {
    const char* hostName;  // at most 8 characters
    float defaultValue;    // value of a new program
    DisplayRule display;
};

extern const ParameterInfo kParameterTable[kNumParams];
