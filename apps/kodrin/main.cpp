// Entry point of the kodrin command-line tool.
#include <cstdio>
#include <cstring>

#include "kodrin/Version.h"

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0)) {
    std::puts(KodrinCli::versionText());
    return 0;
  }
  std::fprintf(stderr, "usage: kodrin <read|write> [options] ...\n");
  return 2;
}
