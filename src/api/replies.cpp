// The service's replies, read with every length checked against the payload.
#include "api/replies.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "utils/bounded_json.h"

namespace kestrodyn::api {

namespace {

// The shortest digits that read back to v; in exponent form (at least two exponent digits) when its decimal
// exponent is below -4 or 6 or more.
std::string NumberText(double v) {
  char text[40];
  // Tries one significant digit, then two, until the text reads back as v: 0.1 stops at one.
  // Seventeen digits are enough for any double, so that length needs no test.
  int digits = 1;
  for (; digits < 17; digits++) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, v);
    if (std::strtod(text, nullptr) == v) break;
  }
  std::snprintf(text, sizeof text, "%.*e", digits - 1, v);
  // The exponent is read from the rounded text. 1234.5 needs 5 digits and has exponent 3, which
  // leaves 5 - 1 - 3 = 1 decimal; 100 needs 1 digit and is held at 0 decimals; 1000000 has
  // exponent 6 and stays "1e+06".
  const int exponent = std::atoi(std::strchr(text, 'e') + 1);
  if (exponent < -4 || exponent >= 6) return text;
  std::snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - exponent), v);
  return text;
}

using utils::JSONValue;

// Strings come out without quotes; booleans, arrays and objects are written back as JSON text.
std::string JSONText(const JSONValue& v) {
  if (v.IsString()) return v.Text();
  if (v.IsNumber()) {
    // A number past a double's range keeps its digits.
    const std::optional<double> d = v.Double();
    return d ? NumberText(*d) : v.Text();
  }
  if (v.IsNull()) return "<nil>";
  utils::JSONWriter w;
  w.Value(v);
  return w.Text();
}

bool RowFromJSON(const JSONValue& o, DBRow& row) {
  if (!o.IsObject()) return false;
  for (size_t i = 0; i < o.Size(); ++i) row[o.Keys()[i]] = JSONText(o[i]);
  return true;
}

// A list, or null for an empty one.
std::optional<JSONValue> ParseList(std::string_view text) {
  std::optional<JSONValue> doc = utils::ParseBoundedJSON(text);
  // JSON null passes as a document, so the callers can tell an empty result from malformed text,
  // which gives no value.
  if (doc && !doc->IsArray() && !doc->IsNull()) doc.reset();
  return doc;
}

}  // namespace

std::optional<LoginReply> LoginReplyFromLOK(std::span<const uint8_t> payload) {
  if (payload.size() < kSessionBytes) return std::nullopt;
  LoginReply out;
  out.Session.assign(payload.begin(), payload.begin() + kSessionBytes);
  // The byte after the token is skipped as a separator; a payload that ends at or before it leaves
  // MOTD empty.
  if (payload.size() > kSessionBytes + 1) out.MOTD.assign(payload.begin() + kSessionBytes + 1, payload.end());
  return out;
}

Result<std::vector<RemoteInstance>> RemoteInstancesFromJSON(std::string_view text) {
  const Error bad("remote instances: malformed JSON");
  const std::optional<JSONValue> doc = ParseList(text);
  if (!doc) return bad;
  std::vector<RemoteInstance> out;
  for (const JSONValue& e : doc->Items()) {
    // One element that is not an object refuses the whole list, while a missing member just keeps
    // its default, an empty Host or a zero number.
    if (!e.IsObject()) return bad;
    RemoteInstance ri;
    if (const JSONValue* h = e.Find("Host"); h && h->IsString()) ri.Host = h->Text();
    if (const JSONValue* p = e.Find("Port")) ri.Port = p->Int64().value_or(ri.Port);
    if (const JSONValue* p = e.Find("PID")) ri.PID = p->Int64().value_or(ri.PID);
    out.push_back(std::move(ri));
  }
  return out;
}

Result<std::vector<DBRow>> DBRowsFromJSON(std::string_view text) {
  const Error bad("db: malformed JSON rows");
  const std::optional<JSONValue> doc = ParseList(text);
  if (!doc) return bad;
  std::vector<DBRow> out;
  for (const JSONValue& e : doc->Items()) {
    DBRow row;
    // All or nothing: rows already decoded are dropped with the bad one.
    if (!RowFromJSON(e, row)) return bad;
    out.push_back(std::move(row));
  }
  return out;
}

std::optional<PushedRow> PushedRowFromSTI(std::string_view text) {
  const size_t a = text.find(':');
  // The search stops at the second colon, so colons inside the JSON do no harm: "app:users:{...}"
  // gives the table "app.users" and parses from the brace on.
  const size_t b = a == std::string_view::npos ? a : text.find(':', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  PushedRow out;
  out.Table = std::string(text.substr(0, a)) + "." + std::string(text.substr(a + 1, b - a - 1));
  const std::optional<JSONValue> doc = utils::ParseBoundedJSON(text.substr(b + 1));
  if (!doc || !RowFromJSON(*doc, out.Row)) return std::nullopt;
  return out;
}

}  // namespace kestrodyn::api
