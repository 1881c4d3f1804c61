// TEMPINC and TEMPGET: element temperatures by time and the thermal strains they give, loaded until
// a displacement correction brings them and then removed from the strain once.

#include "solver/temperature_loads.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "kolv/errors.hpp"
#include "kolv/file_names.hpp"
#include "kolv/format.hpp"
#include "solver/solver.hpp"

namespace kolv {

namespace {

// Reads time blocks of element face temperatures, interpolates between them and turns the changes
// into strains. The file is read when TEMPINC is called with T equal to start, and that call also
// clears the sums, so it has to come first. TEMPINC adds each change to the loaded amounts,
// thermal_correction_applied moves a share of them to the carried amounts, and
// thermal_step_started clears the carried ones. TEMPGET turns both pairs into a mean strain and a
// curvature. All of this state lives in TEMPDAT.
const char* const file_name = "..\\ELTEMP.DAT";
constexpr float end_of_blocks = -1.0F;

// Reads "..\ELTEMP.DAT", naming the file and the line in its messages.
class TemperatureFile {
 public:
  TemperatureFile(Solver& s, int NUMEL) : s_(s), NUMEL_(NUMEL) {
    try {
      in_.open(s.files, map_file_name(file_name));
    } catch (const FileError&) {
      stop({" THE FILE IS MISSING OR CANNOT BE OPENED"});
    }
  }

  [[noreturn]] void stop(std::initializer_list<std::string> details) {
    std::vector<std::string> records = {" ERROR IN THE TEMPERATURE FILE " + std::string(file_name)};
    records.insert(records.end(), details.begin(), details.end());
    error_stop(s_, records);
  }
  [[noreturn]] void stop_at_line(const std::string& detail) {
    stop({" LINE " + std::to_string(in_.record_number()) + ": " + detail});
  }

  void text_line(const char* what) {
    std::string line;
    if (!in_.read_line(line)) stop({" THE FILE ENDS AFTER LINE " + std::to_string(in_.record_number()) + ",",
                                    " BEFORE " + std::string(what)});
  }

  void values(const char* what, std::initializer_list<ValueTarget> targets) {
    const ReadResult result = read_free(in_, targets);
    if (result) return;
    if (result.status == ReadStatus::end_of_file) {
      stop({" THE FILE ENDS AFTER LINE " + std::to_string(in_.record_number()) + ",", " INSIDE " + std::string(what)});
    }
    // values_read counts the good values before the bad one, so two good values give VALUE 3 in
    // the message.
    const std::string value = std::string(what) + ", VALUE " + std::to_string(result.values_read + 1);
    if (result.status == ReadStatus::out_of_range) {
      stop({" LINE " + std::to_string(in_.record_number()) + ": " + value + " IS OUT OF RANGE:", " " + result.token});
    }
    stop_at_line(value + " IS NOT A NUMBER");
  }

  void materials(TEMPDAT& t) {
    for (;;) {
      int m = 0;
      float a = 0.0F;
      values("A MATERIAL RECORD", {&m, &a});
      // The closing -1 is tested before the range check, which would otherwise reject it. The free
      // read still asks for two values, so the closing record needs a second number.
      if (m == -1) return;
      if (m < 1 || m > temperature_material_capacity) {
        stop_at_line("MATERIAL " + std::to_string(m) + " IS NOT IN 1 TO " +
                     std::to_string(temperature_material_capacity));
      }
      t.ALPHA[static_cast<std::size_t>(m - 1)] = a;
    }
  }

  // The next block; false after the closing time -1.
  bool block(TemperatureBlock& b) {
    text_line("THE TEXT LINE OF A TIME BLOCK");
    values("THE TIME OF A BLOCK", {&b.time});
    // The closing time ends the file's data at once: no second text line or element record is read
    // after it. The exact comparison works because -1 has an exact float value.
    if (b.time == end_of_blocks) return false;
    text_line("THE SECOND TEXT LINE OF A TIME BLOCK");
    for (;;) {
      ElementTemperature e;
      values("AN ELEMENT RECORD", {&e.element, &e.material, &e.t1, &e.t2});
      if (e.element == -1) return true;
      if (e.element < 1 || e.element > NUMEL_) {
        stop_at_line("ELEMENT " + std::to_string(e.element) + " IS NOT IN 1 TO " + std::to_string(NUMEL_));
      }
      // Material 0 is allowed here and marks an element as not heated, while the material records
      // themselves start at 1.
      if (e.material < 0 || e.material > temperature_material_capacity) {
        stop_at_line("MATERIAL " + std::to_string(e.material) + " OF ELEMENT " + std::to_string(e.element) +
                     " IS NOT IN 0 TO " + std::to_string(temperature_material_capacity));
      }
      b.elements.push_back(e);
    }
  }

