// The file layer: volumes and providers behind one set of operations, the
// overlays of mounted archives, the two disk volumes, the DOS open-file
// buffers and the folder-listing cache.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "files/builtin_file_provider.h"
#include "files/dsk_file_provider.h"
#include "files/file_def.h"
#include "files/file_provider.h"
#include "files/file_store.h"
#include "files/local_file_provider.h"

// Usage: the process has one layer, made on first use over $HOME/Kestrodyn:
//   std::shared_ptr<files::FileLayer> fl = files::Layer();
//   fl->WriteBytesViaProvider("/local/games", "hello.apl", bytes);   // <home>/Kestrodyn/games/hello.apl
//   Result<filerecord::FileRecord> r = fl->ReadBytesViaProvider("local/games", "hello.apl");
//   fl->DOSOPEN("local", "data.t", 0); fl->DOSWRITE("local", "data.t", 0);
//   fl->DOSPRINT("local", "data.t", "HELLO\r"); fl->DOSCLOSE("local", "data.t");
// Every operation taking a folder and a name lower-cases both and trims "/"
// from the folder, then works through the overlay (mounted archive) that
// covers the folder, else through the providers of the active set. A path
// that leaves its root ("..", an absolute name, a NUL, a link leading out) is
// refused with "Invalid path". Tests make their own layer over a temporary
// home and a fake clock.
namespace kestrodyn::files {

class ZipFileProvider;

// Folders and files of a completion, full paths, each sorted.
struct Completions {
  std::vector<std::string> Dirs;
  std::vector<std::string> Files;
};

// What DOSINPUT read: the bytes of one value, and "EOF" or "FILE NOT OPEN".
struct DOSInputResult {
  std::string Data;
  Error Err;
};

// The drive-light callbacks of one slot's interpreter.
using BlinkenCallback = std::function<void(bool)>;
// Log lines for the service ("UFR" read, "UFW" written, with folder/file);
// the network client installs one.
using LogHook = std::function<void(std::string_view code, std::string_view text)>;

class FileLayer : public FileStore {
 public:
  static constexpr int kSlots = 10;
  // DOS files from programs never grow past this.
  static constexpr int64_t kMaxDOSFileBytes = 16 << 20;
  // Folder listings are kept this long for completions.
  static constexpr int64_t kCompletionCacheNanos = 60'000'000'000;

  struct Options {
    std::string home;        // "" takes $HOME
    Clock* clock = nullptr;  // nullptr takes the system clock
  };
  explicit FileLayer(Options options);
  ~FileLayer() override;

  // The user folder: "<home>/Kestrodyn".
  const std::string& UserFolder() const { return userFolder_; }

  // Provider sets. Each holds the volume root ("local", "disk0", "disk1",
  // the built-in folders); the service adds its own providers later.
  enum class SetKind { User, System, Project, EBOOT };
  void SetProviders(SetKind kind, std::vector<std::shared_ptr<FileProvider>> providers);
  // EBOOT wins, then System (set while the service client has no session),
  // then Project; else the user set.
  std::vector<std::shared_ptr<FileProvider>> ActiveProviders() const;
  std::atomic<bool> System{false};
  std::atomic<bool> Project{false};
  std::atomic<bool> EBOOT{false};
  // A named project becomes the Project set: the project's own files at the
  // root, the user's own under "userdata", the disks and the built-in folders
  // as ever. The service serves no project's files, so the root lists nothing
  // and refuses reads and writes; the text returned tells the user so. An
  // empty name goes back to the user's files and returns nothing.
  std::string SetProject(const std::string& name);

  // Overlays: a folder at or under the key is served by the provider.
  void Mount(const std::string& path, std::shared_ptr<FileProvider> provider);
  // Reads the archive file at path (a product container for ".vsk", else a
  // zip archive) and mounts it there, in place of any overlay of that path;
  // every change to its members is written back to the archive's file.
  Result<std::shared_ptr<ZipFileProvider>> MountArchive(const std::string& path);
  void Unmount(const std::string& path);
  std::shared_ptr<FileProvider> Overlay(const std::string& path) const;

  Result<filerecord::FileRecord> ReadBytesViaProvider(const std::string& path, const std::string& file,
                                                      size_t maxBytes = kWholeFile) override;
  Error WriteBytesViaProvider(const std::string& path, const std::string& file,
                              std::span<const uint8_t> bytes) override;
  // Mounts a zip or vsk archive named by the folder first when none covers it.
  bool ExistsViaProvider(const std::string& path, const std::string& file);
  Error MkdirViaProvider(const std::string& path);
  Error DeleteViaProvider(const std::string& path);
  // Merged listing, first provider winning; folders then files, each in byte
  // order, with ".." after the folders below the root. Never fails.
  DirListing ReadDirViaProvider(const std::string& path, const std::string& pattern);
  Error MetaUpdateViaProvider(const std::string& path, const std::string& file,
                              const std::map<std::string, std::string>& meta);
  Error LockViaProvider(const std::string& path, const std::string& file);
  Error UnlockViaProvider(const std::string& path, const std::string& file);
  Error CopyFileViaProviders(const std::string& source, const std::string& destination);
  Completions GetCompletions(const std::string& path);

  // Disk volumes: drive 0 is "/disk0/", drive 1 "/disk1/".
  Result<std::string> MountDSKImage(const std::string& path, const std::string& file, int drive);
  const std::shared_ptr<DSKFileProvider> dskp0;
  const std::shared_ptr<DSKFileProvider> dskp1;

