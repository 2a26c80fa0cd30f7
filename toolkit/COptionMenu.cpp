/*
 * Implements a choice control whose entries are texts with a separator flag. A click makes the
 * control the frame's focus view. takeFocus then measures the entries into column rectangles,
 * opens a platform pop-up at the control's bottom-left corner and runs a nested loop until a
 * choice or a dismissal. While the loop runs, the frame forwards its own window input to the Popup
 * client. Popup keeps the highlighted and chosen indexes and redraws through drawPopup into a
 * surface of its own. A choice becomes the value and is reported to the listener.
 */
#include "toolkit/COptionMenu.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "toolkit/CBitmap.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CFrame.h"
#include "toolkit/draw/Backend.h"
#include "toolkit/platform/WindowFactory.h"

namespace {

constexpr CCoord kTextPadding = 8;    // left and right of an entry's text
constexpr CCoord kMinColumnWidth = 40;
constexpr int kWaitMs = 50;           // the pop-up loop looks at its window this often

constexpr CColor kPopupBack{236, 236, 236, 255};
constexpr CColor kPopupBorder{96, 96, 96, 255};
constexpr CColor kPopupText{0, 0, 0, 255};
constexpr CColor kHighlightBack{51, 102, 204, 255};
constexpr CColor kHighlightText{255, 255, 255, 255};
constexpr CColor kSeparatorLine{160, 160, 160, 255};

}  // namespace

// The open pop-up: its window, its pixels and the user's progress.
class COptionMenu::Popup : public WindowClient {
public:
    // The surface takes popupSize as it is now, so layout has to run before a Popup is built, as
    // takeFocus does.
    explicit Popup(COptionMenu& menu) : menu(menu) {
        surface = drawing::createSurface(menu.popupSize.width(), menu.popupSize.height());
        context = std::make_unique<CDrawContext>(surface);
    }
    ~Popup() override {
        // The context draws into the surface, so it is released before the surface.
        context.reset();
        drawing::releaseSurface(surface);
    }

    // Always redraws the pixels but presents them only while the pop-up window is alive.
    void render() {
        menu.drawPopup(context.get(), highlighted);
        if (window && window->alive())
            window->present(drawing::surfacePixels(surface), 0, 0, menu.popupSize.width(),
                            menu.popupSize.height());
    }

    void handleInput(const InputEvent& event) override {
        CPoint where(event.x, event.y);
        bool inside = menu.popupSize.pointInside(where);
        // Coordinates are in pop-up space; an index of -1 means outside every entry, as in a gap
        // or past the bottom of a short column.
        int32_t index = inside ? menu.entryAt(where) : -1;
        switch (event.type) {
            case InputType::MouseMove:
                if (inside) movedInside = true;
                setHighlight(index);
                break;
            case InputType::MouseDown:
                if (!inside) {
                    done = true;  // a click elsewhere dismisses
                    break;
                }
                pressedInside = true;
                setHighlight(index);
                break;
            case InputType::MouseUp:
                // The release of the click that opened the menu is not a choice.
                if (index >= 0 && (pressedInside || movedInside)) choose(index);
                break;
            case InputType::KeyDown:
                if (event.key == kKeyEscape)
                    done = true;
                else if (event.key == kKeyReturn && highlighted >= 0)
                    choose(highlighted);
                else if (event.key == kKeyDown || event.key == kKeyUp)
                    step(event.key == kKeyDown ? 1 : -1);
                break;
            // Losing focus dismisses the menu just like Escape does.
            case InputType::FocusLost: done = true; break;
            default: break;
        }
    }
    void handleExpose(int, int, int, int) override { render(); }
    void handleDestroyed() override { done = true; }

    COptionMenu& menu;
    PlatformWindow* window = nullptr;
    int32_t highlighted = -1;
    int32_t chosen = -1;
    bool done = false;

private:
    void setHighlight(int32_t index) {
        // Separators are never highlighted, and a redraw happens only when the highlight actually
        // changes.
        if (index >= 0 && menu.isSeparator(index)) index = -1;
        if (index == highlighted) return;
        highlighted = index;
        render();
    }
    void choose(int32_t index) {
        if (menu.isSeparator(index)) return;
        chosen = index;
        done = true;
    }
    void step(int direction) {
        int32_t count = menu.getNbEntries();
        int32_t index = highlighted;
        for (int32_t tries = 0; tries < count; ++tries) {
            // Wraps around and skips separators. With 4 entries, highlighted 0 and direction -1,
            // the result is (0 - 1 + 4) % 4 = 3; from no highlight, Down gives 0. At most count
            // tries are made, so a menu of only separators leaves the highlight unchanged.
            index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
            if (!menu.isSeparator(index)) {
                setHighlight(index);
                return;
            }
        }
    }

