#include "ui/kit/kit_tooltip.h"

#include "ui/style/app_theme.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {
constexpr int kTooltipGap = 8;
constexpr char kDelayProperty[] = "kitToolTipDelayMs";
KitTooltip* g_toolTips = nullptr;

int delayOf(const QObject* watched)
{
    return watched->property(kDelayProperty).toInt();
}
} // namespace

KitTooltip::KitTooltip(QObject* parent)
    : QObject(parent)
    , _wait(new QTimer(this))
{
    _wait->setSingleShot(true);
    connect(_wait, &QTimer::timeout, this, [this] {
        QWidget* widget = _waitingFor;
        _waitingFor = nullptr;
        if (widget && widget->isVisible() && !widget->toolTip().isEmpty())
            showFor(widget);
    });
}

QLabel* KitTooltip::makeBubble(QWidget* window)
{
    auto* label = new QLabel(window);
    label->setObjectName(QStringLiteral("KitTooltipBubble"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void KitTooltip::place(QLabel* bubble, const QWidget* anchor, const QString& text, Side side)
{
    if (!bubble || !anchor)
        return;
    QWidget* window = anchor->window();
    if (bubble->parentWidget() != window)
        bubble->setParent(window);
    bubble->setText(text);
    QFont font = AppTheme::text(anchor, TextRole::labelSmall).font;
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    bubble->setFont(font);
    const QColor fill = AppTheme::withAlpha(AppTheme::txtPrimary(anchor), 0.92);
    bubble->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; padding: 4px 8px; }")
            .arg(fill.name(QColor::HexArgb), AppTheme::bg(anchor).name(QColor::HexArgb)));
    bubble->adjustSize();
    const QRect box(anchor->mapTo(window, QPoint(0, 0)), anchor->size());
    QPoint at;
    switch (side) {
    case Side::right:
        at = QPoint(box.right() + 1 + kTooltipGap, box.center().y() - bubble->height() / 2);
        break;
    case Side::above:
        at = QPoint(box.center().x() - bubble->width() / 2, box.top() - kTooltipGap - bubble->height());
        break;
    case Side::below:
        at = QPoint(box.center().x() - bubble->width() / 2, box.bottom() + 1 + kTooltipGap);
        if (at.y() + bubble->height() > window->height())
            at.setY(box.top() - kTooltipGap - bubble->height());
        // Kept inside the window (an action at its right edge).
        at.setX(std::clamp(at.x(), 0, std::max(0, window->width() - bubble->width())));
        break;
    }
    bubble->move(at);
    bubble->raise();
    bubble->show();
}

void KitTooltip::installForToolTips()
{
    if (g_toolTips || !qApp)
        return;
    g_toolTips = new KitTooltip(qApp);
    qApp->installEventFilter(g_toolTips);
    // A bubble drawn in the previous theme's colours goes.
    QObject::connect(&ThemeController::instance(), &ThemeController::changed, g_toolTips,
        [] { g_toolTips->hideBubble(); });
}

void KitTooltip::setDelay(QWidget* widget, int delayMs)
{
    if (!widget)
        return;
    installForToolTips();
    widget->setProperty(kDelayProperty, std::max(1, delayMs));
}

QLabel* KitTooltip::shownToolTipBubble()
{
    if (!g_toolTips || !g_toolTips->_bubble || !g_toolTips->_bubble->isVisible())
        return nullptr;
    return g_toolTips->_bubble;
}

bool KitTooltip::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            if (delayOf(widget) > 0)
                return true; // shown by its own wait
            if (!widget->toolTip().isEmpty()) {
                showFor(widget);
                return true;
            }
        }
        break;
    case QEvent::Enter:
        if (const int delay = delayOf(watched); delay > 0 && watched->isWidgetType()) {
            _waitingFor = static_cast<QWidget*>(watched);
            _wait->start(delay);
        }
        break;
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        if (watched == _waitingFor.data())
            stopWaiting();
        if (watched == _shownFor.data())
            hideBubble();
        break;
    default:
        break;
    }
    return false;
}

void KitTooltip::showFor(QWidget* widget)
{
    if (!_bubble)
        _bubble = makeBubble(widget->window());
    _shownFor = widget;
    place(_bubble, widget, widget->toolTip(), Side::below);
}

void KitTooltip::stopWaiting()
{
    _wait->stop();
    _waitingFor = nullptr;
}

void KitTooltip::hideBubble()
{
    if (_bubble)
        _bubble->hide();
    _shownFor = nullptr;
}
