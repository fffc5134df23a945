// Workspace: the user's work a language keeps beside the slot's memory, which a save state carries: Logo's
// procedures with their text, its names and property lists, and its turtle.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/types/token_map.h"
#include "core/types/turtle.h"

namespace kestrodyn::types {

struct WorkspaceProcedure {
  std::string Name;                 // as it was defined
  std::vector<std::string> Inputs;  // as the TO line named them
  std::vector<std::string> Lines;   // the body as the procedure keeps it, its END line the last
  bool Reporter = false;            // it outputs a value
  bool Buried = false;
};

struct WorkspaceTurtle {
  std::vector<TurtleCommand> Track;
  std::array<double, 3> Position{};  // where it stands, which a SETPOS may have put apart from the track
  TurtleBoundsMode BoundsMode = TurtleBoundsMode::Window;
};

struct Workspace {
  std::vector<WorkspaceProcedure> Procedures;
  std::shared_ptr<TokenMap> Names;         // the names outside any procedure call, property lists among them
  std::shared_ptr<WorkspaceTurtle> Turtle;  // none for a slot without one
};

}  // namespace kestrodyn::types
