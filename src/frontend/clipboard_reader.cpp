// Running a clipboard tool for its output, bounded in time and size.
#include "frontend/clipboard_reader.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "base/clock.h"

extern char** environ;

namespace kestrodyn::frontend {

namespace {

// The longest a turn of the loop waits for the tool; the clock decides when to give up.
constexpr int kPollMs = 2;

void KillAndReap(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// The characters of a paste past the part kept: a byte that starts a UTF-8 sequence starts one, an LF right after a
// CR does not.
struct CharacterCount {
  uint64_t n = 0;
  char last = 0;
  void Add(const char* p, size_t len) {
    for (size_t i = 0; i < len; i++) {
      const char c = p[i];
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && !(c == '\n' && last == '\r')) n++;
      last = c;
    }
  }
};

// Where a text cut at its end stops: before a last UTF-8 sequence that lacks bytes.
size_t CutAt(const std::string& s) {
  size_t lead = s.size();
  while (lead > 0 && s.size() - lead < 4 && (static_cast<unsigned char>(s[lead - 1]) & 0xC0) == 0x80) lead--;
  if (lead == 0) return s.size();
  const auto b = static_cast<unsigned char>(s[lead - 1]);
  const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  return s.size() - (lead - 1) < length ? lead - 1 : s.size();
}

}  // namespace

Result<apple2helpers::ClipboardText> ClipboardReader::ReadPrefix() {
  Result<std::string> r = Read();
  if (!r) return r.Err();
  return apple2helpers::ClipboardText{.text = std::move(*r)};
}

Result<std::string> RunForOutput(const std::vector<std::string>& argv, std::chrono::nanoseconds timeout,
                                 size_t maxBytes, Clock& clock, uint64_t* more) {
  if (argv.empty()) return Error("clipboard: no tool");
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return Error("clipboard: no pipe");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return Error("clipboard: cannot run " + argv[0]);
  }
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  // The child's exit is waited for on a descriptor too, so no wait here is a blind sleep.
  const int exitFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  const int64_t deadline = clock.NowNanos() + timeout.count();
  std::string out;
  char buf[4096];
  bool eof = false;
  bool cut = false;
  CharacterCount past;
  Error failure;
  while (true) {
    pollfd p{.fd = eof ? exitFd : fds[0], .events = POLLIN, .revents = 0};
    poll(&p, p.fd >= 0 ? 1 : 0, kPollMs);
    if (!eof) {
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n > 0 && cut) {
        past.Add(buf, static_cast<size_t>(n));
      } else if (n > 0) {
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
          if (!more) {
            failure = Error("clipboard: more than " + std::to_string(maxBytes) + " bytes");
            break;
          }
          // The text ends before the first character that does not fit whole; that one is counted with the rest.
          size_t keep = maxBytes - out.size();
          out.append(buf, keep);
          const size_t start = CutAt(out);
          past.last = start > 0 ? out[start - 1] : 0;
          past.Add(out.data() + start, out.size() - start);
          out.resize(start);
          past.Add(buf + keep, static_cast<size_t>(n) - keep);
          cut = true;
        } else {
          out.append(buf, static_cast<size_t>(n));
        }
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        eof = true;
      }
    }
    int status = 0;
    if (eof && waitpid(pid, &status, WNOHANG) == pid) {
      if (exitFd >= 0) close(exitFd);
      close(fds[0]);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Error("clipboard: " + argv[0] + " failed");
      if (more) *more = past.n;
      return out;
    }
    if (clock.NowNanos() >= deadline) {
      failure = Error("clipboard: " + argv[0] + " timed out");
      break;
    }
  }
  if (exitFd >= 0) close(exitFd);
  close(fds[0]);
  KillAndReap(pid);
  return failure;
}

Result<std::string> ToolClipboardReader::Read() { return Run(nullptr); }

Result<apple2helpers::ClipboardText> ToolClipboardReader::ReadPrefix() {
  uint64_t more = 0;
  Result<std::string> r = Run(&more);
  if (!r) return r.Err();
  return apple2helpers::ClipboardText{.text = std::move(*r), .more = more};
}

Result<std::string> ToolClipboardReader::Run(uint64_t* more) {
  // One time-out covers both tools.
  const int64_t start = clock_.NowNanos();
  Result<std::string> r = RunForOutput({"xclip", "-selection", "clipboard", "-o"}, kClipboardTimeout,
                                       kMaxClipboardBytes, clock_, more);
  if (r) return r;
  const std::chrono::nanoseconds left = kClipboardTimeout - std::chrono::nanoseconds(clock_.NowNanos() - start);
  if (left.count() <= 0) return r;
  return RunForOutput({"xsel", "--clipboard", "--output"}, left, kMaxClipboardBytes, clock_, more);
}

}  // namespace kestrodyn::frontend
