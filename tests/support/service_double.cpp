// The service double's answers: one handler per request code, the application database's small query language,
// and the transcript lines.
#include "support/service_double.h"


#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "linkweave/crypt/scramble.h"
#include "utils/bounded_json.h"

namespace kestrodyn::testing {

namespace {

using linkweave::LinkWeaveBundle;
using Writer = utils::JSONWriter;

// True when a payload holds a control byte below 0x20 or a 0xFF. A text of several lines therefore
// counts as well: the newline in "a\nb" is 0x0A.
bool NeedsStuffing(std::span<const uint8_t> payload) {
  for (uint8_t b : payload)
    if (b < 0x20 || b == 0xFF) return true;
  return false;
}

// Builds an answer frame from text. The Binary flag is worked out from the bytes, so a handler can
// pass on stored values, JSON or a message with line breaks without thinking about it.
LinkWeaveBundle Reply(const std::string& id, const std::string& text) {
  LinkWeaveBundle b{.ID = id, .Payload = std::vector<uint8_t>(text.begin(), text.end())};
  b.Binary = NeedsStuffing(b.Payload);
  return b;
}

// N separators give N + 1 fields, empty ones kept, and an empty text gives one empty field. A
// payload such as ":db:x" thus splits into "", "db" and "x", which is why callers check that field
// 0 is empty.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + 1) out.push_back(s.substr(from, at - from));
  out.push_back(s.substr(from));
  return out;
}

// Login and registration texts arrive scrambled; the scramble reverses itself.
std::string Credentials(std::span<const uint8_t> payload) {
  const std::vector<uint8_t> plain = crypt::Scramble(payload);
  return std::string(plain.begin(), plain.end());
}

// Compares without regard to case, but folds just the first argument: the second has to be written
// in capitals. Both must end together, so "FRO" does not match "FROM".
bool SameWord(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; i++)
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return i == a.size() && !b[i];
}

