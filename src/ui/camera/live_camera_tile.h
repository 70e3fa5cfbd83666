#pragma once

#include "base/loadable.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/app_theme.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>

class CameraWebView;
class CircularLoader;
class ElegantIconButton;
class KitAnimation;
class KitLabel;
class QGraphicsOpacityEffect;

// What a LiveCameraTile shows and offers; given when the tile is made.
struct LiveCameraTileSettings {
    LiveCameraTileSettings() = default;

    QString embedUrl; // the camera's embed page: loaded without a stream address, opened and copied
    QString streamUrl; // a direct image stream; when not empty it is shown instead of the embed page
    QString caption;
    QColor accentColor = QColor::fromRgba(AppTheme::accent); // placeholder, spinner, failure icon
    bool wide = false; // picks the wide-view button's label
    std::function<void()> onToggleWide; // when set, the bar has a wide-view button
    std::function<void()> onFullScreen; // when set, the bar has a "Full screen" button
    bool autoHideChrome = false; // the bar shows only on hover, while loading or after a failure
    bool showChrome = true; // whether there is a control bar at all
    // How long a load may take before the tile gives up.
    std::chrono::milliseconds loadTimeout { 10000 };
};

struct LiveCameraTileStyle {
    qreal radius = 6;
    qreal placeholderStartAlpha = 0.18;
    qreal placeholderEndAlpha = 0.06;
    qreal spinner = 28;
    qreal spinnerStroke = 2.4;
    qreal spinnerAlpha = 0.8;
    qreal failureIcon = 40;
    qreal failureIconAlpha = 0.7;
    qreal failureIconGap = 6;
    qreal failureButtonGap = 8;
    KitInsets barPadding = KitInsets::symmetric(12, 8);
    qreal barShadeAlpha = 0.55;
    TextSpec caption { 13, 600, 0.2, 1.3 };
    qreal button = 28;
    qreal buttonGlyph = 16;
    int chromeFadeMs = 160;
};

namespace LiveCameraTileStyles {
inline constexpr LiveCameraTileStyle standard {};
} // namespace LiveCameraTileStyles

// One live camera feed in a 16:9 tile with rounded corners, shown in a web
// view. The web view (and with it the web engine, from a module of its own)
// is made only when the tile is first shown. Until the page has loaded the
// tile shows a spinner; when the load fails, the server answers with an
// HTTP error or nothing has loaded within the load timeout, it shows "Feed
// unreachable" with a reload button instead. A reload (the buttons, or the
// application coming back to the foreground) starts again with a fresh web
// view.
//
// With a stream address the tile shows the stream as the only image of a
// small document of its own, the address escaped into it; only http and
// https addresses are shown (others fail at once), and "Open in browser"
// opens only http and https embed pages.
class LiveCameraTile : public KitWidget {
    Q_OBJECT
public:
    explicit LiveCameraTile(LiveCameraTileSettings settings, QWidget* parent = nullptr,
        const LiveCameraTileStyle& style = LiveCameraTileStyles::standard);
    ~LiveCameraTile() override;

    const LiveCameraTileSettings& settings() const { return _settings; }
    // The stream address when not empty, else the embed page.
    QString source() const;
    bool showsStream() const { return !_settings.streamUrl.isEmpty(); }
    // Loading until the feed showed or failed, from creation on.
    bool isLoading() const { return !_feed.isSettled(); }
    bool isFailed() const { return _feed.hasFailed(); }
    int generation() const { return _generation; }
    // "camera-" + source + "-" + generation: a new identity means a new web view.
    QString viewIdentity() const;
    bool isWatchdogRunning() const { return _watchdog.isActive(); }
    // The web view of the current generation (null before the first show,
    // after a failure, or when the module could not be loaded).
    CameraWebView* webView() const;
    QString viewIdentityOfWebView() const { return _viewIdentity; }
    // Whether the control bar is (or is fading to being) visible.
    bool isChromeVisible() const { return _chromeShown; }
    QWidget* controlBar() const { return _bar; }
    QWidget* failurePanel() const { return _failurePanel; }
    // The control bar's button with `label` as its tooltip; null when absent.
    ElegantIconButton* controlButton(const QString& label) const;

    // Replaces the caption of the control bar (a live status that changes
    // while the feed plays); the web view is kept.
    void setCaption(const QString& caption);
    QString caption() const { return _settings.caption; }

    void reload();
    void openInBrowser();
    void copyEmbedUrl();

    // Opens an address outside the application; default QDesktopServices.
    using UrlLauncher = std::function<bool(const QUrl& url)>;
    void setUrlLauncher(UrlLauncher launcher) { _launcher = std::move(launcher); }

    // The document that shows a stream address as one image covering it.
    static QString directStreamDocument(const QString& streamUrl);
    // Scheme, "://", authority and "/" of `url`; `url` itself when it does
    // not parse or has no authority.
    static QString originOf(const QString& url);
    // The style sheet added to embed pages so that only the picture remains.
    static QString embedStyleSheet();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Loading, failure or the web view changed.
    void stateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void begin();
    void startWatchdog();
    void createView(LoadState::Ticket ticket);
    void dropView();
    void settle(LoadState::Ticket ticket, bool loaded, const QString& reason);
    void fail(const QString& reason);
    void refreshOverlays();
    void updateChrome(bool animate = true);
    void buildControlBar();
    void layoutChildren();

    LiveCameraTileSettings _settings;
    LiveCameraTileStyle _style;
    bool _started = false;
    // The feed's load in the current web view: a reload starts another and
    // drops what the older view still reports.
    LoadOnly _feed;
    int _generation = 0; // the number of the web view (its identity), one more per reload
    bool _hovered = false;
    bool _chromeShown = false;
    QTimer _watchdog;
    QPointer<QWidget> _viewWidget;
    CameraWebView* _view = nullptr;
    QString _viewIdentity;
    CircularLoader* _spinner = nullptr;
    QWidget* _failurePanel = nullptr;
    QWidget* _bar = nullptr;
    KitLabel* _caption = nullptr;
    QGraphicsOpacityEffect* _barOpacity = nullptr;
    KitAnimation* _barFade = nullptr;
    QList<ElegantIconButton*> _buttons;
    UrlLauncher _launcher;
};
