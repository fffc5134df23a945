// An editor listener that acts on nothing: the report views and the feedback editor override what they use.
#pragma once

#include <cstdint>

#include "core/editor/core_edit_listener.h"

namespace kestrodyn::plus {

class ViewListener : public editor::CoreEditListener {
 public:
  void OnEditorBegin(editor::CoreEdit&) override {}
  void OnEditorChange(editor::CoreEdit&) override {}
  void OnEditorExit(editor::CoreEdit&) override {}
  bool OnEditorKeypress(editor::CoreEdit&, int32_t) override { return false; }
  void OnEditorMove(editor::CoreEdit&) override {}
  void OnMouseClick(editor::CoreEdit&, bool, bool) override {}
  void OnMouseMove(editor::CoreEdit&, int64_t, int64_t) override {}
};

}  // namespace kestrodyn::plus
