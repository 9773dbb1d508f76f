// The results window's table area as screen readers see it: one table of
// eight columns (the element table's six and the contact table's two, whose
// rows stand side by side), with the texts exactly as painted.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <map>
#include <utility>

#include "platform/accessible.h"
#include "platform/paint_box.h"
#include "result_unit/result_unit.h"

namespace result_unit {

namespace {

// Presents the painted results to assistive technology as a table whose cells are made only when
// asked for. The table reads its row count and texts live from the form's shownRows, and a cell
// holds just its position and the painted widget, finding the table again through that widget for
// each question. Positions on screen come from the same cellRect geometry that describes the
// painting. A maker registered for PaintBox1 builds the table, and after repainting, showResults
// calls tableChanged, which announces a reset once the new rows are in place.
class TResultTable;

// One cell, or a column heading (row -1). An element's number heads the
// element's cells of its row, a contact's number the contact's.
class TResultCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  TResultCell(QWidget* area, int row, int column) : area_(area), row_(row), column_(column) {}

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return area_ ? area_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  // The cell rectangle is relative to the table area, so only its corner is mapped to screen
  // coordinates; the size carries over unchanged.
  QRect rect() const override {
    if (!area_) return {};
    const QRect r = Tresultform::cellRect(row_, column_);
    return QRect(area_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override {
    if (row_ < 0) return QAccessible::ColumnHeader;
    return headsRow() ? QAccessible::RowHeader : QAccessible::Cell;
  }
  // A cell object can outlive its row when a later calculation shows fewer rows; it then reports
  // itself invalid instead of reading past the end of the rows.
  QAccessible::State state() const override {
    QAccessible::State s;
    s.readOnly = true;
    if (!isValid()) s.invalid = true;
    return s;
  }
  // The result travels as void*, so the cast to the exact base must come first: with two base
  // classes, the table cell part need not start at the address of the object.
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                : nullptr;
  }

  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  TResultTable* owner() const;
  // Columns 0 to 5 belong to the element table and are headed by column 0; columns 6 and 7 belong
  // to the contact table and are headed by column 6.
  int headerColumn() const { return column_ < 6 ? 0 : 6; }
  bool headsRow() const;
  // Becomes null by itself when the widget is destroyed, which every use of it checks for.
  QPointer<QWidget> area_;
  int row_, column_;
};

class TResultTable : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  TResultTable(QWidget* area, Tresultform* form)
      : QAccessibleWidget(area, QAccessible::Table), form_(form) {}
  // Registering a cell hands it to Qt's accessibility cache, so the cells are released through
  // their ids and not with delete.
  ~TResultTable() override {
    for (const auto& [key, id] : cells_) QAccessible::deleteAccessibleInterface(id);
  }

