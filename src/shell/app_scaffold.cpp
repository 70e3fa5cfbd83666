#include "shell/app_scaffold.h"

#include "auth/navigation_context.h"
#include "auth/role_based_navigation.h"
#include "base/async.h"
#include "navigation/back_step.h"
#include "navigation/page_chrome.h"
#include "navigation/route_utils.h"
#include "navigation/router.h"
#include "platform/window_manager.h"
#include "shell/app_drawer.h"
#include "shell/desktop_main_pane_top_bar.h"
#include "shell/desktop_shell.h"
#include "shell/page_intro_sheet.h"
#include "shell/page_scaffold.h"
#include "shell/page_top_bar.h"
#include "shell/shell_icon_button.h"
#include "shell/window_back.h"
#include "shell/windows_caption_overlay.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/scroll_gutters.h"
#include "ui/kit/setup_list_page.h"
#include "ui/style/app_theme.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/zoom_scope.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int appBarHeight = 56;
constexpr int floatingButtonMargin = 16;
constexpr TextSpec appBarTitle = KitText::title.withSize(17);

// A plain page surface on the theme background.
class ScaffoldFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::bg(this));
    }
};

// The narrow app bar: like the window's top bar it drags the window and a
// double click maximises or restores it.
class NarrowAppBar : public ScaffoldFrame {
public:
    using ScaffoldFrame::ScaffoldFrame;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            WindowManager::instance().startDragging();
            event->accept();
            return;
        }
        ScaffoldFrame::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return ScaffoldFrame::mouseDoubleClickEvent(event);
        WindowManager& manager = WindowManager::instance();
        if (manager.isMaximized())
            manager.restore();
        else
            manager.maximize();
    }
};

// The strip of the window's caption buttons at the right end of the app bar,
// read at the window's zoom whenever the bar's layout asks: the buttons take
// the window's zoom, which is the page's while the app bar shows.
class CaptionStripItem : public QSpacerItem {
public:
    explicit CaptionStripItem(QWidget* owner)
        : QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum)
        , _owner(owner)
    { }

    QSize sizeHint() const override { return { PageTopBar::captionStripAt(_owner), 0 }; }
    QSize minimumSize() const override { return sizeHint(); }
    QSize maximumSize() const override { return { sizeHint().width(), QLAYOUTSIZE_MAX }; }

private:
    QPointer<QWidget> _owner;
};

} // namespace

// The box of the centred band: the content placed in the middle at most
// `maxWidth` wide, less the side padding.
class BandBox : public QWidget {
public:
    BandBox(QWidget* content, int maxWidth, QWidget* parent)
        : QWidget(parent)
        , _content(content)
        , _maxWidth(maxWidth)
    {
        setObjectName(QStringLiteral("centeredBodyBox"));
        if (content) {
            content->setParent(this);
            content->show();
        }
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        followContentHeightForWidth();
    }

    // Unbanded, the content fills the box.
    void setBanded(bool banded)
    {
        if (_banded == banded)
            return;
        _banded = banded;
        updateGeometry();
    }

    // Places the content for the current form; the box's resize does it
    // too, so a change of form that resizes the box lays the content out
    // once, at its new size.
    void placeContent()
    {
        if (_content)
            _content->setGeometry(contentRect(width(), height()));
    }

    // A scroll area asks a widget without a layout through its size policy
    // whether its height follows its width; the content may gain its
    // wrapping rows only after the box is built (a page that renders once
    // its data is in), so the policy follows the content's layout.
    void followContentHeightForWidth()
    {
        const bool hfw = _content && _content->hasHeightForWidth();
        if (sizePolicy().hasHeightForWidth() == hfw)
            return;
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(hfw);
        setSizePolicy(policy);
    }

    QRect contentRect(int width, int height) const
    {
        if (!_banded)
            return { 0, 0, width, height };
        // The band's width and side padding are logical: they scale with
        // the zoom in force as the page's text does.
        const int box = std::min(width, ZoomScope::px(this, _maxWidth));
        const int side = padding();
        const int left = (width - box) / 2 + side;
        return { left, 0, std::max(0, box - 2 * side), height };
    }

