#include "ui/camera/live_camera_tile.h"

#include "base/after_frame.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "platform/window_manager.h"
#include "ui/camera/camera_web_view.h"
#include "ui/camera/camera_web_view_loader.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/fixed_colours.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr qreal aspectRatio = 16.0 / 9.0;
constexpr QRgb white = AppTheme::inkOnFill;

const QString reloadFeedLabel = QStringLiteral("Reload feed");
const QString wideViewLabel = QStringLiteral("Wide view");
const QString collapseLabel = QStringLiteral("Collapse");
const QString fullScreenLabel = QStringLiteral("Full screen");
const QString openInBrowserLabel = QStringLiteral("Open in browser");
const QString copyEmbedLabel = QStringLiteral("Copy embed URL");

// Only web pages go into the web view or out to the browser.
bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url_utils::isExternallyOpenable(url)
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The bar's shade: transparent black at its top to black at 55 % at its bottom.
class ControlBar : public QWidget {
public:
    ControlBar(qreal shadeAlpha, qreal radius, QWidget* parent)
        : QWidget(parent)
        , _shadeAlpha(shadeAlpha)
        , _radius(radius)
    { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, AppTheme::shade(0));
        shade.setColorAt(1, AppTheme::withAlpha(QColor(AppTheme::shadowInk), _shadeAlpha));
        // Only the bottom corners are the tile's.
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(QRectF(rect()), _radius, _radius);
        path.addRect(QRectF(0, 0, width(), height() / 2.0));
        p.fillPath(path.simplified(), shade);
    }

private:
    qreal _shadeAlpha;
    qreal _radius;
};

} // namespace

LiveCameraTile::LiveCameraTile(
    LiveCameraTileSettings settings, QWidget* parent, const LiveCameraTileStyle& style)
    : KitWidget(parent)
    , _settings(std::move(settings))
    , _style(style)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(_settings.caption.isEmpty() ? QStringLiteral("Live camera") : _settings.caption);
    _launcher = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    _watchdog.setSingleShot(true);
    connect(&_watchdog, &QTimer::timeout, this, [this] {
        if (isLoading())
            fail(QStringLiteral("nothing loaded in time"));
    });
    connect(&WindowManager::instance(), &WindowManager::lifecycleStateChanged, this,
        [this](const QString& state) {
            if (state == lifecycleStateName(AppLifecycleState::resumed) && _started)
                reload();
        });

    CircularLoaderStyle spinner { _style.spinner, _style.spinnerStroke, AppTheme::accent, 1200 };
    _spinner = new CircularLoader(this, spinner);
    _spinner->setColour(AppTheme::withAlpha(_settings.accentColor, _style.spinnerAlpha));
    _spinner->setAttribute(Qt::WA_TransparentForMouseEvents);

    _failurePanel = new QWidget(this);
    auto* column = new QVBoxLayout(_failurePanel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* icon = new KitIconView(KitIcon::videoOff, _style.failureIcon,
        fixedInk(_settings.accentColor.rgba(), _style.failureIconAlpha), _failurePanel);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(px(_style.failureIconGap));
    auto* message = new KitLabel(
        QStringLiteral("Feed unreachable"), KitText::small, ink(&AppTheme::txtSecondary), _failurePanel);
    message->setMaxLines(1);
    message->setAlignment(Qt::AlignHCenter);
    column->addWidget(message);
    column->addSpacing(px(_style.failureButtonGap));
    auto* again
        = new TextActionButton(QStringLiteral("Reload"), _failurePanel, TextActionButtonStyles::accent);
    again->setIcon(KitIcon::refresh);
    connect(again, &TextActionButton::activated, this, &LiveCameraTile::reload);
    column->addWidget(again, 0, Qt::AlignHCenter);
    _failurePanel->hide();

    if (_settings.showChrome)
        buildControlBar();
    refreshOverlays();
    updateChrome(false);
}

LiveCameraTile::~LiveCameraTile()
{
    _watchdog.stop();
    // The view's callbacks must not reach a tile being destroyed.
    _view = nullptr;
}

