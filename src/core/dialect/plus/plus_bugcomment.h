// @bug.comment{id, comment} and @feature.comment: adds the comment to the report; its state stays.
#pragma once

#include "core/dialect/plus/bug_update.h"

namespace kestrodyn::plus {

class PlusBugComment final : public BugUpdate {
 public:
  PlusBugComment() : BugUpdate(ReportChange::Comment) {}
};

}  // namespace kestrodyn::plus
