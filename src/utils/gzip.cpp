// gzip through zlib: one member written, and every member of the data read within the size bound.
#include "utils/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "base/panic.h"

namespace kestrodyn::utils {

namespace {

constexpr int kGzipWindow = 15 + 16;  // zlib's way of asking for a gzip wrapper
// Output grows by at most this much for each inflate call, so memory follows what the data really
// holds.
constexpr std::size_t kChunk = 64 * 1024;

bool StartsMember(std::span<const uint8_t> data) { return data.size() >= 2 && data[0] == 0x1F && data[1] == 0x8B; }

}  // namespace

std::vector<uint8_t> GZIPBytes(std::span<const uint8_t> bytes) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw Panic("gzip: cannot start compression");
  }
  // The bound is asked after deflateInit2 so that it counts the gzip wrapper too; the single
  // Z_FINISH call below relies on the whole member fitting.
  std::vector<uint8_t> out(deflateBound(&zs, bytes.size()));
  zs.next_in = const_cast<Bytef*>(bytes.data());
  zs.avail_in = static_cast<uInt>(bytes.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw Panic("gzip: compression failed");
  return out;
}

Result<std::vector<uint8_t>> UnGZIPBytes(std::span<const uint8_t> data, std::optional<std::size_t> maxSize) {
  if (!StartsMember(data)) return Error("gzip: invalid header");
  // One below the maximum, so that limit + 1 in the loop does not wrap to zero when no limit is
  // given.
  const std::size_t limit = maxSize.value_or(std::numeric_limits<std::size_t>::max() - 1);

  z_stream zs{};
  if (inflateInit2(&zs, kGzipWindow) != Z_OK) throw Panic("gzip: cannot start decompression");
  zs.next_in = const_cast<Bytef*>(data.data());
  // Taken from the pointer because inflateReset sets zs.total_in back to zero between members.
  const auto consumed = [&] { return static_cast<std::size_t>(zs.next_in - data.data()); };
  std::vector<uint8_t> out;
  Error err;
  for (;;) {
    if (zs.avail_in == 0) {
      zs.avail_in = static_cast<uInt>(std::min<std::size_t>(data.size() - consumed(), std::numeric_limits<uInt>::max()));
    }
    // Room for one byte beyond the limit tells a stream that ends there from
    // one that goes on past it.
    const std::size_t before = out.size();
    // With a limit of 10 the first room is 11; once 10 bytes are out, room is 1, and only a stream
    // that goes on fills it.
    const std::size_t room = std::min(kChunk, limit + 1 - before);
    out.resize(before + room);
    zs.next_out = out.data() + before;
    zs.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&zs, Z_NO_FLUSH);
    out.resize(before + room - zs.avail_out);
    // Tested before rc, so a stream that ends on the extra byte is refused as well.
    if (out.size() > limit) {
      err = Error(kGzipTooLarge);
      break;
    }
    if (rc == Z_OK) continue;
    if (rc == Z_STREAM_END) {
      const std::span<const uint8_t> rest = data.subspan(consumed());
      if (rest.empty()) break;
      if (!StartsMember(rest)) {
        err = Error("gzip: invalid header");
        break;
      }
      // Input position and out carry over, so the limit covers all members together.
      inflateReset(&zs);
      continue;
    }
    // Room is never zero here, so Z_BUF_ERROR with all input consumed means the member breaks off.
    err = Error(rc == Z_BUF_ERROR && consumed() == data.size() ? "gzip: unexpected end of data" : "gzip: corrupt data");
    break;
  }
  inflateEnd(&zs);
  if (err) return err;
  return out;
}

}  // namespace kestrodyn::utils