  // Hooks.
  void SetLogHook(LogHook hook);
  void SetBlinkenCallbacks(int slot, BlinkenCallback led0, BlinkenCallback led1);
  // Calls every registered first-drive callback.
  void SetLED0(bool on);

  // DOS open-file buffers, keyed by folder + "/" + name, compared in lower
  // case; one table for the process, shared by every slot and language.
  // DOSOPEN refuses a file past kMaxDOSFileBytes with utils::kFileTooLarge,
  // and DOSOPEN and DOSDRIBBLE a path that leaves its root with "Invalid path".
  Error DOSOPEN(const std::string& path, const std::string& file, int64_t recordSize);
  Error DOSREAD(const std::string& path, const std::string& file, int64_t record);
  Error DOSWRITE(const std::string& path, const std::string& file, int64_t record);
  // Write mode at the end of a sequential buffer's content: "FILE NOT SEQUENTIAL" for one with a record size.
  Error DOSAPPEND(const std::string& path, const std::string& file);
  // A sequential buffer takes no byte past kMaxDOSFileBytes: "DISK FULL".
  Error DOSPRINT(const std::string& path, const std::string& file, std::string_view bytes);
  // DOSPRINT by a key already lower-cased, for output that arrives a byte at a time; false when no buffer is open
  // under it (a buffer that is open but refuses the bytes takes them as dropped).
  bool DOSPRINTLower(const std::string& lowerKey, std::string_view bytes);
  DOSInputResult DOSINPUT(const std::string& path, const std::string& file);
  Error DOSCLOSE(const std::string& path, const std::string& file);
  // Writes back every written buffer, drops them all, and returns the first
  // write-back error.
  Error DOSCLOSEALL();
  // The name part of every open key, as first given.
  std::vector<std::string> DOSBUFFERS();
  // A transcript takes no byte past kMaxDOSFileBytes; the close that ends it
  // (DOSNODRIBBLE, DOSCLOSE, DOSCLOSEALL) then reports "DISK FULL", or
  // whatever else refused its bytes first, unless the write-back failed.
  Error DOSDRIBBLE(const std::string& path, const std::string& file);
  Error DOSDRIBBLEDATA(std::string_view bytes);
  Error DOSNODRIBBLE();
  // From DOSDRIBBLE until the transcript's buffer leaves the table; read for
  // every character printed, so it takes no lock.
  bool DribbleActive() const { return dribbleActive_.load(std::memory_order_relaxed); }
  // Runs fn on the open buffer of the key (nullptr when none is open), with
  // the table held: fn must not call back into the layer.
  void WithBuffer(const std::string& key, const std::function<void(filerecord::FileRecord*)>& fn);
  bool IsOpen(const std::string& key);
  // The transcript name and the Logo reader and writer names.
  std::string Dribble() const;
  std::string Reader() const;
  std::string Writer() const;
  void SetReader(std::string key);
  void SetWriter(std::string key);

  const std::shared_ptr<LocalFileProvider>& Local() const { return local_; }

 private:
  struct Target {
    std::shared_ptr<FileProvider> overlay;  // set when an overlay covers the folder
    std::string path;                       // within the overlay, or the whole folder
  };
  Target Cover(const std::string& dir) const;
  void Log(std::string_view code, const std::string& text);
  void Automount(const std::string& dir);
  // The listing of the folder, and whether any provider could read it.
  std::pair<DirListing, bool> List(const std::string& dir, const std::string& pattern);

  struct Buffer {
    std::string key;  // as first given
    filerecord::FileRecord rec;
    Error dropped;  // why transcript bytes were refused first (the size limit, a read mode set on it)
  };
  static std::string BufferKey(const std::string& path, const std::string& file);
  Error Print(Buffer& b, std::string_view bytes);
  // The write-back of a buffer that left the table.
  Error WriteBack(const Buffer& b);
  // With dosMu_ held: the buffer under the lower-cased key has left the table.
  void LeftTable(const std::string& lowerKey);
  // A file past kMaxDOSFileBytes is refused when the buffer is to keep its content, else read as empty.
  Error Open(const std::string& path, const std::string& file, Buffer& out, bool keepContent);

  Clock* clock_;
  std::string userFolder_;
  std::shared_ptr<LocalFileProvider> local_;
  std::shared_ptr<BuiltinFileProvider> builtin_;

  mutable std::mutex mu_;  // sets_, overlays_, logHook_, blinken_
  std::map<SetKind, std::vector<std::shared_ptr<FileProvider>>> sets_;
  std::map<std::string, std::shared_ptr<FileProvider>> overlays_;
  LogHook logHook_;
  std::array<BlinkenCallback, kSlots> blinken0_;
  std::array<BlinkenCallback, kSlots> blinken1_;

  mutable std::mutex dosMu_;  // buffers_ and the names
  std::map<std::string, Buffer> buffers_;  // by lower-cased key
  std::string dribble_, reader_, writer_;
  std::string dribbleLower_;
  std::atomic<bool> dribbleActive_{false};

  std::mutex cacheMu_;
  struct Cached {
    int64_t at;
    DirListing listing;
    bool ok;
  };
  std::map<std::string, Cached> completionCache_;
};

// The process's layer, made on first use; tests may install their own.
std::shared_ptr<FileLayer> Layer();
void SetLayer(std::shared_ptr<FileLayer> layer);

}  // namespace kestrodyn::files