  std::size_t line() const { return in_.record_number(); }

 private:
  Solver& s_;
  int NUMEL_;
  TextReader in_;
};

// The whole file into t: materials, blocks (the first at time 0) and the first block's materials.
void read_temperature_file(Solver& s, TEMPDAT& t, int NUMEL) {
  if (NUMEL > temperature_element_capacity) {
    error_stop(s, {" ERROR IN THE TEMPERATURE LOADS",
                   " NUMEL = " + std::to_string(NUMEL) + " IS ABOVE " + std::to_string(temperature_element_capacity)});
  }
  TemperatureFile file(s, NUMEL);
  file.text_line("THE MATERIALS");
  file.text_line("THE MATERIALS");
  file.materials(t);
  t.blocks.clear();
  for (;;) {
    TemperatureBlock b;
    if (!file.block(b)) break;
    if (t.blocks.empty()) {
      // The first block's own time is replaced by 0, so later times are compared with 0 and not
      // with what the file gave.
      b.time = 0.0F;
    } else if (!(b.time > t.blocks.back().time)) {
      file.stop({" THE BLOCK ENDING AT LINE " + std::to_string(file.line()) + " HAS THE TIME " + short_real(b.time) +
                     ",",
                 " NOT ABOVE THE TIME " + short_real(t.blocks.back().time) + " OF THE BLOCK BEFORE IT"});
    }
    t.blocks.push_back(std::move(b));
  }
  // The first interval runs from block 0 to block 1, so interpolate_changes reads blocks[1]
  // without a test of its own.
  if (t.blocks.size() < 2) {
    file.stop({" IT HOLDS " + std::to_string(t.blocks.size()) + " TIME BLOCK" + (t.blocks.size() == 1 ? "" : "S") +
               ", AT LEAST TWO ARE NEEDED"});
  }
}

// The face temperature changes since the last call (DT1, DT2).
void interpolate_changes(Solver& s, float T, float start, int NUMEL) {
  TEMPDAT& t = s.TEMPDAT;
  const auto n = static_cast<std::size_t>(std::max(NUMEL, 0));
  if (T == start) {
    t.ITMAT.assign(n, 0);
    t.DT1.assign(n, 0.0F);
    t.DT2.assign(n, 0.0F);
    t.loaded1.assign(n, 0.0F);
    t.loaded2.assign(n, 0.0F);
    t.carried1.assign(n, 0.0F);
    t.carried2.assign(n, 0.0F);
    // Materials without a record in the file keep an expansion of 0 and so give no strain.
    t.ALPHA.fill(0.0F);
    read_temperature_file(s, t, NUMEL);
    t.last.clear();
    for (const ElementTemperature& e : t.blocks[0].elements) {
      // Only the first block sets the materials that heated and TEMPGET look up; the material
      // numbers of later blocks do not alter ITMAT.
      t.ITMAT[static_cast<std::size_t>(e.element - 1)] = e.material;
      t.last.push_back(e);
    }
    t.previous = 0;
    t.TP = 0.0F;
    t.TN = t.blocks[1].time;
    t.exhausted = false;
  }
  const auto at = [](std::vector<float>& v, int e) -> float& { return v[static_cast<std::size_t>(e - 1)]; };
  // The last temperatures were already reached in an earlier call, so the change is zero from here
  // on.
  if (t.exhausted) {
    std::fill(t.DT1.begin(), t.DT1.end(), 0.0F);
    std::fill(t.DT2.begin(), t.DT2.end(), 0.0F);
    return;
  }
  // Moves the interval on until it holds T. With block times 0, 10 and 20, T = 15 gives TP 10 and
  // TN 20; T = 25 runs past the end and takes the branch for the last block.
  while (T < t.TP || T > t.TN) {
    t.previous += 1;
    t.TP = t.TN;
    if (t.previous + 1 >= t.blocks.size()) {
      // Past the last block: the temperatures go to that block's and stay there.
      t.exhausted = true;
      std::map<int, const ElementTemperature*> before;
      for (const ElementTemperature& e : t.last) before[e.element] = &e;
      std::fill(t.DT1.begin(), t.DT1.end(), 0.0F);
      std::fill(t.DT2.begin(), t.DT2.end(), 0.0F);
      for (const ElementTemperature& e : t.blocks[t.previous].elements) {
        const auto old = before.find(e.element);
        // An element without an earlier temperature has nothing to be compared with, so its change
        // stays 0.
        if (old == before.end()) continue;
        at(t.DT1, e.element) = e.t1 - old->second->t1;
        at(t.DT2, e.element) = e.t2 - old->second->t2;
      }
      t.last = t.blocks[t.previous].elements;
      return;
    }
    t.TN = t.blocks[t.previous + 1].time;
  }
  // The previous block's temperatures, then the interpolation towards the next block's.
  for (const ElementTemperature& e : t.blocks[t.previous].elements) {
    // DT1 and DT2 serve as working space here: they hold temperatures until the last loop turns
    // them into changes.
    at(t.DT1, e.element) = e.t1;
    at(t.DT2, e.element) = e.t2;
  }
  std::vector<ElementTemperature> now;
  for (const ElementTemperature& e : t.blocks[t.previous + 1].elements) {
    float& d1 = at(t.DT1, e.element);
    float& d2 = at(t.DT2, e.element);
    // From 20 at TP = 0 to 120 at TN = 10, T = 5 gives 20 + 5 * 100 / 10 = 70. If the last call
    // left 20, the change becomes 50.
    const float t1 = d1 + (T - t.TP) * (e.t1 - d1) / (t.TN - t.TP);
    const float t2 = d2 + (T - t.TP) * (e.t2 - d2) / (t.TN - t.TP);
    now.push_back({e.element, e.material, t1, t2});
    d1 = t1;
    d2 = t2;
  }
  // The change since the last call.
  for (const ElementTemperature& e : t.last) {
    at(t.DT1, e.element) -= e.t1;
    at(t.DT2, e.element) -= e.t2;
  }
  // Replaced only after the subtraction, which still needs the temperatures of the call before.
  t.last = std::move(now);
}

}  // namespace

void TEMPINC(Solver& s, float T, float start, int NUMEL) {
  interpolate_changes(s, T, start, NUMEL);
  TEMPDAT& t = s.TEMPDAT;
  for (std::size_t e = 0; e < t.DT1.size(); ++e) {
    t.loaded1[e] += t.DT1[e];
    t.loaded2[e] += t.DT2[e];
  }
}

void thermal_correction_applied(TEMPDAT& t, float share) {
  for (std::size_t e = 0; e < t.loaded1.size(); ++e) {
    const float brought1 = share * t.loaded1[e];
    const float brought2 = share * t.loaded2[e];
    t.carried1[e] += brought1;
    t.carried2[e] += brought2;
    t.loaded1[e] -= brought1;
    t.loaded2[e] -= brought2;
  }
}

void thermal_step_started(TEMPDAT& t) {
  std::fill(t.carried1.begin(), t.carried1.end(), 0.0F);
  std::fill(t.carried2.begin(), t.carried2.end(), 0.0F);
}

// The range tests come before the lookup, so an element number outside the table, or a table not
// yet filled, simply counts as not heated.
bool heated(const TEMPDAT& t, int e) {
  return t.ITEMP != 0 && e >= 1 && static_cast<std::size_t>(e) <= t.ITMAT.size() &&
         t.ITMAT[static_cast<std::size_t>(e - 1)] != 0;
}

// The mean of the two face changes gives the strain and their difference over DEPTH the curvature,
// so DEPTH must not be 0. With an expansion of 1e-5, changes of 50 and 30 and a depth of 0.2, EPST
// is 4e-4 and CURVT is 1e-3. The values ending in 0 come from the carried part in the same way.
ThermalStrains TEMPGET(const TEMPDAT& t, int IEL, float DEPTH) {
  ThermalStrains strains;
  if (IEL < 1 || static_cast<std::size_t>(IEL) > t.ITMAT.size()) return strains;
  const auto e = static_cast<std::size_t>(IEL - 1);
  const int m = t.ITMAT[e];
  // Material 0 has no entry in ALPHA; an expansion of 0 stands in for it.
  const float a = m >= 1 && m <= temperature_material_capacity ? t.ALPHA[static_cast<std::size_t>(m - 1)] : 0.0F;
  strains.EPST = a * (t.loaded1[e] + t.loaded2[e]) / 2.0F;
  strains.CURVT = a * (t.loaded1[e] - t.loaded2[e]) / DEPTH;
  strains.EPST0 = a * (t.carried1[e] + t.carried2[e]) / 2.0F;
  strains.CURVT0 = a * (t.carried1[e] - t.carried2[e]) / DEPTH;
  return strains;
}

}  // namespace kolv
