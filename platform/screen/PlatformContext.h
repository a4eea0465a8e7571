#pragma once
// Everything the platform holds for one run: the backend the window lives on, the picture with
// its drawing state, and the key reader. The graphics unit and the key reader work on the
// current context, so their calls keep their customary shape (SetColor, ReadKey, ...).
//
// A context becomes current when it is made and stays current until it ends or another is
// made or made current; when the current one ends, its window closes and the youngest context
// still alive is current again. Two contexts never share a picture, a drawing state or a key.
#include <cassert>
#include <cstdint>
#include <optional>

#include "backend.h"
#include "image.h"
#include "keybuffer.h"
#include "runerror.h"

// The drawing state of the graphics unit, as InitGraph sets it: White (entry 15) lines, text
// and fills, a Black (entry 0) background, solid lines, text size 2, the whole window as the
// viewport with clipping on.
struct DrawingState {
    uint32_t colour = 15, bkColour = 0, fillColour = 15;
    uint16_t linePattern = 0xFFFF;
    int textSize = 2;
    int viewX1 = 0, viewY1 = 0, viewX2 = PaletteImage::kWidth - 1, viewY2 = PaletteImage::kHeight - 1;
    bool clipOn = true;
};

struct GraphState {
    bool open = false;
    PaletteImage image;
    // Moves forward with every operation that may have changed the picture.
    uint64_t generation = 0;
    DrawingState drawing;
};

struct KeyReaderState {
    KeyBuffer buffer;
    // The picture's generation when it was last shown; none before the first key wait.
    std::optional<uint64_t> shownGeneration;

    void reset() {
        buffer.clear();
        shownGeneration.reset();
    }
};

class PlatformContext {
public:
    explicit PlatformContext(Backend& backend);
    ~PlatformContext();
    PlatformContext(const PlatformContext&) = delete;
    PlatformContext& operator=(const PlatformContext&) = delete;

    // Makes this context the current one again (after another was made and is still alive).
    void makeCurrent();
    // Closes the window, if open (CloseGraph).
    void closeWindow();
    // The run-time error display: closes the window if open, writes the error text to standard
    // error, shows it in the backend's message box and returns the exit status (the number).
    int reportRuntimeError(const RuntimeError& error);

    Backend& backend;
    GraphState graph;
    KeyReaderState keys;
};

namespace platform_detail {
// Set only by PlatformContext; read on every drawing operation, hence inline.
inline PlatformContext* current = nullptr;
}  // namespace platform_detail

// The current context. Using the graphics unit or the key reader without one is a fault of
// the caller, not of the data: it is asserted.
inline PlatformContext& CurrentPlatform() {
    assert(platform_detail::current != nullptr &&
           "no platform context: make one before drawing or reading keys");
    return *platform_detail::current;
}
inline bool HasCurrentPlatform() { return platform_detail::current != nullptr; }
