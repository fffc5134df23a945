#include "api/replies.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "filerecord/bounded_json.h"

namespace kestrodyn::api {

namespace {

std::string JSONText(const rapidjson::Value& v) {
  if (v.IsString()) return std::string(v.GetString(), v.GetStringLength());
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  v.Accept(w);
  return std::string(buf.GetString(), buf.GetSize());
}

bool RowFromJSON(const rapidjson::Value& o, DBRow& row) {
  if (!o.IsObject()) return false;
  for (auto m = o.MemberBegin(); m != o.MemberEnd(); ++m)
    row[std::string(m->name.GetString(), m->name.GetStringLength())] = JSONText(m->value);
  return true;
}

// A list, or null for an empty one.
bool ParseList(std::string_view text, rapidjson::Document& doc) {
  return filerecord::ParseBoundedJSON(text, doc) && (doc.IsArray() || doc.IsNull());
}

}  // namespace

Result<std::vector<RemoteInstance>> RemoteInstancesFromJSON(std::string_view text) {
  const Error bad("remote instances: malformed JSON");
  rapidjson::Document doc;
  if (!ParseList(text, doc)) return bad;
  std::vector<RemoteInstance> out;
  if (doc.IsNull()) return out;
  for (const auto& e : doc.GetArray()) {
    if (!e.IsObject()) return bad;
    RemoteInstance ri;
    if (auto h = e.FindMember("Host"); h != e.MemberEnd() && h->value.IsString()) ri.Host = h->value.GetString();
    if (auto p = e.FindMember("Port"); p != e.MemberEnd() && p->value.IsInt64()) ri.Port = p->value.GetInt64();
    if (auto p = e.FindMember("PID"); p != e.MemberEnd() && p->value.IsInt64()) ri.PID = p->value.GetInt64();
    out.push_back(std::move(ri));
  }
  return out;
}

Result<std::vector<DBRow>> DBRowsFromJSON(std::string_view text) {
  const Error bad("db: malformed JSON rows");
  rapidjson::Document doc;
  if (!ParseList(text, doc)) return bad;
  std::vector<DBRow> out;
  if (doc.IsNull()) return out;
  for (const auto& e : doc.GetArray()) {
    DBRow row;
    if (!RowFromJSON(e, row)) return bad;
    out.push_back(std::move(row));
  }
  return out;
}

std::optional<PushedRow> PushedRowFromSTI(std::string_view text) {
  const size_t a = text.find(':');
  const size_t b = a == std::string_view::npos ? a : text.find(':', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  PushedRow out;
  out.Table = std::string(text.substr(0, a)) + "." + std::string(text.substr(a + 1, b - a - 1));
  rapidjson::Document doc;
  if (!filerecord::ParseBoundedJSON(text.substr(b + 1), doc) || !RowFromJSON(doc, out.Row)) return std::nullopt;
  return out;
}

}  // namespace kestrodyn::api