  const std::vector<TResultRow>& rows() const { return form_->shownRows(); }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return QStringLiteral("results");
    return QAccessibleWidget::text(t);
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                            : QAccessibleWidget::interface_cast(t);
  }
  // Children: the headings first, then the cells row by row.
  int childCount() const override { return RESULT_COLUMNS * (rowCount() + 1); }
  // Row -1 takes indices 0 to 7. Index 19, for example, gives 19 / 8 - 1 = row 1 and 19 % 8 =
  // column 3.
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    return cell(index / RESULT_COLUMNS - 1, index % RESULT_COLUMNS);
  }
  // The inverse of child: row 1, column 3 gives (1 + 1) * 8 + 3 = 19. Cells of rows that are no
  // longer shown stay in the map but count as no child.
  int indexOfChild(const QAccessibleInterface* c) const override {
    for (const auto& [key, id] : cells_)
      if (QAccessible::accessibleInterface(id) == c && key.first < rowCount())
        return (key.first + 1) * RESULT_COLUMNS + key.second;
    return -1;
  }
  // Takes screen coordinates. The strip between the two tables, x from 480 to 519 in the area,
  // belongs to no cell and gives null.
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint p = widget()->mapFromGlobal(QPoint(x, y));
    for (int r = -1; r < rowCount(); ++r)
      for (int c = 0; c < RESULT_COLUMNS; ++c)
        if (Tresultform::cellRect(r, c).contains(p)) return cell(r, c);
    return nullptr;
  }

  // Makes the cell on first request and returns the same object for that position from then on. It
  // does not check the range; callers pass a valid column and a row from -1.
  QAccessibleInterface* cell(int row, int column) const {
    const std::pair<int, int> key(row, column);
    auto it = cells_.find(key);
    if (it == cells_.end())
      it = cells_.emplace(key, QAccessible::registerAccessibleInterface(
                                   new TResultCell(widget(), row, column)))
               .first;
    return QAccessible::accessibleInterface(it->second);
  }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  // Counts data rows only, so the headings at row -1 are refused here and are reached through
  // child, childAt or columnHeaderCells.
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= rowCount() || column < 0 || column >= RESULT_COLUMNS) return nullptr;
    return cell(row, column);
  }
  int selectedCellCount() const override { return 0; }
  QList<QAccessibleInterface*> selectedCells() const override { return {}; }
  QString columnDescription(int column) const override {
    return QString::fromLatin1(Tresultform::heading(column));
  }
  int columnCount() const override { return RESULT_COLUMNS; }
  int rowCount() const override { return static_cast<int>(rows().size()); }
  // Where contacts outnumber elements, the lower rows have an empty element number and are named
  // by their contact instead. The contact number is read from the row, since contacts without a
  // known potential are skipped.
  QString rowDescription(int row) const override {
    if (row < 0 || row >= rowCount()) return {};
    const TResultRow& r = rows()[static_cast<std::size_t>(row)];
    return QString::fromStdString(!r[0].empty() ? "element " + r[0] : "contact " + r[6]);
  }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  // Nothing to update: texts and row count are not copied here, and cells are keyed by position.
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  Tresultform* form_;
  // Keyed by row and column, with -1 for the headings; mutable because const queries fill it.
  mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

// The cast is unchecked and relies on the maker from makeTableAccessible having supplied the
// area's interface.
TResultTable* TResultCell::owner() const {
  if (!area_) return nullptr;
  return static_cast<TResultTable*>(QAccessible::queryAccessibleInterface(area_));
}

// Headings, at row -1, stay valid even when the table has no rows.
bool TResultCell::isValid() const { return owner() && row_ < owner()->rowCount(); }

QAccessibleInterface* TResultCell::parent() const { return owner(); }

QString TResultCell::text(QAccessible::Text t) const {
  if (t != QAccessible::Name || !isValid()) return {};
  if (row_ < 0) return QString::fromLatin1(Tresultform::heading(column_));
  return QString::fromStdString(
      owner()->rows()[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)]);
}

QList<QAccessibleInterface*> TResultCell::columnHeaderCells() const {
  if (row_ < 0 || !isValid()) return {};
  return {owner()->cell(-1, column_)};
}

// A number heads its part of the row; a part without one (the contact
// cells of a row below the last contact) has no header.
bool TResultCell::headsRow() const {
  if (row_ < 0 || column_ != headerColumn() || !isValid()) return false;
  const TResultRow& row = owner()->rows()[static_cast<std::size_t>(row_)];
  return !row[static_cast<std::size_t>(column_)].empty();
}

// With three elements and five contacts, a cell in column 2 of row index 3 gets no header, because
// column 0 is empty there and its role is a plain Cell.
QList<QAccessibleInterface*> TResultCell::rowHeaderCells() const {
  if (row_ < 0 || column_ == headerColumn() || !isValid()) return {};
  QAccessibleInterface* header = owner()->cell(row_, headerColumn());
  if (header->role() != QAccessible::RowHeader) return {};
  return {header};
}

}  // namespace

// Needs PaintBox1 to exist, so the constructor calls it after creating the paint box.
void Tresultform::makeTableAccessible() {
  platform::setAccessibleMaker(PaintBox1,
                               [this](QWidget* w) { return new TResultTable(w, this); });
}

// Skips the event when no assistive technology is active.
void Tresultform::tableChanged() {
  if (!QAccessible::isActive()) return;
  QAccessibleTableModelChangeEvent reset(PaintBox1, QAccessibleTableModelChangeEvent::ModelReset);
  QAccessible::updateAccessibility(&reset);
}

}  // namespace result_unit
