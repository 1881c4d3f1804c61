// Beam type 0: the three beam materials of the uncarded lists (BMAT1) and the layered sections built
// by shape code (BSEC1): zones of layers over the section depth, the height of the reference axis
// above the bottom face and the reinforcement layers as point pairs.

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "deck/deck_records.hpp"
#include "kolv/dialog.hpp"
#include "materials/material_values.hpp"
#include "sections/beam_section_steps.hpp"

namespace kolv {

namespace {

const char* const section_group = "6.3.2.2.1";

bool nonlinear_material(int NLOPT) { return NLOPT != 0 && NLOPT != 2; }

// Rows 2 and 3: E, nu and, with nonlinear material, the yield value of a von Mises law.
void yield_row(std::span<float, material_slots> row, std::span<const float> list, bool nonlinear) {
  row[0] = list[0];
  row[1] = list[1];
  if (nonlinear) {
    row[2] = 0.0F;
    row[5] = list[2];
    row[6] = 1.0F;
  } else {
    row[2] = -1.0F;
  }
}

// The values of one section card of beam type 0.
struct LayeredCard {
  int S = 0;
  int i2 = 0;
  int i3 = 0;
  int NSTYPE = 0;
  int N = 0;  // layers
  int p = 0;
  float q = 0.0F;
  float t = 0.0F;
  float first_limit = 0.0F;
  float second_limit = 0.0F;
};

// The values of each shape code's card(s): one card, or two for NSTYPE 16.
int shape_values(int NSTYPE) {
  switch (NSTYPE) {
    case 2:
    case 9:
      return 2;
    case 6:
    case 11:
      return 3;
    case 3:
    case 10:
      return 4;
    case 19:
    case 20:
      return 5;
    case 4:
    case 15:
    case 16:
      return 6;
    case 7:
    case 8:
      return 7;
    case 5:
      return 8;
    default:
      return 0;
  }
}

[[noreturn]] void shape_not_available(Preprocessor& p, int NSTYPE) {
  const std::vector<std::string> lines = {std::string(header_52),
                                          deck::free_text({" NSTYPE = ", NSTYPE, " is not available "})};
  input_error_lines(p.frame, lines, 2, 100);
}

// Builds one section from its card and its shape values a (and b for NSTYPE 16).
class LayeredSection {
 public:
  LayeredSection(Preprocessor& p, const LayeredCard& card, sections::Section section)
      : p_(p), c_(card), s_(section), m_(p.materials) {
    r2_ = m_.BMAT.at(2, 1) / m_.BMAT.at(1, 1);
    r3_ = m_.RMAT.at(3, 1) / m_.BMAT.at(1, 1);
  }

