#pragma once

#include <QWidget>

// The base of every kit widget: it knows the theme and zoom in force at its
// place in the tree and tracks hover and press for its own feedback.
// Subclasses paint from AppTheme accessors and size through px(); they are
// repainted when the theme changes and relaid out when the zoom changes.
class KitWidget : public QWidget {
    Q_OBJECT
public:
    explicit KitWidget(QWidget* parent = nullptr);

    qreal zoom() const;
    int px(qreal logical) const;
    qreal pxf(qreal logical) const;

    bool isHovered() const { return _hovered; }
    bool isPressed() const { return _pressed; }
    bool isClickable() const { return _clickable; }

Q_SIGNALS:
    void hoverChanged(bool hovered);

protected:
    // Called after the application theme changed (also on each step of the
    // 200 ms switch). Default: update().
    virtual void themeChanged();
    // Called when the zoom in force changed. Default: updateGeometry(), update().
    virtual void zoomChanged();
    // Press tracking: subclasses that take clicks set this and get
    // isPressed() and a click on release inside. A clickable widget also
    // takes keyboard focus and activates on Enter, Return and Space.
    void setClickable(bool clickable);
    virtual void clicked() { }
    // Cursor shown over a clickable widget while it is disabled (arrow by default).
    void setDisabledCursor(Qt::CursorShape shape);
    // Called when the press/hover flags changed (default: update()).
    virtual void interactionChanged() { update(); }
    // Whether keyboard focus arrived by keyboard (focus ring wanted).
    bool showsFocusRing() const { return hasFocus() && _keyboardFocus; }

    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void updateCursor();

    bool _hovered = false;
    bool _pressed = false;
    bool _clickable = false;
    bool _keyboardFocus = false;
    qreal _knownZoom = 1.0;
    Qt::CursorShape _disabledCursor = Qt::ArrowCursor;
};
