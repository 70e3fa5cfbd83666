#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

// Cards built once in one or two columns, rows as high as their tallest
// card, in the order they are shown. It places its children itself, with no
// QLayout: showing a card under a layout makes every layout above it lay out
// at once, so a filter that shows many cards cost a whole-page layout per
// card. Here a search toggles only the cards that change and lays out this
// one widget once; each card's height is remembered for its width until the
// card asks for a new size.
//
// With setViewFirst(true) a change of the shown cards toggles at once only
// the cards in the view (and half a view around it) and the rest a batch at
// a time on later turns of the event loop, so that a search over hundreds of
// cards costs one frame; a scroll brings the cards it reaches in before they
// are painted. Cards left to hide are moved out of the grid meanwhile.
class CardGrid : public QWidget {
    Q_OBJECT
public:
    explicit CardGrid(QWidget* parent = nullptr);

    void setSpacing(int px);
    void setColumns(int columns);
    int columns() const { return _columns; }
    // The grid owns the card; it stays hidden until shown.
    void addCard(QWidget* card);
    void clear();
    // Shows the cards at `order` (indexes in the order added), in that order,
    // and hides the others; does nothing when they are already so.
    void showCards(const QList<int>& order);
    void setViewFirst(bool on) { _viewFirst = on; }
    // Cards whose shown state has not caught up with the last showCards.
    int pendingCards() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return { 0, 0 }; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int columnWidth(int width) const;
    int cardHeight(QWidget* card, int width) const;
    // Lays the shown cards out for `width`; moves them when `apply`.
    int place(int width, bool apply) const;
    // Gives the cards in `zone` (grid coordinates) their wanted shown state,
    // and up to `more` others; true when none is left behind.
    bool catchUp(const QRect& zone, int more);
    // The view and half a view around it, in grid coordinates (empty when
    // the grid is not on screen).
    QRect viewZone() const;
    void scheduleCatchUp();
    void catchUpBatch();

    QList<QWidget*> _cards;
    QList<int> _order;
    QList<bool> _wanted; // per card, as added
    bool _viewFirst = false;
    bool _catchUpQueued = false;
    bool _scrollFollowed = false;
    int _spacing = 16;
    int _columns = 1;
    mutable QHash<QWidget*, std::pair<int, int>> _heights; // card: width, height
};
