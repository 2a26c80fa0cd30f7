// The program-name field: the panel's red text, edited in place. Its tag is
// always the program-name command, whatever the caller has in mind.
#pragma once

#include "toolkit/CTextEdit.h"

class TextEdit : public CTextEdit {
public:
    TextEdit(const CRect& size, CControlListener* listener);
};
