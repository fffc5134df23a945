// EDIT: choosing program or file mode, building the content, running the editor and taking the accepted text back.
#include "core/dialect/applesoft/standard_command_edit.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "base/clock.h"
#include "core/dialect/applesoft/program_text.h"
#include "core/dialect/applesoft/standard_command_load.h"
#include "core/editor/view_guard.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/key_codes.h"
#include "core/memory/memory_map.h"
#include "files/file_layer.h"
#include "files/file_meta.h"
#include "files/path.h"
#include "fmt/kfmt.h"
#include "utils/files.h"
#include "utils/number.h"
#include "utils/text.h"

namespace kestrodyn::applesoft {

using editor::CoreEdit;
using types::TokenType;

namespace {

const Error kCannotEditBinary("CANNOT EDIT BINARY FILE");
const Error kEditFileTooLarge("FILE TOO LARGE");

std::string EditPlainText(CoreEdit& e) {
  std::string out;
  for (const runestring::RuneString& line : e.GetRawContent()) {
    if (!out.empty()) out += "\r\n";
    out += line.String();
  }
  return out;
}

// Formats a row as decimal code points for the log: "AB" becomes [65 66] and an empty row [].
std::string EditRowCodes(const runestring::RuneString& line) {
  std::string out;
  for (char32_t c : line.Runes) out += (out.empty() ? "" : " ") + std::to_string(static_cast<uint32_t>(c));
  return "[" + out + "]";
}

}  // namespace

std::string Pad(const std::string& text, size_t width) {
  // The comparison comes first because both sizes are unsigned, and width minus a larger size
  // would wrap to a huge count.
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string FileText(const std::vector<uint8_t>& bytes) {
  return UnescapeProgramLine(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ListingText(types::Algorithm code, const std::string& prefix, const std::string& gap,
                        const std::string& lineEnd, const std::function<std::string(const types::TokenList&)>& text) {
  std::string out;
  const int64_t high = code.GetHighIndex();
  if (high < 0 && code.Size() == 0) return out;
  const size_t width = std::to_string(high).size();
  // NextAfter answers -1 past the last line, which ends the walk.
  for (int64_t n = code.GetLowIndex(); n != -1; n = code.NextAfter(n)) {
    const types::Line& line = code.Get(n).first;
    for (size_t i = 0; i < line.size(); i++) {
      if (i > 0) out += "\r\n";
      out += prefix + Pad(i == 0 ? std::to_string(n) : ":", width) + prefix + gap + text(line[i]);
    }
    // When lineEnd is empty this leaves a blank row between program lines; AcceptProgram skips
    // such rows when the text comes back.
    out += "\r\n" + lineEnd + "\r\n";
  }
  return out;
}

// Decides from the argument between the program and a file, builds the text, and runs the editor
// until the user leaves without saving or the text has been taken. A file that cannot be written
// brings the editor back; an accepted program leaves the loop and is stored by AcceptProgram.
std::pair<int64_t, Error> StandardCommandEDIT::Execute(const std::shared_ptr<interfaces::Producable>&,
                                                       interfaces::Interpretable& caller,
                                                       const types::TokenList& tokens,
                                                       std::shared_ptr<types::Algorithm>, types::CodeRef) {
  textMode = false;
  editor::ViewGuard meta(caller, {.metaOff = true, .monitor = false, .ignoreSpecial = false});
  caller.SetBuffer(runestring::RuneString{});
  richText = false;
  kfmt::Println("EDIT [ " + caller.TokenListAsString(tokens) + " ]");

  int64_t row = 0;
  if (tokens.Size() > 0) {
    // The token contents are joined first, so a file name that was split into several tokens
    // becomes one piece again.
    std::string a;
    for (const auto& t : tokens.Content)
      if (t) a += t->Content;
    kfmt::Println("Concat edit param [" + a + "]");
    types::TokenList arg;
    arg.Open = true;
    // Text that reads as a non-zero integer becomes a number and so a row; other text becomes a
    // string and so a file name.
    if (utils::StrToInt(a) != 0) {
      arg.Push(types::NewToken(TokenType::NUMBER, a));
    } else if (!a.empty()) {
      arg.Push(types::NewToken(TokenType::STRING, a));
    }
    types::TokenPtr r;
    if (auto dia = caller.GetDialect(); dia && arg.Size() > 0) r = dia->ParseTokensForResult(caller, arg).first;
    if (r && r->Type != TokenType::UNKNOWN) {
      if (r->IsNumeric()) {
        // Rows count from 1 for the user and from 0 in the editor, so EDIT 3 gives row 2.
        row = r->AsInteger() - 1;
      } else {
        textMode = true;
        std::string wd = caller.GetWorkDir();
        while (!wd.empty() && wd.front() == '/') wd.erase(0, 1);
        while (!wd.empty() && wd.back() == '/') wd.pop_back();
        const std::string& name = r->Content;
        // A relative name is put under the work directory and the whole path is lower-cased:
        // "/docs/" with "Notes.txt" gives docs/notes.txt. A name that starts with a slash ignores
        // the work directory.
        textFile = utils::LowerASCII(!wd.empty() && !name.starts_with("/") ? wd + "/" + name : name);
      }
    }
  }

  std::string content;
  std::string dir, file;
  bool exists = false;
  if (textMode) {
    const std::string ext = files::GetExt(textFile);
    kfmt::Println("Ext = " + ext);
    richText = !files::IsPlain(ext);
    // Binary files and bad paths are refused before the lock is taken, so these returns have
    // nothing to release.
    if (files::IsBinary(ext)) return {0, kCannotEditBinary};
    kfmt::Println("filename = " + textFile);
    dir = files::GetPath(textFile);
    file = files::GetFilename(textFile);
    if (auto parts = files::CheckedParts(dir, file); !parts.Ok()) return {0, parts.Err()};
    auto layer = files::Layer();
    exists = layer->ExistsViaProvider(dir, file);
    // A file that does not exist yet is neither locked nor read, and the editor opens on empty
    // text.
    if (exists) {
      if (Error err = layer->LockViaProvider(dir, file)) return {0, err};
      auto read = layer->ReadBytesViaProvider(dir, file, kMaxFileBytes);
      if (!read.Ok()) {
        // Opening on nothing would let Save overwrite the file with it.
        (void)layer->UnlockViaProvider(dir, file);
        // The size limit's own error is replaced by the message EDIT uses; other read errors pass
        // through unchanged.
        return {0, read.Err().Text() == utils::kFileTooLarge ? kEditFileTooLarge : read.Err()};
      }
      content = FileText(read->Content);
    }
  } else {
    content = ListingText(caller.GetCode(), "", "  ", "",
                          [&caller](const types::TokenList& t) { return caller.TokenListAsString(t); });
  }
  kfmt::Println(std::string("Rich text file: ") + (richText ? "true" : "false"));

  std::string failure;
  for (;;) {
    // The flag is cleared before each round, so a save that failed last time cannot make a later
    // cancel look like a save.
    save = false;
    RunEditor(caller, content, row, failure);
    if (!save) {
      // Leaving without saving releases the lock, which was taken only if the file existed.
      if (textMode && exists) (void)files::Layer()->UnlockViaProvider(dir, file);
      return {0, {}};
    }
    if (!textMode) break;
    if (Error err = WriteFile(dir, file); err) {
      // The text is kept: the editor comes back on it with the reason in its title bar.
      content = richText ? edit->GetText() : EditPlainText(*edit);
      // The cursor goes back to the line the user was on, not to the row given with the command.
      row = edit->Line;
      apple2helpers::BeepError(caller);
      failure = err.Text();
      continue;
    }
    apple2helpers::PutStr(caller, "Saved " + textFile);
    return {0, {}};
  }

  const std::vector<std::string> rejected = AcceptProgram(caller);
  // Rejected rows are not part of the stored program; this message is how the user learns which
  // ones were left out.
  for (const std::string& r : rejected) apple2helpers::PutStr(caller, "?NO LINE NUMBER: " + r + "\r\n");
  return {0, {}};
}

void StandardCommandEDIT::RunEditor(interfaces::Interpretable& caller, const std::string& content, int64_t row,
                                    const std::string& subtitle) {
  editor::ViewGuard screen(caller, {.metaOff = false, .monitor = true, .ignoreSpecial = true});
  apple2helpers::TEXTMAX(caller);
  // The editor is held in a member because its text is still read after Run has returned, by
  // AcceptProgram, WriteFile and the retry in Execute. The next call replaces it.
  edit = editor::NewCoreEdit(caller, "EDIT (F2=Accept Changes, ESC=Cancel)", content, true, !textMode);
  edit->ShowSwatch = textMode;
  edit->BarFG = 15;
  edit->BarBG = textMode ? 6 : 3;
  edit->BGColor = 0;
  edit->FGColor = 15;
  edit->Title = textMode ? std::string(richText ? "EDIT (RICH TEXT) File: " : "EDIT (PLAIN TEXT) File: ") + textFile
                         : "EDIT (BASIC)";
  edit->SubTitle = subtitle;
  struct HookRow {
    char letter;
    const char* description;
    editor::CoreEditFunc hook;
  };
  const HookRow hooks[] = {
      {'Q', "Quit", EditorExit},    {'K', "Kill", EditorCut},     {'U', "Unkill", EditorUncut},
      {'O', "Save", EditorSave},    {'Y', "Redo", EditorRedo},    {'Z', "Undo", EditorUndo},
      {'S', "Select", EditorSelect}, {'C', "Copy", EditorCopy},   {'X', "Cut", EditorCutSel},
      {'V', "Paste", EditorPaste},  {'W', "Where", EditorFind},
  };
  for (const HookRow& h : hooks) edit->RegisterCommand(memory::key::CtrlShift(h.letter), h.description, true, h.hook);
  // The colour commands are offered for rich text alone, since a plain file is saved as bare rows
  // without colour.
  if (richText) {
    edit->RegisterCommand(memory::key::CtrlShift('F'), "FgCol", true, EditorFG);
    edit->RegisterCommand(memory::key::CtrlShift('B'), "BgCol", true, EditorBG);
  }
  edit->RegisterCommand(memory::key::CtrlShift('E'), "Chars", true, EditorChar);
  edit->RegisterCommand(memory::key::CtrlShift('H'), "KeyHelp", true, ShowKeymap);
  // The save handler finds this command through Parent, so it has to be set before Run starts.
  edit->Parent = this;
  if (richText) {
    edit->ShowColor = true;
    edit->ShowOverwrite = true;
  }
  edit->SetEventHandler(this);
  // Row 0 and below leave the cursor where the editor puts it, which covers EDIT without an
  // argument and EDIT 1.
  if (row > 0) edit->GotoLine(row);
  edit->Run();
}

std::vector<std::string> StandardCommandEDIT::AcceptProgram(interfaces::Interpretable& caller) {
  std::vector<std::string> rejected;
  // The old program is dropped first, because Parse adds rows one at a time and lines deleted in
  // the editor would otherwise survive.
  caller.SetCode(types::Algorithm());
  const std::vector<runestring::RuneString> rows = edit->GetRawContent();
  auto dia = caller.GetDialect();
  if (!dia) return rejected;
  kfmt::Println("EDIT parsed by " + caller.GetName());
  Clock& clock = apple2helpers::GetClock();
  const int64_t start = clock.NowNanos();
  {
    SkipMemParseScope skip(dia);
    for (const runestring::RuneString& r : rows) {
      const std::string text = r.String();
      kfmt::Println("*** " + text + " " + EditRowCodes(r));
      if (text.empty()) continue;
      // An unnumbered row would run as a typed line once the editor has closed (NEW would undo the edit).
      if (!IsStoredLine(*dia, text)) {
        rejected.push_back(text);
        continue;
      }
      caller.Parse(text);
    }
  }
  fixMemoryPtrs(caller);
  kfmt::Println("Parse completed in " + std::to_string(static_cast<double>(clock.NowNanos() - start) / 1e6) + "ms");
  return rejected;
}

Error StandardCommandEDIT::WriteFile(const std::string& dir, const std::string& file) {
  // Rich text is escaped at this point and not earlier, so the text Execute keeps after a failed
  // write is still unescaped and is not escaped twice on the next try.
  const std::string text = richText ? utils::Escape(edit->GetText()) : EditPlainText(*edit);
  return files::Layer()->WriteBytesViaProvider(
      dir, file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void StandardCommandEDIT::OnEditorBegin(CoreEdit& e) {
  e.Int->PutStr("\a");
  // Changed starts out false, so it reflects edits made after the editor has opened.
  e.Changed = false;
}

void StandardCommandEDIT::OnEditorExit(CoreEdit& e) { apple2helpers::Clearscreen(*e.Int); }

// Returns true for a key that is finished with here. The keys 0xE009 and 0xE008 take effect but
// still end in false.
bool StandardCommandEDIT::OnEditorKeypress(CoreEdit& e, int32_t key) {
  // While text is being selected, Escape ends the selection and goes no further; otherwise it
  // falls through and is answered with false.
  if (key == memory::key::Escape && e.SelMode) {
    e.SelectMode(false);
    return true;
  }
  if (key == 0xE009) {
    e.DeleteCurrentLine();
    e.Changed = true;
  }
  if (key == 0xE008) e.Overwrite = !e.Overwrite;
  // The colour and shade keys below apply to files only; a program listing takes no colours.
  if (!textMode) return false;
  if (key >= 0xE100 && key <= 0xE10F) {
    // Each block of sixteen keys maps to colours 0 to 15 by its offset, so 0xE105 sets the text
    // colour to 5 and 0xE115 the background to 5.
    e.InsFGColor = key - 0xE100;
  } else if (key >= 0xE110 && key <= 0xE11F) {
    e.InsBGColor = key - 0xE110;
  } else if (key >= 0xE120 && key <= 0xE127) {
    // The low three bits hold the shade, so 0xE125 gives 5.
    e.Shade = key & 7;
  } else if (key == 0xE01E) {
    std::swap(e.FGColor, e.BGColor);
  } else {
    return false;
  }
  return true;
}

void StandardCommandEDIT::OnMouseClick(CoreEdit& e, bool left, bool right) {
  kfmt::Println(std::string("Mouse Buttons at (") + (left ? "true" : "false") + ", " + (right ? "true" : "false") +
                 ")");
  if (!left) return;
  const int slot = static_cast<int>(e.Int->GetMemIndex());
  const auto row = static_cast<int64_t>(e.MY);
  if (row == 0) {
    // A click on the top row, or on row 46 and below, is turned into a key in the slot's key
    // buffer instead of moving the cursor.
    e.Int->GetMemoryMap().KeyBufferAdd(slot, 0xE004);
  } else if (row >= 46) {
    e.Int->GetMemoryMap().KeyBufferAdd(slot, 0xE005);
  } else {
    const int64_t target = e.Voffset + row - 1;
    if (target >= static_cast<int64_t>(e.Content.size())) return;
    e.GotoLine(target);
    e.GotoColumn(e.Hoffset + static_cast<int64_t>(e.MX));
    e.Display();
  }
}

void StandardCommandEDIT::OnMouseMove(CoreEdit& e, int64_t column, int64_t row) {
  if (!e.MBL) return;
  if (!e.SelMode) {
    // The first drag movement starts the selection at the cursor's present position, before the
    // cursor follows the mouse. Later movements skip this block and so keep that anchor. The
    // selection is rectangular when overwrite mode is on.
    e.SelMode = true;
    e.SelStartLine = e.SelEndLine = e.Line;
    e.SelStartCol = e.SelEndCol = e.Column;
    e.SelRect = e.Overwrite;
  }
  const int64_t target = e.Voffset + row - 1;
  // Unlike in OnMouseClick, row 0 is not filtered out beforehand, so with Voffset 0 the target can
  // be -1 and the lower bound has to be tested too.
  if (target < 0 || target >= static_cast<int64_t>(e.Content.size())) return;
  e.GotoLine(target);
  e.GotoColumn(e.Hoffset + column);
  e.Display();
}

}  // namespace kestrodyn::applesoft