    drawing::Surface* surface = nullptr;
    std::unique_ptr<CDrawContext> context;
    bool pressedInside = false;
    bool movedInside = false;
};

COptionMenu::COptionMenu(const CRect& size, CControlListener* listener, int32_t tag,
                         CBitmap* background, CBitmap* bgWhenClick, int32_t style)
    : CParamDisplay(size, background, style), bgWhenClick(bgWhenClick) {
    this->listener = listener;
    this->tag = tag;
    if (bgWhenClick) bgWhenClick->remember();
}

COptionMenu::~COptionMenu() {
    if (bgWhenClick) bgWhenClick->forget();
}

bool COptionMenu::addEntry(const char* text) {
    // A null text becomes an empty entry.
    if (text && std::strcmp(text, "-") == 0) return addSeparator();
    entries.push_back(Entry{text ? text : "", false});
    return true;
}

bool COptionMenu::addSeparator() {
    entries.push_back(Entry{"-", true});
    return true;
}

bool COptionMenu::removeAllEntry() {
    entries.clear();
    return true;
}

bool COptionMenu::getEntry(int32_t index, char* text, int32_t maxChars) const {
    if (index < 0 || index >= getNbEntries() || !text || maxChars < 0) return false;
    const std::string& t = entries[size_t(index)].text;
    // The copy is cut at maxChars, so a maxChars of 0 writes only the terminator.
    size_t n = std::min(t.size(), size_t(maxChars));
    std::memcpy(text, t.data(), n);
    text[n] = 0;
    return true;
}

bool COptionMenu::isSeparator(int32_t index) const {
    return index >= 0 && index < getNbEntries() && entries[size_t(index)].separator;
}

int32_t COptionMenu::getColumnOf(int32_t index) const {
    // All entries fall in column 0 when no column size is set (zero or less) or when there are 160
    // entries or more. Otherwise, with 10 per column, entry 23 lands in column 2.
    if (nbItemsPerColumn <= 0 || getNbEntries() >= kMaxEntriesForColumns) return 0;
    return index / nbItemsPerColumn;
}

void COptionMenu::draw(CDrawContext* context) {
    // The control counts as open while it is the frame's focus view, which takeFocus sets for the
    // whole pop-up. An out-of-range index or a separator shows an empty title.
    bool open = pParentFrame && pParentFrame->getFocusView() == this;
    std::string title;
    int32_t current = getCurrentIndex();
    if (current >= 0 && current < getNbEntries() && !isSeparator(current))
        title = entries[size_t(current)].text;
    drawText(context, title.c_str(), open && bgWhenClick ? bgWhenClick : nullptr);
}

CMouseEventResult COptionMenu::onMouseDown(CPoint&, const CButtonState& buttons) {
    lastButton = buttons;
    if (!(buttons & (kLButton | kRButton | kApple))) return kMouseEventNotHandled;
    beginEdit();
    if (bgWhenClick) invalid();
    takeFocus();
    // Move and up events are not wanted because takeFocus runs the entire pop-up loop before
    // returning. The beginEdit here is matched by the endEdit in takeFocus.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

// The first pass gives each column the widest text plus padding on both sides (at least 40) and
// counts its rows. The second pass places the columns left to right from x = 1 with one pixel
// between them. With widths of 60 and 50, the lefts are 1 and 62 and the pop-up is 113 wide.
void COptionMenu::layout(CDrawContext* measure) {
    entryRects.assign(entries.size(), CRect());
    std::vector<CCoord> widths;
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < getNbEntries(); ++i) {
        size_t column = size_t(getColumnOf(i));
        if (column >= widths.size()) {
            widths.resize(column + 1, kMinColumnWidth);
            rows.resize(column + 1, 0);
        }
        const Entry& e = entries[size_t(i)];
        if (!e.separator) {
            measure->setFont(fontID);
            widths[column] = std::max(widths[column],
                                      measure->getStringWidth(e.text.c_str()) + 2 * kTextPadding);
        }
        ++rows[column];
    }
    CCoord x = 1;
    int32_t maxRows = 0;
    std::vector<int32_t> filled(widths.size(), 0);
    std::vector<CCoord> left(widths.size(), 0);
    for (size_t c = 0; c < widths.size(); ++c) {
        left[c] = x;
        x += widths[c] + 1;  // one pixel of line between columns
        maxRows = std::max(maxRows, rows[c]);
    }
    for (int32_t i = 0; i < getNbEntries(); ++i) {
        size_t c = size_t(getColumnOf(i));
        CCoord top = 1 + filled[c]++ * kEntryHeight;
        entryRects[size_t(i)] = CRect(left[c], top, left[c] + widths[c], top + kEntryHeight);
    }
    // The height is the tallest column plus a one-pixel border above and below; with no entries
    // the pop-up is 0 wide.
    popupSize = CRect(0, 0, widths.empty() ? 0 : x, maxRows * kEntryHeight + 2);
}

