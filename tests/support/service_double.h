// A stateful stand-in for the network service on 127.0.0.1, answering the requests of the service client
// (src/api) as it expects them: accounts and their sessions, the user's and the system's key/value stores, the
// message of the day, projects, access groups, bug and feature reports, application database rows with their
// subscriptions, remote instances and shared variables. In error mode it refuses every request; in silent mode it
// answers nothing, so requests run into their time limit.
//
//   testing::ServiceDouble svc;                                   // a free port
//   svc.AddAccount({.User = "ann", .Password = "pw", .Name = "Ann Lee"});
//   api::Client c(svc.ClientOptions(), clock);
//   c.SendAndWait("LGN", {'a','n','n',':','p','w'}, {});          // "LOK": 32-byte session, ":", the MOTD
//   c.SetSession(token); c.SetKeyValue("SKU", "k", "v");          // kept for ann
//   svc.SetMode(testing::ServiceDouble::Mode::Error);            // "ERR refused" ("LFL" for a login)
//
// Requests carry the client's session first (32 bytes); a session no login handed out is the user "system".
// Queries of the application database: "SELECT ... FROM table" answers every row of the table; "INSERT INTO
// table (a, b) VALUES ('text', 12)" adds one, which every connection that subscribed to the table ("DQS") is sent
// as "STI db:table:{row}". Other query texts are refused.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "api/client.h"
#include "base/error.h"
#include "filerecord/bug_report.h"
#include "linkweave/link_weave_bundle.h"
#include "support/fake_service.h"

namespace kestrodyn::testing {

class ServiceDouble {
 public:
  enum class Mode { Answer, Error, Silent };
  struct Account {
    std::string User{}, Password{}, Name{}, Gender{}, DOB{}, Cell{}, Location{};
  };
  static constexpr size_t kSession = 32;
  static constexpr const char* kRefused = "refused";

  // "USER:PASSWORD:NAME:GENDER:DOB:CELL:LOCATION", as registration sends it; missing fields are empty and the last
  // takes the rest.
  static Account AccountFrom(const std::string& fields);

  explicit ServiceDouble(int port = 0);
  ServiceDouble(const ServiceDouble&) = delete;
  ServiceDouble& operator=(const ServiceDouble&) = delete;

  // Why it does not listen; empty when it does.
  const Error& Failure() const { return svc_.Failure(); }
  int Port() const { return svc_.Port(); }
  int Accepted() const { return svc_.Accepted(); }
  api::Options ClientOptions() const { return svc_.ClientOptions(); }

  void SetMode(Mode mode);
  void AddAccount(Account account);
  void SetMOTD(std::string text);
  // Rows of a table as a JSON array of objects (or one object); subscribers are sent each.
  Error AddRows(const std::string& db, const std::string& table, const std::string& json);
  void AddInstance(api::RemoteInstance instance);
  // Called with one line for every frame received ("> CODE payload") and sent ("< CODE payload"); passwords are
  // masked, reports shown as JSON without their attachments' contents.
  void SetTranscript(std::function<void(const std::string&)> line);

  std::vector<linkweave::LinkWeaveBundle> Got() { return svc_.Got(); }
  std::vector<filerecord::BugReport> Reports();
  // What the last login carried, decoded: "user:password".
  std::string LastLogin();

 private:
  using Frames = FakeService::Frames;
  using PeerPtr = std::shared_ptr<FakeService::Peer>;
  struct Request;
  using Handler = Frames (ServiceDouble::*)(Request&);
  struct Route;
  struct Group {
    std::set<std::string> readers, writers;
  };
  struct Project {
    std::string owner;
  };

  Frames Answer(const PeerPtr& peer, const linkweave::LinkWeaveBundle& frame);
  static const Route* Find(const std::string& code);

  Frames Login(Request& r);
  Frames Register(Request& r);
  Frames UserInfo(Request& r);
  Frames GetKey(Request& r);
  Frames SetKey(Request& r);
  Frames SetMOTDRequest(Request& r);
  Frames CreateBug(Request& r);
  Frames UpdateBug(Request& r);
  Frames FetchBug(Request& r);
  Frames ListBugs(Request& r);
  Frames ListInstances(Request& r);
  Frames RemoteToken(Request& r);
  Frames GroupChange(Request& r);
  Frames ProjectStatus(Request& r);
  Frames ProjectCreate(Request& r);
  Frames DBConnect(Request& r);
  Frames DBQuery(Request& r);
  Frames VarPublish(Request& r);
  Frames VarPull(Request& r);

  // Sessions handed out look like "00000000000000000000000000000001".
  std::string NewSession(const std::string& user);
  // Adds rows (JSON objects) to db.table; the frames for its subscribers, sent once the lock is let go.
  std::vector<std::pair<PeerPtr, linkweave::LinkWeaveBundle>> AddRowsLocked(const std::string& db,
                                                                              const std::string& table,
                                                                              const std::vector<std::string>& rows);
  void Show(char direction, const linkweave::LinkWeaveBundle& frame);

  std::mutex mu_;  // guards the fields below
  Mode mode_ = Mode::Answer;
  std::map<std::string, Account> accounts_;
  std::map<std::string, std::string> sessions_;  // session -> user
  uint64_t lastSession_ = 0;
  std::string motd_;
  std::string lastLogin_;
  std::map<std::string, std::map<std::string, std::string>> userValues_;  // user -> key -> value
  std::map<std::string, std::string> systemValues_;
  std::map<std::string, Group> groups_;
  std::map<std::string, Project> projects_;
  std::vector<filerecord::BugReport> reports_;
  int64_t lastDefect_ = 0;
  std::map<std::string, std::vector<std::string>> rows_;  // "db.table" -> JSON objects
  std::map<std::string, std::vector<std::weak_ptr<FakeService::Peer>>> subscribers_;  // "db.table"
  std::vector<api::RemoteInstance> instances_;
  uint64_t lastRemoteToken_ = 0;
  std::map<std::string, std::string> variables_;  // "key:name" -> value
  std::function<void(const std::string&)> transcript_;

  // Last: its tasks end before the state above goes.
  FakeService svc_;
};

}  // namespace kestrodyn::testing
