// The YAML form of the interpreter's records in a save state: tokens, lists, token maps, registers, code,
// call stacks and byte blocks written out and read back, with nesting bounded.
#include "freeze/text_form.h"

#include <cmath>
#include <span>
#include <sstream>
#include <string>

#include <yaml-cpp/eventhandler.h>

#include "core/interfaces/dialecter.h"
#include "core/interfaces/stack_entry.h"
#include "core/interpreter/dialect_registry.h"
#include "core/types/token_map.h"

namespace kestrodyn::freeze {

using YAML::BeginMap;
using YAML::BeginSeq;
using YAML::EndMap;
using YAML::EndSeq;
using YAML::Key;
using YAML::Null;
using YAML::Value;

namespace {

// Token lists nest through LIST tokens; a hostile file must not recurse for
// ever.
constexpr int kMaxNesting = 64;

// Gives the readers' refusals one common form. The word handed in is the part of the document that
// did not fit, often the key itself.
Error Shape(const char* what) { return Error(std::string("save state: bad ") + what); }

// Reads the document's events only, stopping at its first alias.
class AliasRefusal final : public YAML::EventHandler {
 public:
  // Thrown instead of a YAML exception, so that LoadDocument can tell an alias from a syntax error
  // and name its line.
  struct Found {
    int line;
  };
  // The empty handlers let the events pass without building a node. The first pass over a document
  // therefore takes little memory, however the document is nested or repeated.
  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}
  void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
  void OnAlias(const YAML::Mark& mark, YAML::anchor_t) override { throw Found{mark.line + 1}; }
  void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t, const std::string&) override {}
  void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
  void OnSequenceEnd() override {}
  void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
  void OnMapEnd() override {}
};

// Declared ahead because tokens and lists write each other in turn: a token holds a list, and a
// list holds tokens.
void EmitList(YAML::Emitter& out, const types::TokenList* list, int depth);

// A null token is written as null, so that it keeps its place in a sequence. The depth counts the
// lists around this token, and callers outside the recursion begin with 0.
void EmitToken(YAML::Emitter& out, const types::Token* tok, int depth) {
  if (!tok) {
    out << Null;
    return;
  }
  out << BeginMap;
  out << Key << "content" << Value << tok->Content;
  out << Key << "type" << Value << static_cast<int>(tok->Type);
  out << Key << "list" << Value;
  // Only this step adds to the depth. At the limit null stands for the nested list, which ends the
  // recursion even for tokens that hold themselves.
  if (depth < kMaxNesting) {
    EmitList(out, tok->List.get(), depth + 1);
  } else {
    out << Null;
  }
  out << Key << "isproplist" << Value << tok->IsPropList;
  out << Key << "hidden" << Value << tok->Hidden;
  out << EndMap;
}

void EmitTokens(YAML::Emitter& out, std::span<const types::TokenPtr> tokens, int depth) {
  out << BeginSeq;
  for (const auto& t : tokens) EmitToken(out, t.get(), depth);
  out << EndSeq;
}

// A null list and an empty one stay different: the first is written as null, the second as a map
// with an empty content. The depth goes through unchanged, since EmitToken has already counted
// this level.
void EmitList(YAML::Emitter& out, const types::TokenList* list, int depth) {
  if (!list) {
    out << Null;
    return;
  }
  out << BeginMap << Key << "content" << Value;
  EmitTokens(out, list->Content, depth);
  out << Key << "open" << Value << list->Open << EndMap;
}

Result<types::TokenListPtr> ReadList(const YAML::Node& n, int depth);

// Turns one node into a token. A missing or null node is a null token and no error; a node of
// another shape refuses the whole state.
Result<types::TokenPtr> ReadTok(const YAML::Node& n, int depth) {
  if (!n || n.IsNull()) return types::TokenPtr{};
  if (!n.IsMap()) return Shape("token");
  auto tok = std::make_shared<types::Token>();
  // The type is held as a plain number in the document, so it is read into an int and cast
  // afterwards.
  int type = static_cast<int>(types::TokenType::UNKNOWN);
  if (Error e = Scalar(n, "content", tok->Content)) return e;
  if (Error e = Scalar(n, "type", type)) return e;
  if (Error e = Scalar(n, "isproplist", tok->IsPropList)) return e;
  if (Error e = Scalar(n, "hidden", tok->Hidden)) return e;
  tok->Type = static_cast<types::TokenType>(type);
  // Tested before going down into the list, so the document's nesting cannot use up the stack. At
  // this point the error passes up through every level and the load ends.
  if (depth >= kMaxNesting) return Shape("token nesting");
  auto list = ReadList(n["list"], depth + 1);
  if (!list) return list.Err();
  tok->List = *list;
  return tok;
}