// Printable ASCII as it is, every other byte (and the backslash) escaped: one frame stays one line.
std::string Escape(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      // Four characters and the terminator are written, as in "\x0a", so eight bytes are enough.
      // The backslash itself becomes "\x5c", which keeps an escape apart from the same characters
      // in the payload.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

// A report as JSON, its attachments' contents left out: they can be megabytes.
std::string ReportText(std::span<const uint8_t> bson) {
  // Works on its own decoded copy, so clearing the attachments does not touch the frame or a kept
  // report. Bytes that do not decode are shown as their count and the error text.
  auto r = filerecord::BugReport::FromBSON(bson);
  if (!r.Ok()) return "<" + std::to_string(bson.size()) + " bytes: " + r.Err().Text() + ">";
  for (auto& a : r->Attachments) a.Content.clear();
  return r->ToJSON();
}

std::string RowJSON(const utils::JSONValue& object) {
  Writer w;
  w.Value(object);
  return w.Text();
}

// The application database's queries: one lexeme at a time.
struct Lexeme {
  enum Kind { Word, Text, Number, Punct, End } kind = End;
  std::string text{};
};

// Cuts a query into lexemes, or gives nothing when it meets a character outside the language or a
// text without its closing quote. Keywords are not told apart here: they are plain Word lexemes
// until the parser compares them.
std::optional<std::vector<Lexeme>> Lex(std::string_view q) {
  std::vector<Lexeme> out;
  size_t i = 0;
  const auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  while (i < q.size()) {
    const char c = q[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      i++;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      const size_t from = i;
      while (i < q.size() && isWord(q[i])) i++;
      out.push_back({Lexeme::Word, std::string(q.substr(from, i - from))});
    } else if (c == '\'') {
      // Backslash escapes as the dialects' query builder writes them.
      std::string text;
      // Starts by stepping over the opening quote. A backslash is dropped and the character after
      // it taken literally, so 'it\'s' becomes it's, and an escaped quote does not end the text.
      for (i++;; i++) {
        if (i >= q.size()) return std::nullopt;
        if (q[i] == '\'') break;
        if (q[i] == '\\' && ++i >= q.size()) return std::nullopt;
        text += q[i];
      }
      i++;
      out.push_back({Lexeme::Text, std::move(text)});
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
      // Letters are let in so that exponents such as 1e-5 stay whole; something like 12ab also
      // becomes one lexeme and is turned down later by WriteValue. A sign belongs to the number at
      // its start or right after an e, so "1-2" gives "1" and "-2".
      const size_t from = i;
      while (i < q.size() && (std::isalnum(static_cast<unsigned char>(q[i])) || q[i] == '.' ||
                              ((q[i] == '-' || q[i] == '+') && (i == from || q[i - 1] == 'e' || q[i - 1] == 'E'))))
        i++;
      out.push_back({Lexeme::Number, std::string(q.substr(from, i - from))});
    } else if (std::string_view("(),*;=").find(c) != std::string_view::npos) {
      out.push_back({Lexeme::Punct, std::string(1, c)});
      i++;
    } else {
      return std::nullopt;
    }
  }
  // The closing End lexeme lets the parser look at the current position without a bounds check, as
  // long as it stops there.
  out.push_back({});
  return out;
}

struct Query {
  bool insert = false;
  std::string table{};
  std::string row{};  // an insert's row as a JSON object
};

// Writes one literal as a JSON value. False means the lexeme is no value, for example punctuation,
// End or a word other than TRUE, FALSE and NULL; the caller then drops the half-written row.
bool WriteValue(Writer& w, const Lexeme& v) {
  if (v.kind == Lexeme::Text) {
    w.String(v.text);
    return true;
  }
  if (v.kind == Lexeme::Word) {
    const bool t = SameWord(v.text, "TRUE"), f = SameWord(v.text, "FALSE");
    if (t || f) w.Bool(t);
    if (SameWord(v.text, "NULL")) w.Null();
    return t || f || SameWord(v.text, "NULL");
  }
  if (v.kind != Lexeme::Number) return false;
  const char* s = v.text.c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would
  // otherwise make a good integer look out of range.
  errno = 0;
  const long long n = std::strtoll(s, &end, 10);
  // Whole numbers are tried first so that 12 is stored as an integer. 1.5 leaves characters unread
  // and 99999999999999999999 overflows; both go on to the floating-point attempt.
  if (*end == '\0' && errno == 0) {
    w.Int64(n);
    return true;
  }
  const double d = std::strtod(s, &end);
  return *end == '\0' && w.Double(d);
}

// "SELECT ... FROM table" or "INSERT INTO table (columns) VALUES (values)", each with an optional ";".
std::optional<Query> ParseQuery(const std::string& text) {
  auto lexed = Lex(text);
  if (!lexed) return std::nullopt;
  const std::vector<Lexeme>& l = *lexed;
  size_t i = 0;
  // Moves on when the test held and otherwise leaves the position alone, so a failed word() or
  // punct() costs nothing and the next alternative sees the same lexeme.
  const auto take = [&](bool ok) {
    if (ok) i++;
    return ok;
  };
  const auto word = [&](const char* w) { return take(l[i].kind == Lexeme::Word && SameWord(l[i].text, w)); };
  const auto punct = [&](char p) { return take(l[i].kind == Lexeme::Punct && l[i].text[0] == p); };
  // Accepts one optional semicolon and then demands the end. A WHERE clause after the table name
  // fails here, so the query is refused instead of being answered with unfiltered rows.
  const auto finished = [&] {
    (void)punct(';');
    return l[i].kind == Lexeme::End;
  };
  Query q;
  // The column list is skipped unread up to FROM, so a SELECT answers whole rows whatever columns
  // it names. A quoted 'FROM' is a Text lexeme and does not stop the skipping.
  if (word("SELECT")) {
    while (l[i].kind != Lexeme::End && !(l[i].kind == Lexeme::Word && SameWord(l[i].text, "FROM"))) i++;
    if (!word("FROM") || l[i].kind != Lexeme::Word) return std::nullopt;
    q.table = l[i++].text;
    return finished() ? std::optional(q) : std::nullopt;
  }
  if (!word("INSERT") || !word("INTO") || l[i].kind != Lexeme::Word) return std::nullopt;
  q.insert = true;
  q.table = l[i++].text;
  std::vector<std::string> columns;
  if (!punct('(')) return std::nullopt;
  // At least one column is needed: "()" fails on its first lexeme, and so does a comma with no
  // name after it.
  do {
    if (l[i].kind != Lexeme::Word) return std::nullopt;
    columns.push_back(l[i++].text);
  } while (punct(','));
  if (!punct(')') || !word("VALUES") || !punct('(')) return std::nullopt;
  Writer w;
  w.StartObject();
  size_t n = 0;
  do {
    // Checked before the column name is looked up, so a surplus value cannot index past the list.
    // Too few values are caught after the loop, where the two counts must agree: (a, b) with (1)
    // is refused.
    if (n >= columns.size()) return std::nullopt;
    w.Key(columns[n]);
    // If the lexeme is End, the position moves past the list, but WriteValue refuses End and the
    // function returns before reading there.
    if (!WriteValue(w, l[i++])) return std::nullopt;
    n++;
  } while (punct(','));
  w.EndObject();
  if (n != columns.size() || !punct(')') || !finished()) return std::nullopt;
  q.row = w.Text();
  return q;
}

}  // namespace

