#pragma once
// Test-only readers of the solver's result files: the continuum stress files "..\CONTSS.DAT" and
// "..\CONTSSN.DAT", the truss file "..\TRUSS.DAT", the beam section forces "..\BEAMSF.DAT", the beam
// fibre stresses "..\BEAMSS.DAT" and the displacement file "..\DISPLT.DAT", step block by step block.
// Each reader checks the layout it reads (headings, field columns) and throws std::runtime_error
// naming the line where the file departs from it, so that a test that reads a file also checks its
// form.

#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kolv::test {

// One point pair of a continuum block: the stress record and the strain record, or two blank
// records of an inactive element.
struct StressPoint {
  bool blank = false;
  int number = 0;
  double flag = 0.0;
  std::array<double, 4> stress{};  // sxx, syy, sxy, szz
  double safety = 0.0;
  std::array<double, 3> strain{};  // exx, eyy, gxy
};

struct StressElement {
  int number = 0;
  std::vector<StressPoint> points;
};

struct StressStep {
  double step = 0.0;
  std::vector<StressElement> elements;
};

// One truss record of "..\TRUSS.DAT": element, status, stress and strain (tension positive).
struct TrussResult {
  int number = 0;
  int status = 0;
  double stress = 0.0;
  double strain = 0.0;
};

struct TrussStep {
  int step = 0;
  std::vector<TrussResult> elements;
};

// One print point of a beam in "..\BEAMSF.DAT": its number, coordinates and the bending moment,
// thrust and shear.
struct BeamPoint {
  int number = 0;
  double x = 0.0;
  double y = 0.0;
  double moment = 0.0;
  double thrust = 0.0;
  double shear = 0.0;
};

struct BeamForces {
  int number = 0;
  std::vector<BeamPoint> points;
};

struct BeamForceStep {
  int step = 0;
  std::vector<BeamForces> elements;
};

// One fibre of a beam print point in "..\BEAMSS.DAT": its stress record and its strain record.
struct BeamFibre {
  int fibre = 0;  // 1 bottom, 2 top
  double x = 0.0;
  double y = 0.0;
  double flag = 0.0;
  std::array<double, 3> stress{};  // Sxx, Sxy, Szz
  std::array<double, 2> strain{};  // Exx, Exy
};

struct BeamFibreElement {
  int number = 0;
  std::vector<BeamFibre> fibres;  // print point by print point, bottom then top
};

struct BeamFibreStep {
  int step = 0;
  std::vector<BeamFibreElement> elements;
};

struct DisplacementStep {
  double step = 0.0;
  std::vector<std::array<double, 3>> nodes;  // x, y, rotation of node 1, 2, ...
};

namespace result_files_detail {

inline std::vector<std::string> file_lines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

[[noreturn]] inline void bad(const std::filesystem::path& path, std::size_t line, const std::string& what) {
  throw std::runtime_error(path.filename().string() + " line " + std::to_string(line + 1) + ": " + what);
}

// The number in columns [from, from + width) of a line, which must hold only that number.
inline double field(const std::filesystem::path& path, std::size_t n, const std::string& line, std::size_t from,
                    std::size_t width) {
  if (line.size() < from + width) bad(path, n, "line too short for the field at column " + std::to_string(from + 1));
  const std::string text = line.substr(from, width);
  std::istringstream in(text);
  double value = 0.0;
  std::string rest;
  if (!(in >> value) || (in >> rest)) bad(path, n, "not a number in its field: '" + text + "'");
  return value;
}

inline void blanks(const std::filesystem::path& path, std::size_t n, const std::string& line, std::size_t from,
                   std::size_t width) {
  if (line.size() < from + width || line.substr(from, width) != std::string(width, ' ')) {
    bad(path, n, "blanks expected at column " + std::to_string(from + 1));
  }
}

inline void expect(const std::filesystem::path& path, std::size_t n, const std::vector<std::string>& lines,
                   const std::string& text) {
  if (n >= lines.size() || lines[n] != text) bad(path, n, "expected '" + text + "'");
}

// An Ew.d field: 0.dddd with four decimals and a two-digit exponent, right-aligned in 11 columns.
inline double exponent_field(const std::filesystem::path& path, std::size_t n, const std::string& line,
                             std::size_t from) {
  const std::string text = line.size() >= from + 11 ? line.substr(from, 11) : std::string();
  const std::size_t e = text.find('E');
  if (e == std::string::npos || e < 6 || text.compare(e - 6, 2, "0.") != 0 || text.size() - e != 4 ||
      (text[e + 1] != '+' && text[e + 1] != '-')) {
    bad(path, n, "not an E11.4 field at column " + std::to_string(from + 1) + ": '" + text + "'");
  }
  return field(path, n, line, from, 11);
}

// An Ew.d field of 10 columns with three decimals (the coordinates of the beam files).
inline double short_exponent_field(const std::filesystem::path& path, std::size_t n, const std::string& line,
                                   std::size_t from) {
  const std::string text = line.size() >= from + 10 ? line.substr(from, 10) : std::string();
  const std::size_t e = text.find('E');
  if (e == std::string::npos || e < 5 || text.compare(e - 5, 2, "0.") != 0 || text.size() - e != 4) {
    bad(path, n, "not an E10.3 field at column " + std::to_string(from + 1) + ": '" + text + "'");
  }
  return field(path, n, line, from, 10);
}

}  // namespace result_files_detail

