/*
 * Gives self-painted widgets an accessible interface whose children are the items of a list
 * supplied by a callback. A maker registered for a widget is looked up by the factory when Qt
 * first asks for that widget's interface. The box then creates child objects on demand, and each
 * child keeps only the widget and an index, going back through Qt to the box for its current data.
 * Since nothing here watches the list, the owner of the widget has to report changes through the
 * two notification functions at the end.
 */
#include "platform/accessible.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

QHash<QObject*, AccessibleMaker>& makers() {
  static QHash<QObject*, AccessibleMaker> m;
  return m;
}

// Null for an object without a maker lets Qt try its other factories. The cast holds because
// setAccessibleMaker, which fills the table, takes only widgets.
QAccessibleInterface* factory(const QString&, QObject* object) {
  const auto it = makers().constFind(object);
  if (it == makers().constEnd()) return nullptr;
  return it.value()(static_cast<QWidget*>(object));
}

// One item of a TItemsAccessible, found again through its widget each time,
// so it never outlives what it describes.
class TItemAccessible : public QAccessibleInterface {
 public:
  TItemAccessible(QWidget* widget, int index) : widget_(widget), index_(index) {}

  // A shrinking list makes the item invalid and a growing one makes it valid again: index 4 needs
  // at least 5 items.
  bool isValid() const override { return owner() && index_ < owner()->childCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return widget_ ? widget_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override { return owner(); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    const TAccessibleItem it = owner()->item(index_);
    switch (t) {
      case QAccessible::Name: return it.name;
      case QAccessible::Description: return it.description;
      default: return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = owner()->item(index_).rect;
    return QRect(widget_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override {
    return isValid() ? owner()->item(index_).role : QAccessible::NoRole;
  }
  QAccessible::State state() const override {
    if (!isValid()) {
      // The invalid flag tells a client still holding this item that its position no longer
      // exists.
      QAccessible::State gone;
      gone.invalid = true;
      return gone;
    }
    QAccessible::State s = owner()->item(index_).state;
    if (!widget_->isVisible()) s.invisible = true;
    return s;
  }

 private:
  // The cast requires that the widget's maker returns a TItemsAccessible, since items are created
  // only by that class. The guarded pointer turns null when the widget is destroyed, which makes
  // isValid false.
  TItemsAccessible* owner() const {
    if (!widget_) return nullptr;
    return static_cast<TItemsAccessible*>(QAccessible::queryAccessibleInterface(widget_));
  }

  QPointer<QWidget> widget_;
  int index_;
};

}  // namespace

void setAccessibleMaker(QWidget* widget, AccessibleMaker make) {
  // A static initialiser runs once, so the factory is installed a single time however many widgets
  // register.
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
  makers().insert(widget, std::move(make));
  // The entry must go with the widget, or a later object at the same address would find a stale
  // maker. Only the pointer's value is used as key here, as the widget is already being destroyed.
  QObject::connect(widget, &QObject::destroyed, [widget] { makers().remove(widget); });
}

TItemsAccessible::TItemsAccessible(QWidget* widget, QAccessible::Role role, Items items,
                                   QString name)
    : QAccessibleWidget(widget, role), items_(std::move(items)), name_(std::move(name)) {}

// Registering the children handed them to Qt's cache, so they are deleted through their ids and
// not directly.
TItemsAccessible::~TItemsAccessible() {
  for (QAccessible::Id id : children_) QAccessible::deleteAccessibleInterface(id);
}

// A name set on the widget itself wins over the one given at construction; failing both, the base
// class answers.
QString TItemsAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name && !widget()->accessibleName().isEmpty())
    return widget()->accessibleName();
  if (t == QAccessible::Name && !name_.isEmpty()) return name_;
  return QAccessibleWidget::text(t);
}

int TItemsAccessible::childCount() const { return static_cast<int>(items_().size()); }

TAccessibleItem TItemsAccessible::item(int index) const {
  // One copy serves both the range check and the access, so the two cannot disagree.
  const std::vector<TAccessibleItem> all = items_();
  if (index < 0 || index >= static_cast<int>(all.size())) return {};
  return all[static_cast<std::size_t>(index)];
}

QAccessibleInterface* TItemsAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  // Children are created in index order without gaps, so a child's place in children_ equals its
  // item index. With one child present, asking for index 3 creates 1, 2 and 3. They stay when the
  // list shrinks and are used again when it grows.
  while (static_cast<int>(children_.size()) <= index) {
    auto* c = new TItemAccessible(widget(), static_cast<int>(children_.size()));
    children_.push_back(QAccessible::registerAccessibleInterface(c));
  }
  return QAccessible::accessibleInterface(children_[static_cast<std::size_t>(index)]);
}

int TItemsAccessible::indexOfChild(const QAccessibleInterface* c) const {
  // A child kept from a longer list is still found here, but reports -1 while its index is past
  // the end.
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (QAccessible::accessibleInterface(children_[i]) == c)
      return static_cast<int>(i) < childCount() ? static_cast<int>(i) : -1;
  return -1;
}

// Items may overlap (a contact lies on an element's end): the smallest one
// at the point is the one meant.
QAccessibleInterface* TItemsAccessible::childAt(int x, int y) const {
  const QPoint p = widget()->mapFromGlobal(QPoint(x, y));
  const std::vector<TAccessibleItem> all = items_();
  int best = -1;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const QRect& r = all[i].rect;
    if (!r.contains(p)) continue;
    // Area decides: a 10 by 10 contact (100) beats a 60 by 10 element (600). On equal areas the
    // earlier item stays.
    if (best < 0 || r.width() * r.height() < all[static_cast<std::size_t>(best)].rect.width() *
                                                 all[static_cast<std::size_t>(best)].rect.height())
      best = static_cast<int>(i);
  }
  return best < 0 ? nullptr : child(best);
}

QAccessibleInterface* TItemsAccessible::focusChild() const {
  if (!widget()->hasFocus()) return nullptr;
  const std::vector<TAccessibleItem> all = items_();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].state.focused) return child(static_cast<int>(i));
  return nullptr;
}

void itemsChanged(QWidget* widget, int focused) {
  // Without an assistive client the work of building children and events is skipped.
  if (!QAccessible::isActive()) return;
  QAccessibleEvent reorder(widget, QAccessible::ObjectReorder);
  QAccessible::updateAccessibility(&reorder);
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(widget);
  if (!box) return;
  const int n = box->childCount();
  // The list may have shifted under the existing children, so each position is announced as
  // renamed. Focus comes last, after the new names are out.
  for (int i = 0; i < n; ++i) {
    QAccessibleEvent renamed(box->child(i), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
  }
  if (focused >= 0 && focused < n && widget->hasFocus()) {
    QAccessibleEvent focus(box->child(focused), QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  }
}

// For a change that keeps the number and order of items: no reorder event is sent, and an index
// outside the list is ignored.
void itemChanged(QWidget* widget, int index, bool focus) {
  if (!QAccessible::isActive()) return;
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(widget);
  if (!box || index < 0 || index >= box->childCount()) return;
  QAccessibleEvent renamed(box->child(index), QAccessible::NameChanged);
  QAccessible::updateAccessibility(&renamed);
  if (focus && widget->hasFocus()) {
    QAccessibleEvent focused(box->child(index), QAccessible::Focus);
    QAccessible::updateAccessibility(&focused);
  }
}

}  // namespace platform