    QSize sizeHint() const override
    {
        QSize inner = _content ? _content->sizeHint().expandedTo(_content->minimumSize()) : QSize();
        return { std::max(0, inner.width()) + 2 * padding(), std::max(0, inner.height()) };
    }
    QSize minimumSizeHint() const override
    {
        const QSize inner
            = _content ? _content->minimumSizeHint().expandedTo(_content->minimumSize()) : QSize();
        return { 2 * padding(), std::max(0, inner.height()) };
    }
    bool hasHeightForWidth() const override { return _content && _content->hasHeightForWidth(); }
    int heightForWidth(int width) const override
    {
        return _content ? _content->heightForWidth(contentRect(width, 0).width()) : 0;
    }

protected:
    void resizeEvent(QResizeEvent*) override { placeContent(); }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest) {
            followContentHeightForWidth();
            updateGeometry();
        }
        if (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::Show) {
            updateGeometry();
            placeContent();
        }
        return QWidget::event(event);
    }

private:
    // The side padding stands only while the pane counts as expanded at the
    // zoom in force: zoomed in far enough, the pane is as narrow as a narrow
    // window in logical pixels and its pages take the whole width.
    int padding() const
    {
        return _banded && layout_breakpoint::isExpanded(this)
            ? ZoomScope::px(this, CenteredBodyBand::sidePadding)
            : 0;
    }

    QPointer<QWidget> _content;
    int _maxWidth;
    bool _banded = true;
};

namespace {

QVBoxLayout* bareColumn(QWidget* widget)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

} // namespace

// --- CenteredBodyBand ----------------------------------------------------------

CenteredBodyBand::CenteredBodyBand(QWidget* content, int maxWidth, bool scrollable, QWidget* parent)
    : QWidget(parent)
    , _content(content)
    , _maxWidth(maxWidth)
{
    auto* column = bareColumn(this);
    if (scrollable) {
        _scroll = KitLayouts::plainScrollArea(new QScrollArea(this));
        _box = new BandBox(content, maxWidth, _scroll);
        _box->setAutoFillBackground(false);
        _scroll->setWidget(_box);
        column->addWidget(_scroll);
    } else {
        _box = new BandBox(content, maxWidth, nullptr);
        _gutters = new ScrollGutters(_box, this);
        column->addWidget(_gutters);
    }
}

QWidget* CenteredBodyBand::box() const
{
    return _box;
}

void CenteredBodyBand::placeContent()
{
    _box->placeContent();
}

void CenteredBodyBand::setBanded(bool banded)
{
    _banded = banded;
    _box->setBanded(banded);
    // Without gutters there is nothing to forward from: a wheel the content
    // leaves goes on up, as over any page.
    if (_gutters)
        _gutters->setForwarding(banded);
}

// --- DrawerEdgeSwipeDetector ---------------------------------------------------

DrawerEdgeSwipeDetector::DrawerEdgeSwipeDetector(QWidget* parent)
    : QWidget(parent)
{
    // Input goes on to the page; the strip only watches it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
}

DrawerEdgeSwipeDetector::~DrawerEdgeSwipeDetector()
{
    if (_filtering)
        qApp->removeEventFilter(this);
}

void DrawerEdgeSwipeDetector::dragStarted()
{
    _distance = 0;
    _fired = false;
}

void DrawerEdgeSwipeDetector::dragUpdated(qreal dx)
{
    if (_fired)
        return;
    _distance += dx;
    if (_distance > threshold) {
        _fired = true;
        Q_EMIT triggered();
    }
}

void DrawerEdgeSwipeDetector::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!_filtering) {
        qApp->installEventFilter(this);
        _filtering = true;
    }
}

void DrawerEdgeSwipeDetector::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (_filtering) {
        qApp->removeEventFilter(this);
        _filtering = false;
    }
    _tracking = false;
}

