#include "fake_host.h"
#include "platform/memory_window_manager.h"
#include "test_environment.h"
#include "ui/camera/camera_web_view.h"
#include "ui/camera/live_camera_tile.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/toast_stack.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int loadWaitMs = 60000;

// Whether the web engine's library is mapped into this process.
bool webEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("libQt6WebEngineCore");
}

QByteArray pngBytes()
{
    QImage image(64, 36, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Evaluates `script` in the tile's current web view and waits for the result.
QVariant evaluate(LiveCameraTile& tile, const QString& script)
{
    CameraWebView* view = tile.webView();
    if (!view)
        return {};
    auto result = std::make_shared<std::optional<QVariant>>();
    view->evaluate(script, [result](const QVariant& value) { *result = value; });
    fakeWaitFor([&] { return result->has_value() || !tile.webView(); }, loadWaitMs);
    return result->value_or(QVariant());
}

// A shown tile, 480 × 270.
std::unique_ptr<LiveCameraTile> showTile(LiveCameraTileSettings settings)
{
    auto tile = std::make_unique<LiveCameraTile>(std::move(settings));
    tile->resize(480, 270);
    tile->show();
    return tile;
}

bool settles(LiveCameraTile& tile)
{
    return fakeWaitFor([&] { return !tile.isLoading(); }, loadWaitMs);
}

} // namespace

class TstLiveCameraTile : public QObject {
    Q_OBJECT

    FakeHost _host;
    QUrl _unreachable;

    LiveCameraTileSettings embed(const QString& path) const
    {
        LiveCameraTileSettings s;
        s.embedUrl = _host.url(path).toString();
        s.caption = QStringLiteral("Front door");
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        WindowManager::setInstance(std::make_shared<MemoryWindowManager>());
        QVERIFY(_host.start());
        _host.onReply("GET", "/cam/page",
            FakeReply::html(200,
                "<html><head><title>Cam</title></head><body style=\"margin:20px\"><header>Menu</header>"
                "<div id=\"pic\">Camera</div></body></html>"));
        _host.onReply("GET", "/cam/missing", FakeReply::html(404, "<html><body>Not found</body></html>"));
        // Large enough that the engine shows the server's own page.
        _host.onReply("GET", "/cam/broken",
            FakeReply::html(
                503, "<html><body>" + QByteArray("Camera offline. ").repeated(200) + "</body></html>"));
        _host.onReply("GET", "/cam/hang", FakeReply::hang());
        _host.on("GET", "/cam/slow", [this](const FakeRequest&, FakeResponder& responder) {
            QTimer::singleShot(700, this, [responder]() mutable {
                responder.send(FakeReply::html(200, "<html><body><div id=\"pic\">Late</div></body></html>"));
            });
        });
        _host.onReply("GET", "/cam/frame.png", FakeReply::text(200, pngBytes(), "image/png"));
        _host.onReply("GET", "/cam/gone.png", FakeReply::text(404, "no", "text/plain"));
        FakeHost closed;
        QVERIFY(closed.start());
        _unreachable = closed.url(QStringLiteral("/cam/page"));
        closed.stop();
    }

    void webEngineLoadsOnlyWhenATileIsShown()
    {
        QVERIFY(!webEngineLoaded());
        LiveCameraTile hidden(embed(QStringLiteral("/cam/page")));
        QCoreApplication::processEvents();
        QVERIFY(!webEngineLoaded());
        QVERIFY(!hidden.webView());
        QVERIFY(hidden.isLoading());
        QVERIFY(!hidden.isWatchdogRunning());

        hidden.resize(480, 270);
        hidden.show();
        QVERIFY(fakeWaitFor([&] { return hidden.webView() != nullptr; }));
        QVERIFY(webEngineLoaded());
    }

    void embedPageLoads()
    {
        auto tile = showTile(embed(QStringLiteral("/cam/page")));
        QVERIFY(tile->isLoading());
        QVERIFY(settles(*tile));
        QVERIFY(!tile->isFailed());
        QVERIFY(tile->webView());
        QVERIFY(tile->failurePanel()->isHidden());
        QVERIFY(!tile->isWatchdogRunning());
        QCOMPARE(
            tile->viewIdentityOfWebView(), QStringLiteral("camera-") + tile->source() + QStringLiteral("-0"));
        // The page is really there, and the embed style sheet stripped its chrome.
        QCOMPARE(evaluate(*tile, QStringLiteral("document.getElementById('pic').textContent")).toString(),
            QStringLiteral("Camera"));
        QCOMPARE(evaluate(*tile, QStringLiteral("getComputedStyle(document.querySelector('header')).display"))
                     .toString(),
            QStringLiteral("none"));
        QCOMPARE(evaluate(*tile, QStringLiteral("getComputedStyle(document.body).marginTop")).toString(),
            QStringLiteral("0px"));
    }

    void failuresShowFeedUnreachable_data()
    {
        QTest::addColumn<QString>("embedUrl");
        QTest::addColumn<QString>("streamUrl");
        QTest::newRow("unreachable port") << _unreachable.toString() << QString();
        QTest::newRow("HTTP 404") << _host.url(QStringLiteral("/cam/missing")).toString() << QString();
        QTest::newRow("HTTP 503 with a page of its own")
            << _host.url(QStringLiteral("/cam/broken")).toString() << QString();
        QTest::newRow("stream image answers 404") << _host.url(QStringLiteral("/cam/page")).toString()
                                                  << _host.url(QStringLiteral("/cam/gone.png")).toString();
        QTest::newRow("file stream address")
            << _host.url(QStringLiteral("/cam/page")).toString() << QStringLiteral("file:///etc/passwd");
        QTest::newRow("script embed address") << QStringLiteral("javascript:alert(1)") << QString();
    }
    void failuresShowFeedUnreachable()
    {
        QFETCH(QString, embedUrl);
        QFETCH(QString, streamUrl);
        LiveCameraTileSettings s;
        s.embedUrl = embedUrl;
        s.streamUrl = streamUrl;
        auto tile = showTile(s);
        QVERIFY(fakeWaitFor([&] { return tile->isFailed(); }, loadWaitMs));
        QVERIFY(!tile->isLoading());
        QVERIFY(!tile->webView());
        QVERIFY(!tile->isWatchdogRunning());
        QVERIFY(tile->failurePanel()->isVisible());
    }

    void slowPageKeepsTheSpinnerUntilItLoads()
    {
        LiveCameraTileSettings s = embed(QStringLiteral("/cam/slow"));
        s.loadTimeout = 2500ms;
        const int asked = _host.count("GET", QStringLiteral("/cam/slow"));
        auto tile = showTile(s);
        // The page is asked for; its answer comes 700 ms later.
        QVERIFY(_host.waitForRequests("GET", QStringLiteral("/cam/slow"), asked + 1, loadWaitMs));
        QVERIFY(tile->isLoading());
        QVERIFY(tile->findChild<CircularLoader*>()->isVisible());
        QVERIFY(settles(*tile));
        QVERIFY(!tile->isFailed());
        QVERIFY(!tile->findChild<CircularLoader*>()->isVisible());
        QCOMPARE(evaluate(*tile, QStringLiteral("document.getElementById('pic').textContent")).toString(),
            QStringLiteral("Late"));
        // The load timeout is off once the page has loaded: it cannot fail the tile later.
        QVERIFY(!tile->isWatchdogRunning());
        QVERIFY(!tile->isFailed());
        QVERIFY(tile->webView());
    }

    void givesUpAfterTheLoadTimeout()
    {
        LiveCameraTileSettings s = embed(QStringLiteral("/cam/hang"));
        s.loadTimeout = 400ms;
        auto tile = showTile(s);
        QVERIFY(fakeWaitFor([&] { return tile->webView() != nullptr; }));
        QVERIFY(tile->isLoading());
        QVERIFY(tile->isWatchdogRunning());
        QVERIFY(fakeWaitFor([&] { return tile->isFailed(); }, 5000));
        QVERIFY(!tile->isLoading());
        QVERIFY(!tile->webView());
        QVERIFY(tile->failurePanel()->isVisible());

        // Reload starts over from the loading state with a fresh web view.
        tile->reload();
        QVERIFY(tile->isLoading());
        QVERIFY(!tile->isFailed());
        QCOMPARE(tile->generation(), 1);
        QVERIFY(tile->webView());
        QVERIFY(tile->isWatchdogRunning());
    }

    void streamAddressShowsTheImage()
    {
        LiveCameraTileSettings s = embed(QStringLiteral("/cam/page"));
        s.streamUrl = _host.url(QStringLiteral("/cam/frame.png")).toString();
        auto tile = showTile(s);
        QCOMPARE(tile->source(), s.streamUrl);
        QVERIFY(settles(*tile));
        QVERIFY(!tile->isFailed());
        QCOMPARE(evaluate(*tile, QStringLiteral("document.images.length")).toInt(), 1);
        QVERIFY(fakeWaitFor(
            [&] { return evaluate(*tile, QStringLiteral("document.images[0].naturalWidth")).toInt() == 64; },
            loadWaitMs));
        // No embed style sheet in the stream's own document.
        QCOMPARE(evaluate(*tile, QStringLiteral("document.querySelectorAll('style').length")).toInt(), 1);
        // "Copy embed URL" still copies the embed page.
        tile->copyEmbedUrl();
        QCOMPARE(QGuiApplication::clipboard()->text(), s.embedUrl);
    }

    void streamDocumentEscapesTheAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("attribute");
        QTest::newRow("plain") << "http://cam.local/live.mjpg"
                               << "src=\"http://cam.local/live.mjpg\"";
        QTest::newRow("ampersand first") << "http://h/s?a=1&amp;b=2"
                                         << "src=\"http://h/s?a=1&amp;amp;b=2\"";
        QTest::newRow("breaks out of the attribute")
            << "http://h/s\"><script>alert(1)</script>"
            << "src=\"http://h/s&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\"";
    }
    void streamDocumentEscapesTheAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, attribute);
        const QString doc = LiveCameraTile::directStreamDocument(address);
        QVERIFY(doc.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY2(doc.contains(QStringLiteral("<img ") + attribute + QStringLiteral(" alt=\"\">")),
            qPrintable(doc));
        QVERIFY(!doc.contains(QStringLiteral("<script")));
        QCOMPARE(doc.count(QStringLiteral("<img")), 1);
    }

    void originOfAnAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("origin");
        QTest::newRow("with port and path") << "http://cam.local:8080/live/stream.mjpg?x=1"
                                            << "http://cam.local:8080/";
        QTest::newRow("https") << "https://media.example.com/a/b"
                               << "https://media.example.com/";
        QTest::newRow("bare path is its own base") << "/live/stream.mjpg"
                                                   << "/live/stream.mjpg";
    }
    void originOfAnAddress()
    {
        QFETCH(QString, url);
        QFETCH(QString, origin);
        QCOMPARE(LiveCameraTile::originOf(url), origin);
    }

    void reloadingTwiceKeepsTheLastGeneration()
    {
        auto tile = showTile(embed(QStringLiteral("/cam/page")));
        QVERIFY(fakeWaitFor([&] { return tile->webView() != nullptr; }));
        tile->reload();
        tile->reload();
        QCOMPARE(tile->generation(), 2);
        QVERIFY(tile->isLoading());
        QVERIFY(tile->isWatchdogRunning());
        QCOMPARE(tile->viewIdentityOfWebView(), tile->viewIdentity());
        QVERIFY(tile->viewIdentity().endsWith(QStringLiteral("-2")));
        QVERIFY(settles(*tile));
        QVERIFY(!tile->isFailed());
        QVERIFY(!tile->isWatchdogRunning());
        // Only the last generation's web view is left beside the spinner,
        // the failure panel and the control bar.
        QVERIFY(fakeWaitFor(
            [&] { return tile->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size() == 4; }));
        QVERIFY(tile->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)
                    .contains(tile->webView()->widget()));
    }

    void comingBackToTheForegroundReloads()
    {
        auto manager = std::make_shared<MemoryWindowManager>();
        WindowManager::setInstance(manager);
        manager->show();
        manager->setActive(true);
        auto tile = showTile(embed(QStringLiteral("/cam/page")));
        QVERIFY(settles(*tile));
        manager->setActive(false);
        QCOMPARE(tile->generation(), 0);
        manager->setActive(true);
        QCOMPARE(tile->generation(), 1);
        QVERIFY(tile->isLoading());
        QVERIFY(settles(*tile));
        QVERIFY(!tile->isFailed());
    }

    void controlBarButtons_data()
    {
        QTest::addColumn<bool>("wideAction");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("fullScreenAction");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("plain") << false << false << false
                               << QStringList { "Reload feed", "Open in browser", "Copy embed URL" };
        QTest::newRow("wide view") << true << false << true
                                   << QStringList { "Reload feed", "Wide view", "Full screen",
                                          "Open in browser", "Copy embed URL" };
        QTest::newRow("collapse") << true << true << false
                                  << QStringList { "Reload feed", "Collapse", "Open in browser",
                                         "Copy embed URL" };
    }
    void controlBarButtons()
    {
        QFETCH(bool, wideAction);
        QFETCH(bool, wide);
        QFETCH(bool, fullScreenAction);
        QFETCH(QStringList, buttons);
        int wideCalls = 0, fullScreenCalls = 0;
        LiveCameraTileSettings s;
        s.embedUrl = QStringLiteral("https://cams.example.com/embed/7");
        s.wide = wide;
        if (wideAction)
            s.onToggleWide = [&] { ++wideCalls; };
        if (fullScreenAction)
            s.onFullScreen = [&] { ++fullScreenCalls; };
        LiveCameraTile tile(s);
        QStringList shown;
        for (auto* b : tile.controlBar()->findChildren<ElegantIconButton*>())
            shown << b->toolTip();
        QCOMPARE(shown, buttons);
        if (auto* b = tile.controlButton(wide ? QStringLiteral("Collapse") : QStringLiteral("Wide view"))) {
            Q_EMIT b->activated();
            QCOMPARE(wideCalls, 1);
        }
        if (auto* b = tile.controlButton(QStringLiteral("Full screen"))) {
            Q_EMIT b->activated();
            QCOMPARE(fullScreenCalls, 1);
        }
    }

    void openInBrowserTakesOnlyWebPages_data()
    {
        QTest::addColumn<QString>("embedUrl");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://cams.example.com/embed/7" << true;
        QTest::newRow("http") << "http://127.0.0.1:9/embed" << true;
        QTest::newRow("mailto") << "mailto:cam@example.com" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("unparsable") << "http://exa mple.com/%%" << false;
    }
    void openInBrowserTakesOnlyWebPages()
    {
        QFETCH(QString, embedUrl);
        QFETCH(bool, opened);
        LiveCameraTileSettings s;
        s.embedUrl = embedUrl;
        LiveCameraTile tile(s);
        QList<QUrl> launched;
        tile.setUrlLauncher([&](const QUrl& url) {
            launched << url;
            return true;
        });
        Q_EMIT tile.controlButton(QStringLiteral("Open in browser"))->activated();
        QCOMPARE(launched.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(launched.first(), QUrl(embedUrl));
    }

    void copyButtonCopiesTheEmbedAddress()
    {
        LiveCameraTileSettings s;
        s.embedUrl = QStringLiteral("https://cams.example.com/embed/7");
        s.streamUrl = QStringLiteral("https://cams.example.com/stream/7.mjpg");
        QWidget window;
        window.resize(800, 600);
        OverlayHost* host = OverlayHost::install(&window);
        auto* tile = new LiveCameraTile(s, &window);
        QGuiApplication::clipboard()->clear();
        Q_EMIT tile->controlButton(QStringLiteral("Copy embed URL"))->activated();
        QCOMPARE(QGuiApplication::clipboard()->text(), s.embedUrl);
        QCOMPARE(host->toastStack()->count(), 1);
        QCOMPARE(
            host->toastStack()->toasts().first()->item().title, QStringLiteral("Camera embed URL copied"));
        QCOMPARE(host->toastStack()->toasts().first()->item().variant, ToastVariant::success);
    }

    void chromeVisibility()
    {
        LiveCameraTileSettings none;
        none.embedUrl = _host.url(QStringLiteral("/cam/page")).toString();
        none.showChrome = false;
        LiveCameraTile bare(none);
        QVERIFY(!bare.controlBar());

        // Auto-hidden chrome shows while loading, hides once loaded without
        // the pointer, and stays after a failure.
        LiveCameraTileSettings autoHide = embed(QStringLiteral("/cam/page"));
        autoHide.autoHideChrome = true;
        QCursor::setPos(QPoint(3000, 3000)); // away from every tile
        auto tile = showTile(autoHide);
        QEvent leave(QEvent::Leave);
        QVERIFY(tile->isChromeVisible());
        QVERIFY(settles(*tile));
        QVERIFY(!tile->isChromeVisible());
        QVERIFY(fakeWaitFor([&] { return tile->controlBar()->isHidden(); }));
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
        QApplication::sendEvent(tile.get(), &enter);
        QVERIFY(tile->isChromeVisible());
        QVERIFY(tile->controlBar()->isVisible());
        QApplication::sendEvent(tile.get(), &leave);
        QVERIFY(!tile->isChromeVisible());

        LiveCameraTileSettings failing = autoHide;
        failing.embedUrl = _unreachable.toString();
        auto failed = showTile(failing);
        QVERIFY(fakeWaitFor([&] { return failed->isFailed(); }, loadWaitMs));
        QVERIFY(failed->isChromeVisible());
        QVERIFY(failed->controlBar()->isVisible());
    }
};

VESK_TEST_MAIN(TstLiveCameraTile)
#include "tst_live_camera_tile.moc"