// A missing list reads as an empty one. Null items are kept as null tokens, so that the others
// stay at their places, and the first bad item ends the reading.
Result<std::vector<types::TokenPtr>> ReadTokens(const YAML::Node& n, int depth) {
  std::vector<types::TokenPtr> out;
  if (!n || n.IsNull()) return out;
  if (!n.IsSequence()) return Shape("token list");
  out.reserve(n.size());
  for (const auto& t : n) {
    auto tok = ReadTok(t, depth);
    if (!tok) return tok.Err();
    out.push_back(*tok);
  }
  return out;
}

// Gives a null pointer for a missing or null node, which is how EmitList wrote a null list.
// ReadTok has already added to the depth.
Result<types::TokenListPtr> ReadList(const YAML::Node& n, int depth) {
  if (!n || n.IsNull()) return types::TokenListPtr{};
  if (!n.IsMap()) return Shape("token list");
  auto list = std::make_shared<types::TokenList>();
  auto content = ReadTokens(n["content"], depth);
  if (!content) return content.Err();
  list->Content = std::move(*content);
  if (Error e = Scalar(n, "open", list->Open)) return e;
  return list;
}

// The names are sorted first, so that equal maps give equal text whatever order their store keeps.
// The sorted copy only borrows the tokens, so the map must not change while it is written.
void EmitTokenMap(YAML::Emitter& out, const types::TokenMap* map) {
  if (!map) {
    out << Null;
    return;
  }
  std::map<std::string, const types::Token*> sorted;
  for (const auto& [k, v] : map->Content) sorted[k] = v.get();
  out << BeginMap << Key << "content" << Value << BeginMap;
  for (const auto& [k, v] : sorted) {
    out << Key << k << Value;
    EmitToken(out, v, 0);
  }
  out << EndMap << EndMap;
}

// A missing node gives a null pointer, while a map without content gives an empty store. A name
// that cannot be read as text throws, and the YAML handler of LoadFromBytes or ReadWorkspace turns
// that into an error.
Result<std::shared_ptr<types::TokenMap>> ReadTokenMap(const YAML::Node& n) {
  if (!n || n.IsNull()) return std::shared_ptr<types::TokenMap>{};
  if (!n.IsMap()) return Shape("data map");
  auto map = std::make_shared<types::TokenMap>();
  const YAML::Node c = n["content"];
  if (c && !c.IsNull()) {
    if (!c.IsMap()) return Shape("data map");
    for (const auto& kv : c) {
      auto tok = ReadTok(kv.second, 0);
      if (!tok) return tok.Err();
      // A name that occurs twice keeps the later token.
      map->Content[kv.first.as<std::string>()] = *tok;
    }
  }
  return map;
}

// Flow style puts the whole array on one line, as in "[1, 2, 3]", where the default gives each
// element a line of its own.
template <typename T, size_t N>
void EmitArray(YAML::Emitter& out, const std::array<T, N>& a) {
  out << YAML::Flow << BeginSeq;
  for (const auto& v : a) out << v;
  out << EndSeq;
}

// A shorter sequence fills the front of the array and leaves the rest at its defaults; a longer
// one is refused, as it would run past the end. An element that fails leaves those before it
// already stored, so callers give up the whole record on an error.
template <typename T, size_t N>
Error ReadArray(const YAML::Node& n, const char* key, std::array<T, N>& a) {
  const YAML::Node v = n[key];
  if (!v || v.IsNull()) return {};
  if (!v.IsSequence() || v.size() > N) return Shape(key);
  try {
    for (size_t i = 0; i < v.size(); i++) a[i] = v[i].as<T>();
  } catch (const YAML::Exception&) {
    return Shape(key);
  }
  return {};
}

