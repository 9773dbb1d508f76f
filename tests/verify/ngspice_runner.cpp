/*
 * Turns the network in the tables into an ngspice netlist and reads the solved currents and
 * potentials back. spiceCircuitFromTables must run while the wanted network is still in the
 * tables; its result carries the netlist plus the vector names and signs needed to decode the
 * output. runNgspice then works from those results alone: it writes one file per circuit and a
 * control script, runs ngspice once and sorts the printed values by circuit index. The element and
 * contact lists of both steps are indexed from 1, so entry 0 stays unused.
 */
#include "verify/ngspice_runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>

#include "network_unit/network_unit.h"

namespace nu = network_unit;

namespace verify {

namespace {

// Seventeen significant digits bring a double back unchanged when the text is read again.
std::string number(double v) {
  char s[40];
  std::snprintf(s, sizeof s, "%.17g", v);
  return s;
}

std::string nodeName(int contact) {
  char s[8];
  std::snprintf(s, sizeof s, "n%d", contact);
  return s;
}

// A root is its own parent, so a contact no element touches is its own root.
int findRoot(std::vector<int>& parent, int c) {
  while (parent[static_cast<std::size_t>(c)] != c) c = parent[static_cast<std::size_t>(c)];
  return c;
}

// The path is made absolute because the run changes into this directory before the shell opens the
// output file; a relative path would then be resolved from the wrong place. The process id keeps
// parallel test runs apart.
std::string workDir() {
  const char* base = std::getenv("VOLTARO_TEST_OUT");
  std::string dir = std::string(base && *base ? base : "/tmp") + "/ngspice-" + std::to_string(getpid());
  mkdir(dir.c_str(), 0755);
  char absolute[4096];
  return realpath(dir.c_str(), absolute) ? std::string(absolute) : dir;
}

}  // namespace

bool ngspiceAvailable() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/ngspice").c_str(), X_OK) == 0) return true;
  return false;
}

SpiceCircuit spiceCircuitFromTables() {
  const int n = nu::elementCount;
  // Node 0 is the ground contact, and one contact of every part that is
  // not joined to it (its lowest), so no part floats.
  std::vector<int> parent(nu::MAX_CONTACTS + 1);
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<bool> used(nu::MAX_CONTACTS + 1, false);
  for (int e = 1; e <= n; ++e) {
    used[nu::elements[e].ctIn] = used[nu::elements[e].ctOut] = true;
    // Resistors and sources join contacts just as wires do, so a root stands for a connected part,
    // not for equal potential.
    parent[static_cast<std::size_t>(findRoot(parent, nu::elements[e].ctIn))] = findRoot(parent, nu::elements[e].ctOut);
  }
  std::vector<int> tied(nu::MAX_CONTACTS + 1, 0);  // per root
  const bool grounded = nu::groundContact != 0 && used[nu::groundContact];
  // The ground claims its part before the loop below. With elements 1-2, 2-3 and 5-6 and the
  // ground on 3, contacts 3 and 5 become node 0, while 1, 2 and 6 keep their own nodes.
  if (grounded) tied[static_cast<std::size_t>(findRoot(parent, nu::groundContact))] = nu::groundContact;
  for (int c = 1; c <= nu::MAX_CONTACTS; ++c) {
    const auto root = static_cast<std::size_t>(findRoot(parent, c));
    if (used[static_cast<std::size_t>(c)] && tied[root] == 0) tied[root] = c;
  }
  auto node = [&](int c) {
    std::string name = "0";
    if (tied[static_cast<std::size_t>(findRoot(parent, c))] != c) name = nodeName(c);
    return name;
  };

  SpiceCircuit sc;
  sc.elements = n;
  sc.currentVector.assign(static_cast<std::size_t>(n) + 1, "");
  sc.currentSign.assign(static_cast<std::size_t>(n) + 1, 1.0);
  std::ostringstream net;
  net << "voltaro network\n.options gminsteps=0 srcsteps=0\n";
  for (int e = 1; e <= n; ++e) {
    const nu::TElement& el = nu::elements[e];
    const std::string in = node(el.ctIn), out = node(el.ctOut), id = std::to_string(e);
    const auto k = static_cast<std::size_t>(e);
    // A resistance of exactly zero goes to the last branch, since it can be written as a 0 V
    // source.
    if (el.kind == nu::ekResistor && el.value != 0.0) {
      // A 0 V source in series reads the current from ctOut to ctIn.
      net << "re" << id << ' ' << out << " me" << id << ' ' << number(el.value) << '\n';
      net << "vme" << id << " me" << id << ' ' << in << " dc 0\n";
      sc.currentVector[k] = "vme" + id + "#branch";
    } else if (el.kind == nu::ekVoltage) {
      // ctIn is the + terminal; ngspice counts the current into it.
      net << "ve" << id << ' ' << in << ' ' << out << " dc " << number(el.value) << '\n';
      sc.currentVector[k] = "ve" + id + "#branch";
      // With 10 V across 5 ohm ngspice reports -2 A for the source; the sign turns this into +2 A.
      sc.currentSign[k] = -1.0;
    } else {  // wires and 0-ohm resistors
      // A 0 V source holds both ends at one potential and still yields a branch current, counted
      // from ctOut to ctIn as for resistors.
      net << "vw" << id << ' ' << out << ' ' << in << " dc 0\n";
      sc.currentVector[k] = "vw" + id + "#branch";
    }
  }
  net << ".end\n";
  double maxVolt = 0.0, minOhm = 1.0, maxOhm = 1.0;
  bool anyResistor = false;
  for (int e = 1; e <= n; ++e) {
    const nu::TElement& el = nu::elements[e];
    if (el.kind == nu::ekVoltage) maxVolt = std::max(maxVolt, el.value);
    if (el.kind == nu::ekResistor && el.value > 0.0) {
      // The first resistor replaces the starting 1.0; otherwise a lone 100 ohm would leave the
      // minimum at 1.
      minOhm = anyResistor ? std::min(minOhm, el.value) : el.value;
      maxOhm = anyResistor ? std::max(maxOhm, el.value) : el.value;
      anyResistor = true;
    }
  }
  // For 10 V and a smallest resistor of 0.5 ohm this gives 2e-13 A.
  sc.currentFloor = 1e-14 * maxVolt / minOhm;
  sc.potentialFloor = 1e-12 * maxVolt;
  sc.wellConditioned = maxOhm <= 1e8 * minOhm;
  sc.netlist = net.str();
  // Only the ground's own part is listed: in other parts node 0 was put on an arbitrary contact,
  // so their potentials carry no meaning for the drawing.
  if (grounded)
    for (int c = 1; c <= nu::MAX_CONTACTS; ++c)
      if (used[static_cast<std::size_t>(c)] &&
          findRoot(parent, c) == findRoot(parent, nu::groundContact))
        sc.groundedContacts.push_back(c);
  return sc;
}

