// Inline images in text (rectangles of units holding one code, filled with a scaled picture) and mouse
// selection with copying to the system clipboard.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "accelimage/accel.h"
#include "base/str_printf.h"
#include "core/hardware/apple2helpers/dither.h"
#include "files/file_store.h"
#include "files/path.h"
#include "fmt/kfmt.h"
#include "video/font/decal_font.h"
#include "video/text_layer.h"

// Turns rectangles of units holding one mapped character code into scaled pictures, and a mouse
// selection into UTF-8 text for the clipboard. LoadInlines refreshes the code-to-name map through
// CheckInlines and then rebuilds the rectangles that PointIsInline tests; GetInlineImageByRune
// uses the same map to load, scale and cache a picture. The selection lives in four words of the
// text buffer: StartSelect writes them, DragSelect moves the end, and DoneSelect passes them to
// CopyText before clearing them. CopyText hands its text to a ClipboardWriter, by default one that
// runs an external tool as a child process.
extern char** environ;

namespace kestrodyn::video {

namespace {

// Inline pictures larger than this are refused before they are decoded.
constexpr int kMaxInlineSide = 4096;
// Distinct name-and-size entries kept; the oldest set goes when the cache is full.
constexpr size_t kMaxInlineCache = 64;

accelimage::RGBAImage Placeholder(int w, int h) {
  accelimage::RGBAImage img(accelimage::Rect{0, 0, std::max(w, 1), std::max(h, 1)});
  accelimage::FillRGBA(img, img.Bounds(), {255, 255, 0, 255});
  return img;
}

font::Image ScaleNearest(const font::Image& src, int w, int h) {
  font::Image out{.W = w, .H = h, .RGBA = std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      // The row is divided by h before it is multiplied by src.W, so the offset lands on the start
      // of a source row. Scaling 4 x 4 to 2 x 2, output (1, 1) reads source (2, 2) at byte (2 * 4
      // + 2) * 4 = 40. Both w and h must be positive.
      const size_t s = (static_cast<size_t>(y) * src.H / h * src.W + static_cast<size_t>(x) * src.W / w) * 4;
      std::copy_n(&src.RGBA[s], 4, &out.RGBA[(static_cast<size_t>(y) * w + x) * 4]);
    }
  return out;
}

// The lead byte carries the top bits and each later byte six more: U+00E9 gives C3 (0xC0 | 3) and
// A9 (0x80 | 0x29).
void AppendUTF8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Runs argv (looked up on PATH, no shell) with text on its standard input; kills it after the time-out.
Error RunWithInput(const std::vector<std::string>& argv, const std::string& text, std::chrono::milliseconds timeout) {
  // A socket pair rather than a pipe: a send to a tool that stopped reading fails instead of raising SIGPIPE.
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return Error("clipboard: no socket pair");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // dup2 clears close-on-exec on descriptor 0, so the child keeps its end as standard input while
  // the two original descriptors close at exec.
  posix_spawn_file_actions_adddup2(&fa, fds[0], 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // With the parent's copy of the child's end gone, a send fails as soon as the tool has exited,
  // instead of filling a buffer nobody reads until the time-out.
  close(fds[0]);
  if (rc != 0) {
    close(fds[1]);
    return Error("clipboard: cannot run " + argv[0]);
  }
  shutdown(fds[1], SHUT_RD);
  // A blocking send could hang past the deadline on a tool that does not read. Here a full buffer
  // gives EAGAIN, which leads to a 1 ms sleep and another try.
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  size_t off = 0;
  bool ok = true;
  while (off < text.size()) {
    const ssize_t n = send(fds[1], text.data() + off, text.size() - off, MSG_NOSIGNAL);
    if (n > 0) {
      off += static_cast<size_t>(n);
    } else if (n < 0 && errno != EAGAIN) {
      ok = false;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) { ok = false; break; }
    SystemClock().Sleep(std::chrono::milliseconds(1));
  }
  // Ends the tool's input; a tool that reads to end of file would otherwise not finish.
  shutdown(fds[1], SHUT_WR);
  close(fds[1]);
  int status = 0;
  // Polls against the same deadline as the sending, so both share one time-out. After SIGKILL the
  // blocking waitpid reaps the child, which would otherwise stay as a zombie.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return Error("clipboard: " + argv[0] + " timed out");
    }
    SystemClock().Sleep(std::chrono::milliseconds(2));
  }
  if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return Error("clipboard: " + argv[0] + " failed");
  return {};
}

class ToolClipboard : public ClipboardWriter {
 public:
  // xsel is tried only when xclip fails, and the error returned is then that of xsel. Each tool
  // has its own two seconds, so the caller may be held for about four.
  Error Write(const std::string& utf8) override {
    Error e = RunWithInput({"xclip", "-selection", "clipboard"}, utf8, std::chrono::seconds(2));
    if (e) e = RunWithInput({"xsel", "--clipboard", "--input"}, utf8, std::chrono::seconds(2));
    return e;
  }
};

}  // namespace

