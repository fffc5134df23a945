// The one JSON reader for outside text, and the writer. RapidJSON's SAX reader tokenizes a copy of the text in
// place, with numbers handed over as their text: neither strings nor numbers then pass through the reader's own
// stack, whose first growth in the packaged release offsets a null pointer, and no digit is rounded on the way.
// Its recursive parse goes no deeper than the builder lets it, which refuses the first container past the bound.
#include "utils/bounded_json.h"

#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kestrodyn::utils {

// Builds the tree as the reader hands it tokens.
class JSONBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, JSONBuilder> {
 public:
  bool Null() {
    Next();
    return true;
  }
  bool Bool(bool b) {
    JSONValue& v = Next();
    v.kind_ = JSONValue::Kind::Bool;
    v.bool_ = b;
    return true;
  }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
    // A number the reader was given in place of one it cannot take has its own text back.
    const size_t ordinal = numbers_++;
    if (kept_ && nextKept_ < kept_->size() && (*kept_)[nextKept_].ordinal == ordinal) {
      const std::string& text = (*kept_)[nextKept_++].text;
      return Text(JSONValue::Kind::Number, text.data(), text.size());
    }
    return Text(JSONValue::Kind::Number, s, n);
  }
  bool String(const char* s, rapidjson::SizeType n, bool) { return Text(JSONValue::Kind::String, s, n); }
  bool StartObject() { return Open(JSONValue::Kind::Object); }
  bool Key(const char* s, rapidjson::SizeType n, bool) {
    open_.back()->keys_.emplace_back(s, n);
    return true;
  }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool StartArray() { return Open(JSONValue::Kind::Array); }
  bool EndArray(rapidjson::SizeType) { return Close(); }

  // A number of the text, counted from 0 in the order written, and what was written.
  struct KeptNumber {
    size_t ordinal;
    std::string text;
  };
  explicit JSONBuilder(const std::vector<KeptNumber>* kept) : kept_(kept) {}

  JSONValue root;

 private:
  // The new value's place: the root, or the next item of the innermost open container. A container's items grow
  // only while it is the innermost, so the pointers to open ones stay good.
  JSONValue& Next() {
    if (open_.empty()) return root;
    std::vector<JSONValue>& items = open_.back()->items_;
    items.emplace_back();
    return items.back();
  }
  bool Text(JSONValue::Kind kind, const char* s, rapidjson::SizeType n) {
    JSONValue& v = Next();
    v.kind_ = kind;
    v.text_.assign(s, n);
    return true;
  }
  bool Open(JSONValue::Kind kind) {
    if (open_.size() >= static_cast<size_t>(kMaxJSONDepth)) return false;
    JSONValue& v = Next();
    v.kind_ = kind;
    open_.push_back(&v);
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  std::vector<JSONValue*> open_;
  const std::vector<KeptNumber>* kept_;
  size_t numbers_ = 0;
  size_t nextKept_ = 0;
};

namespace {

// The decimal exponent of a number's first significant digit, near enough to tell a number too large for a
// double from one too small: -1 for 0.5, 2 for 120, -401 for 1e-400.
int64_t Magnitude(std::string_view t) {
  size_t i = t.empty() || t[0] != '-' ? 0 : 1;
  int64_t mag = -1;
  bool significant = false;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    if (t[i] != '0') significant = true;
    if (significant) ++mag;
  }
  if (i < t.size() && t[i] == '.')
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      if (significant) continue;
      if (t[i] != '0') significant = true;
      --mag;
    }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    const bool negative = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    int64_t e = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) e = std::min<int64_t>(e * 10 + (t[i] - '0'), 1'000'000);
    mag += negative ? -e : e;
  }
  return mag;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the JSON number that starts t, 0 when none does.
size_t NumberLength(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  if (i >= t.size() || !IsDigit(t[i])) return 0;
  if (t[i] == '0') {
    ++i;
  } else {
    while (i < t.size() && IsDigit(t[i])) ++i;
  }
  if (i < t.size() && t[i] == '.') {
    size_t j = i + 1;
    while (j < t.size() && IsDigit(t[j])) ++j;
    if (j == i + 1) return 0;
    i = j;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    size_t k = j;
    while (k < t.size() && IsDigit(t[k])) ++k;
    if (k == j) return 0;
    i = k;
  }
  return i;
}

// Whether the reader might refuse the number that no double holds: its value past a double's range either way,
// or more whole digits than a double's range has.
bool BeyondDoubles(std::string_view number) {
  double v = 0;
  if (std::from_chars(number.data(), number.data() + number.size(), v).ec == std::errc::result_out_of_range)
    return true;
  const size_t start = number[0] == '-' ? 1 : 0;
  size_t digits = start;
  while (digits < number.size() && IsDigit(number[digits])) ++digits;
  return digits - start > 308;
}

