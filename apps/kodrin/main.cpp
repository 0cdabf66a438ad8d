// Entry point of the kodrin command-line tool: dispatches to the read and write subcommands.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "kodrin/Commands.h"
#include "kodrin/Version.h"

namespace {
void printUsage(std::FILE* out) {
  std::fprintf(out,
               "Usage: kodrin <command> [options]\n"
               "\n"
               "Commands:\n"
               "  read   decode barcodes in image files (kodrin read --help)\n"
               "  write  encode text into a barcode image (kodrin write --help)\n"
               "\n"
               "Options:\n"
               "  -h, --help     show this help\n"
               "  -V, --version  show the version\n");
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    printUsage(stderr);
    return 2;
  }
  std::string_view cmd = argv[1];
  if (cmd == "--version" || cmd == "-V") {
    std::puts(KodrinCli::versionText());
    return 0;
  }
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    printUsage(stdout);
    return 0;
  }
  // Each subcommand sees its own name as argv[0], as a standalone program would.
  if (cmd == "read") return KodrinCli::runRead(argc - 1, argv + 1);
  if (cmd == "write") return KodrinCli::runWrite(argc - 1, argv + 1);
  std::fprintf(stderr, "kodrin: unknown command '%s'\n", argv[1]);
  printUsage(stderr);
  return 2;
}
