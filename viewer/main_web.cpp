// The viewer on a web page. The page (web/page.js) has put the data files into the working
// directory before the program starts, and shows the exit status when it ends.
#include <cstdlib>
#include <memory>

#include "ProgramContext.h"
#include "web_window.h"

int main() {
    int status = 0;
    {
        ProgramContext program(std::make_unique<WebBackend>());
        // An exception that left main would end the module without telling the page anything;
        // runToTheEnd shows it as a run-time error instead.
        status = program.runToTheEnd();
    }
    // Returning from main after a suspended wait would lose the status; exit hands it on.
    std::exit(status);
}