bool DrawerEdgeSwipeDetector::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    QWidget* page = parentWidget();
    if (!target || !page || (target != page && !page->isAncestorOf(target)))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A press or move reaches every widget it propagates to: movement is
    // measured from the last position seen, so a repeated delivery adds
    // nothing.
    const QPointF global = mouse->globalPosition();
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton && isVisible()
            && rect().contains(mapFromGlobal(global.toPoint()))) {
            if (!_tracking || global.x() != _lastX) {
                _tracking = true;
                _lastX = global.x();
                dragStarted();
            }
        }
        break;
    case QEvent::MouseMove:
        if (_tracking) {
            const qreal dx = global.x() - _lastX;
            _lastX = global.x();
            if (dx != 0)
                dragUpdated(dx);
        }
        break;
    default:
        _tracking = false;
        break;
    }
    return false;
}

// --- AppScaffold ---------------------------------------------------------------

AppScaffold::AppScaffold(const QString& title, QWidget* body, AppScaffoldOptions options, QWidget* parent)
    : QWidget(parent)
    , _title(title)
    , _body(body)
    , _options(std::move(options))
{
    // No layout of its own: the frame fills the scaffold, placed once the
    // scaffold has taken the form of its width (see applyLayout).
    takeBack(_body);
    for (const auto& action : _options.actions)
        takeBack(action);
    if (_options.floatingActionButton)
        _options.floatingActionButton->setParent(this);
    if (hasBackStep())
        back_step::offer(this, [this] { goBack(); });
    // A page the router builds has no window yet: its layout is chosen when
    // it is shown.
    if (parent)
        applyLayout();
}

AppScaffold* AppScaffold::fill(QWidget* page, const QString& title, QWidget* body, AppScaffoldOptions options)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new AppScaffold(title, body, std::move(options));
    outer->addWidget(scaffold);
    return scaffold;
}

AppScaffold::~AppScaffold()
{
    followPageInput(false);
    // Actions may sit in the shell's bar; they belong to the page.
    for (const auto& action : _options.actions) {
        if (action && !isAncestorOf(action))
            delete action.data();
    }
    if (_introHelp && !isAncestorOf(_introHelp))
        delete _introHelp.data();
}

void AppScaffold::setTitle(const QString& title)
{
    if (title == _title)
        return;
    _title = title;
    if (_titleLabel)
        _titleLabel->setText(_title);
    if (_pageScaffold)
        _pageScaffold->setTitle(_title);
}

void AppScaffold::setActions(QList<QPointer<QWidget>> actions)
{
    const QList<QPointer<QWidget>> old = std::exchange(_options.actions, std::move(actions));
    _withheldActions.clear();
    for (const auto& action : _options.actions)
        takeBack(action);
    if (_pageScaffold)
        _pageScaffold->setChrome(barChrome());
    else if (appBar())
        placeBarActions();
    for (const auto& action : old) {
        if (!action || _options.actions.contains(action))
            continue;
        action->hide();
        action->setParent(nullptr);
        action->deleteLater();
    }
}

void AppScaffold::setActions(int key, const std::function<QList<QPointer<QWidget>>()>& make)
{
    if (_actionsKey == key)
        return;
    _actionsKey = key;
    setActions(make ? make() : QList<QPointer<QWidget>>());
}

QList<QPointer<QWidget>> AppScaffold::shownActions() const
{
    QList<QPointer<QWidget>> shown;
    for (const auto& action : _options.actions) {
        if (action && !_withheldActions.contains(action.data()))
            shown << action;
    }
    return shown;
}

void AppScaffold::setActionShown(QWidget* action, bool shown)
{
    if (!action || _withheldActions.contains(action) != shown)
        return;
    if (shown)
        _withheldActions.removeAll(action);
    else
        _withheldActions << action;
    if (_pageScaffold) {
        _pageScaffold->setChrome(barChrome());
    } else if (_appBar && _appBar->isAncestorOf(action)) {
        action->setVisible(shown);
    }
}

void AppScaffold::takeBack(QWidget* widget)
{
    if (!widget)
        return;
    if (widget->parentWidget() && widget->parentWidget()->layout())
        widget->parentWidget()->layout()->removeWidget(widget);
    widget->hide();
    widget->setParent(this);
}

