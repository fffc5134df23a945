// What character output needs of the file layer: the open DOS file that takes a program's output, and the
// transcript file.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace kestrodyn::apple2helpers {

class DOSFiles {
 public:
  virtual ~DOSFiles() = default;
  // Appends to the open DOS file named by folder path and file name; false when no such file is open, so the
  // bytes went nowhere.
  virtual bool DOSPRINT(const std::string& path, const std::string& file, std::span<const uint8_t> bytes) = 0;
  // The program that printed to the file has ended: what the file holds is written out and the file closed.
  virtual void DOSCLOSE(const std::string& path, const std::string& file) = 0;
  // True while a transcript is being written.
  virtual bool DribbleActive() = 0;
  virtual void DOSDRIBBLEDATA(std::span<const uint8_t> bytes) = 0;
};

// Set once at start-up; until then channel output and transcripts are dropped.
void SetDOSFiles(std::shared_ptr<DOSFiles> files);
std::shared_ptr<DOSFiles> GetDOSFiles();

}  // namespace kestrodyn::apple2helpers
