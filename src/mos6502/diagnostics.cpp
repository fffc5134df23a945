#include "mos6502/diagnostics.h"

#include <fcntl.h>
#include <unistd.h>

#include "base/str_printf.h"

namespace kestrodyn::mos6502 {

std::atomic<bool> TRACE{false};
std::atomic<bool> TRACEMEM{false};
std::atomic<bool> PROFILE{false};
std::atomic<bool> HEATMAP{false};

namespace {

std::FILE* ff = nullptr;
std::FILE* pp = nullptr;

void Replace(std::FILE*& f, const std::string& name) {
  if (f != nullptr) std::fclose(f);
  f = std::fopen(name.c_str(), "wb");
}

}  // namespace

std::FILE* SharedTraceFile() { return ff; }

void OpenSharedTrace(int64_t number) { Replace(ff, StrPrintf("trace_6502_%lld.txt", static_cast<long long>(number))); }

void CloseSharedTrace() {
  if (ff != nullptr) std::fclose(ff);
  ff = nullptr;
}

void TraceMemWrite(int64_t value, int64_t addr) {
  if (ff == nullptr) return;
  std::fprintf(ff, "memwrite: Stored 0x%.2llx -> 0x%.4llx\n", static_cast<unsigned long long>(value),
               static_cast<unsigned long long>(addr));
}

void OpenSharedProfile(int64_t number) {
  Replace(pp, StrPrintf("profile_6502_%lld.csv", static_cast<long long>(number)));
}

void CloseSharedProfile(const std::map<std::string, int64_t>& cumulative,
                        const std::map<std::string, int64_t>& counts) {
  if (pp == nullptr) return;
  std::fputs("INSTRUCTION,COUNT,CUMULATIVE_NS,AVERAGE_NS\r\n", pp);
  for (const auto& [key, ns] : cumulative) {
    const auto it = counts.find(key);
    const int64_t n = it == counts.end() ? 0 : it->second;
    std::fprintf(pp, "\"%s\",%lld,%lld,%f\r\n", key.c_str(), static_cast<long long>(n),
                 static_cast<long long>(ns), static_cast<double>(ns) / static_cast<double>(n));
  }
  std::fclose(pp);
  pp = nullptr;
}

std::string HeatMapJSON(const std::map<std::string, uint64_t>& heat) {
  std::string json = "{";
  for (const auto& [key, value] : heat) {
    if (json.size() > 1) json += ',';
    json += '"' + key + "\":" + std::to_string(value);
  }
  return json + '}';
}

void WriteHeatMap(const std::map<std::string, uint64_t>& heat) {
  const std::string json = HeatMapJSON(heat);
  const int fd = ::open("romheatmap.json", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (fd < 0) return;
  const ssize_t written = ::write(fd, json.data(), json.size());
  (void)written;
  ::close(fd);
}

}  // namespace kestrodyn::mos6502
