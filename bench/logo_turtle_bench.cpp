// Logo's turtle figures: drawing with the vector words written.
#include <benchmark/benchmark.h>
