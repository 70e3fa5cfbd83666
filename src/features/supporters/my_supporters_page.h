#pragma once

#include "features/supporters/supporters_services.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QWidget>

class PaintedPartsFocus;
class KitTextController;
class LoadFaces;
class MySupportersViewModel;
class QVBoxLayout;
struct EnrichedSupporter;

// The face of the supporter detail sheet: a panel in the page background
// with rounded top corners, a drag handle and the content scrolling below
// it. It opens at half the available height; dragging it (anywhere the
// content lets the press through) resizes it between 30 and 80 per cent.
class SupporterSheetPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double minSize = 0.3;
    static constexpr double initialSize = 0.5;
    static constexpr double maxSize = 0.8;

    explicit SupporterSheetPanel(QWidget* content, QWidget* parent = nullptr);
    double sizeFraction() const { return _fraction; }
    // Moves the top edge by `dy` pixels (down is positive), within the bounds.
    void dragBy(qreal dy);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int availableHeight() const;

    double _fraction = initialSize;
    bool _dragging = false;
    qreal _lastY = 0;
};

// The painted rows of "/my-supporters": only the rows in view are painted,
// however many are loaded. One Tab stop: the arrows move between the rows
// (the one the keyboard is on shows the kit's ring), Enter or Space opens it.
class SupporterListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 104; // logical pixels, gap included

    explicit SupporterListView(QWidget* parent = nullptr);
    void setRows(const QList<EnrichedSupporter>* rows, bool loadingMore);
    int rowAt(const QPoint& viewportPos) const;

Q_SIGNALS:
    void rowActivated(int row);
    void scrolledTo(int offset, int maximum);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout();
    int rowHeight() const;

    // Row `index`'s card, in the viewport's coordinates.
    QRectF rowBox(int index) const;

    const QList<EnrichedSupporter>* _rows = nullptr;
    bool _loadingMore = false;
    PaintedPartsFocus* _keys = nullptr;
};

// "/my-supporters".
class MySupportersPage : public QWidget {
    Q_OBJECT
public:
    explicit MySupportersPage(SupportersServices services = {}, QWidget* parent = nullptr);
    MySupportersViewModel* viewModel() const { return _vm; }
    SupporterListView* list() const { return _list; }
    void openSupporter(int row);

private:
    void render();
    void rebuildFilters();

    SupportersServices _services;
    MySupportersViewModel* _vm;
    KitTextController* _search;
    LoadFaces* _faces;
    QVBoxLayout* _tiles;
    QWidget* _filtersHolder;
    QVBoxLayout* _filtersBox;
    SupporterListView* _list;
    LoadFaces* _listFaces;
    QString _filtersKey;
    QString _tilesKey;
};
