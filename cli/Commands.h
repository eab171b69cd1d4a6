// Subcommands of mosaikon-cli. Each takes the arguments after its own name and
// returns the process exit code.
#pragma once

namespace cli {

enum ExitCode { EXIT_OK = 0, EXIT_FAILURE_ = 1, EXIT_USAGE = 2, EXIT_SKIPPED = 3 };

int RunEncode(int argc, char** argv);
int RunBatch(int argc, char** argv);
int RunPayload(int argc, char** argv);

} // namespace cli
