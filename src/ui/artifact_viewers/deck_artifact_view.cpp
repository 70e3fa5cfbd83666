#include "ui/artifact_viewers/deck_artifact_view.h"

#include "data/artifacts/url_artifacts.h"
#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icons.h"
#include "ui/style/fixed_colours.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Reads the deck's slide counter ("3 / 12") as "3/12", or null.
const QString readCounterScript = QStringLiteral(
    "(function(){var e=document.querySelector('.slide-number-a');if(!e)return null;"
    "var m=(e.textContent||'').match(/(\\d+)\\s*\\/\\s*(\\d+)/);return m?m[1]+'/'+m[2]:null;})()");

QString navigateScript(bool forward)
{
    const QString key = forward ? QStringLiteral("ArrowRight") : QStringLiteral("ArrowLeft");
    const int code = forward ? 39 : 37;
    return QStringLiteral("(function(){var ev=new KeyboardEvent('keydown',{key:'%1',code:'%1',keyCode:%2,"
                          "which:%2,bubbles:true,cancelable:true});document.dispatchEvent(ev);return %3;})()")
        .arg(key)
        .arg(code)
        .arg(readCounterScript);
}

constexpr qreal navButtonSize = 36;

} // namespace

DeckArtifactView::DeckArtifactView(
    DeckArtifact* artifact, ArtifactPanelController* controller, QWidget* parent)
    : StudioPageView(artifact, controller,
        { QStringLiteral("Loading presentation…"),
            QStringLiteral("Couldn't load this presentation. Try again."),
            QStringLiteral("This preview timed out. Refresh to reload it.") },
        parent)
{
    setFocusPolicy(Qt::StrongFocus);
    _nav = new DeckNavOverlay;
    connect(_nav, &DeckNavOverlay::previous, this, [this] { navigate(false); });
    connect(_nav, &DeckNavOverlay::next, this, [this] { navigate(true); });
    setOverlay(_nav);
    start();
}

QString DeckArtifactView::presentUrl(const QString& url)
{
    return url.contains(QLatin1Char('#')) ? url : url + QStringLiteral("#present");
}

QString DeckArtifactView::chromeStyleSheet()
{
    return QStringLiteral("#quiro-splash{display:none!important}"
                          ".ed-topbar,.ed-sidebar,.ed-props,.ed-corner-br{display:none!important}");
}

std::optional<std::pair<int, int>> DeckArtifactView::parseCounter(const QVariant& result)
{
    if (!result.isValid() || result.isNull())
        return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)/(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(result.toString());
    if (!match.hasMatch())
        return std::nullopt;
    bool okCurrent = false;
    bool okCount = false;
    const int current = match.captured(1).toInt(&okCurrent);
    const int count = match.captured(2).toInt(&okCount);
    if (!okCurrent || !okCount)
        return std::nullopt;
    return std::make_pair(current, count);
}

ArtifactPageSource DeckArtifactView::pageSource() const
{
    ArtifactPageSource source;
    source.address = QUrl(presentUrl(currentUrl()));
    source.styleSheets = { chromeStyleSheet() };
    source.autoplay = true;
    return source;
}

bool DeckArtifactView::previousEnabled() const
{
    return !_current || *_current > 1;
}

bool DeckArtifactView::nextEnabled() const
{
    return !_current || !_count || *_current < *_count;
}

void DeckArtifactView::pageReady()
{
    setFocus();
    refreshCounter();
}

void DeckArtifactView::refreshCounter()
{
    if (!webView())
        return;
    QPointer<DeckArtifactView> self(this);
    webView()->evaluate(readCounterScript, [self](const QVariant& result) {
        if (self)
            self->applyCounter(result);
    });
}

void DeckArtifactView::applyCounter(const QVariant& result)
{
    if (const auto counter = parseCounter(result)) {
        _current = counter->first;
        _count = counter->second;
    }
    _nav->setEnabledSides(previousEnabled(), nextEnabled());
}

