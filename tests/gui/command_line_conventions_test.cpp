// The command line as Linux tools behave: file names are bytes, an output
// never replaces its input, write errors on standard output are reported,
// "-" is standard input or output, messages are one line, Qt's own options
// reach Qt, and the reports let no control character through.
#include <sys/stat.h>
#include <unistd.h>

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

// Starts the real program in a temporary folder and compares its exit status and the bytes it
// writes with exact expectations. Tests that need a network build it in this process's own tables
// and write it out with save; the program then gets relative names, so the expected messages hold
// no temporary path. run hands over an argument list, while shell runs a script where a name holds
// raw bytes or a redirection is needed. Tests that need another output device or environment fill
// in a ProgramRun themselves.
constexpr char NO_DISPLAY[] =
    "voltaro: no display to open the window on; --solve, --netlist, --png, --svg and --solution work without one\n";

struct Conventions : Windows {
  // GoogleTest makes a new fixture object for each test, so no test sees files left by another,
  // and the folder goes when the fixture does.
  QTemporaryDir dir;

  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

  Outcome run(const QStringList& arguments, const QByteArray& input = {}) const {
    return runIn(dir.path(), arguments, input);
  }

  Outcome shell(const QByteArray& script) const { return runShell(dir.path(), script); }

  // Writes whatever the network tables hold at the moment of the call, so the network must be
  // built first. The check is EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  QString save(const char* name) const {
    const QString p = path(name);
    EXPECT_EQ(io_unit::saveNetworkTo(p.toStdString()), std::string("saved: ") + name);
    return p;
  }

  // A file that cannot be opened reads as empty, so comparing it with real content fails.
  QByteArray bytesOf(const QString& file) const {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

// The odd names are made by printf inside the shell, because a QString holds Unicode and cannot
// carry a lone byte 0xE9 as an argument. The doubled backslash in the C++ text leaves \351 for
// printf, and octal 351 is 0xE9.
TEST_F(Conventions, FileNamesAreBytesFromArgumentToFile) {
  ASSERT_TRUE(dir.isValid());
  buildValidNetwork(2);
  save("net.vlt");
  // \351 is e-acute in Latin-1 and no UTF-8; \377 is no character at all.
  const Outcome solved = shell("cp net.vlt \"$(printf 'caf\\351.vlt')\" && "
                               "\"$VOLTARO\" --solve \"$(printf 'caf\\351.vlt')\"");
  EXPECT_EQ(solved.status, 0) << solved.err.toStdString();
  EXPECT_TRUE(solved.out.startsWith("circuit OK\n"));

  const Outcome netlist = shell("\"$VOLTARO\" --netlist \"$(printf 'caf\\351.vlt')\"");
  // The netlist is plain bytes, so the name comes back as it went in. The hex escape ends after e9
  // because the dot is no hex digit; a letter from a to f there would be swallowed.
  EXPECT_TRUE(netlist.out.startsWith("* Voltaro network caf\xe9.vlt\n")) << netlist.out.toStdString();

  // JSON strings are Unicode: a byte that is no UTF-8 shows as U+FFFD there,
  // a name that is UTF-8 stays as it is.
  const Outcome lines = shell("cp net.vlt \"$(printf 'caf\\303\\251.vlt')\" && \"$VOLTARO\" --solve -f json "
                              "\"$(printf 'caf\\351.vlt')\" \"$(printf 'caf\\303\\251.vlt')\"");
  EXPECT_EQ(lines.status, 0) << lines.err.toStdString();
  const QList<QByteArray> objects = lines.out.split('\n');
  // Two reports, each ended by a line break, split into two objects and an empty last piece.
  ASSERT_EQ(objects.size(), 3);
  // EF BF BD is U+FFFD written in UTF-8.
  EXPECT_TRUE(objects[0].startsWith("{\"file\":\"caf\xef\xbf\xbd.vlt\",")) << objects[0].toStdString();
  EXPECT_TRUE(objects[1].startsWith("{\"file\":\"caf\xc3\xa9.vlt\",")) << objects[1].toStdString();

  // test -s fails when the picture is missing or empty, and as the last command it gives the
  // script its status.
  const Outcome png = shell("\"$VOLTARO\" --png net.vlt \"$(printf 'out\\377.png')\" && "
                            "test -s \"$(printf 'out\\377.png')\"");
  EXPECT_EQ(png.status, 0) << png.err.toStdString();

  // The window shows such a name as a file manager does.
  form->openStartFile(dir.path().toStdString() + "/caf\xe9.vlt");
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Voltaro:caf\xef\xbf\xbd.vlt"));
  EXPECT_EQ(network_unit::elementCount, 3);
  // A folder can be deleted only when it is empty, so these two files would keep the temporary
  // folder on disk.
  shell("rm -f \"$(printf 'caf\\351.vlt')\" \"$(printf 'out\\377.png')\"");  // QDir cannot name them
}

// A name with a line break or an escape sequence stays one line of text.
TEST_F(Conventions, MessagesAreOneLine) {
  ASSERT_TRUE(dir.isValid());
  const Outcome r = shell("\"$VOLTARO\" --solve \"$(printf 'a\\nb\\033[2J.vlt')\"");
  EXPECT_EQ(r.status, 2);
  // The output holds a backslash and an n, then the four characters \x1b; the one real line break
  // is the last byte. No such file was made, hence the read error.
  EXPECT_EQ(r.err, "voltaro: a\\nb\\x1b[2J.vlt: read error\n");
}

TEST_F(Conventions, AnOutputNeverReplacesItsInput) {
  ASSERT_TRUE(dir.isValid());
  buildValidNetwork(2);
  // Kept as the reference for the end of the test. The tables do not change between the three
  // saves, so other.vlt and same.cir must match it too.
  const QByteArray network = bytesOf(save("net.vlt"));
  save("other.vlt");
  save("same.cir");
  guitest::writeFile(path("old.png"), "not a network");
  guitest::writeFile(path("long.vlt"), network + "more than a record");  // the reader opens it
  // The link's target is relative to the folder the link is in, so the bare name is enough; the
  // link itself needs its full path.
  ASSERT_EQ(::symlink("net.vlt", path("link.vlt").toLocal8Bit().constData()), 0);
  // A hard link has no target to follow: the two names share a file, which shows in the device and
  // inode numbers but not in the path.
  ASSERT_EQ(::link(path("net.vlt").toLocal8Bit().constData(), path("hard.vlt").toLocal8Bit().constData()), 0);

  // other.vlt has the same bytes as net.vlt and still gets a different message from the two links,
  // so "itself" means the same file, not the same content.
  const struct {
    QStringList arguments;
    const char* err;  // empty: allowed
  } cases[] = {
      {{"--png", "net.vlt", "net.vlt"}, "voltaro: net.vlt: is the input file net.vlt itself; nothing written\n"},
      {{"--png", "net.vlt", "link.vlt"}, "voltaro: link.vlt: is the input file net.vlt itself; nothing written\n"},
      {{"--png", "net.vlt", "hard.vlt"}, "voltaro: hard.vlt: is the input file net.vlt itself; nothing written\n"},
      {{"--netlist", "-O", ".", "same.cir"}, "voltaro: ./same.cir: is the input file same.cir itself; nothing written\n"},
      // Another network: two inputs without --output-dir, never a picture over it.
      {{"--png", "net.vlt", "other.vlt"}, "voltaro: other.vlt: is a network file; for several files give --output-dir; nothing written\n"},
      {{"--svg", "net.vlt", "other.vlt"}, "voltaro: other.vlt: is a network file; for several files give --output-dir; nothing written\n"},
      {{"--png", "net.vlt", "long.vlt"}, "voltaro: long.vlt: is a network file; for several files give --output-dir; nothing written\n"},
      {{"--solution", "net.vlt", "other.vlt"}, "voltaro: other.vlt: --solution writes .html, .md or .pdf\n"},
      {{"--png", "net.vlt", "old.png"}, ""},  // any other file may be replaced
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Outcome r = run(c.arguments);
    EXPECT_EQ(r.err, QByteArray(c.err));
    // An empty err has the terminating zero as its first character, so *c.err is false and status
    // 0 is expected.
    EXPECT_EQ(r.status, *c.err ? 2 : 0);
  }
  // Checked after all the cases, so damage done by an earlier one still shows. Writing through
  // link.vlt or hard.vlt would change net.vlt as well.
  EXPECT_EQ(bytesOf(path("net.vlt")), network);
  EXPECT_EQ(bytesOf(path("same.cir")), network);
  EXPECT_EQ(bytesOf(path("other.vlt")), network);
  // The old text must be gone: a PNG file begins with byte 0x89 and the letters PNG.
  EXPECT_TRUE(bytesOf(path("old.png")).startsWith("\x89PNG"));
}

TEST_F(Conventions, WriteErrorsOnStandardOutput) {
  ASSERT_TRUE(dir.isValid());
  buildValidNetwork(2);
  save("net.vlt");
  const QStringList commands[] = {
      {"--solve", "net.vlt"}, {"--solve", "net.vlt", "--format", "json"}, {"--netlist", "net.vlt"},
      {"--png", "net.vlt", "-"}, {"--help"}, {"--version"},
  };
  for (const QStringList& arguments : commands) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    ProgramRun r;
    r.arguments = arguments;
    r.folder = dir.path();
    // Linux opens /dev/full normally but fails each write to it with "no space left", so the error
    // comes up when output is written or flushed, not at the start.
    r.outputFile = QStringLiteral("/dev/full");
    // A fixed runtime folder keeps the exact comparison of standard error independent of the
    // session the tests run in.
    r.environment = {{QStringLiteral("XDG_RUNTIME_DIR"), dir.path()}};
    const Outcome full = runProgram(r);
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "voltaro: write error: No space left on device\n");
  }
  // The shell's >&- starts the program with descriptor 1 closed, so writing to it gives "Bad file
  // descriptor".
  const Outcome closed = shell("\"$VOLTARO\" --version >&-");
  EXPECT_EQ(closed.status, 2);
  EXPECT_EQ(closed.err, "voltaro: write error: Bad file descriptor\n");
  // A command that writes nothing there does not mind.
  const Outcome png = shell("XDG_RUNTIME_DIR=\"$PWD\" \"$VOLTARO\" --png net.vlt net.png >&-");
  EXPECT_EQ(png.status, 0) << png.err.toStdString();
}

