// The option table, its parser and the start-up effects of the options.
#include "frontend/command_line.h"

#include <charconv>
#include <functional>
#include <variant>

#include "api/client.h"
#include "base/str_printf.h"
#include "core/settings/settings.h"
#include "files/host.h"
#include "fmt/kfmt.h"
#include "mos6502/diagnostics.h"
#include "update/updater.h"

namespace kestrodyn::frontend {

namespace {

using Target = std::variant<bool*, std::string*, int64_t*>;

// The target points straight into a CommandLineOptions, so a table is usable only while that
// object stays alive and in place. The pointer's type also decides how the option is parsed and
// how the usage text labels it.
struct OptionDef {
  std::string name;
  Target target;
  std::string help;
};

// In the order the usage text lists them.
std::vector<OptionDef> Table(CommandLineOptions& o) {
  std::vector<OptionDef> t = {
      {"backend", &o.backend, "Host to connect to"},
      {"server", &o.server, "Server to connect to"},
      {"version", &o.version, "Show version and exit."},
      {"no-update", &o.noUpdate, "Don't check for updates."},
      {"trace-cpu", &o.traceCPU, "Trace 6502 access"},
      {"trace-mem", &o.traceMem, "Trace memory writes via CPU ST?"},
      {"profile-cpu", &o.profileCPU, "Profile 6502 performance"},
      {"heatmap", &o.heatmap, "Trace ROM access"},
      {"testing", &o.testing, "Use testing channel instead of stable"},
      {"measure-remote", &o.measureRemote, "Trace remote network incoming"},
      {"arch", &o.arch, "Show architecture and exit"},
      {"drive1", &o.drive1, "Apple // boot volume"},
      {"drive2", &o.drive2, "Apple // second volume"},
      {"goto", &o.gotoAddr, "Execute from address"},
      {"bankenable", &o.bankenable, "Enable selected banks before goto"},
      {"debug", &o.debug, "Debug mode - invoke debugger"},
      {"hqaudio", &o.hqaudio, "Use higher quality audio"},
      {"fullscreen", &o.fullscreen, "Use fullscreen mode"},
      {"nolog", &o.nolog, "Turn logging off."},
      {"fps", &o.fps, "Target frames per second"},
      {"local", &o.local, "Boot to catalog"},
      {"offline", &o.offline, "Boot to basic"},
      {"verbose", &o.verbose, "Print debug messages"},
      {"localhelp", &o.localhelp, "Use local help path "},
      {"abuffer", &o.abuffer, "Audio buffer size (32 bit segments)"},
      {"pprof", &o.pprof, "Use PPROF profiling"},
      {"drive1wp", &o.drive1wp, "Drive 1 in write protect mode"},
      {"drive2wp", &o.drive2wp, "Drive 2 in write protect mode"},
      {"cache-extract", &o.cacheExtract, "Extract file from cache object file"},
      {"pcm-out", &o.pcmOut, "Record PCM to file"},
      {"port", &o.port, "Default server port"},
  };
  // Slot numbers become part of the names, from share-0 and sport-0 up to kShareSlots - 1.
  for (int n = 0; n < kShareSlots; ++n) {
    t.push_back({StrPrintf("share-%d", n), &o.share[n], "Share slot enabled"});
    t.push_back({StrPrintf("sport-%d", n), &o.shareport[n], "Share slot port"});
  }
  return t;
}

// Reads an optional sign, then decimal digits or hex after 0x: "0x300" gives 768 and "-0x10" gives
// -16. A leading zero does not mean octal, so "010" is ten. On failure out keeps its old value.
bool ParseInt(const std::string& s, int64_t& out) {
  int base = 10;
  std::string_view v = s;
  bool neg = false;
  if (!v.empty() && (v[0] == '-' || v[0] == '+')) {
    neg = v[0] == '-';
    v.remove_prefix(1);
  }
  // More than two characters are required, so a bare "0x" stays decimal and fails below on the
  // leftover x.
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    base = 16;
    v.remove_prefix(2);
  }
  if (v.empty()) return false;
  int64_t n = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n, base);
  // The whole text must be used up: "12ab" stops at the a and is refused, as is a number too large
  // for 64 bits.
  if (ec != std::errc() || p != v.data() + v.size()) return false;
  out = neg ? -n : n;
  return true;
}

// Reads the value through the pointer at the time of the call, so the options must still hold
// their defaults. Booleans and empty strings show no default.
std::string DefaultText(const Target& t) {
  if (auto* s = std::get_if<std::string*>(&t)) return (*s)->empty() ? "" : " (default \"" + **s + "\")";
  if (auto* i = std::get_if<int64_t*>(&t)) return StrPrintf(" (default %lld)", static_cast<long long>(**i));
  return "";
}

