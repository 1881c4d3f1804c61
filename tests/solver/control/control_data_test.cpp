// The control records of the solver input, read into the shared blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "kolv/errors.hpp"
#include "solver_test_support.hpp"

namespace {

using kolv::solver_test::InputDeck;
using kolv::solver_test::lines_of;

// Runs input decks through kolv::DREAD and checks what arrives in the shared blocks of the solver
// state s. An InputDeck starts as a small valid model; a test replaces single records, read()
// opens the text as input and calls DREAD, and the assertions look at s and the four returned
// integers. DREAD leaves the input unit where it stopped, so next_record() shows whether too much
// or too little was consumed, and it must follow read(). The parameterized fixtures build on the
// same class. The last tests need no deck: they call kolv::SELINT on a bare INTRULE and check its
// integration tables.
class ControlData : public kolv::solver_test::SolverTest {
 protected:
  // The fields start at -1 so that a value DREAD fails to set cannot pass for a 0 that was read,
  // as JRENUM is in the plain deck.
  struct Returned {
    int JRENUM = -1, IHTAB = -1, NHTAB = -1, JMAX = -1;
  };
  Returned read(const InputDeck& deck) {
    open_input(deck.text());
    Returned r;
    kolv::DREAD(s, r.JRENUM, r.IHTAB, r.NHTAB, r.JMAX);
    return r;
  }
  // The next record after the control data: the first node record.
  std::string next_record() {
    // Reading takes the record from the unit, so a second call would give the one after it.
    // Callers compare just the first six columns, the node number.
    std::string line;
    s.KVQ7DT.read_line(line);
    return line;
  }
};

TEST_F(ControlData, PlainDeckFillsTheBlocksAndStopsAtTheFirstNode) {
  InputDeck deck;
  deck.run_code = "  -11";
  deck.read3 = "    2     1     3    40     5     1     0     1";
  // The fifth value, 2, is not kept in CONTROL but comes back as IHTAB, which is why the CONTROL
  // values checked below jump from 1 (NKOTYP) to 6 (NITER).
  deck.read4 = "    1     7     3     1     2     6     0  2.500000000E-02";
  deck.read5 = "    0    12     1     4     9  7.500000000E-01";
  // The second value is NCORN. It is smaller than the 9 nodes of the next record, and that makes
  // IQUAD 1.
  deck.read6 = " -3.500000000E+00     4";
  deck.read7 = "    9     2     3     4     5     6";
  deck.read8 = "    7     8     9     1     0";
  deck.read9 = "  2.000000000E-03    25    33";
  deck.read10 = "    3     4";
  // The text -9.810000420 rounds to the same float as -9.81F, so GY0 can be compared exactly. The
  // two zeros at the end are ICX and ICY, hence no profile records follow.
  deck.read11 = "   44  1.500000000E+00 -9.810000420E+00     0     0";
  deck.read12 = "      1      0      0     55      0";
  const auto r = read(deck);

  EXPECT_EQ(s.SIZES.IRUN, -11);
  const kolv::CONTROL& c = s.CONTROL;
  EXPECT_EQ(std::vector<int>({c.KTYPE, c.KTYPEB, c.KBEAM, c.NSTEP, c.NOUTI, c.NFORMI}),
            std::vector<int>({2, 1, 3, 40, 5, 1}));
  EXPECT_EQ(std::vector<int>({c.NLOPT, c.ISTAGE, c.NREMIT, c.NKOTYP, c.NITER, c.ISCHEME}),
            std::vector<int>({1, 7, 3, 1, 6, 0}));
  EXPECT_EQ(c.TOL, 2.5e-2F);
  EXPECT_EQ(c.RELAX, 0.75F);
  EXPECT_EQ(std::vector<int>({r.JRENUM, r.IHTAB, r.NHTAB, r.JMAX}), std::vector<int>({0, 2, 4, 9}));
  EXPECT_EQ(s.EDGELD.NUMEST, 12);
  EXPECT_EQ(s.TEMPDAT.ITEMP, 1);
  EXPECT_EQ(s.WTAB[0], -3.5F);
  const kolv::SIZES& z = s.SIZES;
  EXPECT_EQ(std::vector<int>({z.NUMNP, z.NTRUSS, z.NBEAM, z.NCONT, z.NMATB, z.NMATR, z.NMATC, z.NCURV,
                              z.NLOAD, z.IBMPT, z.NUMLH, z.NUMSP}),
            std::vector<int>({9, 2, 3, 4, 5, 6, 7, 8, 9, 1, 3, 4}));
  // NUMEL is not a value of the deck. It is the sum of the truss, beam and continuum counts.
  EXPECT_EQ(z.NUMEL, 2 + 3 + 4);
  EXPECT_EQ(std::vector<int>({z.IU9, z.IU10, z.IU11, z.IU15}), std::vector<int>({9, 10, 11, 15}));
  EXPECT_EQ(s.SUBINC.DEMAX, 2e-3F);
  EXPECT_EQ(s.SUBINC.NSUBMAX, 25);
  EXPECT_EQ(c.GX0, 1.5F);
  EXPECT_EQ(c.GY0, -9.81F);
  EXPECT_EQ(s.SUBINC.INCOMP, 1);
  EXPECT_EQ(s.INTRULE.NCORN, 4);
  EXPECT_EQ(s.INTRULE.IQUAD, 1);  // 4 corner nodes of 9
  EXPECT_EQ(c.NRANGE, 0);
  // With no ranges, profiles or lists announced, the record after READ 12 is the first node. Any
  // other text here means that an optional record was expected or a fixed one left unread.
  EXPECT_EQ(next_record().substr(0, 6), "     1");
  // No lists: neither history file is opened.
  EXPECT_FALSE(std::filesystem::exists(project.project() / "THSTR.DAT"));
  EXPECT_FALSE(std::filesystem::exists(project.project() / "THDIS.DAT"));
}

TEST_F(ControlData, ConditionalRecordsAreReadOnlyWhenAnnounced) {
  InputDeck deck;
  // The leading 1 announces the range records; with 0, as in the plain deck, none are read and
  // NRANGE stays 0.
  deck.read5 = "    1     0     0     0     1  1.000000000E+00";
  deck.read6 = "  0.000000000E+00    12";
  // Twelve nodes and nine continuum elements, with NCORN 12 from the record before, keep the
  // history lists below within the model: elements up to 9, nodes up to 12.
  deck.read7 = "   12     0     0     9     0     0";
  // The first record holds the count, then comes one pair of limits per record. The limits of a
  // pair may be equal, as in 6 to 6.
  deck.ranges = {"    3", "  1.000000000E+00  4.000000000E+00", "  6.000000000E+00  6.000000000E+00",
                 "  9.500000000E+00  1.200000000E+01"};
  deck.read11 = "    0  0.000000000E+00 -1.000000000E+00     3     0";
  deck.profiles = {"  1.0 2.0 3.0 4.0 5.0 6.0"};
  // The counts are 3 history elements, 2 history nodes and, as the last value, 12 print steps. The
  // lists follow in that order and each begins on a new record, so the 12 steps take two records,
  // 10 and 2.
  deck.read12 = "      0      3      2      1     12";
  // Lists continue over records, ten values to a record.
  deck.lists = {"      1      5      9", "     11     12",
                "      1      2      3      4      5      6      7      8      9     10", "     11     12"};
  read(deck);

  const kolv::CONTROL& c = s.CONTROL;
  ASSERT_EQ(c.NRANGE, 3);
  EXPECT_EQ(c.RANGES[0], (std::array<float, 2>{1.0F, 4.0F}));
  EXPECT_EQ(c.RANGES[1], (std::array<float, 2>{6.0F, 6.0F}));
  EXPECT_EQ(c.RANGES[2], (std::array<float, 2>{9.5F, 12.0F}));
  EXPECT_EQ(c.ICX, 3);
  EXPECT_EQ(c.XPROF, (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(c.ICY, 0);
  // ICY is 0, so no y record is read and YPROF keeps its default, a constant 1 in the last place.
  EXPECT_EQ(c.YPROF, (std::array<float, 6>{0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(s.SUBINC.IHS, (std::vector<int>{1, 5, 9}));
  EXPECT_EQ(s.SUBINC.IHD, (std::vector<int>{11, 12}));
  EXPECT_EQ(s.SUBINC.IPRT, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(next_record().substr(0, 6), "     1");
  EXPECT_TRUE(std::filesystem::exists(project.project() / "THSTR.DAT"));
  EXPECT_TRUE(std::filesystem::exists(project.project() / "THDIS.DAT"));
}

TEST_F(ControlData, BothProfilesFollowInTurn) {
  InputDeck deck;
  // Any nonzero ICX or ICY announces its profile. The x record comes first, and swapped reading
  // would show in the signs. The y values also prove that reals may be written without a decimal
  // point.
  deck.read11 = "    0  0.000000000E+00 -1.000000000E+00     1     2";
  deck.profiles = {"  1.0 2.0 3.0 4.0 5.0 6.0", "  -1 -2 -3 -4 -5 -6"};
  read(deck);
  EXPECT_EQ(s.CONTROL.XPROF, (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(s.CONTROL.YPROF, (std::array<float, 6>{-1, -2, -3, -4, -5, -6}));
  EXPECT_EQ(next_record().substr(0, 6), "     1");
}

// A step runs at least one iteration, and scheme -1 at least two.
struct IterationCase {
  // NITER and ISCHEME are the values put into the deck; expected is the NITER left in CONTROL
  // after reading.
  int NITER, ISCHEME, expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of IterationCase.
void PrintTo(const IterationCase& c, std::ostream* os) { *os << "NITER " << c.NITER << ", ISCHEME " << c.ISCHEME; }

// ControlData is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class IterationCount : public ControlData, public ::testing::WithParamInterface<IterationCase> {};

TEST_P(IterationCount, FollowsTheScheme) {
  const IterationCase k = GetParam();
  InputDeck deck;
  // NITER and ISCHEME are the sixth and seventh values. They are set apart by blanks and not
  // aligned to columns, so values of any width, such as -4, can be inserted.
  deck.read4 = "    1     0     1     0     0 " + std::to_string(k.NITER) + " " + std::to_string(k.ISCHEME) +
               "  1.0E-03";
  read(deck);
  EXPECT_EQ(s.CONTROL.NITER, k.expected);
}

// The lower bound only raises: NITER 1 becomes 2 under scheme -1, while 5 stays 5. Under scheme 0
// both 0 and -4 become 1.
INSTANTIATE_TEST_SUITE_P(Cases, IterationCount,
                         ::testing::Values(IterationCase{1, -1, 2}, IterationCase{5, -1, 5},
                                           IterationCase{1, 0, 1}, IterationCase{0, 0, 1},
                                           IterationCase{-4, 0, 1}, IterationCase{0, -1, 2}));

TEST_F(ControlData, QuadraticFlagComesFromTheCornerCount) {
  InputDeck deck;
  read(deck);
  EXPECT_EQ(s.INTRULE.IQUAD, 0);  // NCORN 4 of NUMNP 4
}

TEST_F(ControlData, TitleIsCutTo49ColumnsAndShownAfterTheEditionLine) {
  InputDeck deck;
  // The title has 65 characters, so the cut falls inside "forty-nine". Its commas must come
  // through as text and not end the value.
  deck.title = "A title, with commas, that goes on well beyond forty-nine columns";
  // The edition has to be set before read(), because DREAD itself writes the edition line to the
  // console.
  s.edition = 1;
  read(deck);
  EXPECT_EQ(s.TITLES.TITLE49, deck.title.substr(0, 49));
  // The longer field is filled from the cut title, 49 characters and 31 blanks, so columns 50 and
  // beyond are lost here too.
  EXPECT_EQ(s.TITLES.TITLE80, deck.title.substr(0, 49) + std::string(31, ' '));
  const auto lines = lines_of(console_text());
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0], "    ");
  EXPECT_EQ(lines[1], " K O L V - Q7 (7.05)  Program is running - - - ");
  EXPECT_EQ(lines[2], deck.title.substr(0, 49));
}

TEST_F(ControlData, ShortTitleIsPaddedTo49Columns) {
  InputDeck deck;
  deck.title = "Short";
  read(deck);
  EXPECT_EQ(s.TITLES.TITLE49, "Short" + std::string(44, ' '));
}

TEST(EditionLine, EachEditionAnnouncesItself) {
  EXPECT_EQ(kolv::edition_line(1), " K O L V - Q7 (7.05)  Program is running - - - ");
  EXPECT_EQ(kolv::edition_line(7), " V E S K (7.05)      Program is running - - - ");
  EXPECT_EQ(kolv::edition_line(8), " V E S K plus (7.05) Program is running - - - ");
  // An unknown number gives an empty string, which the caller takes as no line at all: the next
  // test finds no empty line between the blank line and the title.
  EXPECT_TRUE(kolv::edition_line(2).empty());
  EXPECT_TRUE(kolv::edition_line(0).empty());
}

TEST_F(ControlData, UnknownEditionShowsOnlyTheBlankLineAndTheTitle) {
  s.edition = 2;
  InputDeck deck;
  read(deck);
  EXPECT_EQ(lines_of(console_text()), (std::vector<std::string>{"    ", "Test model" + std::string(39, ' ')}));
}

// A count beyond its table, or an input that breaks off, stops the run with a message naming the
// input file, and nothing is read past the table.
struct BadControl {
  // Becomes the last part of the test name, so it must be unique in the list and made of letters,
  // digits or underscores.
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*edit)(InputDeck&);
  // A fragment that must occur in the message file, not the whole message.
  const char* message;
};

void PrintTo(const BadControl& c, std::ostream* os) { *os << c.name; }

class ControlDataErrors : public ControlData, public ::testing::WithParamInterface<BadControl> {};

TEST_P(ControlDataErrors, StopWithMessageAndStatusOne) {
  InputDeck deck;
  GetParam().edit(deck);
  // The input is opened outside EXPECT_THROW, so a StopError counts only if it comes from DREAD.
  open_input(deck.text());
  int JRENUM = 0, IHTAB = 0, NHTAB = 0, JMAX = 0;
  EXPECT_THROW(kolv::DREAD(s, JRENUM, IHTAB, NHTAB, JMAX), kolv::StopError);
  const std::string message = message_file();
  EXPECT_NE(message.find("KVQ7DT.DAT"), std::string::npos) << message;
  EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
  EXPECT_EQ(status(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlDataErrors,
    ::testing::Values(
        BadControl{"TooManyRanges",
                   [](InputDeck& d) {
                     d.read5 = "    1     0     0     0     1  1.0";
                     // Only the count is given, without pairs. The limit must therefore be checked
                     // before the first pair is read, or the run would go on to take the next
                     // record as a range.
                     d.ranges = {"  101"};
                   },
                   "NRANGE = 101 IS ABOVE 100"},
        BadControl{"TooManyHistoryElements", [](InputDeck& d) { d.read12 = " 0 99991 0 1 0"; },
                   "NHS = 99991 IS ABOVE 99990"},
        BadControl{"TooManyHistoryNodes", [](InputDeck& d) { d.read12 = " 0 0 99991 1 0"; },
                   "NHD = 99991 IS ABOVE 99990"},
        BadControl{"TooManyPrintSteps", [](InputDeck& d) { d.read12 = " 0 0 0 1 1001"; },
                   "NPRT = 1001 IS ABOVE 1000"},
        BadControl{"LetterForAnInteger", [](InputDeck& d) { d.read7 = "    4     0     O     1     0     0"; },
                   "LINE 7, VALUE 3 IS NOT AN INTEGER: O"},
        BadControl{"RealForAnInteger", [](InputDeck& d) { d.read10 = "    1.5     0"; },
                   "VALUE 1 IS NOT AN INTEGER: 1.5"},
        BadControl{"TextForAReal", [](InputDeck& d) { d.read6 = "  level     4"; },
                   "VALUE 1 IS NOT A NUMBER: level"},
        // The history output walks the elements and nodes with their lists: each list ascending,
        // without repeats, within the model (one continuum element, four corner nodes).
        BadControl{"HistoryElementTwice",
                   [](InputDeck& d) {
                     d.read12 = " 0 2 0 1 0";
                     // Element 1 is valid in this model of one element, so the repeat alone is at
                     // fault.
                     d.lists = {" 1 1"};
                   },
                   "ENTRY 2 = 1 IS NOT ABOVE THE ENTRY BEFORE IT"},
        BadControl{"HistoryElementBeyondTheModel",
                   [](InputDeck& d) {
                     d.read12 = " 0 1 0 1 0";
                     d.lists = {" 2"};
                   },
                   "ENTRY 1 = 2 IS NOT IN 1 TO 1 (NUMEL)"},
        BadControl{"HistoryNodeZero",
                   [](InputDeck& d) {
                     d.read12 = " 0 0 1 1 0";
                     d.lists = {" 0"};
                   },
                   "ENTRY 1 = 0 IS NOT IN 1 TO 4 (NCORN)"},
        BadControl{"HistoryNodesDescending",
                   [](InputDeck& d) {
                     d.read12 = " 0 0 2 1 0";
                     // Both nodes lie within 1 to 4, so only their order can stop the run.
                     d.lists = {" 3 2"};
                   },
                   "ENTRY 2 = 2 IS NOT ABOVE THE ENTRY BEFORE IT"},
        BadControl{"BadListValue",
                   [](InputDeck& d) {
                     d.read12 = " 0 0 0 1 3";
                     d.lists = {" 1 2 x"};
                   },
                   "PRINT STEPS"},
        BadControl{"EndInsideARecord",
                   [](InputDeck& d) {
                     // Two of the five values are given. Lists, nodes and the rest are emptied so
                     // that no later record can supply the other three.
                     d.read12 = " 0 2";
                     d.lists.clear();
                     d.nodes.clear();
                     d.rest.clear();
                   },
                   "INSIDE THE RECORD"},
        BadControl{"EndInsideAProfile",
                   [](InputDeck& d) {
                     // ICX 0 and ICY 1 make the y profile the only one read. It breaks off after 3
                     // of its 6 values, with nothing behind it to complete them.
                     d.read11 = " 0 0.0 0.0 0 1";
                     d.profiles = {" 1 2 3"};
                     d.read12 = "";
                     d.nodes.clear();
                     d.rest.clear();
                   },
                   "Y BODY-FORCE PROFILE"}),
    [](const ::testing::TestParamInfo<BadControl>& info) { return std::string(info.param.name); });

TEST_F(ControlData, FileEndingBeforeTheTitleStops) {
  // The file holds the run code alone, so reading fails at the second record.
  open_input("    0\n");
  int JRENUM = 0, IHTAB = 0, NHTAB = 0, JMAX = 0;
  EXPECT_THROW(kolv::DREAD(s, JRENUM, IHTAB, NHTAB, JMAX), kolv::StopError);
  EXPECT_NE(message_file().find("READ 2 (TITLE)"), std::string::npos);
}

// The rule tables, checked against the rules' defining properties: n points ascending and symmetric
// about 0, weights summing to the interval's length 2, and each rule exact for the polynomials of
// its degree (the stored values have six decimals, hence the tolerance).
struct RuleFamily {
  int selector;
  const char* name;
  // Gauss rules with n points reach degree 2n - 1. The closed equally spaced rules reach n for odd
  // n and n - 1 for even n, and midpoints of equal layers reach 1 for every n.
  int exact_degree[5];  // by point count 1 to 5
};

void PrintTo(const RuleFamily& c, std::ostream* os) { *os << c.name; }

class IntegrationRules : public ::testing::TestWithParam<RuleFamily> {};

double moment(const std::array<float, 5>& x, const std::array<float, 5>& w, std::size_t n, int degree) {
  double sum = 0.0;
  // The sum is formed in double, so the error left is that of the stored values. For degree 0, pow
  // gives 1 even at the point x = 0, so the result is the plain sum of the weights.
  for (std::size_t i = 0; i < n; ++i) sum += double{w[i]} * std::pow(double{x[i]}, degree);
  return sum;
}

TEST_P(IntegrationRules, PointsWeightsAndExactness) {
  const RuleFamily& f = GetParam();
  kolv::INTRULE rules;
  // The first selector fills the four-point tables and the second the five-point tables. Passing
  // the same one twice allows the comparison between them at the end of the loop.
  kolv::SELINT(rules, f.selector, f.selector);
  for (std::size_t n = 1; n <= 5; ++n) {
    const auto& x = rules.XG5[n - 1];
    const auto& w = rules.WG5[n - 1];
    for (std::size_t i = 0; i < 5; ++i) {
      // Rows have a fixed length of five; the places after the n points must stay 0.
      if (i >= n) {
        EXPECT_EQ(x[i], 0.0F);
        EXPECT_EQ(w[i], 0.0F);
        continue;
      }
      // Point i is compared with its mirror image. For odd n the middle point is its own mirror,
      // which forces it to 0.
      EXPECT_FLOAT_EQ(x[i], -x[n - 1 - i]) << n << " points, point " << i + 1;
      if (i > 0) {
        EXPECT_LT(x[i - 1], x[i]);
      }
    }
    for (int degree = 0; degree <= f.exact_degree[n - 1]; ++degree) {
      // The integral of x^degree from -1 to 1: odd powers cancel, even ones give 2 / (degree + 1),
      // for example 2/3 for degree 2.
      const double exact = degree % 2 == 1 ? 0.0 : 2.0 / (degree + 1);
      EXPECT_NEAR(moment(x, w, n, degree), exact, 1e-5) << f.name << ", " << n << " points, degree " << degree;
    }
    // The rules of 1 to 4 points of the same family fill the four-point tables.
    if (n <= 4) {
      for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rules.XG4[n - 1][i], x[i]);
        EXPECT_EQ(rules.WG4[n - 1][i], w[i]);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Families, IntegrationRules,
                         ::testing::Values(RuleFamily{0, "GaussLegendre", {1, 3, 5, 7, 9}},
                                           RuleFamily{1, "NewtonCotes", {1, 1, 3, 3, 5}},
                                           RuleFamily{2, "EqualLayers", {1, 1, 1, 1, 1}}),
                         [](const ::testing::TestParamInfo<RuleFamily>& info) {
                           return std::string(info.param.name);
                         });

TEST(IntegrationRuleValues, GaussValuesAreCutAfterTheSixthDecimal) {
  kolv::INTRULE rules;
  kolv::SELINT(rules, 0, 0);
  // sqrt(3/5) = 0.7745967 and 8/9 = 0.8888889 would round up; the tables keep 0.774596 and 0.888888.
  EXPECT_EQ(rules.XG4[2][2], 0.774596F);
  EXPECT_EQ(rules.WG4[2][1], 0.888888F);
  // The exact values are 0.9061798 and 0.5688889; rounding would give 0.906180 and 0.568889.
  EXPECT_EQ(rules.XG5[4][4], 0.906179F);
  EXPECT_EQ(rules.WG5[4][2], 0.568888F);
}

TEST(IntegrationRuleValues, TwoPointClosedRuleIntegratesAtTheEnds) {
  kolv::INTRULE rules;
  kolv::SELINT(rules, 1, 1);
  EXPECT_EQ(rules.XG5[1][0], -1.0F);
  EXPECT_EQ(rules.XG5[1][1], 1.0F);
  EXPECT_EQ(rules.WG5[1][0], 1.0F);
  EXPECT_EQ(rules.WG5[1][1], 1.0F);
}

TEST(IntegrationRuleValues, SelectorsAreIndependentAndUnknownOnesChangeNothing) {
  kolv::INTRULE rules;
  // Selector 2 fills the four-point tables with equal layers, where two layers have their
  // midpoints at -0.5 and 0.5. Selector 7 is unknown, so the five-point weights keep their initial
  // zeros.
  kolv::SELINT(rules, 2, 7);
  EXPECT_EQ(rules.XG4[1][0], -0.5F);
  for (const auto& rule : rules.WG5) {
    for (float w : rule) EXPECT_EQ(w, 0.0F);
  }
}

}  // namespace
