#pragma once
// Single-value files (status files, band-width files) and the message file "MESSAGE.INP" that the
// front end shows to the user. Each takes the store of an in-process run; null is the file system.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kolv/file_store.hpp"

namespace kolv {

// Writes one free-format integer, replacing the file: a new file is written beside it and renamed
// over it, so that a reader never meets a half-written file. When that fails (a read-only folder, a
// full disk) the file is rewritten in place; when that fails too it is removed, so that no earlier
// value stays, and FileError tells that the value was not recorded.
void write_single_integer(const std::filesystem::path& path, int value, FileStore* store = nullptr);
// The first value of the file as an integer; nothing when the file is missing or holds no integer.
std::optional<int> read_single_integer(const std::filesystem::path& path, const FileStore* store = nullptr);

inline constexpr std::size_t message_columns = 60;
inline constexpr const char* message_file_name = "MESSAGE.INP";

// Writes "MESSAGE.INP" in the working folder: the count of the given lines, then the lines cut or
// padded to 60 columns (a longer line loses its leading blanks before it is cut), then blank lines up to line_slots lines in all (the reader and the
// preprocessor write eight lines always; the solver passes 0 and writes just its lines).
void write_message_file(std::span<const std::string> lines, std::size_t line_slots, FileStore* store = nullptr);

// A path as message lines of at most `width` columns, each starting with `indent`: a long path is
// broken behind a folder separator ('/', or '\\' of a name as the user wrote it) so that every line holds whole names (a single name longer than
// a line is cut).
std::vector<std::string> path_lines(std::string_view path, std::string_view indent, std::size_t width);

}  // namespace kolv
