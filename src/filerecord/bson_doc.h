// The BSON building blocks the file layer's records share: a document owned by its scope, and a text field.
#pragma once

#include <bson/bson.h>

#include <string>

namespace kestrodyn::filerecord {

// Owns one bson_t for the length of a scope, destroyed on every path.
struct Doc {
  bson_t b;
  Doc() { bson_init(&b); }
  ~Doc() { bson_destroy(&b); }
  Doc(const Doc&) = delete;
  Doc& operator=(const Doc&) = delete;
};

inline void PutText(bson_t* b, const char* key, const std::string& v) {
  bson_append_utf8(b, key, -1, v.data(), static_cast<int>(v.size()));
}

}  // namespace kestrodyn::filerecord
