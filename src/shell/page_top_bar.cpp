#include "shell/page_top_bar.h"

#include "config/brand_config.h"
#include "navigation/back_step.h"
#include "navigation/page_chrome.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "platform/window_manager.h"
#include "shell/window_back.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The first control in Tab order of the page the window's innermost
// navigator shows, else that page; null while none shows.
QWidget* shownPageStop(QWidget* window)
{
    QWidget* page = nullptr;
    for (RouterNavigator* navigator : window->findChildren<RouterNavigator*>()) {
        QWidget* current = navigator->currentPage();
        if (current && current->isVisible() && (!page || page->isAncestorOf(current)))
            page = current;
    }
    if (!page)
        return nullptr;
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled() && page->isAncestorOf(w)
            && w->isVisibleTo(page))
            return w;
    }
    return page;
}

// 32 by 32, a back chevron in the secondary text colour, the card colour on hover.
class BackButton : public KitWidget {
public:
    explicit BackButton(PageTopBar* bar)
        : KitWidget(bar)
        , _bar(bar)
    {
        setClickable(true);
        setFixedSize(px(32), px(32));
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Back"));
    }

protected:
    void zoomChanged() override
    {
        setFixedSize(px(32), px(32));
        KitWidget::zoomChanged();
    }
    void clicked() override { _bar->goBack(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isHovered()) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppTheme::bgCard(this));
            p.drawRoundedRect(rect(), px(6), px(6));
        }
        const qreal z = zoom();
        QPen pen(AppTheme::txtSecondary(this), 1.6 * z);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        const QPointF c = QRectF(rect()).center();
        QPainterPath path;
        path.moveTo(c + QPointF(3, -6) * z);
        path.lineTo(c + QPointF(-3, 0) * z);
        path.lineTo(c + QPointF(3, 6) * z);
        p.drawPath(path);
    }

private:
    PageTopBar* _bar;
};

} // namespace

PageTopBar::PageTopBar(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(ZoomScope::px(this, barHeight));
    setAttribute(Qt::WA_OpaquePaintEvent);
    page_bar::mark(this);
    _back = new BackButton(this);
    _back->hide();
    _titleLabel
        = new KitLabel(QString(), KitText::subtitle.withWeight(500), ink(&AppTheme::txtPrimary), this);
    _titleLabel->setMaxLines(1);
    _actionRow = new QWidget(this);
    auto* row = new QHBoxLayout(_actionRow);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, row, 4);
    // An action shown, hidden or resized after it was placed asks for a new
    // place, so the others keep their own sizes.
    _actionRow->installEventFilter(this);
}

bool PageTopBar::event(QEvent* event)
{
    if (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::ParentChange) {
        setFixedHeight(ZoomScope::px(this, barHeight));
        relayout();
    }
    if (event->type() == QEvent::Show)
        WindowBack::install(window());
    return QWidget::event(event);
}

bool PageTopBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _actionRow && event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::eventFilter(watched, event);
}

void PageTopBar::setTitle(const std::optional<QString>& title)
{
    _title = title;
    _titleLabel->setText(displayedTitle());
    relayout();
}

QString PageTopBar::displayedTitle() const
{
    if (!_title)
        return {};
    return *_title + QStringLiteral(" | ") + BrandConfig::appName();
}

void PageTopBar::setShowBack(bool show)
{
    _showBack = show;
    relayout();
}

void PageTopBar::setOnBack(std::function<void()> onBack)
{
    _onBack = std::move(onBack);
    if (!_onBack) {
        back_step::withdraw(this);
        return;
    }
    // The handler is the step of the page under the bar while the bar shows
    // its arrow, whichever way Back is asked for.
    back_step::offer(
        this,
        [this] {
            const std::function<void()> onBack = _onBack;
            if (onBack)
                onBack();
        },
        [this] { return _showBack && _onBack; });
}

int PageTopBar::captionStripAt(const QWidget* widget)
{
    if (!widget)
        return captionStrip;
    return 3 * ZoomScope::px(widget->window(), captionButtonWidth);
}

