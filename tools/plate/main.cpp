// drelmiks-plate: plates of the lysimeter viewer as PNG pictures (and their days as CSV), drawn
// by the viewer's own code without a window.
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "data_file.h"
#include "days_csv.h"
#include "fields.h"
#include "file_closer.h"
#include "native_path.h"
#include "options.h"
#include "overview_svg.h"
#include "plate_session.h"
#include "program_start.h"
#include "runerror.h"
#include "png_image.h"
#include "ProgramContext.h"

namespace {

#ifdef _WIN32
constexpr char kNullDevice[] = "NUL";
#else
constexpr char kNullDevice[] = "/dev/null";
#endif

int Fail(const std::string& why) {
    std::fprintf(stderr, "drelmiks-plate: %s\n", why.c_str());
    return 2;
}

std::string Numbered(const std::string& prefix, int64_t n) {
    std::string digits = std::to_string(n);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return prefix + "-" + digits;
}

// The whole program on the given keys; a picture at every key wait.
int ExportKeyRun(const PlateOptions& o, const std::string& prefix) {
    ProgramContext program(std::make_unique<HeadlessBackend>(*o.keys));
    HeadlessBackend& backend = program.backendAs<HeadlessBackend>();
    PngWriter png;
    int pictures = 0;
    std::string failure;
    backend.onKeyWait([&](std::size_t index, const PaletteImage& image) {
        std::string why;
        if (failure.empty() && !png.write(Numbered(prefix, int(index)) + ".png", image, why))
            failure = why;
        ++pictures;
    });
    int status = 0;
    try {
        status = program.run();
    } catch (const ScriptExhausted&) {
        // The keys ran out while the program waited for the next one: a normal end here.
    }
    if (!failure.empty()) return Fail(failure);
    std::fprintf(stderr, "drelmiks-plate: %d pictures, program %s\n", pictures,
                 status == 0 ? "ended normally or waits for a key" : "ended with a run-time error");
    return status;
}

// The whole program following the link; the picture at the first key wait once it is there.
int ExportLinkRun(const PlateOptions& o, const std::string& prefix) {
    ProgramContext program(std::make_unique<HeadlessBackend>());
    HeadlessBackend& backend = program.backendAs<HeadlessBackend>();
    program.follow(*o.at);
    PaletteImage picture;
    backend.onKeyWait([&](std::size_t, const PaletteImage& image) { picture = image; });
    try {
        const int status = program.run();  // a run-time error ends the run with its display
        if (status != 0) return status;
    } catch (const ScriptExhausted&) {
        // The link is followed and the program waits for the reader's next key.
    }
    std::string why;
    PngWriter png;
    if (!png.write(prefix + ".png", picture, why)) return Fail(why);
    return 0;
}

// The record number that the day option `name` gives, or nullopt with the reason in `why`.
std::optional<int32_t> DayOption(const std::string& name, const std::string& text, std::string& why) {
    const auto record = ResolveDay(text, why);
    if (!record) why = name + ": " + why;
    return record;
}

// The overview of the whole record as SVG, from the files in the working directory.
int ExportOverview(const PlateOptions& o, const std::string& path) {
    std::string problem;
    const std::unique_ptr<DataFile> daily = DataFile::Open(fields::kDailyFileName, problem);
    if (!daily) return Fail(problem);
    const std::unique_ptr<DataFile> profiles = DataFile::Open(fields::kProfileFileName, problem);
    if (!profiles) return Fail(problem);
    const records::Overview overview = records::ComputeOverview(*daily, *profiles);
    if (overview.unreadFile) return Fail(std::string(overview.unreadFile) + ": " + overview.readProblem);
    const std::string svg = OverviewSvg(overview, o.language, o.lysimeter);
    std::unique_ptr<std::FILE, FileCloser> out(OpenFile(PathFromUtf8(path), "wb"));
    if (!out) return Fail(path + ": " + std::strerror(errno));
    if (std::fwrite(svg.data(), 1, svg.size(), out.get()) != svg.size() || std::fclose(out.release()) != 0)
        return Fail(path + ": " + std::strerror(errno));
    return 0;
}

int ExportPlates(const PlateOptions& o, const std::string& prefix) {
    PlateSession session(o.language);
    PngWriter png;
    std::string why;
    const auto first = DayOption("--day", o.firstDay, why);
    if (!first) return Fail(why);
    const auto last = o.lastDay ? DayOption("--to", *o.lastDay, why) : first;
    if (!last) return Fail(why);
    if (*last < *first) return Fail("--to " + *o.lastDay + " lies before --day " + o.firstDay);

    // Each window's first day is counted from --day rather than stepped: n windows on never
    // pass --to, so the sum stays within the two days whatever they are.
    using fields::kWindowDays;
    const int64_t total = (int64_t(*last) - *first) / kWindowDays + 1;
    for (int64_t n = 0; n < total; ++n) {
        const PlateView view{int32_t(*first + n * kWindowDays), o.lysimeter, o.tube, o.correction};
        int32_t windowStart = 0;
        int16_t days = 0;
        const PaletteImage picture = session.render(view, windowStart, days);
        const std::string name = total == 1 ? prefix : Numbered(prefix, n);
        if (!png.write(name + ".png", picture, why)) return Fail(why);
        if (o.csv && !WriteDaysCsv(name + ".csv", windowStart, days, view, why)) return Fail(why);
        if (total > 1 && ((n + 1) % 10 == 0 || n + 1 == total))
            std::fprintf(stderr, "drelmiks-plate: %lld of %lld plates\n", static_cast<long long>(n + 1),
                         static_cast<long long>(total));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const auto start = ReadProgramOptions<PlateOptions>(PlateTexts(), ProgramArguments(argc, argv), ParseOptions, TellOnStandardStreams);
    if (const int* status = std::get_if<int>(&start)) return *status;
    const PlateOptions& options = std::get<PlateOptions>(start);
    const std::string prefix = Utf8FromPath(std::filesystem::absolute(PathFromUtf8(options.overview.value_or(options.out))));
    std::string why;
    if (!EnterDataDirectory(options.dataDir, why)) return RefuseCommandLine(PlateTexts(), why, TellOnStandardStreams);
    // The viewer sounds its signal on standard output; it has no place in a picture.
    if (!std::freopen(kNullDevice, "w", stdout)) return Fail("cannot redirect standard output");

    if (options.overview) return ExportOverview(options, prefix);
    if (options.keys) return ExportKeyRun(options, prefix);
    if (options.at) return ExportLinkRun(options, prefix);
    try {
        return ExportPlates(options, prefix);
    } catch (const RuntimeError& error) {
        // The session has ended with its window; the error's text is all there is to show, on
        // standard error as the viewer writes it.
        WriteRuntimeError(error);
        return error.code;
    }
}
