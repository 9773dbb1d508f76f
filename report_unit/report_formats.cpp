#include "report_unit/report_formats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "platform/number_format.h"

namespace report_unit {

namespace {

const char* const CURRENT_UNITS[3] = {"A", "mA", "uA"};

// Left-aligned in a column of at least `width` characters, one space after.
std::string cell(const std::string& s, std::size_t width) {
  return s + std::string(s.size() < width ? width - s.size() : 0, ' ') + ' ';
}

std::string rightCell(const std::string& s, std::size_t width) {
  return std::string(s.size() < width ? width - s.size() : 0, ' ') + s + ' ';
}

void trimLineEnd(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  s += '\n';
}

QJsonValue contactOrNull(std::uint8_t contact) {
  return contact == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(contact);
}

}  // namespace

std::string currentText(double current) {
  double f = std::fabs(current);
  int unit = 0;
  for (int i = 0; i < 2; ++i) {
    if (f != 0.0 && f < 1.0) {
      f *= 1000.0;
      ++unit;
    }
  }
  return platform::formatFixed3(f) + CURRENT_UNITS[unit];
}

std::string textReport(const TReport& r) {
  if (!r.valid) {
    if (r.reason == NO_ELEMENTS) return r.reason + "\n";
    return "circuit error" + (r.reason.empty() ? std::string() : ": " + r.reason) + "\n";
  }
  std::string out = "circuit OK\n\n";
  std::string line = rightCell("el", 3) + cell("type", 14) + cell("value", 6) + rightCell("from", 4) +
                     rightCell("to", 4) + cell("current/A", 24) + "current";
  trimLineEnd(line);
  out += line;
  for (const TElementReport& e : r.elements) {
    line = rightCell(std::to_string(e.element), 3) + cell(kindName(e.kind), 14) + cell(e.label, 6) +
           rightCell(std::to_string(e.from), 4) + rightCell(std::to_string(e.to), 4) +
           cell(exactNumber(std::fabs(e.current)), 24) + currentText(e.current);
    trimLineEnd(line);
    out += line;
  }
  out += "\n";
  line = rightCell("contact", 7) + cell("potential/V", 24) + "potential";
  trimLineEnd(line);
  out += line;
  for (const TContactReport& c : r.contacts) {
    if (!c.known) continue;
    line = rightCell(std::to_string(c.contact), 7) + cell(exactNumber(c.potential), 24) +
           platform::formatFixed3(c.potential);
    trimLineEnd(line);
    out += line;
  }
  return out;
}

QByteArray jsonReport(const TReport& r) {
  const QJsonValue null(QJsonValue::Null);
  QJsonArray elements;
  for (const TElementReport& e : r.elements) {
    QJsonObject o;
    o["element"] = e.element;
    o["kind"] = QString::fromStdString(kindName(e.kind));
    o["ctIn"] = e.ctIn;
    o["ctOut"] = e.ctOut;
    o["value"] = e.value;
    o["label"] = QString::fromLatin1(e.label.data(), static_cast<qsizetype>(e.label.size()));
    o["current"] = r.valid ? QJsonValue(e.current) : null;
    o["from"] = r.valid ? contactOrNull(e.from) : null;
    o["to"] = r.valid ? contactOrNull(e.to) : null;
    elements.append(o);
  }
  QJsonArray contacts;
  for (const TContactReport& c : r.contacts) {
    QJsonObject o;
    o["contact"] = c.contact;
    o["x"] = c.x;
    o["y"] = c.y;
    o["potential"] = c.known ? QJsonValue(c.potential) : null;
    contacts.append(o);
  }
  QJsonObject root;
  root["valid"] = r.valid;
  root["reason"] = r.reason.empty() ? null : QJsonValue(QString::fromStdString(r.reason));
  root["elements"] = elements;
  root["contacts"] = contacts;
  return QJsonDocument(root).toJson(QJsonDocument::Compact) + '\n';
}

}  // namespace report_unit
