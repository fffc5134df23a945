// What a caller of the editor hears during a run: its beginning and end, every key first, cursor moves and the
// mouse.
#pragma once

#include <cstdint>

namespace kestrodyn::editor {

class CoreEdit;

class CoreEditListener {
 public:
  virtual ~CoreEditListener() = default;

  virtual void OnEditorBegin(CoreEdit& edit) = 0;
  // Never called by the editor itself.
  virtual void OnEditorChange(CoreEdit& edit) = 0;
  virtual void OnEditorExit(CoreEdit& edit) = 0;
  // True: the key is handled, and the editor's hooks and key map are skipped.
  virtual bool OnEditorKeypress(CoreEdit& edit, int32_t key) = 0;
  virtual void OnEditorMove(CoreEdit& edit) = 0;
  virtual void OnMouseClick(CoreEdit& edit, bool left, bool right) = 0;
  virtual void OnMouseMove(CoreEdit& edit, int64_t column, int64_t row) = 0;
};

}  // namespace kestrodyn::editor
