// The mesh files of the plotting program: "PlotMesh.Mes", the mesh as the deck gives it, and
// "MeshFile.Mes", the mesh after the nodes of thin elements have moved. Each holds the title, the
// model counts, every node with its codes and coordinates and every element with its nodes; an
// element given with a negative number or by no card is written as absent.

#include <string>

#include "driver/second_pass_steps.hpp"
#include "kolv/file_names.hpp"
#include "kolv/format.hpp"
#include "kolv/text_writer.hpp"

namespace kolv {

namespace {

const Format title_record("(A60)");
const Format counts_record("(1X,I5,4(3X,I5))");
const Format node_record("(1X,I6,5I5,1X,2(E13.6,1X))");
const Format continuum_record("(9(1X,I6),I5,2(E11.4,1X))");
// A beam or truss record takes the first five fields of the continuum layout.
const Format member_record("(5(1X,I6))");

// The beams or the trusses: elements first + 1 to first + count, with the first four entries of
// their rows.
void write_members(Preprocessor& p, TextWriter& out, int first, int count) {
  for (int e = first + 1; e <= first + count; ++e) {
    if (p.element_kind(e) >= 1) {
      out.write(member_record, {e, p.element_value(e, 1), p.element_value(e, 2), p.element_value(e, 3),
                                p.element_value(e, 4)});
    } else {
      out.write(member_record, {-e, 0, 0, 0, 0});
    }
  }
}

}  // namespace

void WMESH(Preprocessor& p, int file_choice) {
  const int NUMNP = p.main.NUMNP;
  const int NCONT = p.main.NCONT;
  TextWriter out(p.frame.files, map_file_name(file_choice == 0 ? "PlotMesh.Mes" : "MeshFile.Mes"));
  out.write(title_record, {p.controls.title});
  out.write_free({" NUMNP   NCONT   NBEAM   NTRUSS  "});
  out.write(counts_record, {NUMNP, NCONT, p.NBEAM, p.NTRUSS});
  out.write_free({"    NODAL COORDINATES "});
  out.write_free({"   NODE  IDX  IDY  IDT  IEX  IEY       XC            YC "});
  for (int n = 1; n <= NUMNP; ++n) {
    out.write(node_record, {n, p.node_code(n, 1), p.node_code(n, 2), p.node_code(n, 3), p.node_code(n, 4),
                            p.node_code(n, 5), p.X(n), p.Y(n)});
  }
  if (NCONT > 0) {
    out.write_free({"    CONTINUUM ELEMENT INDEX "});
    out.record(
        "    NEL     I1     I2     I3     I4     M5     M6     M7     M8"
        "  MATC   THIC"
        "        DEN");
    for (int e = 1; e <= NCONT; ++e) {
      if (p.element_kind(e) >= 1) {
        out.write(continuum_record, {e, p.element_value(e, 1), p.element_value(e, 2), p.element_value(e, 3),
                                     p.element_value(e, 4), p.element_value(e, 5), p.element_value(e, 6),
                                     p.element_value(e, 7), p.element_value(e, 8), p.element_value(e, 9), p.THIC(e),
                                     p.DEN(e)});
      } else {
        out.write(continuum_record, {-e, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0F, 0.0F});
      }
    }
  }
  if (p.NBEAM > 0) {
    out.record("    BEAM ELEMENT INDEX  ");
    out.record("    NEL     I      J     MSEC    NODEK ");
    write_members(p, out, NCONT, p.NBEAM);
  }
  if (p.NTRUSS > 0) {
    out.record("    TRUSS ELEMENT INDEX ");
    out.record("    NEL     I      J     MATT    NODEK ");
    write_members(p, out, NCONT + p.NBEAM, p.NTRUSS);
  }
  out.write_free({"    0"});
  out.write_free({"    0"});
  out.close();
}

}  // namespace kolv
