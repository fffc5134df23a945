// The JSON form of reports: field names as in the record, times as RFC 3339 texts in UTC, attachment
// contents as base64. Decoding checks every type and skips unknown fields.
#include <ctime>
#include <cstdio>
#include <limits>
#include <optional>

#include "filerecord/bug_report.h"
#include "utils/bounded_json.h"

namespace kestrodyn::filerecord {

namespace {

using utils::JSONValue;
using Writer = utils::JSONWriter;

// Writes reports as JSON and reads them back through the JSONWriter and JSONValue helpers.
// WriteReport emits one object, with Base64 and TimeText supplying the values JSON has no type
// for; ReadReport goes over the keys of a parsed object and hands each value to a matching Get or
// Read function, which undoes that through FromBase64 and ParseTime. False travels up from any
// reader to FromJSON or BugReportsFromJSON, where it becomes kBadJSON. The key spellings in the
// writer and the readers must stay equal, since an unmatched key is skipped without an error.
const Error kBadJSON("bug report: malformed JSON");

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and cuts them into four 6-bit indexes: "Man" is 0x4D616E, indexes
// 19, 22, 5 and 46, so "TWFu". A rest of one byte gives two characters and "==", as "M" gives
// "TQ=="; a rest of two gives three and "=", as "Ma" gives "TWE=".
std::string Base64(const std::vector<uint8_t>& in) {
  std::string out;
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    const uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    out += {kB64[v >> 18], kB64[(v >> 12) & 63], kB64[(v >> 6) & 63], kB64[v & 63]};
  }
  if (i + 1 == in.size()) {
    const uint32_t v = in[i] << 16;
    out += {kB64[v >> 18], kB64[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == in.size()) {
    const uint32_t v = (in[i] << 16) | (in[i + 1] << 8);
    out += {kB64[v >> 18], kB64[(v >> 12) & 63], kB64[(v >> 6) & 63], '='};
  }
  return out;
}

bool FromBase64(const std::string& in, std::vector<uint8_t>& out) {
  if (in.size() % 4 != 0) return false;
  out.clear();
  out.reserve(in.size() / 4 * 3);
  auto val = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  for (size_t i = 0; i < in.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      // '=' counts only in the last two places of the last group, and once one is seen everything
      // after it must be '=' too: "TQ==" passes, "TQ=A" does not.
      if (in[i + k] == '=' && i + 4 == in.size() && k >= 2) {
        v[k] = 0;
        ++pad;
      } else if (pad || (v[k] = val(in[i + k])) < 0) {
        return false;
      }
    }
    const uint32_t w = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<uint8_t>(w >> 16));
    // Each '=' takes one byte off the group: "TWE=" has pad 1 and gives two bytes, "TQ==" has pad
    // 2 and gives one.
    if (pad < 2) out.push_back(static_cast<uint8_t>(w >> 8));
    if (pad < 1) out.push_back(static_cast<uint8_t>(w));
  }
  return true;
}

std::string TimeText(BugTime t) {
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  int64_t secs = ms / 1000, frac = ms % 1000;
  // Division truncates toward zero, so times before 1970 need a borrow: -1 ms gives secs 0 and
  // frac -1, which become -1 and 999, printed as 1969-12-31T23:59:59.999Z.
  if (frac < 0) frac += 1000, --secs;
  const std::time_t tt = static_cast<std::time_t>(secs);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(frac));
  return buf;
}

// "YYYY-MM-DDTHH:MM:SS", optional fraction, then "Z" or an offset "+hh:mm".
bool ParseTime(const std::string& s, BugTime& out) {
  int y, mo, d, h, mi, sec, n = 0;
  // %2d also takes a single digit, so n, the count of characters read, must be 19:
  // "2024-1-05T01:02:03" fills all six numbers but stops at 18.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &sec, &n) != 6 || n != 19) return false;
  size_t i = 19;
  int64_t ms = 0;
  if (i < s.size() && s[i] == '.') {
    int digits = 0;
    // Digits past the third are read but dropped, not rounded: ".5" becomes 500 ms and ".1239"
    // becomes 123.
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits)
      if (digits < 3) ms = ms * 10 + (s[i] - '0');
    if (digits == 0) return false;
    for (; digits < 3; ++digits) ms *= 10;
  }
  // Nothing may follow the zone. For an offset, the length test comes before s[i + 3] is read and
  // keeps that index inside the text.
  int offset = 0;
  if (i < s.size() && s[i] == 'Z' && i + 1 == s.size()) {
  } else if (i + 6 == s.size() && (s[i] == '+' || s[i] == '-') && s[i + 3] == ':') {
    int oh = 0, om = 0;
    if (std::sscanf(s.c_str() + i + 1, "%2d:%2d", &oh, &om) != 2) return false;
    offset = (oh * 60 + om) * 60 * (s[i] == '-' ? -1 : 1);
  } else {
    return false;
  }
  // Second 60 is let through for leap seconds; timegm carries it into the next minute.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 60) return false;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = sec;
  // timegm reads the fields as UTC whatever the machine's zone; the offset is then taken off, so
  // 01:00:00+02:00 becomes 23:00:00Z of the day before.
  const int64_t secs = static_cast<int64_t>(timegm(&tm)) - offset;
  out = BugTimeFromMillis(secs * 1000 + ms);
  return true;
}

void Str(Writer& w, const char* key, const std::string& v) {
  w.Key(key);
  w.String(v);
}

