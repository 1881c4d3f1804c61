/*
 * Writes the model's counts to KEYDIM.TMP as five free-format records, whose order is fixed by the
 * sequence of writes.
 */
#include "reader/reader.hpp"

#include "kolv/file_names.hpp"
#include "kolv/text_writer.hpp"

namespace kolv {

void write_model_dimensions(const Reader& r) {
  TextWriter keydim(r.frame.files, map_file_name("KEYDIM.TMP"), WriteMode::read_back);
  keydim.write_free({r.quadratic});
  keydim.write_free({r.NUMNP, r.NCONT, r.NBEAM, r.NTRUSS});
  // Without continuum elements NUMEST goes out as 0, whatever the reader holds.
  keydim.write_free({r.NCONT == 0 ? 0 : r.NUMEST, r.activity_rows, r.largest_history, r.largest_NSTMCH});
  keydim.write_free({r.NLOAD, r.NLOAD == 0 ? 0 : r.NUMLH, r.NLOAD == 0 ? 0 : r.NUMSP});
  keydim.write_free({r.list_counts[0], r.list_counts[1], r.list_counts[2]});
  keydim.close();
}

}  // namespace kolv