bool runNgspice(const std::vector<SpiceCircuit>& circuits, std::vector<SpiceResult>& results, std::string& message) {
  const std::string dir = workDir();
  std::ofstream control(dir + "/batch.sp");
  control << "voltaro batch\n.control\nset noaskquit\nset numdgt=17\n";
  for (std::size_t i = 0; i < circuits.size(); ++i) {
    const std::string file = "c" + std::to_string(i) + ".cir";  // ngspice runs in dir
    // The temporary stream closes at the end of the statement, so the netlist is fully on disk
    // before ngspice starts.
    std::ofstream(dir + "/" + file) << circuits[i].netlist;
    std::string deviceValues;
    for (const std::string& v : circuits[i].currentVector)
      if (!v.empty() && v.front() == '@') deviceValues += ' ' + v;
    // The index after BEGIN ties the printed values to their circuit even when others print
    // nothing. Destroying the plots afterwards keeps old vectors out of the next circuit's output.
    control << "source " << file << "\nop\necho BEGIN " << i << "\nprint all\n";
    if (!deviceValues.empty()) control << "print" << deviceValues << "\n";
    control << "echo END\ndestroy all\n";
  }
  control << "quit\n.endc\n.end\n";
  // Closing flushes the script, which ngspice reads while this function is still running.
  control.close();

  const std::string out = dir + "/batch.out";
  const std::string cmd = "cd '" + dir + "' && ngspice -b batch.sp > '" + out + "' 2> batch.err";
  if (std::system(cmd.c_str()) == -1) {
    message = "could not start ngspice";
    return false;
  }
  // Only circuits whose operating point was found print anything.
  std::vector<std::map<std::string, double>> values(circuits.size());
  std::vector<bool> printed(circuits.size(), false);
  std::ifstream in(out);
  // -1 means outside a BEGIN/END block, where lines are ignored.
  long current = -1;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("BEGIN ", 0) == 0) {
      current = std::stol(line.substr(6));
      continue;
    }
    if (line == "END") {
      current = -1;
      continue;
    }
    if (current < 0 || current >= static_cast<long>(circuits.size())) continue;
    const auto eq = line.find(" = ");
    if (eq == std::string::npos) continue;
    std::string name = line.substr(0, eq);
    // "v(n3)" becomes "n3", the name the potential lookup uses; branch names such as "vme1#branch"
    // stay as they are.
    if (name.rfind("v(", 0) == 0 && name.back() == ')') name = name.substr(2, name.size() - 3);
    values[static_cast<std::size_t>(current)][name] = std::strtod(line.c_str() + eq + 3, nullptr);
    printed[static_cast<std::size_t>(current)] = true;
  }
  if (!std::getenv("VOLTARO_KEEP_NGSPICE")) std::filesystem::remove_all(dir);
  results.assign(circuits.size(), SpiceResult{});
  for (std::size_t i = 0; i < circuits.size(); ++i) {
    const SpiceCircuit& sc = circuits[i];
    SpiceResult& r = results[i];
    r.current.assign(static_cast<std::size_t>(sc.elements) + 1, 0.0);
    r.potential.assign(nu::MAX_CONTACTS + 1, 0.0);
    // A circuit without an operating point keeps ok false and zeros, and does not fail the batch.
    if (!printed[i]) continue;
    r.ok = true;
    const auto& v = values[i];
    for (int e = 1; e <= sc.elements; ++e) {
      const auto it = v.find(sc.currentVector[static_cast<std::size_t>(e)]);
      // Once a circuit printed anything, a missing current ends the whole call, leaving later
      // results unfilled.
      if (it == v.end()) {
        message = "ngspice printed no " + sc.currentVector[static_cast<std::size_t>(e)] + " for circuit " + std::to_string(i);
        return false;
      }
      r.current[static_cast<std::size_t>(e)] = sc.currentSign[static_cast<std::size_t>(e)] * it->second;
    }
    for (int c : sc.groundedContacts) {
      const auto it = v.find(sc.nodePrefix + std::to_string(c));
      r.potential[static_cast<std::size_t>(c)] = it == v.end() ? 0.0 : it->second;  // node 0 is not printed
    }
  }
  return true;
}

}  // namespace verify
