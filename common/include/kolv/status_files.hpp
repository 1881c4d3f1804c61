#pragma once
// Single-value files (status files, band-width files) and the message file "MESSAGE.INP" that the
// front end shows to the user.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace kolv {

// Writes one free-format integer, replacing the file. Throws FileError when it cannot.
void write_single_integer(const std::filesystem::path& path, int value);
// The first value of the file as an integer; nothing when the file is missing or holds no integer.
std::optional<int> read_single_integer(const std::filesystem::path& path);

inline constexpr std::size_t message_columns = 60;

// Writes "MESSAGE.INP" in the working folder: the count of the given lines, then the lines cut or
// padded to 60 columns (a longer line loses its leading blanks before it is cut), then blank lines up to line_slots lines in all (the reader and the
// preprocessor write eight lines always; the solver passes 0 and writes just its lines).
void write_message_file(std::span<const std::string> lines, std::size_t line_slots);

}  // namespace kolv