  void build(std::span<const float> a, std::span<const float> b) {
    switch (c_.NSTYPE) {
      case 2:
        s_.zone(1, c_.N, 1, a[0], a[1]);
        axis(a[0] / 2.0F);
        if (p_.controls.KTYPEB == 0) shell_entries(a[0] * a[1]);
        break;
      case 3:
      case 10:
        two_parts(a, c_.NSTYPE == 3 ? 1 : 2);
        break;
      case 4: {
        s_.zone(1, c_.N, 1, a[0], a[5]);
        integer(13) = 3;
        axis((((a[0] - a[1]) * a[2] + a[3] * a[4]) * r3_ + a[0] * a[0] / 2.0F) / (r3_ * (a[4] + a[2]) + a[0]));
        s_.pair(1, a[1] - a[0] / 2.0F, a[2]);
        s_.pair(2, a[0] / 2.0F - a[3], a[4]);
        integer(12) = 2;
        if (p_.controls.KTYPEB == 0) {
          shell_entries(a[0] * a[5]);
          s_.pair(3, a[1] - a[0] / 2.0F, 0.0F);
          s_.pair(4, a[0] / 2.0F - a[3], 0.0F);
          // The meridional flag of a shell strip: its two bar layers count when either has an area.
          s_.pair(5, a[2] > 0.0F || a[4] > 0.0F ? 1.0F : 0.0F, 0.0F);
        }
        break;
      }
      case 5: {
        const float h = a[0] + a[1];
        const float w = two_parts(a, 1);
        integer(12) = 2;
        integer(13) = 3;
        axis(
            (((h - a[4]) * a[5] + a[6] * a[7]) * r3_ + (a[0] / 2.0F + a[1]) * a[0] * a[2] + a[1] * a[1] / 2.0F * a[3]) /
            (r3_ * (a[7] + a[5]) + a[0] * a[2] + a[1] * a[3]));
        s_.pair(1, a[4] - h / 2.0F, a[5] / w);
        s_.pair(2, h / 2.0F - a[6], a[7] / w);
        break;
      }
      case 6: {
        const LayerSplit m = split(a[1], a[0]);
        s_.zone(1, m.m1, 2, a[1], a[2]);
        s_.zone(3, m.m2, 1, a[0], a[2]);
        axis((a[0] * a[0] / 2.0F + (a[1] / 2.0F + a[0]) * r2_ * a[1]) / (a[0] + r2_ * a[1]));
        break;
      }
      case 7: {
        const float h = a[0] + a[5];
        const LayerSplit m = split(a[5], a[0]);
        s_.zone(1, m.m1, 2, a[5], a[6]);
        s_.zone(3, m.m2, 1, a[0], a[6]);
        integer(12) = 2;
        integer(13) = 3;
        axis((((a[0] - a[1]) * a[2] + a[3] * a[4]) * r3_ + a[0] * a[0] / 2.0F + (a[5] / 2.0F + a[0]) * r2_ * a[5]) /
             (r3_ * (a[4] + a[2]) + a[0] + r2_ * a[5]));
        s_.pair(1, a[1] + a[5] - h / 2.0F, a[2]);
        s_.pair(2, h / 2.0F - a[3], a[4]);
        break;
      }
      case 8: {
        const float h = a[0] + a[5];
        const LayerSplit m = split(a[0], a[5]);
        s_.zone(1, m.m1, 1, a[0], a[6]);
        s_.zone(3, m.m2, 2, a[5], a[6]);
        integer(12) = 2;
        integer(13) = 3;
        axis((((h - a[1]) * a[2] + (a[5] + a[3]) * a[4]) * r3_ + (a[0] / 2.0F + a[5]) * a[0] +
              a[5] / 2.0F * r2_ * a[5]) /
             (r3_ * (a[4] + a[2]) + a[0] + r2_ * a[5]));
        s_.pair(1, a[1] - h / 2.0F, a[2]);
        s_.pair(2, h / 2.0F - a[3] - a[5], a[4]);
        break;
      }
      case 9:
        s_.zone(1, c_.N, 2, a[0], a[1]);
        axis(a[0] / 2.0F);
        break;
      case 11: {
        const LayerSplit m = split(a[0], a[1]);
        s_.zone(1, m.m1, 1, a[0], a[2]);
        s_.zone(3, m.m2, 2, a[1], a[2]);
        axis(a[0] + a[1] - (a[0] * a[0] / 2.0F + (a[1] / 2.0F + a[0]) * r2_ * a[1]) / (a[0] + r2_ * a[1]));
        break;
      }
      case 15:
      case 16:
        flanged(a, b);
        break;
      case 19:
      case 20:
        equivalent(a);
        break;
      default:
        break;
    }
  }

