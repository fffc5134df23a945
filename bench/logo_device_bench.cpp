// Logo's device figures: keyboard reading and the transcript.
#include <benchmark/benchmark.h>
