// The program: one object per process holding what the front end's handlers reach through their narrow
// interfaces, over the back end's current producer.
#include "frontend/program.h"

#include <GL/gl.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "api/client.h"
#include "backend/back_end.h"
#include "base/bell.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/heap.h"
#include "base/panic.h"
#include "base/thread_name.h"
#include "bus/bus_clock.h"
#include "clientperipherals/controller_input.h"
#include "clientperipherals/sound_pod.h"
#include "clientperipherals/speaker_glue.h"
#include "core/back_end_share_control.h"
#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interfaces/dialecter.h"
#include "core/interfaces/interpretable.h"
#include "core/memory/memory_map.h"
#include "core/memory/share_service.h"
#include "core/producer.h"
#include "core/settings/settings.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/text_buffer.h"
#include "fastserv/server.h"
#include "files/file_layer.h"
#include "fmt/kfmt.h"
#include "frontend/boot_screen.h"
#include "frontend/clipboard_reader.h"
#include "frontend/command_line.h"
#include "frontend/frame_callbacks.h"
#include "frontend/frame_stats.h"
#include "frontend/front_end_host.h"
#include "frontend/input_context.h"
#include "frontend/key_handler.h"
#include "frontend/key_table.h"
#include "frontend/layer_tables.h"
#include "frontend/mouse_input.h"
#include "frontend/osd_calls.h"
#include "frontend/profiling_endpoint.h"
#include "frontend/render_checks.h"
#include "frontend/screenshot.h"
#include "frontend/slot_clipboard.h"
#include "frontend/startup_task.h"
#include "frontend/timer_service.h"
#include "linkweave/client/line_socket.h"
#include "sonterra/mixer.h"
#include "utils/files.h"
#include "vantor/controller.h"
#include "vantor/texture.h"
#include "vantor/window.h"

