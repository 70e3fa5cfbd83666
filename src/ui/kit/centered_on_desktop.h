#pragma once

#include <QLayout>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// A layout of one item, centred at the top in a box of
// clamp(available − 2 × margin, 0, maxWidth) (maxWidth itself when that
// difference is not positive). With `onlyWhenExpanded` the item fills the
// whole width on windows below the expanded class. Sizes are logical pixels.
class KitCenteredLayout : public QLayout {
public:
    KitCenteredLayout(qreal maxWidth, qreal margin, bool onlyWhenExpanded, QWidget* parent = nullptr);
    ~KitCenteredLayout() override;

    static qreal bandWidth(qreal available, qreal maxWidth, qreal margin);

    void setWidget(QWidget* widget);
    QWidget* widget() const;
    // The item's width for a given width of the layout's own area.
    int itemWidthFor(int width) const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return _item ? 1 : 0; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    qreal zoom() const;

    QLayoutItem* _item = nullptr;
    qreal _maxWidth;
    qreal _margin;
    bool _onlyWhenExpanded;
};

// The bands a list page lays its parts out in on expanded windows, both
// measured from the list's own width and centred on it: the rows at most
// maxWidth logical pixels wide with margin on either side; the control bar
// and the header deck above them at most barMaxWidth with barMargin. The
// bar's band is barMargin wider than the rows' on each side at every width.
namespace list_band {
constexpr qreal maxWidth = 1280;
constexpr qreal margin = 96;
constexpr qreal barMaxWidth = 1376;
constexpr qreal barMargin = 48;
// The rows' band width in device pixels for `available` device pixels at
// the zoom of `context`; on windows below the expanded class, `available`.
int widthFor(const QWidget* context, int available);
// The margins around a list page's control bar or header deck: 20 above and
// 12 below on expanded windows, where the bar frames itself in a card in
// its band; else 16 at the sides and top and 8 below, the rows' side
// margins. At the width class and zoom of `context`.
QMargins barMargins(const QWidget* context);
} // namespace list_band

// The slot of a list page's control bar: a column whose margins are
// list_band::barMargins, following the window's width class and zoom.
class ListBarSlot : public QWidget {
    Q_OBJECT
public:
    explicit ListBarSlot(QWidget* parent = nullptr);
    QVBoxLayout* column() const { return _column; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A zoom change arrives as its own event type.
    bool event(QEvent* event) override;

private:
    void followWidthClass();

    QVBoxLayout* _column;
};

// On windows below the expanded class: the child unchanged. On expanded
// windows: the child at the top centre, at most maxWidth wide with
// horizontalMargin on either side.
class CenteredOnDesktop : public QWidget {
    Q_OBJECT
public:
    explicit CenteredOnDesktop(
        QWidget* child, qreal maxWidth = 1280, qreal horizontalMargin = 96, QWidget* parent = nullptr);
    QWidget* child() const { return _child; }

private:
    QPointer<QWidget> _child;
};
