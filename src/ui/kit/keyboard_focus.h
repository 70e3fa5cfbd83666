#pragma once

#include <QByteArray>
#include <QString>
#include <Qt>

class QWidget;

namespace KitFocus {

// Whether focus that arrives for `reason` came from the keyboard: a Tab
// while the last input was a key press. Such focus shows the kit's ring
// (KitWidget uses it; widgets outside the kit that draw the ring too).
bool fromKeyboard(Qt::FocusReason reason);

// The keyboard's place across a part of a page built again (a list's rows,
// a board after a view switch): taken before the old widgets go, it notes
// the focused widget inside `old`; restore() then focuses the widget of the
// rebuilt part that stands in its place: the same class and object name, the
// same count of such widgets before it. After keys the ring shows on it, as
// on the old one; after a click it takes the focus quietly.
class Handover {
public:
    explicit Handover(QWidget* old);

    // Whether the focus was inside the old part.
    bool holdsFocus() const { return _ordinal >= 0; }
    // Focuses the counterpart inside `rebuilt` (at once, or once it is shown);
    // false when there is none, or the focus was not inside the old part.
    bool restore(QWidget* rebuilt) const;

private:
    QByteArray _className;
    QString _name;
    int _ordinal = -1;
};

} // namespace KitFocus
