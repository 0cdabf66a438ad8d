// The subcommands of the kodrin tool. Each takes the arguments after its own name and returns
// the process exit status.
#pragma once

namespace KodrinCli {

// kodrin read [options] FILE...
int runRead(int argc, char** argv);
// kodrin write --format FORMAT [options] TEXT
int runWrite(int argc, char** argv);

}  // namespace KodrinCli
