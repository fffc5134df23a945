// The number a dialect object stamps on the statements it prepares. No two objects share one, a copy of a dialect
// draws its own, and a change of the tables draws a new one, so a form is used only by the tables that made it.
#pragma once

#include <atomic>
#include <cstdint>

namespace kestrodyn::dialect {

class PreparedMaker {
 public:
  PreparedMaker() { Renew(); }
  PreparedMaker(const PreparedMaker&) { Renew(); }
  PreparedMaker& operator=(const PreparedMaker&) {
    Renew();
    return *this;
  }

  uint64_t Get() const { return value_; }
  void Renew() {
    static std::atomic<uint64_t> last{0};
    value_ = last.fetch_add(1, std::memory_order_relaxed) + 1;
  }

 private:
  uint64_t value_ = 0;
};

}  // namespace kestrodyn::dialect
