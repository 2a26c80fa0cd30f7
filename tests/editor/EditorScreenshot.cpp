// Renders the editor of a fresh plug-in (program 1, as a host first shows
// it) through the offscreen back end and saves it as a PNG file; the
// README's picture comes from here (scripts/editor-screenshot.sh).
//
// Usage: pelqa_editor_screenshot OUT.png
#include <cstdio>

#include "plugin/Plugin.h"
#include "tests/support/TestHost.h"
#include "toolkit/platform/OffscreenWindow.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pelqa_editor_screenshot OUT.png\n");
        return 2;
    }
    OffscreenFactory factory;
    setWindowFactory(&factory);
    bool saved = false;
    {
        testhost::Instance instance;
        instance.dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(1));
        instance.dispatch(vst::effEditIdle);
        saved = factory.lastChild && factory.lastChild->savePng(argv[1]);
        instance.dispatch(vst::effEditClose);
    }
    setWindowFactory(nullptr);
    if (!saved) std::fprintf(stderr, "pelqa_editor_screenshot: cannot write %s\n", argv[1]);
    return saved ? 0 : 1;
}
