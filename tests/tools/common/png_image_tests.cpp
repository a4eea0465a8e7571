// The tools' PNG writer: every entry and the viewer's palette stored as libpng reads them back,
// whatever the picture's size, one writer for a series of pictures, and its refusals.
#include <png.h>

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "files.h"
#include "palette.h"
#include "png_image.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedWorkDir;

// A PNG file as it is stored: its bit depth and palette, and a palette entry a pixel.
struct IndexedPng {
    int width = 0, height = 0, depth = 0;
    std::vector<Rgb> palette;
    std::vector<uint8_t> entries;
};

testing::AssertionResult ReadIndexedPng(const fs::path& path, IndexedPng& out) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return testing::AssertionFailure() << path << " cannot be opened";
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return testing::AssertionFailure() << path << " is no readable PNG file";
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
        png_destroy_read_struct(&png, &info, nullptr);
        return testing::AssertionFailure() << path << " has no palette";
    }
    out.width = int(png_get_image_width(png, info));
    out.height = int(png_get_image_height(png, info));
    out.depth = png_get_bit_depth(png, info);
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    out.palette.clear();
    for (int i = 0; i < count; ++i) out.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    png_set_packing(png);  // an entry a byte, whatever the depth
    png_read_update_info(png, info);
    out.entries.assign(std::size_t(out.width) * std::size_t(out.height), 0);
    for (int y = 0; y < out.height; ++y) png_read_row(png, &out.entries[std::size_t(y) * out.width], nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return testing::AssertionSuccess();
}

struct PngCase {
    const char* name;
    int width, height;
    std::function<uint8_t(int x, int y)> entry;
    int depth;  // as stored
};

void PrintTo(const PngCase& c, std::ostream* os) { *os << c.name; }

class PngWriterRoundTrip : public testing::TestWithParam<PngCase> {};

TEST_P(PngWriterRoundTrip, StoresEveryEntryAndTheViewersPalette) {
    ScopedWorkDir dir;
    const PngCase& c = GetParam();
    std::vector<uint8_t> entries;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) entries.push_back(c.entry(x, y));
    std::string why;
    ASSERT_TRUE(WritePng("p.png", c.width, c.height, entries.data(), why)) << why;
    IndexedPng read;
    ASSERT_TRUE(ReadIndexedPng("p.png", read));
    EXPECT_EQ(read.width, c.width);
    EXPECT_EQ(read.height, c.height);
    EXPECT_EQ(read.depth, c.depth);
    EXPECT_EQ(read.palette, std::vector<Rgb>(kPalette.begin(), kPalette.end()));
    EXPECT_EQ(read.entries, entries);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PngWriterRoundTrip,
    testing::Values(
        // Every entry, in runs and alone, over the whole window.
        PngCase{"WindowOfAllEntries", PaletteImage::kWidth, PaletteImage::kHeight,
                [](int x, int y) { return uint8_t(x % 7 == 0 ? (x + y) % 16 : (x / 40 + y / 30) % 16); }, 4},
        // An odd width leaves half a byte at each row's end; a width under eight packs no word.
        PngCase{"OddWidth", 13, 5, [](int x, int y) { return uint8_t((x * 7 + y * 3) % 16); }, 4},
        PngCase{"OnePixelWide", 1, 4, [](int, int y) { return uint8_t(15 - y); }, 4},
        PngCase{"WiderThanAWordByOne", 9, 2, [](int x, int y) { return uint8_t(x == 8 ? 15 : x + y); }, 4},
        // An entry past the 16 colours keeps a byte a pixel rather than losing its high bits.
        PngCase{"EntryPastTheColours", 10, 3, [](int x, int y) { return uint8_t(x == 9 && y == 2 ? 16 : x); }, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PngWriter, OneWriterWritesEachPictureOfASeriesWhole) {
    ScopedWorkDir dir;
    PaletteImage first, second;
    first.fill(3);
    second.fill(12);
    second.set(639, 479, 0);
    PngWriter writer;
    std::string why;
    ASSERT_TRUE(writer.write("1.png", first, why)) << why;
    ASSERT_TRUE(writer.write("2.png", second, why)) << why;
    ASSERT_TRUE(writer.write("3.png", first, why)) << why;
    for (const auto& [name, wanted] : {std::pair{"1.png", &first}, {"2.png", &second}, {"3.png", &first}}) {
        IndexedPng read;
        ASSERT_TRUE(ReadIndexedPng(name, read));
        EXPECT_EQ(read.entries, std::vector<uint8_t>(wanted->data(), wanted->data() + read.entries.size())) << name;
        EXPECT_EQ(read.entries.size(), std::size_t(PaletteImage::kWidth) * PaletteImage::kHeight) << name;
    }
}

TEST(PngWriter, RefusesAnEmptyPictureAndAFolderThatIsNotThere) {
    ScopedWorkDir dir;
    const uint8_t entry = 0;
    std::string why;
    EXPECT_FALSE(WritePng("empty.png", 0, 5, &entry, why));
    EXPECT_EQ(why, "empty.png: a picture of 0 x 5 pixels cannot be written");
    EXPECT_FALSE(fs::exists("empty.png"));
    EXPECT_FALSE(WritePng("missing/p.png", 1, 1, &entry, why));
    EXPECT_EQ(why, "missing/p.png: No such file or directory");
}

}  // namespace
