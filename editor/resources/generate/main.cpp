// Draws the editor's seven images and writes them as PNG files.
//
// To change the artwork, edit the drawing code or a colour in Palette.h,
// then regenerate the committed images from the build folder:
//
//     cmake --build build --target pelqa_artwork
//
// which builds this program (it is not part of the default build) and runs
//
//     pelqa_artwork_generator <source>/editor/resources --preview <build>/editor/resources/generate
//
// Look at the previews before committing: Preview.png (the editor as it
// will look, knobs at several positions), PreviewLayout.png (the same with
// every knob square, caption band and tooltip box outlined) and
// PreviewKnobs.png (five knob images enlarged).
//
// The program fails (after writing the files) when print reaches a knob's
// square or its tooltip box. Text is Liberation Sans (Debian's
// fonts-liberation) with pinned font options, so the files come out the
// same on every machine with that font.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include <fontconfig/fontconfig.h>

#include "Artwork.h"
#include "PngWriter.h"

namespace {

// Cairo quietly falls back to another font when a family is missing, which
// would change every caption: refuse to draw without Liberation Sans.
bool haveLiberationSans() {
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>("Liberation Sans"));
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, wanted, &result);
    FcChar8* family = nullptr;
    const bool ok = found && FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch &&
                    std::strcmp(reinterpret_cast<const char*>(family), "Liberation Sans") == 0;
    if (found) FcPatternDestroy(found);
    FcPatternDestroy(wanted);
    return ok;
}

bool save(cairo_surface_t* surface, const std::string& folder, const char* name) {
    const std::string path = folder + "/" + name + ".png";
    const bool ok = writeRgbaPng(surface, path.c_str());
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "cannot write", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--preview") == 0)) {
        std::fprintf(stderr, "usage: %s <resource folder> [--preview <folder>]\n", argv[0]);
        return 2;
    }
    if (!haveLiberationSans()) {
        std::fprintf(stderr, "Liberation Sans is not installed (Debian: fonts-liberation)\n");
        return 1;
    }
    const std::string folder = argv[1];
    ArtworkSet art{drawBackground(), drawKnobStrip(), drawArrowButton(true),
                   drawArrowButton(false), drawMenuSign(false)};
    cairo_surface_t* splash = drawSplash();
    cairo_surface_t* menuActive = drawMenuSign(true);

    bool ok = knobAreasAreClear(art.background);
    ok = save(art.background, folder, "Background") && ok;
    ok = save(splash, folder, "Splashscreen") && ok;
    ok = save(art.knob, folder, "Knob") && ok;
    ok = save(art.prev, folder, "Prev") && ok;
    ok = save(art.next, folder, "Next") && ok;
    ok = save(art.menuInactive, folder, "MenuInactive") && ok;
    ok = save(menuActive, folder, "MenuActive") && ok;

    if (argc == 4) {
        for (bool showLayout : {false, true}) {
            cairo_surface_t* preview = drawPreview(art, showLayout);
            ok = save(preview, argv[3], showLayout ? "PreviewLayout" : "Preview") && ok;
            cairo_surface_destroy(preview);
        }
        cairo_surface_t* sheet = drawKnobSheet(art.knob);
        ok = save(sheet, argv[3], "PreviewKnobs") && ok;
        cairo_surface_destroy(sheet);
    }

    for (cairo_surface_t* s : {art.background, art.knob, art.prev, art.next, art.menuInactive,
                               splash, menuActive})
        cairo_surface_destroy(s);
    return ok ? 0 : 1;
}
