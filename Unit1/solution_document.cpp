/*
 * Turns one worked solution and the current drawing into the bytes of an HTML, Markdown or PDF
 * document. The document and the validity flag come from the same solution, so the two agree.
 */
#include "Unit1/solution_document.h"

#include "Unit1/network_picture.h"
#include "io_unit/io_unit.h"
#include "report_unit/solution.h"
#include "report_unit/solution_formats.h"
#include "report_unit/solution_pdf.h"

namespace Unit1 {

TSolutionDocument solutionDocument(SolutionFormat format, const std::string& pictureName) {
  const report_unit::TSolution s = report_unit::workedSolution();
  const std::string title = io_unit::fileName.empty() ? "network" : io_unit::fileName;
  TSolutionDocument d;
  d.valid = s.report.valid;
  switch (format) {
    case SolutionFormat::Html:
      d.bytes = QByteArray::fromStdString(report_unit::solutionHtml(s, title, drawingSvg().toStdString()));
      break;
    case SolutionFormat::Markdown:
      d.bytes = QByteArray::fromStdString(report_unit::solutionMarkdown(s, title, pictureName));
      d.picture = drawingSvg();
      break;
    case SolutionFormat::Pdf: {
      const QSize size = pictureSize();
      // The division is done in double to keep the fraction: a picture of 300 by 200 gives 1.5,
      // where integers would give 1.
      d.bytes = report_unit::solutionPdf(s, title, paintDrawing,
                                         static_cast<double>(size.width()) / size.height());
      break;
    }
  }
  return d;
}

}  // namespace Unit1
