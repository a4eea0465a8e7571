#include "WinGraph.h"

#include "PlatformContext.h"

// Each operation hands its work to the current run's painter when the window is open, and
// moves the picture's generation on wherever it may have changed the picture.
namespace {

constexpr int kMaxX = PaletteImage::kWidth - 1;
constexpr int kMaxY = PaletteImage::kHeight - 1;

GraphState& Graph() { return CurrentPlatform().graph; }
Painter& Paint() { return CurrentPlatform().painter; }
DrawingState& Drawing() { return Paint().state(); }

void Touch() { ++Graph().generation; }

}  // namespace

void InitGraph(int16_t& driver, int16_t& mode, std::string_view caption) {
    if (driver != 2 || mode != 4) return;
    PlatformContext& platform = CurrentPlatform();
    std::string why;
    if (!platform.backend().open(caption, why)) throw NoWindowError(why);
    GraphState& graph = platform.graph;
    graph.open = true;
    platform.painter.state() = DrawingState{};
    graph.image.fill(0);
    ++graph.generation;
    platform.keys.reset();  // a new window starts with no keys and is shown at the first key wait
}

void CloseGraph() { CurrentPlatform().closeWindow(); }

bool GraphIsOpen() { return HasCurrentPlatform() && Graph().open; }

int16_t GetMaxX() { return kMaxX; }
int16_t GetMaxY() { return kMaxY; }

void SetViewPort(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip) { Paint().setViewport(x1, y1, x2, y2, clip); }

void SetColor(uint32_t c) { Drawing().colour = c; }
uint32_t GetColor() { return Drawing().colour; }
void SetBkColor(uint32_t c) { Drawing().bkColour = c; }

void ClearViewPort() {
    if (!Graph().open) return;
    Paint().clearViewport();
    Touch();
}

// Every fill is solid: the pattern number is accepted and only the colour is used.
void SetFillStyle(uint16_t /*pattern*/, uint32_t c) { Drawing().fillColour = c; }

// Lines are always one pixel thick; style 4 takes the caller's bit pattern.
void SetLineStyle(uint16_t style, uint16_t pattern, uint16_t /*thickness*/) {
    uint16_t& linePattern = Drawing().linePattern;
    switch (style) {
        case SolidLn: linePattern = 0xFFFF; break;
        case DottedLn: linePattern = kDottedPattern; break;
        case 4: linePattern = pattern; break;
        default: break;  // styles this face does not have change nothing
    }
}

// There is one face, always left to right; the size selects the cell (sizes beyond 1 to 5 take
// the nearest).
void SetTextStyle(uint16_t /*font*/, uint16_t /*direction*/, uint16_t size) { Drawing().textSize = size; }

void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (x1 > x2 || y1 > y2) return;
    if (Graph().open) Paint().rectangle(x1, y1, x2, y2);
    Touch();
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (x1 > x2 || y1 > y2) return;
    if (Graph().open) Paint().bar(x1, y1, x2, y2);
    Touch();
}

void FloodFill(int16_t x, int16_t y, uint32_t border) {
    if (Graph().open && Paint().floodFill(x, y, border)) Touch();
}

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (Graph().open) Paint().line(x1, y1, x2, y2);
    Touch();
}

void OutTextXY(int16_t x, int16_t y, std::string_view text) {
    if (Graph().open) Paint().text(x, y, text);
    Touch();
}

const PaletteImage& GraphImage() { return Graph().image; }
uint64_t GraphGeneration() { return Graph().generation; }
