// The tool's version text.
#pragma once

namespace KodrinCli {
const char* versionText();
}
