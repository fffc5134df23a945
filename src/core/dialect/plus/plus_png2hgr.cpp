// @image.draw: the file read through the file layer and handed to the machine helpers' dithering.
#include "core/dialect/plus/plus_png2hgr.h"

#include <span>

#include "core/dialect/plus/image_name.h"
#include "core/dialect/plus/support.h"
#include "core/dialect/reported.h"
#include "core/hardware/apple2helpers/dither.h"
#include "core/interfaces/interpretable.h"
#include "files/file_layer.h"
#include "files/file_store.h"
#include "files/path.h"

namespace kestrodyn::plus {

namespace {

// Far above any picture that fits the dithering's largest side; a longer file is a read error.
constexpr size_t kMaxPictureBytes = size_t{64} << 20;

// The kernels of methods 0 to 6.
const apple2helpers::DiffusionMatrix& Kernel(int64_t method) {
  switch (method) {
    case 1: return apple2helpers::Atkinson();
    case 2: return apple2helpers::Burkes();
    case 3: return apple2helpers::Stucki();
    case 4: return apple2helpers::FloydSteinberg();
    case 5: return apple2helpers::Sierra3Row();
    case 6: return apple2helpers::JaJuNi();
    default: return apple2helpers::RedirEdiz();
  }
}

}  // namespace

PlusPNG2HGR::PlusPNG2HGR() {
  Name = "PNG2HGR";
  Named(*this, {{"image", types::NewToken(types::TokenType::STRING, "")},
                {"brightness", types::NewToken(types::TokenType::NUMBER, "0.997")},
                {"method", types::NewToken(types::TokenType::NUMBER, "0")},
                {"perceptual", types::NewToken(types::TokenType::NUMBER, "0")}});
  Stack->Open = true;
}

Error PlusPNG2HGR::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (ent && !Query) {
    const std::string image = Value(*this, "image")->Content;
    const auto gamma = static_cast<float>(Value(*this, "brightness")->AsExtended());
    const int64_t method = Value(*this, "method")->AsInteger() % 8;
    const bool perceptual = Value(*this, "perceptual")->AsInteger() != 0;
    const std::string folder = files::GetPath(image), name = files::GetFilename(image);
    if (files::Layer()->ExistsViaProvider(folder, name)) {
      auto file = files::ReadBytesViaProvider(folder, name, kMaxPictureBytes);
      if (!file.Ok()) {
        ent->PutStr("I/O Error");
        return dialect::Reported();
      }
      const std::span<const uint8_t> bytes = file->Content;
      // A picture that does not decode leaves the page cleared, and nothing is said.
      if (method == 7)
        (void)apple2helpers::HGRDitherBayer4x4(*ent, bytes, gamma, perceptual);
      else if (method >= 0)
        (void)apple2helpers::HGRDither(*ent, bytes, gamma, Kernel(method), perceptual);
    }
  }
  PushString(*this, Backdrop());
  return {};
}

}  // namespace kestrodyn::plus