 private:
  std::int32_t& integer(int word) { return s_.t.integer(s_.S, word); }
  void axis(float height) { s_.t.real(s_.S, 4) = height; }
  // The entries of a shell strip (beam condition code 0): five (zero) bar points and the
  // self-weight per unit of the section's area.
  void shell_entries(float area) {
    integer(12) = 5;
    s_.t.real(s_.S, 3) = c_.q / area;
  }
  LayerSplit split(float A, float B) {
    const std::optional<LayerSplit> m = CLAYR(A, B, c_.N);
    if (!m) sections::section_error(p_, section_group, c_.S, "gives a value that is not a finite number");
    return *m;
  }
  // The width divisor: the larger of two widths, 1 under beam condition code 3.
  float divisor(float width_a, float width_b) const {
    return p_.controls.KTYPEB == 3 ? 1.0F : std::max(width_a, width_b);
  }
  // NSTYPE 3, 5 and 10: an upper and a lower part of depths a1, a2 and widths a3, a4, both of the
  // material row given. Returns the width divisor.
  float two_parts(std::span<const float> a, int row) {
    const LayerSplit m = split(a[0], a[1]);
    const float w = divisor(a[3], a[2]);
    s_.zone(1, m.m1, row, a[0], a[2] / w);
    s_.zone(3, m.m2, row, a[1], a[3] / w);
    axis(((a[0] / 2.0F + a[1]) * a[0] * a[2] + a[1] * a[1] / 2.0F * a[3]) / (a[0] * a[2] + a[1] * a[3]));
    return w;
  }
  // NSTYPE 15 (row 2) and 16 (row 1 with two bar layers): top flange, web and bottom flange.
  void flanged(std::span<const float> a, std::span<const float> b) {
    const bool bars = c_.NSTYPE == 16;
    const int row = bars ? 1 : 2;
    const float w = divisor(a[5], a[3]);
    s_.zone(1, 2, row, a[0], a[3] / w);
    s_.zone(2, 6, row, a[1], a[4] / w);
    s_.zone(3, 2, row, a[2], a[5] / w);
    const float moment =
        (a[0] / 2.0F + a[1] + a[2]) * a[0] * a[3] + (a[1] / 2.0F + a[2]) * a[1] * a[4] + a[2] * a[2] / 2.0F * a[5];
    const float area = a[0] * a[3] + a[1] * a[4] + a[2] * a[5];
    if (!bars) {
      axis(moment / area);
      return;
    }
    const float h = a[0] + a[1] + a[2];
    integer(13) = 3;
    axis((((h - b[0]) * b[1] + b[2] * b[3]) * r3_ + moment) / (r3_ * (b[1] + b[3]) + area));
    int pairs = 0;
    if (b[1] != 0.0F) s_.pair(++pairs, b[0] - h / 2.0F, b[1] / w);
    if (b[3] != 0.0F) s_.pair(++pairs, h / 2.0F - b[2], b[3] / w);
    integer(12) = pairs;
  }
  // NSTYPE 19 (a web with two bar layers) and 20 (three zones): a section given by its depths W and
  // V above and below the reference axis, its width U, area and moment of inertia; the beam
  // materials become elastic.
  void equivalent(std::span<const float> a) {
    const float W = a[0];
    const float V = a[1];
    const float U = p_.controls.KTYPEB == 3 ? 1.0F : a[2];
    const float H = W + V;
    s_.t.flag(s_.S) = -1.0F;
    axis(V);
    if (c_.NSTYPE == 19) {
      const EquivalentWeb web = sections::equivalent_web(p_, V, W, U, a[3], a[4]);
      s_.zone(1, c_.N, 2, H, web.t);
      integer(12) = 2;
      integer(13) = 2;
      s_.pair(1, -(web.d1 - H / 2.0F + V), web.Ab);
      s_.pair(2, web.d2 - H / 2.0F + W, web.Ab);
    } else {
      s_.t.first_limit(s_.S) = 1.0E30F;
      s_.t.second_limit(s_.S) = 1.0E30F;
      const EquivalentZones zones = sections::equivalent_zones(p_, V, W, U, a[3], a[4]);
      s_.zone(1, 2, 2, 0.2F * H, zones.w1);
      s_.zone(2, 6, 2, 0.6F * H, zones.w2);
      s_.zone(3, 2, 2, 0.2F * H, zones.w3);
    }
    const std::array<float, 7> properties = {
        W, c_.NSTYPE == 19 ? W : V, U, a[3], a[4], m_.BMAT.at(2, 1), m_.BMAT.at(2, 2)};
    for (int k = 0; k < 7; ++k) s_.t.real(s_.S, 11 + k) = properties[static_cast<std::size_t>(k)];
    for (int row = 1; row <= 3; ++row) {
      m_.BMAT.at(row, 3) = -1.0F;
      m_.RMAT.at(row, 3) = -1.0F;
    }
  }

