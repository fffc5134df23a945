// Booting a slot from a product container the catalog has just mounted.
#pragma once

#include <string>

#include "base/error.h"

namespace kestrodyn::interfaces {
class Interpretable;
}
namespace kestrodyn::files {
class VskContainer;
}

namespace kestrodyn::editor {

// The name with every "." and its own extension made "." + ext; a name without an extension gets one.
std::string WithExtension(const std::string& name, const std::string& ext);

// Makes the container's start file drive 1's boot disk and asks for the slot's restart; a presentation of the
// same name with the extension ".pre" is handed to the producer for the slot. A container without a start file
// changes nothing. A start file that would lie outside the container is refused.
Error bootStrap(const std::string& path, files::VskContainer& container, interfaces::Interpretable& ent);

}  // namespace kestrodyn::editor
