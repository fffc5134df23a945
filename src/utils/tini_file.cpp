// A minimal INI file read into sections of keys, and values read and written in memory.
#include "utils/tini_file.h"

#include <string_view>

#include "utils/files.h"
#include "utils/text.h"

namespace kestrodyn::utils {

std::string TINIFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  const auto s = Data.find(section);
  if (s == Data.end()) return defaultValue;
  const auto v = s->second.find(key);
  return v == s->second.end() ? defaultValue : v->second;
}

void TINIFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Data[section][key] = value;
}

TINIFile NewTINIFile(const std::string& fileName) {
  TINIFile ini;
  ini.FileName = fileName;
  TextFileLines file = ReadTextFile(fileName);
  if (file.error) return ini;
  std::string section;
  for (const std::string& raw : file.lines) {
    const std::string_view line = Trim(raw);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // The last character is dropped whatever it is; a lone "[" names "".
      section = line.size() >= 2 ? std::string(line.substr(1, line.size() - 2)) : "";
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view value = line.substr(eq + 1);
    ini.Data[section][std::string(line.substr(0, eq))] = std::string(value.substr(0, value.find('=')));
  }
  return ini;
}

}  // namespace kestrodyn::utils
