// The commands that write a document of the network in a file: the worked
// solution (--solution) and the drawing as SVG (--svg). Each needs a GUI
// application object (fonts), which may run offscreen.
#pragma once

#include <string>

namespace app {

// The format from OUT's extension: .html, .md or .pdf; "-" writes HTML to
// standard output. Exit status as for --solve: 0 valid, 1 circuit error
// (the document is written all the same), 2 trouble.
int writeSolution(const std::string& file, const std::string& out);

// The drawing alone; "-" writes it to standard output. 0 done, 2 trouble.
int writeSvg(const std::string& file, const std::string& out);

// The extensions --solution knows, for the parser's message.
bool knownSolutionExtension(const std::string& out);

}  // namespace app
