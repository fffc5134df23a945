// @db.dosub{handle, query, varname}: runs a query and keeps the rows later added to its table coming, until
// @db.unsub.
#pragma once

#include "core/dialect/plus/db_query.h"

namespace kestrodyn::plus {

class PlusAppDBQuerySub final : public DBQuery {
 public:
  PlusAppDBQuerySub() : DBQuery("DQS") {}
};

}  // namespace kestrodyn::plus