void WriteReport(Writer& w, const BugReport& r) {
  w.StartObject();
  Str(w, "ID", r.ID);
  w.Key("DefectID");
  w.Int64(r.DefectID);
  w.Key("State");
  w.Int64(r.State);
  w.Key("Type");
  w.Int64(r.Type);
  Str(w, "Summary", r.Summary);
  Str(w, "Body", r.Body);
  Str(w, "Creator", r.Creator);
  Str(w, "Created", TimeText(r.Created));
  Str(w, "Filepath", r.Filepath);
  Str(w, "Filename", r.Filename);
  Str(w, "Assigned", r.Assigned);
  w.Key("Comments");
  w.StartArray();
  for (const auto& c : r.Comments) {
    w.StartObject();
    Str(w, "User", c.User);
    Str(w, "Content", c.Content);
    Str(w, "Created", TimeText(c.Created));
    w.EndObject();
  }
  w.EndArray();
  w.Key("Attachments");
  w.StartArray();
  for (const auto& a : r.Attachments) {
    w.StartObject();
    Str(w, "Name", a.Name);
    Str(w, "Content", Base64(a.Content));
    Str(w, "Created", TimeText(a.Created));
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
}

// Null counts as absent: it gives true and leaves out as it was.
bool GetText(const JSONValue& v, std::string& out) {
  if (v.IsNull()) return true;
  if (!v.IsString()) return false;
  out = v.Text();
  return true;
}

// A number the type holds, written as an integer.
template <class T>
bool GetInteger(const JSONValue& v, T& out) {
  const std::optional<int64_t> n = v.Int64();
  // The range test precedes the cast, so 3000000000 for the int State is refused instead of
  // wrapping.
  if (!n || *n < std::numeric_limits<T>::min() || *n > std::numeric_limits<T>::max()) return false;
  out = static_cast<T>(*n);
  return true;
}

// Unlike a text, a null time is refused: the IsString test comes before GetText, which would
// accept it.
bool GetTime(const JSONValue& v, BugTime& out) {
  std::string s;
  return v.IsString() && GetText(v, s) && ParseTime(s, out);
}

bool ReadComment(const JSONValue& o, BugComment& c) {
  if (!o.IsObject()) return false;
  for (size_t i = 0; i < o.Size(); ++i) {
    const std::string& k = o.Keys()[i];
    bool ok = true;
    if (k == "User") ok = GetText(o[i], c.User);
    else if (k == "Content") ok = GetText(o[i], c.Content);
    else if (k == "Created") ok = GetTime(o[i], c.Created);
    if (!ok) return false;
  }
  return true;
}

bool ReadAttachment(const JSONValue& o, BugAttachment& a) {
  if (!o.IsObject()) return false;
  for (size_t i = 0; i < o.Size(); ++i) {
    const std::string& k = o.Keys()[i];
    // Fresh for each key, so a null Content decodes as "" and leaves the attachment empty.
    std::string text;
    bool ok = true;
    if (k == "Name") ok = GetText(o[i], a.Name);
    else if (k == "Created") ok = GetTime(o[i], a.Created);
    else if (k == "Content") ok = GetText(o[i], text) && FromBase64(text, a.Content);
    if (!ok) return false;
  }
  return true;
}

// Null stands for an empty list and adds nothing; otherwise the first element that read refuses
// fails the whole list.
template <class Item>
bool ReadList(const JSONValue& v, std::vector<Item>& out, bool (*read)(const JSONValue&, Item&)) {
  if (v.IsNull()) return true;
  if (!v.IsArray()) return false;
  for (const JSONValue& e : v.Items()) {
    Item item;
    if (!read(e, item)) return false;
    out.push_back(std::move(item));
  }
  return true;
}

bool ReadReport(const JSONValue& o, BugReport& r) {
  if (!o.IsObject()) return false;
  for (size_t i = 0; i < o.Size(); ++i) {
    const std::string& key = o.Keys()[i];
    const JSONValue& v = o[i];
    bool ok = true;
    if (key == "ID") ok = GetText(v, r.ID);
    else if (key == "DefectID") ok = GetInteger(v, r.DefectID);
    else if (key == "State") ok = GetInteger(v, r.State);
    else if (key == "Type") ok = GetInteger(v, r.Type);
    else if (key == "Summary") ok = GetText(v, r.Summary);
    else if (key == "Body") ok = GetText(v, r.Body);
    else if (key == "Creator") ok = GetText(v, r.Creator);
    else if (key == "Created") ok = GetTime(v, r.Created);
    else if (key == "Filepath") ok = GetText(v, r.Filepath);
    else if (key == "Filename") ok = GetText(v, r.Filename);
    else if (key == "Assigned") ok = GetText(v, r.Assigned);
    else if (key == "Comments") ok = ReadList(v, r.Comments, ReadComment);
    else if (key == "Attachments") ok = ReadList(v, r.Attachments, ReadAttachment);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string BugReport::ToJSON() const {
  Writer w;
  WriteReport(w, *this);
  return w.Text();
}

Result<BugReport> BugReport::FromJSON(const std::string& text) {
  const std::optional<JSONValue> doc = utils::ParseBoundedJSON(text, true);
  BugReport r;
  if (!doc || !ReadReport(*doc, r)) return kBadJSON;
  return r;
}

// All or nothing: one malformed report fails the list. A bare null is an empty list.
Result<std::vector<BugReport>> BugReportsFromJSON(const std::string& text) {
  const std::optional<JSONValue> doc = utils::ParseBoundedJSON(text);
  if (!doc) return kBadJSON;
  std::vector<BugReport> out;
  if (doc->IsNull()) return out;
  if (!doc->IsArray()) return kBadJSON;
  for (const JSONValue& e : doc->Items()) {
    BugReport r;
    if (!ReadReport(e, r)) return kBadJSON;
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace kestrodyn::filerecord