void AppScaffold::applyLayout()
{
    // The bar is the shell's while it shows its chrome, whatever the zoom;
    // the body's form follows the page's own logical width: inside a zoomed
    // pane the pane's width over the zoom, so that zoomed in far enough a
    // page in a wide window takes its narrow form under the shell's bar, and
    // zoomed out a page in a narrow window its wide form under its own bar.
    const bool shellBar = DesktopShellV2::drawsPageBar(this);
    const bool wide = layout_breakpoint::isExpanded(this);
    if (_builtShellBar == shellBar && _builtWide == wide)
        return;
    // A page kept hidden under a pushed one in a shown window takes its form
    // when it shows (again): its chrome, pushed now, would go on top of the
    // pushed page's. So does a page built under the one a location opened,
    // not shown yet, when something lays it out meanwhile (a snapshot of the
    // window for a toast's effect sends it its pending resize).
    if ((_builtShellBar || shellBar) && !isVisible() && window()->isVisible())
        return;
    if (!_frame)
        buildFrame();
    _shellBar = shellBar;
    _expanded = wide;
    _builtShellBar = shellBar;
    _builtWide = wide;
    // Off while the form changes: every part shown or hidden would lay the
    // frame out again at once (showing a widget activates the layouts of its
    // shown ancestors), at the size of the form it leaves. The frame is laid
    // out once, in its new form, when the switch is done.
    QLayout* column = _frame->layout();
    QLayout* bodyColumn = _bodyHost->layout();
    column->setEnabled(false);
    bodyColumn->setEnabled(false);
    for (const auto& action : _options.actions) {
        if (action && (!action->parentWidget() || isAncestorOf(action)))
            takeBack(action);
    }
    if (_introHelp && (!_introHelp->parentWidget() || isAncestorOf(_introHelp)))
        takeBack(_introHelp);
    applyBody();
    applyBar();
    bodyColumn->setEnabled(true);
    bodyColumn->invalidate();
    column->setEnabled(true);
    column->invalidate();
    placeFrame();
    // Laid out by its resize when its size changed; otherwise here.
    column->activate();
    bodyColumn->activate();
    if (_band)
        _band->placeContent();
    followFrame();
    placeFloatingButton();
}

void AppScaffold::placeFrame()
{
    if (!_frame)
        return;
    const int tall = frameHeight();
    _pageRange = std::max(0, tall - height());
    _pageOffset = std::clamp(_pageOffset, 0, _pageRange);
    _frame->setGeometry(0, -_pageOffset, width(), std::max(tall, height()));
    followPageInput(_pageRange > 0);
}

int AppScaffold::frameHeight() const
{
    const int pane = height();
    auto* column = _frame->layout();
    if (!column || !_bodyHost || pane <= 0)
        return pane;
    const int w = width();
    int above = 0;
    for (int i = 0; i < column->count(); ++i) {
        QWidget* part = column->itemAt(i)->widget();
        if (part == _bodyHost)
            break;
        if (!part || part->isHidden())
            continue;
        const int wanted = part->hasHeightForWidth() ? part->heightForWidth(w) : part->sizeHint().height();
        above += std::clamp(wanted, part->minimumHeight(), part->maximumHeight());
    }
    const int body = _bodyHost->minimumSizeHint().height() + ZoomScope::px(this, shortPaneListRoom);
    if (pane >= above + body)
        return pane;
    return above + std::max(pane, body);
}

void AppScaffold::setPageOffset(int offset)
{
    offset = std::clamp(offset, 0, _pageRange);
    if (offset == _pageOffset || !_frame)
        return;
    _pageOffset = offset;
    _frame->move(0, -_pageOffset);
}