void EmitRegisters(YAML::Emitter& out, const types::BRegistersPtr& bank) {
  // Stands in for a missing bank, so that the document holds a full set of registers either way.
  // Its buffer is an empty list marked open.
  types::BRegisters fresh;
  if (!bank) {
    fresh.Buffer = std::make_shared<types::TokenList>();
    fresh.Buffer->Open = true;
  }
  // A reference, so that a bank that exists is not copied. It may point at fresh, which lives
  // until the end of this function.
  const types::BRegisters& r = bank ? *bank : fresh;
  out << BeginMap;
  out << Key << "buffer" << Value;
  EmitList(out, r.Buffer.get(), 0);
  out << Key << "treg" << Value << BeginSeq;
  // These tokens are held by value and not by pointer, so none of them can come out as null.
  for (const auto& t : r.TREG) EmitToken(out, &t, 0);
  out << EndSeq;
  out << Key << "sreg" << Value;
  EmitArray(out, r.SREG);
  out << Key << "ireg" << Value;
  EmitArray(out, r.IREG);
  out << Key << "ereg" << Value;
  EmitArray(out, r.EREG);
  out << Key << "comp" << Value << r.COMP.Value;
  out << EndMap;
}

// The bank is replaced by a new one before anything is read, so after this call it is never null,
// even when the node is missing or bad.
Error ReadRegisters(const YAML::Node& n, types::BRegistersPtr& bank) {
  bank = std::make_shared<types::BRegisters>();
  if (!n || n.IsNull()) return {};
  if (!n.IsMap()) return Shape("registers");
  types::BRegisters& r = *bank;
  auto buffer = ReadList(n["buffer"], 0);
  if (!buffer) return buffer.Err();
  r.Buffer = *buffer;
  const YAML::Node treg = n["treg"];
  if (treg && !treg.IsNull()) {
    // Fewer entries than the bank has are accepted, and the remaining registers keep their
    // defaults. More would write past the end.
    if (!treg.IsSequence() || treg.size() > r.TREG.size()) return Shape("treg");
    for (size_t i = 0; i < treg.size(); i++) {
      auto tok = ReadTok(treg[i], 0);
      if (!tok) return tok.Err();
      // A null entry leaves the register at its default; there is no token to copy from.
      if (*tok) r.TREG[i] = **tok;
    }
  }
  if (Error e = ReadArray(n, "sreg", r.SREG)) return e;
  if (Error e = ReadArray(n, "ireg", r.IREG)) return e;
  if (Error e = ReadArray(n, "ereg", r.EREG)) return e;
  return Scalar(n, "comp", r.COMP.Value);
}

// Writes one call frame. ReadEntry looks for the same keys, so a new field needs a line in both,
// and a default that suits states written before it.
void EmitEntry(YAML::Emitter& out, const interfaces::StackEntry* e) {
  if (!e) {
    out << Null;
    return;
  }
  out << BeginMap;
  out << Key << "pc" << Value;
  Emit(out, e->PC.get());
  out << Key << "code" << Value;
  // A frame without code is written as null, which ReadEntry keeps apart from a frame with an
  // empty program.
  if (e->Code) {
    Emit(out, *e->Code);
  } else {
    out << Null;
  }
  out << Key << "state" << Value << static_cast<int>(e->State);
  // A frame's variables are a live store of their own: a restored frame
  // starts without them. Its dialect is written by name and made anew.
  out << Key << "locals" << Value << Null;
  out << Key << "isolatevars" << Value << e->IsolateVars;
  out << Key << "varprefix" << Value << e->VarPrefix;
  out << Key << "tokenstack" << Value;
  EmitList(out, e->TokenStack.get(), 0);
  out << Key << "errortrap" << Value;
  Emit(out, e->ErrorTrap.get());
  out << Key << "currentdialect" << Value;
  if (e->CurrentDialect) {
    out << e->CurrentDialect->GetShortName();
  } else {
    out << Null;
  }
  out << Key << "datamap" << Value;
  EmitTokenMap(out, e->DataMap.get());
  // The waiting commands as segments: a list, where in it, and the copies left.
  out << Key << "pending" << Value << BeginSeq;
  // A frame without a store of waiting commands writes an empty sequence. It comes back as an
  // empty store and not as a null one.
  if (e->CreatedTokens)
    e->CreatedTokens->ForEach([&](const types::PendingCommands::Segment& seg) {
      out << BeginMap << Key << "list" << Value;
      EmitList(out, seg.list.get(), 0);
      out << Key << "at" << Value << seg.at << Key << "left" << Value << seg.left << EndMap;
    });
  out << EndSeq;
  out << Key << "loopvariable" << Value << e->LoopVariable;
  out << Key << "loopstep" << Value << e->LoopStep;
  out << Key << "loopstacksize" << Value << e->LoopStackSize;
  out << Key << "registers" << Value;
  EmitRegisters(out, e->Registers);
  out << EndMap;
}

