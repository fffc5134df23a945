// Access to the built-in file set compiled into the program: find a file by its path in the set, or list them all.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

// The built-in file set, embedded at build time: machine profiles, ROM
// images, fonts, images, boot programs and help pages, named by their path
// within the set ("profile/apple2.yaml").
namespace kestrodyn::assets {

std::optional<std::span<const uint8_t>> Find(std::string_view name);
// As Find, failing with "Asset <name> not found".
Result<std::span<const uint8_t>> Get(std::string_view name);
std::vector<std::string> Names();

}  // namespace kestrodyn::assets
