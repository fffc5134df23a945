// The client of the network service: one process-wide instance (CONN). It speaks LinkWeave frames to the one
// service the user configures and to nothing else; with none configured every request answers "Not connected"
// at once and no connection is tried.
//
//   api::Options o = api::OptionsFromEnvironment();   // service host and port, tokens
//   api::NetworkInit(o);                               // replaces CONN and connects it
//   auto c = api::CONN();
//   Error e = c->CreateUpdateBug(report);              // one request in flight at a time, 20 s at most
//   c->LogMessage("UCL", "Dos command: CATALOG");      // queued; the oldest is dropped when full
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "filerecord/bug_report.h"
#include "linkweave/client/transport.h"
#include "linkweave/link_weave_bundle.h"

namespace kestrodyn::api {

// Where the service is and what to send it. Tokens are secrets: never logged, empty means not sent.
struct Options {
  std::string Hostname{};  // empty: no service, no connection attempt
  int Port = 6581;
  std::string FallbackSession{};  // the session token sent before a login
  std::string LocalAccessToken{};  // given to viewers of this machine's shared slots
};

// From KESTRODYN_SERVICE ("host" or "host:port"), KESTRODYN_SESSION_TOKEN and KESTRODYN_ACCESS_TOKEN; the
// access token, when not given, is the one kept for this installation in the user folder (made on first use).
Options OptionsFromEnvironment();
// The installation's access token in <folder>/access.token, made with mode 0600 when missing.
Result<std::string> InstallationToken(const std::string& folder);

struct LogMessage {
  std::string req;      // 3-letter request code
  std::string message;  // text
};

struct RemoteInstance {
  std::string Host{};
  int64_t Port = 0;
  int64_t PID = 0;
};

using DBRow = std::map<std::string, std::string>;

struct Reply {
  linkweave::LinkWeaveBundle message;
  Error err;
};

class Client {
 public:
  static constexpr size_t kLogRoom = 10000;
  static constexpr auto kReplyWait = std::chrono::seconds(20);
  static constexpr auto kByeWait = std::chrono::milliseconds(500);

  explicit Client(Options options, Clock& clock = SystemClock());
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Opens the connection when there is none; "Not connected" when no service is configured.
  Error Connect();
  bool HasTransport() const;
  // Whether the connection is up; a client with a transport that dropped reconnects once first.
  bool IsConnected();
  // Says "BYE", waits 500 ms and closes.
  void Done();

  // One request in flight at a time: sends the coded request and takes the next reply frame.
  Reply SendAndWait(const std::string& code, const std::vector<uint8_t>& payload,
                    const std::vector<std::string>& accepted, bool binary = false);

  // Log lines for the service, when DONTLOG is off; never waits.
  void LogMessage(const std::string& req, const std::string& message);
  size_t PendingLogMessages() const;
  uint64_t DroppedLogMessages() const { return droppedLogs_.load(); }

  std::string Session() const;
  void SetSession(std::string token);
  std::string Username() const;
  bool Authenticated() const { return authenticated_.load(); }
  std::string MOTD() const;
  const std::string Hostname;
  const int Port;

  // Requests.
  std::tuple<int, Error> Login(const std::string& user, const std::string& password);
  Error Register(const std::string& user, const std::string& password, const std::string& name,
                 const std::string& gender, const std::string& age, const std::string& cell,
                 const std::string& location);
  Error AddMOTD(const std::string& text);
  Error CreateUpdateBug(const filerecord::BugReport& report);
  // No report when the connection cannot be made; one holding only the id on an error reply or a timeout.
  std::tuple<std::optional<filerecord::BugReport>, Error> GetBugByID(int64_t id);
  Result<std::vector<filerecord::BugReport>> GetBugList(filerecord::BugType type);
  Result<std::string> GetKeyValue(const std::string& code, const std::string& key);
  Error SetKeyValue(const std::string& code, const std::string& key, const std::string& value);
  Result<std::vector<RemoteInstance>> GetRemoteInstances(const std::string& filter);
  Result<std::vector<uint8_t>> GetRemoteToken(const std::string& host, const std::string& service);
  Result<std::string> GetUserFirstName();
  Result<std::string> GetUserDOB();
  Result<std::string> GetUserGender();
  Error GrantReadGroup(const std::string& user, const std::string& group);
  Error GrantWriteGroup(const std::string& user, const std::string& group);
  Error RevokeReadGroup(const std::string& user, const std::string& group);
  Error RevokeWriteGroup(const std::string& user, const std::string& group);
  Error ProjectStatus(const std::string& name, bool& exists, bool& second, bool& third);
  Error CreateProjectDir(const std::string& name);
  std::tuple<int, Error> AppDatabaseConnect(const std::string& code, const std::string& db, const std::string& checksum);
  std::tuple<int, Error> AppDatabaseQuery(const std::string& code, int handle, const std::string& checksum,
                                          const std::string& query);
  std::tuple<int, Error> DBResultCount(int statement);
  Result<DBRow> DBResultFetch(int statement);
  void DBUnsubscribeALL();
  void HandleSTI(const linkweave::LinkWeaveBundle& frame);

 private:
  std::shared_ptr<lwclient::Transport> Transport() const;
  std::vector<uint8_t> WithSession(const std::string& rest) const;
  Result<std::string> UserInfo(const std::string& code);
  Error GroupRequest(const std::string& code, const std::string& user, const std::string& group);
  void LogSender();

  Clock& clock_;
  const Options options_;
  mutable std::mutex mu_;  // guards the fields below
  std::shared_ptr<lwclient::Transport> transport_;
  std::string session_;
  std::string username_ = "system";
  std::string motd_;
  std::atomic<bool> authenticated_{false};

  std::mutex requestMu_;  // one request in flight

  mutable std::mutex logMu_;
  std::condition_variable logReady_;
  std::deque<api::LogMessage> Messages;
  std::atomic<uint64_t> droppedLogs_{0};
  bool stopping_ = false;
  std::jthread logTask_;

  std::mutex stmtMu_;  // the statement lock
  int nextHandle_ = 0;
  int nextStatement_ = 0;
  std::map<int, std::string> handles_;             // connection handle -> database
  std::map<int, std::string> statementTables_;     // statement -> "db.table"
  std::map<int, std::deque<DBRow>> waitingRows_;
};

// The process-wide client: at start a provisional one with no service.
std::shared_ptr<Client> CONN();
// Replaces CONN by a new client for the options and connects it; the connection's error when that fails.
Error NetworkInit(const Options& options, Clock& clock = SystemClock());
// The options NetworkInit uses when IsConnected reconnects; set once at start-up.
void SetDefaultOptions(Options options);
Options DefaultOptions();

std::string GetHumanVersion();

}  // namespace kestrodyn::api
