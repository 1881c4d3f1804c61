#pragma once
// Reader runs on decks with trusses: a block of two unit squares side by side (elements 1 and 2,
// nodes 1 to 6) with two further nodes inside it, 7 at (0.5, 0.5) in element 1 and 8 at (1.5, 0.5)
// in element 2, and the user's files as the run leaves them.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "reader_fixture.hpp"

namespace kolv::test {

// The data file of the block with the given chapters 7 and 8 (each one entry); node count of card
// 4.1 as given.
inline std::vector<std::string> truss_data(const std::string& chapter_7, const std::string& chapter_8 = "0",
                                           int nodes = 8) {
  auto data = base_data();
  data[5] = std::to_string(nodes);
  data[6] = "2";
  data[14] = chapter_7;
  data[15] = chapter_8;
  // Chapter 9 has its history count when chapter 8 has rows.
  if (chapter_8 != "0") data[16] += "\n0";
  return data;
}

inline std::vector<std::string> block_nodes() {
  return {"1 1 1 1 1 1 0.0 0.0", "2 0 1 1 1 1 1.0 0.0", "3 0 1 1 1 1 2.0 0.0", "4 1 0 1 1 1 0.0 1.0",
          "5 0 0 1 1 1 1.0 1.0", "6 0 0 1 1 1 2.0 1.0", "7 0 0 1 1 1 0.5 0.5", "8 0 0 1 1 1 1.5 0.5"};
}

// The mesh file of the block with further nodes after node 8 and the truss cards.
inline std::vector<std::string> truss_mesh(const std::vector<std::string>& trusses,
                                           const std::vector<std::string>& further_nodes = {}) {
  std::vector<std::string> nodes = block_nodes();
  nodes.insert(nodes.end(), further_nodes.begin(), further_nodes.end());
  std::vector<std::string> mesh = {"Block with trusses", "counts",
                                   " " + std::to_string(nodes.size()) + " 2 0 " + std::to_string(trusses.size()),
                                   "Nodes", " NODE IDX IDY IDT IEX IEY X Y"};
  mesh.insert(mesh.end(), nodes.begin(), nodes.end());
  mesh.insert(mesh.end(), {"Continuum", " heading", "1 1 2 5 4 0 0 0 0 1 1.0 0.0", "2 2 3 6 5 0 0 0 0 1 1.0 0.0",
                           "Trusses", " NEL I J MATT NODEK NELPI NELPJ"});
  mesh.insert(mesh.end(), trusses.begin(), trusses.end());
  return mesh;
}

// The values of a record that holds only numbers; nothing for any other record.
inline std::optional<std::vector<float>> numbers_only(const std::string& record) {
  std::vector<float> values;
  for (auto token : kolv::split_values(record)) {
    float v = 0;
    if (!kolv::parse_real(token, v)) return std::nullopt;
    values.push_back(v);
  }
  return values;
}

struct TrussDeck : ReaderDeck {
  // Runs the reader on the user's files as they are, telling the observer of the rewrite's steps;
  // returns the stop code, 0 after a normal end. Any other way out goes through to the caller.
  int run_as_is(const kolv::ReplacementObserver& observer = {}) {
    reader = std::make_unique<kolv::Reader>(console);
    reader->rewrite_observer = observer;
    try {
      kolv::run_reader(*reader);
    } catch (const kolv::StopError& s) {
      reader.reset();
      return s.code();
    }
    return 0;
  }
  // Writes the deck's files without running.
  void write_deck(const std::vector<std::string>& data, const std::vector<std::string>& mesh) {
    TempProject::write(project.project() / "t.dat", joined(data));
    TempProject::write(project.project() / "t.msh", joined(mesh));
  }
  std::string user_file(const char* name) { return TempProject::read(project.project() / name); }
  std::string work_file(const char* name) { return TempProject::read(project.work() / name); }
  // The files of the project folder beside the deck (backups and new files) other than the given.
  std::vector<std::string> extra_files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(project.project())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("t.dat.", 0) == 0 || name.rfind("t.msh.", 0) == 0) names.push_back(name);
    }
    return names;
  }
  void remove_extra_files() {
    for (const std::string& name : extra_files()) std::filesystem::remove(project.project() / name);
  }
  // Whether a record of the checked deck reads back as exactly these values.
  bool checked_has(const std::vector<float>& values) {
    for (const std::string& line : checked()) {
      if (numbers_only(line) == values) return true;
    }
    return false;
  }
  // The records of a file that hold only numbers, in order.
  static std::vector<std::vector<float>> value_records(const std::string& text) {
    std::vector<std::vector<float>> records;
    for (const std::string& line : lines_of(text)) {
      if (auto values = numbers_only(line)) records.push_back(*values);
    }
    return records;
  }
};

}  // namespace kolv::test
