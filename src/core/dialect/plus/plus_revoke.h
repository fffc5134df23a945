// @dos.revoke{username, action, group}: takes the user's read (the default) or write access to the group away.
#pragma once

#include <string>

#include "core/dialect/plus/group_change.h"

namespace kestrodyn::plus {

class PlusRevoke final : public GroupChange {
 public:
  PlusRevoke() : GroupChange("REVOKE", &api::Client::RevokeReadGroup, &api::Client::RevokeWriteGroup) {}
  std::string Syntax() { return "REVOKE{username,mode,group}"; }
};

}  // namespace kestrodyn::plus
