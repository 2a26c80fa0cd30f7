// The preset menu: a 16 x 16 icon that pops up the four file commands, a
// separator and the names of the 99 programs, read afresh from the bank at
// every click. It never shows an entry's text on the icon.
#pragma once

#include "plugin/EditorHost.h"
#include "toolkit/COptionMenu.h"

class OptionMenu : public COptionMenu {
public:
    using COptionMenu::COptionMenu;

    // The plug-in whose bank is listed; without one the entries stay as they are.
    void setPlugin(EditorHost* host) { plugin = host; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

private:
    void rebuildEntries();

    EditorHost* plugin = nullptr;  // not owned
};
