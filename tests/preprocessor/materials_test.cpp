// MATDATA: the material rows of models 1 to 5 with their derived constants, the copies, the joint
// rows and the largest material number, read from the material records of a checked deck.
#include <cmath>
#include <string>
#include <vector>

#include "kolv/file_names.hpp"
#include "preprocessor/materials.hpp"
#include "preprocessor_fixture.hpp"

namespace {

using kolv::MaterialMode;
using kolv::Preprocessor;
using kolv::test::TempProject;

struct MaterialCards : kolv::test::PreprocessorProject {
  // Reads the records (from the material count on) with MATDATA; returns the material count.
  int read(const std::vector<std::string>& records, int NLOPT, MaterialMode mode = MaterialMode::continuum) {
    std::string text;
    for (const std::string& r : records) text += r + "\n";
    text += "99\n";  // the record after the materials
    TempProject::write(project.work() / "MESSAGE.TMP", text);
    pre = std::make_unique<Preprocessor>(console);
    pre->files.deck.open(kolv::map_file_name("MESSAGE.TMP"));
    pre->files.solver_input.open(kolv::map_file_name("KVQ7DT.DAT"));
    pre->frame.message_unit = &pre->files.solver_input;
    auto& table = mode == MaterialMode::continuum ? pre->materials.CMAT : pre->materials.BMAT;
    return kolv::MATDATA(*pre, NLOPT, table, mode);
  }
  // The record that follows the materials is read next: MATDATA read exactly the material records.
  void expect_next_record_is_after_materials() {
    int next = 0;
    ASSERT_TRUE(kolv::read_free(pre->files.deck, {&next}));
    EXPECT_EQ(next, 99);
  }
  float slot(int material, int k) const { return pre->materials.CMAT.at(material, k); }
};

struct Slot {
  int k;
  double value;
  double tolerance;
};

struct ModelCase {
  const char* name;
  std::vector<std::string> records;
  std::vector<Slot> slots;  // slots 1 to 11 of material 1; slots not listed are 0
};

TEST_F(MaterialCards, DerivedConstantsOfTheMaterialModels) {
  // phi = 30 degrees taken as 30 * 3.1416 / 180.
  const double phi = 30.0 * 3.1416 / 180.0;
  const double s = std::sin(phi);
  const std::vector<ModelCase> cases = {
      {"model 1", {"1", "1 1 0.0 0", "30000.0 0.3 19.0"}, {{1, 30000, 0}, {2, 0.3, 1e-7}, {3, -1, 0}, {11, 19, 0}}},
      {"model 2 with Y 5",
       {"1", "1 2 0.0 0", "200.0 0.2 21.0", "5.0"},
       {{1, 200, 0}, {2, 0.2, 1e-7}, {6, 4, 0}, {7, 1, 0}, {11, 21, 0}}},
      {"model 3 with phi 30 and c 10",
       {"1", "1 3 0.0 0", "50000.0 0.25 18.0", "30.0 10.0 0.6 0.0 0.1 0.2"},
       {{1, 50000, 0},
        {2, 0.25, 0},
        {3, 1, 0},
        {4, 1000, 0},
        {5, 6 * s / (3 - s), 1e-6},
        {6, 6 * 10 * std::cos(phi) / (3 - s) - 1000, 1e-3},
        {7, 0.6, 1e-7},
        {8, 0.1, 1e-7},
        {9, 0.2, 1e-7},
        {10, 1.0E-10, 1e-16},
        {11, 18, 0}}},
      {"model 4 with m 6, s 1, sigma_c 10",
       {"1", "1 4 0.0 0", "1000.0 0.2 20.0", "6.0 1.0 10.0 0.7 2.5 0.3 0.4"},
       {{1, 1000, 0},
        {2, 0.2, 1e-7},
        {3, 0.5, 0},
        {4, 200, 1e-4},
        {5, 60, 1e-5},
        {6, -10, 1e-5},
        {7, 0.7, 1e-7},
        {8, 0.3, 1e-7},
        {9, 0.4, 1e-7},
        {10, 2.5, 0},
        {11, 20, 0}}},
      {"model 5 with joint code 1",
       {"1", "1 5 0.0 0", "1.0 2.0E6 1.0E6 -0.05", "12.0 30.0", "1 2 3 4 5 6 7 8"},
       {{1, 1, 0}, {2, 2.0E6, 0}, {3, 1.0E6, 0}, {4, 0.05, 1e-8}, {6, 12, 0}, {7, phi, 1e-7}}},
      {"model 5 with joint code 0",
       {"1", "1 5 0.0 0", "0.0 2.0E6 1.0E6 0.05"},
       {{2, 2.0E6, 0}, {3, 1.0E6, 0}, {4, 0.05, 1e-8}}},
  };
  for (const ModelCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.records, 1), 1);
    expect_next_record_is_after_materials();
    for (int k = 1; k <= kolv::material_slots; ++k) {
      double value = 0.0;
      double tolerance = 0.0;
      for (const Slot& sl : c.slots) {
        if (sl.k == k) {
          value = sl.value;
          tolerance = sl.tolerance;
        }
      }
      EXPECT_NEAR(slot(1, k), value, tolerance) << "slot " << k;
    }
    EXPECT_EQ(pre->materials.largest_material, 1);
  }
}

