// IOChipAction: the list of commands a machine profile runs on an access of one I/O page offset.
#pragma once

#include <string>
#include <vector>

namespace kestrodyn::hardware {

// One command of an I/O chip action list: "mem.on", "flag.isset", "continue", ...
struct IOActionCommand {
  std::string Command;
  std::vector<std::string> Params;
};

// The commands that run, in order, on an access of one I/O page offset.
struct IOChipAction {
  std::string Name;
  std::vector<IOActionCommand> Actions;
};

}  // namespace kestrodyn::hardware
