// Publishing and pulling shared values through the service client.
#include "core/syncmanager/variable_syncher.h"

#include "api/client.h"

namespace kestrodyn::syncmanager {

namespace {
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
}  // namespace

Error VariableSyncher::SetSyncKey(const std::string& key) {
  const std::lock_guard lock(mu_);
  // A client given at construction or attached earlier stays; later calls change only the key.
  if (!conn_) conn_ = api::CONN();
  synckey_ = key;
  return {};
}

std::string VariableSyncher::SyncKey() const {
  const std::lock_guard lock(mu_);
  return synckey_;
}

// Hands out a shared copy, so callers wait for replies without holding mu_ and the client lives
// until they finish.
std::shared_ptr<api::Client> VariableSyncher::Conn() const {
  const std::lock_guard lock(mu_);
  return conn_;
}

Error VariableSyncher::PublishUpdate(const std::string& name, const types::VarValue& v) {
  std::string text = v.Value;
  // The last entry takes precedence over Value, which is sent only when Content is empty.
  if (!v.Content.empty()) {
    if (v.Content.back().Published) return {};
    text = v.Content.back().Value;
  }
  const auto conn = Conn();
  if (!conn) return Error("Not connected");
  // SyncKey() locks mu_ itself, so the mutex must not be held here.
  const std::string payload = conn->Session() + ":" + SyncKey() + ":" + name + ":" + text;
  return conn->SendAndWait("VUP", Bytes(payload), {"VUO"}).err;
}

std::pair<types::VarValue, Error> VariableSyncher::PullUpdate(const std::string& name) {
  const auto conn = Conn();
  if (!conn) return {types::VarValue{}, Error("Not connected")};
  const std::string payload = conn->Session() + ":" + SyncKey() + ":" + name;
  auto reply = conn->SendAndWait("VPU", Bytes(payload), {"VPO"});
  if (reply.err) return {types::VarValue{}, reply.err};
  types::VarValue v;
  const auto& p = reply.message.Payload;
  size_t start = 0;
  bool first = true;
  // Zero bytes separate the pieces, and i runs to p.size() so that the end closes the last one:
  // "5", 0, "a" gives Value "5" and one entry "a". An empty payload gives an empty Value and no
  // entries.
  for (size_t i = 0; i <= p.size(); i++) {
    if (i < p.size() && p[i] != 0) continue;
    std::string piece(p.begin() + static_cast<std::ptrdiff_t>(start), p.begin() + static_cast<std::ptrdiff_t>(i));
    if (first)
      v.Value = std::move(piece);
    else
      v.Content.push_back({std::move(piece), false});
    first = false;
    start = i + 1;
  }
  return {v, {}};
}

std::shared_ptr<VariableSyncher> Sync() {
  // Built on the first call without a client, so requests return "Not connected" until SetSyncKey
  // has attached one.
  static const auto sync = std::make_shared<VariableSyncher>();
  return sync;
}

}  // namespace kestrodyn::syncmanager
