// @image.colorspace: the process-wide colour-space byte.
#include "core/dialect/plus/plus_color_space.h"

#include <atomic>

#include "core/dialect/plus/support.h"

namespace kestrodyn::plus {

namespace {

// Any slot's task may set it.
std::atomic<uint8_t> colorSpace{0};

}  // namespace

// Relaxed order is enough because no other data depends on this byte.
uint8_t PNGColorSpace() { return colorSpace.load(std::memory_order_relaxed); }

PlusColorSpace::PlusColorSpace() {
  Name = "COLORSPACE";
  Named(*this, {{"mode", types::NewToken(types::TokenType::NUMBER, "0")}});
  Stack->Open = true;
}

Error PlusColorSpace::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  // The query form leaves the byte alone. A mode of 5 stores 2; the remainder keeps the sign of a
  // negative mode, and the cast then wraps it.
  if (!Query) colorSpace.store(static_cast<uint8_t>(Value(*this, "mode")->AsInteger() % 3), std::memory_order_relaxed);
  PushNumber(*this, PNGColorSpace());
  return {};
}

}  // namespace kestrodyn::plus
