// JSON text from outside (service replies, bug reports, camera texts in save states and programs) read into a
// tree of values, and values written back as compact JSON. Every reader of such text goes through
// ParseBoundedJSON: it refuses text longer than kMaxJSONBytes or nested deeper than kMaxJSONDepth (so no text
// can exhaust the stack of the task that reads it), and keeps every number as it was written, so a double reads
// back exactly, -0 and denormals included. JSONWriter writes each double in the fewest digits that read back to
// it, so what it writes reads back bit for bit.
//
//   std::optional<JSONValue> v = ParseBoundedJSON(text);   // none: not one JSON value, or past a bound
//   if (v && v->IsArray())
//     for (const JSONValue& e : v->Items())
//       if (const JSONValue* port = e.Find("Port")) if (auto n = port->Int64()) ...
//
//   JSONWriter w;
//   w.StartObject(); w.Key("P"); w.StartArray(); w.Double(1.5); w.EndArray(); w.EndObject();
//   std::string text = w.Text();                            // {"P":[1.5]}
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrodyn::utils {

inline constexpr int kMaxJSONDepth = 64;
// The largest frame the service's transport carries.
inline constexpr size_t kMaxJSONBytes = 32 << 20;

class JSONValue {
 public:
  enum class Kind : uint8_t { Null, Bool, Number, String, Array, Object };

  Kind GetKind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  bool IsBool() const { return kind_ == Kind::Bool; }
  bool IsNumber() const { return kind_ == Kind::Number; }
  bool IsString() const { return kind_ == Kind::String; }
  bool IsArray() const { return kind_ == Kind::Array; }
  bool IsObject() const { return kind_ == Kind::Object; }

  // False unless the value is true.
  bool Bool() const { return bool_; }
  // A string's bytes, or a number as it was written.
  const std::string& Text() const { return text_; }
  // A number as the nearest double (zero, with its sign, for one too small for any); none for a number too
  // large for a double, or a value that is no number.
  std::optional<double> Double() const;
  // A number written as an integer that the type holds; none otherwise (1.0 and 1e2 included).
  std::optional<int64_t> Int64() const;
  std::optional<uint64_t> Uint64() const;

  // An array's items, or an object's member values in order.
  const std::vector<JSONValue>& Items() const { return items_; }
  size_t Size() const { return items_.size(); }
  const JSONValue& operator[](size_t i) const { return items_[i]; }
  // An object's member names, one for each item.
  const std::vector<std::string>& Keys() const { return keys_; }
  // The value of an object's first member of that name; none when there is none or this is no object.
  const JSONValue* Find(std::string_view key) const;

 private:
  friend class JSONBuilder;

  Kind kind_ = Kind::Null;
  bool bool_ = false;
  std::string text_;
  std::vector<JSONValue> items_;
  std::vector<std::string> keys_;
};

// What a number past a double's range does to the text: the whole text is refused, the rule of most readers; or
// the number is kept as written, its Double() none, for a reader that keeps the members it can use and goes on.
enum class HugeNumbers : uint8_t { Refused, Kept };

// None for text that is not one JSON value, is longer than kMaxJSONBytes or nests deeper than kMaxJSONDepth, or
// holds a number past a double's range unless huge is Kept; with stopAtEnd, whatever follows the value is ignored.
std::optional<JSONValue> ParseBoundedJSON(std::string_view text, bool stopAtEnd = false,
                                          HugeNumbers huge = HugeNumbers::Refused);

// Compact JSON, written value by value; keys and values take their commas and colons by themselves.
class JSONWriter {
 public:
  void StartObject() { Open('{'); }
  void EndObject() { out_ += '}'; }
  void StartArray() { Open('['); }
  void EndArray() { out_ += ']'; }
  void Key(std::string_view key);
  // The bytes as they are, with '"', '\' and control characters escaped.
  void String(std::string_view text);
  // False, writing nothing, for a number that is not finite: JSON has none.
  bool Double(double v);
  void Int64(int64_t v);
  void Uint64(uint64_t v);
  void Bool(bool b);
  void Null();
  // A value as ParseBoundedJSON read it, its numbers as they were written.
  void Value(const JSONValue& v);

  const std::string& Text() const { return out_; }

 private:
  void Separate();
  void Open(char bracket);

  std::string out_;
};

// The fewest digits that read back to v (C++'s shortest form: 1, 0.1, 1e+21, 5e-324, -0); empty when v is not
// finite.
std::string JSONNumber(double v);

}  // namespace kestrodyn::utils
