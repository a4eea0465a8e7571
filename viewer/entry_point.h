#pragma once
// The viewer's entry point, the same on every target: a target's main file says only how its run
// starts (what it reads first, and the backend it runs on), and the run goes on to its end here.
// What fails before the run exists (reading the command line, making the backend) ends as a
// run-time error on standard error, as no window exists yet; once the run exists, its own display
// shows it (ProgramContext::runToTheEnd). Neither ever ends in std::terminate.
#include <functional>
#include <memory>
#include <variant>

#include "ProgramContext.h"
#include "program_start.h"
#include "window_scale.h"

// How a target's run starts: the backend of a run that goes on, or the exit status of one that
// ends before it exists (after --help, or a refused command line).
using ViewerStart = std::variant<std::unique_ptr<Backend>, int>;

// Starts with `start`, lets `prepare` (where given) set the new run up as the target needs, and
// runs it to the end: the exit status.
int RunViewer(const std::function<ViewerStart()>& start, const std::function<void(ProgramContext&)>& prepare = {});

// The window a target makes for what the command line asked of it.
using WindowMaker = std::unique_ptr<Backend> (*)(const WindowOptions& options);

// RunViewer for a target that reads its command line (ProgramArguments): the viewer's options,
// with --data entered, told to the user with `tell` where the run ends there
// (StartFromCommandLine), and the run in the window `makeWindow` makes.
int RunViewer(int argc, char** argv, TellUser tell, WindowMaker makeWindow);
