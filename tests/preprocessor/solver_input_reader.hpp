/*
 * Parses a solver input file front to back into one SolverInput value that tests can inspect. A
 * single Reader moves forward through the file, and read_solver_input asks it for one record group
 * after another. Counts and flags from the early control reads decide which later sections exist
 * and how long they are, so the order of the calls is itself the format being tested. A failed
 * read throws at once, so callers get a complete result or an exception.
 */
#pragma once
// A test-only reader of the solver input file "KVQ7DT.DAT": reads the whole file in the order in
// which the solver reads it, one free-format read a record or record group, so that a file that is
// out of step with that order fails to read (or reads the wrong values).

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "kolv/free_format.hpp"
#include "kolv/text_reader.hpp"

namespace kolv::test {

// A field whose section is absent keeps its default: x_profile stays all zero when ICX is not
// positive, and ranges stays empty when IRANGE is not positive. Check the controlling count before
// taking a zero as a value from the file.
struct SolverInput {
  int run_code = 0;
  std::string title;
  // KTYPE, KTYPEB, KBEAM, NSTEP, NOUTI, NFORMI, IRULEC, IRULEB.
  std::array<int, 8> read3{};
  // NLOPT, ISTAGE, NREMIT, NKOTYP, IHTAB, NITER, ISCHEME; then TOL.
  std::array<int, 7> read4{};
  float TOL = 0.0F;
  // IRANGE, NUMEST, ITEMP, NHTAB, JMAX; then RELAX.
  std::array<int, 5> read5{};
  float RELAX = 0.0F;
  float water_level = 0.0F;
  int NCORN = 0;
  std::vector<std::array<float, 2>> ranges;
  // NUMNP, NTRUSS, NBEAM, NCONT, NMATB, NMATR.
  std::array<int, 6> read7{};
  // NMATC, NCURV, NLOAD, IBMPT, JRENUM.
  std::array<int, 5> read8{};
  float DEMAX = 0.0F;
  int NSUBMAX = 0;
  int read9_third = 0;
  int NUMLH = 0;
  int NUMSP = 0;
  int read11_first = 0;
  float GX0 = 0.0F;
  float GY0 = 0.0F;
  int ICX = 0;
  int ICY = 0;
  std::array<float, 6> x_profile{};
  std::array<float, 6> y_profile{};
  // INCOMP, NHS, NHD, one value not used, NPRT.
  std::array<int, 5> read12{};
  std::vector<int> history_elements;
  std::vector<int> history_nodes;
  std::vector<int> print_steps;

  struct Node {
    int number = 0;
    std::array<int, 5> codes{};
    float x = 0.0F;
    float y = 0.0F;
  };
  std::vector<Node> nodes;       // in file order
  std::vector<int> renumbering;  // the new number of node 1, 2, ...
  std::vector<std::array<float, 8>> edge_rows;

  struct Continuum {
    std::array<int, 12> integers{};  // element, eight nodes, material, two rule orders
    std::array<float, 3> reals{};    // thickness, DEN, first edge-load row
  };
  std::vector<Continuum> continuum;

  struct Beam {
    std::array<int, 8> first{};
    std::array<int, 8> second{};
    std::array<float, 8> third{};
    int history = 0;
    std::array<float, 4> fourth{};
    std::array<float, 7> fifth{};
  };
  std::vector<Beam> beams;

  struct Truss {
    std::array<int, 5> first{};
    std::array<float, 4> second{};
    std::array<float, 5> third{};
    std::array<float, 6> fourth{};
    std::array<std::array<int, 9>, 2> hosts{};  // active trusses only
  };
  std::vector<Truss> trusses;

  std::vector<std::array<int, 4>> activity;  // element, NAC, NDAC, MCH

  struct Material {
    int number = 0;
    std::array<float, 11> values{};
    // Filled for continuum materials only; beam and bar materials leave it at 0.
    float pore_water = 0.0F;
  };
  std::vector<Material> continuum_materials;
  std::vector<std::array<float, 8>> joint_curves;
  std::vector<Material> beam_materials;
  std::vector<Material> bar_materials;
  std::vector<std::vector<std::array<float, 2>>> point_curves;

  struct Load {
    int node = 0;
    int freedom = 0;
    int curve = 0;
    float magnitude = 0.0F;
  };
  std::vector<Load> loads;
  std::vector<float> times;
  std::vector<float> curve_values;  // curve by curve, NUMSP values each

  struct History {
    int number = 0;
    // The step is held as a float because the three values of a row are read into one array of a
    // single type.
    std::vector<std::array<float, 3>> records;  // step, first value, second value
  };
  std::vector<History> histories;
};

namespace solver_input_detail {

class Reader {
 public:
  explicit Reader(const std::filesystem::path& path) : in_(path) {}

