// The service's JSON replies, decoded: remote instances (GRO), database rows (DQO) and the rows it pushes for a
// subscribed table (STI). The text is the service's and hostile: it is parsed with a bound on its nesting, and
// anything but the expected shape is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/client.h"
#include "base/error.h"

namespace kestrodyn::api {

// A JSON list of objects with Host, Port and PID, or null for none; "remote instances: malformed JSON".
Result<std::vector<RemoteInstance>> RemoteInstancesFromJSON(std::string_view text);
// A JSON list of objects, each a row of its members as text, or null for none; "db: malformed JSON rows".
Result<std::vector<DBRow>> DBRowsFromJSON(std::string_view text);

// "db:table:" and one row object.
struct PushedRow {
  std::string Table;  // "db.table"
  DBRow Row;
};
std::optional<PushedRow> PushedRowFromSTI(std::string_view text);

}  // namespace kestrodyn::api
