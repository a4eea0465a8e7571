/*
 * Builds the version and refusal texts and moves the process into its data folder. A relative path
 * resolves against the old folder until EnterDataDirectory succeeds, and against the new one
 * afterwards.
 */
#include "program_start.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "native_path.h"

#ifndef DRELMIKS_VERSION
#define DRELMIKS_VERSION "unknown"
#endif

void TellOnStandardStreams(const std::string& text, bool problem) {
    std::fputs(text.c_str(), problem ? stderr : stdout);
}

std::string VersionText(const ProgramTexts& program) {
    return std::string(program.name) + " " + DRELMIKS_VERSION + "\n" + program.about + "\n";
}

int RefuseCommandLine(const ProgramTexts& program, const std::string& why, TellUser tell) {
    tell(std::string(program.name) + ": " + why + "\n\n" + program.usage, true);
    return kUsageStatus;
}

bool EnterDataDirectory(const std::string& dir, std::string& why) {
    std::error_code error;
    const std::filesystem::path folder = PathFromUtf8(dir);
    const auto status = std::filesystem::status(folder, error);
    // The type not_found is tested before `error`, so a missing folder gets the fixed words
    // whatever the system reports; an existing plain file leaves `error` clear and gives "not a
    // folder".
    if (!std::filesystem::is_directory(status)) {
        const bool missing = status.type() == std::filesystem::file_type::not_found;
        why = "--data " + dir + ": " + (missing ? "no such folder" : error ? error.message() : "not a folder");
        return false;
    }
    std::filesystem::current_path(folder, error);
    if (error) {
        why = "--data " + dir + ": " + error.message();
        return false;
    }
    return true;
}
