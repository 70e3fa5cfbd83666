#pragma once

#include <QEvent>
#include <QFont>
#include <QMargins>
#include <QWidget>

class QBoxLayout;
class QLayout;
class ZoomProvider;

// Publishes a zoom factor to the widgets below it. Qt Widgets cannot scale a
// subtree, so kit widgets and text styles read the factor through factorAt()
// and size themselves with it. When the factor changes, every descendant
// receives a ZoomScope::ChangeEvent (KitWidget relayouts and repaints on it).
class ZoomScope : public QWidget {
    Q_OBJECT
public:
    explicit ZoomScope(QWidget* parent = nullptr);
    ~ZoomScope() override;

    qreal factor() const { return _factor; }
    void setFactor(qreal factor);
    // Takes the provider's factor now and whenever it changes.
    void follow(ZoomProvider& provider);

    // The factor of the nearest scope up the parent chain; 1.0 outside any.
    static qreal factorAt(const QWidget* widget);
    // A logical size at `widget`, scaled by its zoom and rounded.
    static int px(const QWidget* widget, qreal logical);

    static QEvent::Type changeEventType();

Q_SIGNALS:
    void factorChanged(qreal factor);

private:
    qreal _factor = 1.0;
};

// Layout margins and spacing in logical pixels that follow the zoom in force
// at `owner` (the widget the layout belongs to, directly or nested): set now,
// and again whenever `owner` receives a zoom change, is shown or moves under
// another scope. Use these instead of raw QLayout::setContentsMargins /
// setSpacing / QBoxLayout::addSpacing in pages and shell parts.
namespace Zoom {
void setMargins(QWidget* owner, QLayout* layout, const QMargins& logical);
void setMargins(QWidget* owner, QLayout* layout, int left, int top, int right, int bottom);
void setSpacing(QWidget* owner, QLayout* layout, int logical);
void addSpacing(QWidget* owner, QBoxLayout* layout, int logical);
void insertSpacing(QWidget* owner, QBoxLayout* layout, int index, int logical);
// `font` at `logicalPixels` scaled by the zoom in force at `widget`: set now,
// and again whenever the widget receives a zoom change, is shown or moves
// under another scope. For plain Qt widgets (labels, buttons) that draw
// their own text; kit widgets size their faces themselves.
void setFont(QWidget* widget, const QFont& font, qreal logicalPixels);
// A fixed width, height or both in logical pixels that follow the zoom in
// force at `widget` the same way (a negative length leaves that side free).
void setFixedSize(QWidget* widget, int logicalWidth, int logicalHeight);
void setFixedWidth(QWidget* widget, int logical);
void setFixedHeight(QWidget* widget, int logical);
// A maximum width or height in logical pixels that follows the zoom
// (QWIDGETSIZE_MAX: none).
void setMaximumWidth(QWidget* widget, int logical);
void setMaximumHeight(QWidget* widget, int logical);
// A minimum width, height or both in logical pixels that follows the zoom.
void setMinimumSize(QWidget* widget, int logicalWidth, int logicalHeight);
void setMinimumWidth(QWidget* widget, int logical);
void setMinimumHeight(QWidget* widget, int logical);
// A widget's own contents margins (not its layout's) in logical pixels that
// follow the zoom: for a label or an icon padded inside a row.
void setContentsMargins(QWidget* widget, int left, int top, int right, int bottom);
} // namespace Zoom
