// The cross builds (browser, Windows) have no libpng, so a test's mismatching picture cannot be
// kept as a file there: the mismatch still fails the test, with this reason instead of the
// pictures.
#include "png_image.h"

bool WritePng(const std::string& path, const PaletteImage&, std::string& why) {
    why = "the pictures differ; this build keeps no PNG (" + path + "): run the native suite to see them";
    return false;
}
