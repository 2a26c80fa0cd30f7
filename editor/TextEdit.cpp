/*
 * Builds the program-name field with its fixed tag and the panel look.
 */
#include "editor/TextEdit.h"

#include "editor/TextLabel.h"
#include "program/Program.h"

TextEdit::TextEdit(const CRect& size, CControlListener* listener)
    : CTextEdit(size, listener, kTagProgramName) {
    applyPanelTextLook(*this);
}
