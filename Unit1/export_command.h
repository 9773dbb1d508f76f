// Export of the drawing as a PNG picture and of the network as a SPICE
// netlist, written with the same safe replacement as the network file.
#pragma once

#include <QByteArray>
#include <string>

namespace Unit1 {

enum class ExportFormat { Png, Netlist };

// The export dialog's filters.
constexpr char PNG_FILTER[] = "PNG image (*.png)";
constexpr char NETLIST_FILTER[] = "SPICE netlist (*.cir)";

// The format a chosen file asks for: its extension when it is .png or .cir,
// otherwise the dialog's filter, whose extension is then added to the path.
ExportFormat exportFormatFor(std::string& path, const std::string& filter);

// The base layer (the drawing without pointer feedback) as a PNG file.
QByteArray drawingPng();

// Writes the export; the status-line text, "exported: " and the file's name
// or "write error".
std::string exportTo(const std::string& path, ExportFormat format);

}  // namespace Unit1
