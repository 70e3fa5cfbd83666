#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/follow_theme.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class KitAnimation;

// What the panel header buttons share: an optional action. Without one the
// button is disabled: arrow cursor, no hover fill, taps ignored.
class PanelActionWidget : public KitWidget {
    Q_OBJECT
public:
    void setAction(std::function<void()> onPressed);
    bool isActionEnabled() const { return static_cast<bool>(_onPressed); }

protected:
    explicit PanelActionWidget(QWidget* parent);
    // How much of the hover fill shows now (0 without an action).
    qreal hoverAmount() const;
    void clicked() override;
    void interactionChanged() override;

private:
    std::function<void()> _onPressed;
    KitAnimation* _hover;
};

// The square icon button of every panel header action (32 logical pixels,
// the footprint PanelBusyIndicator keeps). Without an action it is disabled:
// tertiary icon whatever the colour says, arrow cursor, no hover fill, taps
// ignored; its tooltip still shows.
class PanelIconButton : public PanelActionWidget {
    Q_OBJECT
public:
    static constexpr int footprint = 32;
    static constexpr int hoverFadeMs = 80;

    PanelIconButton(KitIcon icon, const QString& tooltip, qreal iconSize, QWidget* parent = nullptr);

    void setIcon(KitIcon icon);
    KitIcon icon() const { return _icon; }
    void setColor(std::optional<QColor> colour);
    // The colour the icon is drawn in now.
    QColor iconColor() const;
    qreal iconSize() const { return _iconSize; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitIcon _icon;
    qreal _iconSize;
    std::optional<QColor> _colour;
};

// The labelled sibling of PanelIconButton: icon and label, no tooltip.
class PanelTextActionButton : public PanelActionWidget {
    Q_OBJECT
public:
    PanelTextActionButton(KitIcon icon, const QString& label, QWidget* parent = nullptr);

    const QString& label() const { return _label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitIcon _icon;
    QString _label;
};

// A small spinner in `colour`.
QWidget* createPanelBusySpinner(const QColor& colour, QWidget* parent);

// Takes a header control's place while its action runs: a PanelIconButton's
// footprint with a spinner in the secondary text colour.
class PanelBusyIndicator : public QWidget {
    Q_OBJECT
public:
    explicit PanelBusyIndicator(QWidget* parent = nullptr);
};

// A short vertical hairline between groups of header controls.
class PanelChromeDivider : public KitWidget {
    Q_OBJECT
public:
    explicit PanelChromeDivider(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The 8-pixel strip at the panel's left edge. It only reports gestures: a
// horizontal drag (start, each movement's dx in logical pixels, end) and a
// double click. Its line and grip show while hovered or while the host says
// a drag is on (fading over 150 ms), so they stay during a drag that left
// the strip.
class ArtifactPanelDragHandle : public KitWidget {
    Q_OBJECT
public:
    static constexpr int stripWidth = 8;
    static constexpr int fadeMs = 150;

    explicit ArtifactPanelDragHandle(QWidget* parent = nullptr);

    void setDragging(bool dragging);
    bool isDragging() const { return _dragging; }
    // Whether the line and grip are (becoming) visible.
    bool showsGrip() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void dragStarted();
    void dragged(qreal dx);
    void dragEnded();
    void doubleTapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void interactionChanged() override;

private:
    void updateGrip();

    bool _dragging = false;
    bool _pressed = false;
    bool _moved = false;
    qreal _lastX = 0;
    KitAnimation* _grip;
};
