// Fuzz entry for the prepared statements: a random program, built from Applesoft's statements and expressions
// (nested as deep as the evaluator allows and deeper) or taken as raw text of any length, runs from its prepared
// forms and again from its tokens alone, and the two runs leave the same screen, memory, statement count and waits.
// Inputs reach 64 KiB.
#include <array>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "two_paths.h"

using namespace kestrodyn;

namespace {

constexpr std::array<const char*, 8> kNumbers = {"A", "B", "I", "J", "X%", "A(1)", "A(I)", "B%(J)"};
constexpr std::array<const char*, 12> kFunctions = {"INT", "ABS", "SGN", "SQR", "LEN", "ASC", "VAL", "PEEK",
                                                    "RND", "LOG", "EXP", "SIN"};
constexpr std::array<const char*, 11> kOperators = {"+", "-", "*", "/", "^", "=", "<", ">=", "<>", "AND", "OR"};
constexpr std::array<const char*, 7> kTexts = {"S$", "T$", "\"AB\"", "STR$(I)", "STR$(A / 3)", "STR$(2.50)",
                                               "STR$(-1E-20)"};

std::string Number(fuzz::FuzzInput& in) {
  static constexpr std::array<const char*, 10> kLiterals = {"0", "1", "2.5", "-3", "1E-20", "999999999.5",
                                                            "1E38", ".1", "2147483648", "7"};
  const uint8_t b = in.Byte();
  return b & 1 ? kLiterals[(b >> 1) % kLiterals.size()] : std::to_string(b >> 1);
}

std::string Text(fuzz::FuzzInput& in, int depth);

std::string Expression(fuzz::FuzzInput& in, int depth) {
  const uint8_t b = in.Byte();
  if (depth > 3) return Number(in);
  switch (b % 7) {
    case 0:
      return Number(in);
    case 1:
    case 2:
      return kNumbers[in.Byte() % kNumbers.size()];
    case 3: {
      const char* f = kFunctions[in.Byte() % kFunctions.size()];
      // Each run's RND starts from a seed of its own; a negative argument gives both runs one sequence.
      if (f == std::string("RND")) return "RND(-" + std::to_string(1 + in.Byte()) + ")";
      const bool text = f == std::string("LEN") || f == std::string("ASC") || f == std::string("VAL");
      return std::string(f) + "(" + (text ? Text(in, depth + 1) : Expression(in, depth + 1)) + ")";
    }
    case 4:
      return (b & 8 ? "-" : "NOT ") + Expression(in, depth + 1);
    case 5:
      return "(" + Expression(in, depth + 1) + ")";
    default:
      return Expression(in, depth + 1) + " " + kOperators[in.Byte() % kOperators.size()] + " " +
             Expression(in, depth + 1);
  }
}

std::string Text(fuzz::FuzzInput& in, int depth) {
  const uint8_t b = in.Byte();
  if (depth > 3 || b % 3 == 0) return kTexts[(b >> 2) % kTexts.size()];
  if (b % 3 == 1) return "MID$(" + Text(in, depth + 1) + ", " + Expression(in, depth + 1) + ", 1)";
  return Text(in, depth + 1) + " + " + Text(in, depth + 1);
}

std::string Statement(fuzz::FuzzInput& in, int lines) {
  const std::string target = std::to_string(10 * (1 + in.Byte() % lines));
  switch (in.Byte() % 12) {
    case 0:
      return "FOR I = " + Number(in) + " TO " + Number(in) + (in.Byte() & 1 ? " STEP " + Number(in) : "");
    case 1:
      return in.Byte() & 1 ? "NEXT I" : "NEXT";
    case 2:
      return "PRINT " + Expression(in, 0) + (in.Byte() & 1 ? ";" : "");
    case 3:
      return "IF " + Expression(in, 0) + " THEN " + target;
    case 4:
      return "GOTO " + target;
    case 5:
      return in.Byte() & 1 ? "GOSUB " + target : "RETURN";
    case 6:
      return std::string(in.Byte() & 1 ? "S$" : "T$") + " = " + Text(in, 0);
    case 7:
      return "PRINT " + Text(in, 0);
    case 8:
      return "DIM A(" + Number(in) + ")";
    case 10: {
      // As deep as the evaluator goes, or deeper: preparing and running must stop at the same depth.
      const size_t depth = in.Unsigned(2) % 4096;
      const std::string open = in.Byte() & 1 ? "ABS(" : "(";
      std::string nested;
      nested.reserve(depth * (open.size() + 1) + 16);
      for (size_t i = 0; i < depth; ++i) nested += open;
      nested += Number(in);
      nested.append(depth, ')');
      return "A = " + nested;
    }
    case 9: {
      // A line as it is typed or loaded, of any length: outside text the tokenizer must take apart.
      const auto bytes = in.Take(in.Unsigned(2));
      std::string raw(bytes.begin(), bytes.end());
      std::string upper = raw;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return raw.find_first_of("\r\n") == std::string::npos && upper.find("RND") == std::string::npos ? raw : "END";
    }
    default:
      return std::string(kNumbers[in.Byte() % kNumbers.size()]) + " = " + Expression(in, 0);
  }
}

}  // namespace

// Inputs as long as a program's text, unless the command line sets a length.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args;
  static char maxLen[] = "-max_len=65536";
  args.assign(*argv, *argv + *argc);
  for (const char* a : args)
    if (std::string_view(a).starts_with("-max_len=")) return 0;
  args.insert(args.begin() + 1, maxLen);
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzInput in(data, size);
  const int lines = 1 + in.Byte() % 8;
  std::vector<std::string> program{"1 DIM A(20), B%(20)"};
  for (int n = 1; n <= lines; ++n) {
    std::string line = std::to_string(10 * n) + " " + Statement(in, lines);
    for (int more = in.Byte() % 3; more > 0; --more) line += " : " + Statement(in, lines);
    program.push_back(line);
  }
  // Enough for a loop to turn many times, and little for a fuzz run.
  constexpr int64_t kLimit = 1000;
  // The machine is made once: two slots of one map, each running every input along one path.
  static const std::unique_ptr<memory::MemoryMap> mm = memory::NewMemoryMap();
  static applesoft::testing::PathSlot preparedSlot(*mm, 0, true), tokensSlot(*mm, 1, false);
  // Stored as LOAD stores them: the image is written once, not again for every line.
  static const std::vector<std::string> kRun{"RUN"};
  const applesoft::testing::PathRun& prepared = preparedSlot.Run(program, kRun, kLimit);
  const applesoft::testing::PathRun& tokens = tokensSlot.Run(program, kRun, kLimit);
  KD_FUZZ_CHECK(prepared.ran == tokens.ran);
  KD_FUZZ_CHECK(prepared.screen == tokens.screen);
  KD_FUZZ_CHECK(prepared.statements == tokens.statements);
  KD_FUZZ_CHECK(prepared.waited == tokens.waited);
  KD_FUZZ_CHECK(prepared.memory == tokens.memory);
  return 0;
}