  // Targets are pointers, so one read can mix int and float fields. Their order in the list is the
  // order of the values in the file.
  void read(const std::string& what, std::initializer_list<ValueTarget> targets) {
    check(what, read_free(in_, targets));
  }
  // The vector is sized before the read because the span gives read_free its number of values;
  // earlier contents are replaced.
  template <class T>
  void read(const std::string& what, std::vector<T>& values, std::size_t n) {
    values.assign(n, T{});
    check(what, read_free(in_, std::span<T>(values)));
  }
  template <class T, std::size_t N>
  void read(const std::string& what, std::array<T, N>& values) {
    check(what, read_free(in_, std::span<T>(values)));
  }
  // Takes the line as plain text, since a title is not made of free-format values.
  std::string line(const std::string& what) {
    std::string text;
    if (!in_.read_line(text)) throw std::runtime_error("KVQ7DT.DAT ends before " + what);
    return text;
  }
  bool at_end() const { return in_.at_end(); }

 private:
  // The record number is taken after the failed read, so it tells where the reader stood then,
  // with the token that did not fit or a note that the file ended.
  void check(const std::string& what, const ReadResult& result) {
    if (result) return;
    throw std::runtime_error("KVQ7DT.DAT: " + what + " at record " + std::to_string(in_.record_number()) +
                             (result.status == ReadStatus::end_of_file ? ": end of file" : ": " + result.token));
  }
  TextReader in_;
};

// A material takes two reads: its number with seven values, then four more. With pore_water the
// second read asks for a fifth value, so the flag must match the section being read or the values
// get out of step.
inline SolverInput::Material read_material(Reader& r, const std::string& what, bool pore_water) {
  SolverInput::Material m;
  auto& v = m.values;
  r.read(what, {&m.number, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]});
  if (pore_water) {
    r.read(what, {&v[7], &v[8], &v[9], &v[10], &m.pore_water});
  } else {
    r.read(what, {&v[7], &v[8], &v[9], &v[10]});
  }
  return m;
}

}  // namespace solver_input_detail

