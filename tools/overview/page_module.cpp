// The overview for the page, as a module of its own that the page loads after the viewer's
// first picture. The page hands it the data files' bytes once for each data set it shows, then
// asks for the picture and the table of yearly sums in the reader's language and lysimeter.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "overview.h"
#include "overview_svg.h"
#include "overview_years.h"

namespace {

records::Overview overview;
std::string answer;  // the text last handed to the page, which it copies at once

int16_t LysimeterOf(int number) { return int16_t(std::clamp(number, 1, records::kLysimeters)); }

}  // namespace

extern "C" {

// Computes the overview of the two files; "" when both were read to their end, else what could
// not be read (the overview then holds the months read before it).
EMSCRIPTEN_KEEPALIVE const char* overview_read(const char* daily, std::size_t dailySize, const char* profiles,
                                               std::size_t profilesSize) {
    BytesSource dailyBytes(std::string_view(daily, dailySize));
    BytesSource profileBytes(std::string_view(profiles, profilesSize));
    overview = records::ComputeOverview(dailyBytes, profileBytes);
    answer = overview.unreadFile ? std::string(overview.unreadFile) + ": " + overview.readProblem : "";
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* overview_picture(int language, int lysimeter) {
    answer = OverviewSvg(overview, int16_t(language), LysimeterOf(lysimeter), overview_layout::kPage);
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* overview_years(int language, int lysimeter) {
    answer = YearsTableHtml(overview, int16_t(language), LysimeterOf(lysimeter));
    return answer.c_str();
}

}  // extern "C"
