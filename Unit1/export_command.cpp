/*
 * Turns the drawing, the network or its worked solution into the bytes of one file and writes
 * them. The command loops over the dialog: the chosen path first gets its format and, if needed,
 * an extension, then the question about replacing is asked, then the file is written. One table
 * ties each format to its extension and filter, and the dialog's filters, the suffix and the
 * format lookup all read it.
 */
#include "Unit1/export_command.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>

#include "Unit1/Unit1.h"
#include "Unit1/layers.h"
#include "Unit1/network_picture.h"
#include "Unit1/solution_document.h"
#include "io_unit/file_access.h"
#include "io_unit/io_unit.h"
#include "report_unit/netlist.h"

namespace Unit1 {

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string withoutFolder(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Asks before an existing file is replaced; true when it may be written.
bool mayReplace(QWidget* parent, const std::string& path) {
  // Needs the path with its extension already added, or the question would be about another file
  // than the one written.
  const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(path)));
  if (!file.exists()) return true;
  return QMessageBox::question(parent, QStringLiteral("export"),
                               QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                   .arg(file.fileName()),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace

namespace {

struct TExportKind {
  ExportFormat format;
  const char* extension;
  const char* filter;
};

// The order here is the order of the filters in the dialog. Each extension keeps its dot, which
// exportSuffix skips with + 1.
const TExportKind EXPORT_KINDS[] = {
    {ExportFormat::Png, ".png", PNG_FILTER},
    {ExportFormat::Netlist, ".cir", NETLIST_FILTER},
    {ExportFormat::Svg, ".svg", SVG_FILTER},
    {ExportFormat::SolutionHtml, ".html", SOLUTION_HTML_FILTER},
    {ExportFormat::SolutionPdf, ".pdf", SOLUTION_PDF_FILTER},
};

}  // namespace

QStringList exportFilters() {
  QStringList filters;
  for (const TExportKind& kind : EXPORT_KINDS) filters << QString::fromLatin1(kind.filter);
  return filters;
}

QString exportSuffix(const QString& filter) {
  for (const TExportKind& kind : EXPORT_KINDS)
    if (filter == QLatin1String(kind.filter)) return QString::fromLatin1(kind.extension + 1);
  return QStringLiteral("png");
}

// An extension in the path wins over the filter: "plan.svg" under the PNG filter stays as it is
// and gives Svg. "plan" under the netlist filter becomes "plan.cir", and "plan.v2" under an
// unknown filter becomes "plan.v2.png".
ExportFormat exportFormatFor(std::string& path, const std::string& filter) {
  for (const TExportKind& kind : EXPORT_KINDS)
    if (endsWith(path, kind.extension)) return kind.format;
  for (const TExportKind& kind : EXPORT_KINDS) {
    if (filter == kind.filter) {
      path += kind.extension;
      return kind.format;
    }
  }
  path += ".png";
  return ExportFormat::Png;
}

QByteArray drawingPng() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  baseBitmap->image().save(&buffer, "PNG");
  return bytes;
}

std::string exportTo(const std::string& path, ExportFormat format) {
  QByteArray bytes;
  switch (format) {
    case ExportFormat::Png: bytes = drawingPng(); break;
    case ExportFormat::Netlist: bytes = QByteArray::fromStdString(report_unit::spiceNetlist(io_unit::fileName)); break;
    case ExportFormat::Svg: bytes = drawingSvg(); break;
    case ExportFormat::SolutionHtml: bytes = solutionDocument(SolutionFormat::Html).bytes; break;
    case ExportFormat::SolutionPdf: bytes = solutionDocument(SolutionFormat::Pdf).bytes; break;
  }
  // The whole export is built in memory first, so one that yields no bytes is reported as a write
  // error and leaves an existing file untouched.
  const bool written =
      !bytes.isEmpty() &&
      io_unit::writeFileSafely(path, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               static_cast<int>(bytes.size()));
  return written ? "exported: " + withoutFolder(path) : "write error";
}

void TForm1::exportCommand() {
  if (calculationRunning) return;
  QFileDialog* dialog = ExportDialog();
  // Left by a cancelled dialog or after one export, even a failed one; only a refused replacement
  // asks again.
  for (;;) {
    std::string path = runFileDialog(dialog);
    if (path.empty()) return;
    const ExportFormat format = exportFormatFor(path, dialog->selectedNameFilter().toStdString());
    if (mayReplace(this, path)) {
      showStatus(exportTo(path, format));
      return;
    }
    // Not to be replaced: back to the dialog for another name.
  }
}

}  // namespace Unit1