// "..\BEAMSS.DAT": per print step the form feed, the heading with the step (I5) and the column
// heading, then per beam its number (I5) and per print point and fibre the stress record
// (6X,I3,2X,2E10.3,F6.0,3X,3(E11.4,4X)) and the strain record (40X,2(E11.4,4X)).
inline std::vector<BeamFibreStep> read_beam_fibre_file(const std::filesystem::path& path) {
  using namespace result_files_detail;
  const std::vector<std::string> lines = file_lines(path);
  std::vector<BeamFibreStep> steps;
  std::size_t n = 0;
  const std::string title = " Stress/strain in main-body of beam at load step = ";
  while (n < lines.size()) {
    expect(path, n++, lines, "\f");
    if (n >= lines.size() || lines[n].size() != title.size() + 5 || lines[n].compare(0, title.size(), title) != 0) {
      bad(path, n, "expected the step line");
    }
    BeamFibreStep step;
    step.step = static_cast<int>(field(path, n, lines[n], title.size(), 5));
    ++n;
    for (const char* heading : {"", "", " Elem Point     Coordinates     Yield     Sxx            Sxy            Szz",
                                "  No   No       x         y     Flag      Exx            Exy ", ""}) {
      expect(path, n++, lines, heading);
    }
    while (n < lines.size() && lines[n] != "\f") {
      if (lines[n].size() != 5) bad(path, n, "expected an element number (I5)");
      BeamFibreElement element;
      element.number = static_cast<int>(field(path, n, lines[n], 0, 5));
      ++n;
      while (n < lines.size() && lines[n] != "\f" && lines[n].size() != 5) {
        const std::string& s = lines[n];
        if (s.size() != 85) bad(path, n, "a stress record has 85 columns");
        BeamFibre f;
        blanks(path, n, s, 0, 6);
        f.fibre = static_cast<int>(field(path, n, s, 6, 3));
        blanks(path, n, s, 9, 2);
        f.x = short_exponent_field(path, n, s, 11);
        f.y = short_exponent_field(path, n, s, 21);
        f.flag = field(path, n, s, 31, 6);
        if (s[36] != '.') bad(path, n, "the yield flag is an F6.0 field");
        for (std::size_t k = 0; k < 3; ++k) {
          blanks(path, n, s, 37 + 15 * k, 3);
          f.stress[k] = exponent_field(path, n, s, 40 + 15 * k);
        }
        blanks(path, n, s, 81, 4);
        const std::string& t = n + 1 < lines.size() ? lines[n + 1] : s;
        if (t.size() != 70) bad(path, n + 1, "a strain record has 70 columns");
        blanks(path, n + 1, t, 0, 40);
        for (std::size_t k = 0; k < 2; ++k) {
          f.strain[k] = exponent_field(path, n + 1, t, 40 + 15 * k);
          blanks(path, n + 1, t, 51 + 15 * k, 4);
        }
        element.fibres.push_back(f);
        n += 2;
      }
      step.elements.push_back(element);
    }
    steps.push_back(step);
  }
  return steps;
}