TEST_F(MaterialCards, JointRowsAndSignedJointValues) {
  read({"1", "2 5 0.0 0", "1.0 2.0E6 1.0E6 -0.05", "12.0 30.0", "1 2 3 4 5 6 7 8"}, 1);
  for (int k = 1; k <= kolv::JCUR_slots; ++k) EXPECT_EQ(pre->materials.JCUR.at(2, k), static_cast<float>(k));
  EXPECT_FLOAT_EQ(pre->materials.joint_values[1], -0.05F);

  read({"1", "2 5 0.0 0", "0.0 2.0E6 1.0E6 0.05"}, 1);
  expect_next_record_is_after_materials();
  EXPECT_FLOAT_EQ(pre->materials.joint_values[1], 0.05F);
}

TEST_F(MaterialCards, CopiesAndTheLargestMaterialNumber) {
  // Materials 1, 7 and 3; 3 copies 1 with a pore-water factor of its own.
  EXPECT_EQ(read({"3", "1 3 0.1 0", "50000.0 0.25 18.0", "30.0 10.0 0.6 0.0 0.1 0.2", "7 1 0.0 0",
                  "1000.0 0.2 20.0", "3 1 0.4 1"},
                 1),
            3);
  expect_next_record_is_after_materials();
  const kolv::MaterialTables& m = pre->materials;
  EXPECT_EQ(m.largest_material, 7);
  for (int k = 1; k <= kolv::material_slots; ++k) EXPECT_EQ(slot(3, k), slot(1, k)) << "slot " << k;
  for (int material : {2, 4, 5, 6}) {
    for (int k = 1; k <= kolv::material_slots; ++k) EXPECT_EQ(slot(material, k), 0.0F);
  }
  EXPECT_FLOAT_EQ(slot(7, 1), 1000.0F);
  EXPECT_FLOAT_EQ(m.pore_water[0], 0.1F);
  EXPECT_FLOAT_EQ(m.pore_water[2], 0.4F);
}

TEST_F(MaterialCards, CopiesAreMadeInTheOrderGiven) {
  // Material 5 copies 4 before 4 copies 3, so it receives the row 4 had before its own copy.
  read({"3", "3 5 0.0 0", "1.0 2.0E6 1.0E6 -0.02", "4.0 10.0", "0 1 2 3 1 1 1 1", "5 1 0.0 4", "4 1 0.0 3"}, 1);
  EXPECT_EQ(slot(4, 2), 2.0E6F);
  EXPECT_EQ(pre->materials.JCUR.at(4, 8), 1.0F);
  EXPECT_FLOAT_EQ(pre->materials.joint_values[3], -0.02F);
  EXPECT_TRUE(pre->materials.joint_material[3]);
  for (int k = 1; k <= kolv::material_slots; ++k) EXPECT_EQ(slot(5, k), 0.0F);
  EXPECT_EQ(pre->materials.joint_values[4], 0.0F);
  EXPECT_FALSE(pre->materials.joint_material[4]);
}

