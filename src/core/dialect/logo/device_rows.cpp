// Logo's primitive rows for one area: Camera, tone and wait; keyboard reading; data files and the transcript.
#include "core/dialect/logo/primitive_rows.h"

namespace kestrodyn::logo {

std::span<const applesoft::StatementRow> DeviceCommandRows() { return {}; }
std::span<const applesoft::FunctionRow> DeviceFunctionRows() { return {}; }

}  // namespace kestrodyn::logo
