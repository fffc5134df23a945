// kd_slot_script [-dialect fp|int|shell|logo] [-home DIR] [-service HOST:PORT] FILE
// Runs FILE in slot 0 of a real producer without a window: each line is typed through the key buffer as a user
// types it, followed by Return, and run to the prompt (at most 60 s of the slot's own clock). "!keys E081 59" puts
// key codes (hexadecimal) in the buffer; "!type TEXT" types TEXT without Return; "!word ADDR" prints a global word
// ("!word 0x300 = 42"); "!state save" takes a save state of the slot and "!state restore" restarts the slot from it,
// as the meta keys do ("!state restore NAME" from the file NAME of the user folder, printing what the slot's
// on-screen panel then says, if anything); "!file NAME BYTES" makes a file of zeros in the user folder, sparse, of a size no script
// holds. Then it prints the slot's text rows, those that scrolled off first, trailing blanks left out. Without -home
// the slot's home is a temporary folder, removed at the end. Exit status: 0; 1 when the slot took no key or did not
// come back to its prompt in time (the rows are printed all the same); 2 for a bad command line, script or dialect.
#include <cstdio>
#include <string>

#include "base/console.h"
#include "support/slot_script.h"
#include "utils/files.h"

namespace {

using kestrodyn::testing::SlotScript;

constexpr int64_t kMaxScript = 1 << 20;

int Usage(const std::string& why) {
  std::fprintf(stderr,
               "kd_slot_script: %s\nusage: kd_slot_script [-dialect fp|int|shell|logo] [-home DIR] "
               "[-service HOST:PORT] FILE\n",
               why.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  SlotScript::Options o;
  std::string file;
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    if (a == "-dialect" || a == "-home" || a == "-service") {
      if (i + 1 >= argc) return Usage(a + " needs a value");
      (a == "-dialect" ? o.dialect : a == "-home" ? o.home : o.service) = argv[++i];
    } else if (a.starts_with("-") || !file.empty()) {
      return Usage("unknown argument " + a);
    } else {
      file = a;
    }
  }
  if (file.empty()) return Usage("no script file");
  auto text = kestrodyn::utils::ReadBinaryFile(file, kMaxScript);
  if (!text.Ok()) return Usage(file + ": " + text.Err().Text());
  auto steps = SlotScript::Parse(std::string(text->begin(), text->end()));
  if (!steps.Ok()) return Usage(file + ": " + steps.Err().Text());

  int status = 0;
  std::string out, why, diagnostics;
  {
    // The program's own prints are kept apart from the rows, and shown only when the run fails.
    kestrodyn::ConsoleCapture capture;
    {
      SlotScript run(o);
      if (kestrodyn::Error e = run.Start()) {
        why = e.Text();
        status = 2;
      } else {
        for (const auto& step : *steps) {
          if (kestrodyn::Error e = run.Run(step)) {
            why = e.Text();
            status = 1;
            break;
          }
        }
        kestrodyn::Error finished = run.Finish();
        if (finished && status == 0) {
          why = finished.Text();
          status = 1;
        }
        out = run.Output() + run.Rows();
      }
    }
    diagnostics = capture.Output() + capture.Log();
  }
  kestrodyn::ConsoleWrite(out);
  if (status == 1) std::fprintf(stderr, "%s", diagnostics.c_str());
  if (status != 0) std::fprintf(stderr, "kd_slot_script: %s\n", why.c_str());
  return status;
}
