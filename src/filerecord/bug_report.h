// Bug and feature reports as the network service keeps them, with their BSON form (the wire) and JSON form
// (lists the service returns).
//
//   BugReport r; r.Summary = "Crash"; r.Created = std::chrono::system_clock::now();
//   std::vector<uint8_t> doc = r.ToBSON();
//   Result<BugReport> back = BugReport::FromBSON(doc);
//   Result<std::vector<BugReport>> list = BugReportsFromJSON(text);
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

namespace kestrodyn::filerecord {

using BugType = int;   // 0 "Bug", 1 "Feature", any other "Invalid"
using BugState = int;  // 0 "New" ... 6 "Closed", any other "Invalid"

inline constexpr BugType BugTypeBug = 0;
inline constexpr BugType BugTypeFeature = 1;
inline constexpr BugState BugStateNew = 0;
inline constexpr BugState BugStateOpen = 1;
inline constexpr BugState BugStateProgress = 2;
inline constexpr BugState BugStateWaiting = 3;
inline constexpr BugState BugStateRetest = 4;
inline constexpr BugState BugStateFixed = 5;
inline constexpr BugState BugStateClosed = 6;

std::string BugTypeString(BugType t);
std::string BugStateString(BugState s);

// Times travel with millisecond precision.
using BugTime = std::chrono::system_clock::time_point;
// Times from peers are held to what the clock can count (about 1678 to 2262), so a hostile one cannot overflow it.
BugTime BugTimeFromMillis(int64_t ms);

struct BugComment {
  std::string User{};
  std::string Content{};
  BugTime Created{};
  friend bool operator==(const BugComment&, const BugComment&) = default;
};

struct BugAttachment {
  std::string Name{};
  std::vector<uint8_t> Content{};
  BugTime Created{};
  friend bool operator==(const BugAttachment&, const BugAttachment&) = default;
};

struct BugReport {
  std::string ID{};  // the service's identifier, kept as fetched
  int64_t DefectID = 0;
  BugState State = BugStateNew;
  BugType Type = BugTypeBug;
  std::string Summary{}, Body{}, Creator{};
  BugTime Created{};
  std::string Filepath{}, Filename{}, Assigned{};
  std::vector<BugComment> Comments{};
  std::vector<BugAttachment> Attachments{};

  friend bool operator==(const BugReport&, const BugReport&) = default;

  std::vector<uint8_t> ToBSON() const;
  static Result<BugReport> FromBSON(std::span<const uint8_t> doc);
  std::string ToJSON() const;
  static Result<BugReport> FromJSON(const std::string& text);
};

Result<std::vector<BugReport>> BugReportsFromJSON(const std::string& text);

}  // namespace kestrodyn::filerecord