  Preprocessor& p_;
  const LayeredCard& c_;
  sections::Section s_;
  MaterialTables& m_;
  float r2_ = 0.0F;  // modular ratios of material rows 2 and 3 to row 1
  float r3_ = 0.0F;
};

}  // namespace

void BMAT1(Preprocessor& p) {
  MaterialTables& m = p.materials;
  m.BMAT.clear();
  m.beam_count = 3;
  const bool nonlinear = nonlinear_material(p.controls.NLOPT);
  std::array<float, 8> main{};
  std::array<float, 3> second{};
  std::array<float, 3> third{};
  // Each list is checked as it is read: its E and Poisson's ratio, the main material's friction
  // angle and cohesion.
  using material_values::require_elastic_constants;
  deck::read_reals(p, "6.3.1", std::span(main).first(nonlinear ? 8 : 2));
  require_elastic_constants(p, "6.3.1", "Main material", main[0], main[1]);
  if (nonlinear) material_values::require_friction_and_cohesion(p, "6.3.1", "Main material", main[2], main[3]);
  deck::read_reals(p, "6.3.1", std::span(second).first(nonlinear ? 3 : 2));
  require_elastic_constants(p, "6.3.1", "Second material", second[0], second[1]);
  deck::read_reals(p, "6.3.1", std::span(third).first(nonlinear ? 3 : 2));
  require_elastic_constants(p, "6.3.1", "Bar material", third[0], third[1]);

  const auto row = m.BMAT.row(1);
  row[0] = main[0];
  row[1] = main[1];
  if (nonlinear) {
    drucker_prager_constants(row, main[2], main[3], std::span<const float, 4>(main.data() + 4, 4));
  } else {
    row[2] = -1.0F;
  }
  yield_row(m.BMAT.row(2), second, nonlinear);
  yield_row(m.BMAT.row(3), third, nonlinear);
  sections::copy_beam_materials(p, material_slots - 1);
}

void BSEC1(Preprocessor& p) {
  const int count = sections::read_section_count(p, "6.3.2.1");
  for (int i = 0; i < count; ++i) {
    LayeredCard c;
    deck::read(p, section_group,
               {&c.S, &c.i2, &c.i3, &c.NSTYPE, &c.N, &c.p, &c.q, &c.t, &c.first_limit, &c.second_limit});
    sections::Section s = sections::start_section(p, section_group, c.S);
    s.head(c.i2, c.i3);
    BeamSectionTables& t = p.sections;
    t.real(c.S, 1) = static_cast<float>(c.p);
    t.real(c.S, 2) = c.t;
    t.real(c.S, 3) = c.q;
    t.first_limit(c.S) = c.first_limit;
    t.second_limit(c.S) = c.second_limit;

    const int values = shape_values(c.NSTYPE);
    if (values == 0) shape_not_available(p, c.NSTYPE);
    std::array<float, 8> a{};
    std::array<float, 4> b{};
    deck::read_reals(p, c.NSTYPE == 16 ? "6.3.2.2.2-1" : "6.3.2.2.2",
                     std::span(a).first(static_cast<std::size_t>(values)));
    if (c.NSTYPE == 16) deck::read_reals(p, "6.3.2.2.2-2", b);
    LayeredSection(p, c, s).build(a, b);
    sections::check_section(p, section_group, c.S);
  }
}

}  // namespace kolv