// One request as its handler sees it. Peer and frame are references to Answer's arguments, so a
// Request must not outlive that call. The two strings stay empty for routes without a session.
struct ServiceDouble::Request {
  const PeerPtr& peer;
  const LinkWeaveBundle& frame;
  std::string user{};  // whose session it carries
  std::string rest{};  // the payload after the session
};

// Ties a request code to the method that answers it. Several codes may share a handler, which then
// looks at the frame's ID to tell them apart.
struct ServiceDouble::Route {
  const char* code;
  bool session;  // the payload starts with one
  Handler handler;
};

// Linear search of a fixed table; null for an unknown code, which Answer leaves unanswered. A new
// request needs its row here, with the session flag set if the handler reads user or rest.
const ServiceDouble::Route* ServiceDouble::Find(const std::string& code) {
  static constexpr Route kRoutes[] = {
      {"LGN", false, &ServiceDouble::Login},          {"REG", false, &ServiceDouble::Register},
      {"GFN", true, &ServiceDouble::UserInfo},        {"GDB", true, &ServiceDouble::UserInfo},
      {"GGD", true, &ServiceDouble::UserInfo},        {"GKU", true, &ServiceDouble::GetKey},
      {"GKS", true, &ServiceDouble::GetKey},          {"SKU", true, &ServiceDouble::SetKey},
      {"SKS", true, &ServiceDouble::SetKey},          {"MTD", true, &ServiceDouble::SetMOTDRequest},
      {"BGC", true, &ServiceDouble::CreateBug},       {"BGU", true, &ServiceDouble::UpdateBug},
      {"BGF", true, &ServiceDouble::FetchBug},        {"BGL", true, &ServiceDouble::ListBugs},
      {"GRI", true, &ServiceDouble::ListInstances},   {"RAR", true, &ServiceDouble::RemoteToken},
      {"GRG", true, &ServiceDouble::GroupChange},     {"GWG", true, &ServiceDouble::GroupChange},
      {"RRG", true, &ServiceDouble::GroupChange},     {"RWG", true, &ServiceDouble::GroupChange},
      {"PST", true, &ServiceDouble::ProjectStatus},   {"PCR", true, &ServiceDouble::ProjectCreate},
      {"DCA", true, &ServiceDouble::DBConnect},       {"DQE", true, &ServiceDouble::DBQuery},
      {"DQS", true, &ServiceDouble::DBQuery},         {"VUP", true, &ServiceDouble::VarPublish},
      {"VPU", true, &ServiceDouble::VarPull},
  };
  for (const Route& r : kRoutes)
    if (code == r.code) return &r;
  return nullptr;
}

// The callback uses the members of this object, and it can do so from the start because svc_ is
// declared last and so is constructed after them.
ServiceDouble::ServiceDouble(int port)
    : svc_([this](const PeerPtr& peer, const LinkWeaveBundle& frame) { return Answer(peer, frame); }, port) {}

