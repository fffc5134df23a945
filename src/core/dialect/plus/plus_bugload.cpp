// @bug.load: the listing attachment through the dialect's LOAD of the feed buffer.
#include "core/dialect/plus/plus_bugload.h"

#include "core/dialect/plus/report_model.h"
#include "core/dialect/plus/support.h"
#include "core/interfaces/command_list.h"
#include "core/interfaces/commander.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "utils/gzip.h"

namespace kestrodyn::plus {

namespace {

// The listing as text: stored gzipped, or as it is; none past the bound.
std::optional<std::string> ListingText(const std::vector<uint8_t>& content) {
  if (content.size() >= 2 && content[0] == 0x1F && content[1] == 0x8B) {
    Result<std::vector<uint8_t>> text = utils::UnGZIPBytes(content, PlusBugLoad::kMaxListing);
    if (!text.Ok()) return std::nullopt;
    return std::string(text->begin(), text->end());
  }
  if (content.size() > PlusBugLoad::kMaxListing) return std::nullopt;
  return std::string(content.begin(), content.end());
}

}  // namespace

PlusBugLoad::PlusBugLoad() {
  Name = "bug.show";
  Named(*this, {{"id", types::NewToken(types::TokenType::NUMBER, "0")}});
  Stack->Open = true;
}

Error PlusBugLoad::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  bug = CalledReport(*this);
  if (!bug) return {};
  interfaces::Interpretable* ent = GetEntity();
  const filerecord::BugAttachment* listing = nullptr;
  for (const filerecord::BugAttachment& a : bug->Attachments)
    if (a.Name == "LISTING") listing = &a;
  std::optional<std::string> text = listing ? ListingText(listing->Content) : std::nullopt;
  if (!text) {
    ent->PutStr("No listing attached.");
    return {};
  }

  auto dialect = ent->GetDialect();
  auto load = dialect ? dialect->GetCommands().Get("load") : nullptr;
  if (load) {
    // The feed buffer serves INPUT too: what it held before comes back once the listing is loaded.
    const std::string before = ent->GetFeedBuffer();
    ent->SetFeedBuffer(*text);
    types::TokenList arg;
    arg.Open = true;
    arg.Push(types::NewToken(types::TokenType::STRING, "!"));
    auto pc = ent->GetLPC();
    (void)load->Execute(nullptr, *ent, arg, std::make_shared<types::Algorithm>(ent->GetDirectAlgorithm()),
                        pc ? *pc : types::CodeRef{});
    ent->SetFeedBuffer(before);
  }
  ent->PutStr("Loaded listing.\r\n");
  return {};
}

}  // namespace kestrodyn::plus
