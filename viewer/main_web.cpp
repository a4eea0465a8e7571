// The viewer on a web page. The page (web/page.js) has put the data files into the working
// directory before the program starts, and shows the exit status when it ends.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "ProgramContext.h"
#include "web_window.h"

int main() {
    WebBackend page;
    int status = 1;
    // An exception that leaves main would end the module without telling the page anything, so
    // the unexpected ones end the run here, shown like a run-time error.
    try {
        ProgramContext program(page);
        status = program.run();
    } catch (const std::exception& unexpected) {
        const std::string text = std::string("drelmiks: ") + unexpected.what() + "\r\n";
        std::fputs(text.c_str(), stderr);
        page.showErrorBox(text);
    } catch (...) {
        std::fputs("drelmiks: an unknown failure ended the run\n", stderr);
        page.showErrorBox("drelmiks: an unknown failure ended the run\r\n");
    }
    // Returning from main after a suspended wait would lose the status; exit hands it on.
    std::exit(status);
}
