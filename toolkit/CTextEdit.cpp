/*
 * Lets a CParamDisplay's text be edited in place. A left click copies the stored UTF-8 text into a
 * UTF-32 buffer, selects all of it and takes keyboard focus. onKeyDown then edits the buffer
 * through moveCaret and replaceSelection. draw renders the buffer with caret or selection and
 * records each character's right edge for later clicks. Return, Tab or focus loss writes the
 * buffer back, notifying only on a difference, and Escape discards it; code points keep caret and
 * selection counting characters, not bytes.
 */
#include "toolkit/CTextEdit.h"

#include <algorithm>

#include "toolkit/CDrawContext.h"
#include "toolkit/CFrame.h"

namespace {

// Invalid bytes become U+FFFD; the box never holds broken sequences.
std::u32string fromUtf8(const std::string& s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the count of continuation bytes: 0xC3 matches 110xxxxx, so extra is
        // 1; a stray continuation byte or 0xF8 and above gives -1.
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        // Masks off the length marker: for extra 1 the mask is 0x1F, so 0xC3 keeps 0x03.
        char32_t cp = extra <= 0 ? c : char32_t(c & (0x3F >> extra));
        // The whole sequence must fit in the string, so a truncated one fails here.
        bool ok = extra >= 0 && i + size_t(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            // Each continuation byte adds six bits: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is consumed on failure, so the bytes after it are retried as new
        // sequences.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

std::string toUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        // Picks the form by range: 0xE9 is below 0x800, so it becomes 0xC3 0xA9.
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace

CTextEdit::CTextEdit(const CRect& size, CControlListener* listener, int32_t tag, const char* text,
                     CBitmap* background, int32_t style)
    : CParamDisplay(size, background, style), text(text ? text : "") {
    this->listener = listener;
    this->tag = tag;
}

void CTextEdit::setText(const char* newText) {
    // While the box is open its own text is untouched; this one is what a
    // commit is compared with.
    std::string t = newText ? newText : "";
    if (t == text) return;
    text = t;
    setDirty();
}

std::string CTextEdit::getEditText() const { return toUtf8(edit); }

void CTextEdit::startEditing() {
    edit = fromUtf8(text);
    // Counted in code points: a 300-character text opens as its first 255, and that is what a
    // commit writes back.
    if (edit.size() > size_t(kMaxLength)) edit.resize(size_t(kMaxLength));
    editing = true;
    // Anchor 0 with the caret at the end selects everything, so the first typed character replaces
    // the whole text.
    anchor = 0;
    caret = int(edit.size());
    selectionStart = 0;
    selectionEnd = caret;
    scroll = 0;
    setDirty();
    // In a host's window the keyboard belongs to the host, which need not
    // forward keys to a plug-in: the box takes it while it is open.
    if (pParentFrame) pParentFrame->takeKeyboardFocus();
}

void CTextEdit::finishEditing(bool takeText) {
    // A second call does nothing, so the looseFocus that follows Escape cannot take the text over.
    if (!editing) return;
    editing = false;
    setDirty();
    if (pParentFrame) pParentFrame->releaseKeyboardFocus();
    if (takeText) {
        std::string newText = toUtf8(edit);
        // The text is stored either way, but the listener hears only of a difference.
        bool changed = newText != text;
        text = newText;
        if (changed) notifyValueChanged();
    }
    // Pairs the beginEdit made in onMouseDown.
    endEdit();
}

void CTextEdit::looseFocus() { finishEditing(true); }

bool CTextEdit::removed(CFrame* parent) {
    // Closes without taking the text or notifying; focus is released on the frame being left.
    if (editing) {
        editing = false;
        if (parent) parent->releaseKeyboardFocus();
        endEdit();
    }
    return CParamDisplay::removed(parent);
}

CMouseEventResult CTextEdit::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    if (!editing) {
        beginEdit();  // also makes this the frame's focus view
        startEditing();
    } else {
        // Inside the open box a click puts the caret at the nearest character boundary, and Shift
        // extends from the anchor.
        moveCaret(characterAt(where.h), (buttons & kShift) != 0);
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::moveCaret(int position, bool extend) {
    // Clamping makes Left at 0 or Right at the end harmless; start and end stay ordered whichever
    // side the anchor is on.
    caret = std::clamp(position, 0, int(edit.size()));
    if (!extend) anchor = caret;
    selectionStart = std::min(anchor, caret);
    selectionEnd = std::max(anchor, caret);
    setDirty();
}

void CTextEdit::replaceSelection(const std::u32string& with) {
    // The selection goes first so the limit counts the rest: 250 characters with 10 selected
    // leaves room 15, so only 15 of 20 pasted characters go in.
    edit.erase(size_t(selectionStart), size_t(selectionEnd - selectionStart));
    size_t room = size_t(kMaxLength) - std::min(edit.size(), size_t(kMaxLength));
    size_t n = std::min(with.size(), room);
    edit.insert(size_t(selectionStart), with, 0, n);
    moveCaret(selectionStart + int(n), false);
}

int32_t CTextEdit::onKeyDown(VstKeyCode& keyCode) {
    if (!editing) return -1;
    bool shift = (keyCode.modifier & MODIFIER_SHIFT) != 0;
    bool hasSelection = selectionEnd > selectionStart;
    switch (keyCode.virt) {
        case VKEY_RETURN:
        case VKEY_ENTER:
        case VKEY_TAB:
            // With this view focused, clearing focus lets looseFocus commit, so the text is taken
            // over once.
            if (pParentFrame && pParentFrame->getFocusView() == this)
                pParentFrame->setFocusView(nullptr);  // looseFocus takes the text over
            else
                finishEditing(true);
            return 1;
        case VKEY_ESCAPE:
            // Closing before focus is cleared makes the resulting looseFocus find editing false.
            finishEditing(false);
            if (pParentFrame && pParentFrame->getFocusView() == this)
                pParentFrame->setFocusView(nullptr);
            return 1;
        case VKEY_BACK:
            // With no selection, the previous character is selected first so replaceSelection
            // deletes it; at caret 0 nothing goes.
            if (!hasSelection && caret > 0) moveCaret(caret - 1, true);
            replaceSelection(std::u32string());
            return 1;
        case VKEY_DELETE:
            if (!hasSelection && caret < int(edit.size())) moveCaret(caret + 1, true);
            replaceSelection(std::u32string());
            return 1;
        case VKEY_HOME: moveCaret(0, shift); return 1;
        case VKEY_END: moveCaret(int(edit.size()), shift); return 1;
        case VKEY_LEFT:
            // With a selection, plain Left or Right collapses to that edge instead of moving
            // further.
            if (hasSelection && !shift)
                moveCaret(selectionStart, false);
            else
                moveCaret(caret - 1, shift);
            return 1;
        case VKEY_RIGHT:
            if (hasSelection && !shift)
                moveCaret(selectionEnd, false);
            else
                moveCaret(caret + 1, shift);
            return 1;
        case VKEY_UP:
        case VKEY_DOWN: return 1;
        case VKEY_SPACE: replaceSelection(U" "); return 1;
        default: break;
    }
    char32_t c = char32_t(keyCode.character);
    // Printable input has no virtual key, is no control character or DEL, and lies within Unicode;
    // Control and Command are left for the shortcuts below.
    if (keyCode.virt == 0 && c >= 0x20 && c != 0x7F && c <= 0x10FFFF &&
        !(keyCode.modifier & (MODIFIER_CONTROL | MODIFIER_COMMAND))) {
        replaceSelection(std::u32string(1, c));
        return 1;
    }
    if ((keyCode.modifier & MODIFIER_CONTROL) && (c == 'a' || c == 'A')) {
        anchor = 0;
        moveCaret(int(edit.size()), true);
        return 1;
    }
    if ((keyCode.modifier & MODIFIER_CONTROL) && keyCode.virt == 0) {
        PlatformWindow* window = pParentFrame ? pParentFrame->getPlatformWindow() : nullptr;
        // Folds upper case so Control with Shift still copies, cuts or pastes.
        const char32_t lower = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
        if (window && (lower == 'c' || lower == 'x') && hasSelection) {
            window->setClipboardText(toUtf8(
                edit.substr(size_t(selectionStart), size_t(selectionEnd - selectionStart))));
            if (lower == 'x') replaceSelection(std::u32string());
        } else if (window && lower == 'v') {
            // One line of printable characters: the name field has no more.
            std::u32string pasted;
            // Only the first line is kept, tabs become spaces and other control characters are
            // dropped; replaceSelection then trims to kMaxLength.
            for (char32_t p : fromUtf8(window->clipboardText())) {
                if (p == '\r' || p == '\n') break;
                if (p == '\t') p = ' ';
                if (p >= 0x20 && p != 0x7F) pasted.push_back(p);
            }
            replaceSelection(pasted);
        }
        return 1;
    }
    return 1;  // the box has the keyboard: nothing else reacts while it is open
}

int CTextEdit::characterAt(CCoord x) {
    // Nearest boundary between characters, from the positions last drawn.
    if (edit.empty() || !pParentFrame) return 0;
    // To text coordinates: a click 30 pixels in with scroll 12 looks for position 42.
    CCoord local = x - size.left + scroll;
    int best = 0;
    CCoord bestDistance = local < 0 ? -local : local;
    // Boundary 0 is the left edge; boundary i lies after character i and is compared with
    // positions[i - 1].
    for (size_t i = 1; i <= positions.size() && i <= edit.size(); ++i) {
        CCoord d = positions[i - 1] - local;
        if (d < 0) d = -d;
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

void CTextEdit::draw(CDrawContext* context) {
    if (!editing) {
        drawText(context, text.c_str());
        return;
    }
    // The box: the field's colours, its fill taken as opaque.
    CColor back = backColor;
    back.alpha = 255;
    CColor fore = fontColor;
    context->setFillColor(back);
    context->fillRect(size);
    context->setFont(fontID);

    std::string utf8 = toUtf8(edit);
    positions.clear();
    // Prefix widths, so positions[i - 1] is the right edge of the first i characters as the font
    // lays them out together.
    for (size_t i = 1; i <= edit.size(); ++i)
        positions.push_back(context->getStringWidth(toUtf8(edit.substr(0, i)).c_str()));
    auto xOf = [&](int index) { return index <= 0 ? 0 : positions[size_t(index) - 1]; };

    CCoord visible = size.width() - 2;  // room for the caret at the right
    CCoord caretX = xOf(caret);
    // Scroll follows the caret: with visible 98 and the caret at 120, scroll becomes 22 and the
    // caret sits at the right edge.
    if (caretX - scroll > visible) scroll = caretX - visible;
    if (caretX < scroll) scroll = caretX;
    // Where the closed field shows left-aligned text, so opening moves nothing.
    CCoord origin = size.left - scroll;
    CRect line(origin, size.top, origin + (positions.empty() ? 0 : positions.back()) + 4,
               size.bottom);

    CRect clip = context->getClipRect();
    context->setFontColor(fore);
    context->drawString(utf8.c_str(), line, kLeftText);
    // The line is drawn in normal colours, then again in swapped colours clipped to the selection,
    // so glyphs cut by its edge show both.
    if (selectionEnd > selectionStart) {
        // Selected text in the box's colours swapped.
        CRect selection(origin + xOf(selectionStart), size.top + 1, origin + xOf(selectionEnd),
                        size.bottom - 1);
        CRect selectionClip = selection;
        selectionClip.bound(clip);
        context->setClipRect(selectionClip);
        context->setFillColor(fore);
        context->fillRect(selection);
        context->setFontColor(back);
        context->drawString(utf8.c_str(), line, kLeftText);
        // Puts back the clip saved before, so later drawing is not limited to the selection.
        context->setClipRect(clip);
    } else {
        context->setFrameColor(fore);
        CCoord x = origin + caretX;
        context->drawLine(CPoint(x, size.top + 2), CPoint(x, size.bottom - 3));
    }
}
