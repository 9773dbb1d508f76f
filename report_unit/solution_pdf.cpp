#include "report_unit/solution_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QHashSeed>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrameFormat>
#include <cmath>
#include <vector>

#include "report_unit/solution_formats.h"

namespace report_unit {

namespace {

// Page coordinates at the screen's 96 dots per inch, the resolution rich
// text lays out for; the PDF keeps every figure and letter as vectors.
constexpr int RESOLUTION = 96;
constexpr double MARGIN_MM = 15.0;

double points(double pt) { return pt * RESOLUTION / 72.0; }

QFont font(double pointSize, bool bold) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setFamilies({QStringLiteral("Liberation Sans")});
  f.setPointSizeF(pointSize);
  f.setBold(bold);
  return f;
}

// The writer stamps the time of writing into the document information; the
// same network must give the same bytes, so the entry is blanked (spaces
// keep every offset of the file).
void blankCreationDate(QByteArray& pdf) {
  const QByteArray key = "/CreationDate (";
  const qsizetype start = pdf.indexOf(key);
  if (start < 0) return;
  const qsizetype end = pdf.indexOf(')', start);
  if (end < 0) return;
  for (qsizetype i = start; i <= end; ++i) pdf[i] = ' ';
}

// A section that would straddle a page break but fits on a page of its own
// starts on a new page; longer ones flow on.
void breakBetweenSections(QTextDocument& text, double pageHeight) {
  std::vector<QTextBlock> headings;
  for (QTextBlock b = text.begin(); b.isValid(); b = b.next())
    if (b.blockFormat().headingLevel() == 2) headings.push_back(b);
  QAbstractTextDocumentLayout* layout = text.documentLayout();
  for (std::size_t k = 0; k < headings.size(); ++k) {
    const double top = layout->blockBoundingRect(headings[k]).top();
    const double bottom =
        k + 1 < headings.size() ? layout->blockBoundingRect(headings[k + 1]).top() : layout->documentSize().height();
    const bool straddles = std::floor(top / pageHeight) != std::floor((bottom - 1) / pageHeight);
    if (!straddles || bottom - top > pageHeight) continue;
    QTextCursor c(headings[k]);
    QTextBlockFormat f = c.blockFormat();
    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.setBlockFormat(f);
  }
}

}  // namespace

QByteArray solutionPdf(const TSolution& s, const std::string& title, const PaintDrawing& paintDrawing,
                       double drawingAspect) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The writer lists the embedded fonts in the order of a hash table, which
  // a random seed would shuffle from run to run.
  QHashSeed::setDeterministicGlobalSeed();
  {
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(MARGIN_MM, MARGIN_MM, MARGIN_MM, MARGIN_MM), QPageLayout::Millimeter);
    pdf.setResolution(RESOLUTION);
    const QString heading = QString::fromStdString("Worked solution: " + title);
    pdf.setTitle(heading);
    pdf.setCreator(QStringLiteral("voltaro"));
    const QRect page = pdf.pageLayout().paintRectPixels(RESOLUTION);
    const double width = page.width();
    const double height = page.height();

    QTextDocument text;
    text.documentLayout()->setPaintDevice(&pdf);
    text.setDefaultFont(font(9, false));
    text.setDefaultStyleSheet(QStringLiteral("p.eq { font-family: 'Liberation Mono'; }"));
    text.setHtml(QString::fromStdString(solutionHtml(s, title, std::string())));
    text.setPageSize(QSizeF(width, height));

    QPainter p(&pdf);
    // The first page: the title, the drawing's heading and the drawing; the
    // text starts below it.
    double y = 0;
    if (s.calculated) {
      p.setFont(font(16, true));
      const double titleHeight = p.fontMetrics().height();
      p.drawText(QRectF(0, y, width, titleHeight), Qt::AlignLeft | Qt::AlignTop, heading);
      y += titleHeight * 1.5;
      p.setFont(font(13, true));
      const double sectionHeight = p.fontMetrics().height();
      p.drawText(QRectF(0, y, width, sectionHeight), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("1. The drawing"));
      y += sectionHeight * 1.3;
      const QRectF box(0, y, width, width / drawingAspect);
      p.save();
      paintDrawing(p, box);
      p.restore();
      p.setPen(QPen(Qt::gray, points(0.5)));
      p.setBrush(Qt::NoBrush);
      p.drawRect(box);
      y = box.bottom() + points(12);
    }
    QTextFrameFormat frame = text.rootFrame()->frameFormat();
    frame.setMargin(0);
    text.rootFrame()->setFrameFormat(frame);
    // Room for the drawing above the first block (the root frame's margins
    // would repeat on every page).
    QTextCursor start(&text);
    QTextBlockFormat first = start.blockFormat();
    first.setTopMargin(y);
    start.setBlockFormat(first);
    breakBetweenSections(text, height);

    const int pages = std::max(1, text.pageCount());
    for (int k = 0; k < pages; ++k) {
      if (k > 0) pdf.newPage();
      p.save();
      p.translate(0, -k * height);
      text.drawContents(&p, QRectF(0, k * height, width, height));
      p.restore();
    }
  }
  QHashSeed::resetRandomGlobalSeed();
  blankCreationDate(bytes);
  return bytes;
}

}  // namespace report_unit
