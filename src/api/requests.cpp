// The service requests: each a thin wrapper that builds its payload, makes one request and reads the reply.
#include <regex>

#include "api/client.h"
#include "api/replies.h"

namespace kestrodyn::api {

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Matches the exact text SendAndWait returns when its deadline passes; the two must change
// together, or callers stop seeing "timeout".
bool TimedOut(const Reply& r) { return r.err.Text() == "timeout error"; }

// A reply's error as the request operations give it.
Error Failure(const Reply& r) { return TimedOut(r) ? Error("timeout") : r.err; }

}  // namespace

std::tuple<int, Error> Client::Login(const std::string&, const std::string&) {
  // Cleared before connecting, so the old token is gone even when the connection fails and
  // WithSession uses the fallback token from then on.
  SetSession("");
  if (Error err = Connect()) return {500, err};
  return {500, Error("not available")};
}

Error Client::Register(const std::string&, const std::string&, const std::string&, const std::string&,
                       const std::string&, const std::string&, const std::string&) {
  SetSession("");
  if (Error err = Connect()) return err;
  return Error("not available");
}

Error Client::AddMOTD(const std::string& text) {
  if (Error err = Connect()) return err;
  // The empty list of accepted codes lets any reply through SendAndWait, here and in the other
  // requests; each method judges the reply's code itself.
  Reply r = SendAndWait("MTD", WithSession(text), {});
  if (r.err) return Failure(r);
  return r.message.ID == "MTO" ? Error() : Error(r.message.PayloadText());
}

Error Client::CreateUpdateBug(const filerecord::BugReport& report) {
  if (Error err = Connect()) return err;
  std::vector<uint8_t> payload = WithSession("");
  auto doc = report.ToBSON();
  payload.insert(payload.end(), doc.begin(), doc.end());
  // A report without a positive id is sent as a new one, any other as an update. The frame is
  // marked binary because BSON follows the token.
  Reply r = SendAndWait(report.DefectID < 1 ? "BGC" : "BGU", payload, {}, true);
  if (r.err) return Failure(r);
  return r.message.ID == "ERR" ? Error(r.message.PayloadText()) : Error();
}

std::tuple<std::optional<filerecord::BugReport>, Error> Client::GetBugByID(int64_t id) {
  if (Error err = Connect()) return {std::nullopt, err};
  filerecord::BugReport asked;
  // The request is a whole report document in which just the id is filled in; the same object is
  // the answer when the request fails later.
  asked.DefectID = id;
  std::vector<uint8_t> payload = WithSession("");
  auto doc = asked.ToBSON();
  payload.insert(payload.end(), doc.begin(), doc.end());
  Reply r = SendAndWait("BGF", payload, {}, true);
  if (r.err) return {asked, Failure(r)};
  if (r.message.ID == "ERR") return {asked, Error(r.message.PayloadText())};
  auto got = filerecord::BugReport::FromBSON(r.message.Payload);
  if (!got.Ok()) return {asked, got.Err()};
  return {*got, Error()};
}

Result<std::vector<filerecord::BugReport>> Client::GetBugList(filerecord::BugType type) {
  if (Error err = Connect()) return err;
  std::vector<uint8_t> payload = WithSession("");
  // The type travels as a single raw byte straight after the token, with no separator.
  payload.push_back(static_cast<uint8_t>(type));
  Reply r = SendAndWait("BGL", payload, {}, true);
  if (r.err) return Failure(r);
  if (r.message.ID == "ERR") return Error(r.message.PayloadText());
  return filerecord::BugReportsFromJSON(r.message.PayloadText());
}

Result<std::string> Client::GetKeyValue(const std::string& code, const std::string& key) {
  // No connection reads as an empty value, not as an error, so a caller cannot tell it from a key
  // without a value.
  if (Connect()) return std::string();
  Reply r = SendAndWait(code, WithSession(":" + key), {});
  if (r.err) return Failure(r);
  if (r.message.ID == "GKO") return r.message.PayloadText();
  if (r.message.ID == "ERR") return Error(r.message.PayloadText());
  return std::string();
}

Error Client::SetKeyValue(const std::string& code, const std::string& key, const std::string& value) {
  // No connection gives no error here either, so an empty Error does not prove that the value was
  // stored.
  if (Connect()) return {};
  Reply r = SendAndWait(code, WithSession(":" + key + ":" + value), {});
  if (r.err) return Failure(r);
  if (r.message.ID == "KVO") return {};
  // An empty payload gets a text of its own, so the refusal still says something.
  return Error(r.message.PayloadText().empty() ? "i/o error" : r.message.PayloadText());
}