// "..\CONTSS.DAT" or "..\CONTSSN.DAT": per print step the form feed, the heading with the step and
// the column heading, then per element its number (I5) and its point pairs in the layouts
// (7X,I2,F6.0,3X,4(E11.4,3X),F5.2) and (18X,3(E11.4,3X)), or blank records of two characters.
inline std::vector<StressStep> read_stress_file(const std::filesystem::path& path) {
  using namespace result_files_detail;
  const std::vector<std::string> lines = file_lines(path);
  std::vector<StressStep> steps;
  std::size_t n = 0;
  while (n < lines.size()) {
    expect(path, n++, lines, "\f");
    expect(path, n++, lines, "");
    expect(path, n++, lines, "  Stress/strain in continuum element");
    if (n >= lines.size() || lines[n].size() != 27 || lines[n].compare(0, 17, "  At load step = ") != 0 ||
        lines[n].back() != '.') {
      bad(path, n, "expected the step line");
    }
    StressStep step;
    step.step = field(path, n, lines[n].substr(0, 26), 17, 9);
    ++n;
    for (const char* heading :
         {"", "", "", " Elem Point Yield     Sxx            Syy            Sxy            Szz     F.S.",
          "  No   No   Flag      Exx            Eyy            Exy", ""}) {
      expect(path, n++, lines, heading);
    }
    while (n < lines.size() && lines[n] != "\f") {
      if (lines[n].size() != 5) bad(path, n, "expected an element number (I5)");
      StressElement element;
      element.number = static_cast<int>(field(path, n, lines[n], 0, 5));
      ++n;
      while (n < lines.size() && lines[n] != "\f" && lines[n].size() != 5) {
        StressPoint p;
        if (lines[n] == "   ") {
          expect(path, n + 1, lines, "   ");
          p.blank = true;
        } else {
          const std::string& s = lines[n];
          if (s.size() != 79) bad(path, n, "a stress record has 79 columns");
          blanks(path, n, s, 0, 7);
          p.number = static_cast<int>(field(path, n, s, 7, 2));
          p.flag = field(path, n, s, 9, 6);
          if (s[14] != '.') bad(path, n, "the yield flag is an F6.0 field");
          for (std::size_t k = 0; k < 4; ++k) {
            blanks(path, n, s, 15 + 14 * k, 3);
            p.stress[k] = exponent_field(path, n, s, 18 + 14 * k);
          }
          blanks(path, n, s, 71, 3);
          p.safety = field(path, n, s, 74, 5);
          if (s[76] != '.') bad(path, n, "the factor of safety is an F5.2 field");
          const std::string& t = n + 1 < lines.size() ? lines[n + 1] : std::string();
          if (t.size() != 60) bad(path, n + 1, "a strain record has 60 columns");
          blanks(path, n + 1, t, 0, 18);
          for (std::size_t k = 0; k < 3; ++k) {
            p.strain[k] = exponent_field(path, n + 1, t, 18 + 14 * k);
            blanks(path, n + 1, t, 29 + 14 * k, 3);
          }
        }
        n += 2;
        element.points.push_back(p);
      }
      step.elements.push_back(element);
    }
    steps.push_back(step);
  }
  return steps;
}

// "..\DISPLT.DAT": per print step the form feed, the heading with the step and one record
// (2X,I5,3X,3E15.5) per node.
inline std::vector<DisplacementStep> read_displacement_file(const std::filesystem::path& path) {
  using namespace result_files_detail;
  const std::vector<std::string> lines = file_lines(path);
  std::vector<DisplacementStep> steps;
  std::size_t n = 0;
  while (n < lines.size()) {
    expect(path, n++, lines, "\f");
    expect(path, n++, lines, "");
    expect(path, n++, lines, "  Nodal Displacements");
    if (n >= lines.size() || lines[n].compare(0, 17, "  at Load Step = ") != 0) bad(path, n, "expected the step line");
    DisplacementStep step;
    step.step = field(path, n, lines[n].substr(0, 26), 17, 9);
    ++n;
    for (const char* heading : {"", "", "", "", " Node No         X-displ        Y-displ       Z-rotation ", ""}) {
      expect(path, n++, lines, heading);
    }
    while (n < lines.size() && lines[n] != "\f") {
      const std::string& s = lines[n];
      if (s.size() != 55) bad(path, n, "a node record has 55 columns");
      if (static_cast<std::size_t>(field(path, n, s, 2, 5)) != step.nodes.size() + 1) bad(path, n, "node out of order");
      step.nodes.push_back({field(path, n, s, 10, 15), field(path, n, s, 25, 15), field(path, n, s, 40, 15)});
      ++n;
    }
    steps.push_back(step);
  }
  return steps;
}