namespace kestrodyn::frontend {

namespace {

using namespace std::chrono_literals;

// Bounds of the shutdown steps; a step that overruns ends the process at once, with status 0 all the same.
constexpr auto kBackEndStop = 1500ms;
// While no frame is drawn, the dump is still checked on every tenth frame, which restores a file
// that went away.
constexpr int kTextDumpFrames = 10;

std::atomic<bool> quitAsked{false};
// A signal handler may do very little, so it just sets the flag; OnRender reads it and closes the
// window from the loop's own thread.
extern "C" void AskQuit(int) { quitAsked.store(true, std::memory_order_relaxed); }

void CatchQuitSignals() {
  struct sigaction sa {};
  sa.sa_handler = AskQuit;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

// _Exit runs no destructors and no exit handlers, so nothing is torn down under a thread that is
// still working.
[[noreturn]] void EndNow(const char* what) {
  kfmt::RPrintf("%s did not stop in time; ending now\n", what);
  std::_Exit(0);
}

// With KESTRODYN_TEST_FAULT=1 the first producer's loop raises a fault 2 s after it starts, for tests of the
// crash handling in the running program.
backend::BackEnd::Options BackEndOptions() {
  backend::BackEnd::Options o;
  const char* fault = std::getenv(kTestFaultEnv);
  if (!fault || std::string_view(fault) != "1") return o;
  // The flag is shared through a pointer, so copies of this closure agree on which call was first.
  // exchange returns true once; later producers run normally.
  o.loop = [first = std::make_shared<std::atomic<bool>>(true)](core::Producer& p) {
    if (!first->exchange(false)) return p.Run();
    SystemClock().Sleep(2s);
    throw Panic("injected fault");
  };
  return o;
}

// The rows of a text buffer, each ended by a line end with its trailing blanks dropped; or, with joined, the
// rows as one text wrapped on them, as a message of the on-screen panel is.
std::string BufferText(const types::TextBuffer& t, bool joined) {
  // A step of at least 1 keeps the loops below moving. With a font width of 2 the columns read are
  // 0, 2, 4, so a wide character is taken once.
  const int fw = std::max(1, t.FontW()), fh = std::max(1, t.FontH());
  std::string out;
  for (int y = 0; y < types::TextBuffer::kRows; y += fh) {
    std::string row;
    for (int x = 0; x < types::TextBuffer::kColumns; x += fw) {
      auto r = t.RuneAt(x, y);
      // The low seven bits hold the character: 0xC1 becomes 0x41, 'A'. An unreadable cell or a
      // control code becomes a blank, which keeps the columns aligned.
      const int c = r.Ok() ? (*r & 0x7F) : ' ';
      row += c >= 32 && c < 127 ? static_cast<char>(c) : ' ';
    }
    // In a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    if (!joined) row.erase(row.find_last_not_of(' ') + 1);
    out += joined ? row : row + "\n";
  }
  // Blanks inside the joined text stay, since one at the end of a row may separate two words; only
  // the tail is trimmed.
  if (joined) out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

// Joins the window, the back end and the input and drawing helpers, which call back through the
// four interfaces implemented here. The producer is asked for anew in each call, as it can be
// absent or replaced; without one, requests do nothing and queries return an empty or default
// value. The same holds for the sound pod.
class Program final : public FrontEndHost, public FrameServices, public LayerProducerView, public StartupHooks {
 public:
  Program(const CommandLineOptions& o, memory::MemoryMap& ram, api::Options net)
      : o_(o), ram_(ram), net_(std::move(net)) {
    // A variable that is set but empty counts as unset, so textDump_ stays empty and nothing is
    // dumped.
    if (const char* dump = std::getenv(kTextDumpEnv); dump && *dump) textDump_ = dump;
    if (const char* st = std::getenv(kFrameStatsEnv); st && *st) stats_ = std::make_unique<FrameStats>(st);
  }
  // Members are built with references to this object and to one another, which a copy would leave
  // pointing at the original.
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  int Run();

  // FrontEndHost.
  InterpreterPtr Interpreter(int slot) override {
    auto p = backEnd_.Producer();
    return p ? p->Top(slot) : nullptr;
  }
  void Select(int slot) override {
    if (auto p = backEnd_.Producer()) p->Select(slot);
  }
  void SetInputContext(int slot) override {
    if (auto p = backEnd_.Producer()) (void)p->SetInputContext(slot);
  }
  void EndRemotes() override {
    if (auto p = backEnd_.Producer()) p->CallEndRemotes();
  }
  bool HasRecorder(int slot) override {
    auto ent = Interpreter(slot);
    return ent && ent->IsRecordingVideo();
  }
  void PostToSlot(int slot, std::function<void(interfaces::Interpretable&)> work) override {
    if (auto p = backEnd_.Producer()) p->RunOnSlot(slot, std::move(work));
  }
  void SnapshotOnSlot(int slot, std::function<void(interfaces::Interpretable&)> work) override {
    if (auto p = backEnd_.Producer()) p->SnapshotOnSlot(slot, std::move(work));
  }
  vantor::PerspCamera* TextCamera(int slot) override { return tables_.TextCamera(slot); }
  vantor::PerspCamera* GraphicsCamera(int slot, int index) override { return tables_.GraphicsCamera(slot, index); }
  video::TextLayer* FirstTextLayer(int slot) override { return tables_.FirstTextLayer(slot); }
  std::vector<std::shared_ptr<types::LayerSpecMapped>> GFXSpecs(int slot) override { return tables_.GFXSpecs(slot); }
  void ResetLayers(int slot) override { tables_.ResetLayers(slot); }
  void SetSlotAspect(int slot, double aspect) override { tables_.SetSlotAspect(slot, aspect); }
  void CalcPlayfield() override {
    auto [w, h] = FramebufferSize();
    tables_.CalcPlayfield(w, h);
  }
  bool IsFullscreen() override { return w_ && w_->IsFullscreen(); }
  void SetFullscreen(bool on) override {
    if (w_) w_->SetFullscreen(on);
  }
  // Gives 0 by 0 until the window exists, so callers must cope with an empty size.
  std::pair<int, int> FramebufferSize() override {
    if (w_ && w_->GetGLFWWindow()) return w_->FramebufferSize();
    return {0, 0};
  }
  void CenterPAD() override {
    if (w_) w_->CenterPAD();
  }
  void MakeTone(int64_t freq, int64_t durationMs) override {
    if (auto* pod = clientperipherals::SPEAKER()) pod->MakeTone(freq, durationMs);
  }
  void SelectChannel(int slot) override {
    if (auto* pod = clientperipherals::SPEAKER()) pod->SelectChannel(slot);
  }
  float MasterVolume() override {
    auto* pod = clientperipherals::SPEAKER();
    return pod && pod->GetMixer() ? pod->GetMixer()->GetVolume() : 0;
  }
  void SetMasterVolume(float v) override {
    if (auto* pod = clientperipherals::SPEAKER(); pod && pod->GetMixer()) pod->GetMixer()->SetVolume(v);
  }
  // Without a server the slot keys are free; with one they need a live connection that has a
  // transport.
  bool SlotKeysAllowed() override {
    if (net_.Hostname.empty()) return true;
    auto conn = api::CONN();
    return conn && conn->HasTransport();
  }
  void ShowOSD(interfaces::Interpretable& ent, const std::string& text) override { ShowBanner(ent, text); }
  void ShowOSDProgress(interfaces::Interpretable& ent, const std::string& text, double f) override {
    ShowBannerProgress(ent, text, f);
  }
  void HideOSD(interfaces::Interpretable& ent) override { HideBanner(ent); }

  // FrameServices.
  bool HasProducer() override { return backEnd_.Producer() != nullptr; }
  bool TakeRebootNeeded() override { return backEnd_.TakeRebootNeeded(); }
  void SetSpeakerBlocking(int slot, bool blocking) override {
    if (auto* pod = clientperipherals::SPEAKER()) pod->SetBlockingMode(slot, blocking);
  }
  void CheckMetaMode() override { keys_.Meta().CheckMetaMode(); }
  void ProcessControllers() override {
    controllers_.processControllerEvents(w_->Controllers);
    controllers_.CheckDPAD(w_->GetPADValues());
  }
  void DrawSplash() override {
    auto [w, h] = FramebufferSize();
    boot_.DrawSplash(tables_, w, h);
  }
  void DrawLEDs(float x, float y) override { boot_.DrawLEDs(x, y); }
  uint64_t LEDStates() override { return boot_.LEDStates(); }
  // With no window the answer is yes, so a caller does not hold back drawing.
  bool TakeRefreshNeeded() override { return !w_ || w_->TakeRefreshNeeded(); }
  bool CanShowRegion() override { return w_ && w_->CanShowRegion(); }
  void ShowRegion(int x, int y, int w, int h) override {
    if (w_) w_->ShowRegion(x, y, w, h);
  }

  // LayerProducerView.
  types::LayerPosMod MasterLayerPos(int slot) override {
    auto p = backEnd_.Producer();
    if (!p) return {};
    const core::LayerPosMod m = p->GetMasterLayerPos(slot);
    return {.XPercent = m.XPercent, .YPercent = m.YPercent};
  }
  // Latches the producer's request: once it has been seen, each call for that slot returns true
  // until ClearForceUpdate, even if the producer no longer reports it.
  bool ForceUpdate(int slot) override {
    auto& f = forced_[static_cast<size_t>(core::SlotOf(slot))];
    if (auto p = backEnd_.Producer(); p && p->TakeForceUpdate(slot)) f = true;
    return f;
  }
  void ClearForceUpdate(int slot) override { forced_[static_cast<size_t>(core::SlotOf(slot))] = false; }
  // Any missing link, from producer to interpreter to dialect, gives an empty name.
  std::string DeepestDialect(int slot) override {
    auto p = backEnd_.Producer();
    auto ent = p ? p->Innermost(slot) : nullptr;
    auto d = ent ? ent->GetDialect() : nullptr;
    return d ? d->GetShortName() : "";
  }

  // StartupHooks.
  int64_t FrameCount() override { return frames_.load(std::memory_order_relaxed); }
  Bell& FramesBell() override { return framesBell_; }
  // Works on a copy with the given host. net_ keeps its own host name, which SlotKeysAllowed goes
  // on reading.
  Error NetworkInit(const std::string& host) override {
    api::Options net = net_;
    net.Hostname = host;
    return api::NetworkInit(net);
  }
  void ClearSystemMode() override {
    if (auto fl = files::Layer()) fl->System.store(false, std::memory_order_relaxed);
  }
  void StartBackend(bool noUpdate) override { backEnd_.Start(noUpdate); }
  std::shared_ptr<memory::ShareControl> ShareControl() override { return backEnd_.PP(); }
  void StartAudio() override {
    clientperipherals::audioOpenALInit();
    clientperipherals::audioInit(&ram_);
  }

 private:
  void Install();
  void OnRender(vantor::Window& w);
  void DumpText();

  // Held by reference, as is ram_: RunProgram must keep both alive longer than this object.
  const CommandLineOptions& o_;
  memory::MemoryMap& ram_;
  api::Options net_;
  std::string textDump_;
  std::string textDumped_;
  std::string panelSaid_;
  // Members are initialised in the order of declaration, and many below take earlier ones as
  // arguments. Moving one above something it uses would hand it an object not yet built.
  backend::BackEnd backEnd_{ram_, BackEndOptions()};
  LayerTables tables_{ram_, this};
  vantor::LightSource light_, light2_;
  Selection sel_;
  TimerService timers_{SystemClock()};
  ToolClipboardReader clipboard_{SystemClock()};
  // Shared by keys_ and mouse_. Its screenshots pointer is filled in by Run, once there is a
  // window to read from.
  InputContext ctx_{.mm = ram_, .host = *this, .sel = sel_, .timers = timers_, .clock = SystemClock(),
                    .clipboard = &clipboard_};
  KeyHandler keys_{ctx_};
  MouseInput mouse_{ctx_};
  RenderChecks checks_{ram_, tables_, light_, [this](int s) { return keys_.Meta().GetVideoMode(s); }};
  BootScreen boot_;
  FrameCallbacks frame_{ram_, tables_, checks_, light_, light2_, *this};
  clientperipherals::ControllerInput controllers_{ram_, keys_};
  std::array<bool, kLayerSlots> forced_{};
  // fb_ and shots_ are declared after the window, so they are destroyed before the window they
  // were built on.
  std::unique_ptr<vantor::Window> w_;
  std::unique_ptr<GLFramebuffer> fb_;
  std::unique_ptr<Screenshots> shots_;
  std::unique_ptr<FrameStats> stats_;
  // -1 means no window yet, 0 that OnCreate has finished, and from then on the number of frames
  // rendered.
  std::atomic<int64_t> frames_{-1};
  Bell framesBell_;
};

void Program::OnRender(vantor::Window& w) {
  auto [fw, fh] = FramebufferSize();
  const bool drawn = frame_.OnRenderWindow(fw, fh);
  // When nothing was drawn the window is told to keep the frame it has.
  if (!drawn) w.KeepFrame();
  if (stats_) stats_->Record(w.LastFrameNanos, frame_.FramesDrawn, frame_.FramesKept);
  // fetch_add returns the old value, hence the + 1: the first frame after OnCreate gives 1 and
  // rings the bell once.
  const int64_t n = frames_.fetch_add(1, std::memory_order_relaxed) + 1;
  if (n == 1) framesBell_.Ring();
  // A drawn frame may show new text: the dump follows the window within a frame, not up to ten frames later.
  if (!textDump_.empty() && (drawn || n % kTextDumpFrames == 0)) DumpText();
  // Checked once a frame, so a signal takes effect at the next frame and the program leaves
  // through the ordered shutdown in Run.
  if (quitAsked.load(std::memory_order_relaxed)) w.RequestClose();
}

// Follows slot 0 alone, through its innermost interpreter, so a program started inside another is
// the one whose text is written.
void Program::DumpText() {
  auto p = backEnd_.Producer();
  auto ent = p ? p->Innermost(0) : nullptr;
  if (!ent) return;
  std::string text = BufferText(apple2helpers::TEXT(*ent), false);
  // Each write syncs the file and its folder, which blocks: the text shown is written again only when it changed,
  // or when the file went away.
  std::error_code gone;
  // The error_code form of exists does not throw; a failed query counts as a missing file and
  // leads to a write.
  if (text != textDumped_ || !std::filesystem::exists(textDump_, gone)) {
    // textDumped_ changes after a successful write only, so a failed one is tried again at the
    // next dump.
    if (utils::WriteBinaryFile(textDump_, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())).Ok())
      textDumped_ = std::move(text);
  }
  // A panel's message shows for seconds: the file keeps the last one after it hides.
  auto [panel, found] = ent->GetHUDLayerByID("OOSD");
  // A hidden panel returns before the write, which is what leaves its last message in the file.
  if (!found || !panel || !panel->GetActive() || !panel->Control) return;
  const std::string said = BufferText(*panel->Control, true);
  if (said == panelSaid_) return;
  panelSaid_ = said;
  (void)utils::WriteBinaryFile(textDump_ + ".panel",
                               std::span(reinterpret_cast<const uint8_t*>(said.data()), said.size()));
}

// Must run before w_->Run(), which delivers these events. The callbacks capture this object, so it
// has to outlive the window's loop.
void Program::Install() {
  w_->OnCreate = [this](vantor::Window& w) {
    auto [fw, fh] = FramebufferSize();
    frame_.OnCreateWindow(fw, fh);
    boot_.InitLED(ram_, tables_);
    w.Controllers = vantor::EnumerateControllers();
    frame_.ConnectBus(bus::Bus(), [this] { w_->Synced(); });
    // Set last, when layers, controllers and bus are ready, so a reader of FrameCount that sees 0
    // or more knows the set-up is complete.
    frames_.store(0, std::memory_order_relaxed);
  };
  w_->OnDestroy = [](vantor::Window&) { FrameCallbacks::OnDestroyWindow(api::CONN()); };
  w_->OnEvent = [](vantor::Window&) {};
  w_->OnKey = [this](vantor::Window&, vantor::Key k, vantor::ModifierKey m, vantor::Action a) { keys_.OnKeyEvent(k, m, a); };
  w_->OnChar = [this](vantor::Window&, int32_t c) { keys_.OnCharEvent(c); };
  w_->OnMouseMove = [this](vantor::Window&, double x, double y) { mouse_.OnMouseMoveEvent(x, y); };
  w_->OnMouseButton = [this](vantor::Window&, vantor::MouseButton b, vantor::Action a, vantor::ModifierKey m) {
    mouse_.OnMouseButtonEvent(b, a, m);
  };
  w_->OnResize = [this](vantor::Window&, int w, int h) { mouse_.OnResizeEvent(w, h); };
  w_->OnScroll = [this](vantor::Window&, double x, double y) { mouse_.OnMouseScroll(x, y); };
  w_->OnDrop = [this](vantor::Window&, const std::vector<std::string>& paths) { mouse_.OnDropFiles(paths); };
  w_->OnRender = [this](vantor::Window& w) { OnRender(w); };
}

// Returns 0 after an orderly close and 1 when the splash cannot be loaded; a failure to make the
// window leaves as an exception for RunProgram to report.
int Program::Run() {
  auto props = std::make_shared<vantor::WindowProperties>(vantor::NewWindowProperties());
  props->Title = kWindowTitle;
  props->Width = kWindowWidth;
  props->Height = kWindowHeight;
  props->KeyMapper = SetupKeymapper();
  props->Resizable = true;
  props->Fullscreen = o_.fullscreen;
  props->VersionMajor = 2;
  props->VersionMinor = 0;
  props->FPS = static_cast<int>(o_.fps);
  props->CursorHidden = false;

  // The start-up task waits for the window's first frames; it may be stopped before it touches a slot.
  std::jthread startup([this](std::stop_token st) {
    NameThisThread("startup");
    // An exception leaving a thread's function would end the whole process, so it is caught and
    // reported here.
    try {
      RunStartup(o_, ram_, *this, SystemClock(), st);
    } catch (...) {
      kfmt::RPrintln("The start-up task failed");
    }
  });

  w_ = vantor::NewWindow(props);
  if (Error e = boot_.LoadSplash()) {
    kfmt::RPrintln(e.Text());
    // Returning destroys the jthread, which joins it; the stop request lets the task give up
    // instead of waiting for frames that will not come.
    startup.request_stop();
    return 1;
  }
  kfmt::Printf("Max texture size = %d\n", vantor::GetMaxTextureSize());
  kfmt::Println("i have a window");
  // The order matters: the framebuffer needs the window's handle, the screenshots hold the
  // framebuffer, and ctx_ gets a plain pointer to them before any key can arrive.
  fb_ = std::make_unique<GLFramebuffer>(w_->GetGLFWWindow());
  shots_ = std::make_unique<Screenshots>(*fb_, SystemClock());
  ctx_.screenshots = shots_.get();
  Install();
  // Lends out a pointer to a member, so it is withdrawn with nullptr at the end of this method.
  InstallSlotClipboard(&clipboard_);
  // Blocks until the window closes; the shutdown begins after it.
  w_->Run();
  kfmt::Println("GFX loop has exited Run()");

  // In order, each bounded: the start-up task, the shares, the timers, the sound and its poller, the bus, the
  // back end. A share's last users leave through the producer's controls, so it goes while the producer runs.
  startup.request_stop();
  // Joined first because this task can start the back end and the audio through the hooks; still
  // running, it could start them again after they were stopped.
  if (startup.joinable()) startup.join();
  for (int slot = 0; slot < memory::kSlots; ++slot)
    if (memory::ShareService* share = ram_.SlotShare(slot)) share->Stop();
  timers_.Stop();
  clientperipherals::audioStop();
  FrameCallbacks::DisconnectBus(bus::Bus());
  bus::Bus().StopClock();
  // On an overrun EndNow does not return, so the lines below run only when the back end has really
  // stopped.
  if (!backEnd_.Stop(kBackEndStop)) EndNow("The back end");
  InstallSlotClipboard(nullptr);
  return 0;
}

}  // namespace

// Settles the options first, then builds the memory map and the program on them. The result is the
// process's exit status.
int RunProgram(const std::vector<std::string>& args) {
  ReturnLargeBlocks();
  CommandLineOutcome parsed = ParseCommandLine(args);
  // A code of 0 or more means the command line was answered with a message alone; a negative one
  // means carry on.
  if (parsed.ExitCode >= 0) {
    ConsoleWrite(parsed.Message);
    return parsed.ExitCode;
  }
  const CommandLineOptions& o = parsed.Options;
  // An empty result means carry on; a value ends the program with that code.
  if (auto code = ApplyCommandLine(o)) return *code;

  // Declared outside the block so that the endpoint serves until this function returns, after the
  // program is gone. If it cannot start, a line is printed and the program runs without it.
  std::unique_ptr<ProfilingEndpoint> pprof;
  if (o.pprof) {
    auto ep = ProfilingEndpoint::Start(kProfilingPort);
    if (ep.Ok())
      pprof = std::move(*ep);
    else
      kfmt::Println("profiling endpoint:", ep.Err().Text());
  }

  // No network unless the user names a server (here or in KESTRODYN_SERVICE); -offline makes none.
  api::Options net;
  // The variable counts as soon as it exists, whatever its value.
  if (!o.server.empty() || std::getenv("KESTRODYN_SERVICE")) {
    net = api::OptionsFromEnvironment();
    // The command line is applied over the environment: a named server replaces both host and
    // port, while the other options keep their environment values.
    if (!o.server.empty()) {
      net.Hostname = o.server;
      net.Port = std::stoi(o.port);  // checked by the parser: 1 to 65535
    }
  }
  // Comes after both sources, so -offline wins even when a server was named.
  if (o.offline) net.Hostname.clear();
  CommandLineOptions effective = o;
  // The start-up task gets these options, so it sees the host finally chosen, or an empty one,
  // instead of the raw argument.
  effective.server = net.Hostname;
  if (!net.Hostname.empty()) api::SetDefaultOptions(net);

  CatchQuitSignals();
  auto ram = memory::NewMemoryMap();
  // A shared slot listens on this machine only: another machine reaches it through a tunnel (see the README).
  ram->SetShareServerFactory([](const std::string& service) -> std::unique_ptr<memory::ShareServer> {
    std::string host;
    int port = -1;
    // Splits the service name into host and port; the host is then left unused and the port goes
    // into the loopback address.
    lwclient::SplitService(service, host, port);
    return fastserv::NewServer("127.0.0.1:" + std::to_string(port));
  });
  settings::Args.Set(args);
  // A window or GL context that cannot be made ends start-up with its reason.
  try {
    // Declared after ram and effective, so it is destroyed before them, as its references to both
    // require.
    Program program(effective, *ram, net);
    return program.Run();
  } catch (const std::exception& e) {
    kfmt::RPrintln(e.what());
    return 1;
  }
}

}  // namespace kestrodyn::frontend