void DeckArtifactView::navigate(bool forward)
{
    if (!webView() || state() != State::ready)
        return;
    QPointer<DeckArtifactView> self(this);
    webView()->evaluate(navigateScript(forward), [self](const QVariant& result) {
        if (self)
            self->applyCounter(result);
    });
}

void DeckArtifactView::retry()
{
    _current.reset();
    _count.reset();
    _nav->setEnabledSides(true, true);
    StudioPageView::retry();
}

void DeckArtifactView::keyPressEvent(QKeyEvent* event)
{
    if (KitFocus::isChord(event))
        return StudioPageView::keyPressEvent(event);
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Right) {
        navigate(true);
        event->accept();
    } else if (event->key() == Qt::Key_Left) {
        navigate(false);
        event->accept();
    } else {
        StudioPageView::keyPressEvent(event);
    }
}

DeckNavOverlay::DeckNavOverlay(QWidget* parent)
    : QWidget(parent)
    , _previousFade(new KitAnimation(this, opacity(true)))
    , _nextFade(new KitAnimation(this, opacity(false)))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
}

void DeckNavOverlay::setEnabledSides(bool previous, bool next)
{
    _previous = previous;
    _next = next;
    fade();
}

void DeckNavOverlay::fade()
{
    constexpr int fadeMs = 120;
    if (!qFuzzyCompare(_previousFade->target() + 1, opacity(true) + 1))
        _previousFade->animateTo(opacity(true), fadeMs);
    if (!qFuzzyCompare(_nextFade->target() + 1, opacity(false) + 1))
        _nextFade->animateTo(opacity(false), fadeMs);
}

qreal DeckNavOverlay::shownOpacity(bool previousSide) const
{
    return (previousSide ? _previousFade : _nextFade)->value();
}

int DeckNavOverlay::sideAt(const QPointF& point) const
{
    const qreal third = width() / 3.0;
    if (point.x() < third)
        return -1;
    if (point.x() >= width() - third)
        return 1;
    return 0;
}

qreal DeckNavOverlay::opacity(bool previousSide) const
{
    const bool enabled = previousSide ? _previous : _next;
    if (!enabled)
        return 0;
    return _hovered == (previousSide ? -1 : 1) ? 0.9 : 0.45;
}

void DeckNavOverlay::resizeEvent(QResizeEvent*)
{
    // Only the side thirds take the pointer; the middle reaches the page.
    const int third = width() / 3;
    setMask(QRegion(0, 0, third, height()) + QRegion(width() - third, 0, third, height()));
}

void DeckNavOverlay::mouseMoveEvent(QMouseEvent* event)
{
    const int side = sideAt(event->position());
    if (side != _hovered) {
        _hovered = side;
        const bool enabled = side < 0 ? _previous : side > 0 ? _next : false;
        setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        fade();
    }
}

void DeckNavOverlay::leaveEvent(QEvent*)
{
    _hovered = 0;
    fade();
}

void DeckNavOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int side = sideAt(event->position());
    if (side < 0 && _previous)
        Q_EMIT previous();
    else if (side > 0 && _next)
        Q_EMIT next();
}

void DeckNavOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (const bool previousSide : { true, false }) {
        const qreal alpha = shownOpacity(previousSide);
        if (alpha <= 0)
            continue;
        const qreal x = previousSide ? 12 : width() - 12 - navButtonSize;
        const QRectF button(x, (height() - navButtonSize) / 2, navButtonSize, navButtonSize);
        p.setOpacity(alpha);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::shade(190));
        p.drawEllipse(button);
        KitIcons::paint(p, button.adjusted(9, 9, -9, -9),
            previousSide ? KitIcon::chevronLeft : KitIcon::chevronRight, QColor(AppTheme::inkOnFill));
    }
}

MagazineArtifactView::MagazineArtifactView(
    MagazineArtifact* artifact, ArtifactPanelController* controller, QWidget* parent)
    : StudioPageView(artifact, controller,
        { QStringLiteral("Loading issue…"), QStringLiteral("Couldn't load this issue. Try again."),
            QStringLiteral("This preview timed out. Refresh to reload it.") },
        parent)
{
    start();
}