void AppScaffold::followPageInput(bool on)
{
    if (on == _followingPageInput || !qApp)
        return;
    _followingPageInput = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

namespace {

// The nearest scroll area from `widget` up to `top` (excluded) that can still
// scroll vertically in the direction of `delta` (negative: towards the end).
QAbstractScrollArea* verticalScrollerUnder(QWidget* widget, const QWidget* top, int delta)
{
    for (; widget && widget != top; widget = widget->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        if (!area)
            continue;
        const QScrollBar* bar = area->verticalScrollBar();
        if (delta < 0 ? bar->value() < bar->maximum() : bar->value() > bar->minimum())
            return area;
    }
    return nullptr;
}

} // namespace

bool AppScaffold::wheelOverPage(QWidget* over, QWheelEvent* wheel)
{
    if (_pageRange <= 0 || !_frame || !_frame->isAncestorOf(over))
        return false;
    const QPoint pixels = wheel->pixelDelta();
    const int delta = !pixels.isNull()
        ? pixels.y()
        : int(std::lround(wheel->angleDelta().y() / 120.0 * ZoomScope::px(this, 60)));
    if (delta == 0)
        return false;
    // Towards the end the page goes first, so the parts above leave before a
    // list inside scrolls; towards the start a list that can goes first.
    if (delta > 0 && verticalScrollerUnder(over, _frame, delta))
        return false;
    const int before = _pageOffset;
    setPageOffset(_pageOffset - delta);
    return _pageOffset != before;
}

void AppScaffold::bringIntoView(QWidget* focus)
{
    if (_pageRange <= 0 || !focus || !_frame || !_frame->isAncestorOf(focus))
        return;
    // What shows of the focused widget: a row inside a list shows only
    // within the list's viewport.
    QRect shown(focus->mapTo(this, QPoint(0, 0)), focus->size());
    for (QWidget* w = focus->parentWidget(); w && w != _frame; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            const QRect port(area->viewport()->mapTo(this, QPoint(0, 0)), area->viewport()->size());
            shown = shown.intersected(port);
        }
    }
    if (shown.isEmpty())
        return;
    // A list that shows in part already shows its current row itself.
    const QRect pane = rect();
    if (qobject_cast<QAbstractScrollArea*>(focus) && shown.intersects(pane))
        return;
    if (shown.top() < 0)
        setPageOffset(_pageOffset + shown.top());
    else if (shown.bottom() >= height())
        setPageOffset(_pageOffset + std::min(shown.bottom() - height() + 1, shown.top()));
}