// A frame's waiting commands; older states hold them as one plain list under "createdtokens".
Result<types::PendingCommandsPtr> ReadPending(const YAML::Node& n) {
  auto pending = std::make_shared<types::PendingCommands>();
  const YAML::Node segs = n["pending"];
  if (!segs || segs.IsNull()) {
    auto old = ReadList(n["createdtokens"], 0);
    if (!old) return old.Err();
    // The old list becomes one segment, begun at its first command and run once.
    pending->PushBack(types::PendingCommands::Segment{.list = *old, .at = 0, .left = 1});
    return pending;
  }
  if (!segs.IsSequence()) return Shape("pending commands");
  for (const auto& seg : segs) {
    if (!seg.IsMap()) return Shape("pending commands");
    types::PendingCommands::Segment one;
    auto list = ReadList(seg["list"], 0);
    if (!list) return list.Err();
    one.list = *list;
    if (Error e = Scalar(seg, "at", one.at)) return e;
    if (Error e = Scalar(seg, "left", one.left)) return e;
    // PushBack decides whether the list, the place in it and the copies left fit together. Its
    // refusal fails the load here, so that no broken segment waits in a frame.
    if (!pending->PushBack(std::move(one))) return Shape("pending commands");
  }
  return pending;
}

// Builds a frame field by field and gives it out only when all of them could be read. A null node
// is a null frame, which ReadCallStack still pushes, so that the depth of the stack stays the
// same.
Result<std::shared_ptr<interfaces::StackEntry>> ReadEntry(const YAML::Node& n) {
  if (!n || n.IsNull()) return std::shared_ptr<interfaces::StackEntry>{};
  if (!n.IsMap()) return Shape("call frame");
  auto e = std::make_shared<interfaces::StackEntry>();
  auto pc = ReadCodeRef(n["pc"]);
  if (!pc) return pc.Err();
  e->PC = *pc;
  // Tested here because ReadAlgorithm answers a missing node with an empty program, while a frame
  // without code must keep its null pointer.
  if (const YAML::Node c = n["code"]; c && !c.IsNull()) {
    auto code = ReadAlgorithm(c);
    if (!code) return code.Err();
    e->Code = std::make_shared<types::Algorithm>(std::move(*code));
  }
  int state = 0;
  if (Error err = Scalar(n, "state", state)) return err;
  e->State = static_cast<types::EntityState>(state);
  if (Error err = Scalar(n, "isolatevars", e->IsolateVars)) return err;
  if (Error err = Scalar(n, "varprefix", e->VarPrefix)) return err;
  auto stack = ReadList(n["tokenstack"], 0);
  if (!stack) return stack.Err();
  e->TokenStack = *stack;
  auto trap = ReadCodeRef(n["errortrap"]);
  if (!trap) return trap.Err();
  e->ErrorTrap = *trap;
  std::string dialect;
  if (Error err = Scalar(n, "currentdialect", dialect)) return err;
  // A name that MakeDialect does not know is no error here: the frame goes on without a dialect.
  // Only the dialect of the state itself is tested, in FreezeState::validate.
  if (!dialect.empty()) e->CurrentDialect = interpreter::MakeDialect(dialect);
  auto data = ReadTokenMap(n["datamap"]);
  if (!data) return data.Err();
  e->DataMap = *data;
  auto pending = ReadPending(n);
  if (!pending) return pending.Err();
  e->CreatedTokens = *pending;
  if (Error err = Scalar(n, "loopvariable", e->LoopVariable)) return err;
  if (Error err = Scalar(n, "loopstep", e->LoopStep)) return err;
  if (Error err = Scalar(n, "loopstacksize", e->LoopStackSize)) return err;
  if (Error err = ReadRegisters(n["registers"], e->Registers)) return err;
  return e;
}

