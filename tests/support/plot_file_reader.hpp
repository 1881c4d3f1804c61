#pragma once
// A test-only reader of the plot-definition file "..\Plot2d.dat". It walks the file block by block
// and checks the frame of every plot block (the banner with the plot number, the lines of
// "PLTD1.TXT", the body, the lines of "PLTD2.TXT", the item record 0) and the tail (the banner with
// the number after the last plot, the end card, the closing record); the bodies go back to the
// writers' tests, which check them record by record. Also the records of the layouts the bodies are
// made of, to build expected bodies from.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "kolv/format.hpp"
#include "temp_folder.hpp"

namespace kolv::test {

// The one record of a layout.
inline std::string record_of(const char* layout, std::initializer_list<FormatItem> items) {
  const std::vector<std::string> records =
      format_records(Format(layout), std::span<const FormatItem>(items.begin(), items.size()));
  EXPECT_EQ(records.size(), 1U) << layout;
  return records.front();
}

// A text widened with blanks to the given width (a title record, a label line).
inline std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

inline void append(std::vector<std::string>& to, const std::vector<std::string>& records) {
  to.insert(to.end(), records.begin(), records.end());
}

// The label block of a plot body: the length of the label, then the label.
inline std::vector<std::string> label_block(int length, const std::string& label) {
  return {record_of("(10I5)", {length}), label};
}

// Item 1 of a plot body: the label record of the given code and unit at (5.00, y), then its label
// block (none for a unit without labels).
inline std::vector<std::string> label_item(int code, int IUNIT, double y, const std::vector<std::string>& label) {
  std::vector<std::string> records = {"    1", record_of("(2I5,2F10.2)", {code, IUNIT, 5.0, y})};
  append(records, label);
  return records;
}

// The scale record of item 5 for a model of a few metres.
inline const std::string small_scale = "       .00       .20          ";

// The three banner records of plot number n.
inline std::vector<std::string> plot_banner(int n) {
  std::string number = std::to_string(n);
  number.insert(0, number.size() < 3 ? 3 - number.size() : 0, ' ');
  const std::string stars(70, '*');
  return {stars, "*" + std::string(27, ' ') + "PLOT NO: " + number + std::string(29, ' ') + "*", stars};
}

// The lines of a template as they are copied: 132 columns each.
inline std::vector<std::string> template_records(const std::vector<std::string>& lines) {
  std::vector<std::string> records;
  for (std::string line : lines) {
    line.resize(132, ' ');
    records.push_back(line);
  }
  return records;
}

struct PlotFileContents {
  std::vector<std::vector<std::string>> bodies;  // the body of plot k + 1
  bool frame_ok = false;                         // every block and the tail as laid out, nothing after
};

// Reads the plot records `lines` (the whole file) with the given template lines.
inline PlotFileContents read_plot_records(const std::vector<std::string>& lines,
                                          const std::vector<std::string>& first_template,
                                          const std::vector<std::string>& second_template) {
  PlotFileContents contents;
  const std::vector<std::string> first = template_records(first_template);
  const std::vector<std::string> second = template_records(second_template);
  const auto matches_at = [&lines](std::size_t at, const std::vector<std::string>& records) {
    if (at + records.size() > lines.size()) return false;
    return std::equal(records.begin(), records.end(), lines.begin() + static_cast<std::ptrdiff_t>(at));
  };
  const std::string end_card = "       0       0      0.0      0.0      0.0      0.0";
  const std::string closing = "    0    1        0.        0.    1    2";
  std::size_t at = 0;
  for (int number = 1;; ++number) {
    if (!matches_at(at, plot_banner(number))) {
      ADD_FAILURE() << "no banner of plot " << number << " at record " << at + 1;
      return contents;
    }
    at += 3;
    // The tail: the banner of the next number, the end card and the closing record, and nothing more.
    if (at + 2 == lines.size() && lines[at] == end_card && lines[at + 1] == closing) {
      contents.frame_ok = true;
      return contents;
    }
    if (!matches_at(at, first)) {
      ADD_FAILURE() << "no PLTD1.TXT in plot " << number << " at record " << at + 1;
      return contents;
    }
    at += first.size();
    // The body ends where "PLTD2.TXT" and item 0 stand before the next banner.
    std::size_t end = at;
    std::vector<std::string> closing_records = second;
    closing_records.push_back("    0");
    closing_records.push_back(std::string(70, '*'));
    while (end < lines.size() && !matches_at(end, closing_records)) ++end;
    if (end == lines.size()) {
      ADD_FAILURE() << "plot " << number << " does not end with PLTD2.TXT and item 0";
      return contents;
    }
    contents.bodies.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(at),
                                 lines.begin() + static_cast<std::ptrdiff_t>(end));
    at = end + second.size() + 1;
  }
}

inline PlotFileContents read_plot_file(const std::filesystem::path& path, const std::vector<std::string>& first_template,
                                       const std::vector<std::string>& second_template) {
  return read_plot_records(lines_of(TempProject::read(path)), first_template, second_template);
}

}  // namespace kolv::test
