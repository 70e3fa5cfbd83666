#pragma once

#include "navigation/shell_mode.h"

#include <QList>
#include <QWidget>

#include <optional>

class KitWidget;

// The 72-pixel rail at the left of the expanded shell: one icon per mode
// (dashboard, conversation, notifications; then setup, command centre,
// settings at the foot), the status chip slot, the update pill, the
// environment badge outside production and the avatar slot. The mode of the
// router's current path is selected.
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ShellMode> _selected;
    QList<QPair<ShellMode, QWidget*>> _icons;
};
