// A product container: a zip archive holding an identity member, a
// "BOOT.INI" whose "start=" line names the file to start, and the files.
#pragma once

#include <memory>
#include <string>

#include "files/file_store.h"
#include "files/zip_file_provider.h"

namespace kestrodyn::files {

// The identity member: 16 random bytes as 32 hexadecimal characters.
inline constexpr char kVskIdentityMember[] = "vsk.id";

class VskContainer : public ZipFileProvider {
 public:
  // The text after "start=" on the first line of "boot.ini" that begins
  // with it; "" without such a member or line.
  std::string GetStartup();
  // The identity member's text.
  std::string Identity();

 private:
  friend Result<std::shared_ptr<VskContainer>> NewVskContainer(const filerecord::FileRecord&, const std::string&);
  friend Result<std::shared_ptr<VskContainer>> NewVskContainerFromFile(FileStore&, const filerecord::FileRecord&,
                                                                     const std::string&);
  VskContainer();

 public:
  ~VskContainer() override;
};

// A container over the record's bytes; an identity member is added (in
// memory) when the archive has none.
Result<std::shared_ptr<VskContainer>> NewVskContainer(const filerecord::FileRecord& record, const std::string& path);
// Creates the container file at the virtual path: identity, "BOOT.INI"
// naming the record, then the record itself (a 143360-byte image of a known
// format stored as its nibble image, extension ".nib"). The archive is
// written after each member is added; the first failing write is returned.
Result<std::shared_ptr<VskContainer>> NewVskContainerFromFile(FileStore& store, const filerecord::FileRecord& record,
                                                            const std::string& path);

}  // namespace kestrodyn::files
