// The product's SPICE netlist: its text on a small network, and ngspice's
// operating point of it against our analysis on the generated networks.
// The suite's own netlist (ngspice_runner) stays an independent reference;
// here it lends only its error floors and the batch run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "network/network_builder.h"
#include "network_unit/network_unit.h"
#include "report_unit/netlist.h"
#include "verify/network_generator.h"
#include "verify/ngspice_runner.h"
#include "verify/spice_agreement.h"
#include "verify/test_scale.h"

using namespace verify;
namespace nu = network_unit;

namespace {

void putContact(int n) { nu::contacts[n].used = 1; }

using testnet::appendElement;

// Ground on contact 2; contacts 5 and 6 form a part of their own; a label
// from a damaged file carries a line break.
TEST(Netlist, NodesTiesAndComments) {
  nu::clearNetwork();
  for (int c : {1, 2, 3, 5, 6}) putContact(c);
  nu::groundContact = 2;
  appendElement(nu::ekVoltage, 1, 2, 1.5, "1.5");
  appendElement(nu::ekResistor, 1, 3, 4700, "4K7");
  appendElement(nu::ekResistor, 3, 2, 0.0, "0");
  appendElement(nu::ekWire, 6, 5, 0.0, "");
  appendElement(nu::ekResistor, 5, 6, 0.1, std::string("a\nR9 1"));
  EXPECT_EQ(report_unit::spiceNetlist("n.vlt"),
            "* Voltaro network n.vlt\n"
            "* nodes: contact numbers; the ground contact 2 is node 0\n"
            "* element 1: voltage source \"1.5\"\n"
            "V1 1 0 DC 1.5\n"
            "* element 2: resistor \"4K7\"\n"
            "R2 3 1 4700\n"
            "* element 3: resistor \"0\"\n"
            "VR3 0 3 DC 0\n"
            "* element 4: wire\n"
            "VW4 5 6 DC 0\n"
            "* element 5: resistor \"a?R9 1\"\n"
            "R5 6 5 0.1\n"
            "* contact 5 is not joined to the ground: tied to node 0\n"
            "VT5 5 0 DC 0\n"
            ".op\n.end\n");

  // Without a ground every part is tied, at its lowest contact.
  nu::groundContact = 0;
  const std::string noGround = report_unit::spiceNetlist("");
  EXPECT_EQ(noGround.substr(0, noGround.find('\n')), "* Voltaro network");
  EXPECT_NE(noGround.find("VT1 1 0 DC 0\n"), std::string::npos) << noGround;
  EXPECT_NE(noGround.find("VT5 5 0 DC 0\n"), std::string::npos) << noGround;
  EXPECT_NE(noGround.find("V1 1 2 DC 1.5\n"), std::string::npos) << noGround;
  nu::clearNetwork();
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// ngspice reads our netlist as we mean it: its currents and potentials are
// ours within 1e-6 of the largest, as the suite holds its own netlist to.
TEST(Netlist, NgspiceAgreesOnGeneratedNetworks) {
  if (!ngspiceAvailable()) GTEST_SKIP() << "ngspice is not installed";
  std::vector<SpiceCircuit> circuits;
  std::vector<std::string> names;
  std::vector<CircuitValues> ours;
  const auto& fams = families();
  const int count = scaled(200);
  for (int i = 0; i < count; ++i) {
    const auto seed = static_cast<std::uint64_t>(9000 + i);
    const Network net = i % 2 == 0 ? randomNetwork(seed) : fams[static_cast<std::size_t>(i) % fams.size()].make(seed);
    ASSERT_TRUE(drawNetwork(net));
    nu::buildEquations();
    nu::solveEquations();
    if (!nu::circuitValid) continue;
    SpiceCircuit sc = spiceCircuitFromTables();  // for its floors and grounded contacts
    if (!sc.wellConditioned) continue;
    sc.netlist = report_unit::spiceNetlist(net.family);
    sc.nodePrefix = "";
    for (int e = 1; e <= nu::elementCount; ++e) {
      const auto k = static_cast<std::size_t>(e);
      const std::string name = lower(report_unit::spiceName(e));
      sc.currentVector[k] = name[0] == 'r' ? "@" + name + "[i]" : name + "#branch";
      sc.currentSign[k] = nu::elements[e].kind == nu::ekVoltage ? -1.0 : 1.0;
    }
    circuits.push_back(sc);
    names.push_back(net.family + " seed " + std::to_string(seed) + "\n" + describeTables() + sc.netlist);
    ours.push_back(valuesFromTables());
  }
  std::vector<SpiceResult> spice;
  std::string message;
  ASSERT_TRUE(runNgspice(circuits, spice, message)) << message;
  for (std::size_t i = 0; i < circuits.size(); ++i) {
    ASSERT_TRUE(spice[i].ok) << "ngspice found no operating point for " << names[i];
    expectAgreement(circuits[i], spice[i], ours[i], names[i]);
  }
  std::printf("[ info     ] %d networks, %zu valid and compared with ngspice\n", count, circuits.size());
  EXPECT_GT(circuits.size(), static_cast<std::size_t>(count / 4));
}

}  // namespace
