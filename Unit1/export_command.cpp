#include "Unit1/export_command.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>

#include "Unit1/Unit1.h"
#include "Unit1/layers.h"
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
  const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(path)));
  if (!file.exists()) return true;
  return QMessageBox::question(parent, QStringLiteral("export"),
                               QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                   .arg(file.fileName()),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace

ExportFormat exportFormatFor(std::string& path, const std::string& filter) {
  if (endsWith(path, ".png")) return ExportFormat::Png;
  if (endsWith(path, ".cir")) return ExportFormat::Netlist;
  const ExportFormat format = filter == NETLIST_FILTER ? ExportFormat::Netlist : ExportFormat::Png;
  path += format == ExportFormat::Netlist ? ".cir" : ".png";
  return format;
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
  if (format == ExportFormat::Png)
    bytes = drawingPng();
  else
    bytes = QByteArray::fromStdString(report_unit::spiceNetlist(io_unit::fileName));
  const bool written =
      !bytes.isEmpty() &&
      io_unit::writeFileSafely(path, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               static_cast<int>(bytes.size()));
  return written ? "exported: " + withoutFolder(path) : "write error";
}

void TForm1::exportCommand() {
  if (calculationRunning) return;
  QFileDialog* dialog = ExportDialog();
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
