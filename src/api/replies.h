// The service's replies, decoded: the session and message of the day of a login (LOK), and the JSON of remote
// instances (GRO), database rows (DQO) and the rows it pushes for a subscribed table (STI). The text is the service's and hostile: it is parsed with a bound on its nesting, and
// anything but the expected shape is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "api/client.h"
#include "base/error.h"

namespace kestrodyn::api {

// LOK: a 32-byte session, one separator byte, then the message of the day. None when the session is cut short.
struct LoginReply {
  std::string Session;
  std::string MOTD;
};
inline constexpr size_t kSessionBytes = 32;
std::optional<LoginReply> LoginReplyFromLOK(std::span<const uint8_t> payload);

// A JSON list of objects with Host, Port and PID, or null for none; "remote instances: malformed JSON".
Result<std::vector<RemoteInstance>> RemoteInstancesFromJSON(std::string_view text);
// A JSON list of objects, each a row of its members as text, or null for none; "db: malformed JSON rows". A text
// stays as it is, a number takes its shortest form (2e+06, 123456, 0.5), null reads "<nil>", true, false and nested
// values their JSON.
Result<std::vector<DBRow>> DBRowsFromJSON(std::string_view text);

// "db:table:" and one row object.
struct PushedRow {
  std::string Table;  // "db.table"
  DBRow Row;
};
std::optional<PushedRow> PushedRowFromSTI(std::string_view text);

}  // namespace kestrodyn::api