void AppScaffold::wheelEvent(QWheelEvent* event)
{
    // A wheel no part inside took (over the intro card, a list at its end).
    if (_pageRange > 0 && _frame && wheelOverPage(_frame, event)) {
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void AppScaffold::followFrame()
{
    // The scaffold stands in a parent's layout for its frame: it grows where
    // the frame's layout grows and its height follows its width when the
    // frame's does, as a layout of its own made it.
    if (!_frame)
        return;
    const Qt::Orientations grows = _frame->layout()->expandingDirections();
    QSizePolicy policy(grows & Qt::Horizontal ? QSizePolicy::Expanding : QSizePolicy::Preferred,
        grows & Qt::Vertical ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    policy.setHeightForWidth(_frame->hasHeightForWidth());
    if (policy != sizePolicy())
        setSizePolicy(policy);
}

QSize AppScaffold::sizeHint() const
{
    return _frame ? _frame->sizeHint() : QSize(0, 0);
}

QSize AppScaffold::minimumSizeHint() const
{
    return _frame ? _frame->minimumSizeHint() : QSize(0, 0);
}

bool AppScaffold::hasHeightForWidth() const
{
    return _frame && _frame->hasHeightForWidth();
}

int AppScaffold::heightForWidth(int width) const
{
    return _frame ? _frame->heightForWidth(width) : -1;
}

bool AppScaffold::bodyIsUnbanded() const
{
    // A list page centres its own rows; a band around it would narrow them
    // twice, leaving the list narrower than its intro.
    return _options.fullBleed || qobject_cast<SetupListPage*>(_body.data());
}

void AppScaffold::buildFrame()
{
    _frame = new ScaffoldFrame(this);
    auto* column = bareColumn(_frame);
    _bodyHost = new QWidget(_frame);
    _bodyHost->setObjectName(QStringLiteral("scaffoldBody"));
    auto* bodyColumn = bareColumn(_bodyHost);
    if (_body && !bodyIsUnbanded()) {
        _band = new CenteredBodyBand(_body, _options.maxContentWidth, _options.scrollable, _bodyHost);
        bodyColumn->addWidget(_band);
    }
    column->addWidget(_bodyHost, 1);
    _frame->setGeometry(rect());
    _frame->show();
}

void AppScaffold::placeUnbandedBody(bool expanded)
{
    if (!_body)
        return;
    auto* bodyColumn = static_cast<QVBoxLayout*>(_bodyHost->layout());
    // Only a scrolled page moves its body: into the narrow scroll area, or
    // out of it, since the expanded form shows it as it is.
    const bool scrolled = !expanded && _options.scrollable;
    if (scrolled && !_narrowScroll) {
        _narrowScroll = KitLayouts::plainScrollArea(new QScrollArea(_bodyHost));
        bodyColumn->addWidget(_narrowScroll);
    }
    if (scrolled) {
        if (_narrowScroll->widget() != _body)
            _narrowScroll->setWidget(_body);
        _narrowScroll->show();
    } else {
        if (_narrowScroll && _narrowScroll->widget() == _body)
            _narrowScroll->takeWidget();
        if (_body->parentWidget() != _bodyHost)
            _body->setParent(_bodyHost);
        if (bodyColumn->indexOf(_body) < 0)
            bodyColumn->addWidget(_body);
        if (_narrowScroll)
            _narrowScroll->hide();
    }
    _body->show();
}

void AppScaffold::applyBody()
{
    if (_expanded) {
        if (_options.introCard) {
            if (!_introCard) {
                _introCard = new PageIntroCard(*_options.introCard, false, _frame);
                auto* column = static_cast<QVBoxLayout*>(_frame->layout());
                column->insertWidget(column->indexOf(_bodyHost), _introCard);
            }
            _introCard->show();
        }
    } else if (_introCard) {
        _introCard->hide();
    }
    if (_band)
        _band->setBanded(_expanded);
    else
        placeUnbandedBody(_expanded);
}

ShellIconButton* AppScaffold::introHelpButton() const
{
    return _builtWide == false ? _introHelp.data() : nullptr;
}

bool AppScaffold::showsIntroHelp() const
{
    return _options.introCard && !_options.hideIntroHelp && !_expanded;
}

void AppScaffold::buildIntroHelp()
{
    if (_introHelp || !_options.introCard || _options.hideIntroHelp)
        return;
    _introHelp = new ShellIconButton(
        KitIcon::circleHelp, QStringLiteral("What is this page?"), ShellIconButtonStyles::appBar, this);
    _introHelp->hide();
    connect(_introHelp, &ShellIconButton::activated, this, &AppScaffold::openIntroHelp);
}

PageChrome AppScaffold::barChrome() const
{
    PageChrome chrome;
    chrome.title = _title;
    chrome.actions = shownActions();
    if (showsIntroHelp() && _introHelp)
        chrome.actions << QPointer<QWidget>(_introHelp.data());
    if (_options.showBack)
        chrome.showBack = true;
    chrome.onBack = _options.onBack;
    chrome.hideShellToggles = false;
    return chrome;
}

void AppScaffold::applyBar()
{
    if (showsIntroHelp())
        buildIntroHelp();
    if (_shellBar) {
        if (_edge)
            _edge->hide();
        if (_appBar)
            _appBar->hide();
        // It holds the page's chrome while the shell's bar shows it.
        if (_pageScaffold) {
            _pageScaffold->setChrome(barChrome());
        } else {
            _pageScaffold = new PageScaffold(nullptr, barChrome(), this);
            _pageScaffold->hide();
        }
        return;
    }
    // Gives the actions back from the shell's bar.
    delete _pageScaffold;
    _pageScaffold = nullptr;
    if (!_appBar)
        buildAppBar();
    placeBarActions();
    _appBar->show();
    applyLeading();
}

void AppScaffold::placeBarActions()
{
    auto* bar = static_cast<QHBoxLayout*>(_appBar->layout());
    int at = _barActionsAt;
    for (const auto& action : _options.actions) {
        if (!action)
            continue;
        action->setParent(_appBar);
        bar->insertWidget(at++, action);
        action->setVisible(!_withheldActions.contains(action.data()));
    }
    if (_introHelp) {
        if (showsIntroHelp()) {
            _introHelp->setParent(_appBar);
            bar->insertWidget(at, _introHelp);
            _introHelp->show();
        } else if (_appBar->isAncestorOf(_introHelp)) {
            takeBack(_introHelp);
        }
    }
}

void AppScaffold::followRouter()
{
    Router* router = routerFor(this);
    if (router == _followedRouter)
        return;
    if (_followedRouter)
        disconnect(_followedRouter, nullptr, this, nullptr);
    _followedRouter = router;
    // Whether Back has somewhere to go is known once the trail has taken
    // the new location.
    if (router)
        connect(router, &Router::locationChanged, this, &AppScaffold::applyLeading);
}

ShellIconButton* AppScaffold::menuButton() const
{
    if (_builtShellBar != false || !_leading || hasBackStep())
        return nullptr;
    return leadsBack() ? _menu : _leading;
}

bool AppScaffold::leadsBack() const
{
    if (hasBackStep())
        return true;
    const Router* router = routerFor(this);
    return router && router->canGoBack();
}

void AppScaffold::applyLeading()
{
    if (!_leading || _builtShellBar != false)
        return;
    const bool back = leadsBack();
    _leading->setFace(
        back ? KitIcon::arrowLeft : KitIcon::menu, back ? QStringLiteral("Back") : QStringLiteral("Menu"));
    // As the shell's menu button, the menu leaves the focus where it was on a click.
    _leading->setFocusPolicy(back ? Qt::StrongFocus : Qt::TabFocus);
    _menu->setVisible(back && !hasBackStep());
    if (hasBackStep()) {
        if (_edge)
            _edge->hide();
        return;
    }
    if (!_edge) {
        _edge = new DrawerEdgeSwipeDetector(_bodyHost);
        connect(_edge, &DrawerEdgeSwipeDetector::triggered, this, &AppScaffold::openDrawer);
        _bodyHost->installEventFilter(this);
    }
    _edge->setGeometry(0, 0, DrawerEdgeSwipeDetector::stripWidth, _bodyHost->height());
    _edge->show();
    _edge->raise();
}

void AppScaffold::buildAppBar()
{
    _appBar = new NarrowAppBar(_frame);
    _appBar->setObjectName(QStringLiteral("appBar"));
    Zoom::setFixedHeight(_appBar, appBarHeight);
    auto* bar = new QHBoxLayout(_appBar);
    // The window's caption buttons sit over the bar's right end at the
    // window's zoom: the bar keeps their strip clear (a spacer at its end)
    // besides its own margin.
    Zoom::setMargins(this, bar, 6, 0, 8, 0);
    Zoom::setSpacing(this, bar, 4);
    // The leading button: Back while there is a page to go back to (the
    // shell's bar shows its arrow then too), else the drawer's menu. A page
    // of the drawer's reached from another keeps the menu beside Back.
    _leading
        = new ShellIconButton(KitIcon::menu, QStringLiteral("Menu"), ShellIconButtonStyles::appBar, _appBar);
    connect(_leading, &ShellIconButton::activated, this, [this] {
        if (leadsBack())
            WindowBack::triggerFor(this);
        else
            openDrawer();
    });
    _menu
        = new ShellIconButton(KitIcon::menu, QStringLiteral("Menu"), ShellIconButtonStyles::appBar, _appBar);
    _menu->setFocusPolicy(Qt::TabFocus);
    connect(_menu, &ShellIconButton::activated, this, &AppScaffold::openDrawer);
    bar->addWidget(_leading);
    bar->addWidget(_menu);
    applyLeading();
    Zoom::addSpacing(this, bar, 8);
    // The title is centred vertically by stretches, not by an alignment flag
    // (its height follows its width).
    auto* titleColumn = new QVBoxLayout;
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->addStretch(1);
    _titleLabel = new KitLabel(_title, appBarTitle, ink(&AppTheme::txtPrimary), _appBar);
    _titleLabel->setMaxLines(1);
    titleColumn->addWidget(_titleLabel);
    titleColumn->addStretch(1);
    bar->addLayout(titleColumn, 1);
    _barActionsAt = bar->count();
    bar->addSpacerItem(new CaptionStripItem(this));
    auto* column = static_cast<QVBoxLayout*>(_frame->layout());
    column->insertWidget(0, _appBar);
}

void AppScaffold::placeFloatingButton()
{
    QWidget* button = _options.floatingActionButton;
    if (!button)
        return;
    const QSize size = button->sizeHint();
    button->resize(size);
    button->move(
        width() - floatingButtonMargin - size.width(), height() - floatingButtonMargin - size.height());
    button->show();
    button->raise();
}

void AppScaffold::watchWindow()
{
    QWidget* top = window();
    if (top == _watchedWindow || top == this)
        return;
    if (_watchedWindow)
        _watchedWindow->removeEventFilter(this);
    _watchedWindow = top;
    top->installEventFilter(this);
}

void AppScaffold::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const auto built = std::pair(_builtShellBar, _builtWide);
    applyLayout();
    // A change of form placed the frame already.
    if (std::pair(_builtShellBar, _builtWide) == built)
        placeFrame();
    placeFloatingButton();
}

bool AppScaffold::event(QEvent* event)
{
    // The frame's sizes changed: the parent's layout asks again.
    if (event->type() == QEvent::LayoutRequest) {
        followFrame();
        updateGeometry();
        // A part above the body or the body's minimum changed: the page may
        // start or stop scrolling as one.
        placeFrame();
    }
    // The zoom moved the width class: after every part took its new lengths.
    if (event->type() == ZoomScope::changeEventType()) {
        // The caption buttons' strip the app bar keeps clear follows the zoom.
        if (_appBar)
            _appBar->layout()->invalidate();
        QMetaObject::invokeMethod(this, &AppScaffold::applyLayout, Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

void AppScaffold::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchWindow();
    applyLayout();
    // A frame shown after its page (one built once its content loaded)
    // brings its own bar: the shell's narrow bar gives way to it.
    DesktopShellV2::pageBarsChanged(this);
    WindowBack::install(window());
    followRouter();
    applyLeading();
    // The keyboard starts in a page with a back control when nothing else
    // in the window holds it.
    if (hasBackStep() && window() != this && !window()->focusWidget())
        setFocus(Qt::OtherFocusReason);
}

bool AppScaffold::eventFilter(QObject* watched, QEvent* event)
{
    if (_pageRange > 0 && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Wheel && widget != _frame
            && wheelOverPage(widget, static_cast<QWheelEvent*>(event))) {
            event->accept();
            return true;
        }
        const auto reason = event->type() == QEvent::FocusIn ? static_cast<QFocusEvent*>(event)->reason()
                                                             : Qt::OtherFocusReason;
        // The keyboard moved the focus (a page opening or a click leaves the
        // page where it is).
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::ShortcutFocusReason) {
            // After the list inside has brought the widget into its own view.
            QPointer<QWidget> focus = widget;
            QMetaObject::invokeMethod(
                this, [this, focus] { bringIntoView(focus); }, Qt::QueuedConnection);
        }
    }
    if (event->type() == QEvent::Resize) {
        if (watched == _watchedWindow) {
            // After the window's own layout has settled.
            QMetaObject::invokeMethod(this, &AppScaffold::applyLayout, Qt::QueuedConnection);
        } else if (_edge && watched == _edge->parentWidget()) {
            _edge->setGeometry(0, 0, DrawerEdgeSwipeDetector::stripWidth, _edge->parentWidget()->height());
            _edge->raise();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppScaffold::goBack()
{
    if (_options.onBack) {
        _options.onBack();
        return;
    }
    if (Router* router = routerFor(this))
        router->back();
}

void AppScaffold::openDrawer()
{
    runDetached(openAppDrawer(this));
}

void AppScaffold::openIntroHelp()
{
    if (_options.introCard)
        runDetached(showPageIntroSheet(this, *_options.introCard));
}
