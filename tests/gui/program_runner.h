// Runs the real program as a separate process, as a user or a script would:
// without a display unless one is given, with standard input and output
// where the test wants them.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace guitest {

struct Outcome {
  int status = -1;  // -1: the program did not end normally
  QByteArray out;
  QByteArray err;
};

struct ProgramRun {
  QStringList arguments;
  QString folder;                  // the working folder; empty: the test's own
  QByteArray input;                // standard input
  QString outputFile;              // standard output goes here instead (/dev/full)
  std::vector<std::pair<QString, QString>> environment;  // set on top of a display-less one
  QStringList unset;                                     // and these removed
};

inline QString programPath() { return qEnvironmentVariable("VOLTARO_PROGRAM"); }

inline Outcome runProgram(const QString& program, const ProgramRun& run) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
  for (const auto& [name, value] : run.environment) env.insert(name, value);
  for (const QString& name : run.unset) env.remove(name);
  p.setProcessEnvironment(env);
  if (!run.folder.isEmpty()) p.setWorkingDirectory(run.folder);
  if (!run.outputFile.isEmpty()) p.setStandardOutputFile(run.outputFile);
  p.start(program, run.arguments);
  if (!run.input.isEmpty()) p.write(run.input);
  p.closeWriteChannel();
  // A hung program fails the test instead of hanging it.
  if (!p.waitForFinished(60000)) {
    ADD_FAILURE() << "the program did not finish within 60 s: " << run.arguments.join(' ').toStdString();
    p.kill();
    p.waitForFinished(5000);
  }
  Outcome r;
  r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

inline Outcome runProgram(const ProgramRun& run) { return runProgram(programPath(), run); }

// The program run in a scratch folder, which is also its runtime folder.
inline Outcome runIn(const QString& folder, const QStringList& arguments, const QByteArray& input = {}) {
  ProgramRun r;
  r.arguments = arguments;
  r.folder = folder;
  r.input = input;
  r.environment = {{QStringLiteral("XDG_RUNTIME_DIR"), folder}};
  return runProgram(r);
}

// A shell line, for what QProcess cannot say: file names that are not
// UTF-8, a closed standard output. The program is "$VOLTARO".
inline Outcome runShell(const QString& folder, const QByteArray& script) {
  ProgramRun run;
  run.arguments = {QStringLiteral("-c"), QString::fromLatin1(script)};
  run.folder = folder;
  run.environment = {{QStringLiteral("VOLTARO"), programPath()}};
  return runProgram(QStringLiteral("/bin/sh"), run);
}

}  // namespace guitest
