// The outcome of a calculation as data: every element's current with the
// contacts in the direction of flow, every used contact with its potential.
// The command line and the exports read this instead of the raw tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace report_unit {

struct TElementReport {
  int element = 0;
  std::uint8_t kind = 0;
  std::uint8_t ctIn = 0;
  std::uint8_t ctOut = 0;
  double value = 0.0;
  std::string label;
  double current = 0.0;    // signed: positive from ctOut to ctIn
  std::uint8_t from = 0;   // where the current enters the element
  std::uint8_t to = 0;     // where it leaves
};

struct TContactReport {
  int contact = 0;
  int x = 0;
  int y = 0;
  bool known = false;      // joined to the ground in a valid circuit
  double potential = 0.0;  // volt, meaningful only when known
};

struct TReport {
  bool valid = false;
  std::string reason;      // why not valid; empty when valid
  std::vector<TElementReport> elements;
  std::vector<TContactReport> contacts;  // the used ones, by number
};

// Runs the analysis as "calculate" does, without the step trace. With no
// elements nothing is computed and the result is false, as the window's
// "no elements" refusal.
bool calculate();

// The status-line word for an empty network, also the command line's reason.
constexpr char NO_ELEMENTS[] = "no elements";

// The tables and the last calculation as a report. `calculated` is what
// calculate() returned.
TReport collectReport(bool calculated);

// The kind as a word: "wire", "resistor", "voltage source".
std::string kindName(std::uint8_t kind);

// Shortest decimal text that reads back as the same double; "." as the
// point whatever the locale.
std::string exactNumber(double value);

}  // namespace report_unit
