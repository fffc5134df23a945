// klog: the program's log calls, each one a no-op that takes any values.
#pragma once

// The program's log calls. Every log line of the program is dropped, and the
// "fatal" calls return, so the caller carries on after them.

namespace kestrodyn::klog {

template <class... Values>
void Println(const Values&...) {}

template <class... Values>
void Printf(const char*, const Values&...) {}

template <class... Values>
void Fatal(const Values&...) {}

template <class... Values>
void Fatalln(const Values&...) {}

template <class... Values>
void Fatalf(const char*, const Values&...) {}

}  // namespace kestrodyn::klog
