// Shared values on the network service: the group key a program works in, and publishing and pulling one value.
//
//   syncmanager::Sync()->SetSyncKey(key);                 // attaches the process-wide service client
//   Error e = syncmanager::Sync()->PublishUpdate("score", v);
//   auto [value, err] = syncmanager::Sync()->PullUpdate("score");
//
// Requests block their caller until the reply arrives or the client's reply wait ends.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "base/error.h"
#include "core/types/var_value.h"

namespace kestrodyn::api {
class Client;
}

namespace kestrodyn::syncmanager {

class VariableSyncher {
 public:
  // A client given here is used in place of the process-wide one.
  explicit VariableSyncher(std::shared_ptr<api::Client> conn = nullptr) : conn_(std::move(conn)) {}

  // The key names a group peers meet on; it is not printed.
  Error SetSyncKey(const std::string& key);
  std::string SyncKey() const;
  // Sends the newest unpublished text ("VUP"); a value whose newest entry is published sends nothing.
  Error PublishUpdate(const std::string& name, const types::VarValue& v);
  // "VPU": the value's text, then its context entries, none published.
  std::pair<types::VarValue, Error> PullUpdate(const std::string& name);

 private:
  std::shared_ptr<api::Client> Conn() const;

  // Executor tasks of several slots may set the key at once.
  mutable std::mutex mu_;
  std::shared_ptr<api::Client> conn_;
  std::string synckey_;
};

// The process-wide synchroniser shared by all slots.
std::shared_ptr<VariableSyncher> Sync();

}  // namespace kestrodyn::syncmanager
