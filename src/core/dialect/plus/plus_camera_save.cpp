// @camera.params: the camera parameter text, the JSON of the record with apostrophes for quotes and no braces.
#include "core/dialect/plus/plus_camera_save.h"

#include <algorithm>

#include "core/dialect/plus/camera_command.h"
#include "core/dialect/plus/support.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/types/persp_camera_data.h"
#include "fmt/kfmt.h"

namespace kestrodyn::plus {

// Turns the selected camera into text or restores it from text, depending on whether the stack
// holds an argument. Both directions swap quotes and apostrophes and differ only in who supplies
// the outer braces.
PlusCameraSave::PlusCameraSave() {
  Name = "Activate";
  MinParams = 0;
  MaxParams = 1;
  Stack->Open = true;
}

Error PlusCameraSave::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  types::PerspCameraData camera = SelectedCamera(*ent);
  if (Stack->Size() == 0) {
    std::string text = camera.String();
    // This return also protects the brace removal below, which needs at least two characters.
    if (text.empty()) {
      PushString(*this, "");
      return {};
    }
    std::replace(text.begin(), text.end(), '"', '\'');
    text = text.substr(1, text.size() - 2);
    PushString(*this, text);
    (void)apple2helpers::WriteClipboard(text);
    return {};
  }
  // Undoes the saved form: 'a':1 becomes {"a":1}. Every apostrophe is turned into a quote,
  // including one inside a value.
  std::string text = "{" + Stack->Pop()->Content + "}";
  std::replace(text.begin(), text.end(), '\'', '"');
  kfmt::Println("JSON:", text);
  camera.FromString(text);
  PushNumber(*this, 0);
  return {};
}

}  // namespace kestrodyn::plus