void PageTopBar::setActions(const QList<QPointer<QWidget>>& actions)
{
    auto* row = static_cast<QHBoxLayout*>(_actionRow->layout());
    for (const auto& old : _actions) {
        if (old && old->parentWidget() == _actionRow && !actions.contains(old)) {
            row->removeWidget(old);
            old->hide();
            old->setParent(nullptr);
        }
    }
    _actions = actions;
    for (const auto& action : _actions) {
        if (!action)
            continue;
        row->removeWidget(action);
        action->setParent(_actionRow);
        row->addWidget(action);
        action->show();
    }
    relayout();
}

void PageTopBar::setCenter(QWidget* center)
{
    if (_center && _center != center)
        _center->deleteLater();
    _center = center;
    if (center) {
        // A centre that hid itself (a team pill with nothing to show) stays
        // hidden: shown at no size it would still take the Tab focus.
        const bool hiddenByItself
            = center->testAttribute(Qt::WA_WState_ExplicitShowHide) && center->isHidden();
        center->setParent(this);
        if (!hiddenByItself)
            center->show();
    }
    relayout();
}

void PageTopBar::setMenuButtons(QWidget* menuButtons, int width)
{
    _menuButtons = menuButtons;
    _menuButtonsWidth = menuButtons ? width : 0;
    if (menuButtons) {
        menuButtons->setParent(this);
        menuButtons->show();
    }
    relayout();
}

int PageTopBar::titleWidth(int barWidth, int centerWidth, int menuButtonsWidth, qreal zoom)
{
    const auto px = [zoom](int logical) { return qRound(logical * zoom); };
    const int reserved = menuButtonsWidth > 0 ? menuButtonsWidth + px(12) : 0;
    int limit = barWidth - captionStrip;
    // The title ends short of the centred widget, however wide that is.
    if (centerWidth > 0)
        limit = std::min(limit, (barWidth - std::max(centerWidth, px(216))) / 2 - px(12));
    return std::clamp(limit - (px(16) + reserved + px(32) + px(12)), 0, px(320));
}

void PageTopBar::resizeEvent(QResizeEvent*)
{
    relayout();
}

void PageTopBar::relayout()
{
    const qreal zoom = ZoomScope::factorAt(this);
    const auto px = [zoom](int logical) { return qRound(logical * zoom); };
    // The window's menu buttons are native-sized, like the caption strip.
    int x = px(16);
    if (_menuButtons) {
        _menuButtons->setGeometry(x, (height() - 32) / 2, _menuButtonsWidth, 32);
        x += _menuButtonsWidth + px(12);
    }
    // Back hides once it has gone back; the focus it had goes on to the page
    // shown, not to the next button of the bar.
    if (!_showBack && _back->isVisible() && _back->hasFocus()) {
        if (QWidget* stop = shownPageStop(window()))
            stop->setFocus(Qt::TabFocusReason);
    }
    _back->setVisible(_showBack);
    _back->move(x, (height() - _back->height()) / 2);
    x += px(32) + px(12);
    const int titleW
        = titleWidth(width(), _center ? _center->sizeHint().width() : 0, _menuButtonsWidth, zoom);
    _titleLabel->setVisible(_title.has_value());
    const int titleH = _titleLabel->sizeHint().height();
    _titleLabel->setGeometry(x, (height() - titleH) / 2, titleW, titleH);
    if (_center) {
        const QSize hint = _center->sizeHint();
        _center->setGeometry(
            (width() - hint.width()) / 2, (height() - hint.height()) / 2, hint.width(), hint.height());
    }
    const QSize rowHint = _actionRow->sizeHint();
    _actionRow->setGeometry(width() - captionStrip - rowHint.width(), (height() - rowHint.height()) / 2,
        rowHint.width(), rowHint.height());
    _actionRow->setVisible(!_actions.isEmpty());
}

void PageTopBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::bg(this));
    p.fillRect(QRect(0, height() - 1, width(), 1), AppTheme::sidebarBorderColor(this));
}

void PageTopBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        WindowManager::instance().startDragging();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PageTopBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    WindowManager& manager = WindowManager::instance();
    if (manager.isMaximized())
        manager.restore();
    else
        manager.maximize();
}

void PageTopBar::goBack()
{
    WindowBack::triggerFor(this);
}