TEST_F(Conventions, DashIsStandardInputAndOutput) {
  ASSERT_TRUE(dir.isValid());
  buildValidNetwork(2);
  const QString file = save("net.vlt");
  const QByteArray network = bytesOf(file);
  const QStringList commands[] = {{"--solve"}, {"--solve", "--format", "json"}, {"--png"}};
  // Taken by value because the loop appends to it. For --png the two command lines become "--png
  // net.vlt net.png" and "--png - -".
  for (QStringList fromFile : commands) {
    SCOPED_TRACE(fromFile.join(' ').toStdString());
    QStringList fromInput = fromFile;
    fromFile << "net.vlt";
    fromInput << "-";
    if (fromFile.first() == "--png") {
      fromFile << "net.png";
      fromInput << "-";
    }
    const Outcome a = run(fromFile);
    const Outcome b = run(fromInput, network);
    EXPECT_EQ(a.status, 0) << a.err.toStdString();
    EXPECT_EQ(b.status, 0) << b.err.toStdString();
    // The picture read from a file went to net.png, so that file is compared; the reports are
    // compared as printed. They can be equal because the report on a single input does not name
    // it.
    EXPECT_EQ(b.out, fromFile.first() == "--png" ? bytesOf(path("net.png")) : a.out);
  }
  // Standard input has no name to put in the netlist's title.
  EXPECT_TRUE(run({"--netlist", "-"}, network).out.startsWith("* Voltaro network\n"));
  // One byte too few: 999 bytes end in a read error, while a file of 1000 gets as far as the
  // format check.
  const Outcome shortInput = run({"--solve", "-"}, network.left(999));
  EXPECT_EQ(shortInput.status, 2);
  EXPECT_EQ(shortInput.err, "voltaro: -: read error\n");
  // "--" ends the options: a file may be called "-f".
  ASSERT_TRUE(QFile::copy(file, path("-f")));
  // Without "--" the name would be read as the short form of --format.
  EXPECT_EQ(run({"--solve", "--", "-f"}).status, 0);
}

