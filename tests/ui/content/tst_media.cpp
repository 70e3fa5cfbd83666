#include "data/core/media_asset.h"
#include "ui/content/media_carousel.h"
#include "ui/content/media_image_loader.h"
#include "ui/content/media_tile.h"
#include "ui/content/media_viewer.h"
#include "ui/content/picture_zoom.h"
#include "ui/kit/circular_loader.h"

#include "test_environment.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <functional>

namespace {

MediaAsset image(const QString& url)
{
    return MediaAsset { MediaAssetType::image, url, std::nullopt, std::nullopt };
}
MediaAsset video(const QString& url, std::optional<QString> thumb = std::nullopt)
{
    return MediaAsset { MediaAssetType::video, url, std::move(thumb), std::nullopt };
}

QString writePng(const QString& name, QSize size)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::red);
    const QString path = QDir::temp().filePath(name);
    img.save(path, "PNG");
    return path;
}

QString writeJunk(const QString& name)
{
    const QString path = QDir::temp().filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("not a picture");
    return path;
}

// A download that completes only when told to.
struct Gate : QObject {
    Q_OBJECT
public:
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

} // namespace

class TestMedia : public QObject {
    Q_OBJECT
private slots:
    void shareMimeType_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mime");
        QTest::newRow("upper-case png with query") << "https://h.test/a/photo.PNG?sig=1"
                                                   << "photo.PNG"
                                                   << "image/png";
        QTest::newRow("trailing slash") << "https://h.test/a/pic.gif/"
                                        << "pic.gif"
                                        << "image/gif";
        QTest::newRow("no dot") << "https://h.test/a/picture"
                                << "picture"
                                << "image/jpeg";
        QTest::newRow("unknown extension") << "https://h.test/x.tiff"
                                           << "x.tiff"
                                           << "image/jpeg";
        QTest::newRow("no path") << "https://h.test"
                                 << "image.jpg"
                                 << "image/jpeg";
        QTest::newRow("webp") << "https://h.test/y.webp"
                              << "y.webp"
                              << "image/webp";
    }
    void shareMimeType()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QFETCH(QString, mime);
        QCOMPARE(media_asset::shareFileName(url), name);
        QCOMPARE(media_asset::shareMimeType(name), mime);
    }

    void pictureUrlPrefersVideoThumbnail()
    {
        QCOMPARE(
            video(QStringLiteral("v.mp4"), QStringLiteral("t.png")).pictureUrl(), QStringLiteral("t.png"));
        QCOMPARE(video(QStringLiteral("v.mp4"), QString()).pictureUrl(), QStringLiteral("v.mp4"));
        QCOMPARE(video(QStringLiteral("v.mp4")).pictureUrl(), QStringLiteral("v.mp4"));
    }

    void largeFileIsDecodedScaledDown()
    {
        const QString path = writePng(QStringLiteral("big.png"), QSize(800, 400));
        const QImage decoded = MediaImageLoader::decodeFile(path, 200);
        QCOMPARE(decoded.size(), QSize(200, 100));
    }

    void tileSettles_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("valid picture") << writePng(QStringLiteral("ok.png"), QSize(20, 20)) << true;
        QTest::newRow("broken picture") << writeJunk(QStringLiteral("junk.png")) << false;
        QTest::newRow("missing file") << QDir::temp().filePath(QStringLiteral("missing.png")) << false;
    }
    void tileSettles()
    {
        QFETCH(QString, url);
        QFETCH(bool, loaded);
        MediaTile tile(image(QUrl::fromLocalFile(url).toString()), QSize(48, 48));
        QCOMPARE(tile.pictureState(), MediaTile::PictureState::loading);
        QSignalSpy settled(&tile, &MediaTile::pictureSettled);
        QVERIFY(settled.wait(5000));
        QCOMPARE(tile.showsPlaceholder(), !loaded);
    }

    void tileWithEmptyUrlShowsPlaceholderAtOnce()
    {
        MediaTile tile(image(QString()), QSize(48, 48));
        QCOMPARE(tile.pictureState(), MediaTile::PictureState::failed);
        QCOMPARE(MediaTile(video(QStringLiteral("v")), QSize(48, 48)).accessibleName(),
            QStringLiteral("Video preview, tap to play"));
    }

    void emptyCarouselTakesNoSpace()
    {
        MediaCarousel carousel({}, {});
        QCOMPARE(carousel.sizeHint(), QSize(0, 0));
        QCOMPARE(carousel.height(), 0);
        QVERIFY(carousel.tiles().isEmpty());
    }

    void carouselRoutesTaps()
    {
        QStringList external;
        QList<int> viewed;
        MediaCarousel carousel(
            { image(QStringLiteral("https://h.test/a.png")), video(QStringLiteral("https://h.test/v.mp4")) },
            { [&](const QString& url) { external.append(url); },
                [&](const QList<MediaAsset>& items, int i) {
                    QCOMPARE(items.size(), 2);
                    viewed.append(i);
                } });
        carousel.show();
        QCOMPARE(carousel.tiles().size(), 2);
        QTest::mouseClick(carousel.tiles().at(1), Qt::LeftButton);
        QCOMPARE(external, QStringList { QStringLiteral("https://h.test/v.mp4") });
        QVERIFY(viewed.isEmpty());
        QTest::mouseClick(carousel.tiles().at(0), Qt::LeftButton);
        QCOMPARE(viewed, QList<int> { 0 });
    }

    void viewerClampsInitialIndex_data()
    {
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("expected");
        QTest::newRow("beyond last") << 9 << 2;
        QTest::newRow("negative") << -3 << 0;
    }
    void viewerClampsInitialIndex()
    {
        QFETCH(int, initial);
        QFETCH(int, expected);
        MediaViewer viewer(
            { image(QStringLiteral("a")), image(QStringLiteral("b")), image(QStringLiteral("c")) }, initial,
            {});
        QCOMPARE(viewer.currentIndex(), expected);
        QCOMPARE(viewer.counterText(), QString::number(expected + 1) + QStringLiteral(" / 3"));
    }

    void singleVideoOffersNoActions()
    {
        QStringList opened;
        MediaViewer viewer({ video(QStringLiteral("https://h.test/v.mp4")) }, 0,
            { {}, {}, {}, [&](const QString& u) { opened.append(u); } });
        QCOMPARE(viewer.counterText(), QStringLiteral("1 / 1"));
        QVERIFY(!viewer.actionsShown());
        QCOMPARE(viewer.pageKey(0), QStringLiteral("video:0:https://h.test/v.mp4"));
        viewer.save();
        QCOMPARE(viewer.runningAction(), MediaViewer::MediaAction::none);
        viewer.openVideo(0);
        QCOMPARE(opened, QStringList { QStringLiteral("https://h.test/v.mp4") });
    }

    void oneActionAtATime()
    {
        Gate gate;
        int saves = 0;
        QString sharedMime;
        MediaViewerServices services;
        services.fetchBytes = [&gate](QString) -> QCoro::Task<QByteArray> {
            co_await qCoro(&gate, &Gate::opened);
            co_return QByteArray("bytes");
        };
        services.saveToPhotos = [&saves](QByteArray) -> QCoro::Task<> {
            ++saves;
            co_return;
        };
        services.share = [&sharedMime](QByteArray, QString mime) -> QCoro::Task<> {
            sharedMime = mime;
            co_return;
        };
        MediaViewer viewer({ image(QStringLiteral("https://h.test/p/photo.PNG?x=1")) }, 0, services);
        viewer.show();
        QSignalSpy finished(&viewer, &MediaViewer::actionFinished);
        viewer.share();
        QCOMPARE(viewer.runningAction(), MediaViewer::MediaAction::share);
        QVERIFY(!viewer.actionsEnabled());
        QVERIFY(!viewer.findChild<QWidget*>(QStringLiteral("saveButton"))->isEnabled());
        viewer.save();
        QCOMPARE(viewer.runningAction(), MediaViewer::MediaAction::share);
        gate.open();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(viewer.runningAction(), MediaViewer::MediaAction::none);
        QCOMPARE(sharedMime, QStringLiteral("image/png"));
        QCOMPARE(saves, 0);
    }

    void failedSaveEndsTheAction_data()
    {
        QTest::addColumn<bool>("denied");
        QTest::newRow("access denied") << true;
        QTest::newRow("other failure") << false;
    }
    void failedSaveEndsTheAction()
    {
        QFETCH(bool, denied);
        MediaViewerServices services;
        services.fetchBytes = [](QString) -> QCoro::Task<QByteArray> { co_return QByteArray("b"); };
        services.saveToPhotos = [denied](QByteArray) -> QCoro::Task<> {
            if (denied)
                throw MediaAccessDenied();
            throw std::runtime_error("disk full");
            co_return;
        };
        MediaViewer viewer({ image(QStringLiteral("https://h.test/a.jpg")) }, 0, services);
        viewer.show();
        QSignalSpy finished(&viewer, &MediaViewer::actionFinished);
        viewer.save();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(viewer.runningAction(), MediaViewer::MediaAction::none);
    }

    void closingDuringDownloadIsSafe()
    {
        Gate gate;
        bool stored = false;
        MediaViewerServices services;
        services.fetchBytes = [&gate](QString) -> QCoro::Task<QByteArray> {
            co_await qCoro(&gate, &Gate::opened);
            co_return QByteArray("bytes");
        };
        services.saveToPhotos = [&stored](QByteArray) -> QCoro::Task<> {
            stored = true;
            co_return;
        };
        auto viewer = new MediaViewer({ image(QStringLiteral("https://h.test/a.jpg")) }, 0, services);
        viewer->save();
        delete viewer;
        gate.open();
        QCoreApplication::processEvents();
        QVERIFY(!stored);
    }

    // The wheel zooms by a quarter a notch between the fitted size and the
    // most, a sideways turn changes nothing, a drag moves only a zoomed
    // picture and back at the fitted size it stands in the middle again.
    void pictureZoomStepsClampsAndRecentres()
    {
        PictureZoom zoom(4.0);
        QVERIFY(!zoom.drag(QPointF(10, 0)));
        QCOMPARE(zoom.pan(), QPointF());
        const struct {
            std::function<void()> act;
            qreal factor;
            QPointF pan;
        } steps[] = {
            { [&] { zoom.wheel(120); }, 1.25, {} },
            { [&] { QVERIFY(zoom.drag(QPointF(10, 5))); }, 1.25, { 10, 5 } },
            { [&] { zoom.wheel(0); }, 1.25, { 10, 5 } },
            { [&] { zoom.wheel(-15); }, 1.0, {} },
            { [&] { zoom.wheel(-120); }, 1.0, {} },
            { [&] {
                 for (int i = 0; i < 12; ++i)
                     zoom.wheel(120);
             },
                4.0, {} },
            { [&] { zoom.toggle(); }, 1.0, {} },
            { [&] { zoom.toggle(); }, 2.0, {} },
            { [&] {
                 zoom.drag(QPointF(-3, 4));
                 zoom.reset();
             },
                1.0, {} },
        };
        for (const auto& step : steps) {
            step.act();
            QCOMPARE(zoom.factor(), step.factor);
            QCOMPARE(zoom.pan(), step.pan);
        }
        PictureZoom low(1.5);
        low.toggle();
        QCOMPARE(low.factor(), 1.5);

        // Fitted whole and centred in the area, then zoomed about its middle and moved.
        const QRectF area(100, 0, 800, 600);
        QCOMPARE(PictureZoom::fit(QSizeF(400, 200), area), QRectF(100, 100, 800, 400));
        zoom.wheel(120);
        zoom.drag(QPointF(10, 5));
        QCOMPARE(zoom.place(QSizeF(400, 200), area), QRectF(10, 55, 1000, 500));
    }

    // A sideways wheel turn over a zoomed picture leaves it as it was.
    void sidewaysWheelLeavesTheViewerPictureAlone()
    {
        MediaViewer viewer({ image(writePng(QStringLiteral("vesk_zoom_test.png"), QSize(40, 30))) }, 0, {});
        viewer.resize(600, 500);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QWidget* page = viewer.page(0);
        QTRY_VERIFY(!page->findChild<CircularLoader*>()->isVisible());
        const QImage fitted = page->grab().toImage();
        auto turn = [page](QPoint delta) {
            const QPointF middle = QRectF(page->rect()).center();
            QWheelEvent wheel(middle, page->mapToGlobal(middle), QPoint(), delta, Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(page, &wheel);
        };
        turn(QPoint(0, 120));
        const QImage zoomed = page->grab().toImage();
        QVERIFY(zoomed != fitted);
        turn(QPoint(120, 0));
        QVERIFY(page->grab().toImage() == zoomed);
    }

    void turningPagesFollowsCounterAndActions()
    {
        MediaViewer viewer({ image(QStringLiteral("a")), video(QStringLiteral("b")) }, 0, {});
        QVERIFY(viewer.actionsShown());
        QTest::keyClick(&viewer, Qt::Key_Right);
        QCOMPARE(viewer.counterText(), QStringLiteral("2 / 2"));
        QVERIFY(!viewer.actionsShown());
        QTest::keyClick(&viewer, Qt::Key_Right);
        QCOMPARE(viewer.currentIndex(), 1);
    }
};

VESK_TEST_MAIN(TestMedia)
#include "tst_media.moc"
