// The real program's command line, run as a separate process without a
// display: exit statuses and messages, and that its solution, netlist and
// picture are the window's own for the same file.
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstring>

#include "io_unit/io_unit.h"
#include "network/elimination_misses.h"
#include "platform/number_format.h"
#include "platform/paint_box.h"
#include "report_unit/netlist.h"
#include "report_unit/report.h"
#include "report_unit/report_formats.h"
#include "program_runner.h"
#include "window_fixture.h"

using namespace guitest;

namespace {

struct CommandLine : Windows {
  QTemporaryDir dir;
  bool loginSession = true;  // false: no XDG_RUNTIME_DIR, as from cron or ssh

  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

  // The program as a user would run it, without any display.
  Outcome run(const QStringList& arguments) const {
    ProgramRun r;
    r.arguments = arguments;
    if (loginSession)
      r.environment = {{QStringLiteral("XDG_RUNTIME_DIR"), dir.path()}};
    else
      r.unset = {QStringLiteral("XDG_RUNTIME_DIR")};
    return runProgram(r);
  }

  // The tables saved as a network file in the test's folder.
  QString save(const char* name) const {
    const QString p = path(name);
    EXPECT_EQ(io_unit::saveNetworkTo(p.toStdString()), std::string("saved: ") + name);
    return p;
  }

