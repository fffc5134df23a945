// @system.showmotd: the kept message of the day, wrapped line by line.
#include "core/dialect/plus/plus_displaymotd.h"

#include "api/client.h"
#include "core/dialect/plus/plus_common.h"
#include "core/dialect/plus/support.h"
#include "core/dialect/plus/plus_text_wrap.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/interpretable.h"
#include "fmt/kfmt.h"

namespace kestrodyn::plus {

PlusDisplayMOTD::PlusDisplayMOTD() {
  Name = "CONTROL";
  MinParams = 0;
  MaxParams = 1;
  Stack->Open = true;
}

Error PlusDisplayMOTD::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) {
    kfmt::Println(err.Text());
    return err;
  }
  kfmt::Println("In display motd");
  interfaces::Interpretable* ent = GetEntity();
  const std::string motd = PrintableServiceText(api::CONN()->MOTD());
  if (ent && !motd.empty()) {
    const int64_t width = apple2helpers::GetColumns(*ent);
    for (size_t from = 0;;) {
      const size_t at = motd.find("\r\n", from);
      const std::string_view piece = std::string_view(motd).substr(from, at == std::string::npos ? at : at - from);
      ent->PutStr(wrap(piece, width, 0) + "\r\n");
      if (at == std::string::npos) break;
      from = at + 2;
    }
  }
  PushNumber(*this, 0);
  return {};
}

}  // namespace kestrodyn::plus