ClipboardWriter& SystemClipboard() {
  static ToolClipboard c;
  return c;
}

void TextLayer::CheckInlines() {
  if (!IM) return;
  const uint64_t c = IM->Count();
  // The map is copied again only when the manager's count differs from the last one seen. The
  // rectangles go with it, as they are keyed by the codes of the old map.
  if (c != CountInline) {
    InlineMap.clear();
    for (const auto& [code, name] : IM->GetMap()) InlineMap[code] = name;
    kfmt::Printf("INLINEMAP: {%d}\n", static_cast<int>(InlineMap.size()));
    InlineBounds.clear();
  }
  CountInline = c;
}

// Scans from the bottom right, so the first unit met of a code fixes the exclusive end EX, EY, and
// later ones only pull SX, SY up and left. A 3 x 2 block of 1 x 1 units at (10, 5) starts as {12,
// 6, 13, 7} and ends as {10, 5, 13, 7}.
void TextLayer::LoadInlines(const std::vector<uint64_t>& data) {
  CheckInlines();
  InlineBounds.clear();
  if (InlineMap.empty()) return;
  for (int y = Height - 1; y >= 0; y--)
    for (int x = Width - 1; x >= 0; x--) {
      const size_t i = static_cast<size_t>(IndexFor(x, y));
      if (i >= data.size()) continue;
      const DecodedChar c = DecodePackedCharLegacy(data[i]);
      if (!InlineMap.count(c.Character)) continue;
      const int w = static_cast<int>(c.Width), h = static_cast<int>(c.Height);
      std::vector<InlinePos>& L = InlineBounds[c.Character];
      if (!L.empty()) {
        InlinePos& P = L.back();
        if (w >= P.SX - x || h >= P.SY - y) {
          P.SX = std::min(P.SX, x);
          P.SY = std::min(P.SY, y);
          continue;
        }
      }
      L.push_back({x, y, x + w, y + h});
    }
}

bool TextLayer::PointIsInline(int x, int y) const {
  for (const auto& [code, list] : InlineBounds)
    for (const InlinePos& p : list)
      if (p.SX <= x && x <= p.EX && p.SY <= y && y <= p.EY) return true;
  return false;
}

// Gives null for an unmapped code or a size that is not positive. The pointer leads into
// InlineCache and holds until that is cleared, which a later call for a new name and size may do,
// so don't keep it across calls.
const accelimage::RGBAImage* TextLayer::GetInlineImageByRune(int32_t ch, int w, int h) {
  auto name = InlineMap.find(ch);
  if (name == InlineMap.end() || w <= 0 || h <= 0) return nullptr;
  const std::string key = StrPrintf("%s:%d:%d", name->second.c_str(), w, h);
  if (auto it = InlineCache.find(key); it != InlineCache.end()) return &it->second;
  if (InlineCache.size() >= kMaxInlineCache) InlineCache.clear();
  accelimage::RGBAImage result;
  auto rec = files::ReadBytesViaProvider(files::GetPath(name->second), files::GetFilename(name->second));
  Result<font::Image> img = rec ? font::DecodePNG(rec->Content, kMaxInlineSide) : Result<font::Image>(rec.Err());
  if (!img) {
    kfmt::Printf("inline image %s: %s\n", name->second, img.Err().Text());
    // The placeholder is cached like a picture, so a file that cannot be read or decoded is not
    // tried again on every call.
    result = Placeholder(w, h);
  } else {
    font::Image scaled = ScaleNearest(*img, w, h);
    if (InlinePalettize && Palette.Size() > 0) {
      // Dithering comes after scaling because nearest scaling would drop or repeat the dots. If it
      // fails, the undithered picture is used.
      auto d = apple2helpers::DitherImage(Palette, scaled, 1.0f, apple2helpers::FloydSteinberg(), false);
      if (d) scaled = std::move(*d);
    }
    result = font::ToRGBA(scaled);
  }
  return &(InlineCache[key] = std::move(result));
}

