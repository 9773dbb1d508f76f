// The network in the tables as a SPICE netlist for a DC operating point.
// Plain C++.
//
// Nodes are the contact numbers, the ground contact is node 0. Resistors and
// 0 V sources run from ctOut to ctIn, so the simulator's current for them
// has our sign; a voltage source runs from ctIn (its + terminal) to ctOut,
// so its branch current is ours negated. Wires and 0-ohm resistors become
// 0 V sources, whose currents the simulator reports. A part not joined to
// the ground is tied to node 0 at its lowest contact by a 0 V source, which
// carries no current, so the simulator accepts it.
#pragma once

#include <string>

namespace report_unit {

// Device names, as the netlist spells them for element e and for the tie
// of contact c.
std::string spiceName(int element);
std::string spiceTieName(int contact);

// The netlist. Its first line, which the simulator takes as the title,
// names the network file when there is one.
std::string spiceNetlist(const std::string& fileName);

}  // namespace report_unit
