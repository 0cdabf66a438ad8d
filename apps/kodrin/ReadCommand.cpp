// kodrin read: decode barcodes from image files.
#include <cstdio>

#include "kodrin/Commands.h"

namespace KodrinCli {
int runRead(int, char**) {
  std::fprintf(stderr, "kodrin read: not available in this build yet\n");
  return 2;
}
}  // namespace KodrinCli
