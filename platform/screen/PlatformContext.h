#pragma once
// One run on the screen: the backend it owns, the picture with its painter, and the key reader.
// The graphics unit (WinGraph.h) and the key reader (WinCrt.h) work on the current run, so their
// calls keep their customary shape (SetColor, ReadKey, ...).
//
// From a key press to pixels, in the words the code uses:
//   backend     where the picture is shown and keys come from (SDL, Win32, web page, headless);
//               the run owns it and reaches it as backend().
//   key wait    the backend's waitForKey: the only place the program blocks. Before it, the key
//               reader presents the picture if it changed since it was last shown.
//   key reader  WinCrt's ReadKey / KeyPressed over the run's key buffer (keybuffer.h): a
//               special key arrives as 0 and then its code.
//   modules     the program's own procedures (viewer/, Units/), which read keys and draw
//               through the graphics unit.
//   painter     the run's Painter (Painter.h): the graphics unit's operations land on it and it
//               writes palette entries into the picture; every operation moves the picture's
//               generation on.
//   present     the backend shows the picture (scaled, in palette colours) at the next key wait,
//               so the user never sees a half-drawn screen.
//
// One registry of runs: this class. A run is current from when it is made until it ends or a
// younger one is made; when the current run ends, its window closes and the youngest run still
// alive is current again. Two runs never share a picture, a drawing state or a key. The program
// extends the run with its modules' variables (viewer/ProgramContext.h), so its state is that of
// the same current run; a test that needs only the screen makes a run of this class alone.
#include <cassert>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "Painter.h"
#include "backend.h"
#include "image.h"
#include "key_guide.h"
#include "keybuffer.h"
#include "runerror.h"

struct GraphState {
    bool open = false;
    PaletteImage image;
    // Moves forward with every operation that may have changed the picture.
    uint64_t generation = 0;
};

struct KeyReaderState {
    KeyBuffer buffer;
    // The picture's generation when it was last shown; none before the first key wait.
    std::optional<uint64_t> shownGeneration;
    // Keys a press or a followed link stands for, not yet handed over: one goes into the
    // buffer at each key wait that finds the buffer empty.
    std::deque<Key> handed;
    // What presses and a followed course mean; set by the program, none for the screen alone.
    KeyGuide* guide = nullptr;

    void reset() {
        buffer.clear();
        shownGeneration.reset();
        handed.clear();
    }
};

class PlatformContext {
public:
    explicit PlatformContext(std::unique_ptr<Backend> backend);
    virtual ~PlatformContext();
    PlatformContext(const PlatformContext&) = delete;
    PlatformContext& operator=(const PlatformContext&) = delete;

    Backend& backend() { return *backend_; }
    // The backend as the type it was made with, for tests and tools that script a headless one.
    template <class B>
    B& backendAs() {
        B* typed = dynamic_cast<B*>(backend_.get());
        assert(typed != nullptr && "the run's backend is not of the type asked for");
        return *typed;
    }

    // Closes the window, if open (CloseGraph).
    void closeWindow();
    // The run-time error display: closes the window if open, writes the error text to standard
    // error, shows it in the backend's message box and returns the exit status (the number).
    int reportRuntimeError(const RuntimeError& error);

    GraphState graph;
    Painter painter{graph.image};
    KeyReaderState keys;

private:
    std::unique_ptr<Backend> backend_;
    PlatformContext* older_ = nullptr;  // the run made before this one that is still alive
    PlatformContext* younger_ = nullptr;
};

namespace platform_detail {
// The youngest run alive. Set only by PlatformContext; read on every drawing operation, hence
// inline.
inline PlatformContext* current = nullptr;
}  // namespace platform_detail

// The current run. Using the graphics unit or the key reader without one is a fault of the
// caller, not of the data: it is asserted.
inline PlatformContext& CurrentPlatform() {
    assert(platform_detail::current != nullptr && "no run: make one before drawing or reading keys");
    return *platform_detail::current;
}
inline bool HasCurrentPlatform() { return platform_detail::current != nullptr; }