CRect COptionMenu::getEntryRect(int32_t index) const {
    return index >= 0 && size_t(index) < entryRects.size() ? entryRects[size_t(index)] : CRect();
}

int32_t COptionMenu::entryAt(const CPoint& where) const {
    for (size_t i = 0; i < entryRects.size(); ++i)
        if (entryRects[i].pointInside(where)) return int32_t(i);
    return -1;
}

void COptionMenu::drawPopup(CDrawContext* context, int32_t highlighted) {
    context->resetClipRect();
    context->setFillColor(kPopupBack);
    context->fillRect(popupSize);
    context->setFrameColor(kPopupBorder);
    context->drawRect(popupSize);
    context->setFont(fontID);
    for (int32_t i = 0; i < getNbEntries(); ++i) {
        const CRect& r = entryRects[size_t(i)];
        // The divider falls in the one-pixel gap that layout leaves left of each new column.
        if (i > 0 && getColumnOf(i) != getColumnOf(i - 1))
            context->drawLine(CPoint(r.left - 1, 1), CPoint(r.left - 1, popupSize.bottom - 2));
        const Entry& e = entries[size_t(i)];
        if (e.separator) {
            CCoord y = r.top + kEntryHeight / 2;
            context->setFrameColor(kSeparatorLine);
            context->drawLine(CPoint(r.left + 4, y), CPoint(r.right - 5, y));
            // Restores the border colour so that later column dividers are drawn in it.
            context->setFrameColor(kPopupBorder);
            continue;
        }
        if (i == highlighted) {
            context->setFillColor(kHighlightBack);
            context->fillRect(r);
        }
        context->setFontColor(i == highlighted ? kHighlightText : kPopupText);
        CRect text = r;
        text.left += kTextPadding;
        text.right -= kTextPadding / 2;
        context->drawString(e.text.c_str(), text, kLeftText);
    }
}

void COptionMenu::takeFocus() {
    CFrame* frame = pParentFrame;
    if (!frame) return;
    // Whatever the listener does with the choice (it may run a file dialog
    // and whatever the host does meanwhile), this menu and its frame stay
    // alive until the pop-up handling has returned.
    remember();
    frame->remember();
    frame->setFocusView(this);
    frame->updateDirty();  // shows the active picture while the pop-up is open

    int32_t chosen = -1;
    PlatformWindow* owner = frame->getPlatformWindow();
    if (owner && !entries.empty()) {
        {
            // A 1x1 scratch surface is enough, because the context is used only to measure texts.
            drawing::Surface* scratch = drawing::createSurface(1, 1);
            CDrawContext measure(scratch);
            layout(&measure);
            drawing::releaseSurface(scratch);
        }
        Popup popup(*this);
        std::unique_ptr<PlatformWindow> window =
            openPopupWindow(*owner, size.left, size.bottom, popupSize.width(),
                            popupSize.height(), popup);
        if (window) {
            popup.window = window.get();
            popup.render();
            // The frame's input is moved into pop-up coordinates by the control's bottom-left
            // corner, which is where the pop-up opened.
            frame->setPopupClient(&popup, CPoint(size.left, size.bottom));
            // The loop runs until a choice or a dismissal, or until either window is gone. Each
            // turn waits up to 50 ms on the pop-up, then pumps the frame's window so that its
            // forwarded events arrive too.
            while (!popup.done && window->alive() && frame->getPlatformWindow()) {
                window->waitEvents(kWaitMs);
                if (!popup.done && frame->getPlatformWindow())
                    frame->getPlatformWindow()->pumpEvents();
            }
            // Detached before popup leaves scope, so the frame never forwards input to a destroyed
            // client.
            frame->setPopupClient(nullptr);
            chosen = popup.chosen;
        }
    }

    // A dismissal leaves the value unchanged and the listener untold.
    if (chosen >= 0) {
        value = float(chosen);
        notifyValueChanged();
    }
    // Focus is cleared only if this control still holds it, since the listener may have moved it
    // elsewhere.
    if (frame->getFocusView() == this) frame->setFocusView(nullptr);
    invalid();
    setDirty();
    endEdit();
    frame->forget();
    // This last release may destroy the menu, so nothing may touch members after it.
    forget();
}
