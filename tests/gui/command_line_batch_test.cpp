// Several files after one command: one JSON line or one text section each,
// in argument order, the worst exit status, and for --netlist and --png one
// output file each in --output-dir, the same bytes as the single-file call.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "io_unit/io_unit.h"
#include "program_runner.h"
#include "window_fixture.h"

using namespace guitest;

namespace {

// Gives each test a temporary folder of its own and runs the program inside it, so the short
// relative names in the arguments are also the names expected in messages and in the "file"
// entries. The helpers take names relative to the same folder.
struct Batch : Windows {
  QTemporaryDir dir;

  QString path(const QString& name) const { return dir.filePath(name); }

  Outcome run(const QStringList& arguments, const QByteArray& input = {}) const {
    return runIn(dir.path(), arguments, input);
  }

  // Writes the network now held in network_unit, so build the network before calling this. A
  // status text that starts with "saved: " counts as success.
  void save(const char* name) const {
    const std::string status = io_unit::saveNetworkTo(path(QString::fromLatin1(name)).toStdString());
    ASSERT_EQ(status.rfind("saved: ", 0), 0u) << status;
  }

  // A file that cannot be opened gives an empty array, the same as an empty file.
  QByteArray bytesOf(const QString& file) const {
    QFile f(path(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // valid.vlt, shorted.vlt (a circuit error), damaged.vlt, and a folder.
  void makeFiles() {
    ASSERT_TRUE(dir.isValid());
    buildValidNetwork(2);
    save("valid.vlt");
    // The folder has to exist before the save into it. It also serves by itself as the unreadable
    // argument "sub".
    QDir(dir.path()).mkpath(QStringLiteral("sub"));
    save("sub/other.vlt");
    // A 5 V source shorted by two wires: no consistent solution.
    network_unit::clearNetwork();
    const auto add = [](std::uint8_t kind, std::uint8_t in, std::uint8_t out) {
      network_unit::TElement e;
      e.kind = kind;
      e.value = kind == network_unit::ekVoltage ? 5.0 : 0.0;
      e.ctIn = in;
      e.ctOut = out;
      network_unit::registerElement(e, 100, 100, 300, 300);
    };
    // A contact number of 0 asks for a new contact. The source gets contacts 1 and 2, the first
    // wire runs from 2 to a new contact 3, and the second from 3 back to 1, closing the loop. The
    // order of the calls therefore fixes the numbers used.
    add(network_unit::ekVoltage, 0, 0);
    add(network_unit::ekWire, 2, 0);
    add(network_unit::ekWire, 3, 1);
    save("shorted.vlt");
    // 1000 bytes is the length of a network file, so this one can be read in full and is refused
    // for its content: "format error", not "read error".
    writeFile(path(QStringLiteral("damaged.vlt")), QByteArray(1000, 'x'));
  }
};

// The object the single-file call prints for each file, with "file" first.
TEST_F(Batch, SolveJsonLines) {
  makeFiles();
  const QByteArray valid = bytesOf(QStringLiteral("valid.vlt"));
  const struct {
    QStringList files;
    // The highest status of the files: 0 solved, 1 circuit error, 2 not loaded. The third case has
    // 0, 2 and 1, so the run ends with 2.
    int status;
    QList<QByteArray> errors;  // the "error" of each line, empty for a report
  } cases[] = {
      {{"valid.vlt", "shorted.vlt"}, 1, {"", ""}},
      {{"valid.vlt", "sub/other.vlt"}, 0, {"", ""}},
      {{"valid.vlt", "damaged.vlt", "shorted.vlt"}, 2, {"", "format error", ""}},
      {{"missing.vlt", "valid.vlt"}, 2, {"read error", ""}},
      {{"sub", "valid.vlt"}, 2, {"read error", ""}},  // a folder is no network file
      {{"valid.vlt", "-", "valid.vlt"}, 0, {"", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files.join(' ').toStdString());
    const Outcome r = run(QStringList{"--solve", "--format", "json"} + c.files, valid);
    EXPECT_EQ(r.status, c.status);
    QList<QByteArray> lines = r.out.split('\n');
    // Output that ends in a newline leaves an empty last piece after the split. Removing it here
    // proves that the last line is terminated.
    ASSERT_EQ(lines.takeLast(), "");
    ASSERT_EQ(lines.size(), c.files.size());
    QByteArray expectedErr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QString& file = c.files[i];
      // Checked on the raw bytes, because a parsed QJsonObject does not keep the order of its
      // keys.
      EXPECT_TRUE(lines[i].startsWith("{\"file\":\"" + file.toUtf8() + "\",")) << lines[i].toStdString();
      QJsonObject line = QJsonDocument::fromJson(lines[i]).object();
      EXPECT_EQ(line.take(QStringLiteral("file")).toString(), file);
      if (!c.errors[i].isEmpty()) {
        EXPECT_EQ(line, QJsonObject({{QStringLiteral("error"), QString::fromLatin1(c.errors[i])}}));
        expectedErr += "voltaro: " + file.toUtf8() + ": " + c.errors[i] + "\n";
        continue;
      }
      const Outcome single = run({"--solve", "--format", "json", file}, valid);
      EXPECT_EQ(line, QJsonDocument::fromJson(single.out).object());
      // Past its first comma, {"file":"valid.vlt",REST} leaves REST}. The single call prints
      // {REST} and a newline, and losing its first and last byte leaves the same. This needs file
      // names without a comma.
      EXPECT_EQ(lines[i].mid(lines[i].indexOf(',') + 1), single.out.mid(1).chopped(1));
    }
    EXPECT_EQ(r.err, expectedErr);
  }
}

TEST_F(Batch, SolveTextHasASectionForEachFile) {
  makeFiles();
  const Outcome r = run({"--solve", "valid.vlt", "damaged.vlt", "shorted.vlt"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "voltaro: damaged.vlt: format error\n");
  // The damaged file gets no section, and a blank line parts the two that remain.
  const QByteArray expected = "==> valid.vlt <==\n" + run({"--solve", "valid.vlt"}).out + "\n==> shorted.vlt <==\n" +
                              run({"--solve", "shorted.vlt"}).out;
  EXPECT_EQ(r.out, expected);
  // One file: exactly as before, no section line.
  EXPECT_TRUE(run({"--solve", "valid.vlt"}).out.startsWith("circuit OK\n"));
}

// The same bytes as the single-file calls, next to each other in the folder.
TEST_F(Batch, NetlistsAndPicturesIntoAFolder) {
  makeFiles();
  QDir(dir.path()).mkpath(QStringLiteral("out"));
  // The output name drops the folder and changes the ending: sub/other.vlt becomes out/other.cir.
  // The damaged file raises the status, but the others are still written.
  const Outcome netlists = run({"--netlist", "-O", "out", "valid.vlt", "sub/other.vlt", "damaged.vlt"});
  EXPECT_EQ(netlists.status, 2);
  EXPECT_EQ(netlists.err, "voltaro: damaged.vlt: format error\n");
  EXPECT_EQ(bytesOf(QStringLiteral("out/valid.cir")), run({"--netlist", "valid.vlt"}).out);
  EXPECT_EQ(bytesOf(QStringLiteral("out/other.cir")), run({"--netlist", "sub/other.vlt"}).out);
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("out/damaged.cir"))));

  // A circuit error does not matter to a picture, so shorted.vlt leaves the status at 0.
  const Outcome pictures = run({"--png", "--output-dir", "out/", "valid.vlt", "shorted.vlt"});
  EXPECT_EQ(pictures.status, 0) << pictures.err.toStdString();
  EXPECT_EQ(run({"--png", "valid.vlt", "single.png"}).status, 0);
  EXPECT_EQ(bytesOf(QStringLiteral("out/valid.png")), bytesOf(QStringLiteral("single.png")));
  EXPECT_EQ(run({"--png", "-O", "out", "shorted.vlt"}).status, 0);  // one file into the folder
  EXPECT_TRUE(bytesOf(QStringLiteral("out/shorted.png")).startsWith("\x89PNG"));
}

// Refused before anything is written.
TEST_F(Batch, Refusals) {
  makeFiles();
  QDir(dir.path()).mkpath(QStringLiteral("out"));
  // Clashes are judged by output name: sub/shorted.txt is never created, yet it collides with
  // shorted.vlt over shorted.cir.
  const struct {
    QStringList arguments;
    const char* err;
  } cases[] = {
      {{"--png", "-O", "out", "valid.vlt", "shorted.vlt", "valid.vlt"},
       "valid.vlt and valid.vlt would both be written to out/valid.png; nothing written"},
      {{"--netlist", "-O", "out", "shorted.vlt", "sub/shorted.txt"},
       "shorted.vlt and sub/shorted.txt would both be written to out/shorted.cir; nothing written"},
      {{"--netlist", "-O", "nowhere", "valid.vlt"}, "nowhere: no such folder"},
      {{"--netlist", "-O", "out", "valid.vlt", "-"},
       "standard input (-) has no name to write under in --output-dir; try 'voltaro --help'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Outcome r = run(c.arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.toStdString(), std::string("voltaro: ") + c.err + "\n");
  }
  // Checked once after all cases, so a file left by any of them would show.
  EXPECT_TRUE(QDir(path(QStringLiteral("out"))).isEmpty());
}

}  // namespace
