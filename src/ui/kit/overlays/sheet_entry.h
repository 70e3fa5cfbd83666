#pragma once

#include "ui/kit/overlays/overlay_entry.h"
#include "ui/kit/overlays/overlay_surface.h"

#include <QElapsedTimer>
#include <QList>

#include <optional>

class KitAnimation;
class ElegantSectionLabel;
class QScrollArea;

// The forms in which the kit shows modal content.
enum class SheetForm {
    dialog, // a centred card with a close button (expanded windows)
    bottom, // a bottom sheet with a drag handle
    raw, // a bottom sheet whose whole face the caller builds
    draggable, // a bottom sheet resized by dragging, with snap sizes
    full, // a bottom sheet of nearly the whole height
};

struct SheetSpec {
    SheetForm form = SheetForm::bottom;
    QString title;
    bool scrollable = false;
    // Raw sheets.
    QColor rawBackground = Qt::transparent;
    std::optional<QColor> rawBarrier;
    qreal rawTopRadius = 0;
    bool rawDragHandle = false;
    // Draggable sheets (fractions of the available height).
    double initialSize = 0.55;
    double maxSize = 0.93;
    // The lowest size it settles at, where a drag further down closes it;
    // unset takes the kit's minimum.
    std::optional<double> minSize;
};

// Pure geometry of the sheets, shared by the sheets and their tests.
namespace sheet_geometry {

// Dialog form from 840 logical pixels up, bottom sheet below.
bool isExpandedWidth(int windowWidth);
// The centred card: at most 520 wide and 80 % of the area's height.
QRect dialogCard(const QSize& area, int naturalHeight);
// A bottom sheet in place: at most `maxWidth` wide, centred, on the bottom
// edge, as tall as its content up to the whole height.
QRect bottomCard(const QSize& area, int naturalHeight, int maxWidth);
// The full sheet's height: the available height less 24 px, never below 0.
int fullSheetHeight(int availableHeight);

// The sizes a draggable sheet settles at: the minimum (the kit's when none is
// given), the initial size when it lies strictly between the minimum and the
// maximum, and the maximum.
QList<double> draggableStops(double initialSize, double maxSize, std::optional<double> minSize = {});
// Where a released drag settles (v in pixels per second, positive
// downwards); nothing when the sheet should close. The first stop is the
// minimum.
std::optional<double> draggableTarget(
    const QList<double>& stops, double size, double velocity, double maxSize);

} // namespace sheet_geometry

// The face of a sheet: its card, the drag handle, the header with the title
// and (dialog form) the close button, the divider and the body around the
// content. Presses that the content does not take start a vertical drag,
// reported through the drag signals.
class SheetChrome : public OverlaySurface {
    Q_OBJECT
public:
    SheetChrome(const SheetSpec& spec, std::function<void()> onClose, QWidget* parent);

    void setContent(QWidget* content);
    QWidget* content() const { return _content; }

    bool hasHandle() const { return _handle; }
    QWidget* header() const { return _header; }
    ElegantSectionLabel* titleLabel() const { return _title; }
    QWidget* closeButton() const { return _close; }
    QWidget* divider() const { return _divider; }
    QScrollArea* scrollArea() const { return _scroll; }

    // The card's height when it may grow as tall as its content.
    int naturalCardHeight(int cardWidth) const;

Q_SIGNALS:
    void dragMoved(qreal dy);
    void dragEnded(qreal velocity);
    void contentResized();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void themeChanged() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int handleArea() const;
    void applyBodyStyle();

    SheetSpec _spec;
    bool _handle = false;
    QWidget* _header = nullptr;
    ElegantSectionLabel* _title = nullptr;
    QWidget* _close = nullptr;
    QWidget* _divider = nullptr;
    QWidget* _body = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _content = nullptr;
    bool _dragging = false;
    qreal _lastY = 0;
    qreal _velocity = 0;
    QElapsedTimer _dragClock;
};

// A sheet in its overlay host, in one of the forms.
class SheetEntry : public OverlayEntry {
    Q_OBJECT
public:
    SheetEntry(OverlayHost* host, const SheetSpec& spec);

    SheetForm form() const { return _spec.form; }
    SheetChrome* chrome() const { return _chrome; }
    void setContent(QWidget* content);
    // The card in entry (window) coordinates.
    QRect cardGeometry() const;
    // Draggable sheets: the current size as a fraction of the height.
    double sheetSize() const;
    QList<double> stops() const { return _stops; }

protected:
    void layoutContent() override;
    bool isOnSurface(const QPoint& pos) const override;

private:
    void dragMoved(qreal dy);
    void dragEnded(qreal velocity);
    void setSheetSize(double size);
    QRect targetCard() const;

    SheetSpec _spec;
    SheetChrome* _chrome;
    OverlayTransitionEffect* _effect = nullptr;
    KitAnimation* _dragOffset; // bottom forms: pixels dragged down
    KitAnimation* _size; // draggable form: fraction of the height
    QList<double> _stops;
};