TEST_F(MaterialCards, LinearAnalysisTakesEveryMaterialButJointsAsModelOne) {
  // The property cards of the models as given are all read; the first card makes a model-1 row. A
  // joint material keeps its row, its curve and its signed joint value (its laws are linear in a
  // linear analysis, and its thickness is what its joint elements divide by).
  const double phi = 30.0 * 3.1416 / 180.0;
  for (int NLOPT : {0, 2}) {
    SCOPED_TRACE(NLOPT);
    read({"3", "1 3 0.0 0", "50000.0 0.25 18.0", "30.0 10.0 0.5 0.0 0.1 0.2", "2 5 0.0 0",
          "1.0 2.0E6 1.0E6 -0.05", "12.0 30.0", "1 2 3 4 5 6 7 8", "3 4 0.0 0", "1000.0 0.2 20.0",
          "6.0 1.0 10.0 0.7 2.5 0.3 0.4"},
         NLOPT);
    expect_next_record_is_after_materials();
    const std::vector<std::vector<float>> first_cards = {{50000.0F, 0.25F, 18.0F}, {1000.0F, 0.2F, 20.0F}};
    for (int material : {1, 3}) {
      const auto& card = first_cards[static_cast<std::size_t>(material / 2)];
      EXPECT_EQ(slot(material, 1), card[0]);
      EXPECT_EQ(slot(material, 2), card[1]);
      EXPECT_EQ(slot(material, 3), -1.0F);
      for (int k = 4; k <= 10; ++k) EXPECT_EQ(slot(material, k), 0.0F) << "material " << material;
      EXPECT_EQ(slot(material, 11), card[2]);
      EXPECT_FALSE(pre->materials.joint_material[static_cast<std::size_t>(material - 1)]);
    }
    const std::vector<double> joint_row = {1.0, 2.0E6, 1.0E6, 0.05, 0.0, 12.0, phi, 0.0, 0.0, 0.0, 0.0};
    for (int k = 1; k <= kolv::material_slots; ++k) {
      EXPECT_NEAR(slot(2, k), joint_row[static_cast<std::size_t>(k - 1)], 1e-7) << "slot " << k;
    }
    for (int k = 1; k <= kolv::JCUR_slots; ++k) EXPECT_EQ(pre->materials.JCUR.at(2, k), static_cast<float>(k));
    EXPECT_FLOAT_EQ(pre->materials.joint_values[1], -0.05F);
    EXPECT_TRUE(pre->materials.joint_material[1]);
  }
}

TEST_F(MaterialCards, BeamMaterialsTakeWFromTheMaterialCard) {
  EXPECT_EQ(read({"2", "1 1 24", "2.0E5 0.3", "2 2 25", "3.0E4 0.2", "4.0"}, 1, MaterialMode::beam), 2);
  expect_next_record_is_after_materials();
  const kolv::MaterialTable& b = pre->materials.BMAT;
  EXPECT_EQ(b.at(1, 1), 2.0E5F);
  EXPECT_EQ(b.at(1, 3), -1.0F);
  EXPECT_EQ(b.at(1, 11), 24.0F);
  EXPECT_EQ(b.at(2, 6), 3.0F);
  EXPECT_EQ(b.at(2, 11), 25.0F);
  EXPECT_EQ(pre->materials.CMAT.at(1, 1), 0.0F);
}

