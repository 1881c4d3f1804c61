#pragma once
// The mesh file of a cantilever of two beams along x that more than one end-to-end test runs:
// three nodes 2 apart, node 1 clamped, the others free in x, y and rotation, beam section 1.

namespace kolv::test {

inline constexpr const char* cantilever_mesh =
    "Cantilever\n"
    "three nodes along x\n"
    "    3    0    2    0\n"
    "Nodes\n"
    " NODE  IDX  IDY  IDT  IEX  IEY     X     Y\n"
    "    1    1    1    1    1    1   0.0   0.0\n"
    "    2    0    0    0    1    1   2.0   0.0\n"
    "    3    0    0    0    1    1   4.0   0.0\n"
    "Beam elements\n"
    "  NEL    I    J MSEC NODEK\n"
    "    1    1    2    1    0\n"
    "    2    2    3    1    0\n";

}  // namespace kolv::test
