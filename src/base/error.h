// Error and Result: the error values every layer returns, an empty error costing one null pointer on success.
#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <variant>

namespace kestrodyn {

// An error value: empty on success, otherwise the fixed English text that
// callers show or compare. `if (err)` reads as "if there was an error".
// Success is one null pointer, so that the statements' return paths, which
// pass it up through every layer, pay next to nothing for it; a text is shared
// between copies and never changes.
class Error {
 public:
  Error() = default;
  explicit Error(std::string text) : shared_(text.empty() ? nullptr : new Shared{{1}, std::move(text)}) {}
  Error(const Error& other) noexcept : shared_(other.shared_) {
    if (shared_) shared_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  Error(Error&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}
  Error& operator=(const Error& other) noexcept {
    Error copy(other);
    std::swap(shared_, copy.shared_);
    return *this;
  }
  Error& operator=(Error&& other) noexcept {
    std::swap(shared_, other.shared_);
    return *this;
  }
  ~Error() {
    if (shared_) [[unlikely]]
      Release(shared_);
  }

  explicit operator bool() const { return shared_ != nullptr; }
  bool Ok() const { return shared_ == nullptr; }
  const std::string& Text() const { return shared_ ? shared_->text : kNoText; }

  friend bool operator==(const Error& a, const Error& b) { return a.shared_ == b.shared_ || a.Text() == b.Text(); }

 private:
  struct Shared {
    std::atomic<int> refs;
    const std::string text;
  };
  static inline const std::string kNoText{};
  [[gnu::noinline]] static void Release(Shared* shared) {
    if (shared->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete shared;
  }
  Shared* shared_ = nullptr;
};

// A value or the error that prevented it.
template <class T>
class Result {
 public:
  Result(T value) : v_(std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : v_(std::move(error)) {}  // NOLINT: implicit by design

  bool Ok() const { return v_.index() == 0; }
  explicit operator bool() const { return Ok(); }

  const T& Value() const& { return std::get<0>(v_); }
  T& Value() & { return std::get<0>(v_); }
  T&& Value() && { return std::get<0>(std::move(v_)); }
  const T& operator*() const& { return Value(); }
  T& operator*() & { return Value(); }
  const T* operator->() const { return &Value(); }
  T* operator->() { return &Value(); }

  // The error; an empty error when the result holds a value.
  Error Err() const { return Ok() ? Error() : std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

}  // namespace kestrodyn
