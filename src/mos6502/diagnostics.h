// The processor's diagnostics: the trace, profile and heat map switches and the files they write.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace kestrodyn::mos6502 {

// Process-wide diagnostic switches, set at start-up from the command line.
extern std::atomic<bool> TRACE;
extern std::atomic<bool> TRACEMEM;
extern std::atomic<bool> PROFILE;
extern std::atomic<bool> HEATMAP;

// The trace file shared by blocking runs and the memory-write trace; none
// when no run has one open.
std::FILE* SharedTraceFile();
void OpenSharedTrace(int64_t number);
void CloseSharedTrace();
void TraceMemWrite(int64_t value, int64_t addr);

// The profile file of a blocking run.
void OpenSharedProfile(int64_t number);
void CloseSharedProfile(const std::map<std::string, int64_t>& cumulative,
                        const std::map<std::string, int64_t>& counts);

// The heat map as one compact JSON object, keys in ascending order.
std::string HeatMapJSON(const std::map<std::string, uint64_t>& heat);
// Writes it to "romheatmap.json"; failures are ignored.
void WriteHeatMap(const std::map<std::string, uint64_t>& heat);

}  // namespace kestrodyn::mos6502
