// ParseBoundedJSON: an iterative rapidjson parse, refused first by a pass that counts nesting against the bound.
#include "filerecord/bounded_json.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace kestrodyn::filerecord {

namespace {

// Counts open arrays and objects; the reader stops at the first one past the bound.
struct DepthCheck : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DepthCheck> {
  int depth = 0;
  bool Default() { return true; }
  bool StartObject() { return ++depth <= kMaxJSONDepth; }
  bool EndObject(rapidjson::SizeType) { return --depth >= 0; }
  bool StartArray() { return ++depth <= kMaxJSONDepth; }
  bool EndArray(rapidjson::SizeType) { return --depth >= 0; }
};

template <unsigned Flags>
bool Parse(std::string_view text, rapidjson::Document& doc) {
  constexpr unsigned kFlags = Flags | rapidjson::kParseIterativeFlag;
  rapidjson::MemoryStream bytes(text.data(), text.size());
  rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
  DepthCheck check;
  if (rapidjson::Reader().Parse<kFlags>(in, check).IsError()) return false;
  doc.Parse<kFlags>(text.data(), text.size());
  return !doc.HasParseError();
}

}  // namespace

bool ParseBoundedJSON(std::string_view text, rapidjson::Document& doc, bool stopAtEnd) {
  return stopAtEnd ? Parse<rapidjson::kParseStopWhenDoneFlag>(text, doc)
                   : Parse<rapidjson::kParseDefaultFlags>(text, doc);
}

}  // namespace kestrodyn::filerecord
