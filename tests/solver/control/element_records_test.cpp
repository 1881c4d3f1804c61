// The element records of "T9.TMP": a continuum, a beam and a truss record written through the
// record file and read back, checked word by word against the layout of each kind.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "solver/element_records.hpp"
#include "temp_folder.hpp"

namespace {

using Word = std::uint32_t;

Word I(std::int32_t v) { return std::bit_cast<Word>(v); }
Word R(float v) { return std::bit_cast<Word>(v); }

template <std::size_t N>
void add(std::vector<Word>& w, const std::array<std::int32_t, N>& values) {
  for (const std::int32_t v : values) w.push_back(I(v));
}
template <std::size_t N>
void add(std::vector<Word>& w, const std::array<float, N>& values) {
  for (const float v : values) w.push_back(R(v));
}

// Distinct values for every word: integers from first on, reals a quarter above.
template <std::size_t N>
std::array<std::int32_t, N> ints(std::int32_t first) {
  std::array<std::int32_t, N> a{};
  for (std::size_t i = 0; i < N; ++i) a[i] = first + static_cast<std::int32_t>(i);
  return a;
}
template <std::size_t N>
std::array<float, N> reals(float first) {
  std::array<float, N> a{};
  for (std::size_t i = 0; i < N; ++i) a[i] = first + 0.25F + static_cast<float>(i);
  return a;
}

kolv::ContinuumRecord continuum_record() {
  kolv::ContinuumRecord r;
  r.NEL = 17;
  r.NNODE = 6;
  r.MIDLST = {5, 7, 0, -1};
  r.NODES = ints<8>(101);
  r.LM = ints<16>(201);
  r.IMAT = 3;
  r.IPT = 2;
  r.NGP = 2;
  r.XY = reals<16>(300.0F);
  r.THICK = 0.5F;
  r.JCODE = -2.0F;
  r.IEDGE = 7.0F;
  r.YFRX = 0.125F;
  r.YFRY = -1.5F;
  return r;
}

// The words of the continuum record in the order of its layout, 60 words.
std::vector<Word> continuum_words(const kolv::ContinuumRecord& r) {
  std::vector<Word> w = {I(r.NEL), I(r.NNODE)};
  add(w, r.MIDLST);  // words 3-6
  add(w, r.NODES);   // 7-14
  add(w, r.LM);      // 15-30
  w.insert(w.end(), {I(r.IMAT), I(r.IPT), I(r.NGP)});  // 31-33
  add(w, r.XY);      // 34-49
  w.insert(w.end(), {R(r.THICK), R(r.JCODE), R(r.IEDGE), R(r.YFRX), R(r.YFRY)});  // 50-54
  w.resize(60, 0);   // 55-60 not used
  return w;
}

kolv::BeamRecord beam_record() {
  kolv::BeamRecord r;
  r.NEL = 23;
  r.NODEI = 4;
  r.NODEJ = 9;
  r.LM = {11, 12, 13, 21, 22, 23, 0, 0, 0};
  r.MATZ = {1, 2, 3};
  r.MATR = 4;
  r.IBAR = 5;
  r.NGPB = 3;
  r.NLAY = {6, 7, 8};
  r.NBAR = 2;
  r.NDOF = 0;
  r.LAYMOD = 1;
  r.NDOF9 = 1;
  r.ITYPB = 12;
  r.XLEN = 5.0F;
  r.THZ = {0.1F, 0.2F, 0.3F};
  r.COSA = 0.6F;
  r.SINA = 0.8F;
  r.WZ = {1.0F, 1.5F, 2.5F};
  r.XI = -3.0F;
  r.YI = 4.5F;
  r.YTOP = 0.35F;
  r.BARSW = -1.0F;
  r.SWT = 24.0F;
  r.XOUT = 1.0E30F;
  r.YOUT = 2.75F;
  r.YFRX = 0.5F;
  r.YFRY = 0.75F;
  r.IHISB = 2.0F;
  r.SHRK = 0.8333F;
  r.BPROP = reals<7>(40.0F);
  r.FSW = 0.44444445F;
  return r;
}

// The words of the beam record in the order of its layout, 54 words.
std::vector<Word> beam_words(const kolv::BeamRecord& r) {
  std::vector<Word> w = {I(r.NEL), I(r.NODEI), I(r.NODEJ)};
  add(w, r.LM);  // 4-12
  add(w, r.MATZ);  // 13-15
  w.insert(w.end(), {I(r.MATR), I(r.IBAR), I(r.NGPB)});  // 16-18
  add(w, r.NLAY);  // 19-21
  w.insert(w.end(), {I(r.NBAR), I(r.NDOF), I(r.LAYMOD), I(r.NDOF9), I(r.ITYPB), R(r.XLEN)});  // 22-27
  add(w, r.THZ);  // 28-30
  w.insert(w.end(), {R(r.COSA), R(r.SINA)});  // 31-32
  add(w, r.WZ);  // 33-35
  w.insert(w.end(), {R(r.XI), R(r.YI), R(r.YTOP), R(r.BARSW), R(r.SWT), R(r.XOUT), R(r.YOUT), R(r.YFRX), R(r.YFRY),
                     R(r.IHISB), R(r.SHRK)});  // 36-46
  add(w, r.BPROP);  // 47-53
  w.push_back(R(r.FSW));  // 54
  return w;
}

kolv::TrussRecord truss_record() {
  kolv::TrussRecord r;
  r.NEL = 31;
  r.NODEI = 2;
  r.NODEJ = 8;
  r.LM = ints<36>(501);
  r.SN1 = reals<8>(0.0F);
  r.SN2 = reals<8>(10.0F);
  r.IHOST1 = 5;
  r.IHOST2 = 6;
  r.ME = 1;
  r.MS = 1;
  r.E = 2.1E5F;
  r.SIGYC = 240.0F;
  r.EPSYC = 240.0F / 2.1E5F;
  r.SIGYT = -360.0F;
  r.EPSYT = -360.0F / 2.1E5F;
  r.EPSCR = 3.5E-3F;
  r.EPSILONF = -0.05F;
  r.SIGPB = 1.0E30F;
  r.XPB = 1.0E30F;
  r.EPS0 = 1.0E-4F;
  r.STRSI = 21.0F;
  r.I = 8.0E-6F;
  r.XL0 = 2.9997F;
  r.A = 3.0E-3F;
  r.YMAX = 0.05F;
  r.WL = 0.25F;
  r.Kslip = 1.0E4F;
  r.Cmax = 2.0F;
  r.Cres = 0.5F;
  r.Umax = 0.01F;
  r.Ures = 0.02F;
  r.SLIPA = 0.1F;
  r.YFRX = 1.25F;
  r.YFRY = -0.5F;
  r.NONLIN = 1;
  return r;
}

// The words of the truss record in the order of its layout, 89 words.
std::vector<Word> truss_words(const kolv::TrussRecord& r) {
  std::vector<Word> w = {I(r.NEL), I(r.NODEI), I(r.NODEJ)};
  add(w, r.LM);   // 4-39
  add(w, r.SN1);  // 40-47
  add(w, r.SN2);  // 48-55
  w.insert(w.end(), {0, 0});  // 56-57 work values, zero in the file
  w.insert(w.end(), {I(r.IHOST1), I(r.IHOST2), I(r.ME), I(r.MS)});  // 58-61
  w.insert(w.end(), {R(r.E), R(r.SIGYC), R(r.EPSYC), R(r.SIGYT), R(r.EPSYT), R(r.EPSCR), R(r.EPSILONF), R(r.SIGPB),
                     R(r.XPB), R(r.EPS0), R(r.STRSI), R(r.I), R(r.XL0), R(r.A), R(r.YMAX), R(r.WL), R(r.Kslip),
                     R(r.Cmax), R(r.Cres), R(r.Umax), R(r.Ures), R(r.SLIPA), R(r.YFRX), R(r.YFRY)});  // 62-85
  w.push_back(I(r.NONLIN));  // 86
  w.resize(89, 0);  // 87-89 not used
  return w;
}

// The words of record n (from 1) of a file of records of the given length, as many as asked.
std::vector<Word> words_on_file(const std::filesystem::path& path, std::size_t record_length, std::size_t n,
                                std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<Word> words(count);
  const std::size_t start = (n - 1) * record_length;
  if (bytes.size() < start + 4 * count) return {};
  std::memcpy(words.data(), bytes.data() + start, 4 * count);
  return words;
}

template <class Record>
bool same_bytes(const Record& a, const Record& b) {
  return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

TEST(ElementRecords, EachKindIsWrittenWordByWordAndReadBack) {
  kolv::test::TempProject folder;
  const std::filesystem::path path = folder.root() / "T9.TMP";
  const kolv::ContinuumRecord c = continuum_record();
  const kolv::BeamRecord b = beam_record();
  const kolv::TrussRecord t = truss_record();
  {
    kolv::RecordFile file;
    file.open(path, kolv::element_record_bytes, true);
    kolv::write_element_record(file, c);
    kolv::write_element_record(file, b);
    kolv::write_element_record(file, t);
    file.close();
  }
  EXPECT_EQ(std::filesystem::file_size(path), 3 * kolv::element_record_bytes);
  const std::size_t length = kolv::element_record_bytes;
  EXPECT_EQ(words_on_file(path, length, 1, 60), continuum_words(c));
  EXPECT_EQ(words_on_file(path, length, 2, 54), beam_words(b));
  EXPECT_EQ(words_on_file(path, length, 3, 89), truss_words(t));
  // A few words by their byte offsets: IMAT at 120, IEDGE at 204, XLEN at 104, FSW at 212, NONLIN at 340.
  EXPECT_EQ(words_on_file(path, length, 1, 31).back(), I(3));
  EXPECT_EQ(words_on_file(path, length, 1, 52).back(), R(7.0F));
  EXPECT_EQ(words_on_file(path, length, 2, 27).back(), R(5.0F));
  EXPECT_EQ(words_on_file(path, length, 2, 54).back(), R(0.44444445F));
  EXPECT_EQ(words_on_file(path, length, 3, 86).back(), I(1));

  kolv::RecordFile file;
  file.open(path, kolv::element_record_bytes, false);
  kolv::ContinuumRecord c2;
  kolv::BeamRecord b2;
  kolv::TrussRecord t2;
  ASSERT_TRUE(kolv::read_element_record(file, c2));
  ASSERT_TRUE(kolv::read_element_record(file, b2));
  ASSERT_TRUE(kolv::read_element_record(file, t2));
  EXPECT_TRUE(same_bytes(c, c2));
  EXPECT_TRUE(same_bytes(b, b2));
  EXPECT_TRUE(same_bytes(t, t2));
  // At the end of the file the buffer keeps its record.
  EXPECT_FALSE(kolv::read_element_record(file, c2));
  EXPECT_TRUE(same_bytes(c, c2));
}

}  // namespace
