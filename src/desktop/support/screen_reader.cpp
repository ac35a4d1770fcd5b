#include "desktop/support/screen_reader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusFrame>
#include <QGroupBox>
#include <QMenu>
#include <QWidget>

namespace vrk {
namespace {

constexpr const char* HiddenProperty = "vrkHiddenFromScreenReaders";
constexpr const char* FilteringProperty = "vrkFiltersScreenReaderChildren";

// A parent's accessible object that lists its children as Qt does, minus the hidden ones.
class FilteredChildren final : public QAccessibleWidget {
public:
    FilteredChildren(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = Children();
        if (index < 0 || index >= children.size()) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(children.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr || !child->object() || !child->object()->isWidgetType()) {
            return -1;
        }
        return static_cast<int>(Children().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    // Qt's own choice of accessible children, in the same order.
    QList<QWidget*> Children() const {
        QList<QWidget*> result;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child == nullptr || child->isWindow() || qobject_cast<QFocusFrame*>(child) ||
                qobject_cast<QMenu*>(child) || IsHiddenFromScreenReaders(child) ||
                child->objectName() == QLatin1String("qt_rubberband")) {
                continue;
            }
            result.append(child);
        }
        return result;
    }
};

QAccessibleInterface* FilteringFactory(const QString&, QObject* object) {
    if (object == nullptr || !object->isWidgetType() ||
        !object->property(FilteringProperty).toBool()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    // The parents here are plain windows and panels, and the group of match lines.
    const QAccessible::Role role =
        qobject_cast<QGroupBox*>(widget) != nullptr ? QAccessible::Grouping : QAccessible::Client;
    return new FilteredChildren(widget, role);
}

} // namespace

namespace {

void InstallFilteringFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(FilteringFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

void PrepareForHiddenChildren(QWidget* parent) {
    InstallFilteringFactory();
    parent->setProperty(FilteringProperty, true);
}

void HideFromScreenReaders(std::initializer_list<QWidget*> widgets) {
    InstallFilteringFactory();
    for (QWidget* widget : widgets) {
        SetHiddenFromScreenReaders(widget, true);
    }
}

void SetHiddenFromScreenReaders(QWidget* widget, bool hidden) {
    if (IsHiddenFromScreenReaders(widget) == hidden) {
        return;
    }
    widget->setProperty(HiddenProperty, hidden);
    if (QWidget* parent = widget->parentWidget()) {
        parent->setProperty(FilteringProperty, true);
        // Screen readers keep their copy of the children; tell them it changed.
        if (QAccessible::isActive()) {
            QAccessibleEvent event(parent, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&event);
        }
    }
}

bool IsHiddenFromScreenReaders(const QWidget* widget) {
    return widget->property(HiddenProperty).toBool();
}

} // namespace vrk
