// A text field that a click turns into a one-line edit box drawn inside
// the frame: caret, selection, typing, Backspace, Delete, Home, End, arrows;
// Return or loss of focus takes the text over, Escape gives it up.
#pragma once

#include <string>
#include <vector>

#include "toolkit/CParamDisplay.h"

class CTextEdit : public CParamDisplay {
public:
    static constexpr int kMaxLength = 255;  // characters in the edit box

    CTextEdit(const CRect& size, CControlListener* listener, int32_t tag, const char* text = nullptr,
              CBitmap* background = nullptr, int32_t style = 0);

    virtual void setText(const char* text);
    const char* getText() const { return text.c_str(); }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;
    void looseFocus() override;
    bool removed(CFrame* parent) override;

    bool isEditing() const { return editing; }
    // While editing: the box's text (UTF-8), caret and selection in characters.
    std::string getEditText() const;
    int getCaret() const { return caret; }
    int getSelectionStart() const { return selectionStart; }
    int getSelectionEnd() const { return selectionEnd; }

protected:
    void startEditing();
    void finishEditing(bool takeText);
    void replaceSelection(const std::u32string& with);
    void moveCaret(int position, bool extend);
    int characterAt(CCoord x);

    std::string text;
    bool editing = false;
    std::u32string edit;
    int caret = 0;
    int anchor = 0;  // the selection runs between anchor and caret
    int selectionStart = 0, selectionEnd = 0;
    CCoord scroll = 0;  // pixels of the text hidden at the left
    std::vector<CCoord> positions;  // right edge of each character, as last drawn
};
