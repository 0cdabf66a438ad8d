// kodrin write: encode text into a barcode image.
#include <cstdio>

#include "kodrin/Commands.h"

namespace KodrinCli {
int runWrite(int, char**) {
  std::fprintf(stderr, "kodrin write: not available in this build yet\n");
  return 2;
}
}  // namespace KodrinCli
