// The pictures of the step trace: loop rows and the equation matrix, drawn
// into the window's kept picture and shown from there.
#include <string>

#include "debug_unit/debug_unit.h"
#include "platform/canvas.h"
#include "platform/number_format.h"
#include "platform/paint_box.h"

namespace debug_unit {

namespace {

constexpr platform::TColor LIGHT_YELLOW = 0x80FFFF;
constexpr int BAND = 25;

// Every text stands with its right edge against x.
void rightAligned(platform::TCanvas& c, int x, int y, const std::string& text) {
  c.textOut(x - c.textWidth(text), y, text);
}

// Sized by the text's cell, like every other text drawn on a canvas.
void setFont(platform::TCanvas& c, int cellHeight) {
  c.font.name = "arial";
  c.font.height = cellHeight;
  c.font.style = 0;
  c.font.color = platform::BLACK;
}

void fillBand(platform::TCanvas& c, int k, platform::TColor color) {
  c.brush.style = platform::TBrushStyle::Solid;
  c.brush.color = color;
  c.fillRect(platform::TRect(0, BAND * k, debugform->debugbox->width(), BAND * k + BAND));
}

void showPicture() { debugform->debugbox->update(); }

// Built by appending: GCC 12 warns falsely on chained string concatenation.
std::string bracketed(int contact) {
  std::string s(1, '(');
  s.append(std::to_string(contact));
  s.push_back(')');
  return s;
}

std::string heading(int element) {
  std::string s(1, 'I');
  s.append(std::to_string(element));
  return s;
}

}  // namespace

void clearTrace() {
  if (!stepTrace || !debugform) return;
  platform::TCanvas& c = debugform->traceCanvas();
  c.brush.style = platform::TBrushStyle::Solid;
  c.brush.color = platform::WHITE;
  c.fillRect(platform::TRect(0, 0, debugform->debugbox->width(), debugform->debugbox->height()));
  traceRow = 0;
  debugform->pictureLines.clear();
  showPicture();
}

void traceLoop() {
  using network_unit::foundLoop;
  if (!stepTrace || !debugform) return;
  // Wide enough for every heading, tall enough for the next row.
  const int n = network_unit::elementCount;
  debugform->growPicture(80 * n + 40, BAND * (traceRow + 2));
  platform::TCanvas& c = debugform->traceCanvas();
  c.brush.style = platform::TBrushStyle::Clear;
  setFont(c, 18);
  std::vector<std::string>& lines = debugform->pictureLines;
  if (traceRow == 0) {
    // One contact/element pair per element, however long the loops are.
    rightAligned(c, 40, 0, "nr");
    std::string heading = "nr";
    for (int i = 1; i <= n; ++i) {
      rightAligned(c, 80 * i, 0, "ct");
      rightAligned(c, 80 * i + 40, 0, "el");
      heading.append(" ct el");
    }
    lines.assign(1, heading);
  }
  ++traceRow;
  const int k = traceRow;
  fillBand(c, k, k % 2 ? LIGHT_YELLOW : platform::WHITE);
  const int y = BAND * k;
  rightAligned(c, 40, y, std::to_string(k));
  std::string row = std::to_string(k);
  for (int s = 1; s <= foundLoop.length; ++s) {
    const std::string contact = bracketed(foundLoop.steps[s].fromContact);
    const std::string element = std::to_string(foundLoop.steps[s].element);
    rightAligned(c, 80 * s, y, contact);
    rightAligned(c, 80 * s + 40, y, element);
    row.append(" ").append(contact).append(" ").append(element);
  }
  lines.push_back(row);
  showPicture();
  debugform->pictureShown("circuit added");
  tracePause("circuit added ");
}

void traceMatrix(const std::string& caption) {
  using network_unit::equations;
  if (!stepTrace || !debugform) return;
  const int n = network_unit::elementCount;
  // Wide enough for the right-hand sides, tall enough for every row.
  debugform->growPicture(60 * n + 180, BAND * (network_unit::equationCount + 1));
  platform::TCanvas& c = debugform->traceCanvas();
  setFont(c, 16);
  c.brush.style = platform::TBrushStyle::Clear;
  std::vector<std::string>& lines = debugform->pictureLines;
  lines.assign(1, std::string());
  for (int e = 1; e <= n; ++e) {
    rightAligned(c, 60 * e, 0, heading(e));
    lines[0].append(heading(e)).append(" ");
  }
  lines[0].append("=");
  // "=" stands 30 pixels right of the last heading's left edge.
  const int lastHeading = c.textWidth(heading(n));
  c.textOut(60 * n - lastHeading + 30, 0, "=");
  for (int r = 1; r <= network_unit::equationCount; ++r) {
    if (r % 2) {
      fillBand(c, r, LIGHT_YELLOW);
    } else {
      c.brush.style = platform::TBrushStyle::Clear;
    }
    const int y = BAND * r;
    std::string row;
    for (int e = 1; e <= n; ++e) {
      const std::string entry = platform::formatGeneral15(equations[e][r]);
      rightAligned(c, 60 * e, y, entry);
      row.append(entry).append(" ");
    }
    const std::string rhs = platform::formatGeneral15(equations[0][r]);
    rightAligned(c, 60 * n + 160, y, rhs);
    lines.push_back(row.append("= ").append(rhs));
  }
  showPicture();
  debugform->pictureShown(caption);
  tracePause(caption);
}

}  // namespace debug_unit
