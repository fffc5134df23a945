// What Logo's device primitives share: the keyboard latch and the line input of the reading reporters, and the
// names and buffers of the data files.
//
//   int k = TakeKey(ent, std::chrono::milliseconds(5));  // -1 once the slot's restart or interrupt ends the wait
//   auto name = FileNameOf(ent, tokens);                 // the text of the whole argument's value
//   files::Layer()->DOSOPEN(ent.GetWorkDir(), *name, 0);
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "base/error.h"
#include "core/types/token_list.h"

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::logo {

// A value's whole number, the value left as it is.
int64_t IntegerOf(const types::Token& t);
// n steps of `step` each, n below 0 taken as 0, saturated at the top of the range.
int64_t StepsOf(int64_t n, int64_t step);

// The next key of the slot's keyboard latch, its low seven bits, taken with the strobe. Polls every `poll` on the
// injected clock until a key is there; -1 when the slot's restart or interrupt request ends the wait first.
int TakeKey(interfaces::Interpretable& ent, std::chrono::milliseconds poll);

// A typed line, echoed as it is typed, letter case kept: Backspace and the left arrow erase, Return and the down
// arrow end it, Ctrl-C halts the run. Each of them, and the slot's restart or interrupt request, hands back the text
// so far.
std::string ReadTypedLine(interfaces::Interpretable& ent);

// The data file's name: the text of the value the caller's dialect gives the whole argument list.
Result<std::string> FileNameOf(interfaces::Interpretable& ent, const types::TokenList& tokens);
// The key of a buffer opened under the work folder.
std::string WorkKey(interfaces::Interpretable& ent, const std::string& name);

// SETREAD and SETWRITE: the named open buffer put in read or write mode from its start, and made the reader or the
// writer. A failure leaves the name as it was.
Error ChooseBuffer(interfaces::Interpretable& ent, const types::TokenList& tokens, bool write);
// READPOS and WRITEPOS: the read or the write position of the reader's or the writer's buffer.
Result<int64_t> ChosenPosition(bool write);
// SETREADPOS and SETWRITEPOS: the buffer that the key names moved to the position the arguments give.
Error SetBufferPosition(interfaces::Interpretable& ent, const types::TokenList& tokens, const std::string& key);

}  // namespace kestrodyn::logo
