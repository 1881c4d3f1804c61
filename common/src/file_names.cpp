/*
 * Turns DOS-style names into paths of the host system. A name under C:\KOLV goes to the
 * installation root, any other drive or rooted name to / without its drive, and a relative one
 * stays relative. Configuration names are built as C:\KOLV names and take the same route, so
 * KOLV_ROOT moves them too.
 */
#include "kolv/file_names.hpp"

#include <cctype>
#include <cstdlib>
#include <string>

namespace kolv {

namespace {

std::string_view trim_blanks(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// True when the name starts with a drive letter and a colon ("C:").
bool has_drive(std::string_view s) {
  return s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}

// True when the drive-rooted name lies in "C:\KOLV\"; rest then holds what follows the folder.
bool in_installation_root(std::string_view s, std::string_view& rest) {
  constexpr std::string_view root = "C:\\KOLV";
  if (s.size() < root.size()) return false;
  for (std::size_t i = 0; i < root.size(); ++i) {
    const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
    const char b = root[i];
    // Case and the kind of slash do not matter: c:/kolv/x matches as well.
    if (b == '\\' ? !is_separator(a) : a != b) return false;
  }
  // The match must end at a separator or at the end of the name, which keeps C:\KOLVX out.
  if (s.size() > root.size() && !is_separator(s[root.size()])) return false;
  // Skips the separator too; for the bare C:\KOLV the minimum is 7, not 8, so substr stays in
  // range and rest is empty.
  rest = s.substr(std::min(s.size(), root.size() + 1));
  return true;
}

std::filesystem::path join_relative(std::filesystem::path base, std::string_view rest) {
  std::string part;
  for (char c : rest) {
    if (is_separator(c)) {
      // Empty parts are dropped, so a doubled or leading separator adds nothing to the path.
      if (!part.empty()) base /= part;
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) base /= part;
  return base;
}

}  // namespace

std::filesystem::path installation_root() {
  if (const char* root = std::getenv("KOLV_ROOT"); root != nullptr && *root != '\0') {
    return std::filesystem::path(root);
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr && *home != '\0' ? home : ".") / "KOLV";
}

std::filesystem::path map_file_name(std::string_view name) {
  const std::string_view s = trim_blanks(name);
  std::string_view rest;
  // Must come before has_drive, which also accepts C:\KOLV names and would send them to /KOLV.
  if (in_installation_root(s, rest)) return join_relative(installation_root(), rest);
  if (has_drive(s)) return join_relative(std::filesystem::path("/"), s.substr(2));
  if (!s.empty() && is_separator(s[0])) return join_relative(std::filesystem::path("/"), s);
  // A relative name stays relative to the working folder ("..\T6.DAT" is ../T6.DAT).
  return join_relative(std::filesystem::path(), s);
}

std::filesystem::path config_file(std::string_view name) {
  return map_file_name(std::string("C:\\KOLV\\ZQ\\ZQDATA\\") + std::string(trim_blanks(name)));
}

}  // namespace kolv
