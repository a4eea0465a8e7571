// drelmiks-icon DATA_DIR OUT.png: the desktop icon, cut from the program's own first plate as
// the export tool draws it (English captions, the start view). A square of the plate at one
// picture pixel per icon pixel keeps the palette's colours and the thin lines exact; it holds
// precipitation bars, the surface line and the top of a moisture profile.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "plate_session.h"
#include "png_image.h"
#include "runerror.h"

namespace {

constexpr int kSize = 128;
constexpr int kLeft = 70, kTop = 44;  // the square's place on the plate

int Fail(const std::string& why) {
    std::fprintf(stderr, "drelmiks-icon: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: drelmiks-icon DATA_DIR OUT.png");
    const std::string out = std::filesystem::absolute(argv[2]).string();
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (error) return Fail(std::string(argv[1]) + ": " + error.message());
    // The viewer sounds its signal on standard output; it has no place in a build log.
    if (!std::freopen("/dev/null", "w", stdout)) return Fail("cannot redirect standard output");
    try {
        PlateSession session(2);
        int32_t windowStart = 0;
        int16_t days = 0;
        const PaletteImage plate = session.render(PlateView{}, windowStart, days);
        std::vector<uint8_t> icon(std::size_t(kSize) * kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) icon[std::size_t(y) * kSize + x] = plate.at(kLeft + x, kTop + y);
        std::string why;
        if (!WritePng(out, kSize, kSize, icon.data(), why)) return Fail(why);
    } catch (const RuntimeError& error) {
        return Fail(RuntimeErrorText(error));
    }
    return 0;
}
