// The worked solution of the network in the tables, with its drawing, in
// the format a file asks for. The command line and the export command
// both write it from here.
#pragma once

#include <QByteArray>
#include <string>

namespace Unit1 {

enum class SolutionFormat { Html, Markdown, Pdf };

struct TSolutionDocument {
  QByteArray bytes;
  QByteArray picture;  // Markdown only: the drawing, for the sibling SVG file
  bool valid = false;  // the circuit is valid
};

// `pictureName` is the name the Markdown links its sibling SVG under.
TSolutionDocument solutionDocument(SolutionFormat format, const std::string& pictureName = {});

}  // namespace Unit1
