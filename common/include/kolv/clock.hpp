#pragma once
// The time of day, for elapsed-time reporting.

namespace kolv {

struct TimeOfDay {
  int hour = 0;        // 0 to 23
  int minute = 0;      // 0 to 59
  int second = 0;      // 0 to 59 (60 in a leap second)
  int hundredths = 0;  // 0 to 99
};

// The local time of day, to hundredths of a second.
TimeOfDay time_of_day();

}  // namespace kolv
