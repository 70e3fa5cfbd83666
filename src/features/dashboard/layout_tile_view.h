#pragma once

#include "features/dashboard/widget_tile.h"

#include <QWidget>

// One painted tile as a plain widget, its height following its width, for
// pages that stack tiles in columns rather than in the dashboard grid. A tap
// on its "and N more" footer says footerActivated() (when the footer leads
// somewhere), a tap anywhere else activated() when it is tappable.
class LayoutTileView : public QWidget {
    Q_OBJECT
public:
    explicit LayoutTileView(WidgetTileInputs inputs, QWidget* parent = nullptr);

    void setInputs(WidgetTileInputs inputs);
    const WidgetTileInputs& inputs() const { return _inputs; }
    void setTappable(bool tappable);
    bool isTappable() const { return _tappable; }
    // The tile as laid out at its width now.
    const WidgetTileLayout& tileLayout() const { return layoutAt(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // A tile is never squeezed below its content: the page scrolls instead.
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void activated();
    void footerActivated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    const WidgetTileLayout& layoutAt(int width) const;

    WidgetTileInputs _inputs;
    mutable WidgetTileLayout _layout;
    mutable int _layoutWidth = -1;
    bool _tappable = false;
};
