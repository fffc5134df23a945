// The line scanner the two BASIC tokenizers share: words cut at breaking characters, keywords split off as soon
// as the pending word spells one, numbers cut off whatever follows them, quoted literals kept whole, and the raw
// rest of a statement after a keyword that takes no tokens. What differs between the languages comes from the
// rules object:
//
//   struct Rules {
//     bool Breaking(char32_t c, const Chunk& chunk);      // c ends the pending word
//     bool Suffix(char32_t c);                             // c ends a variable name, staying in it
//     bool Keyword(const std::string& lower);              // the pending word, folded, is a keyword
//     bool Waits(const std::string& lower);                // ... that waits for the next character
//     bool BlankInExponent;                                // "1E 5" is 1E5
//     bool Classify(const Chunk& word);                    // one word onto the list; false: raw text follows
//     size_t RawText(size_t from);                         // pushes it; the index scanning goes on from
//     void Parameter(const std::string& name);             // a named parameter's name and its "=" onto the list
//     types::TokenList& tl;                                // the tokens so far
//   };
//
// Each call allocates only the words that outgrow the chunk's buffer and the tokens it makes.
#pragma once

#include <cstddef>
#include <string>

#include "core/dialect/chunk.h"
#include "core/dialect/number_literal.h"
#include "core/dialect/token_classes.h"

namespace kestrodyn::dialect {

template <class Rules>
void ScanBasicLine(const std::u32string& runes, Rules& rules) {
  const size_t n = runes.size();
  Chunk chunk;
  bool sq = false;
  bool dq = false;
  bool cont = true;
  Num num = Num::None;       // the chunk as a number literal; None when it is not one
  size_t mantissa = 0;       // bytes of the chunk before its E, while the exponent is open
  size_t mantissaEnd = 0;    // index of that E in the line
  bool afterNumber = false;  // the chunk began right where a number was cut off

  auto clear = [&] {
    chunk.Clear();
    num = Num::None;
    afterNumber = false;
  };
  auto evaluate = [&] {
    const bool r = rules.Classify(chunk);
    clear();
    return r;
  };
  // The exponent never came: the number ends before its E, and the line is read again from there.
  size_t i = 0;
  auto cutMantissa = [&] {
    chunk.Truncate(mantissa);
    cont = evaluate();
    i = mantissaEnd;
    afterNumber = true;
  };

  for (;;) {
    if (i >= n) {
      if (PendingExponent(num)) {
        cutMantissa();
        continue;
      }
      if (!chunk.Empty()) {
        // An open literal keeps every character it collected.
        if (dq) chunk.Append(U'"');
        if (sq) chunk.Append(U'\'');
        rules.Classify(chunk);
      }
      return;
    }
    const char32_t c = runes[i];

    if (num != Num::None) {
      const Num next = NumberStep(num, c);
      if (next != Num::None) {
        if (next == Num::E && num != Num::E) {
          mantissa = chunk.Size();
          mantissaEnd = i;
        }
        chunk.Append(c);
        num = next;
        ++i;
        continue;
      }
      if (PendingExponent(num)) {
        if (rules.BlankInExponent && IsWS(c)) {
          ++i;
          continue;
        }
        cutMantissa();
        continue;
      }
      if (num == Num::LeadDot) {
        num = Num::None;  // a point alone is no number; c joins it as usual
      } else if (!rules.Breaking(c, chunk) && !IsQ(c) && !IsQQ(c)) {
        // 10PRINT is 10 PRINT, 1TO10 is 1 TO 10.
        cont = evaluate();
        afterNumber = !rules.Suffix(c);
        continue;
      }
    }

    if (CutSharedCharacter(chunk, c, sq || dq, rules.Suffix(c), rules.Breaking(c, chunk), false, cont, evaluate)) {
    } else if (IsQ(c) && !dq) {
      if (!chunk.Empty() && !sq) evaluate();
      chunk.Append(c);
      sq = !sq;
    } else if (IsQQ(c) && !sq) {
      if (!dq) {
        if (!chunk.Empty()) evaluate();
        chunk.Append(c);
      } else {
        chunk.Append(c);
        evaluate();
      }
      dq = !dq;
    } else {
      const bool fresh = chunk.Empty();
      if (fresh && !sq && !dq) {
        if (const size_t eq = NamedParameterAt(rules.tl, runes, i)) {
          std::string name;
          for (; i < eq && !IsWS(runes[i]); ++i) name += static_cast<char>(runes[i]);
          rules.Parameter(name);
          i = eq + 1;
          continue;
        }
      }
      chunk.Append(c);
      if (!sq && !dq) {
        if (fresh && IsDigit(c)) {
          num = Num::Int;
        } else if (fresh && c == U'.') {
          num = Num::LeadDot;
        } else if (rules.Keyword(chunk.Lower()) && (afterNumber || !rules.Waits(chunk.Lower()))) {
          cont = evaluate();
        } else if (afterNumber && IsLogic(chunk.Lower())) {
          cont = evaluate();
        }
      }
    }

    if (!cont) {
      i = rules.RawText(i + 1);
      clear();
      cont = true;
      continue;
    }
    ++i;
  }
}

}  // namespace kestrodyn::dialect
