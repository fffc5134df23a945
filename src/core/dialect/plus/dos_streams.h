// What the six @dos stream commands share: the named "filename", the working folder as their value in an
// expression, the full name of the file, and a failure printed with CR LF, after which a running program goes on.
#pragma once

#include <functional>

#include "base/error.h"
#include "core/dialect/plus/plus_common.h"
#include "core/types/token_list.h"

namespace kestrodyn::dialect {
class CoreFunction;
}
namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::plus {

using StreamWork = std::function<Error(interfaces::Interpretable&, const FilePath&)>;

// Names "filename" with its empty default.
void StreamParams(dialect::CoreFunction& fn);
// The common step, then work on the full name; whenEmpty instead when no name is given. A name that leaves its
// volume prints "Invalid path"; work's error is printed and the "already shown" marker returned.
Error RunStream(dialect::CoreFunction& fn, const types::TokenList& params, const StreamWork& work,
                const std::function<void(interfaces::Interpretable&)>& whenEmpty = {});

}  // namespace kestrodyn::plus
