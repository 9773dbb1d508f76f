// What a screen reader learns of surfaces the program paints itself: a
// paint box gets an accessible interface of its own, and what it shows
// becomes a list of accessible children, each with a name and a place.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace platform {

// Makes `make` the source of the widget's accessible interface. Call it
// before anything asks for that interface (right after creating the
// widget); the entry goes when the widget does.
using AccessibleMaker = std::function<QAccessibleInterface*(QWidget*)>;
void setAccessibleMaker(QWidget* widget, AccessibleMaker make);

// One thing shown on a painted surface: a palette cell, an element, a line.
struct TAccessibleItem {
  QString name;
  QString description;
  QAccessible::Role role = QAccessible::StaticText;
  QRect rect;  // in the widget's coordinates
  QAccessible::State state;
};

// A paint box whose content is a list of items, read afresh on every
// question. A child stands for a position in the list: it is valid while
// the list is that long.
class TItemsAccessible : public QAccessibleWidget {
 public:
  using Items = std::function<std::vector<TAccessibleItem>()>;
  TItemsAccessible(QWidget* widget, QAccessible::Role role, Items items, QString name = {});
  ~TItemsAccessible() override;

  QString text(QAccessible::Text t) const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

  // The item now at the index; an empty item past the end.
  TAccessibleItem item(int index) const;

 private:
  Items items_;
  QString name_;
  mutable std::vector<QAccessible::Id> children_;
};

// Tells screen readers that the items of the widget changed (added,
// removed or renamed), and that the one at `focused` (if not -1) now has
// the keyboard focus.
void itemsChanged(QWidget* widget, int focused = -1);
// Only the item at the index changed its name; `focus`: it has the focus.
void itemChanged(QWidget* widget, int index, bool focus);

}  // namespace platform