CommandLineOutcome UsageError(CommandLineOutcome out, const std::string& why) {
  out.ExitCode = 2;
  out.Message = why + "\n" + Usage();
  return out;
}

}  // namespace

// Starting from the current setting makes the usage text show it as the default, and makes
// ApplyCommandLine store the same value back when -abuffer is not given.
CommandLineOptions::CommandLineOptions() {
  abuffer = settings::BPSBufferSize.load(std::memory_order_relaxed);
  for (int n = 0; n < kShareSlots; ++n) shareport[n] = kFirstSharePort + n;
}

std::string Usage() {
  // A fresh set of options is used so that values already parsed from the command line never
  // appear as defaults.
  CommandLineOptions defaults;
  std::string u = "Usage of kestrodyn:\n";
  for (const auto& d : Table(defaults)) {
    const bool isInt = std::holds_alternative<int64_t*>(d.target);
    const bool isText = std::holds_alternative<std::string*>(d.target);
    u += "  -" + d.name + (isInt ? " int" : isText ? " string" : "") + "\n    \t" + d.help + DefaultText(d.target) + "\n";
  }
  return u + "The hot keys (help, catalog, paste, save states, screenshots, full screen, slots, reset) are listed in "
             "README.md under \"Hot keys\", and in the help (Shift+Ctrl+H).\n";
}

// Expects the arguments without the program name, since the first one that is not an option ends
// the parsing. An option given twice keeps its last value. Range checks run only after all options
// are read, so they cover defaults as well.
CommandLineOutcome ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineOutcome out;
  auto table = Table(out.Options);
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    if (a == "--") break;
    // A lone "-" ends the options too, being too short to hold a name.
    if (a.size() < 2 || a[0] != '-') break;
    a.erase(0, a[1] == '-' ? 2 : 1);
    std::optional<std::string> value;
    // Only the first = splits, so "-drive1=a=b" gives the value "a=b". "-drive1=" gives an empty
    // value, which is not the same as none and does not take the next argument.
    if (auto eq = a.find('='); eq != std::string::npos) {
      value = a.substr(eq + 1);
      a.erase(eq);
    }
    if (a == "h" || a == "help") {
      out.ExitCode = 0;
      out.Message = Usage();
      return out;
    }
    const OptionDef* def = nullptr;
    for (const auto& d : table)
      if (d.name == a) def = &d;
    if (!def) return UsageError(std::move(out), "flag provided but not defined: -" + a);
    if (auto* b = std::get_if<bool*>(&def->target)) {
      // A boolean takes a value only through =. With "-debug false", debug becomes true and the
      // separate word "false" then ends the parsing.
      if (!value || *value == "true" || *value == "1") {
        **b = true;
      } else if (*value == "false" || *value == "0") {
        **b = false;
      } else {
        return UsageError(std::move(out), "invalid boolean value \"" + *value + "\" for -" + a);
      }
      continue;
    }
    if (!value) {
      if (i + 1 >= args.size()) return UsageError(std::move(out), "flag needs an argument: -" + a);
      // The next argument is taken whatever it starts with, so "-goto -1" reads -1 as the value
      // and not as an option.
      value = args[++i];
    }
    if (auto* s = std::get_if<std::string*>(&def->target)) {
      **s = *value;
    } else if (!ParseInt(*value, *std::get<int64_t*>(def->target))) {
      return UsageError(std::move(out), "invalid value \"" + *value + "\" for flag -" + a);
    }
  }
  const auto& o = out.Options;
  if (o.fps < kMinFPS || o.fps > kMaxFPS)
    return UsageError(std::move(out), StrPrintf("-fps must be from %d to %d", kMinFPS, kMaxFPS));
  if (o.abuffer < 1 || o.abuffer > 1 << 20) return UsageError(std::move(out), "-abuffer must be from 1 to 1048576");
  // -1 is let through because ApplyCommandLine takes it to mean that no address was given.
  if (o.gotoAddr < -1 || o.gotoAddr > 0xFFFF) return UsageError(std::move(out), "-goto must be an address from 0 to 65535");
  for (int n = 0; n < kShareSlots; ++n)
    if (o.shareport[n] < 1 || o.shareport[n] > 65535)
      return UsageError(std::move(out), StrPrintf("-sport-%d must be a port from 1 to 65535", n));
  // The port stays text in the options, as ApplyCommandLine joins it to a colon; the number here
  // serves only the range check.
  int64_t port = 0;
  if (!ParseInt(o.port, port) || port < 1 || port > 65535)
    return UsageError(std::move(out), "-port must be a port from 1 to 65535");
  return out;
}

