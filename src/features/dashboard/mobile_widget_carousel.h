#pragma once

#include "data/dashboard/home_widget.h"
#include "features/dashboard/widget_tile.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class CircularLoader;
class ElegantIconButton;
enum class BriefingTimeWindow;
class QKeyEvent;
class QLabel;
class QStackedWidget;
class ScopeContextViewModel;
class QToolButton;
class QVariantAnimation;
class TileAccordionGroup;

// What the narrow home hands its carousel: the tiles in render order, the
// page's sets of tiles being dismissed and refreshed, its loading flags and
// its tile actions (an absent action is not offered).
struct MobileCarouselInputs {
    QList<HomeWidget> widgets;
    QSet<QString> dismissingIds;
    QSet<QString> refreshingIds;
    bool isLoading = false; // no tiles yet and a full load is under way
    bool isRefreshing = false; // a background fetch of the tiles runs
    // Whether a tile is shown at all; absent: every tile is.
    std::function<bool(const HomeWidget&)> shouldRender;
    // The inputs a tile starts from (pin state, rights); the card then sets
    // the large size, its row cap and its flags.
    std::function<WidgetTileInputs(const HomeWidget&)> tileInputs;
    std::function<void(const HomeWidget&)> onWidgetTap;
    std::function<void(const QString& id, bool persistent)> onDismiss;
    std::function<void(const HomeWidget&)> onRefreshWidget;
    std::function<void()> onRefresh;
    std::function<void(const QString& routeOrLink)> onOpenRoute;
    std::function<void(const HomeWidget&)> onToggleSticky;
    std::function<void()> onReorder; // absent when the layout may not be edited
    // The tile's settings sheet and period digests; absent: not offered.
    std::function<void(const HomeWidget&)> onOpenSettings;
    std::function<void(const HomeWidget&, BriefingTimeWindow)> onOpenDigest;
    // A queue row's send or not-now, and bringing back a passed-on action;
    // absent: the card's queue shows no decisions.
    std::function<void(const HomeWidget&, const QString& pendingActionId, bool send)> onDecideAction;
    std::function<void(const HomeWidget&)> onBringBack;
    // The subjects the leader runs and the one in focus; none: no scope button.
    ScopeContextViewModel* scope = nullptr;
};

namespace mobile_carousel {

constexpr double viewportFraction = 0.92;
constexpr int pageAnimationMs = 280;
constexpr int breathMs = 4000;

QString headerText(int position, int count, bool compiling, bool refreshing);
// The preview-row cap of a card `height` pixels tall.
int capForHeight(int height, bool hasVisual, bool hasSuggestions);
// The page index after the tiles changed to `count`.
int clampPage(int current, int count);
// The scope button's tooltip: "Focused on <name>", or "What you run".
QString scopeTooltip(const std::optional<QString>& focusedSubjectName);

} // namespace mobile_carousel

// One page of the carousel: the tile painted at the large size inside its
// sections ("The data", "What I am seeing", "What I would do next").
class MobileCarouselCard : public QWidget {
    Q_OBJECT
public:
    explicit MobileCarouselCard(QWidget* parent = nullptr);

    void setTile(
        const HomeWidget& widget, const MobileCarouselInputs& inputs, bool dismissing, bool refreshing);
    const HomeWidget& widget() const { return _widget; }
    const WidgetTileInputs& tileInputs() const { return _inputs; }
    TileAccordionGroup* sections() const { return _sections; }
    // The part of the card's foot the floating composer covers, in device
    // pixels: the sections can be scrolled past it.
    void setBottomInset(int inset);
    bool isDismissing() const { return _dismissing; }
    // Watches every part of the card, also the parts a rebuild makes.
    void setDragFilter(QObject* filter) { _dragFilter = filter; }