// Answer reads the mode once for each frame, so a request already past that point finishes under
// the old mode.
void ServiceDouble::SetMode(Mode mode) {
  std::lock_guard lock(mu_);
  mode_ = mode;
}

// Replaces an account of the same name, unlike Register, which refuses it. Sessions handed out
// before stay valid, since they hold just the user name.
void ServiceDouble::AddAccount(Account account) {
  std::lock_guard lock(mu_);
  const std::string user = account.User;
  accounts_[user] = std::move(account);
}

void ServiceDouble::SetMOTD(std::string text) {
  std::lock_guard lock(mu_);
  motd_ = std::move(text);
}

void ServiceDouble::AddInstance(api::RemoteInstance instance) {
  std::lock_guard lock(mu_);
  instances_.push_back(std::move(instance));
}

void ServiceDouble::SetTranscript(std::function<void(const std::string&)> line) {
  std::lock_guard lock(mu_);
  transcript_ = std::move(line);
}

std::vector<filerecord::BugReport> ServiceDouble::Reports() {
  std::lock_guard lock(mu_);
  return reports_;
}

std::string ServiceDouble::LastLogin() {
  std::lock_guard lock(mu_);
  return lastLogin_;
}

// All rows are checked before the first is stored, so an array with one bad element leaves the
// table as it was. Rows are serialised again from the parsed value, so the caller's spacing is not
// kept.
Error ServiceDouble::AddRows(const std::string& db, const std::string& table, const std::string& json) {
  const std::optional<utils::JSONValue> doc = utils::ParseBoundedJSON(json);
  if (!doc || !(doc->IsArray() || doc->IsObject())) return Error("rows: not a JSON array or object");
  std::vector<std::string> rows;
  if (doc->IsObject()) rows.push_back(RowJSON(*doc));
  if (doc->IsArray()) {
    for (const utils::JSONValue& e : doc->Items()) {
      if (!e.IsObject()) return Error("rows: every row is a JSON object");
      rows.push_back(RowJSON(e));
    }
  }
  std::vector<std::pair<PeerPtr, LinkWeaveBundle>> pushes;
  {
    std::lock_guard lock(mu_);
    pushes = AddRowsLocked(db, table, rows);
  }
  // Sending waits until the lock is gone: Show takes the same mutex, which is not recursive, and
  // would deadlock under it.
  for (auto& [peer, frame] : pushes) {
    Show('<', frame);
    (void)peer->Send(frame);
  }
  return {};
}

// The caller must hold the lock. The result has one frame for each pair of subscription and row:
// two subscriptions and three rows make six frames, and a peer that subscribed twice gets each row
// twice.
std::vector<std::pair<ServiceDouble::PeerPtr, LinkWeaveBundle>> ServiceDouble::AddRowsLocked(
    const std::string& db, const std::string& table, const std::vector<std::string>& rows) {
  const std::string channel = db + "." + table;
  auto& kept = rows_[channel];
  kept.insert(kept.end(), rows.begin(), rows.end());
  std::vector<std::pair<PeerPtr, LinkWeaveBundle>> out;
  auto& subs = subscribers_[channel];
  // Subscriptions are weak references, so they do not keep a closed connection alive; those whose
  // peer is gone are dropped when rows are added.
  std::erase_if(subs, [](const std::weak_ptr<FakeService::Peer>& w) { return w.expired(); });
  for (const auto& w : subs)
    if (auto peer = w.lock())
      for (const auto& row : rows) out.emplace_back(peer, Reply("STI", db + ":" + table + ":" + row));
  return out;
}

// The caller must hold the lock. The counter is printed as 32 hexadecimal digits with leading
// zeros, exactly kSession characters, so the 26th session ends in "1a". A new login does not end
// the user's earlier sessions.
std::string ServiceDouble::NewSession(const std::string& user) {
  char token[kSession + 1];
  std::snprintf(token, sizeof token, "%032" PRIx64, ++lastSession_);
  sessions_[token] = user;
  return token;
}