void LiveCameraTile::setCaption(const QString& caption)
{
    if (caption == _settings.caption)
        return;
    _settings.caption = caption;
    setAccessibleName(caption.isEmpty() ? QStringLiteral("Live camera") : caption);
    if (_caption)
        _caption->setText(caption);
}

void LiveCameraTile::buildControlBar()
{
    _bar = new ControlBar(_style.barShadeAlpha, pxf(_style.radius), this);
    auto* row = new QHBoxLayout(_bar);
    row->setContentsMargins(px(_style.barPadding.left), px(_style.barPadding.top),
        px(_style.barPadding.right), px(_style.barPadding.bottom));
    row->setSpacing(0);
    _caption = new KitLabel(_settings.caption, _style.caption, fixedInk(white), _bar);
    _caption->setObjectName(QStringLiteral("tileCaption"));
    _caption->setMaxLines(1);
    _caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_caption, 1, Qt::AlignVCenter);
    const ElegantIconButtonStyle buttonStyle { _style.button, _style.buttonGlyph };
    auto add = [&](KitIcon icon, const QString& label, auto action) {
        auto* button = new ElegantIconButton(icon, label, _bar, buttonStyle);
        button->setOnDarkGround();
        connect(button, &ElegantIconButton::activated, this, action);
        row->addWidget(button);
        _buttons.append(button);
    };
    add(KitIcon::refresh, reloadFeedLabel, [this] { reload(); });
    if (_settings.onToggleWide) {
        add(_settings.wide ? KitIcon::minimize2 : KitIcon::maximize2,
            _settings.wide ? collapseLabel : wideViewLabel, [this] {
                if (_settings.onToggleWide)
                    _settings.onToggleWide();
            });
    }
    if (_settings.onFullScreen) {
        add(KitIcon::maximize, fullScreenLabel, [this] {
            if (_settings.onFullScreen)
                _settings.onFullScreen();
        });
    }
    add(KitIcon::externalLink, openInBrowserLabel, [this] { openInBrowser(); });
    add(KitIcon::copy, copyEmbedLabel, [this] { copyEmbedUrl(); });

    _barOpacity = new QGraphicsOpacityEffect(_bar);
    _barOpacity->setOpacity(1.0);
    _barOpacity->setEnabled(false);
    _bar->setGraphicsEffect(_barOpacity);
    _barFade = new KitAnimation(_bar, 1.0);
    connect(_barFade, &KitAnimation::valueChanged, _bar, [this](qreal v) {
        // Fully shown, the bar paints directly rather than through the effect.
        _barOpacity->setEnabled(v < 1.0);
        _barOpacity->setOpacity(v);
    });
    connect(_barFade, &KitAnimation::finished, _bar, [this] {
        // Invisible, the bar lets the pointer through.
        if (!_chromeShown)
            _bar->hide();
    });
}

ElegantIconButton* LiveCameraTile::controlButton(const QString& label) const
{
    for (ElegantIconButton* button : _buttons) {
        if (button->toolTip() == label)
            return button;
    }
    return nullptr;
}

QString LiveCameraTile::source() const
{
    return showsStream() ? _settings.streamUrl : _settings.embedUrl;
}

QString LiveCameraTile::viewIdentity() const
{
    return QStringLiteral("camera-") + source() + QLatin1Char('-') + QString::number(_generation);
}

CameraWebView* LiveCameraTile::webView() const
{
    return _viewWidget ? _view : nullptr;
}

int LiveCameraTile::heightForWidth(int width) const
{
    return int(std::lround(width / aspectRatio));
}

QSize LiveCameraTile::sizeHint() const
{
    const int w = px(480);
    return { w, heightForWidth(w) };
}

QSize LiveCameraTile::minimumSizeHint() const
{
    const int w = px(160);
    return { w, heightForWidth(w) };
}

void LiveCameraTile::showEvent(QShowEvent* event)
{
    KitWidget::showEvent(event);
    if (_started)
        return;
    _started = true;
    // After the frame, so that the spinner is on screen while the web
    // engine starts.
    afterFrame(this, [this] { begin(); });
}

void LiveCameraTile::begin()
{
    startWatchdog();
    createView(_feed.begin());
}

