// File records as cache files keep them: what decodes encodes to a document
// that decodes to the same record.

#include <cstdint>
#include <vector>

#include "filerecord/file_record.h"
#include "fuzz_input.h"

using namespace kestrodyn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Result<filerecord::FileRecord> first = filerecord::FileRecord::UnmarshalBSON({data, size});
  if (!first.Ok()) return 0;
  const std::vector<uint8_t> formed = first->MarshalBSON();
  const Result<filerecord::FileRecord> second = filerecord::FileRecord::UnmarshalBSON(formed);
  KD_FUZZ_CHECK(second.Ok());
  KD_FUZZ_CHECK(*second == *first);
  return 0;
}
