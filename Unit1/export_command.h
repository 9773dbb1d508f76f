// Export of the drawing as a PNG or SVG picture, of the network as a SPICE
// netlist and of its worked solution as an HTML page or a PDF, written with
// the same safe replacement as the network file.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <string>

namespace Unit1 {

enum class ExportFormat { Png, Netlist, Svg, SolutionHtml, SolutionPdf };

// The export dialog's filters.
constexpr char PNG_FILTER[] = "PNG image (*.png)";
constexpr char NETLIST_FILTER[] = "SPICE netlist (*.cir)";
constexpr char SVG_FILTER[] = "SVG image (*.svg)";
constexpr char SOLUTION_HTML_FILTER[] = "Worked solution (*.html)";
constexpr char SOLUTION_PDF_FILTER[] = "Worked solution (*.pdf)";

// The format a chosen file asks for: its extension when it is one of the
// filters', otherwise the dialog's filter, whose extension is then added to
// the path.
ExportFormat exportFormatFor(std::string& path, const std::string& filter);

// The dialog's filters in their order, and the extension (without the dot)
// that a filter adds to a bare name.
QStringList exportFilters();
QString exportSuffix(const QString& filter);

// The base layer (the drawing without pointer feedback) as a PNG file.
QByteArray drawingPng();

// Writes the export; the status-line text, "exported: " and the file's name
// or "write error".
std::string exportTo(const std::string& path, ExportFormat format);

}  // namespace Unit1