// The inputs go on one line in flow style; each line of the body gets an item of its own, so that
// the text of a procedure stays readable in the document.
void EmitProcedure(YAML::Emitter& out, const types::WorkspaceProcedure& p) {
  out << BeginMap;
  out << Key << "name" << Value << p.Name;
  out << Key << "inputs" << Value << YAML::Flow << BeginSeq;
  for (const std::string& i : p.Inputs) out << i;
  out << EndSeq;
  out << Key << "lines" << Value << BeginSeq;
  for (const std::string& l : p.Lines) out << l;
  out << EndSeq;
  out << Key << "reporter" << Value << p.Reporter;
  out << Key << "buried" << Value << p.Buried;
  out << EndMap;
}

void EmitTurtle(YAML::Emitter& out, const types::WorkspaceTurtle* t) {
  if (!t) {
    out << Null;
    return;
  }
  out << BeginMap << Key << "track" << Value << BeginSeq;
  // A command is three values without names, in the order type, float, integer. ReadTurtle takes
  // them by index, so the order must stay the same in both.
  for (const types::TurtleCommand& c : t->Track) out << YAML::Flow << BeginSeq << c.Type << c.FValue << c.IValue << EndSeq;
  out << EndSeq;
  out << Key << "position" << Value;
  EmitArray(out, t->Position);
  out << Key << "bounds" << Value << static_cast<int>(t->BoundsMode);
  out << EndMap;
}

// Appends to out, so callers pass an empty list. A missing key leaves it as it is.
Error ReadTexts(const YAML::Node& n, const char* key, std::vector<std::string>& out) {
  const YAML::Node v = n[key];
  if (!v || v.IsNull()) return {};
  if (!v.IsSequence()) return Shape(key);
  out.reserve(v.size());
  for (const auto& t : v) {
    // Refuses nested lists, maps and nulls by name of the key, before the conversion could throw.
    if (!t.IsScalar()) return Shape(key);
    out.push_back(t.as<std::string>());
  }
  return {};
}

// Unlike the readers above, this one accepts no missing node: an item in the list of procedures
// must be a map.
Result<types::WorkspaceProcedure> ReadProcedure(const YAML::Node& n) {
  types::WorkspaceProcedure p;
  if (!n.IsMap()) return Shape("procedure");
  if (Error e = Scalar(n, "name", p.Name)) return e;
  // A procedure without a name could not be called, so it refuses the workspace.
  if (p.Name.empty()) return Shape("procedure");
  if (Error e = ReadTexts(n, "inputs", p.Inputs)) return e;
  if (Error e = ReadTexts(n, "lines", p.Lines)) return e;
  if (Error e = Scalar(n, "reporter", p.Reporter)) return e;
  if (Error e = Scalar(n, "buried", p.Buried)) return e;
  return p;
}

Result<std::shared_ptr<types::WorkspaceTurtle>> ReadTurtle(const YAML::Node& n) {
  if (!n || n.IsNull()) return std::shared_ptr<types::WorkspaceTurtle>{};
  if (!n.IsMap()) return Shape("turtle");
  auto t = std::make_shared<types::WorkspaceTurtle>();
  if (const YAML::Node track = n["track"]; track && !track.IsNull()) {
    // A longer track is one no turtle would have recorded, and its replay would take the slot's time for long.
    if (!track.IsSequence() || track.size() > types::Turtle::kMaxCommands) return Shape("turtle track");
    t->Track.reserve(track.size());
    for (const auto& c : track) {
      if (!c.IsSequence() || c.size() != 3) return Shape("turtle track");
      // The conversions throw on text that is not a number of the right kind; ReadWorkspace
      // catches that.
      types::TurtleCommand cmd{.Type = c[0].as<int64_t>(), .FValue = c[1].as<float>(), .IValue = c[2].as<int32_t>()};
      // The range runs from the first command to the last, so a command added outside it needs
      // this test widened. YAML can spell infinity and not-a-number as ".inf" and ".nan", which
      // convert without error and would spoil the drawing.
      if (cmd.Type < types::TurtleCmdClear || cmd.Type > types::TurtleCmdHide || !std::isfinite(cmd.FValue))
        return Shape("turtle track");
      t->Track.push_back(cmd);
    }
  }
  if (Error e = ReadArray(n, "position", t->Position)) return e;
  // The same holds for the position: the conversion accepts values that are not finite.
  for (const double v : t->Position)
    if (!std::isfinite(v)) return Shape("position");
  int bounds = 0;
  if (Error e = Scalar(n, "bounds", bounds)) return e;
  // Wrap is the highest mode accepted. The number is tested before the cast, so that no mode
  // without a name reaches the turtle.
  if (bounds < 0 || bounds > static_cast<int>(types::TurtleBoundsMode::Wrap)) return Shape("bounds");
  t->BoundsMode = static_cast<types::TurtleBoundsMode>(bounds);
  return t;
}

}  // namespace

