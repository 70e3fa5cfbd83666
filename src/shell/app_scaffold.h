#pragma once

#include "ui/kit/page_intro_card.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class DrawerEdgeSwipeDetector;
class BandBox;
class KitLabel;
class PageScaffold;
struct PageChrome;
class QScrollArea;
class Router;
class QWheelEvent;
class ScrollGutters;
class ShellIconButton;

// How an AppScaffold frames its page.
struct AppScaffoldOptions {
    std::optional<PageIntroContent> introCard {};
    // Kept at the page's bottom-right corner; the scaffold takes ownership.
    QPointer<QWidget> floatingActionButton {};
    // Owned by the scaffold (the shell's bar only places them).
    QList<QPointer<QWidget>> actions {};
    bool showBack = false;
    // The page's own back step, in place of the router's (Router::back),
    // for every way of asking for it: the arrows, Alt+Left, the Back key,
    // the mouse's back button.
    std::function<void()> onBack {};
    int maxContentWidth = 1280;
    bool scrollable = false;
    bool fullBleed = false; // expanded windows: the body as it is, not in a band
    bool hideIntroHelp = false; // narrow windows: no "What is this page?" button
};

// The content of a page in a full-width box of at most `maxWidth` logical
// pixels with 96 pixels of padding on each side, centred. Scrollable, the
// band sits in a vertical scroll area of its own; otherwise wheel scrolling
// over the side areas reaches the first scroll area inside the content.
// Unbanded (a narrow window's page) the content takes the whole width, with
// no padding and no wheel forwarding, in the same widgets.
class CenteredBodyBand : public QWidget {
    Q_OBJECT
public:
    static constexpr int sidePadding = 96;

    CenteredBodyBand(QWidget* content, int maxWidth, bool scrollable, QWidget* parent = nullptr);

    QWidget* content() const { return _content; }
    // The box that carries the content (named "centeredBodyBox").
    QWidget* box() const;
    QScrollArea* scrollArea() const { return _scroll; }
    int maxWidth() const { return _maxWidth; }
    bool isBanded() const { return _banded; }
    // Takes the padding of the form; the content is placed by the next
    // resize of the band, or by placeContent.
    void setBanded(bool banded);
    void placeContent();

private:
    QPointer<QWidget> _content;
    BandBox* _box = nullptr;
    QScrollArea* _scroll = nullptr;
    ScrollGutters* _gutters = nullptr;
    int _maxWidth;
    bool _banded = true;
};

// A strip along the left edge of a narrow page that opens the navigation
// drawer: a drag that starts inside it fires once its horizontal movement
// adds up to more than 24 pixels (moving left takes distance off); it fires
// only once per drag. Input passes through to the page below.
class DrawerEdgeSwipeDetector : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripWidth = 20; // plus the left safe-area inset (none here)
    static constexpr qreal threshold = 24;

    explicit DrawerEdgeSwipeDetector(QWidget* parent = nullptr);
    ~DrawerEdgeSwipeDetector() override;

    void dragStarted();
    void dragUpdated(qreal dx);
    qreal distance() const { return _distance; }
    bool hasFired() const { return _fired; }

Q_SIGNALS:
    void triggered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qreal _distance = 0;
    bool _fired = false;
    bool _tracking = false;
    qreal _lastX = 0;
    bool _filtering = false;
};

// The frame of a feature page: one bar over a body, the bar and the body's
// form decided apart.
// The bar: while the shell shows its chrome (DesktopShellV2::drawsPageBar, the
// shell's decision from its window's width, at every zoom) the shell's top
// bar shows the title, actions and back control through a PageScaffold;
// otherwise the scaffold draws its own app bar with a back button (the page's
// own step, or a page to go back to, as the shell's bar shows its arrow) or
// else a "Menu" button that opens the drawer, the actions, and a left-edge
// swipe opens the drawer. Either way exactly one bar shows, clear of the
// window's caption buttons.
// The body's form follows the page's logical width (the pane's over the
// zoom): wide (840 logical pixels and more) the body sits (unless full-bleed)
// in a CenteredBodyBand under the inline intro card; narrower it takes the
// whole width and the intro card opens from a "What is this page?" button in
// the bar (the app bar's, or the shell's among the page's actions).
// Both follow the window as it changes: both forms share one frame, so a
// crossing keeps the body where it is (no re-parenting, never hidden) and
// only shows, hides or moves what differs (the app bar, the intro card, the
// band's padding, the actions, the chrome).
//
// A pane too short for the parts above the body (the intro card, the narrow
// app bar, if any) at their full height plus the body's own minimum and room
// for its list (a short window zoomed in) scrolls as one page instead of
// squeezing them: the frame grows to those parts plus a body as tall as the pane, and
// moves up as the page scrolls, so the parts above scroll away and the body
// then fills the pane. A wheel towards the end scrolls the page before any
// list inside it, one towards the start the list first; the focus moving
// into a part out of view brings it into view.
class AppScaffold : public QWidget {
    Q_OBJECT
public:
    // The room, in logical pixels, a short pane keeps for the body's list
    // below the body's own minimum before it scrolls as one page.
    static constexpr int shortPaneListRoom = 200;

    AppScaffold(
        const QString& title, QWidget* body, AppScaffoldOptions options = {}, QWidget* parent = nullptr);
    ~AppScaffold() override;

    // Fills `page` edge to edge with a scaffold titled `title` over `body`;
    // returns the scaffold.
    static AppScaffold* fill(
        QWidget* page, const QString& title, QWidget* body, AppScaffoldOptions options = {});

