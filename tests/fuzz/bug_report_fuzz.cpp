// Bug records as the network service sends them: a BSON document or a JSON
// text (one record or a list). What decodes encodes to a form that decodes
// to the same record.
//
// Input: one byte choosing the form, then its bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "filerecord/bug_report.h"
#include "fuzz_input.h"

using namespace kestrodyn;
using filerecord::BugReport;

namespace {

void JSONRoundTrip(const BugReport& first) {
  const Result<BugReport> second = BugReport::FromJSON(first.ToJSON());
  KD_FUZZ_CHECK(second.Ok());
  KD_FUZZ_CHECK(*second == first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  const uint8_t form = in.Byte();
  const std::span<const uint8_t> bytes = in.Rest();
  const std::string text(bytes.begin(), bytes.end());
  switch (form % 3) {
    case 0: {
      const Result<BugReport> first = BugReport::FromBSON(bytes);
      if (!first.Ok()) break;
      const Result<BugReport> second = BugReport::FromBSON(first->ToBSON());
      KD_FUZZ_CHECK(second.Ok());
      KD_FUZZ_CHECK(*second == *first);
      JSONRoundTrip(*first);
      break;
    }
    case 1: {
      const Result<BugReport> first = BugReport::FromJSON(text);
      if (first.Ok()) JSONRoundTrip(*first);
      break;
    }
    case 2: {
      const Result<std::vector<BugReport>> list = filerecord::BugReportsFromJSON(text);
      if (list.Ok())
        for (const BugReport& r : *list) JSONRoundTrip(r);
      break;
    }
  }
  return 0;
}