// Takes one frame from transcript to handler and back. The frame is shown first, so even
// unanswered requests appear in the transcript.
FakeService::Frames ServiceDouble::Answer(const PeerPtr& peer, const LinkWeaveBundle& frame) {
  Show('>', frame);
  const Route* route = Find(frame.ID);
  Frames out;
  Request r{.peer = peer, .frame = frame};
  Mode mode;
  {
    // The lock covers just the mode and session lookup. It must be released before the handler
    // runs, because the handlers and Show lock the mutex themselves.
    std::lock_guard lock(mu_);
    mode = mode_;
    if (route && route->session && frame.Payload.size() >= kSession) {
      const std::string session(frame.Payload.begin(), frame.Payload.begin() + kSession);
      auto it = sessions_.find(session);
      r.user = it == sessions_.end() ? "system" : it->second;
      r.rest.assign(frame.Payload.begin() + kSession, frame.Payload.end());
    }
  }
  // Log lines, the goodbye and codes it does not know get no answer.
  if (!route || mode == Mode::Silent) return out;
  // Error mode is tested before the session, so a request with too short a payload is refused in
  // the same way. Past these tests, a handler with a session can rely on at least kSession payload
  // bytes.
  if (mode == Mode::Error)
    out.push_back(frame.ID == "LGN" ? Reply("LFL", "") : Reply("ERR", kRefused));
  else if (route->session && frame.Payload.size() < kSession)
    out.push_back(Reply("ERR", "no session"));
  else
    out = (this->*route->handler)(r);
  for (const auto& f : out) Show('<', f);
  return out;
}

FakeService::Frames ServiceDouble::Login(Request& r) {
  const std::string creds = Credentials(r.frame.Payload);
  const size_t colon = creds.find(':');
  std::lock_guard lock(mu_);
  // Recorded before the check, so a refused login can be looked up too.
  lastLogin_ = creds;
  // A text without a colon is sent to the failure case here. The test for end() in the next
  // condition then stops before the password is cut out with a meaningless position. The first
  // colon divides, so a password may contain more.
  auto it = colon == std::string::npos ? accounts_.end() : accounts_.find(creds.substr(0, colon));
  if (it == accounts_.end() || it->second.Password != creds.substr(colon + 1)) return {Reply("LFL", "")};
  return {Reply("LOK", NewSession(it->first) + ":" + motd_)};
}

ServiceDouble::Account ServiceDouble::AccountFrom(const std::string& fields) {
  std::string f[7];
  size_t from = 0;
  // After the last field, from is set one past the length, which ends the loop. "ann:pw" has its
  // colon at 3: field 0 is "ann", from becomes 4, field 1 is "pw", from becomes 7 and exceeds the
  // length 6. The seventh field does not look for a colon.
  for (int i = 0; i < 7 && from <= fields.size(); i++) {
    const size_t at = i == 6 ? std::string::npos : fields.find(':', from);
    f[i] = fields.substr(from, at == std::string::npos ? std::string::npos : at - from);
    from = at == std::string::npos ? fields.size() + 1 : at + 1;
  }
  return Account{.User = f[0], .Password = f[1], .Name = f[2], .Gender = f[3], .DOB = f[4], .Cell = f[5],
                 .Location = f[6]};
}

// Registering also logs in: the answer has the same form as Login's, with a fresh session, so no
// second request is needed.
FakeService::Frames ServiceDouble::Register(Request& r) {
  Account a = AccountFrom(Credentials(r.frame.Payload));
  if (a.User.empty()) return {Reply("ERR", "no user name")};
  std::lock_guard lock(mu_);
  if (accounts_.count(a.User)) return {Reply("ERR", "user exists")};
  // Copied because the account is moved into the map before the name is needed again for the
  // session.
  const std::string user = a.User;
  accounts_[user] = std::move(a);
  return {Reply("LOK", NewSession(user) + ":" + motd_)};
}

// The payload after the session names the user asked about, who need not be the one the session
// belongs to.
FakeService::Frames ServiceDouble::UserInfo(Request& r) {
  std::lock_guard lock(mu_);
  auto it = accounts_.find(r.rest);
  if (it == accounts_.end()) return {Reply("ERR", "no such user")};
  const Account& a = it->second;
  const std::string& id = r.frame.ID;
  return {Reply("UIO", id == "GFN" ? a.Name : id == "GDB" ? a.DOB : a.Gender)};
}

