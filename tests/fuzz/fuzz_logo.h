// The Logo dialect the fuzz targets feed: without the extension commands (some of them reach files and the
// network) and without cat, whose full-screen catalog waits for keys.
#pragma once

#include <memory>

#include "core/dialect/logo/dialect_logo.h"

namespace kestrodyn::fuzz {

inline std::shared_ptr<logo::DialectLogo> FuzzLogo() {
  auto d = logo::NewDialectLogo();
  d->PlusFunctions.Content.clear();
  d->ShadowPlusFunctions.Content.clear();
  d->Commands.Content.erase("cat");
  return d;
}

}  // namespace kestrodyn::fuzz
