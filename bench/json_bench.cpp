// The JSON reader on what it reads most: a service reply of 1 MB of database rows, and a camera text (the
// record's 40 words and a queue), each parsed whole into its value tree.
#include <benchmark/benchmark.h>

#include <string>

#include "utils/bounded_json.h"

namespace {

using kestrodyn::utils::JSONWriter;
using kestrodyn::utils::ParseBoundedJSON;

// Rows as the service sends them: texts with escapes, numbers, lists, flags and nulls.
std::string ServiceReply(size_t bytes) {
  JSONWriter w;
  w.StartArray();
  for (uint64_t i = 0; w.Text().size() < bytes; ++i) {
    w.StartObject();
    w.Key("ID");
    w.String(std::to_string(i * 2654435761u % 1000000000));
    w.Key("Name");
    w.String("player" + std::to_string(i % 1000));
    w.Key("Score");
    w.Double(static_cast<double>(i * 7919 % 1000003) / 1.37);
    w.Key("Level");
    w.Int64(static_cast<int64_t>(i % 100));
    w.Key("Note");
    w.String("the quick brown fox \xC3\xA9 \"quoted\" \\ back");
    w.Key("When");
    w.String("2026-12-17T05:36:14Z");
    w.Key("Tags");
    w.StartArray();
    for (int t = 0; t < 3; ++t) w.Int64(static_cast<int64_t>((i + t) % 10));
    w.EndArray();
    w.Key("Ok");
    w.Bool(i % 2 == 0);
    w.Key("Gone");
    w.Null();
    w.EndObject();
  }
  w.EndArray();
  return w.Text();
}

std::string CameraText() {
  JSONWriter w;
  w.StartObject();
  w.Key("MCB");
  w.StartObject();
  w.Key("Data");
  w.StartArray();
  w.StartArray();
  for (uint64_t i = 0; i < 40; ++i) w.Uint64(4613937818241073152ull + i * 977);
  w.EndArray();
  w.EndArray();
  w.Key("GStart");
  w.StartArray();
  w.Int64(1155321);
  w.EndArray();
  w.Key("Size");
  w.Int64(40);
  w.Key("UseMM");
  w.Bool(false);
  w.EndObject();
  w.Key("DP");
  w.StartArray();
  for (int i = 0; i < 10; ++i) {
    w.StartArray();
    for (double d : {1.3, 33e-300, -7.25}) w.Double(d);
    w.EndArray();
  }
  w.EndArray();
  w.Key("ZoomViewport");
  w.Bool(false);
  w.EndObject();
  return w.Text();
}

void Parse(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    auto v = ParseBoundedJSON(text);
    if (!v) return state.SkipWithError("refused");
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ParseServiceReply(benchmark::State& state) { Parse(state, ServiceReply(1'000'000)); }
BENCHMARK(BM_ParseServiceReply)->Unit(benchmark::kMillisecond);

void BM_ParseCameraText(benchmark::State& state) { Parse(state, CameraText()); }
BENCHMARK(BM_ParseCameraText)->Unit(benchmark::kMicrosecond);

}  // namespace