// Refusals name what is wrong in one lower-case line.
TEST_F(Conventions, WrongCommandLines) {
  ASSERT_TRUE(dir.isValid());
  buildValidNetwork(2);
  save("a.vlt");
  save("b.vlt");
  // The err texts leave out the program's name and the hint, which the loop adds. In the case with
  // "-platform offscreen a.vlt b.vlt", offscreen is taken as the option's value, so two files are
  // counted, not three.
  const struct {
    QStringList arguments;
    const char* err;
  } cases[] = {
      {{"--solve", "a.vlt", "--solve", "b.vlt"}, "give --solve only once"},
      {{"-s", "a.vlt", "-s"}, "give --solve only once"},
      {{"--png", "a.vlt", "x.png", "--netlist"}, "give only one of --solve, --netlist, --png, --svg and --solution"},
      {{"--solve", "a.vlt", "-f", "json", "--format=text"}, "give --format only once"},
      {{"--solve", "a.vlt", "--format"}, "--format needs FORMAT"},
      {{"--solve=a.vlt"}, "--solve takes no value"},
      {{"--netlist", "a.vlt", "--format", "json"}, "--format goes with --solve"},
      {{"--solve", "a.vlt", "-O", "."}, "--output-dir goes with --netlist, --png, --svg and --solution"},
      {{"--solve"}, "--solve needs a network file"},
      {{"--netlist", "a.vlt", "b.vlt"}, "--netlist with several files needs --output-dir"},
      {{"--png", "a.vlt", "b.vlt", "c.png"}, "--png with several files needs --output-dir"},
      {{"--solve", "-", "-"}, "standard input (-) can be read only once"},
      {{"a.vlt", "b.vlt"}, "the window opens one file, not 2"},
      {{"-x"}, "unknown option '-x'"},
      // Qt's own options are Qt's: whole words with their values, for the window.
      {{"-platform", "offscreen", "a.vlt", "b.vlt"}, "the window opens one file, not 2"},
      {{"-display", ":0", "--solve", "a.vlt"}, "-display is for the window, not for --solve"},
      {{"-platform"}, "-platform needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Outcome r = run(c.arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.toStdString(), std::string("voltaro: ") + c.err + "; try 'voltaro --help'\n");
    EXPECT_TRUE(r.out.isEmpty());
  }
}

TEST_F(Conventions, WithoutADisplayTheWindowSaysSoInOneLine) {
  ASSERT_TRUE(dir.isValid());
  buildValidNetwork(2);
  save("a.vlt");
  for (const char* display : {"", ":7391"}) {  // none, and one nobody serves
    SCOPED_TRACE(display);
    ProgramRun r;
    r.arguments = {QStringLiteral("a.vlt")};
    r.folder = dir.path();
    // For the empty string the environment stays as runProgram sets it up, and this case needs
    // that to hold no display.
    if (*display) r.environment = {{QStringLiteral("DISPLAY"), QString::fromLatin1(display)}};
    const Outcome o = runProgram(r);
    EXPECT_EQ(o.status, 2);
    // The whole of standard error is compared, so an extra line, such as one from Qt, fails the
    // test.
    EXPECT_EQ(o.err, NO_DISPLAY);
  }
}

TEST_F(Conventions, Help) {
  const Outcome help = run({"--help"});
  ASSERT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.startsWith("Usage: voltaro [FILE]\n"));
  for (const char* text : {"--png FILE OUT", "--solve FILE...", " -- ", "--output-dir DIR", "Examples:"})
    EXPECT_TRUE(help.out.contains(text)) << text;
  EXPECT_FALSE(help.out.contains("-platform"));
  const Outcome all = run({"--help-all"});
  // The text before the first blank line of the short help must also open the long one.
  EXPECT_TRUE(all.out.startsWith(help.out.left(help.out.indexOf("\n\n"))));
  EXPECT_TRUE(all.out.contains("-platform NAME"));
  for (const QByteArray& line : all.out.split('\n')) {
    EXPECT_LE(line.size(), 80) << line.toStdString();
    EXPECT_FALSE(line.endsWith(' ')) << line.toStdString();
  }
}

