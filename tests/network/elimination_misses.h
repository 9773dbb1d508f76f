// A network whose plain double elimination gets two currents wrong: it
// gives -0 and 0 for elements 2 and 6, whose exact currents are 5.86e-57 A
// and -5.86e-57 A; the other currents it gets right. Found with the test
// generator and the exact solver. The analysis tests and the tests of the
// outputs hold it to the exact values.
#pragma once

#include <vector>

#include "network_builder.h"

namespace testnet {

inline const std::vector<Spec> kWrongByElimination = {
    {R, 1, 2, 3.5905037886813199e-08}, {V, 3, 2, 7.7773502983994373e-28}, {V, 4, 5, 146379980978.70361},
    {R, 4, 2, 269660519848.07312},      {R, 5, 2, 6.1649518856156659e-10}, {R, 3, 6, 474167877557.09772},
    {R, 1, 6, 1.3271103561179718e+29}};

// Its exact currents, rounded once (by the test suite's exact solver).
inline const std::vector<double> kWrongByEliminationExact = {
    -0x1.2649f0afc59b4p-187, 0x1.2649f0afc59b4p-187, 0x1.15ede45ad6791p-1, -0x1.15ede45ad6791p-1,
    0x1.15ede45ad6791p-1,    -0x1.2649f0afc59b4p-187, 0x1.2649f0afc59b4p-187};

}  // namespace testnet