void LiveCameraTile::startWatchdog()
{
    _watchdog.stop();
    _watchdog.start(_settings.loadTimeout);
}

void LiveCameraTile::createView(LoadState::Ticket ticket)
{
    dropView();
    if (_feed.hasFailed())
        return;
    const QUrl address(source(), QUrl::StrictMode);
    if (!isWebAddress(address)) {
        fail(QStringLiteral("not an http or https address"));
        return;
    }
    CameraWebView* view = CameraWebViewLoader::create(this);
    if (!view) {
        fail(QStringLiteral("no web view"));
        return;
    }
    _view = view;
    _viewWidget = view->widget();
    _viewIdentity = viewIdentity();
    CameraPageSource page;
    if (showsStream()) {
        page.html = directStreamDocument(_settings.streamUrl);
        page.baseUrl = QUrl(originOf(_settings.streamUrl));
        page.watchImage = true;
    } else {
        page.address = address;
        page.styleSheet = embedStyleSheet();
    }
    QPointer<LiveCameraTile> self(this);
    view->open(page, [self, ticket](bool loaded, const QString& reason) {
        if (self)
            self->settle(ticket, loaded, reason);
    });
    _viewWidget->show();
    layoutChildren();
    refreshOverlays();
    Q_EMIT stateChanged();
}

void LiveCameraTile::dropView()
{
    _view = nullptr;
    _viewIdentity.clear();
    if (QWidget* old = _viewWidget.data()) {
        _viewWidget.clear();
        // Its own callbacks may be running: it goes after this turn.
        old->hide();
        old->deleteLater();
    }
}

void LiveCameraTile::settle(LoadState::Ticket ticket, bool loaded, const QString& reason)
{
    if (!_feed.isCurrent(ticket) || _feed.hasFailed())
        return;
    if (loaded) {
        _watchdog.stop();
        if (_feed.isLoading()) {
            _feed.set({});
            refreshOverlays();
            updateChrome();
            Q_EMIT stateChanged();
        }
        return;
    }
    fail(reason);
}

void LiveCameraTile::fail(const QString& reason)
{
    _watchdog.stop();
    debugPrint(QStringLiteral("[LiveCameraTile] Feed unreachable (") + reason + QStringLiteral("): ")
        + url_utils::loggable(QUrl(source())));
    _feed.fail(reason);
    dropView();
    refreshOverlays();
    updateChrome();
    Q_EMIT stateChanged();
}

void LiveCameraTile::reload()
{
    const LoadState::Ticket ticket = _feed.begin();
    ++_generation;
    refreshOverlays();
    updateChrome();
    if (!_started) {
        Q_EMIT stateChanged();
        return;
    }
    startWatchdog();
    createView(ticket);
}

void LiveCameraTile::openInBrowser()
{
    const QUrl url(_settings.embedUrl, QUrl::StrictMode);
    if (!url.isValid() || !isWebAddress(url))
        return;
    if (_launcher && !_launcher(url))
        debugPrint(QStringLiteral("[LiveCameraTile] Could not open ") + url_utils::loggable(url));
}

void LiveCameraTile::copyEmbedUrl()
{
    QGuiApplication::clipboard()->setText(_settings.embedUrl);
    showSuccess(this, QStringLiteral("Camera embed URL copied"));
}

void LiveCameraTile::refreshOverlays()
{
    _spinner->setVisible(isLoading());
    _failurePanel->setVisible(isFailed());
    _spinner->raise();
    _failurePanel->raise();
    if (_bar)
        _bar->raise();
    layoutChildren();
}

void LiveCameraTile::updateChrome(bool animate)
{
    if (!_bar)
        return;
    const bool show = !_settings.autoHideChrome || _hovered || !_feed.isLoaded();
    if (show == _chromeShown && animate)
        return;
    _chromeShown = show;
    if (show)
        _bar->show();
    _barFade->animateTo(show ? 1.0 : 0.0, animate ? _style.chromeFadeMs : 0);
    if (!show && !animate)
        _bar->hide();
}