Result<std::vector<RemoteInstance>> Client::GetRemoteInstances(const std::string& filter) {
  if (Error err = Connect()) return err;
  Reply r = SendAndWait("GRI", WithSession(filter), {});
  if (r.err) return Failure(r);
  if (r.message.ID == "ERR") return Error(r.message.PayloadText());
  // Any other answer counts as an empty list, not as a failure.
  if (r.message.ID != "GRO") return std::vector<RemoteInstance>{};
  return RemoteInstancesFromJSON(r.message.PayloadText());
}

Result<std::vector<uint8_t>> Client::GetRemoteToken(const std::string& host, const std::string& service) {
  // Only this machine gets this installation's token unasked; a host on the local network is another machine.
  if (host == "localhost" || host.rfind("127.", 0) == 0) return Bytes(options_.LocalAccessToken);
  // For other hosts the service is asked, and its payload is returned unchanged as the token.
  if (Error err = Connect()) return err;
  Reply r = SendAndWait("RAR", WithSession(host + ":" + service), {});
  if (r.err) return Failure(r);
  if (r.message.ID == "ERR") return Error(r.message.PayloadText());
  return r.message.Payload;
}

Result<std::string> Client::UserInfo(const std::string& code) {
  if (Error err = Connect()) return err;
  // The name is read after Connect, because dialing a new connection sets it back to "system".
  Reply r = SendAndWait(code, WithSession(Username()), {});
  if (r.err) return TimedOut(r) ? Result<std::string>(Error("timeout")) : Result<std::string>(r.err);
  // Any other reply, "ERR" included, gives an empty string without an error.
  return r.message.ID == "UIO" ? r.message.PayloadText() : std::string();
}

Result<std::string> Client::GetUserFirstName() { return UserInfo("GFN"); }
Result<std::string> Client::GetUserDOB() { return UserInfo("GDB"); }
Result<std::string> Client::GetUserGender() { return UserInfo("GGD"); }

// Shared by the four grant and revoke calls, which differ in their code alone. The service's own
// error text is replaced by "i/o error".
Error Client::GroupRequest(const std::string& code, const std::string& user, const std::string& group) {
  if (Error err = Connect()) return err;
  Reply r = SendAndWait(code, WithSession(user + ":" + group), {}, true);
  if (r.err) return Failure(r);
  return r.message.ID == "ERR" ? Error("i/o error") : Error();
}

Error Client::GrantReadGroup(const std::string& u, const std::string& g) { return GroupRequest("GRG", u, g); }
Error Client::GrantWriteGroup(const std::string& u, const std::string& g) { return GroupRequest("GWG", u, g); }
Error Client::RevokeReadGroup(const std::string& u, const std::string& g) { return GroupRequest("RRG", u, g); }
Error Client::RevokeWriteGroup(const std::string& u, const std::string& g) { return GroupRequest("RWG", u, g); }

Error Client::ProjectStatus(const std::string& name, bool& exists, bool& second, bool& third) {
  // Cleared first, so each failure below leaves all three false.
  exists = second = third = false;
  if (Connect()) return Error("Not connected");
  Reply r = SendAndWait("PST", WithSession(name), {});
  if (r.err) return Failure(r);
  if (r.message.ID == "ERR") return Error("Project status failed");
  if (r.message.ID == "PSR") {
    // One letter per flag, by position: "YNY" sets exists and third. A shorter payload leaves the
    // remaining flags false.
    const auto& p = r.message.Payload;
    exists = p.size() > 0 && p[0] == 'Y';
    second = p.size() > 1 && p[1] == 'Y';
    third = p.size() > 2 && p[2] == 'Y';
  }
  return {};
}

Error Client::CreateProjectDir(const std::string& name) {
  if (Connect()) return Error("Not connected");
  Reply r = SendAndWait("PCR", WithSession(name), {});
  if (r.err) return Failure(r);
  return r.message.ID == "ERR" ? Error("Project create failed") : Error();
}

std::tuple<int, Error> Client::AppDatabaseConnect(const std::string& code, const std::string& db,
                                                  const std::string& checksum) {
  if (Error err = Connect()) return {-1, err};
  Reply r = SendAndWait(code, WithSession(":" + db + ":" + checksum), {});
  if (r.err) return {-1, Failure(r)};
  if (r.message.ID == "ERR") return {-1, Error("i/o error")};
  // An unexpected reply gives -1 with no error, so callers must check the handle as well as the
  // Error.
  if (r.message.ID != "DCO") return {-1, Error()};
  std::lock_guard lock(stmtMu_);
  // The handle is this client's own number, starting at 1. The service does not see it:
  // AppDatabaseQuery turns it back into the database name.
  const int handle = ++nextHandle_;
  handles_[handle] = db;
  return {handle, Error()};
}

