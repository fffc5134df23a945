// The PortAudio output: the default device of the default host API, pulled by PortAudio's callback thread.
#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <portaudio.h>

#include <map>
#include <mutex>
#include <utility>

#include "core/settings/settings.h"
#include "fmt/kfmt.h"
#include "sonterra/driver/output.h"

namespace kestrodyn::driver {

namespace {

// The sound libraries under PortAudio print pages of probing noise on a
// machine without a device; the one line the program prints says enough.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
void QuietJack(const char*) {}

// One PortAudio stream and its owner. Open fills in st and the real rate before the first Start.
class Port final : public PulledOutput {
 public:
  Port(int rate, int channels) : PulledOutput(rate, channels) {}
  ~Port() override { Close(); }

  // PortAudio calls this on its own thread with an interleaved buffer: 256 frames of 2 channels
  // are 512 floats. Channels() must therefore equal the channel count the stream was opened with.
  static int Callback(const void*, void* out, unsigned long frames, const PaStreamCallbackTimeInfo*,
                      PaStreamCallbackFlags, void* self) {
    Port* p = static_cast<Port*>(self);
    p->Fetch(std::span<float>(static_cast<float*>(out), frames * static_cast<unsigned long>(p->Channels())));
    return paContinue;
  }

  // PortAudio refuses to start a running stream, so an active one counts as success and Get may
  // call this on every cache hit.
  void Start() override { Report("Pa_StartStream", Pa_IsStreamActive(st) == 1 ? paNoError : Pa_StartStream(st)); }
  void Stop() override {
    if (st != nullptr && Pa_IsStreamActive(st) == 1) Report("Pa_StopStream", Pa_StopStream(st));
  }
  // May be called again: st is null after the first time. A Port still held elsewhere after
  // Terminate thus makes no PortAudio call when it is destroyed.
  void Close() {
    if (st == nullptr) return;
    Stop();
    Report("Pa_CloseStream", Pa_CloseStream(st));
    st = nullptr;
  }
  using PulledOutput::SetRate;
  static void Report(const char* what, PaError e) {
    if (e != paNoError) kfmt::RPrintf("PortAudio: %s: %s\n", what, Pa_GetErrorText(e));
  }

  PaStream* st = nullptr;
};

// The rate and channels asked for, not those of the device: (48000, 2) and (44100, 2) are two
// entries with a stream each.
struct Config {
  int sr, ch;
  auto operator<=>(const Config&) const = default;
};

// Guards outputs and initialised. Initialise and Open take no lock themselves and count on the
// caller holding it.
std::mutex mutex;
std::map<Config, std::shared_ptr<Port>> outputs;
bool initialised = false;

Error Initialise() {
  if (initialised) return Error();
  // The handlers go in before Pa_Initialize because that call does the probing.
  snd_lib_error_set_handler(QuietAlsa);
  jack_set_error_function(QuietJack);
  jack_set_info_function(QuietJack);
  if (PaError e = Pa_Initialize(); e != paNoError) return Error(std::string("Pa_Initialize: ") + Pa_GetErrorText(e));
  initialised = true;
  return Error();
}

Result<std::shared_ptr<Port>> Open() {
  const PaHostApiIndex api = Pa_GetDefaultHostApi();
  // A negative index is a PaError code.
  if (api < 0) return Error(std::string("Pa_GetDefaultHostApi: ") + Pa_GetErrorText(api));
  const PaHostApiInfo* info = Pa_GetHostApiInfo(api);
  if (info == nullptr || info->defaultOutputDevice == paNoDevice)
    return Error(std::string("no default output device on ") + (info != nullptr ? info->name : "the host API"));
  const PaDeviceInfo* dev = Pa_GetDeviceInfo(info->defaultOutputDevice);
  if (dev == nullptr) return Error("Pa_GetDeviceInfo: no such device");
  PaStreamParameters params{};
  params.device = info->defaultOutputDevice;
  params.channelCount = std::min(2, dev->maxOutputChannels);
  if (params.channelCount < 1) return Error(std::string("the output device ") + dev->name + " has no output channels");
  params.sampleFormat = paFloat32;
  params.suggestedLatency = dev->defaultHighOutputLatency;
  // The port is made before the stream because its address goes to PortAudio as the callback's
  // self; it must stay put while the stream is open.
  auto port = std::make_shared<Port>(static_cast<int>(dev->defaultSampleRate), params.channelCount);
  PaError e = Pa_OpenStream(&port->st, nullptr, &params, dev->defaultSampleRate, paFramesPerBufferUnspecified,
                            paNoFlag, &Port::Callback, port.get());
  if (e != paNoError) {
    // Keeps the destructor from closing a stream that never opened.
    port->st = nullptr;
    return Error(std::string("Pa_OpenStream: ") + Pa_GetErrorText(e));
  }
  const PaStreamInfo* si = Pa_GetStreamInfo(port->st);
  // The stream's own rate wins, as it can differ from the one requested. Setting it is done before
  // Start, while no callback runs.
  const int rate = si != nullptr ? static_cast<int>(si->sampleRate) : static_cast<int>(dev->defaultSampleRate);
  port->SetRate(rate);
  settings::SampleRate.store(rate, std::memory_order_relaxed);
  kfmt::Printf("Portaudio is reporting a samplerate of %d.\n", rate);
  return port;
}

}  // namespace

Result<std::shared_ptr<Output>> Get(int sr, int ch) {
  std::lock_guard lock(mutex);
  if (auto it = outputs.find({sr, ch}); it != outputs.end()) {
    it->second->Start();
    return std::shared_ptr<Output>(it->second);
  }
  if (Error err = Initialise()) return err;
  auto port = Open();
  if (!port.Ok()) return port.Err();
  // Stored only after a successful open, so after a failure the next Get tries again.
  outputs[{sr, ch}] = *port;
  (*port)->Start();
  return std::shared_ptr<Output>(*port);
}

void Terminate() {
  std::lock_guard lock(mutex);
  // Streams are closed before Pa_Terminate. With the map empty and the flag down, a later Get
  // starts afresh.
  for (auto& [config, port] : outputs) port->Close();
  outputs.clear();
  if (initialised) Port::Report("Pa_Terminate", Pa_Terminate());
  initialised = false;
}

}  // namespace kestrodyn::driver