void LiveCameraTile::enterEvent(QEnterEvent* event)
{
    KitWidget::enterEvent(event);
    if (!_hovered) {
        _hovered = true;
        updateChrome();
    }
}

void LiveCameraTile::leaveEvent(QEvent* event)
{
    KitWidget::leaveEvent(event);
    if (_hovered) {
        _hovered = false;
        updateChrome();
    }
}

void LiveCameraTile::resizeEvent(QResizeEvent* event)
{
    KitWidget::resizeEvent(event);
    layoutChildren();
}

void LiveCameraTile::layoutChildren()
{
    const QRect box = rect();
    if (_viewWidget) {
        _viewWidget->setGeometry(box);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(box), pxf(_style.radius), pxf(_style.radius));
        _viewWidget->setMask(QRegion(clip.toFillPolygon().toPolygon()));
    }
    const QSize spinner = _spinner->sizeHint();
    _spinner->setGeometry(QRect(box.center() - QPoint(spinner.width() / 2, spinner.height() / 2), spinner));
    const QSize panel(qMin(box.width(), qMax(_failurePanel->sizeHint().width(), px(200))),
        _failurePanel->sizeHint().height());
    _failurePanel->setGeometry(QRect(box.center() - QPoint(panel.width() / 2, panel.height() / 2), panel));
    if (_bar) {
        const int h = _bar->sizeHint().height();
        _bar->setGeometry(0, box.height() - h, box.width(), h);
    }
}

void LiveCameraTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QLinearGradient placeholder(box.topLeft(), box.bottomRight());
    placeholder.setColorAt(0, AppTheme::withAlpha(_settings.accentColor, _style.placeholderStartAlpha));
    placeholder.setColorAt(1, AppTheme::withAlpha(_settings.accentColor, _style.placeholderEndAlpha));
    p.fillPath(KitPaint::roundedRect(box, pxf(_style.radius)), placeholder);
}

QString LiveCameraTile::originOf(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.authority().isEmpty())
        return url;
    return parsed.scheme() + QStringLiteral("://") + parsed.authority() + QLatin1Char('/');
}

QString LiveCameraTile::directStreamDocument(const QString& streamUrl)
{
    // toHtmlEscaped turns "&" into "&amp;" (before the others), '"' into
    // "&quot;", "<" into "&lt;" and ">" into "&gt;": enough for a
    // double-quoted attribute value.
    return QStringLiteral("<!DOCTYPE html>\n"
                          "<html>\n"
                          "<head>\n"
                          "<meta charset=\"utf-8\">\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                          "<style>\n"
                          "html, body { margin: 0; padding: 0; height: 100%; width: 100%; background: %1; "
                          "overflow: hidden; }\n"
                          "img { display: block; width: 100%; height: 100%; object-fit: cover; "
                          "object-position: center; }\n"
                          "</style>\n"
                          "</head>\n"
                          "<body><img src=\"")
               .arg(QColor(AppTheme::mediaGround).name())
        + streamUrl.toHtmlEscaped() + QStringLiteral("\" alt=\"\"></body>\n</html>\n");
}

QString LiveCameraTile::embedStyleSheet()
{
    return QStringLiteral(
        "html, body { margin: 0 !important; padding: 0 !important; overflow: hidden !important; "
        "background: %1 !important; }\n"
        "header, footer, #MainMenu, [data-testid=\"stHeader\"], [data-testid=\"stToolbar\"], "
        "[data-testid=\"stDecoration\"], [data-testid=\"stStatusWidget\"] { display: none !important; }\n"
        ".stApp, [data-testid=\"stApp\"], [data-testid=\"stAppViewContainer\"], [data-testid=\"stMain\"] "
        "{ padding: 0 !important; overflow: hidden !important; }\n"
        ".block-container, [data-testid=\"stMainBlockContainer\"], [data-testid=\"stAppViewBlockContainer\"] "
        "{ padding: 0 !important; margin: 0 !important; max-width: 100% !important; }\n"
        "[data-testid=\"stVerticalBlock\"], [data-testid=\"stVerticalBlockBorderWrapper\"] "
        "{ gap: 0 !important; }\n")
        .arg(QColor(AppTheme::mediaGround).name());
}