// Reads the whole file; a record that cannot be read as the solver reads it throws
// std::runtime_error naming it. The closing record 0 must end the file.
inline SolverInput read_solver_input(const std::filesystem::path& path) {
  solver_input_detail::Reader r(path);
  SolverInput s;
  r.read("run code", {&s.run_code});
  s.title = r.line("the title");
  auto& c3 = s.read3;
  r.read("control read 3", {&c3[0], &c3[1], &c3[2], &c3[3], &c3[4], &c3[5], &c3[6], &c3[7]});
  auto& c4 = s.read4;
  r.read("control read 4", {&c4[0], &c4[1], &c4[2], &c4[3], &c4[4], &c4[5], &c4[6], &s.TOL});
  auto& c5 = s.read5;
  r.read("control read 5", {&c5[0], &c5[1], &c5[2], &c5[3], &c5[4], &s.RELAX});
  r.read("control read 6", {&s.water_level, &s.NCORN});
  // IRANGE switches the whole section: when it is not positive, even the count record is absent.
  if (c5[0] > 0) {
    int count = 0;
    r.read("step-range count", {&count});
    // Clamping comes before the cast because a negative int would become a huge size_t; a count of
    // -1 gives an empty list.
    s.ranges.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (auto& range : s.ranges) r.read("step range", range);
  }
  auto& c7 = s.read7;
  r.read("control read 7", {&c7[0], &c7[1], &c7[2], &c7[3], &c7[4], &c7[5]});
  auto& c8 = s.read8;
  r.read("control read 8", {&c8[0], &c8[1], &c8[2], &c8[3], &c8[4]});
  r.read("control read 9", {&s.DEMAX, &s.NSUBMAX, &s.read9_third});
  r.read("control read 10", {&s.NUMLH, &s.NUMSP});
  r.read("control read 11", {&s.read11_first, &s.GX0, &s.GY0, &s.ICX, &s.ICY});
  if (s.ICX > 0) r.read("x profile", s.x_profile);
  if (s.ICY > 0) r.read("y profile", s.y_profile);
  auto& c12 = s.read12;
  r.read("control read 12", {&c12[0], &c12[1], &c12[2], &c12[3], &c12[4]});
  // These three lists have no record at all when their count is zero, and the test also keeps
  // negative counts away from the cast.
  if (c12[1] > 0) r.read("history elements", s.history_elements, static_cast<std::size_t>(c12[1]));
  if (c12[2] > 0) r.read("history nodes", s.history_nodes, static_cast<std::size_t>(c12[2]));
  if (c12[4] > 0) r.read("print steps", s.print_steps, static_cast<std::size_t>(c12[4]));

  const int NUMNP = c7[0];
  s.nodes.resize(static_cast<std::size_t>(std::max(NUMNP, 0)));
  for (auto& n : s.nodes) {
    auto& k = n.codes;
    r.read("node record", {&n.number, &k[0], &k[1], &k[2], &k[3], &k[4], &n.x, &n.y});
  }
  // The list is present for JRENUM equal to 1 exactly, not for other nonzero values, and has one
  // entry a node.
  if (c8[4] == 1) r.read("renumbering list", s.renumbering, static_cast<std::size_t>(NUMNP));
  s.edge_rows.resize(static_cast<std::size_t>(std::max(c5[1], 0)));
  for (auto& row : s.edge_rows) r.read("edge-load row", row);

  // Elements follow as continuum, beams, trusses, the reverse of the order in which read 7 gives
  // NTRUSS, NBEAM and NCONT.
  s.continuum.resize(static_cast<std::size_t>(std::max(c7[3], 0)));
  for (auto& e : s.continuum) {
    auto& i = e.integers;
    r.read("continuum record", {&i[0], &i[1], &i[2], &i[3], &i[4], &i[5], &i[6], &i[7], &i[8], &i[9], &i[10], &i[11],
                                &e.reals[0], &e.reals[1], &e.reals[2]});
  }
  s.beams.resize(static_cast<std::size_t>(std::max(c7[2], 0)));
  for (auto& b : s.beams) {
    r.read("beam record 1", b.first);
    r.read("beam record 2", b.second);
    r.read("beam record 3", b.third);
    r.read("beam record 4", {&b.history, &b.fourth[0], &b.fourth[1], &b.fourth[2], &b.fourth[3]});
    r.read("beam record 5", b.fifth);
  }
  s.trusses.resize(static_cast<std::size_t>(std::max(c7[1], 0)));
  for (auto& t : s.trusses) {
    r.read("truss record 1", t.first);
    r.read("truss record 2", t.second);
    r.read("truss record 3", t.third);
    r.read("truss record 4", t.fourth);
    // The two host records depend on the truss's own first value, so trusses in one file can take
    // four or six records.
    if (t.first[0] > 0) {
      r.read("host record of end I", t.hosts[0]);
      r.read("host record of end J", t.hosts[1]);
    }
  }
  s.activity.resize(static_cast<std::size_t>(std::max(c4[1], 0)));
  for (auto& a : s.activity) r.read("activity row", a);

  // NMATC drives two separate runs: first the materials, then one joint curve for each. With NMATC
  // = 2 the order is material, material, curve, curve, so the loops cannot be merged.
  for (int i = 0; i < c8[0]; ++i) {
    s.continuum_materials.push_back(solver_input_detail::read_material(r, "continuum material", true));
  }
  s.joint_curves.resize(static_cast<std::size_t>(std::max(c8[0], 0)));
  for (auto& curve : s.joint_curves) r.read("joint curve", curve);
  for (int i = 0; i < c7[4]; ++i)
    s.beam_materials.push_back(solver_input_detail::read_material(r, "beam material", false));
  for (int i = 0; i < c7[5]; ++i)
    s.bar_materials.push_back(solver_input_detail::read_material(r, "bar material", false));
  // NCURV alone does not bring in the point curves; without bar materials they are absent even
  // when it is positive.
  if (c7[5] != 0) {
    for (int i = 0; i < c8[1]; ++i) {
      int count = 0;
      r.read("point count", {&count});
      // The new curve already holds count zeroed points for the loop to fill. The reference is
      // used only until the next emplace_back, which may move the curves.
      auto& curve = s.point_curves.emplace_back(static_cast<std::size_t>(std::max(count, 0)));
      for (auto& point : curve) r.read("curve point", point);
    }
  }

  // The time axis and the curve values belong to the load section, so with NLOAD = 0 both are
  // absent whatever NUMSP says.
  if (c8[2] >= 1) {
    s.loads.resize(static_cast<std::size_t>(c8[2]));
    for (auto& l : s.loads) r.read("nodal load", {&l.node, &l.freedom, &l.curve, &l.magnitude});
    r.read("time axis", s.times, static_cast<std::size_t>(s.NUMSP));
    // Two curves of three steps make 6 values, and the second curve starts at index 3. The factors
    // are cast before multiplying so that the product is not formed in int.
    r.read("curve values", s.curve_values, static_cast<std::size_t>(s.NUMLH) * static_cast<std::size_t>(s.NUMSP));
  }
  for (int h = 0; h < c4[4]; ++h) {
    SolverInput::History& history = s.histories.emplace_back();
    int count = 0;
    r.read("history number", {&history.number});
    r.read("history record count", {&count});
    history.records.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (auto& record : history.records) r.read("history record", record);
  }
  // Starts at a nonzero value so that the 0 tested below can come only from the file. Text left
  // after that 0 is an error too, which catches a file with more records than its counts announce.
  int closing = -1;
  r.read("closing record", {&closing});
  if (closing != 0 || !r.at_end()) throw std::runtime_error("KVQ7DT.DAT does not end with its closing record 0");
  return s;
}

}  // namespace kolv::test
