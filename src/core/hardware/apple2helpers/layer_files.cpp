// The layer's sink in the DOS-file hook.
#include "core/hardware/apple2helpers/layer_files.h"

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/hardware/apple2helpers/dos_files.h"
#include "files/file_layer.h"
#include "utils/text.h"

namespace kestrodyn::apple2helpers {

namespace {

class LayerFiles final : public DOSFiles {
 public:
  explicit LayerFiles(std::shared_ptr<DOSFiles> next) : next_(std::move(next)) {}

  bool DOSPRINT(const std::string& path, const std::string& file, std::span<const uint8_t> bytes) override {
    // Output comes a byte at a time to the same file: its key is lower-cased once per file, on each slot's task.
    thread_local std::string lastPath, lastFile, key;
    if (path != lastPath || file != lastFile) {
      lastPath = path;
      lastFile = file;
      key = utils::LowerASCII(path + "/" + file);
    }
    auto layer = files::Layer();
    // A buffer that left write mode takes nothing; the text is dropped as it would be with no buffer.
    if (layer && layer->DOSPRINTLower(key, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
      return true;
    return next_ && next_->DOSPRINT(path, file, bytes);
  }
  void DOSCLOSE(const std::string& path, const std::string& file) override {
    auto layer = files::Layer();
    if (layer && layer->IsOpen(path + "/" + file)) {
      (void)layer->DOSCLOSE(path, file);
      return;
    }
    if (next_) next_->DOSCLOSE(path, file);
  }
  // The layer's transcript takes what the screen shows; a sink behind this one keeps any transcript of its own.
  bool DribbleActive() override {
    if (auto layer = files::Layer(); layer && layer->DribbleActive()) return true;
    return next_ && next_->DribbleActive();
  }
  void DOSDRIBBLEDATA(std::span<const uint8_t> bytes) override {
    if (auto layer = files::Layer(); layer && layer->DribbleActive()) {
      // Past the size limit the layer drops the bytes and the close that ends the transcript reports it.
      (void)layer->DOSDRIBBLEDATA(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      return;
    }
    if (next_) next_->DOSDRIBBLEDATA(bytes);
  }

 private:
  std::shared_ptr<DOSFiles> next_;
};

}  // namespace

void UseLayerFiles() {
  static std::mutex mu;
  // The hook's chain alone owns the sink, so a live weak pointer means it is still in the chain.
  static std::weak_ptr<LayerFiles> installed;
  const std::lock_guard lock(mu);
  if (!installed.expired()) return;
  auto sink = std::make_shared<LayerFiles>(GetDOSFiles());
  installed = sink;
  SetDOSFiles(std::move(sink));
}

}  // namespace kestrodyn::apple2helpers
