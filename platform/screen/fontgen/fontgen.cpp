// Build-time generator of the graphics unit's glyph table: rasterises Liberation Mono Regular
// 1.07 (Debian's fonts-liberation) without smoothing for every Windows-1252 byte at text sizes
// 1 to 5, and writes the cells as C++ tables. Usage: fontgen <font file> <output glyphs.cpp>
// The build finds the font file (CMake's DRELMIKS_FONT); this program only checks it.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cp1252.h"
#include "hex.h"

namespace {

constexpr int kMinSize = 1;
constexpr int kMaxSize = 5;

// Character size at text size 2, in 1/64 point at 72 dpi (so 1/64 pixel): an 8-pixel advance
// and capitals 9 pixels high. Other sizes scale it.
constexpr int kCharWidth2 = 853;
constexpr int kCharHeight2 = 904;
// Row of the cell whose top edge is the baseline, at size 2 (other sizes scale it). The command
// bar's labels lose rows 11 to 15 of their cells at the window's bottom edge, so capitals and
// digits must end on row 10; only descenders (and the tail of Q) are lost.
constexpr int kBaseline2 = 11;

// Unicode of each Windows-1252 byte; 0 where the byte has no character (control bytes and the
// five undefined bytes), which draws nothing.
uint32_t Cp1252ToUnicode(uint8_t byte) {
    if (byte < 0x20 || byte == 0x7F) return 0;
    return cp1252::ToUnicode(byte);
}

[[noreturn]] void Fail(const std::string& message) {
    std::cerr << "fontgen: " << message << '\n';
    std::exit(1);
}

bool IsVersion107(FT_Fixed fontVersion) {  // 16.16 fixed point, as in the font's head table
    return std::lround(fontVersion * 100.0 / 65536.0) == 107;
}

// Liberation 2.x draws differently, and another face would give another table, so the file
// is refused unless it is Liberation Mono Regular 1.07.
void CheckFace(FT_Face face, const std::string& fontFile) {
    const std::string family = face->family_name ? face->family_name : "";
    const std::string style = face->style_name ? face->style_name : "";
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    if (family == "Liberation Mono" && style == "Regular" && head &&
        IsVersion107(head->Font_Revision))
        return;
    char version[16] = "unknown";
    if (head) std::snprintf(version, sizeof version, "%.2f", head->Font_Revision / 65536.0);
    Fail(fontFile + " is " + family + " " + style + " version " + version +
         ", not Liberation Mono Regular 1.07; install Debian's fonts-liberation (not "
         "fonts-liberation2) or configure with -DDRELMIKS_FONT=<path of that font file>");
}

struct Cell {
    int width = 0, height = 0;
    std::vector<uint32_t> rows;  // bit (31 - x) is pixel x
};

Cell Rasterise(FT_Face face, int size, uint8_t byte) {
    Cell cell;
    cell.width = 4 * size;
    cell.height = 8 * size;
    cell.rows.assign(cell.height, 0);
    const uint32_t code = Cp1252ToUnicode(byte);
    if (code == 0) return cell;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) Fail("the face has no glyph for U+" + std::to_string(code));
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
        Fail("cannot rasterise U+" + std::to_string(code));
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int baseline = (kBaseline2 * size + 1) / 2;
    for (unsigned r = 0; r < bitmap.rows; ++r) {
        const int y = baseline - slot->bitmap_top + int(r);
        if (y < 0 || y >= cell.height) continue;
        const unsigned char* line = bitmap.buffer + int(r) * bitmap.pitch;
        for (unsigned c = 0; c < bitmap.width; ++c) {
            const int x = slot->bitmap_left + int(c);
            if (x < 0 || x >= cell.width) continue;
            if (line[c / 8] & (0x80 >> (c % 8))) cell.rows[y] |= 0x80000000u >> x;
        }
    }
    return cell;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) Fail("usage: fontgen <font file> <output glyphs.cpp>");
    const std::string fontFile = argv[1];
    const std::string outputFile = argv[2];

    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0) Fail("cannot initialise FreeType");
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) Fail("cannot open " + fontFile);
    CheckFace(face, fontFile);
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) Fail("no Unicode map in " + fontFile);

    std::ostringstream out;
    out << "// Generated at build time by fontgen from Liberation Mono Regular 1.07; do not edit.\n"
           "#include \"font.h\"\n\nnamespace {\n";
    for (int size = kMinSize; size <= kMaxSize; ++size) {
        if (FT_Set_Char_Size(face, (kCharWidth2 * size + 1) / 2, (kCharHeight2 * size + 1) / 2, 72,
                             72) != 0)
            Fail("cannot set size " + std::to_string(size));
        out << "\nconst uint32_t kSize" << size << "[256][" << 8 * size << "] = {\n";
        for (int byte = 0; byte < 256; ++byte) {
            const Cell cell = Rasterise(face, size, uint8_t(byte));
            out << "    {";
            for (std::size_t r = 0; r < cell.rows.size(); ++r)
                out << (r ? ",0x" : "0x") << Hex8(cell.rows[r]);
            out << "},\n";
        }
        out << "};\n";
    }
    out << "\n}  // namespace\n\n"
           "GlyphCell Glyph(int size, uint8_t ch) {\n"
           "    switch (size <= 1 ? 1 : size >= 5 ? 5 : size) {\n"
           "        case 1: return {4, 8, kSize1[ch]};\n"
           "        case 2: return {8, 16, kSize2[ch]};\n"
           "        case 3: return {12, 24, kSize3[ch]};\n"
           "        case 4: return {16, 32, kSize4[ch]};\n"
           "        default: return {20, 40, kSize5[ch]};\n"
           "    }\n"
           "}\n";

    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Written beside the target and renamed, so a failed run never leaves a partial table.
    const std::string temporary = outputFile + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file.flush()) Fail("cannot write " + temporary);
    }
    std::error_code error;
    std::filesystem::rename(temporary, outputFile, error);
    if (error) Fail("cannot write " + outputFile + ": " + error.message());
    return 0;
}