// Expects ":key". A key that was never set is answered with an empty value, so the client cannot
// tell it from one stored empty.
FakeService::Frames ServiceDouble::GetKey(Request& r) {
  if (!r.rest.starts_with(":")) return {Reply("ERR", "no key")};
  std::lock_guard lock(mu_);
  auto& store = r.frame.ID == "GKU" ? userValues_[r.user] : systemValues_;
  auto it = store.find(r.rest.substr(1));
  return {Reply("GKO", it == store.end() ? "" : it->second)};
}

FakeService::Frames ServiceDouble::SetKey(Request& r) {
  // The search starts at 1 to pass the leading colon. For ":k:a:b" it finds 2, so the key is "k"
  // and the value "a:b": values may hold colons, keys cannot.
  const size_t colon = r.rest.find(':', 1);
  if (!r.rest.starts_with(":") || colon == std::string::npos) return {Reply("ERR", "no key")};
  std::lock_guard lock(mu_);
  auto& store = r.frame.ID == "SKU" ? userValues_[r.user] : systemValues_;
  store[r.rest.substr(1, colon - 1)] = r.rest.substr(colon + 1);
  return {Reply("KVO", "")};
}

// Takes the rest of the payload verbatim, with no leading colon to strip. The new text shows up in
// later login and registration answers.
FakeService::Frames ServiceDouble::SetMOTDRequest(Request& r) {
  std::lock_guard lock(mu_);
  motd_ = r.rest;
  return {Reply("MTO", "")};
}

FakeService::Frames ServiceDouble::CreateBug(Request& r) {
  // Reads the report from the raw payload behind the session. Cutting there is valid because
  // Answer has already refused shorter payloads.
  auto report = filerecord::BugReport::FromBSON(std::span(r.frame.Payload).subspan(kSession));
  if (!report.Ok()) return {Reply("ERR", "bad report: " + report.Err().Text())};
  std::lock_guard lock(mu_);
  // The number is given out here, counting from 1, and overwrites whatever the client sent. Later
  // updates and fetches find the report by it.
  report->DefectID = ++lastDefect_;
  reports_.push_back(*report);
  return {Reply("BOK", std::to_string(lastDefect_))};
}

// Replaces the kept report as a whole; fields the client leaves out are not merged from the old
// one. An unknown number is an error and does not create a report.
FakeService::Frames ServiceDouble::UpdateBug(Request& r) {
  auto report = filerecord::BugReport::FromBSON(std::span(r.frame.Payload).subspan(kSession));
  if (!report.Ok()) return {Reply("ERR", "bad report: " + report.Err().Text())};
  std::lock_guard lock(mu_);
  for (auto& kept : reports_) {
    if (kept.DefectID != report->DefectID) continue;
    kept = *report;
    return {Reply("BOK", std::to_string(kept.DefectID))};
  }
  return {Reply("ERR", "no such report")};
}

// The request is itself an encoded report, of which just the DefectID is used. The answer is
// marked binary outright, since it carries BSON and not text.
FakeService::Frames ServiceDouble::FetchBug(Request& r) {
  auto asked = filerecord::BugReport::FromBSON(std::span(r.frame.Payload).subspan(kSession));
  if (!asked.Ok()) return {Reply("ERR", "bad report: " + asked.Err().Text())};
  std::lock_guard lock(mu_);
  for (const auto& kept : reports_) {
    if (kept.DefectID != asked->DefectID) continue;
    return {LinkWeaveBundle{.ID = "BFO", .Payload = kept.ToBSON(), .Binary = true}};
  }
  return {Reply("ERR", "no such report")};
}

FakeService::Frames ServiceDouble::ListBugs(Request& r) {
  // The type travels as one raw byte, not as digits, so a longer or empty rest is refused.
  if (r.rest.size() != 1) return {Reply("ERR", "no report type")};
  const filerecord::BugType type = static_cast<uint8_t>(r.rest[0]);
  std::string json = "[";
  std::lock_guard lock(mu_);
  for (const auto& kept : reports_) {
    if (kept.Type != type) continue;
    // A length above 1 means something already follows the bracket, so a comma is due. With no
    // report of the type the answer is "[]".
    if (json.size() > 1) json += ",";
    json += kept.ToJSON();
  }
  return {Reply("BLO", json + "]")};
}

