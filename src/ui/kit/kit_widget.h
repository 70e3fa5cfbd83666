#pragma once

#include <QWidget>

#include <functional>

class QPainter;

// The base of every kit widget: it knows the theme and zoom in force at its
// place in the tree and tracks hover and press for its own feedback.
// Subclasses paint from AppTheme accessors and size through px(); they are
// repainted when the theme changes and relaid out when the zoom changes.
class KitWidget : public QWidget {
    Q_OBJECT
public:
    explicit KitWidget(QWidget* parent = nullptr);
    ~KitWidget() override;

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
    // Whether keyboard focus arrived by keyboard (focus ring wanted). A
    // widget whose paint draws no ring (KitPaint::focusRing) then gets the
    // kit's ring around its rect after its paint.
    bool showsFocusRing() const { return hasFocus() && _keyboardFocus; }

    // Paints the widget's own drawing through an image kept between paints:
    // `draw` runs again only when the size, the device pixel ratio, the zoom,
    // the theme or `state` changed, or after invalidatePaintCache(). `state`
    // stands for everything else the drawing depends on (hover, press, texts
    // that change with time...). Meant for widgets that are repainted far
    // more often than they change, such as list rows while a list scrolls;
    // `draw` paints in widget coordinates over a transparent image covering
    // rect(). Text should only be drawn over an opaque fill of the widget's
    // own: anti-aliased text blended onto a transparent pixel skips the gamma
    // correction it gets on an opaque one and would look lighter. The images
    // share one bounded budget; a widget whose image was dropped draws again.
    void paintCached(QPainter& painter, size_t state, const std::function<void(QPainter&)>& draw);
    // Drops the cached image (the content changed).
    void invalidatePaintCache();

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
    // setClickable() raised the focus policy from NoFocus (a Tab stop to
    // take back when the widget stops taking clicks).
    bool _raisedFocus = false;
    bool _keyboardFocus = false;
    bool _paintCached = false;
    qreal _knownZoom = 1.0;
    Qt::CursorShape _disabledCursor = Qt::ArrowCursor;
};
