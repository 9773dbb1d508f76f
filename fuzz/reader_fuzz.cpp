// Fuzzes the network file reader and everything that reads what it
// accepts. A file the reader rejects must leave the network on screen
// exactly as it was; a file it accepts must leave tables that hold no
// out-of-range number, no element on a free contact, and that save and load
// back unchanged; then it goes through the window as an opened file does:
// drawn, calculated (its fault marked or its results shown), reported as
// text and JSON, written as a netlist and as a picture, all offscreen.
#include <QApplication>
#include <QJsonDocument>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Unit1/Unit1.h"
#include "Unit1/export_command.h"
#include "Unit1/layers.h"
#include "debug_unit/debug_unit.h"
#include "io_unit/file_record.h"
#include "io_unit/io_unit.h"
#include "network_unit/network_unit.h"
#include "report_unit/netlist.h"
#include "report_unit/report.h"
#include "report_unit/report_formats.h"
#include "result_unit/result_unit.h"
#include "tests/io/table_snapshot.h"

using namespace network_unit;
using io_test::Tables;

namespace {

// Field by field, so padding bytes do not count.
bool same(const Tables& a, const Tables& b) {
  if (a.elementCount != b.elementCount || a.groundContact != b.groundContact) return false;
  for (int e = 1; e <= MAX_ELEMENTS; ++e) {
    const TElement& p = a.elements[e];
    const TElement& q = b.elements[e];
    if (p.kind != q.kind || p.ctIn != q.ctIn || p.ctOut != q.ctOut ||
        std::memcmp(&p.value, &q.value, sizeof p.value) != 0 || p.text.str() != q.text.str())
      return false;
  }
  for (int k = 1; k <= MAX_CONTACTS; ++k) {
    const TContact& p = a.contacts[k];
    const TContact& q = b.contacts[k];
    if (p.used != q.used || p.x != q.x || p.y != q.y) return false;
    if (a.potentials[k].known != b.potentials[k].known ||
        std::memcmp(&a.potentials[k].voltage, &b.potentials[k].voltage, sizeof(double)) != 0)
      return false;
  }
  return true;
}

void fail(const char* what) {
  std::fprintf(stderr, "reader_fuzz: %s\n", what);
  std::abort();
}

// A small network with a ground and potentials, as after a calculation.
void putNetworkOnScreen() {
  clearNetwork();
  elementCount = 2;
  elements[1] = TElement{ekResistor, 1, 2, 470.0, {}};
  elements[1].text.assign("470");
  elements[2] = TElement{ekVoltage, 2, 1, 5.0, {}};
  elements[2].text.assign("5");
  contacts[1] = TContact{1, 100, 100};
  contacts[2] = TContact{1, 300, 100};
  groundContact = 1;
  potentials[2] = TPotential{1, 5.0};
}

bool contactFits(int n) { return n >= 1 && n <= MAX_CONTACTS; }

void checkLoadedTables() {
  if (elementCount > MAX_ELEMENTS) fail("element count");
  if (groundContact > MAX_CONTACTS) fail("ground");
  for (int e = 1; e <= MAX_ELEMENTS; ++e) {
    const TElement& el = elements[e];
    if (e > elementCount) {
      if (el.kind || el.ctIn || el.ctOut || el.text.length) fail("slot above the count");
      continue;
    }
    if (el.kind < ekWire || el.kind > ekVoltage) fail("kind");
    if (!contactFits(el.ctIn) || !contactFits(el.ctOut) || el.ctIn == el.ctOut)
      fail("element contacts");
    if (!contacts[el.ctIn].used || !contacts[el.ctOut].used) fail("element on a free contact");
    if (!std::isfinite(el.value) || (el.kind == ekResistor && el.value < 0.0)) fail("value");
    if (el.text.length > MAX_TEXT) fail("label length");
    for (int j = 0; j < el.text.length; ++j)
      if (el.text.chars[j] == '\0') fail("zero in label");
  }
}

// The program's three windows, made once, never shown on a screen.
struct Windows {
  Windows() {
    static int argc = 1;
    static char name[] = "reader_fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QApplication>(argc, argv);
    form = std::make_unique<Unit1::TForm1>();
    trace = std::make_unique<debug_unit::Tdebugform>();
    results = std::make_unique<result_unit::Tresultform>();
  }
  std::unique_ptr<QApplication> app;
  std::unique_ptr<Unit1::TForm1> form;
  std::unique_ptr<debug_unit::Tdebugform> trace;
  std::unique_ptr<result_unit::Tresultform> results;
};

// The loaded network through everything that reads the tables.
void throughTheProgram() {
  static Windows windows;
  Unit1::redrawNetwork();
  windows.form->calcBtnClick();  // marks the fault, or leaves the solution
  windows.form->currentBtnClick();  // the results window, when valid
  const report_unit::TReport report = report_unit::collectReport(report_unit::calculate());
  if (report_unit::textReport(report).empty()) fail("empty text report");
  QJsonParseError error;
  QJsonDocument::fromJson(QByteArray::fromStdString(report_unit::jsonReport(report)), &error);
  if (error.error != QJsonParseError::NoError) fail("the JSON report does not parse");
  if (report_unit::spiceNetlist("fuzz.vlt").empty()) fail("empty netlist");
  if (Unit1::drawingPng().isEmpty()) fail("no picture");
  if (result_unit::resultform->isVisible()) result_unit::resultform->hide();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < io_unit::RECORD_BYTES) return 0;  // the reader stops at "read error"
  std::uint8_t bytes[io_unit::RECORD_BYTES];
  std::memcpy(bytes, data, sizeof bytes);

  putNetworkOnScreen();
  const Tables before = Tables::capture();
  io_unit::recordFromBytes(bytes);
  if (!io_unit::signatureMatches() || !io_unit::recordFitsTables()) {
    if (!same(Tables::capture(), before)) fail("a rejected file changed the tables");
    return 0;
  }
  io_unit::decodeRecord();
  checkLoadedTables();

  // What was loaded saves and loads back unchanged.
  const Tables loaded = Tables::capture();
  io_unit::encodeRecord();
  if (!io_unit::signatureMatches() || !io_unit::recordFitsTables())
    fail("a saved network does not pass the reader's check");
  io_unit::decodeRecord();
  if (!same(Tables::capture(), loaded)) fail("save and load changed the network");

  throughTheProgram();
  return 0;
}