FakeService::Frames ServiceDouble::ListInstances(Request& r) {
  Writer w;
  w.StartArray();
  {
    std::lock_guard lock(mu_);
    // An empty filter is found in any host name and so lists all instances, just as "all" does.
    for (const auto& ri : instances_) {
      // "all", what @share.getremotes asks by default, is every instance; other filters are part of a host.
      if (r.rest != "all" && ri.Host.find(r.rest) == std::string::npos) continue;
      w.StartObject();
      w.Key("Host");
      w.String(ri.Host);
      w.Key("Port");
      w.Int64(ri.Port);
      w.Key("PID");
      w.Int64(ri.PID);
      w.EndObject();
    }
  }
  w.EndArray();
  return {Reply("GRO", w.Text())};
}

// Checks for a colon but not for a known host or service. The token is a running number as 16
// hexadecimal digits, plus the terminator in the 17th byte; it is not kept.
FakeService::Frames ServiceDouble::RemoteToken(Request& r) {
  if (r.rest.find(':') == std::string::npos) return {Reply("ERR", "no host and service")};
  char token[17];
  std::lock_guard lock(mu_);
  std::snprintf(token, sizeof token, "%016" PRIx64, ++lastRemoteToken_);
  return {Reply("RAO", token)};
}

FakeService::Frames ServiceDouble::GroupChange(Request& r) {
  const size_t colon = r.rest.find(':');
  if (colon == std::string::npos) return {Reply("ERR", "no user and group")};
  const std::string user = r.rest.substr(0, colon), group = r.rest.substr(colon + 1);
  const std::string& id = r.frame.ID;
  std::lock_guard lock(mu_);
  if (!accounts_.count(user)) return {Reply("ERR", "no such user")};
  // Looking up the group creates it, so a first grant needs no separate step. Adding a member
  // twice still succeeds, while removing someone who is not in the set is an error.
  auto& members = id == "GRG" || id == "RRG" ? groups_[group].readers : groups_[group].writers;
  if (id[0] == 'G')
    members.insert(user);
  else if (members.erase(user) == 0)
    return {Reply("ERR", "not a member")};
  return {Reply("POK", "")};
}

FakeService::Frames ServiceDouble::ProjectStatus(Request& r) {
  std::lock_guard lock(mu_);
  auto it = projects_.find(r.rest);
  // The first flag says that the project exists. Ownership compares user names, so clients with
  // unknown sessions, all being "system", own one another's projects.
  if (it == projects_.end()) return {Reply("PSR", "NNN")};
  // The second and third flags: the asker owns the project.
  return {Reply("PSR", it->second.owner == r.user ? "YYY" : "YNN")};
}

FakeService::Frames ServiceDouble::ProjectCreate(Request& r) {
  if (r.rest.empty()) return {Reply("ERR", "no project name")};
  std::lock_guard lock(mu_);
  if (projects_.count(r.rest)) return {Reply("ERR", "project exists")};
  projects_[r.rest] = Project{.owner = r.user};
  return {Reply("SOK", "")};
}

// Checks the form ":database:something" and nothing more. No connection state is kept, and a
// database needs no creating: tables come into being when rows are added or asked for.
FakeService::Frames ServiceDouble::DBConnect(Request& r) {
  const std::vector<std::string> f = Split(r.rest, ':');
  if (f.size() != 3 || !f[0].empty() || f[1].empty()) return {Reply("ERR", "no database")};
  return {Reply("DCO", "")};
}

