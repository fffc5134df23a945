// INPUT and PINPUT, and the key wait GET shares.
#include "core/dialect/applesoft/standard_command_input.h"

#include <chrono>
#include <functional>
#include <vector>

#include "base/clock.h"
#include "core/dialect/applesoft/machine_args.h"
#include "core/dialect/applesoft/standard_command_read.h"
#include "core/dialect/token_classes.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/function_list.h"
#include "core/interfaces/interpretable.h"
#include "core/interfaces/producable.h"
#include "core/memory/memory_map.h"
#include "files/file_layer.h"
#include "files/path.h"
#include "utils/utf8.h"

namespace kestrodyn::applesoft {

using types::TokenList;
using types::TokenType;

namespace {

// Splits the statement into an optional prompt and a list of variables, then feeds each variable a
// piece of a reply line through an assignment command. Execute drives the loop: GetLine picks the
// source for a line, Execute cuts the line at commas, and a refused value starts the list again
// from its first variable. The readers report back through members as well as return values:
// FileMode, Break and interrupted_ tell Execute how the line came or ended, so Execute resets them
// before the first read.
constexpr int64_t kInputPollMs = 10;

bool WaitEnded(interfaces::Interpretable& caller) {
  auto& mm = caller.GetMemoryMap();
  const int slot = static_cast<int>(caller.GetMemIndex());
  return mm.IntGetSlotInterrupt(slot) || mm.IntGetSlotRestart(slot);
}

// Only the 26 lower-case letters move: 'a' is 97 and becomes 65, 'A'. Control codes, digits and
// signs pass unchanged.
int UpperIfAsked(interfaces::Interpretable& caller, int key) {
  if (key >= 'a' && key <= 'z' && caller.GetDialect()->IsUpperOnly()) return key - 32;
  return key;
}

}  // namespace

// A cell value of 128 or more means a key is waiting: 193 gives 193 & 127 = 65, 'A'. Clearing the
// strobe keeps the next call from taking the same key again. Keys lie in 0 to 127, so -1 cannot be
// mistaken for one.
int WaitForKey(interfaces::Interpretable& caller, int64_t periodMs) {
  while (caller.GetMemory(kKeyboard) < 128) {
    if (WaitEnded(caller)) return -1;
    apple2helpers::GetClock().Sleep(std::chrono::milliseconds(periodMs));
  }
  const int key = static_cast<int>(caller.GetMemory(kKeyboard) & 0x7F);
  caller.SetMemory(kStrobe, 0);
  return key;
}

std::shared_ptr<dialect::Command> MakeMaskedInput() {
  auto input = std::make_shared<StandardCommandINPUT>();
  input->Masked = true;
  return input;
}

Result<std::string> StandardCommandINPUT::GetLine(interfaces::Interpretable& caller,
                                                  const std::shared_ptr<interfaces::Producable>& env) {
  // Set before the source is known and taken back only for the keyboard, because Execute may ask
  // for a reply again only there.
  FileMode = true;
  if (!caller.GetInChannel().empty()) return GetFileLine(caller);
  if (std::string feed = caller.GetFeedBuffer(); !feed.empty()) return TakeFeedLine(caller, std::move(feed));
  FileMode = false;
  return GetCRTLine(caller, env);
}

// Text a program had read in (the shell's READ) answers as a file would, a line at a time, until it is used up.
std::string StandardCommandINPUT::TakeFeedLine(interfaces::Interpretable& caller, std::string feed) {
  // "A\r\nB" gives "A" and leaves "B". Without a newline the whole text is the line and the buffer
  // becomes empty, which sends the next GetLine to the screen.
  const size_t end = feed.find('\n');
  std::string line = feed.substr(0, end);
  if (line.ends_with('\r')) line.pop_back();
  caller.SetFeedBuffer(end == std::string::npos ? std::string() : feed.substr(end + 1));
  return line;
}

Result<std::string> StandardCommandINPUT::GetFileLine(interfaces::Interpretable& caller) {
  auto layer = files::Layer();
  if (!layer) return Error("END OF DATA");
  const std::string channel = caller.GetInChannel();
  auto r = layer->DOSINPUT(files::GetPath(channel), files::GetFilename(channel));
  // A program learns that its file is exhausted (and may trap it) instead of reading empty values forever.
  if (r.Err && r.Data.empty()) return Error("END OF DATA");
  return r.Data;
}

std::string StandardCommandINPUT::GetCRTLine(interfaces::Interpretable& caller,
                                             const std::shared_ptr<interfaces::Producable>& env) {
  caller.SetBuffer(runestring::RuneString{});
  caller.PutStr(promptString);
  // The prompt serves one line only; Execute keeps its own copy for a repeated question.
  promptString = "?";
  const int64_t slot = caller.GetMemIndex();
  std::function<void(int64_t)> post = env ? env->GetMemoryCallback(slot) : nullptr;
  std::string text;
  std::vector<size_t> sizes;  // bytes of each typed character, for backspace over multi-byte ones
  for (;;) {
    caller.Post();
    apple2helpers::TextShowCursor(caller);
    if (post) post(slot);
    const int waited = WaitForKey(caller, kInputPollMs);
    apple2helpers::TextHideCursor(caller);
    // What was typed so far still goes back; interrupted_ stops Execute from asking again if that
    // text is refused.
    if (waited < 0) {
      interrupted_ = true;
      return text;
    }
    const int key = UpperIfAsked(caller, waited);
    switch (key) {
      case 3:
        // When the program may not be broken, this leaves the switch only: the key is dropped and
        // the line goes on.
        if (!caller.IsBreakable()) break;
        caller.SetMemory(kStrobe, 0);
        caller.PutStr("\r\n");
        if (Error err = caller.Halt()) caller.GetDialect()->HandleException(caller, err);
        Break = true;
        return text;
      case 8:
        // With nothing typed the cursor stays put, so the prompt cannot be erased. Otherwise the
        // last character's bytes go, and its cell is overwritten with a blank between two steps
        // back.
        if (!sizes.empty()) {
          text.resize(text.size() - sizes.back());
          sizes.pop_back();
          caller.Backspace();
          caller.PutStr(" ");
          caller.Backspace();
        }
        break;
      case 10:
      case 13:
        caller.PutStr("\r\n");
        return text;
      default: {
        caller.RealPut(Masked ? U'*' : static_cast<char32_t>(key));
        const size_t before = text.size();
        // Masking changes the echo alone; the text keeps the real key. With HighChars 'A' becomes
        // 65 | 128 = 193, which takes two bytes in UTF-8, so the size is measured, not assumed to
        // be one.
        utils::AppendUTF8(text, static_cast<char32_t>(HighChars ? (key | 0x80) : key));
        sizes.push_back(text.size() - before);
        break;
      }
    }
    if (post) post(slot);
  }
}

std::pair<int64_t, Error> StandardCommandINPUT::Execute(const std::shared_ptr<interfaces::Producable>& env,
                                                        interfaces::Interpretable& caller, const TokenList& tokens,
                                                        std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) {
  FileMode = false;
  Break = false;
  interrupted_ = false;
  promptString = "?";
  auto dialect = caller.GetDialect();
  TokenList rest = tokens;
  int separator = -1;
  // The search starts at 1, since a prompt needs at least one token before its separator. For
  // "NAME";N$ the separator is token 1 and the variables start at token 2; for A,B the first token
  // is no string, so the whole list stays.
  for (int i = 1; i < tokens.Size(); ++i)
    if (tokens.Get(i) && tokens.Get(i)->Type == TokenType::SEPARATOR) {
      separator = i;
      break;
    }
  if (separator > 0 && tokens.Get(0)->Type == TokenType::STRING) {
    auto [prompt, err] = dialect->ParseTokensForResult(caller, tokens.SubList(0, separator));
    if (err) return {0, err};
    promptString = prompt ? prompt->Content : "";
    rest = tokens.SubList(separator + 1, tokens.Size());
  }
  const std::string firstPrompt = promptString;
  const auto items = caller.SplitOnTokenWithBrackets(rest, *types::NewToken(TokenType::SEPARATOR, ","));
  auto assign = Assign ? Assign : dialect->GetImpliedAssign();
  if (!assign) return {0, Error("SYNTAX ERROR")};

  std::string pending;
  bool more = false;  // a comma left text (perhaps empty) for the next variable
  // A repeat starts with the first variable and an empty remainder, so values stored from the
  // refused reply are overwritten by the new one.
  for (bool reenter = true; reenter;) {
    reenter = false;
    pending.clear();
    more = false;
    for (const TokenList& item : items) {
      if (Break) return {0, {}};
      const auto name = item.Get(0);
      if (!name || name->Type != TokenType::VARIABLE) return {0, Error("SYNTAX ERROR")};
      // Asked before the line is read: every answer would be refused.
      if (NoFunctionNames) {
        const std::string lower = dialect::Lower(name->Content);
        if (dialect->GetFunctions().ContainsKey(lower + "(")) return {0, Error("SYNTAX ERROR")};
      }
      // For A,B the reply "5,7" is read once, while "5" causes a second read for B. "5," also
      // needs no second read: the comma leaves an empty text, which B takes as 0.
      if (!more) {
        auto line = GetLine(caller, env);
        if (!line) return {0, line.Err()};
        pending = *line;
      }
      std::string value;
      const size_t comma = IgnoreComma ? std::string::npos : pending.find(',');
      if (comma != std::string::npos) {
        value = pending.substr(0, comma);
        pending = pending.substr(comma + 1);
        more = true;
      } else {
        value = pending;
        pending.clear();
        more = false;
      }
      const bool isString = name->Content.find('$') != std::string::npos;
      bool rejected = false;
      if (!isString) {
        if (value.find_first_not_of(' ') == std::string::npos)
          value.assign(1, '0');
        else
          rejected = !NumberText(value);
      }
      if (!rejected) {
        // The item is copied because a repeat needs it unchanged. Its subscripts stay in front of
        // the "=", so an array element is assigned just as a plain variable is.
        TokenList tl = item;
        tl.Open = true;
        tl.Push(types::NewToken(TokenType::ASSIGNMENT, "="));
        tl.Push(types::NewToken(isString ? TokenType::STRING : TokenType::NUMBER, value));
        rejected = static_cast<bool>(assign->Execute(env, caller, tl, scope, LPC).second);
      }
      if (rejected) {
        // A broken or interrupted wait asks nobody to type again; a file cannot be asked.
        if (Break || interrupted_) return {0, {}};
        if (FileMode) return {0, Error("SYNTAX ERROR")};
        caller.PutStr("?REENTER\r\n");
        // The screen reader has set the prompt back to "?", so the statement's own prompt is
        // restored for the repeat.
        promptString = firstPrompt;
        reenter = true;
        break;
      }
      // File and feed lines do not use up the prompt, so it is reset here too before the next
      // variable.
      promptString = "?";
    }
  }
  // The reply "1,2,3" for A,B leaves "3" and prints the message; so does "1,2,", whose last comma
  // leaves an empty text.
  if (more && !Break && !FileMode) caller.PutStr("?EXTRA IGNORED\r\n");
  return {0, {}};
}

}  // namespace kestrodyn::applesoft