  void write(const char* name, const QByteArray& bytes) const { writeFile(path(name), bytes); }
};

std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// A 5 V source shorted by two wires: no consistent solution, and why.
const QByteArray kShortedReason = "voltage source 1 is shorted by wires 2, 3";
void buildShortedSource() {
  using namespace network_unit;
  clearNetwork();
  const auto add = [](std::uint8_t kind, std::uint8_t in, std::uint8_t out) {
    TElement e;
    e.kind = kind;
    e.value = kind == ekVoltage ? 5.0 : 0.0;
    e.text.assign(kind == ekVoltage ? "5" : "");
    e.ctIn = in;
    e.ctOut = out;
    registerElement(e, 100, 100, 300, 300);
  };
  add(ekVoltage, 0, 0);
  add(ekWire, 2, 0);
  add(ekWire, 3, 1);
}

// The valid network with a resistor of its own far off, not joined to the
// ground: contacts 4 and 5 have no potential.
void buildValidWithFloatingPart() {
  buildValidNetwork(2);
  network_unit::TElement e;
  e.kind = network_unit::ekResistor;
  e.value = 470;
  e.text.assign("470");
  network_unit::registerElement(e, 600, 600, 800, 600);
}

TEST_F(CommandLine, ExitStatusesAndMessages) {
  ASSERT_TRUE(dir.isValid());
  buildValidNetwork(2);
  save("valid.vlt");
  buildShortedSource();
  save("shorted.vlt");
  network_unit::clearNetwork();
  save("empty.vlt");
  QFile::copy(path("valid.vlt"), path("damaged.vlt"));
  {
    QFile f(path("damaged.vlt"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write("V");  // the signature is case-sensitive
  }
  write("short.vlt", QByteArray(999, 'v'));

  const QByteArray circuitError = "circuit error: " + kShortedReason + "\n";

  const struct {
    QStringList arguments;
    int status;
    QByteArray out;  // start of stdout
    QByteArray err;  // all of stderr, after "voltaro: "
  } cases[] = {
      {{"--solve", path("valid.vlt")}, 0, "circuit OK\n", ""},
      {{"--solve", path("shorted.vlt")}, 1, circuitError, ""},
      {{"--solve", path("empty.vlt")}, 1, "no elements\n", ""},
      {{"--solve", path("damaged.vlt")}, 2, "", (path("damaged.vlt") + ": format error\n").toUtf8()},
      {{"--solve", path("short.vlt")}, 2, "", (path("short.vlt") + ": read error\n").toUtf8()},
      {{"--solve", path("missing.vlt"), "--format", "json"}, 2, "", (path("missing.vlt") + ": read error\n").toUtf8()},
      {{"--netlist", path("shorted.vlt")}, 0, "* Voltaro network shorted.vlt\n", ""},
      {{"--netlist", path("damaged.vlt")}, 2, "", (path("damaged.vlt") + ": format error\n").toUtf8()},
      {{"--png", path("damaged.vlt"), path("damaged.png")}, 2, "", (path("damaged.vlt") + ": format error\n").toUtf8()},
      {{"--png", path("valid.vlt"), path("no/folder/x.png")}, 2, "", (path("no/folder/x.png") + ": write error\n").toUtf8()},
      {{"--frobnicate"}, 2, "", "unknown option '--frobnicate'; try 'voltaro --help'\n"},
      {{"--solve", path("valid.vlt"), "--netlist", path("valid.vlt")}, 2, "", "give only one of --solve, --netlist, --png, --svg and --solution; try 'voltaro --help'\n"},
      {{"--solve", path("valid.vlt"), "--format", "xml"}, 2, "", "--format is text or json, not 'xml'; try 'voltaro --help'\n"},
      {{"--png", path("valid.vlt")}, 2, "", "--png needs the network file and the file to write; try 'voltaro --help'\n"},
      {{"--version"}, 0, "voltaro 1.1\n", ""},
      {{"--help"}, 0, "Usage: ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Outcome r = run(c.arguments);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.out.startsWith(c.out)) << r.out.toStdString();
    if (c.out.isEmpty()) {
      EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    EXPECT_EQ(r.err, c.err.isEmpty() ? QByteArray() : "voltaro: " + c.err);
  }
  EXPECT_FALSE(QFile::exists(path("damaged.png")));
  const Outcome help = run({"--help"});
  for (const char* option : {"--solve FILE...", "--format FORMAT", "--netlist FILE", "--png FILE OUT", "--version"})
    EXPECT_TRUE(help.out.contains(option)) << option;
}

// Same file, same analysis: the numbers are the window's to the last bit.
TEST_F(CommandLine, SolveGivesTheWindowsNumbers) {
  ASSERT_TRUE(dir.isValid());
  buildValidWithFloatingPart();
  const QString file = save("net.vlt");
  form->calcBtnClick();
  ASSERT_EQ(network_unit::circuitValid, 1);

  const Outcome json = run({"--solve", file, "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err.toStdString();
  QJsonParseError error;
  const QJsonObject root = QJsonDocument::fromJson(json.out, &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.toStdString();
  EXPECT_EQ(root["valid"], QJsonValue(true));
  EXPECT_TRUE(root["reason"].isNull());
  const QJsonArray elements = root["elements"].toArray();
  ASSERT_EQ(network_unit::elementCount, 4);
  ASSERT_EQ(elements.size(), network_unit::elementCount);
  const char* const kinds[] = {"", "", "wire", "resistor", "voltage source"};
  // The direction of flow, worked out by hand: the 10 V source (ctIn 1 is
  // its positive terminal) drives 2 mA from contact 1 through the 1K (1 -> 3)
  // and the 4K (3 -> 2) back into the source at 2; the floating resistor
  // (4 -> 5) carries 0, which counts as flowing from ctOut to ctIn.
  const struct {
    int from, to;
  } flow[] = {{}, {2, 1}, {1, 3}, {3, 2}, {5, 4}};
  for (int n = 1; n <= network_unit::elementCount; ++n) {
    SCOPED_TRACE("element " + std::to_string(n));
    const network_unit::TElement& e = network_unit::elements[n];
    const QJsonObject o = elements[n - 1].toObject();
    const double current = network_unit::equations[0][n];
    EXPECT_EQ(o["element"].toInt(), n);
    EXPECT_EQ(o["kind"].toString(), kinds[e.kind]);
    EXPECT_EQ(o["ctIn"].toInt(), e.ctIn);
    EXPECT_EQ(o["ctOut"].toInt(), e.ctOut);
    EXPECT_EQ(bits(o["value"].toDouble()), bits(e.value));
    EXPECT_EQ(o["label"].toString().toStdString(), e.text.str());
    EXPECT_EQ(bits(o["current"].toDouble()), bits(current));
    EXPECT_EQ(o["from"].toInt(), flow[n].from);
    EXPECT_EQ(o["to"].toInt(), flow[n].to);
  }
  const QJsonArray contacts = root["contacts"].toArray();
  ASSERT_EQ(contacts.size(), 5);
  for (const QJsonValue& v : contacts) {
    const QJsonObject o = v.toObject();
    const int c = o["contact"].toInt();
    SCOPED_TRACE("contact " + std::to_string(c));
    ASSERT_TRUE(c >= 1 && c <= network_unit::MAX_CONTACTS);
    EXPECT_TRUE(network_unit::contacts[c].used);
    EXPECT_EQ(o["x"].toInt(), network_unit::contacts[c].x);
    EXPECT_EQ(o["y"].toInt(), network_unit::contacts[c].y);
    if (network_unit::potentials[c].known) {
      EXPECT_EQ(bits(o["potential"].toDouble()), bits(network_unit::potentials[c].voltage));
    } else {
      EXPECT_TRUE(o["potential"].isNull());
    }
  }
  EXPECT_TRUE(contacts[3].toObject()["potential"].isNull());  // the floating resistor's

  // The text names the same contacts and shows the results window's texts.
  const Outcome text = run({"--solve", file});
  ASSERT_EQ(text.status, 0);
  EXPECT_EQ(text.out.toStdString(), report_unit::textReport(report_unit::collectReport(true)));
  const double i2 = network_unit::equations[0][2];
  EXPECT_TRUE(text.out.contains(" 0.002 ")) << text.out.toStdString();  // 10 V over 5 kOhm
  EXPECT_TRUE(text.out.contains(QByteArray::fromStdString(platform::currentText(i2)))) << text.out.toStdString();
}

TEST_F(CommandLine, JsonOfAnInvalidCircuit) {
  ASSERT_TRUE(dir.isValid());
  buildShortedSource();
  const Outcome r = run({"--solve", save("shorted.vlt"), "-f", "json"});
  EXPECT_EQ(r.status, 1);
  const QJsonObject root = QJsonDocument::fromJson(r.out).object();
  EXPECT_EQ(root["valid"], QJsonValue(false));
  const QJsonArray elements = root["elements"].toArray();
  ASSERT_EQ(elements.size(), 3);
  for (const QJsonValue& v : elements)
    for (const char* key : {"current", "from", "to"}) EXPECT_TRUE(v.toObject()[key].isNull()) << key;
  EXPECT_EQ(elements[0].toObject()["kind"].toString(), "voltage source");
  EXPECT_EQ(elements[0].toObject()["value"].toDouble(), 5.0);
  for (const QJsonValue& v : root["contacts"].toArray()) EXPECT_TRUE(v.toObject()["potential"].isNull());
  EXPECT_EQ(root["reason"].toString().toUtf8(), kShortedReason);
}

TEST_F(CommandLine, NetlistIsTheExportedOne) {
  ASSERT_TRUE(dir.isValid());
  buildValidWithFloatingPart();
  const QString file = save("net.vlt");
  const Outcome r = run({"--netlist", file});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.toStdString(), report_unit::spiceNetlist("net.vlt"));
}

// The picture equals what the window shows after opening the same file;
// the command says nothing when it succeeds, also outside a login session.
TEST_F(CommandLine, PngIsTheWindowsDrawing) {
  ASSERT_TRUE(dir.isValid());
  buildValidWithFloatingPart();
  const QString file = save("net.vlt");
  network_unit::clearNetwork();
  form->openStartFile(file.toStdString());
  EXPECT_EQ(status(), "loaded:net.vlt");
  EXPECT_EQ(form->windowTitle(), "Voltaro:net.vlt");
  const QImage shown = form->PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);

  loginSession = false;
  const Outcome r = run({"--png", file, path("net.png")});
  ASSERT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
  const QImage picture = QImage(path("net.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(picture.size(), QSize(1001, 761));
  EXPECT_TRUE(picture == shown);
}

// Where the plain elimination and the exact answer differ, every output
// shows the exact value: elements 2 and 6 carry 5.86e-57 A and -5.86e-57 A,
// where the elimination gives -0 and 0 (and element 6 flowing the other way).
TEST_F(CommandLine, OutputsShowTheExactValuesNotTheElimination) {
  ASSERT_TRUE(dir.isValid());
  testnet::setNetwork(testnet::kWrongByElimination);
  for (int c = 1; c <= 6; ++c) {
    network_unit::contacts[c].x = static_cast<std::int16_t>(100 * c);
    network_unit::contacts[c].y = static_cast<std::int16_t>(c % 2 ? 100 : 300);
  }
  const std::vector<double>& exact = testnet::kWrongByEliminationExact;
  const testnet::EliminationResult elimination = testnet::eliminationResult();
  ASSERT_TRUE(elimination.valid);
  ASSERT_EQ(elimination.current[2], 0.0);
  ASSERT_EQ(elimination.current[6], 0.0);
  const QString file = save("misses.vlt");
  // The contact each current enters its element from, and leaves it by,
  // and the text's line: the exact value in full and as the results window
  // writes it.
  const struct {
    int element, from, to;
    const char* line;
  } flow[] = {{2, 2, 3, "  2 voltage source           2    3 5.860364409444846e-57    0uA\n"},
              {6, 3, 6, "  6 resistor                 3    6 5.860364409444846e-57    0uA\n"}};

  const Outcome json = run({"--solve", file, "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err.toStdString();
  const QJsonArray elements = QJsonDocument::fromJson(json.out).object()["elements"].toArray();
  ASSERT_EQ(elements.size(), 7) << json.out.toStdString();
  for (int e = 1; e <= 7; ++e)
    EXPECT_EQ(bits(elements[e - 1].toObject()["current"].toDouble()), bits(exact[static_cast<std::size_t>(e - 1)]))
        << "element " << e;
  for (const auto& f : flow) {
    EXPECT_EQ(elements[f.element - 1].toObject()["from"].toInt(), f.from) << "element " << f.element;
    EXPECT_EQ(elements[f.element - 1].toObject()["to"].toInt(), f.to) << "element " << f.element;
  }

  const Outcome text = run({"--solve", file});
  ASSERT_EQ(text.status, 0) << text.err.toStdString();
  for (const auto& f : flow) EXPECT_TRUE(text.out.contains(f.line)) << f.line << text.out.toStdString();

  // The results window: the same flow and "0uA", not "0A".
  form->calcBtn->click();
  ASSERT_EQ(status(), "circuit OK, press VALUES button to show currents and voltages");
  form->currentBtn->click();
  const auto& rows = results->shownRows();
  ASSERT_GE(rows.size(), 6u);
  for (const auto& f : flow) {
    const result_unit::TResultRow& row = rows[static_cast<std::size_t>(f.element - 1)];
    EXPECT_EQ(row[3], std::to_string(f.from)) << "element " << f.element;
    EXPECT_EQ(row[4], "0uA") << "element " << f.element;
    EXPECT_EQ(row[5], std::to_string(f.to)) << "element " << f.element;
  }
}

// Started with a damaged file, the window says so and keeps the empty
// drawing, as after a failed open.
TEST_F(CommandLine, StartFileThatIsDamaged) {
  ASSERT_TRUE(dir.isValid());
  write("junk.vlt", QByteArray(1000, 'x'));
  const QImage empty = form->PaintBox1->grab().toImage();
  form->openStartFile(path("junk.vlt").toStdString());
  EXPECT_EQ(status(), "format error");
  EXPECT_EQ(form->windowTitle(), "Voltaro:junk.vlt");
  EXPECT_EQ(network_unit::elementCount, 0);
  EXPECT_TRUE(form->PaintBox1->grab().toImage() == empty);
}

}  // namespace
