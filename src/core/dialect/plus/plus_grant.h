// @dos.grant{username, action, group}: gives the user read (the default) or write access to the group.
#pragma once

#include <string>

#include "core/dialect/plus/group_change.h"

namespace kestrodyn::plus {

class PlusGrant final : public GroupChange {
 public:
  PlusGrant() : GroupChange("GRANT", &api::Client::GrantReadGroup, &api::Client::GrantWriteGroup) {}
  std::string Syntax() { return "GRANT{username,mode,group}"; }
};

}  // namespace kestrodyn::plus
