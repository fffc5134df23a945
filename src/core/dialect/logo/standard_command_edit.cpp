// EDIT: the editor opened on the workspace's command procedures, its keys, and the accepted text applied.
#include "core/dialect/logo/standard_command_edit.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "core/dialect/logo/workspace_files.h"
#include "core/dialect/token_classes.h"
#include "core/editor/core_edit.h"
#include "core/editor/view_guard.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/hardware/apple2helpers/clipboard.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/interpreter/line_editor.h"
#include "core/memory/key_codes.h"
#include "core/settings/settings.h"
#include "runestring/rune_string.h"

namespace kestrodyn::logo {

namespace {

// Meta keys off while EDIT runs, and back as they were before it on every way out: the setting is the whole
// program's, and a view already open below may have it off.
class EditMetaModeOff {
 public:
  EditMetaModeOff() : before_(settings::DisableMetaMode.load(std::memory_order_relaxed)) {
    settings::DisableMetaMode.store(true, std::memory_order_relaxed);
  }
  ~EditMetaModeOff() { settings::DisableMetaMode.store(before_, std::memory_order_relaxed); }
  EditMetaModeOff(const EditMetaModeOff&) = delete;
  EditMetaModeOff& operator=(const EditMetaModeOff&) = delete;

 private:
  bool before_;
};

// At most max bytes of UTF-8 text, cut before a character it would split.
std::string_view utf8Prefix(std::string_view text, size_t max) {
  if (text.size() <= max) return text;
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) end--;
  return text.substr(0, end);
}

// The lines as typed, without the colour codes the editor keeps among a line's characters.
std::string acceptedText(editor::CoreEdit& e) {
  std::string out;
  for (const runestring::RuneString& line : e.GetRawContent()) {
    if (!out.empty()) out += "\r\n";
    out += line.String();
  }
  return out;
}

}  // namespace

std::string EditorText(interfaces::Interpretable& ent) {
  auto d = ent.GetDialect();
  if (!d) return {};
  std::vector<std::string> names = d->GetDynamicCommands();
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& name : names) {
    const std::vector<std::string> lines = d->GetDynamicCommandDef(name);
    if (lines.empty()) continue;
    if (!text.empty()) text += "\r\n\r\n";
    for (size_t i = 0; i < lines.size(); i++) text += (i ? "\r\n" : "") + lines[i];
  }
  return text;
}

std::vector<std::string> CommandWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, open = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      open = true;
    } else if (c == ' ' && !quoted) {
      if (open) words.push_back(std::move(word));
      word.clear();
      open = false;
    } else {
      word += c;
      open = true;
    }
  }
  if (open) words.push_back(std::move(word));
  return words;
}

std::pair<int64_t, Error> StandardCommandEDIT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller, const types::TokenList&,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  const EditMetaModeOff meta;
  save = false;
  textMode = false;
  caller.SetBuffer(runestring::RuneString{});
  {
    editor::ViewGuard screen(caller, {.metaOff = false, .monitor = true, .ignoreSpecial = true});
    apple2helpers::TEXTMAX(caller);
    edit = editor::NewCoreEdit(caller, kTitle, EditorText(caller), true, true);
    edit->SetColours(15, 2, 15, 5, 14, 2);
    edit->SetEventHandler(this);
    edit->Parent = this;
    BindEditorActions(*edit);
    edit->Run();
  }
  if (!save) return {0, {}};
  // The lines' own errors are dropped as LOAD drops them; the bound on applies inside one another still ends
  // the applies around this one.
  return {0, ApplyLogoText(caller, acceptedText(*edit))};
}

bool StandardCommandEDIT::OnEditorKeypress(editor::CoreEdit& e, int32_t key) {
  switch (key) {
    case memory::key::F2:
      save = true;
      e.Running = false;
      return true;
    case memory::key::F5: {
      const bool wide = apple2helpers::GetColumns(*e.Int) == 80;
      if (wide) {
        apple2helpers::TEXT40(*e.Int);
      } else {
        apple2helpers::TEXT80(*e.Int);
      }
      e.Width = wide ? 40 : 80;
      e.Display();
      return true;
    }
    case memory::key::Delete:
      e.DeleteCurrentLine();
      // Quit asks before it drops a change.
      e.Changed = true;
      return false;
    case memory::key::Insert: e.Overwrite = !e.Overwrite; return false;
    case memory::key::ShiftInsert:
      if (Result<std::string> clip = apple2helpers::ReadClipboard(); clip.Ok())
        e.Int->SetBuffer(runestring::Cast(utf8Prefix(*clip, interpreter::kMaxPaste)));
      return true;
    case memory::key::Escape: return CommandPrompt(e);
    default: return false;
  }
}

bool StandardCommandEDIT::CommandPrompt(editor::CoreEdit& e) {
  const std::vector<std::string> words = CommandWords(e.PromptString("Command: ", ""));
  if (words.empty()) return false;
  const std::string command = dialect::Lower(words[0]);
  if (command == "s") {
    save = true;
    e.Running = false;
    return true;
  }
  if (command == "x") {
    if (e.Changed && dialect::Lower(e.PromptString("Save changes (y/n)? ", "n")) == "y") save = true;
    e.Running = false;
    return true;
  }
  if (command == "f") {
    const auto [line, column] = e.SearchForward(words.size() > 1 ? words[1] : "");
    if (line >= 0) {
      e.GotoLine(line);
      e.GotoColumn(column);
    }
  } else if (command == "r" && words.size() >= 3) {
    e.ReplaceAll(words[1], words[2]);
    e.GotoColumn(e.Column);
  }
  return false;
}

}  // namespace kestrodyn::logo
