// Renders the editor of a fresh plug-in (program 1, as a host first shows
// it) through the offscreen back end and saves it as a PNG file; the
// README's picture comes from here (scripts/editor-screenshot.sh). For a
// look at the rest: --tooltip shows CUTOFF's value box as after a wheel
// notch, --menu FILE saves the preset menu's pop-up, --name TEXT renames
// the program first (what a host should show after the user typed TEXT).
//
// Usage: pelqa_editor_screenshot OUT.png [--tooltip] [--menu MENU.png] [--name TEXT]
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/EditorLayout.h"
#include "plugin/Plugin.h"
#include "tests/support/TestHost.h"
#include "toolkit/platform/OffscreenWindow.h"

int main(int argc, char** argv) {
    std::string out, menuOut, name;
    bool renamed = false;
    bool tooltip = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tooltip") == 0)
            tooltip = true;
        else if (std::strcmp(argv[i], "--menu") == 0 && i + 1 < argc)
            menuOut = argv[++i];
        else if (std::strcmp(argv[i], "--name") == 0 && i + 1 < argc)
            name = argv[++i], renamed = true;
        else if (out.empty())
            out = argv[i];
        else
            out.clear(), i = argc;
    }
    if (out.empty()) {
        std::fprintf(stderr,
                     "usage: pelqa_editor_screenshot OUT.png [--tooltip] [--menu MENU.png] "
                     "[--name TEXT]\n");
        return 2;
    }
    OffscreenFactory factory;
    setWindowFactory(&factory);
    bool saved = false, menuSaved = menuOut.empty();
    factory.popupScript = [&](OffscreenWindow& popup) {
        menuSaved = popup.savePng(menuOut);
        popup.post(offscreen::key(kKeyEscape));
    };
    {
        testhost::Instance instance;
        if (renamed) instance.dispatch(vst::effSetProgramName, 0, 0, name.data());
        instance.dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(1));
        instance.dispatch(vst::effEditIdle);
        OffscreenWindow* window = factory.lastChild;
        if (window && tooltip) {
            const KnobPlace& cutoff = kKnobPlaces[5];
            window->post(offscreen::wheel(cutoff.left + 32, cutoff.top + 32, -1.0f));
            instance.dispatch(vst::effEditIdle);
        }
        if (window && !menuOut.empty()) {
            window->post(offscreen::mouseDown(kPresetMenuRect.left + 8, kPresetMenuRect.top + 8));
            instance.dispatch(vst::effEditIdle);
        }
        saved = window && window->savePng(out);
        instance.dispatch(vst::effEditClose);
    }
    setWindowFactory(nullptr);
    if (!saved || !menuSaved) std::fprintf(stderr, "pelqa_editor_screenshot: cannot write\n");
    return saved && menuSaved ? 0 : 1;
}
