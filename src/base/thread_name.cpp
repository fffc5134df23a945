// Thread naming through pthread_setname_np.
#include "base/thread_name.h"

#include <pthread.h>

#include <algorithm>
#include <array>

namespace kestrodyn {

// The name goes into a zeroed 16-byte buffer, at most 15 characters of it, so a terminating null
// always remains.
void NameThisThread(std::string_view name) {
  std::array<char, 16> buf{};
  const size_t n = std::min(name.size(), buf.size() - 1);
  std::copy_n(name.begin(), n, buf.begin());
  (void)pthread_setname_np(pthread_self(), buf.data());
}

}  // namespace kestrodyn
