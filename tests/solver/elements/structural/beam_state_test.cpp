// The beam state record: every table at its word, and the record's passage through a state file.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "solver/beam_package.hpp"
#include "solver/beam_state.hpp"
#include "temp_folder.hpp"

namespace {

using kolv::BSTATE;

// The single-precision value of word w (from 1) of a record image.
float word(const std::array<std::byte, kolv::beam_state_bytes>& image, std::size_t w) {
  float v = 0.0F;
  std::memcpy(&v, image.data() + 4 * (w - 1), 4);
  return v;
}

struct Placed {
  const char* name;
  float& (*cell)(BSTATE&);
  std::size_t word;
};

TEST(BeamState, TablesLieAtTheirWords) {
  // Word numbers: KCOND (i, j) at 2 + (i-1) + 5(j-1); SPTM (v, p, r) at 61 + 250(r-1) + 5(p-1) + v-1;
  // EPSM at 1311 + 150(r-1) + 3(p-1) + v-1; SPTR at 2061 + ..., EPSR at 3311 + ...; SFOR (v, k) at
  // 4067 + 5(k-1) + v-1.
  const Placed cells[] = {
      {"KCOND(1,1)", [](BSTATE& s) -> float& { return s.kcond(1, 1); }, 2},
      {"KCOND(5,9)", [](BSTATE& s) -> float& { return s.kcond(5, 9); }, 46},
      {"KCOND(2,3)", [](BSTATE& s) -> float& { return s.kcond(2, 3); }, 13},
      {"FCOND(5)", [](BSTATE& s) -> float& { return s.FCOND[4]; }, 51},
      {"UTOT(1)", [](BSTATE& s) -> float& { return s.UTOT[0]; }, 52},
      {"UTOT(9)", [](BSTATE& s) -> float& { return s.UTOT[8]; }, 60},
      {"SPTM(1,1,1)", [](BSTATE& s) -> float& { return s.sptm(1, 1, 1); }, 61},
      {"SPTM(5,50,5)", [](BSTATE& s) -> float& { return s.sptm(5, 50, 5); }, 1310},
      {"SPTM(3,7,2)", [](BSTATE& s) -> float& { return s.sptm(3, 7, 2); }, 61 + 250 + 30 + 2},
      {"EPSM(1,1,1)", [](BSTATE& s) -> float& { return s.epsm(1, 1, 1); }, 1311},
      {"EPSM(3,50,5)", [](BSTATE& s) -> float& { return s.epsm(3, 50, 5); }, 2060},
      {"SPTR(2,3,4)", [](BSTATE& s) -> float& { return s.sptr(2, 3, 4); }, 2061 + 750 + 10 + 1},
      {"EPSR(1,5,2)", [](BSTATE& s) -> float& { return s.epsr(1, 5, 2); }, 3311 + 150 + 12},
      {"EPSR(3,50,5)", [](BSTATE& s) -> float& { return s.epsr(3, 50, 5); }, 4060},
      {"FREM(1)", [](BSTATE& s) -> float& { return s.FREM[0]; }, 4061},
      {"SFOR(1,1)", [](BSTATE& s) -> float& { return s.sfor(1, 1); }, 4067},
      {"SFOR(3,2)", [](BSTATE& s) -> float& { return s.sfor(3, 2); }, 4074},
      {"SFOR(5,5)", [](BSTATE& s) -> float& { return s.sfor(5, 5); }, 4091},
      {"EFOR(1)", [](BSTATE& s) -> float& { return s.EFOR[0]; }, 4092},
      {"EFOR(6)", [](BSTATE& s) -> float& { return s.EFOR[5]; }, 4097},
  };
  BSTATE state;
  state.NEL = 77;
  float value = 1.0F;
  for (const Placed& c : cells) c.cell(state) = value++;
  const auto image = kolv::pack(state);
  std::int32_t first = 0;
  std::memcpy(&first, image.data(), 4);
  EXPECT_EQ(first, 77);
  value = 1.0F;
  for (const Placed& c : cells) EXPECT_EQ(word(image, c.word), value++) << c.name;

  BSTATE back;
  kolv::unpack(image, back);
  EXPECT_EQ(kolv::pack(back), image);
}

TEST(BeamState, RecordsPassThroughAStateFileInOrder) {
  kolv::test::TempProject folder;
  kolv::RecordFile file;
  file.open(folder.work() / "T10.TMP", kolv::beam_state_bytes, true);
  BSTATE a;
  a.NEL = 3;
  a.sptm(2, 4, 1) = -2.5F;
  BSTATE b;
  b.NEL = -4;
  b.EFOR[5] = 8.0F;
  kolv::write_state_record(file, a);
  kolv::write_state_record(file, b);
  EXPECT_EQ(file.record_count(), 2U);
  file.rewind();
  BSTATE r;
  ASSERT_TRUE(kolv::read_state_record(file, r));
  EXPECT_EQ(kolv::pack(r), kolv::pack(a));
  ASSERT_TRUE(kolv::read_state_record(file, r));
  EXPECT_EQ(kolv::pack(r), kolv::pack(b));
  EXPECT_FALSE(kolv::read_state_record(file, r));
}

// The report of a collapse and the test that tells it from a missing support see a beam as yielding
// when a main-body point or a bar layer of any row is in plastic flow (flag 1) or cut off (2).
TEST(BeamState, PlasticPointsAreSeenInEveryRowAndInTheBars) {
  struct Case {
    bool bar;
    int point;
    int row;
    float flag;
  };
  for (const Case& c : {Case{false, 1, 1, 1.0F}, Case{false, 50, 5, 2.0F}, Case{true, 3, 2, 1.0F}}) {
    BSTATE st;
    st.NEL = 1;
    // Stresses alone do not make a point plastic.
    st.sptm(2, 1, 1) = 100.0F;
    st.sptr(2, 1, 1) = 100.0F;
    auto bytes = pack(st);
    EXPECT_FALSE(kolv::beam_points_plastic(bytes));
    (c.bar ? st.sptr(1, c.point, c.row) : st.sptm(1, c.point, c.row)) = c.flag;
    bytes = pack(st);
    EXPECT_TRUE(kolv::beam_points_plastic(bytes)) << c.bar << " " << c.point << " " << c.row;
  }
  // A record of another length is no beam's.
  EXPECT_FALSE(kolv::beam_points_plastic(std::span<const std::byte>()));
}

}  // namespace