FakeService::Frames ServiceDouble::DBQuery(Request& r) {
  // ":" database ":" checksum ":" query; the query may hold colons of its own.
  const size_t a = r.rest.find(':', 1), b = a == std::string::npos ? a : r.rest.find(':', a + 1);
  if (!r.rest.starts_with(":") || b == std::string::npos) return {Reply("ERR", "no database")};
  // For ":db:c:SELECT * FROM t" the colons found are at 3 and 5, so the database is the two
  // characters from 1 and the query starts at 6. The field between them is not checked.
  const std::string db = r.rest.substr(1, a - 1);
  auto q = ParseQuery(r.rest.substr(b + 1));
  if (db.empty() || !q) return {Reply("ERR", "unsupported query")};
  std::vector<std::pair<PeerPtr, LinkWeaveBundle>> pushes;
  std::string rows = "[";
  {
    std::lock_guard lock(mu_);
    const std::string channel = db + "." + q->table;
    // Subscribing comes before the insert, so a peer that sends an INSERT as "DQS" is also pushed
    // its own row. Rows already in the table are not pushed; a SELECT returns them in the answer.
    if (r.frame.ID == "DQS") subscribers_[channel].push_back(r.peer);
    if (q->insert) {
      pushes = AddRowsLocked(db, q->table, {q->row});
    } else {
      for (const auto& row : rows_[channel]) rows += (rows.size() > 1 ? "," : "") + row;
    }
  }
  // Pushes go out after the lock is released and before the answer is returned. An INSERT is
  // answered with an empty array, since its row travels in the pushes.
  for (auto& [peer, frame] : pushes) {
    Show('<', frame);
    (void)peer->Send(frame);
  }
  return {Reply("DQO", rows + "]")};
}

FakeService::Frames ServiceDouble::VarPublish(Request& r) {
  const std::vector<std::string> f = Split(r.rest, ':');
  if (f.size() < 4 || !f[0].empty()) return {Reply("ERR", "no key and name")};
  // The offset is both field lengths plus three colons. For ":k:n:a:b" it is 1 + 1 + 3 = 5, which
  // gives the value "a:b" with its colon intact, although Split had cut it.
  std::string value = r.rest.substr(f[1].size() + f[2].size() + 3);
  std::lock_guard lock(mu_);
  variables_[f[1] + ":" + f[2]] = std::move(value);
  return {Reply("VUO", "")};
}

FakeService::Frames ServiceDouble::VarPull(Request& r) {
  const std::vector<std::string> f = Split(r.rest, ':');
  // Exactly ":key:name". A variable that was never published is answered with an empty value and
  // not an error.
  if (f.size() != 3 || !f[0].empty()) return {Reply("ERR", "no key and name")};
  std::lock_guard lock(mu_);
  auto it = variables_.find(f[1] + ":" + f[2]);
  return {Reply("VPO", it == variables_.end() ? "" : it->second)};
}

// Must be called without the lock held, since it takes it. The callback is copied under the lock
// and run outside it, so it may call the double's own methods without a deadlock.
void ServiceDouble::Show(char direction, const LinkWeaveBundle& frame) {
  std::function<void(const std::string&)> out;
  {
    std::lock_guard lock(mu_);
    out = transcript_;
  }
  if (!out) return;
  const std::span<const uint8_t> p = frame.Payload;
  const std::string_view text(reinterpret_cast<const char*>(p.data()), p.size());
  std::string shown;
  if (frame.ID == "LGN" || frame.ID == "REG") {
    // Unscrambled first, as the colons cannot be found in the scrambled bytes. Each field is
    // escaped after the split, so the separators stay readable.
    std::vector<std::string> f = Split(Credentials(p), ':');
    if (f.size() > 1) f[1] = "***";
    for (size_t i = 0; i < f.size(); i++) shown += (i ? ":" : "") + Escape(f[i]);
  } else if ((frame.ID == "BGC" || frame.ID == "BGU" || frame.ID == "BGF") && p.size() >= kSession) {
    // The session is plain text in front of the encoded report, so the two are shown separately. A
    // payload too short to hold a session is shown as escaped bytes instead.
    shown = Escape(text.substr(0, kSession)) + " " + ReportText(p.subspan(kSession));
  } else if (frame.ID == "BFO") {
    shown = ReportText(p);
  } else {
    shown = Escape(text);
  }
  out(std::string(1, direction) + " " + frame.ID + (shown.empty() ? "" : " " + shown));
}

}  // namespace kestrodyn::testing
