// The viewer on a web page. The page (web/page.js) has put the data files into the working
// directory before the program starts, and shows the exit status when it ends. A link the page
// was opened with is followed by the program's own keys; after each changed picture the page
// hears in words what it shows, and the link to it.
#include <cstdlib>
#include <memory>
#include <string>

#include "entry_point.h"
#include "plate_link.h"
#include "screen_words.h"
#include "web_window.h"

namespace {

// The run and the page, joined before the run starts.
void JoinThePage(ProgramContext& program) {
    WebBackend& page = program.backendAs<WebBackend>();
    page.describeWith([&program] { return ScreenDescription{ScreenWords(program.state), PlateAddress(program.state)}; });
    const ReadLink read = ReadPlateLink(page.linkAddress());
    if (!read.problems.empty()) {
        std::string text;
        for (const std::string& problem : read.problems) text += problem + "\n";
        page.reportLinkProblems(text);
    }
    if (!read.link.empty()) program.follow(read.link);
}

}  // namespace

int main() {
    const int status = RunViewer([]() -> ViewerStart { return std::make_unique<WebBackend>(); }, JoinThePage);
    // Returning from main after a suspended wait would lose the status; exit hands it on.
    std::exit(status);
}
