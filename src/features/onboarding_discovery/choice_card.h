#pragma once

#include "ui/kit/kit_icons.h"

#include <QColor>
#include <QWidget>

#include <functional>

enum class ChoiceCardLayout { horizontal, vertical };

// The large tappable card of the vertical onboarding and the flow choice:
// an icon bubble in the accent, the title and the line, and a chevron in the
// horizontal layout. The border takes the accent while hovered.
class ChoiceCard : public QWidget {
    Q_OBJECT
public:
    ChoiceCard(const QString& title, const QString& subtitle, KitIcon icon, QColor accent,
        ChoiceCardLayout layout, std::function<void()> onTap, QWidget* parent = nullptr);

    const QString& title() const { return _title; }
    void tap();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString _title;
    QColor _accent;
    std::function<void()> _onTap;
    bool _hovered = false;
    bool _pressed = false;
};

// The glyph of a catalogue icon name.
KitIcon choiceIcon(const QString& name);
