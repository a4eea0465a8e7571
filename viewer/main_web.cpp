// The viewer on a web page. The page (web/page.js) has put the data files into the working
// directory before the program starts, and shows the exit status when it ends.
#include <cstdlib>
#include <memory>

#include "ProgramContext.h"
#include "web_window.h"

int main() {
    int status = 0;
    // An exception that left main would end the module without telling the page anything;
    // runToTheEnd shows it as a run-time error instead, and so does the catch below for what
    // fails before the run exists.
    try {
        ProgramContext program(std::make_unique<WebBackend>());
        status = program.runToTheEnd();
    } catch (...) {
        status = ReportUnexpectedBeforeRun();
    }
    // Returning from main after a suspended wait would lose the status; exit hands it on.
    std::exit(status);
}
