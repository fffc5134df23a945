// A file with its metadata as the file layer, the service client and the cache
// pass it around, and the BSON form in which cache files keep it.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

// Usage: a read through the file layer gives a record whose Content holds the
// file's bytes; an open DOS file is a record whose positions say where the
// next read or write goes (-1 when the file is not in that mode).
//   FileRecord r = ...; uint8_t buf[64]; Result<int> n = r.ReadBytes(buf);  // "EOF" at the end
//   std::vector<uint8_t> cache = r.MarshalBSON();
//   Result<FileRecord> back = FileRecord::UnmarshalBSON(cache);
namespace kestrodyn::filerecord {

struct FileRecord {
  std::string FileName{};
  std::string FilePath{};
  std::vector<uint8_t> Content{};
  // Bytes left to read.
  int64_t ContentSize = 0;
  int64_t PositionRead = 0;
  int64_t PositionWrite = 0;
  // 0 for a sequential file, else the record length of a random-access file.
  int64_t RecordSize = 0;
  // Written to: saved back when closed.
  bool Locked = false;
  // The load address of a binary file; 0 when none.
  int64_t Address = 0;
  // Empty when the file has none.
  std::map<std::string, std::string> MetaData{};

  // Copies up to buffer.size() bytes from PositionRead and advances it;
  // "EOF" when no byte is left.
  Result<int> ReadBytes(std::span<uint8_t> buffer);

  // A BSON document whose fields are the lower-cased field names: "filename",
  // "filepath" (strings), "content" (binary, subtype 0), "contentsize",
  // "positionread", "positionwrite", "recordsize", "address" (int64),
  // "locked" (bool), "metadata" (a document of string values).
  std::vector<uint8_t> MarshalBSON() const;
  // Refuses anything that is not one whole, valid document; missing fields
  // keep their defaults, unknown fields are skipped.
  static Result<FileRecord> UnmarshalBSON(std::span<const uint8_t> data);

  friend bool operator==(const FileRecord&, const FileRecord&) = default;
};

}  // namespace kestrodyn::filerecord