// Selects in reading order with both ends included; l is the row and c the column. From column 70
// of row 2 to column 5 of row 4 it takes row 2 from 70 on, all of row 3, and row 4 up to 5. A
// backward drag is swapped first.
bool TextLayer::InSelection(const types::LayerRect& r, uint16_t l, uint16_t c) const {
  if (!CanCopy) return false;
  uint16_t sx = r.X0, sy = r.Y0, ex = r.X1, ey = r.Y1;
  if (ey < sy || (ey == sy && ex < sx)) {
    std::swap(sx, ex);
    std::swap(sy, ey);
  }
  if (sy < l && l < ey) return true;
  if (l == sy && sy == ey) return sx <= c && c <= ex;
  if (l == sy) return c >= sx;
  if (l == ey) return c <= ex;
  return false;
}

void TextLayer::StartSelect(int x, int y) {
  SelActive = true;
  Buffer.Write(SelSX, static_cast<uint64_t>(x));
  Buffer.Write(SelSY, static_cast<uint64_t>(y));
  Buffer.Write(SelEX, static_cast<uint64_t>(x));
  Buffer.Write(SelEY, static_cast<uint64_t>(y));
}

void TextLayer::DragSelect(int x, int y) {
  if (!SelActive) return;
  CanCopy = (Buffer.Read(kTextFlags) & kFlagCopy) != 0;
  if (!CanCopy) {
    for (int w : {SelSX, SelSY, SelEX, SelEY}) Buffer.Write(w, 0);
    return;
  }
  bool none = true;
  for (int w : {SelSX, SelSY, SelEX, SelEY}) none = none && (Buffer.Read(w) & 0xFFFF) == 0;
  // Four zeros are what a refused drag leaves behind, so once copying is allowed again the
  // selection restarts at the present point.
  if (none) {
    Buffer.Write(SelSX, static_cast<uint64_t>(x));
    Buffer.Write(SelSY, static_cast<uint64_t>(y));
  }
  Buffer.Write(SelEX, static_cast<uint64_t>(x));
  Buffer.Write(SelEY, static_cast<uint64_t>(y));
}

void TextLayer::DoneSelect() {
  if (!SelActive) return;
  SelActive = false;
  CanCopy = (Buffer.Read(kTextFlags) & kFlagCopy) != 0;
  // A release while copying is not allowed copies nothing.
  if (CanCopy) {
    const types::LayerRect r{static_cast<uint16_t>(Buffer.Read(SelSX)), static_cast<uint16_t>(Buffer.Read(SelSY)),
                             static_cast<uint16_t>(Buffer.Read(SelEX)), static_cast<uint16_t>(Buffer.Read(SelEY))};
    CopyText(r);
  }
  for (int w : {SelSX, SelSY, SelEX, SelEY}) Buffer.Write(w, 0);
  Buffer.Write(kTextFlags, Buffer.Read(kTextFlags) | kFlagRedraw);
}

std::string TextLayer::CopyText(const types::LayerRect& r) {
  // InSelection answers false while CanCopy is off, so without this a direct call would find no
  // text. It stays on afterwards.
  CanCopy = true;
  const std::vector<uint64_t> words = Buffer.ReadSlice(0, kTextBlockWords);
  std::vector<std::string> rows;
  for (int y = 0; y < 48; y++) {
    std::string row;
    bool any = false;
    for (int x = 0; x < 80; x++) {
      if (!InSelection(r, static_cast<uint16_t>(y), static_cast<uint16_t>(x))) continue;
      const size_t i = static_cast<size_t>(IndexFor(x, y));
      if (i >= words.size() || words[i] == types::cmSpace || words[i] == types::cmFilled) continue;
      const int32_t ch = DecodePackedCharLegacy(words[i]).Character;
      if (ch >= 32 && ch <= 255) {
        AppendUTF8(row, static_cast<char32_t>(ch));
        any = true;
      } else if (ch >= 256 && ch <= 2047) {
        AppendUTF8(row, font::HighChar2Unicode(ch));
        any = true;
      }
    }
    // A row without a usable character gives no line at all, whereas a row of space characters
    // sets any, is trimmed to nothing and still gives an empty line.
    if (!any) continue;
    while (!row.empty() && row.back() == ' ') row.pop_back();
    rows.push_back(row);
  }
  std::string text;
  for (size_t i = 0; i < rows.size(); i++) text += (i ? "\r\n" : "") + rows[i];
  kfmt::Printf("Clipboard: [%s]\n", text);
  // A clipboard failure is dropped on purpose of the cast; the caller gets the text either way.
  if (clipboard) (void)clipboard->Write(text);
  return text;
}

}  // namespace kestrodyn::video
