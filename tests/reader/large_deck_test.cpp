// The reader on a large generated deck: the comment-free mesh copy and the node and element records
// of the checked deck equal what a plain reading of the generated mesh gives, whatever the spelling
// of its numbers (signs, exponent letters, commas, blank tails, CRLF line ends, comment lines).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "kolv/format.hpp"
#include "reader_fixture.hpp"

namespace kolv::test {
namespace {

// A number written in one of several spellings that all mean the same decimal value; `plain` is
// the spelling that strtof reads.
struct Spelled {
  std::string text;
  std::string plain;
};

Spelled spell(std::mt19937& random, int hundredths) {
  const bool negative = hundredths < 0;
  const int magnitude = negative ? -hundredths : hundredths;
  const std::string whole = std::to_string(magnitude / 100);
  std::string fraction = std::to_string(magnitude % 100);
  if (fraction.size() < 2) fraction = "0" + fraction;
  const std::string sign = negative ? "-" : "";
  const std::string plain = sign + whole + "." + fraction;
  switch (std::uniform_int_distribution<int>(0, 5)(random)) {
    case 0:
      return {plain, plain};
    case 1:
      return {(negative ? "-" : "+") + whole + "." + fraction, plain};
    case 2:  // the same value with the point moved into the exponent
      return {sign + whole + fraction + "E-02", plain};
    case 3:
      return {sign + "0." + whole + fraction + "D+" + std::to_string(whole.size()), plain};
    case 4:
      return {sign + whole + "." + fraction + "000e0", plain};
    default:
      return magnitude % 100 == 0 ? Spelled{sign + whole, plain} : Spelled{plain, plain};
  }
}

float plain_value(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

struct GeneratedMesh {
  std::vector<std::string> lines;                     // the mesh file
  std::vector<std::vector<FormatItem>> node_echoes;   // what the checked deck holds per node
  std::vector<std::vector<FormatItem>> element_echoes;
  int nodes = 0;
  int elements = 0;
};

// A grid of n x n quadrilaterals with its node numbers scrambled.
GeneratedMesh generated_mesh(int n, std::mt19937& random) {
  GeneratedMesh m;
  m.nodes = (n + 1) * (n + 1);
  m.elements = n * n;
  std::vector<int> number(static_cast<std::size_t>(m.nodes));
  for (int k = 0; k < m.nodes; ++k) number[static_cast<std::size_t>(k)] = k + 1;
  std::shuffle(number.begin(), number.end(), random);
  const auto separator = [&random] {
    static const char* const forms[] = {" ", "  ", ",", " , "};
    return std::string(forms[std::uniform_int_distribution<int>(0, 3)(random)]);
  };
  const auto end_of_line = [&random](std::string line) {
    const int pick = std::uniform_int_distribution<int>(0, 9)(random);
    if (pick == 0) return line + "\r";
    if (pick == 1) return line + std::string(static_cast<std::size_t>(140 - std::min<int>(140, line.size())), ' ');
    return line;
  };
  const auto comment = [&]() {
    if (std::uniform_int_distribution<int>(0, 200)(random) == 0) m.lines.push_back("* a note on the mesh, 1 2 3");
  };
  m.lines = {"mesh", "title", " " + std::to_string(m.nodes) + " " + std::to_string(m.elements) + " 0 0", "nodes", "heading"};
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      const int node = number[static_cast<std::size_t>(j * (n + 1) + i)];
      std::vector<int> codes(5);
      for (int& c : codes) c = std::uniform_int_distribution<int>(0, 1)(random);
      const Spelled x = spell(random, i * 125 - 3000);
      const Spelled y = spell(random, -j * 37);
      std::string line = std::to_string(node);
      for (const int c : codes) line += separator() + std::to_string(c);
      line += separator() + x.text + separator() + y.text;
      comment();
      m.lines.push_back(end_of_line(line));
      m.node_echoes.push_back({node, codes[0], codes[1], codes[2], codes[3], codes[4], plain_value(x.plain),
                               plain_value(y.plain)});
    }
  }
  m.lines.push_back("elements");
  m.lines.push_back("heading");
  int element = 0;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const auto at = [&](int a, int b) { return number[static_cast<std::size_t>(b * (n + 1) + a)]; };
      const int corners[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
      ++element;
      std::string line = std::to_string(element);
      for (const int c : corners) line += separator() + std::to_string(c);
      line += " 0 0 0 0" + separator() + "1" + separator() + "1.0" + separator() + "0";
      comment();
      m.lines.push_back(end_of_line(line));
      m.element_echoes.push_back({element, corners[0], corners[1], corners[2], corners[3], 0, 0, 0, 0, 1, 1.0F,
                                  0.0F});
    }
  }
  return m;
}

// The records of the checked deck from the first one that equals expected.front() on.
void expect_block(const std::vector<std::string>& deck, const std::vector<std::string>& expected, const char* what) {
  SCOPED_TRACE(what);
  std::size_t at = 0;
  while (at < deck.size() && deck[at] != expected.front()) ++at;
  ASSERT_LE(at + expected.size(), deck.size());
  for (std::size_t k = 0; k < expected.size(); ++k) ASSERT_EQ(deck[at + k], expected[k]) << "record " << k;
}

using LargeDeck = ReaderDeck;

TEST_F(LargeDeck, MeshCopyAndCheckedDeckEqualAPlainReadingOfTheGeneratedMesh) {
  std::mt19937 random(4711);
  const GeneratedMesh mesh = generated_mesh(120, random);
  std::vector<std::string> data = base_data();
  data[5] = std::to_string(mesh.nodes);
  data[6] = std::to_string(mesh.elements);
  ASSERT_EQ(run(data, mesh.lines), 0);

  // The mesh copy: every line but the comments, its line end taken off, cut or padded to 132.
  std::string copy;
  for (std::string line : mesh.lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '*') continue;
    line.resize(132, ' ');
    copy += line + "\n";
  }
  EXPECT_TRUE(TempProject::read(project.work() / "TEMPMESH.TMP") == copy);

  static const Format node_card("(6(I5,1X),2(E12.5,1X))");
  static const Format element_card("(1X,I6,1X,9(I5,1X),2(E12.5,1X))");
  const auto records = [](const Format& format, const std::vector<std::vector<FormatItem>>& echoes) {
    std::vector<std::string> all;
    for (const auto& items : echoes) {
      for (std::string& r : format_records(format, items, WriteMode::read_back)) all.push_back(std::move(r));
    }
    return all;
  };
  const std::vector<std::string> deck = checked();
  expect_block(deck, records(node_card, mesh.node_echoes), "node cards");
  expect_block(deck, records(element_card, mesh.element_echoes), "element cards");
}

}  // namespace
}  // namespace kolv::test
