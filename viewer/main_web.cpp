// The viewer on a web page. The page (web/page.js) has put the data files into the working
// directory before the program starts, and shows the exit status when it ends. A link the page
// was opened with is followed by the program's own keys; after each changed picture the page
// hears in words what it shows, and the link to it.
#include <cstdlib>
#include <memory>
#include <string>

#include "ProgramContext.h"
#include "plate_link.h"
#include "screen_words.h"
#include "web_window.h"

int main() {
    int status = 0;
    // An exception that left main would end the module without telling the page anything;
    // runToTheEnd shows it as a run-time error instead, and so does the catch below for what
    // fails before the run exists.
    try {
        auto backend = std::make_unique<WebBackend>();
        WebBackend& page = *backend;
        ProgramContext program(std::move(backend));
        page.describeWith([&program] {
            return ScreenDescription{ScreenWords(program.state), PlateAddress(program.state)};
        });
        const ReadLink read = ReadPlateLink(page.linkAddress());
        if (!read.problems.empty()) {
            std::string text;
            for (const std::string& problem : read.problems) text += problem + "\n";
            page.reportLinkProblems(text);
        }
        if (!read.link.empty()) program.follow(read.link);
        status = program.runToTheEnd();
    } catch (...) {
        status = ReportUnexpectedBeforeRun();
    }
    // Returning from main after a suspended wait would lose the status; exit hands it on.
    std::exit(status);
}
