// The viewer on a web page. The page (web/page.js) has put the data files into the working
// directory before the program starts, and shows the exit status when it ends.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "ProgramContext.h"
#include "web_window.h"

int main() {
    int status = 1;
    // An exception that leaves main would end the module without telling the page anything, so
    // the unexpected ones end the run here, shown like a run-time error.
    try {
        ProgramContext program(std::make_unique<WebBackend>());
        try {
            status = program.run();
        } catch (const std::exception& unexpected) {
            const std::string text = std::string("drelmiks: ") + unexpected.what() + "\r\n";
            std::fputs(text.c_str(), stderr);
            program.backend().showErrorBox(text);
        } catch (...) {
            std::fputs("drelmiks: an unknown failure ended the run\n", stderr);
            program.backend().showErrorBox("drelmiks: an unknown failure ended the run\r\n");
        }
    } catch (...) {
        std::fputs("drelmiks: an unknown failure ended the run\n", stderr);
    }
    // Returning from main after a suspended wait would lose the status; exit hands it on.
    std::exit(status);
}