// Parses the text into nodes, but first refuses aliases, with which a short text can stand for an
// enormous tree or for one that contains itself.
Result<YAML::Node> LoadDocument(std::string_view text) {
  try {
    // An alias begins with "*": a document without one is read once.
    if (text.find('*') != std::string_view::npos) {
      // A star may also be plain text, such as a program line "PRINT 2 * 3". That costs this extra
      // pass, but only a true alias raises OnAlias.
      std::istringstream in{std::string(text)};
      YAML::Parser parser(in);
      AliasRefusal refusal;
      parser.HandleNextDocument(refusal);
    }
    return YAML::Load(std::string(text));
  } catch (const AliasRefusal::Found& f) {
    return Error("save state: an alias at line " + std::to_string(f.line) + ", which no save state holds");
  } catch (const YAML::Exception& e) {
    return Error(std::string("save state: ") + e.what());
  }
}

void Emit(YAML::Emitter& out, const types::CodeRef* ref) {
  if (!ref) {
    out << Null;
    return;
  }
  out << BeginMap << Key << "line" << Value << ref->Line << Key << "statement" << Value << ref->Statement << Key
      << "token" << Value << ref->Token << Key << "subindex" << Value << ref->SubIndex << EndMap;
}

void Emit(YAML::Emitter& out, const types::Token* tok) { EmitToken(out, tok, 0); }
void Emit(YAML::Emitter& out, const types::TokenList* list) { EmitList(out, list, 0); }

// Writes a program as a map from line number to a sequence of statements, each a map around its
// token list. code.C is followed without a test, so a program must have its line map.
void Emit(YAML::Emitter& out, const types::Algorithm& code) {
  out << BeginMap << Key << "c" << Value << BeginMap;
  // The line map is ordered by number already.
  for (const auto& [number, line] : *code.C) {
    out << Key << number << Value << BeginSeq;
    for (const auto& st : line) {
      out << BeginMap << Key << "tokenlist" << Value;
      EmitList(out, &st, 0);
      out << EndMap;
    }
    out << EndSeq;
  }
  out << EndMap << Key << "changed" << Value << code.Changed << EndMap;
}

// Frames are written in the order the stack holds them, and ReadCallStack pushes them in that
// order, so the last one ends on top again.
void Emit(YAML::Emitter& out, const interfaces::CallStack* stack) {
  if (!stack) {
    out << Null;
    return;
  }
  out << BeginMap << Key << "content" << Value << BeginSeq;
  for (const auto& e : stack->Content) EmitEntry(out, e.get());
  out << EndSeq << EndMap;
}

// Any of the parts may be absent: the names and the turtle are then null, and the procedures an
// empty sequence.
void Emit(YAML::Emitter& out, const types::Workspace* ws) {
  if (!ws) {
    out << Null;
    return;
  }
  out << BeginMap << Key << "procedures" << Value << BeginSeq;
  for (const types::WorkspaceProcedure& p : ws->Procedures) EmitProcedure(out, p);
  out << EndSeq;
  out << Key << "names" << Value;
  EmitTokenMap(out, ws->Names.get());
  out << Key << "turtle" << Value;
  EmitTurtle(out, ws->Turtle.get());
  out << EndMap;
}

void EmitBytes(YAML::Emitter& out, std::span<const uint8_t> bytes) {
  out << BeginSeq;
  // The cast makes the emitter write a number; a uint8_t on its own would be written as a
  // character.
  for (const uint8_t b : bytes) out << static_cast<int>(b);
  out << EndSeq;
}

// A missing node is a null position and not an error, so a state without one still loads.
Result<std::shared_ptr<types::CodeRef>> ReadCodeRef(const YAML::Node& n) {
  if (!n || n.IsNull()) return std::shared_ptr<types::CodeRef>{};
  if (!n.IsMap()) return Shape("position");
  auto ref = std::make_shared<types::CodeRef>();
  if (Error e = Scalar(n, "line", ref->Line)) return e;
  if (Error e = Scalar(n, "statement", ref->Statement)) return e;
  if (Error e = Scalar(n, "token", ref->Token)) return e;
  if (Error e = Scalar(n, "subindex", ref->SubIndex)) return e;
  return ref;
}