// Every number of the text (outside its strings) that no double holds is replaced in place by a 0 and blanks,
// which the reader takes; the list says which numbers they were and what they read.
std::vector<JSONBuilder::KeptNumber> KeepHugeNumbers(std::string& text) {
  std::vector<JSONBuilder::KeptNumber> kept;
  size_t ordinal = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
      continue;
    }
    if (c != '-' && !IsDigit(c)) continue;
    const size_t n = NumberLength(std::string_view(text).substr(i));
    if (n == 0) continue;
    const std::string_view number = std::string_view(text).substr(i, n);
    if (BeyondDoubles(number)) {
      kept.push_back({.ordinal = ordinal, .text = std::string(number)});
      text.replace(i, n, std::string(n, ' '));
      text[i] = '0';
    }
    ++ordinal;
    i += n - 1;
  }
  return kept;
}

template <class T>
std::optional<T> Integer(const JSONValue& v) {
  if (!v.IsNumber()) return std::nullopt;
  const std::string& t = v.Text();
  T out{};
  const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  return out;
}

constexpr char kHex[] = "0123456789abcdef";

}  // namespace

std::optional<double> JSONValue::Double() const {
  if (kind_ != Kind::Number) return std::nullopt;
  const char* end = text_.data() + text_.size();
  double v = 0;
  const auto r = std::from_chars(text_.data(), end, v);
  if (r.ptr != end) return std::nullopt;
  if (r.ec == std::errc()) return v;
  if (r.ec == std::errc::result_out_of_range && Magnitude(text_) < 0) return text_[0] == '-' ? -0.0 : 0.0;
  return std::nullopt;
}

std::optional<int64_t> JSONValue::Int64() const { return Integer<int64_t>(*this); }
std::optional<uint64_t> JSONValue::Uint64() const { return Integer<uint64_t>(*this); }

const JSONValue* JSONValue::Find(std::string_view key) const {
  if (kind_ != Kind::Object) return nullptr;
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i] == key) return &items_[i];
  return nullptr;
}

std::optional<JSONValue> ParseBoundedJSON(std::string_view text, bool stopAtEnd, HugeNumbers huge) {
  if (text.size() > kMaxJSONBytes) return std::nullopt;
  std::string copy(text);
  // The reader ends the text at a NUL. JSON has none outside the value, and after it with stopAtEnd nothing counts.
  if (const size_t nul = copy.find('\0'); nul != std::string::npos) {
    if (!stopAtEnd) return std::nullopt;
    copy.resize(nul);
  }
  std::vector<JSONBuilder::KeptNumber> kept;
  if (huge == HugeNumbers::Kept) kept = KeepHugeNumbers(copy);
  rapidjson::InsituStringStream in(copy.data());
  rapidjson::Reader reader;
  JSONBuilder builder(huge == HugeNumbers::Kept ? &kept : nullptr);
  constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
  const bool ok = stopAtEnd ? !reader.Parse<kFlags | rapidjson::kParseStopWhenDoneFlag>(in, builder).IsError()
                            : !reader.Parse<kFlags>(in, builder).IsError();
  if (!ok) return std::nullopt;
  return std::move(builder.root);
}

std::string JSONNumber(double v) {
  if (!std::isfinite(v)) return {};
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

void JSONWriter::Separate() {
  if (!out_.empty() && out_.back() != '[' && out_.back() != '{' && out_.back() != ':') out_ += ',';
}

void JSONWriter::Open(char bracket) {
  Separate();
  out_ += bracket;
}

void JSONWriter::Key(std::string_view key) {
  String(key);
  out_ += ':';
}

void JSONWriter::String(std::string_view text) {
  Separate();
  out_ += '"';
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\b': out_ += "\\b"; break;
      case '\f': out_ += "\\f"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      default:
        if (c < 0x20) {
          out_ += "\\u00";
          out_ += kHex[c >> 4];
          out_ += kHex[c & 15];
        } else {
          out_ += ch;
        }
    }
  }
  out_ += '"';
}

bool JSONWriter::Double(double v) {
  const std::string text = JSONNumber(v);
  if (text.empty()) return false;
  Separate();
  out_ += text;
  return true;
}

void JSONWriter::Int64(int64_t v) {
  Separate();
  out_ += std::to_string(v);
}

void JSONWriter::Uint64(uint64_t v) {
  Separate();
  out_ += std::to_string(v);
}

void JSONWriter::Bool(bool b) {
  Separate();
  out_ += b ? "true" : "false";
}

void JSONWriter::Null() {
  Separate();
  out_ += "null";
}

void JSONWriter::Value(const JSONValue& v) {
  switch (v.GetKind()) {
    case JSONValue::Kind::Null: Null(); break;
    case JSONValue::Kind::Bool: Bool(v.Bool()); break;
    case JSONValue::Kind::Number:
      Separate();
      out_ += v.Text();
      break;
    case JSONValue::Kind::String: String(v.Text()); break;
    case JSONValue::Kind::Array:
      StartArray();
      for (const JSONValue& e : v.Items()) Value(e);
      EndArray();
      break;
    case JSONValue::Kind::Object:
      StartObject();
      for (size_t i = 0; i < v.Size(); ++i) {
        Key(v.Keys()[i]);
        Value(v[i]);
      }
      EndObject();
      break;
  }
}

}  // namespace kestrodyn::utils
