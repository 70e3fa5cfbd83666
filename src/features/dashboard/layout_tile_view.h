#pragma once

#include "features/dashboard/widget_tile.h"

#include <QWidget>

// One painted tile as a plain widget, its height following its width, for
// pages that stack tiles in columns rather than in the dashboard grid. A tap
// on its "and N more" footer says footerActivated() (when the footer leads
// somewhere), on a suggestion suggestionActivated() (the tile shows only the
// suggestions the page follows), a tap anywhere else activated() when it is
// tappable.
//
// From the keyboard it is one Tab stop walked as a grid tile is: its places
// are the layout's focus targets, Up and Down go from one to the next, the
// kit's ring marks the one focused, and Enter or Space does what a click
// there does. Which places it offers: the tile itself when tappable, the
// footer and the suggestions the layout shows (each leads somewhere); with every place active (a page that
// acts on each of them, told by placeActivated()) all the layout's targets.
class LayoutTileView : public QWidget {
    Q_OBJECT
public:
    explicit LayoutTileView(WidgetTileInputs inputs, QWidget* parent = nullptr);

    void setInputs(WidgetTileInputs inputs);
    const WidgetTileInputs& inputs() const { return _inputs; }
    void setTappable(bool tappable);
    bool isTappable() const { return _tappable; }
    void setEveryPlaceActive(bool active);
    // The keyboard's place among places(); kept across new inputs.
    QList<WidgetTileFocusTarget> places() const;
    int focusedPlace() const { return _focusPlace; }
    void setFocusedPlace(int place);
    bool showsFocusRing() const;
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
    void suggestionActivated(int index);
    // A click or a key on any place of the tile (also said where the signals
    // above are), at the place's lower left corner for a menu.
    void placeActivated(const WidgetTileHit& hit, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    const WidgetTileLayout& layoutAt(int width) const;
    void syncFocusPolicy();
    void activatePlace(const WidgetTileHit& hit, const QPoint& globalPos);
    void revealPlace();

    WidgetTileInputs _inputs;
    mutable WidgetTileLayout _layout;
    mutable int _layoutWidth = -1;
    bool _tappable = false;
    bool _everyPlace = false;
    int _focusPlace = 0;
    bool _keyboardFocus = false;
};
