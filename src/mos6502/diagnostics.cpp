// The processor's shared trace, memory-write trace, profile and heat map files, reachable from every core's task.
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

// Every core's task may reach these: a store traces whatever run is going on.
std::atomic<std::FILE*> ff{nullptr};
std::atomic<std::FILE*> pp{nullptr};

// The exchange takes the pointer out before fclose, so of two callers racing here just one gets
// the file and the other sees null and does nothing.
void Close(std::atomic<std::FILE*>& f) {
  if (std::FILE* old = f.exchange(nullptr, std::memory_order_acq_rel)) std::fclose(old);
}

// Closes the old file before "wb" truncates or creates the new one. If fopen fails, null is stored
// and TraceMemWrite and CloseSharedProfile return early.
void Replace(std::atomic<std::FILE*>& f, const std::string& name) {
  Close(f);
  f.store(std::fopen(name.c_str(), "wb"), std::memory_order_release);
}

}  // namespace

std::FILE* SharedTraceFile() { return ff.load(std::memory_order_acquire); }

void OpenSharedTrace(int64_t number) { Replace(ff, StrPrintf("trace_6502_%lld.txt", static_cast<long long>(number))); }

void CloseSharedTrace() { Close(ff); }

void TraceMemWrite(int64_t value, int64_t addr) {
  // Loaded once, so the null test and the print use the same pointer.
  std::FILE* f = SharedTraceFile();
  if (f == nullptr) return;
  std::fprintf(f, "memwrite: Stored 0x%.2llx -> 0x%.4llx\n", static_cast<unsigned long long>(value),
               static_cast<unsigned long long>(addr));
}

void OpenSharedProfile(int64_t number) {
  Replace(pp, StrPrintf("profile_6502_%lld.csv", static_cast<long long>(number)));
}

void CloseSharedProfile(const std::map<std::string, int64_t>& cumulative,
                        const std::map<std::string, int64_t>& counts) {
  // Taking the file out first makes a second call return without writing. Rows follow the key
  // order of cumulative, and a key found just in counts gets no row.
  std::FILE* f = pp.exchange(nullptr, std::memory_order_acq_rel);
  if (f == nullptr) return;
  std::fputs("INSTRUCTION,COUNT,CUMULATIVE_NS,AVERAGE_NS\r\n", f);
  for (const auto& [key, ns] : cumulative) {
    const auto it = counts.find(key);
    const int64_t n = it == counts.end() ? 0 : it->second;
    // The quotes keep a comma inside a key from splitting the column. The average is a plain
    // quotient: 300 ns over 4 runs prints 75.000000.
    std::fprintf(f, "\"%s\",%lld,%lld,%f\r\n", key.c_str(), static_cast<long long>(n),
                 static_cast<long long>(ns), static_cast<double>(ns) / static_cast<double>(n));
  }
  std::fclose(f);
}

std::string HeatMapJSON(const std::map<std::string, uint64_t>& heat) {
  std::string json = "{";
  for (const auto& [key, value] : heat) {
    // A size above 1 means a pair already follows the opening brace, so the comma goes between
    // pairs and an empty map gives "{}".
    if (json.size() > 1) json += ',';
    json += '"' + key + "\":" + std::to_string(value);
  }
  return json + '}';
}

void WriteHeatMap(const std::map<std::string, uint64_t>& heat) {
  const std::string json = HeatMapJSON(heat);
  // O_TRUNC matters when the new map is shorter than the old one, whose tail would otherwise
  // remain.
  const int fd = ::open("romheatmap.json", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (fd < 0) return;
  const ssize_t written = ::write(fd, json.data(), json.size());
  (void)written;
  ::close(fd);
}

}  // namespace kestrodyn::mos6502
