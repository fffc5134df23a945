// File records: reading from the read position, and the BSON cache form.
#include "filerecord/file_record.h"

#include <bson/bson.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "filerecord/bson_doc.h"

namespace kestrodyn::filerecord {

// Serves a record's content in pieces and stores the whole record as BSON. ReadBytes copies from
// PositionRead and moves it on by what it copied, so repeated calls walk the content to its end
// and then give the "EOF" error. MarshalBSON writes that position with the other fields and
// UnmarshalBSON restores it, so reading can go on where it stopped. ReadBytes changes the record
// without locking, so calls on one record must not overlap.
Result<int> FileRecord::ReadBytes(std::span<uint8_t> buffer) {
  const int64_t size = static_cast<int64_t>(Content.size());
  // Positions are decoded without a range check, so this test keeps the copy inside Content. Empty
  // content gives EOF at once.
  if (PositionRead < 0 || PositionRead >= size) return Error("EOF");
  // The smallest of the room, the rest and what an int can return: 10 bytes of content, position 7
  // and a buffer of 5 give 3, and the next call gives EOF. An empty buffer before the end gives 0,
  // not EOF.
  const int64_t n = std::min<int64_t>({static_cast<int64_t>(buffer.size()), size - PositionRead,
                                       std::numeric_limits<int>::max()});
  std::memcpy(buffer.data(), Content.data() + PositionRead, static_cast<size_t>(n));
  PositionRead += n;
  return static_cast<int>(n);
}

namespace {

const Error kBadRecord("Bad file record");

}  // namespace

std::vector<uint8_t> FileRecord::MarshalBSON() const {
  Doc doc;
  bson_t* b = &doc.b;
  PutText(b, "filename", FileName);
  PutText(b, "filepath", FilePath);
  bson_append_binary(b, "content", -1, BSON_SUBTYPE_BINARY, Content.data(), static_cast<uint32_t>(Content.size()));
  bson_append_int64(b, "contentsize", -1, ContentSize);
  bson_append_int64(b, "positionread", -1, PositionRead);
  bson_append_int64(b, "positionwrite", -1, PositionWrite);
  bson_append_int64(b, "recordsize", -1, RecordSize);
  bson_append_bool(b, "locked", -1, Locked);
  bson_append_int64(b, "address", -1, Address);
  // meta grows inside b's buffer, so b takes no other append until the document is ended.
  bson_t meta;
  bson_append_document_begin(b, "metadata", -1, &meta);
  for (const auto& [k, v] : MetaData) {
    bson_append_utf8(&meta, k.c_str(), static_cast<int>(k.size()), v.data(), static_cast<int>(v.size()));
  }
  bson_append_document_end(b, &meta);
  const uint8_t* data = bson_get_data(b);
  return std::vector<uint8_t>(data, data + b->len);
}

Result<FileRecord> FileRecord::UnmarshalBSON(std::span<const uint8_t> data) {
  // bson_init_static checks the length word and the terminator against the
  // span; the iterator checks each element's length as it steps, and a
  // corrupt element ends the walk with err_off set. Only "metadata" is
  // entered, so nesting in unknown fields costs nothing.
  bson_t b;
  // Five bytes is the smallest BSON document, a 4-byte length and the end byte; the length is a
  // signed 32-bit number, hence the upper bound.
  if (data.size() < 5 || data.size() > std::numeric_limits<int32_t>::max() ||
      !bson_init_static(&b, data.data(), data.size()))
    return kBadRecord;

  FileRecord r;
  bson_iter_t it;
  if (!bson_iter_init(&it, &b)) return kBadRecord;
  // text and number capture the iterator by reference and so read the element the loop stands on.
  auto text = [&](std::string& out) {
    if (!BSON_ITER_HOLDS_UTF8(&it)) return false;
    uint32_t len = 0;
    const char* s = bson_iter_utf8(&it, &len);
    out.assign(s, len);
    return true;
  };
  auto number = [&](int64_t& out) {
    if (BSON_ITER_HOLDS_INT64(&it)) {
      out = bson_iter_int64(&it);
    } else if (BSON_ITER_HOLDS_INT32(&it)) {
      out = bson_iter_int32(&it);
    } else {
      return false;
    }
    return true;
  };
  while (bson_iter_next(&it)) {
    const std::string key = bson_iter_key(&it);
    bool ok = true;
    if (key == "filename") {
      ok = text(r.FileName);
    } else if (key == "filepath") {
      ok = text(r.FilePath);
    } else if (key == "content") {
      if (!BSON_ITER_HOLDS_BINARY(&it)) return kBadRecord;
      bson_subtype_t sub;
      uint32_t len = 0;
      const uint8_t* bytes = nullptr;
      bson_iter_binary(&it, &sub, &len, &bytes);
      r.Content.assign(bytes, bytes + len);
    } else if (key == "contentsize") {
      ok = number(r.ContentSize);
    } else if (key == "positionread") {
      ok = number(r.PositionRead);
    } else if (key == "positionwrite") {
      ok = number(r.PositionWrite);
    } else if (key == "recordsize") {
      ok = number(r.RecordSize);
    } else if (key == "address") {
      ok = number(r.Address);
    } else if (key == "locked") {
      ok = BSON_ITER_HOLDS_BOOL(&it);
      if (ok) r.Locked = bson_iter_bool(&it);
    } else if (key == "metadata") {
      bson_iter_t child;
      if (!BSON_ITER_HOLDS_DOCUMENT(&it) || !bson_iter_recurse(&it, &child)) return kBadRecord;
      while (bson_iter_next(&child)) {
        if (!BSON_ITER_HOLDS_UTF8(&child)) return kBadRecord;
        uint32_t len = 0;
        const char* s = bson_iter_utf8(&child, &len);
        // A repeated key keeps its last value.
        r.MetaData[bson_iter_key(&child)] = std::string(s, len);
      }
      // A corrupt element inside metadata sets err_off on child, not on the outer iterator, so it
      // has to be checked here.
      if (child.err_off != 0) return kBadRecord;
    }
    if (!ok) return kBadRecord;
  }
  if (it.err_off != 0) return kBadRecord;
  return r;
}

}  // namespace kestrodyn::filerecord
