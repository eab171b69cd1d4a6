/*
 * Accepts --version only as a lone, exactly matching argument, and builds the reply from the
 * caller's program name and the build's version text.
 */
#include "platform/ProgramVersion.h"

namespace platform {

bool AsksForVersion(int argc, const char* const* argv) {
    return argc == 2 && argv[1] && std::string_view(argv[1]) == "--version";
}

std::string VersionLine(std::string_view program) {
    std::string line(program);
    line += ' ';
    line += VERSION_TEXT;
    line += '\n';
    return line;
}

} // namespace platform
