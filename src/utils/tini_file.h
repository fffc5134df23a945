// TINIFile: a minimal INI file read once into sections of keys, its changes kept in memory.
#pragma once

#include <map>
#include <string>

namespace kestrodyn::utils {

using TINISection = std::map<std::string, std::string>;

// A minimal INI file, read once; changes stay in memory.
struct TINIFile {
  std::string FileName;
  std::map<std::string, TINISection> Data;  // lines before any header: section ""

  std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
};

// A file that cannot be read gives no sections.
TINIFile NewTINIFile(const std::string& fileName);

}  // namespace kestrodyn::utils
