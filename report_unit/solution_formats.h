// The worked solution as an HTML page and as Markdown. Both are plain
// text made from the same TSolution in the same order; the same solution
// always gives the same bytes.
#pragma once

#include <string>

#include "report_unit/solution.h"

namespace report_unit {

// One self-contained page; `svg` is the drawing, put in as it is. With an
// empty `svg` the page is the text that the PDF lays out under its picture
// (no drawing section, a page break before the larger sections).
std::string solutionHtml(const TSolution& s, const std::string& title, const std::string& svg);

// Markdown with the equations and matrices as LaTeX math; `pictureName` is
// the sibling SVG file the drawing section links to.
std::string solutionMarkdown(const TSolution& s, const std::string& title, const std::string& pictureName);

// The drawing's file beside a Markdown document: "a/net.md" -> "a/net.svg".
std::string siblingPicturePath(const std::string& markdownPath);

}  // namespace report_unit
