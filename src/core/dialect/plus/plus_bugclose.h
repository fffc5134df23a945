// @bug.close{id, comment} and @feature.close: closes the report with the comment.
#pragma once

#include "core/dialect/plus/bug_update.h"

namespace kestrodyn::plus {

class PlusBugClose final : public BugUpdate {
 public:
  PlusBugClose() : BugUpdate(ReportChange::Close) {}
};

}  // namespace kestrodyn::plus