// Material values for which the solver's soil and rock model or its joint laws are undefined stop
// the preprocessor with an input error of the card that holds them.
TEST_F(MaterialCards, ValuesWithoutADefinedModelAreInputErrors) {
  struct ErrorCase {
    const char* name;
    std::vector<std::string> records;
    int NLOPT;
    std::string group;
    std::string detail;
    MaterialMode mode = MaterialMode::continuum;
  };
  const std::vector<ErrorCase> cases = {
      // A negative modulus or stiffness, Poisson's ratio outside -1 to 0.5, and model 3's friction
      // angle and cohesion outside what the straight meridian can take.
      {"negative E", {"1", "2 1 0.0 0", "-1000.0 0.3 18.0"}, 0, "5.3.2.2",
       " Material 2: E = -1000 must not be below 0"},
      {"Poisson's ratio -1", {"1", "2 2 0.0 0", "1000.0 -1.0 18.0", "5.0"}, 1, "5.3.2.2-1",
       " Material 2: Poisson's ratio = -1 must be above -1"},
      {"friction angle 90", {"1", "3 3 0.0 0", "1000.0 0.3 18.0", "90.0 10.0 0.8 0.0 0.1 0.2"}, 1, "5.3.2.2-2",
       " Material 3: phi = 90 must be at least 0 and below 90"},
      {"friction angle -5", {"1", "3 3 0.0 0", "1000.0 0.3 18.0", "-5.0 10.0 0.8 0.0 0.1 0.2"}, 3, "5.3.2.2-2",
       " Material 3: phi = -5 must be at least 0 and below 90"},
      {"cohesion -1", {"1", "3 3 0.0 0", "1000.0 0.3 18.0", "30.0 -1.0 0.8 0.0 0.1 0.2"}, 1, "5.3.2.2-2",
       " Material 3: c = -1 must not be below 0"},
      {"negative normal stiffness of a joint", {"1", "7 5 0.0 0", "0.0 -2.0E6 1.0E6 0.1"}, 0, "5.3.2.2-1",
       " Material 7: kn = -2e+06 must not be below 0"},
      {"negative shear stiffness of a joint",
       {"1", "7 5 0.0 0", "1.0 2.0E6 -1.0 0.1", "12.0 30.0", "0 1 2 3 0 1 2 3"}, 1, "5.3.2.2-1",
       " Material 7: ks = -1 must not be below 0"},
      {"beam material with Poisson's ratio 0.5", {"1", "1 1 24", "2.0E5 0.5"}, 1, "6.4.1.2.2",
       " Beam material 1: Poisson's ratio = 0.5 must be below 0.5", MaterialMode::beam},
      {"beam material with a negative E", {"1", "1 2 24", "-2.0E5 0.3", "5.0"}, 1, "6.4.1.2.2-1",
       " Beam material 1: E = -2e+05 must not be below 0", MaterialMode::beam},
      {"beam material of model 3 with phi 95", {"1", "1 3 24", "2.0E5 0.3", "95.0 10.0 0.8 0.0 0.0 0.0"}, 1,
       "6.4.1.2.2-2", " Beam material 1: phi = 95 must be at least 0 and below 90", MaterialMode::beam},
      {"Poisson's ratio 0.5, model 1", {"1", "2 1 0.0 0", "1000.0 0.5 18.0"}, 1, "5.3.2.2",
       " Material 2: Poisson's ratio = 0.5 must be below 0.5"},
      {"Poisson's ratio 0.6 in a linear analysis", {"1", "2 3 0.0 0", "1000.0 0.6 18.0", "30.0 10.0 0.6 0.0 0.1 0.2"}, 0,
       "5.3.2.2-1", " Material 2: Poisson's ratio = 0.6 must be below 0.5"},
      {"CUTN 0, straight meridian", {"1", "4 3 0.0 0", "1000.0 0.3 18.0", "30.0 10.0 0.6 0.0 0.0 0.2"}, 1,
       "5.3.2.2-2", " Material 4: CUTN = 0 must be above 0"},
      {"CUTS below 0, parabolic meridian", {"1", "4 4 0.0 0", "1000.0 0.3 18.0", "6.0 1.0 10.0 0.7 2.5 0.3 -1.0"}, 3,
       "5.3.2.2-2", " Material 4: CUTS = -1 must be above 0"},
      {"eccentricity 0.5", {"1", "5 3 0.0 0", "1000.0 0.3 18.0", "30.0 10.0 0.5 0.0 0.1 0.2"}, 1, "5.3.2.2-2",
       " Material 5: ECC = 0.5 must be above 0.5 and at most 1"},
      {"eccentricity 1.2", {"1", "5 4 0.0 0", "1000.0 0.3 18.0", "6.0 1.0 10.0 1.2 2.5 0.3 0.4"}, 1, "5.3.2.2-2",
       " Material 5: ECC = 1.2 must be above 0.5 and at most 1"},
      {"parabolic meridian with M = 0", {"1", "6 4 0.0 0", "1000.0 0.3 18.0", "0.0 1.0 10.0 0.7 2.5 0.3 0.4"}, 1,
       "5.3.2.2-2", " Material 6: M = m * sigma_c must not be 0"},
      {"joint thickness 0", {"1", "7 5 0.0 0", "1.0 2.0E6 1.0E6 0.0", "12.0 30.0", "0 1 2 3 0 1 2 3"}, 1,
       "5.3.2.2-1", " Material 7: the joint thickness must not be 0"},
      {"joint thickness 0, linear joint in a linear analysis", {"1", "7 5 0.0 0", "0.0 2.0E6 1.0E6 0.0"}, 0,
       "5.3.2.2-1", " Material 7: the joint thickness must not be 0"},
      {"joint curve with two equal strains",
       {"1", "7 5 0.0 0", "1.0 2.0E6 1.0E6 0.1", "12.0 30.0", "-0.01 0.0 0.0 0.01 -100 0 0 10"}, 1, "5.3.2.2-3",
       " Material 7: the strains of the joint curve must ascend"},
      {"joint curve descending, linear analysis",
       {"1", "7 5 0.0 0", "1.0 2.0E6 1.0E6 0.1", "12.0 30.0", "3 2 1 0 1 2 3 4"}, 0, "5.3.2.2-3",
       " Material 7: the strains of the joint curve must ascend"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      read(c.records, c.NLOPT, c.mode);
      ADD_FAILURE() << "no input error";
    } catch (const kolv::StopError& e) {
      EXPECT_EQ(e.code(), 100);
    }
    EXPECT_EQ(status(), 1);
    const std::vector<std::string> shown = message();
    ASSERT_EQ(shown.size(), 9U);
    EXPECT_EQ(shown[0], " 3");
    const auto line = [](std::string text) {  // a line of the message file: 60 columns
      text.resize(60, ' ');
      return text;
    };
    EXPECT_EQ(shown[2], line("  ERROR IN CARD GROUP " + c.group));
    EXPECT_EQ(shown[3], line(" " + c.detail));
  }
}

