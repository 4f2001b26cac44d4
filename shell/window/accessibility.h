// What assistive technology is told of the panels and labels, which Qt
// knows only as plain widgets.
#pragma once

#include <QAccessible>

class QWidget;

namespace fuwa {

// The role assistive technology is told for a panel or a label, when it is
// not the kind's own (a panel is a plain client area, a label static text).
// Both tell it their shown text as their name unless given one, and a
// change of that text as a change of name.
void SetAccessibleRole(QWidget& w, QAccessible::Role role);
void InstallAccessibility();

// A shown text that is the widget's name was changed.
void AccessibleNameChanged(QWidget& w);
// A toggle was pressed in or let out.
void AccessibleCheckedChanged(QWidget& w);

}  // namespace fuwa
