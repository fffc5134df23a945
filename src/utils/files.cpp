// Host file access: text files read as lines, whole files read within a size bound, and files replaced through
// a synced temporary file and a rename.
#include "utils/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kestrodyn::utils {

namespace {

constexpr std::size_t kMaxLine = 64 * 1024;  // a line and its LF

Error SystemError(const char* op, const std::string& path, int err) {
  return Error(std::string(op) + " " + path + ": " + std::strerror(err));
}

std::string WithoutCR(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}

}  // namespace

TextFileLines ReadTextFile(const std::string& path) {
  TextFileLines result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = SystemError("open", path, errno);
    return result;
  }
  std::string pending;
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.error = SystemError("read", path, errno);
      break;
    }
    if (n == 0) {
      if (!pending.empty()) result.lines.push_back(WithoutCR(pending));
      break;
    }
    pending.append(buf, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t lf; (lf = pending.find('\n', start)) != std::string::npos; start = lf + 1) {
      if (lf - start >= kMaxLine) break;
      result.lines.push_back(WithoutCR(std::string_view(pending).substr(start, lf - start)));
    }
    pending.erase(0, start);
    if (pending.size() >= kMaxLine) {
      result.error = Error("read " + path + ": line too long");
      break;
    }
  }
  ::close(fd);
  return result;
}

Result<std::vector<uint8_t>> ReadBinaryFile(const std::string& path, std::size_t maxBytes) {
  // Without waiting: opening a named pipe to read waits for a writer, for ever if none comes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return SystemError("open", path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return SystemError("read", path, err);
  }
  // A pipe or a device never ends, or ends anywhere; a folder has no bytes.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode)) return SystemError("read", path, EISDIR);
    return Error("read " + path + ": " + kNotRegularFile);
  }
  (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return Error(kFileTooLarge);
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  uint8_t chunk[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      return SystemError("read", path, err);
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      ::close(fd);
      return Error(kFileTooLarge);
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  ::close(fd);
  return bytes;
}

namespace {

// Writes every byte; a short write is retried, a failed one reported.
Error WriteAll(int fd, const std::string& path, std::span<const uint8_t> bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SystemError("write", path, errno);
    done += static_cast<std::size_t>(n);
  }
  return {};
}

// Devices and pipes have no old content to keep: they are written in place.
Error WriteInPlace(const std::string& path, std::span<const uint8_t> bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return SystemError("open", path, errno);
  Error err = WriteAll(fd, path, bytes);
  if (::close(fd) != 0 && !err) err = SystemError("close", path, errno);
  return err;
}

std::atomic<unsigned> tempCounter{0};

}  // namespace

Error WriteBinaryFile(const std::string& path, std::span<const uint8_t> bytes) {
  // A link is followed, so the file it names is the one replaced.
  std::string target = path;
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return SystemError("open", path, EISDIR);
    return WriteInPlace(path, bytes);
  }
  if (exists) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);

  // The old file stays whole until the new one is complete on disk.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; attempt++) {
    // Cut so that a name near the longest allowed still has a temporary one.
    temp = folder + "/." + base.substr(0, 200) + ".tmp" + std::to_string(::getpid()) + "-" +
           std::to_string(tempCounter.fetch_add(1, std::memory_order_relaxed));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) return SystemError("open", path, errno);
  }
  Error err = WriteAll(fd, path, bytes);
  if (!err && exists && ::fchmod(fd, st.st_mode & 07777) != 0) err = SystemError("chmod", path, errno);
  if (!err && ::fsync(fd) != 0) err = SystemError("sync", path, errno);
  if (::close(fd) != 0 && !err) err = SystemError("close", path, errno);
  if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = SystemError("rename", path, errno);
  if (err) {
    ::unlink(temp.c_str());
    return err;
  }
  // The new name is durable once its folder is.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace kestrodyn::utils