TEST_F(MaterialCards, ModelsWithoutTheValuesTheyDoNotUse) {
  // The pressure-independent model 2 keeps CUTN = CUTS = 0, a linear analysis ignores the
  // plastic values (a friction angle and a cohesion that model 3 could not take among them), joint
  // materials keep their own meanings, a material may be without stiffness (E = 0, kn = ks = 0),
  // and beam materials take none of the continuum's checks beyond E, Poisson's ratio, phi and c
  // (CUTN = CUTS = 0 selects the cracking law of a beam).
  EXPECT_EQ(read({"1", "1 2 0.0 0", "1000.0 0.3 18.0", "5.0"}, 1), 1);
  EXPECT_EQ(read({"1", "1 3 0.0 0", "1000.0 0.3 18.0", "30.0 10.0 0.2 0.0 0.0 0.0"}, 0), 1);
  EXPECT_EQ(read({"1", "1 3 0.0 0", "1000.0 0.3 18.0", "95.0 -1.0 0.8 0.0 1.0 1.0"}, 0), 1);
  EXPECT_EQ(read({"1", "1 5 0.0 0", "1.0 2.0E6 1.0E6 -0.05", "12.0 30.0", "1 2 3 4 5 6 7 8"}, 0), 1);
  EXPECT_EQ(read({"1", "1 1 0.0 0", "0.0 -0.99 18.0"}, 1), 1);
  EXPECT_EQ(read({"1", "1 5 0.0 0", "0.0 0.0 0.0 0.1"}, 1), 1);
  EXPECT_EQ(read({"1", "1 3 24", "2.0E5 0.3", "30.0 10.0 0.2 0.0 0.0 0.0"}, 1, MaterialMode::beam), 1);
}

