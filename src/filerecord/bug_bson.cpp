// The BSON form of reports: one document per report, comments and attachments as arrays of documents.
// Decoding trusts nothing: every field is type-checked and unknown ones are skipped.
#include <bson/bson.h>

#include <memory>

#include "filerecord/bson_doc.h"
#include "filerecord/bug_report.h"

namespace kestrodyn::filerecord {

namespace {

// Turns a BugReport into one BSON document and back. ToBSON appends the fields to a scoped Doc and
// copies the finished bytes out; FromBSON checks the bytes as a whole, then walks the top-level
// elements once and picks a typed reader by key. The readers return false on a wrong type, and a
// single false drops the whole report, so callers never get a half-filled one. Both directions
// share the lower-case keys, which must be changed together.
int64_t Millis(BugTime t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

bool Text(const bson_iter_t& it, std::string& out) {
  if (!BSON_ITER_HOLDS_UTF8(&it)) return false;
  uint32_t len = 0;
  const char* s = bson_iter_utf8(&it, &len);
  out.assign(s, len);
  return true;
}

// Accepts both integer widths, so a small number may be stored as int32; a double or a numeric
// text gives false and leaves out alone.
bool Int(const bson_iter_t& it, int64_t& out) {
  if (BSON_ITER_HOLDS_INT64(&it)) out = bson_iter_int64(&it);
  else if (BSON_ITER_HOLDS_INT32(&it)) out = bson_iter_int32(&it);
  else return false;
  return true;
}

bool Time(const bson_iter_t& it, BugTime& out) {
  if (!BSON_ITER_HOLDS_DATE_TIME(&it)) return false;
  out = BugTimeFromMillis(bson_iter_date_time(&it));
  return true;
}

const Error kBad("bug report: malformed BSON");

// Recurses twice, into the array and then into each element, and hands every field to fill.
// Element keys are not read, so items come out in stored order. On false, out keeps the items
// added so far; FromBSON discards the report then.
template <class Item, class Fill>
bool Array(bson_iter_t& it, std::vector<Item>& out, Fill fill) {
  if (!BSON_ITER_HOLDS_ARRAY(&it)) return false;
  bson_iter_t arr;
  if (!bson_iter_recurse(&it, &arr)) return false;
  while (bson_iter_next(&arr)) {
    bson_iter_t doc;
    if (!BSON_ITER_HOLDS_DOCUMENT(&arr) || !bson_iter_recurse(&arr, &doc)) return false;
    Item item;
    while (bson_iter_next(&doc))
      if (!fill(bson_iter_key(&doc), doc, item)) return false;
    out.push_back(std::move(item));
  }
  return true;
}

}  // namespace

std::vector<uint8_t> BugReport::ToBSON() const {
  Doc doc;
  bson_t* b = &doc.b;
  PutText(b, "id", ID);
  bson_append_int64(b, "defectid", -1, DefectID);
  bson_append_int32(b, "state", -1, State);
  bson_append_int32(b, "type", -1, Type);
  PutText(b, "summary", Summary);
  PutText(b, "body", Body);
  PutText(b, "creator", Creator);
  bson_append_date_time(b, "created", -1, Millis(Created));
  PutText(b, "filepath", Filepath);
  PutText(b, "filename", Filename);
  PutText(b, "assigned", Assigned);
  // arr and the inner doc are built inside the parent's buffer, so nothing may be appended to b
  // between begin and end, and each begin needs its end before the bytes are read. BSON arrays are
  // documents keyed "0", "1", "2", hence the key made from the index.
  bson_t arr;
  bson_append_array_begin(b, "comments", -1, &arr);
  for (size_t i = 0; i < Comments.size(); ++i) {
    const std::string key = std::to_string(i);
    bson_t doc;
    bson_append_document_begin(&arr, key.c_str(), -1, &doc);
    PutText(&doc, "user", Comments[i].User);
    PutText(&doc, "content", Comments[i].Content);
    bson_append_date_time(&doc, "created", -1, Millis(Comments[i].Created));
    bson_append_document_end(&arr, &doc);
  }
  bson_append_array_end(b, &arr);
  bson_append_array_begin(b, "attachments", -1, &arr);
  for (size_t i = 0; i < Attachments.size(); ++i) {
    const std::string key = std::to_string(i);
    bson_t doc;
    bson_append_document_begin(&arr, key.c_str(), -1, &doc);
    PutText(&doc, "name", Attachments[i].Name);
    bson_append_binary(&doc, "content", -1, BSON_SUBTYPE_BINARY, Attachments[i].Content.data(),
                       static_cast<uint32_t>(Attachments[i].Content.size()));
    bson_append_date_time(&doc, "created", -1, Millis(Attachments[i].Created));
    bson_append_document_end(&arr, &doc);
  }
  bson_append_array_end(b, &arr);
  // The pointer belongs to doc, whose destructor frees it, so the bytes are copied into the
  // returned vector first.
  const uint8_t* data = bson_get_data(b);
  return std::vector<uint8_t>(data, data + b->len);
}

Result<BugReport> BugReport::FromBSON(std::span<const uint8_t> bytes) {
  bson_t doc;
  if (bytes.empty() || !bson_init_static(&doc, bytes.data(), bytes.size())) return kBad;
  // The loops below stop alike at the end and at a corrupt element, so this check beforehand is
  // what keeps a damaged document from passing as a shorter one.
  if (!bson_validate(&doc, BSON_VALIDATE_NONE, nullptr)) return kBad;
  bson_iter_t it;
  if (!bson_iter_init(&it, &doc)) return kBad;
  // Missing fields keep the defaults of BugReport. A repeated text key overwrites, while a
  // repeated "comments" or "attachments" adds to the list.
  BugReport r;
  while (bson_iter_next(&it)) {
    const std::string key = bson_iter_key(&it);
    bool ok = true;
    int64_t n = 0;
    if (key == "id") ok = Text(it, r.ID);
    else if (key == "defectid") ok = Int(it, r.DefectID);
    else if (key == "state") ok = Int(it, n), r.State = static_cast<BugState>(n);
    else if (key == "type") ok = Int(it, n), r.Type = static_cast<BugType>(n);
    else if (key == "summary") ok = Text(it, r.Summary);
    else if (key == "body") ok = Text(it, r.Body);
    else if (key == "creator") ok = Text(it, r.Creator);
    else if (key == "created") ok = Time(it, r.Created);
    else if (key == "filepath") ok = Text(it, r.Filepath);
    else if (key == "filename") ok = Text(it, r.Filename);
    else if (key == "assigned") ok = Text(it, r.Assigned);
    else if (key == "comments")
      ok = Array(it, r.Comments, [](const std::string& k, const bson_iter_t& f, BugComment& c) {
        if (k == "user") return Text(f, c.User);
        if (k == "content") return Text(f, c.Content);
        if (k == "created") return Time(f, c.Created);
        return true;
      });
    else if (key == "attachments")
      ok = Array(it, r.Attachments, [](const std::string& k, const bson_iter_t& f, BugAttachment& a) {
        if (k == "name") return Text(f, a.Name);
        if (k == "created") return Time(f, a.Created);
        if (k == "content") {
          if (!BSON_ITER_HOLDS_BINARY(&f)) return false;
          bson_subtype_t sub;
          uint32_t len = 0;
          const uint8_t* data = nullptr;
          bson_iter_binary(&f, &sub, &len, &data);
          a.Content.assign(data, data + len);
        }
        return true;
      });
    if (!ok) return kBad;
  }
  return r;
}

}  // namespace kestrodyn::filerecord
