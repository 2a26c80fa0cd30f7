// A control that pops up a list of entries and reports the chosen index.
// The pop-up is a window of its own, in columns, and runs its own event
// loop until a choice or a dismissal.
#pragma once

#include <string>
#include <vector>

#include "toolkit/CParamDisplay.h"

class COptionMenu : public CParamDisplay {
public:
    // Columns break only while the menu has fewer entries than this.
    static constexpr int32_t kMaxEntriesForColumns = 160;
    static constexpr CCoord kEntryHeight = 16;

    COptionMenu(const CRect& size, CControlListener* listener, int32_t tag,
                CBitmap* background = nullptr, CBitmap* bgWhenClick = nullptr, int32_t style = 0);
    ~COptionMenu() override;

    // An entry of exactly "-" becomes a separator.
    bool addEntry(const char* text);
    // A line with an index of its own that cannot be picked.
    bool addSeparator();
    bool removeAllEntry();
    int32_t getNbEntries() const { return int32_t(entries.size()); }
    // Copies at most maxChars characters and a terminator (text holds
    // maxChars + 1). False if index is out of range; a separator gives "-".
    bool getEntry(int32_t index, char* text, int32_t maxChars = 255) const;
    bool isSeparator(int32_t index) const;
    int32_t getCurrentIndex() const { return int32_t(value); }
    void setNbItemsPerColumn(int32_t val) { nbItemsPerColumn = val; }
    int32_t getNbItemsPerColumn() const { return nbItemsPerColumn; }
    // The column an entry lands in (new ones start before every
    // nbItemsPerColumn-th entry while there are fewer than 160 entries).
    int32_t getColumnOf(int32_t index) const;
    CBitmap* getBgWhenClick() const { return bgWhenClick; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    // Pops up at the control's bottom-left corner with this menu as the
    // frame's focus view, waits for a choice or a dismissal, sets the value
    // and tells the listener on a choice; then gives up the focus.
    void takeFocus() override;

    // The pop-up's size and an entry's rectangle in pop-up coordinates;
    // known once the menu has measured its texts (at the pop-up).
    CRect getPopupSize() const { return popupSize; }
    CRect getEntryRect(int32_t index) const;

protected:
    struct Entry {
        std::string text;
        bool separator;
    };
    class Popup;
    void layout(CDrawContext* measure);
    void drawPopup(CDrawContext* context, int32_t highlighted);
    int32_t entryAt(const CPoint& where) const;  // -1 outside every entry

    std::vector<Entry> entries;
    std::vector<CRect> entryRects;
    CRect popupSize;
    CBitmap* bgWhenClick;
    CButtonState lastButton = 0;
    int32_t nbItemsPerColumn = -1;
};
