// drelmiks-icon DATA_DIR OUT.png [SIZE]: the desktop icon, cut from the program's own first
// plate as the export tool draws it (English captions, the start view). A square of the plate at
// one picture pixel per icon pixel keeps the palette's colours and the thin lines exact; it holds
// precipitation bars, the surface line and the top of a moisture profile. SIZE (default 128) asks
// for another size, as web app icons come in: up to 256 the square grows on the plate, beyond it
// a square of SIZE/n picture pixels is enlarged n times, each picture pixel a whole block.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "plate_session.h"
#include "png_image.h"
#include "runerror.h"

namespace {

constexpr int kDefaultSize = 128;
constexpr int kLargestCut = 256;      // the largest square the plate gives at its top left corner
constexpr int kLeft = 70, kTop = 44;  // the square's place on the plate

// How many times each picture pixel is enlarged for an icon of `size`: the smallest whole factor
// that divides it and leaves a square the plate holds; 0 when there is none.
int Enlargement(int size) {
    for (int factor = 1; factor <= size; ++factor)
        if (size % factor == 0 && size / factor <= kLargestCut) return factor;
    return 0;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "drelmiks-icon: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return Fail("usage: drelmiks-icon DATA_DIR OUT.png [SIZE]");
    int size = kDefaultSize;
    if (argc == 4) {
        const std::string_view text = argv[3];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (error != std::errc() || end != text.data() + text.size() || size < 16 || size > 1024)
            return Fail(std::string(argv[3]) + ": SIZE is a number of pixels from 16 to 1024");
    }
    const int factor = Enlargement(size);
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
        std::vector<uint8_t> icon(std::size_t(size) * size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                icon[std::size_t(y) * size + x] = plate.at(kLeft + x / factor, kTop + y / factor);
        std::string why;
        if (!WritePng(out, size, size, icon.data(), why)) return Fail(why);
    } catch (const RuntimeError& error) {
        return Fail(RuntimeErrorText(error));
    }
    return 0;
}
