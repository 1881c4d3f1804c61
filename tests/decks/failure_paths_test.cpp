// How the three programs end when their files fail them: a full device, a message file or a status
// file that cannot be written, and the outputs of an earlier run. Each runs as a process on the
// bundled example, with its own installation root. Then the solver's stops on models it cannot
// solve: a load on a freedom without stiffness and a mechanism at a mid-side node, on solver inputs
// written here.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kolv/status_files.hpp"
#include "run_program.hpp"
#include "solver_inputs.hpp"
#include "temp_folder.hpp"

#if defined(KOLV_READER_EXE) && defined(KOLV_PREPROCESSOR_EXE) && defined(KOLV_SOLVER_EXE)

namespace {

using kolv::test::TempProject;

const std::filesystem::path full_device("/dev/full");

struct Program {
  const char* name;
  const char* executable;
  const char* status_file;
};

const Program reader{"reader", KOLV_READER_EXE, "DKOLV.DAT"};
const Program preprocessor{"preprocessor", KOLV_PREPROCESSOR_EXE, "MERVA.DAT"};
const Program solver{"solver", KOLV_SOLVER_EXE, "KOLVMS.DAT"};

struct FailurePaths : ::testing::Test {
  void SetUp() override {
    project.copy_example(KOLV_EXAMPLES_DIR);
    TempProject::write(project.config() / "DEBUG" / "Kolv_Q7.dat", " 0 0 0 0 0\n");
  }
  kolv::test::ProgramRun run(const Program& program) {
    return kolv::test::run_program(program.executable, project.work(), project.kolv_root());
  }
  // Prepares the input of the program: the reader and the preprocessor run on the bundled example
  // before it; the solver takes a model of nodal loads alone, which runs all its steps.
  void prepare_input(const Program& program) {
    if (program.executable == solver.executable) {
      TempProject::write(project.work() / "KVQ7DT.DAT", kolv::test::loads_only_input);
      return;
    }
    for (const Program* before : {&reader, &preprocessor}) {
      if (before->executable == program.executable) return;
      const auto r = run(*before);
      ASSERT_EQ(r.exit_status, 0) << before->name << ": " << r.err;
    }
  }
  int status(const Program& program) {
    return kolv::read_single_integer(project.config() / program.status_file).value_or(-1);
  }
  void stale_success(const Program& program) { TempProject::write(project.config() / program.status_file, " 0\n"); }
  std::string message() { return TempProject::read(project.work() / "MESSAGE.INP"); }
  // A file of the run that writes to the full device.
  void on_full_device(const std::filesystem::path& path) {
    std::filesystem::remove(path);
    std::filesystem::create_symlink(full_device, path);
  }
  TempProject project;
};

struct FullDeviceCase {
  const Program* program;
  const char* file;  // from the working folder
};

TEST_F(FailurePaths, FileOnAFullDeviceEndsTheRunWithStatusOneAndAMessageNamingIt) {
  if (!std::filesystem::exists(full_device)) GTEST_SKIP() << "no /dev/full";
  const std::vector<FullDeviceCase> cases = {
      {&reader, "PLOTI.DAT"},       // the plot flags, closed before the status
      {&reader, "TT55.TMP"},        // the comment-free copy the cards are read from
      {&preprocessor, "BW.TMP"},    // the neighbour records of the numbering
      {&preprocessor, "ELTYPE.DAT"},
      {&solver, "ERROR.TMP"},       // the log, closed before the status says 0
      {&solver, "../DISPLT.DAT"},   // the displacements of the print steps
  };
  for (const FullDeviceCase& c : cases) {
    SCOPED_TRACE(std::string(c.program->name) + " " + c.file);
    SetUp();
    prepare_input(*c.program);
    on_full_device(project.work() / c.file);
    stale_success(*c.program);
    const auto r = run(*c.program);
    EXPECT_NE(r.exit_status, 0);
    EXPECT_EQ(status(*c.program), 1);
    const std::string text = message();
    EXPECT_NE(text.find("ERROR IN FILE ACCESS"), std::string::npos) << text;
    EXPECT_NE(text.find(std::filesystem::path(c.file).filename().string()), std::string::npos) << text;
    std::filesystem::remove(project.work() / c.file);
  }
}

TEST_F(FailurePaths, ANewReaderRunClearsTheResultsAndStatusesOfTheEarlierRun) {
  for (const Program* program : {&reader, &preprocessor, &solver}) {
    ASSERT_EQ(run(*program).exit_status, 0) << program->name;
  }
  const std::vector<const char*> results = {"DISPLT.DAT", "CONTSS.DAT", "CONTSSN.DAT", "BEAMSF.DAT",
                                            "BEAMSS.DAT", "RBARSS.DAT", "TRUSS.DAT",   "T6.DAT",
                                            "T66.DAT",    "THSTR.DAT",  "THDIS.DAT"};
  ASSERT_TRUE(std::filesystem::exists(project.project() / "DISPLT.DAT"));
  for (const char* name : results) TempProject::write(project.project() / name, "an earlier result\n");
  ASSERT_EQ(status(solver), 0);

  // A reader run that fails at once: nothing of the earlier run looks current any more.
  TempProject::write(project.work() / "TFNAME.TMP", "..\\missing.prj\n");
  EXPECT_NE(run(reader).exit_status, 0);
  for (const char* name : results) EXPECT_FALSE(std::filesystem::exists(project.project() / name)) << name;
  for (const Program* program : {&reader, &preprocessor, &solver}) EXPECT_EQ(status(*program), 1) << program->name;

  // A preprocessor run on its own also clears the solver's success.
  TempProject::write(project.work() / "TFNAME.TMP", "..\\block.prj\n");
  ASSERT_EQ(run(reader).exit_status, 0);
  stale_success(solver);
  ASSERT_EQ(run(preprocessor).exit_status, 0);
  EXPECT_EQ(status(solver), 1);
}

TEST_F(FailurePaths, EarlierOutputsAreGoneWhenARunStopsEarly) {
  ASSERT_EQ(run(reader).exit_status, 0);
  ASSERT_EQ(run(preprocessor).exit_status, 0);
  TempProject::write(project.work() / "MESSAGE.INP", " 1\n an earlier message\n");

  // The reader cannot open the project file: the model of the earlier run must not go on.
  TempProject::write(project.work() / "TFNAME.TMP", "..\\missing.prj\n");
  EXPECT_NE(run(reader).exit_status, 0);
  EXPECT_FALSE(std::filesystem::exists(project.work() / "MESSAGE.TMP"));
  EXPECT_FALSE(std::filesystem::exists(project.work() / "KEYDIM.TMP"));
  EXPECT_NE(message().find("missing.prj"), std::string::npos);

  // The preprocessor then finds no model dimensions: its earlier solver input is gone too.
  stale_success(preprocessor);
  EXPECT_NE(run(preprocessor).exit_status, 0);
  EXPECT_EQ(status(preprocessor), 1);
  EXPECT_FALSE(std::filesystem::exists(project.work() / "KVQ7DT.DAT"));
  stale_success(solver);
  EXPECT_EQ(run(solver).exit_status, 1);
  EXPECT_EQ(status(solver), 1);

  // A good run leaves no message of the earlier ones.
  TempProject::write(project.work() / "TFNAME.TMP", "..\\block.prj\n");
  for (const Program* program : {&reader, &preprocessor, &solver}) {
    if (program == &solver) prepare_input(solver);
    TempProject::write(project.work() / "MESSAGE.INP", " 1\n an earlier message\n");
    EXPECT_EQ(run(*program).exit_status, 0) << program->name;
    EXPECT_FALSE(std::filesystem::exists(project.work() / "MESSAGE.INP")) << program->name;
  }
}

TEST_F(FailurePaths, InputErrorGoesToStandardErrorWithThePathOfTheMessageFile) {
  std::string data = TempProject::read(project.project() / "block.dat");
  data.replace(data.find("* 5.1  NCONT\n2"), 14, "* 5.1  NCONT\n-2");
  TempProject::write(project.project() / "block.dat", data);
  for (const char* manual : {" 0\n", " 1\n"}) {
    SCOPED_TRACE(manual);
    TempProject::write(project.config() / "MANUAL.DAT", manual);
    // At the console the reader asks for the project file, and waits for a blank line after the message.
    const auto r = kolv::test::run_program(reader.executable, project.work(), project.kolv_root(), "block.prj\n\n");
    EXPECT_EQ(r.exit_status, 51);
    const std::vector<std::string> expected = {" ************* ERROR IN THE USER INPUT **************",
                                               "  ERROR IN CARD GROUP 5.1", "  NCONT is less than 0"};
    const auto err = kolv::test::lines_of(r.err);
    ASSERT_GE(err.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(err.begin(), err.begin() + 3), expected);
    const bool front_end = std::string(manual) == " 0\n";
    EXPECT_EQ(r.err.find(" The message is in " + (project.work() / "MESSAGE.INP").string()) != std::string::npos,
              front_end);
    EXPECT_EQ(r.err.find("STOP 51"), r.err.size() - 8);
  }
}

TEST_F(FailurePaths, MessageFileThatCannotBeWrittenIsShownOnStandardError) {
  // A folder where the message file and its new copy would go: neither can be written.
  std::filesystem::create_directories(project.work() / "MESSAGE.INP.new");
  std::filesystem::create_directories(project.work() / "MESSAGE.INP" / "keep");

  // The preprocessor without its model dimensions.
  const auto p = run(preprocessor);
  EXPECT_NE(p.exit_status, 0);
  EXPECT_EQ(status(preprocessor), 1);
  EXPECT_NE(p.err.find("KEYDIM.TMP"), std::string::npos) << p.err;
  EXPECT_NE(p.err.find(" cannot write the file: MESSAGE.INP"), std::string::npos) << p.err;

  // The solver without its input.
  const auto s = run(solver);
  EXPECT_EQ(s.exit_status, 1);
  EXPECT_EQ(status(solver), 1);
  EXPECT_NE(s.err.find(" ERROR IN FILE ACCESS"), std::string::npos) << s.err;
  EXPECT_NE(s.err.find("KVQ7DT.DAT"), std::string::npos) << s.err;
  EXPECT_NE(s.err.find(" cannot write the file: MESSAGE.INP"), std::string::npos) << s.err;
}

TEST_F(FailurePaths, StatusThatCannotBeRecordedIsToldOnStandardError) {
  for (const Program* program : {&reader, &solver}) {
    SCOPED_TRACE(program->name);
    // Neither a new copy nor the file itself can take the status, and it cannot be removed either:
    // folders stand where they would go.
    const std::filesystem::path status_path = project.config() / program->status_file;
    std::filesystem::remove(status_path);
    std::filesystem::create_directories(project.config() / (std::string(program->status_file) + ".new"));
    std::filesystem::create_directories(status_path / "keep");
    const auto r = run(*program);
    EXPECT_NE(r.exit_status, 0);
    EXPECT_NE(r.err.find(" The status could not be recorded: " + status_path.string()), std::string::npos) << r.err;
  }
}

// A small file system of its own over a folder, made full by a filler file: every write there fails
// while the folders elsewhere take theirs. It needs the right to mount (root); without it the test
// is skipped.
class FullFileSystem {
 public:
  explicit FullFileSystem(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=256k") != 0) {
      reason_ = std::string("cannot mount a small file system: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~FullFileSystem() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  // Writes blocks into a filler file until the device refuses them.
  void fill() {
    std::ofstream filler(folder_ / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    for (int i = 0; i < 1024 && filler.write(block.data(), static_cast<std::streamsize>(block.size())).flush(); ++i) {
    }
  }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string reason_;
};

// Solver inputs of quadrilaterals in plane strain: two load steps, one load-time curve rising to 1
// at step 1, nodes and loads given in the user's numbering and written in the internal one.
struct QuadModel {
  struct Node {
    double x, y;
    std::array<int, 2> fixed;  // x, y; the other three freedoms are always fixed
  };
  struct Element {
    std::array<int, 8> nodes;  // user numbers; mid-side positions 0 when absent
    int material = 1;
    int first_edge_row = 0;
  };
  std::vector<Node> nodes;
  int corners = 0;                   // NCORN: user nodes above it are mid-side nodes
  std::vector<int> internal;         // internal number of user node i+1; empty: the same
  std::vector<Element> elements;
  std::vector<float> E = {3.0E4F};   // modulus of material 1, 2, ...
  std::vector<std::array<float, 8>> edge_rows;
  std::vector<std::array<int, 4>> activity;  // element, activation step, removal step, history
  int NREMIT = 1;
  struct Load {
    int node, dof;
    float value;
  };
  std::vector<Load> loads;

  int node(int user) const { return internal.empty() ? user : internal[static_cast<std::size_t>(user - 1)]; }

  std::string text() const {
    std::ostringstream t;
    t.precision(9);
    t << std::scientific;
    const auto count = [](const auto& v) { return static_cast<int>(v.size()); };
    t << "    0\nQuadrilaterals\n";
    t << "1 0 3 2 1 1 0 0\n";
    t << "0 " << count(activity) << ' ' << NREMIT << " 0 0 5 0 1.0E-6\n";
    t << "0 " << count(edge_rows) << " 0 0 1 1.0\n";
    t << "0.0 " << corners << "\n";
    t << count(nodes) << " 0 0 " << count(elements) << " 0 0\n";
    t << count(E) << " 0 " << count(loads) << " 0 " << (internal.empty() ? 0 : 1) << "\n";
    t << "1.0E-3 10 0\n1 3\n0 0.0 0.0 0 0\n0 0 0 1 0\n";
    std::vector<std::string> records(nodes.size());
    for (std::size_t u = 0; u < nodes.size(); ++u) {
      const Node& n = nodes[u];
      const int i = node(static_cast<int>(u) + 1);
      std::ostringstream r;
      r.precision(9);
      r << std::scientific << i << ' ' << n.fixed[0] << ' ' << n.fixed[1] << " 1 1 1 " << n.x << ' ' << n.y;
      records[static_cast<std::size_t>(i - 1)] = r.str();
    }
    for (const std::string& r : records) t << r << "\n";
    if (!internal.empty()) {
      for (const int i : internal) t << ' ' << i;
      t << "\n";
    }
    for (const auto& row : edge_rows) {
      for (const float v : row) t << ' ' << v;
      t << "\n";
    }
    for (std::size_t e = 0; e < elements.size(); ++e) {
      t << e + 1;
      for (const int u : elements[e].nodes) t << ' ' << (u == 0 ? 0 : node(u));
      const int order = elements[e].nodes[4] != 0 ? 3 : 2;
      t << ' ' << elements[e].material << ' ' << order << ' ' << order << " 1.0 0.0 " << elements[e].first_edge_row
        << "\n";
    }
    for (const auto& row : activity) t << row[0] << ' ' << row[1] << ' ' << row[2] << ' ' << row[3] << "\n";
    for (std::size_t m = 0; m < E.size(); ++m) {
      t << m + 1 << ' ' << E[m] << " 0.3 -1.0 0.0 0.0 0.0 0.0\n0.0 0.0 0.0 20.0 0.0\n";
    }
    for (std::size_t m = 0; m < E.size(); ++m) t << "0 0 0 0 0 0 0 0\n";
    for (const Load& l : loads) t << node(l.node) << ' ' << l.dof << " 1 " << l.value << "\n";
    if (!loads.empty()) t << "0.0 1.0 3.0\n0.0 1.0 1.0\n";
    t << " 0\n";
    return t.str();
  }
};

// The block of two quadrilaterals, 2 by 1: user nodes 1 to 3 along the bottom, 4 to 6 along the
// top; nodes 1 and 3 held, node 2 on a roller, node 4 held across.
QuadModel two_quadrilaterals() {
  QuadModel m;
  m.nodes = {{0, 0, {1, 1}}, {1, 0, {0, 1}}, {2, 0, {1, 1}}, {0, 1, {1, 0}}, {1, 1, {0, 0}}, {2, 1, {0, 0}}};
  m.corners = 6;
  m.elements = {{{1, 2, 5, 4, 0, 0, 0, 0}}, {{2, 3, 6, 5, 0, 0, 0, 0}}};
  return m;
}

// The same block of eight-node quadrilaterals: mid-side nodes 7 to 13 (7 between 1 and 2, 8
// between 2 and 3, 9 between 1 and 4, 10 between 2 and 5, 11 between 3 and 6, 12 between 4 and 5,
// 13 between 5 and 6). Every node is held across only: the block can slide along x.
QuadModel sliding_quadratic_block() {
  QuadModel m;
  m.nodes = {{0, 0, {0, 1}},   {1, 0, {0, 1}},   {2, 0, {0, 1}}, {0, 1, {0, 1}}, {1, 1, {0, 1}},
             {2, 1, {0, 1}},   {0.5, 0, {0, 1}}, {1.5, 0, {0, 1}}, {0, 0.5, {0, 1}}, {1, 0.5, {0, 1}},
             {2, 0.5, {0, 1}}, {0.5, 1, {0, 1}}, {1.5, 1, {0, 1}}};
  m.corners = 6;
  m.elements = {{{1, 2, 5, 4, 7, 10, 12, 9}}, {{2, 3, 6, 5, 8, 11, 13, 10}}};
  return m;
}

struct StopCase {
  const char* name;
  QuadModel model;
  std::vector<std::string> message;  // the lines of "MESSAGE.INP" after the count; none: the run ends well
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

std::vector<StopCase> stop_cases() {
  std::vector<StopCase> cases;
  const std::vector<std::string> dropped = {" A LOAD FALLS ON A FREEDOM WITHOUT STIFFNESS AND CANNOT",
                                            " BE CARRIED: THE LOAD ON THE Y DISPLACEMENT"};
  const auto with = [](std::vector<std::string> head, const std::string& last) {
    head.push_back(last);
    return head;
  };
  {
    // No element has stiffness; the user's node 4 is internal node 6.
    QuadModel m = two_quadrilaterals();
    m.E = {0.0F};
    m.internal = {1, 2, 3, 6, 5, 4};
    m.loads = {{4, 2, -10.0F}};
    cases.push_back({"NodalLoadOnElementsWithoutStiffness", m, with(dropped, " OF NODE 4 AT LOAD STEP 1")});
  }
  {
    // Element 1 without stiffness carries a pressure on its top edge (from node 5 to node 4): node 4
    // belongs to it alone.
    QuadModel m = two_quadrilaterals();
    m.E = {0.0F, 3.0E4F};
    m.elements[1].material = 2;
    m.elements[0].first_edge_row = 1;
    m.edge_rows = {{1, 3, 0, 0, 5.0F, 0, 0, 0}};
    cases.push_back({"EdgeLoadOnAnElementWithoutStiffness", m, with(dropped, " OF NODE 4 AT LOAD STEP 1")});
    // The same pressure on element 2 has stiffness under it.
    m.edge_rows = {{2, 3, 0, 0, 5.0F, 0, 0, 0}};
    m.elements[0].first_edge_row = 0;
    m.elements[1].first_edge_row = 1;
    cases.push_back({"EdgeLoadOnAnElementWithStiffness", m, {}});
  }
  {
    // Element 1 is removed at step 2 over two removal iterations: its released forces fall on node
    // 4, left without stiffness, and are rightly dropped.
    QuadModel m = two_quadrilaterals();
    m.activity = {{1, 0, 2, 0}, {2, 0, 32000, 0}};
    m.NREMIT = 2;
    m.loads = {{6, 2, -10.0F}, {5, 2, -10.0F}};
    cases.push_back({"ReleasedForcesOfARemovedElement", m, {}});
    // A load of the user on that node is not.
    m.loads.push_back({4, 2, -1.0F});
    cases.push_back({"NodalLoadOnANodeLeftByItsElement", m, with(dropped, " OF NODE 4 AT LOAD STEP 2")});
  }
  const std::vector<std::string> mechanism = {" THE MODEL IS A MECHANISM (A MISSING SUPPORT OR",
                                              " CONNECTION): NO STIFFNESS FOR THE X DISPLACEMENT"};
  {
    // The last equation is the x of node 13, between corners 5 and 6.
    QuadModel m = sliding_quadratic_block();
    cases.push_back({"MechanismAtAMidSideNode", m,
                     with(with(mechanism, " OF THE MID-SIDE NODE BETWEEN NODES 5 AND 6"), " AT LOAD STEP 1, ITERATION 1")});
    // Renumbered: the last internal node is the user's node 7, between corners 1 and 2.
    m.internal = {1, 2, 3, 4, 5, 6, 13, 8, 9, 10, 11, 12, 7};
    cases.push_back({"MechanismAtARenumberedMidSideNode", m,
                     with(with(mechanism, " OF THE MID-SIDE NODE BETWEEN NODES 1 AND 2"), " AT LOAD STEP 1, ITERATION 1")});
    // With node 1 held along x too the block no longer slides.
    m.internal.clear();
    m.nodes[0].fixed = {1, 1};
    cases.push_back({"QuadraticBlockHeld", m, {}});
  }
  return cases;
}

struct SolverStops : ::testing::TestWithParam<StopCase> {
  void SetUp() override {
    TempProject::write(project.config() / "PROGRAM.DAT", " 1\n");
    TempProject::write(project.config() / "DEBUG" / "Kolv_Q7.dat", " 0 0 0 0 0\n");
    TempProject::write(project.config() / "KOLVMS.DAT", " 0\n");
  }
  TempProject project;
};

TEST_P(SolverStops, NameTheUsersNodeTheFreedomAndTheStep) {
  const StopCase& c = GetParam();
  TempProject::write(project.work() / "KVQ7DT.DAT", c.model.text());
  const auto r = kolv::test::run_program(solver.executable, project.work(), project.kolv_root());
  const int status = kolv::read_single_integer(project.config() / "KOLVMS.DAT").value_or(-1);
  if (c.message.empty()) {
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status, 0);
    return;
  }
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_EQ(status, 1);
  std::vector<std::string> expected = {" " + std::to_string(c.message.size())};
  for (const std::string& line : c.message) expected.push_back(line + std::string(60 - line.size(), ' '));
  EXPECT_EQ(kolv::test::lines_of(TempProject::read(project.work() / "MESSAGE.INP")), expected) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Models, SolverStops, ::testing::ValuesIn(stop_cases()),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(FailurePaths, SolverOnAFullFileSystemShowsTheCauseOnStandardError) {
  // The working folder, with the log, the message file and the scratch files, is full; the result
  // files, the installation root and the captured output of the run lie elsewhere. The element
  // records are the first to fail.
  FullFileSystem device(project.work());
  if (!device.mounted()) GTEST_SKIP() << device.reason();
  QuadModel model = two_quadrilaterals();
  model.loads = {{5, 2, -10.0F}, {6, 2, -10.0F}};
  TempProject::write(project.work() / "KVQ7DT.DAT", model.text());
  device.fill();
  stale_success(solver);
  const auto r = run(solver);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(status(solver), 1);
  // Neither the log nor the message file can hold the cause: standard error shows it, before it
  // says that the message file could not be written.
  const std::size_t cause = r.err.find(" (No space left on device):\n  T9.TMP\n");
  EXPECT_NE(cause, std::string::npos) << r.err;
  EXPECT_LT(cause, r.err.find(" cannot write the file: MESSAGE.INP")) << r.err;
  EXPECT_NE(r.err.find("STOP 1"), std::string::npos) << r.err;
}

}  // namespace

#endif
