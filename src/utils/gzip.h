// gzip compression of bytes, and decompression bounded by a size limit, for states, recordings and packed words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/error.h"

namespace kestrodyn::utils {

// The error of content beyond the limit given to UnGZIPBytes.
inline constexpr const char* kGzipTooLarge = "gzip: content larger than allowed";

// One gzip member holding the bytes, at the default compression level.
std::vector<uint8_t> GZIPBytes(std::span<const uint8_t> bytes);

// The content of gzip data (one or more members). Data that is not gzip, is
// damaged or breaks off is an error, as is content beyond maxSize bytes when
// a limit is given (nothing beyond the limit is decompressed).
Result<std::vector<uint8_t>> UnGZIPBytes(std::span<const uint8_t> data,
                                         std::optional<std::size_t> maxSize = std::nullopt);

}  // namespace kestrodyn::utils