    // Only the card in view has its places in the Tab chain, right after
    // `tabAfter` (the carousel's last header control).
    void setCurrent(bool current, QWidget* tabAfter);
    bool isCurrent() const { return _current; }
    // The places the keyboard reaches, in reading order: each section's
    // header and, in an open section, the painted tile (one stop whose own
    // places Up and Down walk) or the suggestions.
    QList<QWidget*> keyboardStops() const;
    QWidget* tileCanvas() const { return _canvas; }
    // The place of the painted tile the keyboard is on (in the tile's
    // coordinates) and whether its ring shows.
    std::optional<WidgetTileFocusTarget> focusedTilePlace() const;
    bool tileShowsFocusRing() const;
    // Up and Down from `from`, one of the stops: false past either end.
    bool stepFocus(QWidget* from, int delta);
    // The focus to the tile itself (its first place), else the first stop.
    void focusTile(Qt::FocusReason reason);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int logicalHeight() const;
    // Builds the card again when its height changed how many rows it caps.
    void refitRows();
    void rebuild();
    QList<QWidget*> stops(bool openOnly) const;
    void applyFocusPolicies();
    void handleHit(WidgetTileHit hit, QPoint globalPos, const QList<HomeWidgetPreviewItem>& rows,
        const QList<ActionItem>& queueItems);

    HomeWidget _widget;
    MobileCarouselInputs _carousel;
    WidgetTileInputs _inputs;
    bool _dismissing = false;
    bool _refreshing = false;
    int _cap = 2;
    TileAccordionGroup* _sections;
    QVariantAnimation* _fade = nullptr;
    double _opacity = 1.0;
    QObject* _dragFilter = nullptr;
    bool _current = false;
    QPointer<QWidget> _tabAfter;
    QPointer<QWidget> _canvas;
    QList<QPointer<QWidget>> _suggestionButtons;
};

// The narrow home's tiles one card at a time: neighbouring cards peek in at
// the sides, a header names the position, and the monogram breathes while
// tiles are compiled or refreshed. Loading, dismissing and refreshing belong
// to the page, which passes them in.
class MobileWidgetCarousel : public QWidget {
    Q_OBJECT
public:
    explicit MobileWidgetCarousel(QWidget* parent = nullptr);

    void setInputs(MobileCarouselInputs inputs);
    const QList<HomeWidget>& visibleWidgets() const { return _visible; }
    int currentPage() const { return _currentPage; }
    bool isBreathing() const;
    double monogramOpacity() const;
    QString headerLabel() const;
    QToolButton* previousButton() const { return _prev; }
    QToolButton* nextButton() const { return _next; }
    ElegantIconButton* scopeButton() const { return _scope; }
    // The pull-to-refresh spinner: it follows a pull down and, once the pull
    // asked for a refresh, stays until that refresh is over.
    CircularLoader* pullSpinner() const { return _pullSpinner; }
    // The scope switcher sheet: everything, one subject, or the page where
    // the leader adds another (left through the page's route opener).
    void openScopeSwitcher();
    bool showsSkeleton() const;
    MobileCarouselCard* card(int index) const;
    void goNext();
    void goPrevious();
    // Jumps without animation (a drag's end or a page that vanished).
    void jumpTo(int page);
    // What stands above the cards: the header and the gap under it.
    int headerHeight() const;
    // Handed to every card, those made later too.
    void setBottomInset(int inset);

Q_SIGNALS:
    void currentPageChanged(int page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void animateTo(int page);
    void setOffset(double offset);
    void layoutPages();
    void showPullSpinner(double pulled);
    void endPullSpinner();
    void updateHeader();
    void updateBreathing();
    // Marks the card in view; the focus follows from the card that had it.
    void updateCurrentCard();
    // The keyboard: Left and Right (Home, End) page from the header's
    // controls and the card in view, Up and Down walk that card's places.
    bool handleKey(QWidget* focused, QKeyEvent* event);
    double pageWidth() const;

    MobileCarouselInputs _inputs;
    QList<HomeWidget> _visible;
    QList<MobileCarouselCard*> _cards;
    QHash<QString, MobileCarouselCard*> _cardsById;
    int _currentPage = 0;
    double _offset = 0;
    int _bottomInset = 0;
    double _dragStartX = -1;
    double _dragStartOffset = 0;
    double _dragStartY = 0;
    bool _pulled = false; // this press already asked for a refresh
    bool _pullWaiting = false; // the spinner waits for the refresh to end
    bool _pullSawRefreshing = false;
    CircularLoader* _pullSpinner;
    QWidget* _header;
    QWidget* _monogram;
    QLabel* _title;
    QToolButton* _prev;
    QToolButton* _next;
    ElegantIconButton* _scope;
    QPointer<ScopeContextViewModel> _scopeSource;
    QStackedWidget* _body;
    QWidget* _skeleton;
    QWidget* _pager;
    QVariantAnimation* _pageAnimation;
    QVariantAnimation* _breath;
};
