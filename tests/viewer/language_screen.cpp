/*
 * Runs the language screen without a real window and, separately, works out the picture it ought
 * to show. The run goes through the program's own start-up and drawing code and records a picture
 * at each key wait. The expected picture is built pixel by pixel from a background, the program's
 * text tables and its glyph table, without calling the drawing routines under test. The two halves
 * share only those tables, so a wrong text or glyph in them shows up in both and goes unnoticed by
 * a comparison.
 */
#include "language_screen.h"

#include <memory>

#include "ProgramContext.h"
#include "WinGraph.h"
#include "font.h"
#include "headless.h"
#include "DRELMIKS.h"
#include "DRELMIKS_texts.h"

namespace shell_tests {

namespace {

// Both corners are included, so equal coordinates give a line or a single pixel. A second corner
// left of or above the first draws nothing.
void FillRect(PaletteImage& image, int x1, int y1, int x2, int y2, uint8_t entry) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) image.set(x, y, entry);
}

// The frame is one pixel wide and lies on the given corners, not around them.
void Outline(PaletteImage& image, int x1, int y1, int x2, int y2, uint8_t entry) {
    FillRect(image, x1, y1, x2, y1, entry);
    FillRect(image, x1, y2, x2, y2, entry);
    FillRect(image, x1, y1, x1, y2, entry);
    FillRect(image, x2, y1, x2, y2, entry);
}

}  // namespace

LanguageScreenRun RunLanguageScreen(const std::vector<Key>& script, const std::vector<Key>& ahead,
                                    const std::function<void()>& afterwards) {
    ProgramContext program(std::make_unique<HeadlessBackend>(script));
    HeadlessBackend& backend = program.backendAs<HeadlessBackend>();
    LanguageScreenRun run;
    // The hook stays in place for the whole run, so key waits caused by `afterwards` are added to
    // waits too.
    backend.onKeyWait(
        [&run](std::size_t, const PaletteImage& image) { run.waits.push_back(image); });
    // The order matters: keys typed ahead must already be queued when the screen starts, and
    // INITIEER sets the values KIESTAAL works from.
    program.openWindow();
    backend.typeAhead(ahead);
    DRELMIKS::INITIEER();
    DRELMIKS::KIESTAAL();
    if (afterwards) afterwards();
    // Taken after `afterwards`, so final, keysLeft and main include whatever it drew, read or
    // changed.
    run.final = GraphImage();
    run.keysLeft = backend.keysLeft();
    run.main = program.state.main;
    return run;
}

// The texts are views and own no characters. `language` indexes the tables directly and is not
// checked; the subtitle and the language bar are the same for every language.
std::vector<PlacedText> ScreenTexts(int16_t language) {
    using namespace DRELMIKS;
    std::vector<PlacedText> texts = {
        {90, 10, 4, AOPSCHR[language].view()},
        {244, 40, 2, kSubtitle},
        {130, 436, 2, ANAVIGATIE[language].view()},
        {178, 460, 2, kLanguageBar},
    };
    for (int16_t line = 1; line <= 16; ++line)
        texts.push_back({96, 88 + 16 * line, 2, ATEKST[language][line].view()});
    return texts;
}

PaletteImage ScreenBackground(int16_t cell) {
    PaletteImage image;
    image.fill(kBlack);
    FillRect(image, 70, 80, 580, 370, kBlue);
    Outline(image, 70, 80, 580, 370, kYellow);
    FillRect(image, 178, 452, 465, 476, kRed);
    // Cells are 96 pixels wide: cell 1 covers x 178 to 273, cell 3 covers 370 to 465, the bar's
    // right end. The outline comes after the red fill, which would otherwise cover it.
    Outline(image, 96 * (cell - 1) + 178, 452, 96 * cell + 177, 476, kYellow);
    return image;
}

// Only the set bits of a glyph are painted, so the background stays visible between the strokes.
PaletteImage ExpectedScreen(int16_t language, int16_t cell) {
    PaletteImage image = ScreenBackground(cell);
    for (const PlacedText& placed : ScreenTexts(language)) {
        for (std::size_t i = 0; i < placed.text.size(); ++i) {
            // The cast keeps character codes above 127 positive where char is signed.
            const GlyphCell glyph = Glyph(placed.size, uint8_t(placed.text[i]));
            const int left = placed.x + int(i) * glyph.width;
            // Bit 31 of a row is its leftmost pixel; a glyph 8 pixels wide uses bits 31 to 24.
            for (int row = 0; row < glyph.height; ++row)
                for (int col = 0; col < glyph.width; ++col)
                    if (glyph.rows[row] & (1u << (31 - col)))
                        image.set(left + col, placed.y + row, kYellow);
        }
    }
    return image;
}

}  // namespace shell_tests
