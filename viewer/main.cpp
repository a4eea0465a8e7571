// The viewer in its real window. The command line is read before anything else, so a bad
// option ends the run before the data files are opened or any window appears.
#include <memory>

#include "entry_point.h"
#include "sdl_window.h"

int main(int argc, char** argv) {
    return RunViewer(argc, argv, TellOnStandardStreams,
                     [](const WindowOptions& options) -> std::unique_ptr<Backend> {
                         return std::make_unique<SdlBackend>(options);
                     });
}