Result<types::TokenPtr> ReadToken(const YAML::Node& n) { return ReadTok(n, 0); }
Result<types::TokenListPtr> ReadTokenList(const YAML::Node& n) { return ReadList(n, 0); }

// A missing node gives a program without lines, so callers need no test for null.
Result<types::Algorithm> ReadAlgorithm(const YAML::Node& n) {
  types::Algorithm code;
  if (!n || n.IsNull()) return code;
  if (!n.IsMap()) return Shape("program");
  if (const YAML::Node c = n["c"]; c && !c.IsNull()) {
    if (!c.IsMap()) return Shape("program");
    for (const auto& kv : c) {
      int64_t number = 0;
      try {
        // YAML keys are text, so the line number has to be converted. A key such as "ten" fails
        // here with an error that says what was wrong.
        number = kv.first.as<int64_t>();
      } catch (const YAML::Exception&) {
        return Shape("line number");
      }
      if (!kv.second.IsSequence()) return Shape("line");
      types::Line line;
      for (const auto& st : kv.second) {
        if (!st.IsMap()) return Shape("statement");
        auto list = ReadList(st["tokenlist"], 0);
        if (!list) return list.Err();
        // A statement without a list still takes its place, since positions count statements
        // within a line. The list belongs to this reader alone, so its tokens are moved out and
        // not copied.
        line.Push(*list ? types::Statement(std::move(**list)) : types::Statement());
      }
      code.Put(number, std::move(line));
    }
  }
  // Read after the lines are put in, so that the flag in the document has the last word.
  if (Error e = Scalar(n, "changed", code.Changed)) return e;
  return code;
}

Result<std::shared_ptr<interfaces::CallStack>> ReadCallStack(const YAML::Node& n) {
  if (!n || n.IsNull()) return std::shared_ptr<interfaces::CallStack>{};
  if (!n.IsMap()) return Shape("call stack");
  auto stack = std::make_shared<interfaces::CallStack>();
  const YAML::Node c = n["content"];
  if (c && !c.IsNull()) {
    if (!c.IsSequence()) return Shape("call stack");
    for (const auto& e : c) {
      auto entry = ReadEntry(e);
      if (!entry) return entry.Err();
      stack->Push(*entry);
    }
  }
  return stack;
}

Result<std::shared_ptr<types::Workspace>> ReadWorkspace(const YAML::Node& n) {
  if (!n || n.IsNull()) return std::shared_ptr<types::Workspace>{};
  if (!n.IsMap()) return Shape("workspace");
  auto ws = std::make_shared<types::Workspace>();
  // Catches the conversions that throw inside the procedures, names and turtle, so that the error
  // names the workspace.
  try {
    if (const YAML::Node procs = n["procedures"]; procs && !procs.IsNull()) {
      if (!procs.IsSequence()) return Shape("procedures");
      for (const auto& p : procs) {
        auto proc = ReadProcedure(p);
        if (!proc) return proc.Err();
        ws->Procedures.push_back(std::move(*proc));
      }
    }
    auto names = ReadTokenMap(n["names"]);
    if (!names) return names.Err();
    ws->Names = *names;
    auto turtle = ReadTurtle(n["turtle"]);
    if (!turtle) return turtle.Err();
    ws->Turtle = *turtle;
  } catch (const YAML::Exception&) {
    return Shape("workspace");
  }
  return ws;
}

// A missing node gives an empty block, which is how a state without a memory image reads.
Result<std::vector<uint8_t>> ReadBytes(const YAML::Node& n) {
  std::vector<uint8_t> out;
  if (!n || n.IsNull()) return out;
  if (!n.IsSequence()) return Shape("byte list");
  out.reserve(n.size());
  for (const auto& b : n) {
    // Starts out of range, so that a value that cannot be converted fails the same test as 256 or
    // -1.
    int v = -1;
    try {
      v = b.as<int>();
    } catch (const YAML::Exception&) {
    }
    if (v < 0 || v > 255) return Shape("byte");
    out.push_back(static_cast<uint8_t>(v));
  }
  return out;
}

}  // namespace kestrodyn::freeze
