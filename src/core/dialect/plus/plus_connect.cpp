// @share.connect: the access check with the service, then the session in the target slot.
#include "core/dialect/plus/plus_connect.h"

#include "api/client.h"
#include "core/dialect/plus/plus_common.h"
#include "core/dialect/plus/share_sessions.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/interpretable.h"

namespace kestrodyn::plus {

namespace {

constexpr int64_t kBasePort = 8580;
constexpr int64_t kSharedSlots = 8;

}  // namespace

PlusConnect::PlusConnect() {
  Name = "CONNECT";
  MinParams = 2;
  MaxParams = 3;
  Stack->Open = true;
}

Error PlusConnect::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  const std::string host = TextAt(params, 0);
  const int64_t port = IntAt(params, 1);
  const int64_t slot = params.Size() > 2 ? IntAt(params, 2) : SlotOf(*ent);
  auto holder = SessionHolder(*ent, slot, true);
  if (!holder.Ok()) return holder.Err();
  const std::string service = ":" + std::to_string(port);
  auto conn = api::CONN();
  if (!conn) return Error("Not connected");
  Result<std::vector<uint8_t>> token = conn->GetRemoteToken(host, service);
  // The service's text reaches the screen's DOS-command capture: no control character of its own.
  if (!token.Ok()) return PrintFailure(*ent, PrintableServiceText(token.Err().Text()));
  // A host that checks tokens takes only the one the service gave for it.
  (*holder)->ConnectRemote(host, service, (port - kBasePort) % kSharedSlots, std::string(token->begin(), token->end()));
  PushNumber(*this, (*holder)->GetMemIndex());
  return {};
}

}  // namespace kestrodyn::plus