// Returns an exit code when the program should end at once, or nothing when start-up should go on.
// The order matters: cache extraction ends before any setting is touched, while -version and -arch
// end after the earlier settings are stored but before the drives and boot address are.
std::optional<int> ApplyCommandLine(const CommandLineOptions& o) {
  namespace s = settings;
  if (!o.cacheExtract.empty()) {
    if (Error e = files::ExtractFromCache(o.cacheExtract)) {
      kfmt::RPrintln(e.Text());
      return 1;
    }
    kfmt::Println("Ok");
    return 0;
  }
  s::ServerPort.Set(":" + o.port);
  // The cast to int loses nothing for parsed options, because ParseCommandLine caps the value at
  // 1048576.
  s::BPSBufferSize.store(static_cast<int>(o.abuffer), std::memory_order_relaxed);
  s::LocalBoot.store(o.local, std::memory_order_relaxed);
  s::Offline.store(o.offline, std::memory_order_relaxed);
  s::RecordMix.Set(o.pcmOut);
  s::PureBootVolumeWP[0].store(o.drive1wp, std::memory_order_relaxed);
  s::PureBootVolumeWP2[0].store(o.drive2wp, std::memory_order_relaxed);
  if (o.debug) s::PureBootDebugCommand.Set("");
  // Stored only when the option is given, so leaving it out keeps the setting as it was, unlike
  // the plain stores around it.
  if (o.hqaudio) s::UseHQAudio.store(true, std::memory_order_relaxed);
  mos6502::TRACE.store(o.traceCPU, std::memory_order_relaxed);
  mos6502::TRACEMEM.store(o.traceMem, std::memory_order_relaxed);
  mos6502::PROFILE.store(o.profileCPU, std::memory_order_relaxed);
  mos6502::HEATMAP.store(o.heatmap, std::memory_order_relaxed);
  kfmt::SILENT.store(!o.verbose, std::memory_order_relaxed);
  if (o.version) {
    kfmt::RPrintln(api::GetHumanVersion());
    return 0;
  }
  if (o.localhelp) s::HelpBase.Set("/local/help");
  if (o.measureRemote) s::TRACENET.store(true, std::memory_order_relaxed);
  if (o.arch) {
    kfmt::RPrintf("Platform: %s\n", "linux/amd64");
    return 0;
  }
  if (!o.drive1.empty()) s::SplashDisk.Set("local:" + o.drive1);
  if (!o.drive2.empty()) s::SplashDisk2.Set("local:" + o.drive2);
  if (o.gotoAddr != -1) {
    // The address is padded to four hex digits: 768 becomes "ram:0x0300".
    s::PureBootVolume[0].Set(StrPrintf("ram:0x%.4x", static_cast<unsigned>(o.gotoAddr)));
    kfmt::Printf("Boot address =  0x%.4x\n", static_cast<unsigned>(o.gotoAddr));
  }
  if (!o.bankenable.empty()) {
    std::vector<std::string> banks;
    size_t start = 0;
    // Splits at each comma and keeps empty pieces: "1,,2" gives "1", "" and "2". The last piece
    // has no comma after it, so it is added after the loop.
    for (size_t comma; (comma = o.bankenable.find(',', start)) != std::string::npos; start = comma + 1)
      banks.push_back(o.bankenable.substr(start, comma - start));
    banks.push_back(o.bankenable.substr(start));
    s::PureBootBanks.Set(std::move(banks));
  }
  s::DONTLOGDEFAULT.store(o.nolog, std::memory_order_relaxed);
  s::Windowed.store(!o.fullscreen, std::memory_order_relaxed);
  return std::nullopt;
}

// Works on its own copy of the configuration. The channel changes only with -testing; otherwise
// the configured one stands.
update::Config UpdateConfigFor(const CommandLineOptions& o, update::Config configured) {
  if (o.testing) configured.CHANNEL = "testing";
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. A server with any other scheme is replaced by an empty one.
  if (configured.Server.rfind("https://", 0) != 0) configured.Server.clear();
  return configured;
}

// Returns true once networkInit succeeds, and false after going to fallback mode. With -offline or
// an empty server no attempt is made. The fallback may be an empty function.
bool ConnectService(const CommandLineOptions& o, const std::function<Error(const std::string& host)>& networkInit,
                    const std::function<void()>& fallback) {
  settings::DONTLOG.store(true, std::memory_order_relaxed);
  if (!o.offline && !o.server.empty()) {
    // An Error tests true when it holds a failure, so the negation means connected. Failed
    // attempts follow one another without a pause here.
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt)
      if (!networkInit(o.server)) return true;
  }
  kfmt::Println("Going to fallback mode as we don't have network...");
  settings::EBOOT.store(true, std::memory_order_relaxed);
  if (fallback) fallback();
  return false;
}

}  // namespace kestrodyn::frontend
