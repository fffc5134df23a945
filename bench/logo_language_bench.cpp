// Logo's language figures: buffered commands, reporter calls, workspace files.
#include <benchmark/benchmark.h>
