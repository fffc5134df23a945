// @db.do{handle, query, varname}: runs a query; its rows wait under the statement id.
#pragma once

#include "core/dialect/plus/db_query.h"

namespace kestrodyn::plus {

class PlusAppDBQuery final : public DBQuery {
 public:
  PlusAppDBQuery() : DBQuery("DQE") {}
};

}  // namespace kestrodyn::plus
