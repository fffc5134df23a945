// Replies of the network service as they arrive: lists of remote instances (GRO), database rows (DQO) and rows
// pushed for a subscribed table (STI). Any text decodes or is refused, however deeply it nests.
//
// Input: one byte choosing the reply, then its text.

#include <cstdint>
#include <string_view>

#include "api/replies.h"
#include "fuzz_input.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  const uint8_t which = in.Byte();
  const std::span<const uint8_t> bytes = in.Rest();
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  switch (which % 3) {
    case 0: {
      const auto list = api::RemoteInstancesFromJSON(text);
      // Every instance is an object of at least two bytes.
      if (list.Ok()) KD_FUZZ_CHECK(list->size() <= text.size() / 2);
      break;
    }
    case 1: {
      const auto rows = api::DBRowsFromJSON(text);
      if (rows.Ok()) KD_FUZZ_CHECK(rows->size() <= text.size() / 2);
      break;
    }
    case 2: {
      const auto pushed = api::PushedRowFromSTI(text);
      if (pushed) KD_FUZZ_CHECK(pushed->Table.size() < text.size());
      break;
    }
  }
  return 0;
}
