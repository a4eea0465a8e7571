/*
 * Copies argv after its first word, unchanged; argc below 2 gives none.
 */
#include "program_start.h"

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}