std::tuple<int, Error> Client::AppDatabaseQuery(const std::string& code, int handle, const std::string& checksum,
                                                const std::string& query) {
  std::string db, table;
  int statement = 0;
  {
    // The lock is released before the request. HandleSTI takes it on the transport's receiving
    // task, and holding it through SendAndWait could keep that task from delivering the reply.
    std::lock_guard lock(stmtMu_);
    statement = ++nextStatement_;
    auto h = handles_.find(handle);
    if (h == handles_.end()) return {-1, Error("Invalid DB handle")};
    db = h->second;
    // Takes the name after the first FROM or INTO, whatever their case: "select * from users"
    // gives "users". Without a match the table stays empty and the statement is filed under "db.".
    static const std::regex tablePattern("(FROM|INTO) ([a-z][a-z0-9]+)", std::regex::icase);
    std::smatch m;
    if (std::regex_search(query, m, tablePattern)) table = m[2];
    statementTables_[statement] = db + "." + table;
    // Creates the empty queue, so DBResultCount answers 0 for a statement without rows instead of
    // "No such statement handle".
    waitingRows_[statement];
  }
  if (Error err = Connect()) return {-1, err};
  auto t = Transport();
  if (t) {
    t->Handle("STI", [this](const linkweave::LinkWeaveBundle& b) { HandleSTI(b); });
    // Subscribing before the query is sent lets a row pushed ahead of the reply reach the
    // statement registered above.
    if (code == "DQS") t->Subscribe("#" + db + "." + table);
  }
  Reply r = SendAndWait(code, WithSession(":" + db + ":" + checksum + ":" + query), {});
  if (r.err) return {-1, Failure(r)};
  if (r.message.ID == "ERR") return {-1, Error(r.message.PayloadText())};
  if (r.message.ID != "DQO") return {-1, Error()};
  auto rows = DBRowsFromJSON(r.message.PayloadText());
  // Unlike the failures above, malformed rows still return the statement number, since its queue
  // can go on receiving pushed rows.
  if (!rows.Ok()) return {statement, rows.Err()};
  std::lock_guard lock(stmtMu_);
  // Appended, because HandleSTI may already have queued pushed rows while the reply was awaited.
  for (DBRow& row : *rows) waitingRows_[statement].push_back(std::move(row));
  return {statement, Error()};
}

std::tuple<int, Error> Client::DBResultCount(int statement) {
  std::lock_guard lock(stmtMu_);
  auto it = waitingRows_.find(statement);
  if (it == waitingRows_.end()) return {0, Error("No such statement handle")};
  // Counts the rows waiting now, not the query's total: each fetch lowers it and each pushed row
  // raises it.
  return {static_cast<int>(it->second.size()), Error()};
}

Result<DBRow> Client::DBResultFetch(int statement) {
  std::lock_guard lock(stmtMu_);
  auto it = waitingRows_.find(statement);
  if (it == waitingRows_.end()) return Error("No such statement handle");
  // Not final for a subscribed table: a later push can fill the queue again.
  if (it->second.empty()) return Error("No more results");
  DBRow row = std::move(it->second.front());
  it->second.pop_front();
  return row;
}

void Client::DBUnsubscribeALL() {
  std::lock_guard lock(stmtMu_);
  // Transport takes mu_ while stmtMu_ is held, so code that holds mu_ must not go on to take
  // stmtMu_.
  auto t = Transport();
  for (auto& [statement, table] : statementTables_)
    if (t) t->Unsubscribe("#" + table);
  // The waiting rows are kept and can still be fetched, but a push that arrives later finds no
  // statement and is dropped.
  statementTables_.clear();
}

void Client::HandleSTI(const linkweave::LinkWeaveBundle& frame) {
  // Runs on the transport's receiving task: the text is parsed with its nesting bounded.
  std::optional<PushedRow> pushed = PushedRowFromSTI(frame.PayloadText());
  if (!pushed) return;
  std::lock_guard lock(stmtMu_);
  // Searches from the highest number down, so the newest statement on a table gets the row and
  // older ones do not: with statements 3 and 7 on "app.users", it goes to 7. A row for an unknown
  // table is discarded.
  for (auto it = statementTables_.rbegin(); it != statementTables_.rend(); ++it) {
    if (it->second == pushed->Table) {
      waitingRows_[it->first].push_back(std::move(pushed->Row));
      return;
    }
  }
}

}  // namespace kestrodyn::api