// Each model takes its own property records and no more, in either mode: the material record after
// them (or the record after the materials) is read as such. A joint code other than 0 brings the two
// joint records, also a negative one, which leaves the joint curve unused.
TEST_F(MaterialCards, EachModelReadsExactlyItsPropertyRecords) {
  struct RecordCase {
    const char* name;
    MaterialMode mode;
    std::vector<std::string> records;  // one material, then material 2 of model 1
    int slot;                          // a slot of material 1 taken from its last property record
    float value;
  };
  const std::string joint_curve = "0 1 2 3 0 1 2 3";
  const std::vector<RecordCase> cases = {
      {"continuum model 1", MaterialMode::continuum, {"1 1 0.0 0", "1000.0 0.3 18.0"}, 11, 18.0F},
      {"continuum model 2", MaterialMode::continuum, {"1 2 0.0 0", "1000.0 0.3 18.0", "5.0"}, 6, 4.0F},
      {"continuum model 3", MaterialMode::continuum, {"1 3 0.0 0", "1000.0 0.3 18.0", "30.0 10.0 0.8 0.0 0.1 0.2"},
       7, 0.8F},
      {"continuum model 4", MaterialMode::continuum,
       {"1 4 0.0 0", "1000.0 0.3 18.0", "6.0 1.0 10.0 0.7 2.5 0.3 0.4"}, 5, 60.0F},
      {"continuum model 5, code 0", MaterialMode::continuum, {"1 5 0.0 0", "0.0 2.0E6 1.0E6 0.1"}, 3, 1.0E6F},
      {"continuum model 5, code 1", MaterialMode::continuum,
       {"1 5 0.0 0", "1.0 2.0E6 1.0E6 0.1", "12.0 30.0", joint_curve}, 6, 12.0F},
      {"continuum model 5, code -1", MaterialMode::continuum,
       {"1 5 0.0 0", "-1.0 2.0E6 1.0E6 0.1", "12.0 30.0", joint_curve}, 6, 0.0F},
      {"beam model 1", MaterialMode::beam, {"1 1 24", "2.0E5 0.3"}, 2, 0.3F},
      {"beam model 2", MaterialMode::beam, {"1 2 24", "2.0E5 0.3", "5.0"}, 6, 4.0F},
      {"beam model 3", MaterialMode::beam, {"1 3 24", "2.0E5 0.3", "30.0 10.0 0.8 0.0 0.1 0.2"}, 7, 0.8F},
      {"beam model 4", MaterialMode::beam, {"1 4 24", "2.0E5 0.3", "6.0 1.0 10.0 0.7 2.5 0.3 0.4"}, 5, 60.0F},
      {"beam model 5, code 0", MaterialMode::beam, {"1 5 24", "0.0 2.0E6 1.0E6 0.1"}, 4, 0.1F},
      {"beam model 5, code 2", MaterialMode::beam, {"1 5 24", "2.0 2.0E6 1.0E6 0.1", "12.0 30.0", joint_curve}, 6,
       12.0F},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> records = {"2"};
    records.insert(records.end(), c.records.begin(), c.records.end());
    const bool continuum = c.mode == MaterialMode::continuum;
    records.push_back(continuum ? "2 1 0.0 0" : "2 1 25");
    records.push_back(continuum ? "500.0 0.25 17.0" : "3.0E4 0.2");
    ASSERT_EQ(read(records, 1, c.mode), 2);
    expect_next_record_is_after_materials();
    const kolv::MaterialTable& t = continuum ? pre->materials.CMAT : pre->materials.BMAT;
    EXPECT_FLOAT_EQ(t.at(1, c.slot), c.value);
    EXPECT_EQ(t.at(2, 1), continuum ? 500.0F : 3.0E4F);
    EXPECT_EQ(t.at(2, 3), -1.0F);
  }
}

struct MaterialDeck : kolv::test::PreprocessorProject {};

TEST_F(MaterialDeck, AnUndefinedMaterialStopsTheRunBeforeAnySolverInputIsWritten) {
  kolv::test::CheckedDeck deck;
  deck.materials = {"1", "1 1 0.0 0", "30000.0 0.5 0.0"};
  EXPECT_EQ(run(deck), 100);
  EXPECT_EQ(status(), 1);
  const std::vector<std::string> written = solver_input();
  ASSERT_FALSE(written.empty());
  EXPECT_NE(written.front().find("ERROR IN THE USER INPUT"), std::string::npos);
  EXPECT_EQ(written.back(), "  Material 1: Poisson's ratio = 0.5 must be below 0.5");
}

TEST_F(MaterialCards, NoMaterialsReadsOnlyTheCount) {
  EXPECT_EQ(read({"0"}, 1), 0);
  expect_next_record_is_after_materials();
}

}  // namespace
