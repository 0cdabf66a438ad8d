// The tool's version text, shared by every subcommand's --version.
#include "kodrin/Version.h"

namespace KodrinCli {
const char* versionText() {
  return "kodrin " KODRIN_VERSION;
}
}  // namespace KodrinCli
