#include "accessibility.h"

#include <QAccessibleWidget>

#include "widgets.h"

namespace fuwa {

namespace {

constexpr char kRoleProperty[] = "fuwaAccessibleRole";

// The role is read when asked: an interface may be made before the builder
// gives the widget its role.
class FuwaAccessible final : public QAccessibleWidget {
public:
    FuwaAccessible(QWidget* w, QAccessible::Role fallback)
        : QAccessibleWidget(w, fallback), fallback_(fallback) {}

    QAccessible::Role role() const override {
        const QVariant r = widget()->property(kRoleProperty);
        return r.isValid() ? r.value<QAccessible::Role>() : fallback_;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (const auto* p = qobject_cast<const FuwaPanel*>(widget()); p && p->isCheckable()) {
            s.checkable = true;
            s.checked = p->isChecked();
        }
        return s;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const auto* l = qobject_cast<const FuwaLabel*>(widget())) return l->drawnText();
            if (const auto* p = qobject_cast<const FuwaPanel*>(widget())) return p->drawnCaption();
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && pressable()) {
            static_cast<FuwaPanel*>(widget())->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    bool pressable() const { return role() == QAccessible::Button && qobject_cast<FuwaPanel*>(widget()); }
    QAccessible::Role fallback_;
};

QAccessibleInterface* FuwaAccessibleFactory(const QString&, QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return nullptr;
    const QVariant role = w->property(kRoleProperty);
    if (qobject_cast<FuwaPanel*>(w))
        return new FuwaAccessible(w, role.isValid() ? role.value<QAccessible::Role>() : QAccessible::Client);
    if (qobject_cast<FuwaLabel*>(w))
        return new FuwaAccessible(w,
                                  role.isValid() ? role.value<QAccessible::Role>() : QAccessible::StaticText);
    return nullptr;
}

}  // namespace

void AccessibleNameChanged(QWidget& w) {
    if (!w.accessibleName().isEmpty()) return;
    QAccessibleEvent event(&w, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void AccessibleCheckedChanged(QWidget& w) {
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(&w, changed);
    QAccessible::updateAccessibility(&event);
}

void SetAccessibleRole(QWidget& w, QAccessible::Role role) {
    w.setProperty(kRoleProperty, QVariant::fromValue(role));
}

void InstallAccessibility() {
    static const bool installed = (QAccessible::installFactory(FuwaAccessibleFactory), true);
    (void)installed;
}

}  // namespace fuwa