// Labels as JSON shows them (no terminal control, no split rows), numbers
// too wide for their column in exponent form, and -0.0 kept in JSON.
TEST_F(Conventions, ReportsShowLabelsAndNumbersSafely) {
  ASSERT_TRUE(dir.isValid());
  using namespace network_unit;
  clearNetwork();
  const auto add = enterElement;
  // A contact given as 0 gets the next free number. The wire closes the loop from 3 to 2, so 1e300
  // V over 1 Ohm drives 1e300 A.
  add(ekVoltage, 1e300, "\x1b[2J", 0, 0, 100, 300, 100, 100);  // contacts 1, 2
  add(ekResistor, 1, "a\nb", 1, 0, 100, 300, 400, 300);        // 1 -> 3
  // Byte B5 is the micro sign in Latin-1; both reports must give it as UTF-8, C2 B5.
  add(ekWire, -0.0, "\xb5", 3, 2, 400, 300, 100, 100);
  groundContact = 2;
  save("wild.vlt");

  const Outcome text = run({"--solve", "wild.vlt"});
  ASSERT_EQ(text.status, 0) << text.err.toStdString();
  // Where char is signed, the two bytes of the micro sign are negative and would fail the
  // comparison without the cast.
  for (const char c : text.out) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
  const QList<QByteArray> lines = text.out.split('\n');
  ASSERT_GE(lines.size(), 6);
  EXPECT_TRUE(lines[3].startsWith("  1 voltage source \\u001b[2J ")) << lines[3].toStdString();
  EXPECT_TRUE(lines[4].startsWith("  2 resistor       a\\nb   ")) << lines[4].toStdString();
  EXPECT_TRUE(lines[5].startsWith("  3 wire           \xc2\xb5      ")) << lines[5].toStdString();
  // Written out in digits, this current would take 301 places and break the limit of 80 checked
  // below.
  EXPECT_TRUE(lines[3].endsWith(" 1E300A")) << lines[3].toStdString();
  for (const QByteArray& line : lines) EXPECT_LE(line.size(), 80) << line.toStdString();

  const Outcome json = run({"--solve", "wild.vlt", "--format", "json"});
  EXPECT_TRUE(json.out.contains(R"("label":"µ","to":2,"value":-0.0})")) << json.out.toStdString();
  EXPECT_TRUE(json.out.contains(R"("label":"\u001b[2J")")) << json.out.toStdString();
  QJsonParseError error;
  // The checks above look at fragments; parsing shows that the output as a whole is valid JSON.
  QJsonDocument::fromJson(json.out, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError);
}

}  // namespace
