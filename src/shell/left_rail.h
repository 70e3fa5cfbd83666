#pragma once

#include "navigation/shell_mode.h"

#include <QList>
#include <QWidget>

#include <optional>

class KitWidget;
class RovingFocusGroup;

// The 72-pixel rail at the left of the expanded shell: one icon per mode
// (dashboard, conversation, notifications; then setup, command centre,
// settings at the foot), the status chip slot, the update pill, the
// environment badge outside production and the avatar slot. The mode of the
// router's current path is selected.
//
// From the keyboard the rail is one stop of the Tab chain: Tab lands on the
// button last used (at first the selected mode's icon), the arrow keys move
// between its buttons (Home and End to the ends), Enter and Space activate.
class LeftRail : public QWidget {
    Q_OBJECT
public:
    static constexpr int railWidth = 72;
    explicit LeftRail(QWidget* parent = nullptr);

    std::optional<ShellMode> selectedMode() const { return _selected; }
    QWidget* iconFor(ShellMode mode) const;
    // Selects the mode of `location` (the shell calls it on every navigation).
    void setLocation(const QString& location);
    // "LOCAL", "DEV" or "PROD".
    static QString environmentShortName();
    // The buttons reached with the arrow keys, top to bottom (the hidden ones
    // included), and the one Tab lands on.
    QList<QWidget*> buttons() const;
    QWidget* tabStop() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Its width follows the zoom.
    bool event(QEvent* event) override;

private:
    void addButton(QWidget* button);

    std::optional<ShellMode> _selected;
    QList<QPair<ShellMode, QWidget*>> _icons;
    RovingFocusGroup* _focus;
};