// "..\BEAMSF.DAT": per print step the form feed, the heading with the step and the column heading,
// then per beam its number (I5) and one record (7X,I2,2X,2E10.3,3X,3(E11.4,4X)) per print point.
inline std::vector<BeamForceStep> read_beam_force_file(const std::filesystem::path& path) {
  using namespace result_files_detail;
  const std::vector<std::string> lines = file_lines(path);
  std::vector<BeamForceStep> steps;
  std::size_t n = 0;
  while (n < lines.size()) {
    expect(path, n++, lines, "\f");
    const std::string title = " Section forces in beam elements at load step = ";
    if (n >= lines.size() || lines[n].size() != title.size() + 5 || lines[n].compare(0, title.size(), title) != 0) {
      bad(path, n, "expected the step line");
    }
    BeamForceStep step;
    step.step = static_cast<int>(field(path, n, lines[n], title.size(), 5));
    ++n;
    for (const char* heading : {"", "", " Elem Point     Coordinates          Bending      Thrust          Shear",
                                "  No   No       x         y          Moment       ", ""}) {
      expect(path, n++, lines, heading);
    }
    while (n < lines.size() && lines[n] != "\f") {
      if (lines[n].size() != 5) bad(path, n, "expected an element number (I5)");
      BeamForces element;
      element.number = static_cast<int>(field(path, n, lines[n], 0, 5));
      ++n;
      while (n < lines.size() && lines[n] != "\f" && lines[n].size() != 5) {
        const std::string& s = lines[n];
        if (s.size() != 79) bad(path, n, "a section-force record has 79 columns");
        BeamPoint p;
        blanks(path, n, s, 0, 7);
        p.number = static_cast<int>(field(path, n, s, 7, 2));
        blanks(path, n, s, 9, 2);
        p.x = field(path, n, s, 11, 10);
        p.y = field(path, n, s, 21, 10);
        blanks(path, n, s, 31, 3);
        p.moment = exponent_field(path, n, s, 34);
        blanks(path, n, s, 45, 4);
        p.thrust = exponent_field(path, n, s, 49);
        blanks(path, n, s, 60, 4);
        p.shear = exponent_field(path, n, s, 64);
        blanks(path, n, s, 75, 4);
        element.points.push_back(p);
        ++n;
      }
      step.elements.push_back(element);
    }
    steps.push_back(step);
  }
  return steps;
}

// "..\TRUSS.DAT": per print step the form feed, the heading with the step and the column heading,
// then one record (I5,5X,I5,5X,E11.4,5X,E11.4) per truss.
inline std::vector<TrussStep> read_truss_file(const std::filesystem::path& path) {
  using namespace result_files_detail;
  const std::vector<std::string> lines = file_lines(path);
  std::vector<TrussStep> steps;
  std::size_t n = 0;
  while (n < lines.size()) {
    expect(path, n++, lines, "\f");
    expect(path, n++, lines, "");
    expect(path, n++, lines, "");
    const std::string title = " Stress/strain in truss element at load step = ";
    if (n >= lines.size() || lines[n].size() != title.size() + 5 || lines[n].compare(0, title.size(), title) != 0) {
      bad(path, n, "expected the step line");
    }
    TrussStep step;
    step.step = static_cast<int>(field(path, n, lines[n], title.size(), 5));
    ++n;
    for (const char* heading : {"", "", "", "", " Element   Status        Sxx             Exx ",
                                " Number    Number                            ", ""}) {
      expect(path, n++, lines, heading);
    }
    while (n < lines.size() && lines[n] != "\f") {
      const std::string& s = lines[n];
      if (s.size() != 47) bad(path, n, "a truss record has 47 columns");
      TrussResult r;
      r.number = static_cast<int>(field(path, n, s, 0, 5));
      blanks(path, n, s, 5, 5);
      r.status = static_cast<int>(field(path, n, s, 10, 5));
      blanks(path, n, s, 15, 5);
      r.stress = exponent_field(path, n, s, 20);
      blanks(path, n, s, 31, 5);
      r.strain = exponent_field(path, n, s, 36);
      step.elements.push_back(r);
      ++n;
    }
    steps.push_back(step);
  }
  return steps;
}

}  // namespace kolv::test