    QString title() const { return _title; }
    // Changes the title the frame shows: the narrow app bar's, or the shell's
    // top bar through the page's chrome.
    void setTitle(const QString& title);
    // Replaces the page's actions (the scaffold takes the new ones; the old
    // ones, hidden at once, are deleted once control returns to the event
    // loop, so an action may replace the set from its own handler). Every
    // new action starts shown.
    void setActions(QList<QPointer<QWidget>> actions);
    // The same for a page that renders its actions afresh: `key` names the
    // set `make` builds, which is built (and the set replaced) only when the
    // key differs from the one last given.
    void setActions(int key, const std::function<QList<QPointer<QWidget>>()>& make);
    // Takes one of the page's actions out of its bar, or puts it back (a
    // control the leader may not use right now). The bar shows whatever
    // action it is given, so a page hides an action through here, never by
    // hiding the widget itself.
    void setActionShown(QWidget* action, bool shown);
    QWidget* body() const { return _body; }
    const AppScaffoldOptions& options() const { return _options; }

    // Whether the shell's top bar draws the page's bar (else the app bar).
    bool barDrawnByShell() const { return _shellBar; }
    // Whether the body takes its wide form.
    bool isExpandedLayout() const { return _expanded; }
    // The page's chrome for the shell's bar (null while the app bar shows).
    PageScaffold* pageScaffold() const { return _pageScaffold; }
    // The wide body's parts (null in the narrow form).
    PageIntroCard* inlineIntroCard() const { return _expanded ? _introCard : nullptr; }
    CenteredBodyBand* bodyBand() const { return _expanded ? _band : nullptr; }
    // The narrow body's help button, in whichever bar shows (null in the
    // wide form, or without an intro card).
    ShellIconButton* introHelpButton() const;
    // The app bar's parts (null while the shell's bar shows).
    QWidget* appBar() const { return narrowPart(_appBar); }
    ShellIconButton* leadingButton() const { return narrowPart(_leading); }
    // The button that opens the drawer: the leading one, or the one beside
    // Back on a drawer page reached from another; null on a page with a
    // back step of its own.
    ShellIconButton* menuButton() const;
    DrawerEdgeSwipeDetector* edgeDetector() const { return narrowPart(_edge); }

    // Whether the pane is too short and the page scrolls as one; how far it
    // is scrolled and how far it can be (0 in a pane tall enough).
    bool scrollsAsOnePage() const { return _pageRange > 0; }
    int pageOffset() const { return _pageOffset; }
    int pageRange() const { return _pageRange; }
    void setPageOffset(int offset);

    // Whether the page takes back requests itself: it shows Back, or has a
    // step of its own. The window's back action then runs goBack().
    bool hasBackStep() const { return _options.showBack || static_cast<bool>(_options.onBack); }
    // The page's back step: its onBack; else the router's one back step
    // (Router::back). The window's back action runs it for every way of
    // asking (the arrows, the keys, the mouse's back button).
    void goBack();
    void openDrawer();
    void openIntroHelp();
    // Takes the bar and the form the page has now: the shell calls it when
    // it starts or stops drawing the pages' bars.
    void followShell() { applyLayout(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    template<typename T> T* narrowPart(T* part) const { return _builtShellBar == false ? part : nullptr; }
    void applyLayout();
    void placeFrame();
    // The frame's height for the scaffold's size: the scaffold's own in a
    // pane tall enough, else the parts above the body plus the body's.
    int frameHeight() const;
    void followPageInput(bool on);
    bool wheelOverPage(QWidget* over, QWheelEvent* wheel);
    void bringIntoView(QWidget* focus);
    void followFrame();
    void takeBack(QWidget* widget);
    bool bodyIsUnbanded() const;
    void buildFrame();
    void buildAppBar();
    // The bar: the chrome for the shell's, or the app bar.
    void applyBar();
    // The body's form: the intro card and the band's padding.
    void applyBody();
    // Puts the actions into the app bar, each shown unless withheld, and the
    // help button after them while the body is narrow.
    void placeBarActions();
    // The chrome the shell's bar shows: title, back, the actions shown and
    // the help button while the body is narrow.
    PageChrome barChrome() const;
    bool showsIntroHelp() const;
    void buildIntroHelp();
    // The narrow bar's leading button: Back while the page leads back (its
    // own step, or the router has a page to go to), else the drawer's menu.
    // A page without a step of its own keeps the menu (beside Back) and the
    // edge swipe.
    bool leadsBack() const;
    void applyLeading();
    void followRouter();
    void placeUnbandedBody(bool expanded);
    void placeFloatingButton();
    void watchWindow();
    QList<QPointer<QWidget>> shownActions() const;

    QString _title;
    QPointer<QWidget> _body;
    AppScaffoldOptions _options;
    QList<QPointer<QWidget>> _withheldActions;
    std::optional<int> _actionsKey;
    std::optional<bool> _builtShellBar;
    std::optional<bool> _builtWide;
    bool _shellBar = false;
    bool _expanded = false;
    QPointer<QWidget> _watchedWindow;
    QPointer<Router> _followedRouter;

    QWidget* _frame = nullptr; // both layouts' top widget, built once
    QWidget* _bodyHost = nullptr;
    int _barActionsAt = 0; // where the actions go in the app bar's row
    PageScaffold* _pageScaffold = nullptr;
    PageIntroCard* _introCard = nullptr;
    CenteredBodyBand* _band = nullptr;
    QWidget* _appBar = nullptr;
    KitLabel* _titleLabel = nullptr;
    ShellIconButton* _leading = nullptr;
    ShellIconButton* _menu = nullptr;
    QPointer<ShellIconButton> _introHelp;
    DrawerEdgeSwipeDetector* _edge = nullptr;
    QScrollArea* _narrowScroll = nullptr;
    int _pageOffset = 0;
    int _pageRange = 0;
    bool _followingPageInput = false;
};
