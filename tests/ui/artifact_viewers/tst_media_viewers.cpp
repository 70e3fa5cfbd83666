#include "claimed_size_jpeg.h"
#include "data/artifacts/saga_review_artifact.h"
#include "data/artifacts/url_artifacts.h"
#include "fake_wait.h"
#include "net/net_fixture.h"
#include "test_environment.h"
#include "ui/artifact_viewers/artifact_viewer_factory.h"
#include "ui/artifact_viewers/download_only_view.h"
#include "ui/artifact_viewers/image_artifact_view.h"
#include "ui/artifact_viewers/pdf_artifact_view.h"
#include "ui/artifact_viewers/saga_review_grid_view.h"
#include "ui/artifact_viewers/saga_review_opener.h"
#include "ui/artifact_viewers/viewer_parts.h"
#include "ui/kit/kit_label.h"
#include "viewer_test_util.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QVBoxLayout>

// The panel these tests drive: their own, made on first use (after the test
// set-up) and kept for the whole run.
static ArtifactPanelController& testPanel()
{
    static ArtifactPanelController* panel = new ArtifactPanelController;
    return *panel;
}

namespace {

QByteArray pngBytes()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray pdfBytes(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(100, 100, QStringLiteral("Page %1").arg(i + 1));
    }
    painter.end();
    return bytes;
}

FakeReply binary(const QByteArray& bytes, const QByteArray& type)
{
    return FakeReply::text(200, bytes, type);
}

} // namespace

class TstMediaViewers : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;
    std::unique_ptr<ViewerEnvironmentGuard> _env;
    std::unique_ptr<ViewerWindow> _window;

    ArtifactPanelController& controller() { return testPanel(); }
    QString foreign(const QString& path) { return _f->foreign.url(path).toString(); }

    // Opens `url` in the controller and builds the viewer the panel would.
    QWidget* openAndView(ArtifactOpenRequest request)
    {
        runTask(controller().openFromUrl(std::move(request)));
        QWidget* viewer = artifact_viewers::createViewer(controller(), _window.get());
        if (viewer) {
            _window->layout()->addWidget(viewer);
            viewer->show();
        }
        return viewer;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _env = std::make_unique<ViewerEnvironmentGuard>();
        _env->env->ioOverride.emplace(_f->client.get());
        _env->env->client = _f->client.get();
        controller().resetForTesting();
        controller().setIOForTesting(ArtifactIO(_f->client.get()));
        _window = std::make_unique<ViewerWindow>();
        new QVBoxLayout(_window.get());
    }
    void cleanup()
    {
        _window.reset();
        controller().resetForTesting();
        controller().setIOForTesting(std::nullopt);
        _env.reset();
        _f.reset();
    }

    void dispatchByKind_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("viewer");
        QTest::newRow("image") << "/a.png" << int(DocumentFormat::image) << "ImageArtifactView";
        QTest::newRow("pdf") << "/a.pdf" << int(DocumentFormat::pdf) << "PdfArtifactView";
        QTest::newRow("docx") << "/a.docx" << int(DocumentFormat::docx) << "DownloadOnlyArtifactView";
        QTest::newRow("pptx") << "/a.pptx" << int(DocumentFormat::pptx) << "DownloadOnlyArtifactView";
        QTest::newRow("markdown is not a media viewer") << "/a.md" << int(DocumentFormat::markdown) << "";
    }
    void dispatchByKind()
    {
        QFETCH(QString, path);
        QFETCH(int, format);
        QFETCH(QString, viewer);
        _f->foreign.onReply("GET", path, FakeReply::text(200, "# hi"));
        QWidget* built = openAndView({ .url = foreign(path), .formatHint = DocumentFormat(format) });
        QCOMPARE(built ? QString::fromLatin1(built->metaObject()->className()) : QString(), viewer);
    }

    void sagaReviewOpensAndDispatches()
    {
        _f->api.onJson("GET", "/broadcast/saga/:id/review", 200,
            Json { { "status", "success" },
                { "data", { { "saga", { { "id", "s9" }, { "status", "OPEN" }, { "totalPosts", 0 } } } } } });
        artifact_viewers::openSagaReview(controller(), QStringLiteral("c1"), QStringLiteral("i1"),
            QStringLiteral("s9"), QStringLiteral("Review"));
        QVERIFY(controller().current());
        QVERIFY(qobject_cast<SagaReviewGridArtifact*>(controller().current()->artifact));
        QVERIFY(!controller().current()->formatHint);
        auto* view
            = qobject_cast<SagaReviewGridView*>(artifact_viewers::createViewer(controller(), _window.get()));
        QVERIFY(view);
        QTRY_COMPARE(view->phase(), LoadFaces::Phase::content);
        QCOMPARE(view->countsLabel()->text(), QStringLiteral("0 items ready to send"));
    }

    void imageLoadsAndRenewsOnce()
    {
        _f->foreign.onReply("GET", "/old.png", FakeReply::text(403, "expired"));
        _f->foreign.onReply("GET", "/new.png", binary(pngBytes(), "image/png"));
        _f->foreign.onJson(
            "GET", "/refresh", 200, Json { { "data", { { "url", json::toStd(foreign("/new.png")) } } } });
        auto* view = qobject_cast<ImageArtifactView*>(openAndView({ .url = foreign("/old.png"),
            .formatHint = DocumentFormat::image,
            .backendArtifactId = QStringLiteral("doc-1"),
            .refreshUrl = foreign("/refresh") }));
        QVERIFY(view);
        QTRY_COMPARE(view->state(), ImageArtifactView::State::shown);
        QCOMPARE(view->zoomView()->image().width(), 40);
        QCOMPARE(view->loadedUrl(), foreign("/new.png"));
        // The renewal went through the refresh address, not the backend id.
        QCOMPARE(_f->api.count("GET", "/documents/:id/versions"), 0);
        auto* image = qobject_cast<ImageArtifact*>(controller().current()->artifact);
        QCOMPARE(image->fingerprint(), QStringLiteral("image:") + foreign("/old.png"));

        view->zoomView()->zoomBy(100);
        QCOMPARE(view->zoomView()->scale(), ImageZoomView::maxScale);
        view->zoomView()->zoomBy(0.0001);
        QCOMPARE(view->zoomView()->scale(), ImageZoomView::minScale);
    }

    // The loading state counts the received share of a picture of known
    // size; without a length it keeps spinning.
    void imageShowsItsDownloadShare()
    {
        const QByteArray png = pngBytes();
        const qsizetype head = png.size() / 4;
        std::optional<FakeResponder> held;
        _f->foreign.on("GET", "/slow.png", [&](const FakeRequest&, FakeResponder& responder) {
            responder.startStream(200,
                { { "Content-Type", "image/png" }, { "Content-Length", QByteArray::number(png.size()) } },
                FakeStreamMode::Length);
            held = responder;
        });
        auto* view = qobject_cast<ImageArtifactView*>(
            openAndView({ .url = foreign("/slow.png"), .formatHint = DocumentFormat::image }));
        QVERIFY(view);
        ViewerLoading* loading = view->loadingView();
        QCOMPARE(loading->text(), QStringLiteral("Loading image…"));
        QTRY_VERIFY(held.has_value());
        QTest::qWait(150); // Qt reports progress at most every 100 ms
        held->write(png.left(head));
        QTRY_VERIFY(loading->progress().has_value());
        QCOMPARE(view->state(), ImageArtifactView::State::loading);
        QCOMPARE(loading->percentText(), QString::number(int(head * 100 / png.size())) + QLatin1Char('%'));
        if (const QString folder = qEnvironmentVariable("VESK_PANEL_SNAPSHOTS"); !folder.isEmpty())
            loading->grab().save(folder + QStringLiteral("/image-loading.png"));
        held->write(png.mid(head));
        held->end();
        QTRY_COMPARE(view->state(), ImageArtifactView::State::shown);

        _f->foreign.on("GET", "/unsized.png", [&](const FakeRequest&, FakeResponder& responder) {
            responder.startStream(200, { { "Content-Type", "image/png" } }, FakeStreamMode::Chunked);
            held = responder;
        });
        held.reset();
        auto* unsized = qobject_cast<ImageArtifactView*>(
            openAndView({ .url = foreign("/unsized.png"), .formatHint = DocumentFormat::image }));
        QVERIFY(unsized);
        QTRY_VERIFY(held.has_value());
        QTest::qWait(150); // Qt reports progress at most every 100 ms
        held->write(png.left(head));
        QTest::qWait(150);
        QVERIFY(!unsized->loadingView()->progress());
        QVERIFY(unsized->loadingView()->percentText().isEmpty());
        held->write(png.mid(head));
        held->end();
        QTRY_COMPARE(unsized->state(), ImageArtifactView::State::shown);
    }

    void imageFailures_data()
    {
        QTest::addColumn<bool>("canHeal");
        QTest::addColumn<int>("renewals");
        QTest::newRow("nothing to renew with") << false << 0;
        QTest::newRow("the renewed link fails too") << true << 1;
    }
    void imageFailures()
    {
        QFETCH(bool, canHeal);
        QFETCH(int, renewals);
        _f->foreign.onReply("GET", "/broken.png", FakeReply::text(410, "gone"));
        _f->foreign.onJson(
            "GET", "/refresh", 200, Json { { "data", { { "url", json::toStd(foreign("/broken.png")) } } } });
        ArtifactOpenRequest request { .url = foreign("/broken.png"), .formatHint = DocumentFormat::image };
        if (canHeal)
            request.refreshUrl = foreign("/refresh");
        auto* view = qobject_cast<ImageArtifactView*>(openAndView(request));
        QVERIFY(view);
        QTRY_COMPARE(view->state(), ImageArtifactView::State::failed);
        QVERIFY(fakeSettle());
        QCOMPARE(_f->foreign.count("GET", "/refresh"), renewals);
        QCOMPARE(view->state(), ImageArtifactView::State::failed);
    }

    // A picture that declares more pixels than the budget is refused before
    // it is decoded, with the reason in a sentence; a renewed link would give
    // the same picture, so none is asked for.
    void anOversizedPictureIsRefusedWithItsReason()
    {
        _f->foreign.onReply(
            "GET", "/claims.jpg", binary(claimedSizeJpeg(QSize(5780, 5780), true), "image/jpeg"));
        _f->foreign.onJson(
            "GET", "/refresh", 200, Json { { "data", { { "url", json::toStd(foreign("/claims.jpg")) } } } });
        ArtifactOpenRequest request { .url = foreign("/claims.jpg"), .formatHint = DocumentFormat::image };
        request.refreshUrl = foreign("/refresh");
        auto* view = qobject_cast<ImageArtifactView*>(openAndView(request));
        QVERIFY(view);
        QTRY_COMPARE(view->state(), ImageArtifactView::State::failed);
        QVERIFY(fakeSettle());
        QCOMPARE(_f->foreign.count("GET", "/refresh"), 0);
        bool told = false;
        for (const KitLabel* label : view->findChildren<KitLabel*>())
            told = told || label->text().contains(QStringLiteral("5780 × 5780 pixels"));
        QVERIFY(told);
    }

    void imageHeaderActions()
    {
        _f->foreign.onReply("GET", "/pic.png", binary(pngBytes(), "image/png"));
        runTask(
            controller().openFromUrl({ .url = foreign("/pic.png"), .formatHint = DocumentFormat::image }));
        auto* image = qobject_cast<ImageArtifact*>(controller().current()->artifact);
        ImageHeaderActions without(image, &controller(), std::nullopt, QStringLiteral("Pic"), std::nullopt,
            std::nullopt, _window.get());
        QVERIFY(!without.editButton()->isEnabled());

        _f->foreign.onSequence(
            "GET", "/pic.png", { FakeReply::text(403, "x"), binary(pngBytes(), "image/png") });
        _f->api.onJson("GET", "/documents/:id/versions", 200,
            Json { { "data",
                Json::array({ { { "artifactId", "d/1" },
                    { "downloadUrl", json::toStd(foreign("/pic.png?v=2")) } } }) } });
        _f->foreign.onReply("GET", "/pic.png", binary(pngBytes(), "image/png"));
        _f->foreign.onSequence(
            "GET", "/pic.png", { FakeReply::text(403, "x"), binary(pngBytes(), "image/png") });
        ImageHeaderActions actions(image, &controller(), QStringLiteral("d/1"), QStringLiteral("Pic"),
            QStringLiteral("c1"), std::nullopt, _window.get());
        actions.show();
        clickOn(actions.editButton());
        QCOMPARE(_env->env->events, QStringList { QStringLiteral("route:/documents/image/d%2F1/editor") });
        clickOn(actions.downloadButton());
        QVERIFY(actions.isDownloading());
        QTRY_COMPARE(_window->toastTitles(), QStringList { QStringLiteral("Saved") });
        QCOMPARE(_env->env->saved.size(), 1);
        QCOMPARE(_env->env->saved.first().fileName, QStringLiteral("Pic.png"));
        // The renewed link is now the artifact's, so the body shows it too.
        QCOMPARE(image->currentUrl(), foreign("/pic.png?v=2"));
        QVERIFY(!actions.isDownloading());
    }

    // "Download" offers the image under the extension of what it is.
    void imageDownloadKeepsItsOwnExtension_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("extension");
        const QByteArray jpeg("\xFF\xD8\xFF\xE0 jfif");
        QTest::newRow("jpeg named as such") << "photo.jpg" << jpeg << "photo.jpg"
                                            << "jpg";
        QTest::newRow("jpeg with a bare title") << "Pic" << jpeg << "Pic.jpg"
                                                << "jpg";
        QTest::newRow("webp") << "Pic" << QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16) << "Pic.webp"
                              << "webp";
        QTest::newRow("png") << "Pic" << pngBytes() << "Pic.png"
                             << "png";
    }
    void imageDownloadKeepsItsOwnExtension()
    {
        QFETCH(QString, title);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fileName);
        QFETCH(QString, extension);
        _f->foreign.onReply("GET", "/shot", binary(bytes, "application/octet-stream"));
        runTask(controller().openFromUrl({ .url = foreign("/shot"), .formatHint = DocumentFormat::image }));
        auto* image = qobject_cast<ImageArtifact*>(controller().current()->artifact);
        QVERIFY(image);
        ImageHeaderActions actions(
            image, &controller(), std::nullopt, title, std::nullopt, std::nullopt, _window.get());
        actions.show();
        clickOn(actions.downloadButton());
        QTRY_COMPARE(_env->env->saved.size(), 1);
        QCOMPARE(_env->env->saved.first().fileName, fileName);
        QCOMPARE(_env->env->saved.first().extension, extension);
        QCOMPARE(_env->env->saved.first().bytes, bytes);
    }

    void pdfLoadsRenewsAndCopiesTheNewLink()
    {
        _f->foreign.onReply("GET", "/old.pdf", FakeReply::text(410, "gone"));
        _f->foreign.onReply("GET", "/new.pdf", binary(pdfBytes(2), "application/pdf"));
        _f->foreign.onJson(
            "GET", "/refresh", 200, Json { { "data", { { "url", json::toStd(foreign("/new.pdf")) } } } });
        auto* view = qobject_cast<PdfArtifactView*>(openAndView({ .url = foreign("/old.pdf"),
            .title = QStringLiteral("Report"),
            .formatHint = DocumentFormat::pdf,
            .refreshUrl = foreign("/refresh") }));
        QVERIFY(view);
        QTRY_COMPARE(view->state(), PdfArtifactView::State::shown);
        QCOMPARE(view->pageCount(), 2);
        clickOn(view->copyButton());
        QCOMPARE(_env->env->events.last(), QStringLiteral("copy:") + foreign("/new.pdf"));
        QTRY_VERIFY(_window->toastTitles().contains(QStringLiteral("Link copied")));
        clickOn(view->openButton());
        QCOMPARE(_env->env->events.last(), QStringLiteral("external:") + foreign("/new.pdf"));

        _env->env->savePath.reset();
        clickOn(view->downloadButton());
        QTRY_COMPARE(_env->env->saved.size(), 1);
        QTRY_VERIFY(view->downloadButton()->isEnabled());
        QCOMPARE(_env->env->saved.first().fileName, QStringLiteral("Report.pdf"));
        QVERIFY(!_window->toastTitles().contains(QStringLiteral("PDF saved")));
    }

    void pdfFailures()
    {
        _f->foreign.onReply("GET", "/missing.pdf", FakeReply::text(404, "no"));
        auto* view = qobject_cast<PdfArtifactView*>(
            openAndView({ .url = foreign("/missing.pdf"), .formatHint = DocumentFormat::pdf }));
        QVERIFY(view);
        QTRY_COMPARE(view->state(), PdfArtifactView::State::failed);
        QCOMPARE(view->message(), QStringLiteral("Couldn't load this PDF. Try again."));
        clickOn(view->retryButton());
        QTRY_COMPARE(_f->foreign.count("GET", "/missing.pdf"), 2);

        // Without a way to renew, an expired link says so at once; its
        // "Try again" finds no link and stays there.
        _f->foreign.onReply("GET", "/expired.pdf", FakeReply::text(403, "no"));
        auto* expired = qobject_cast<PdfArtifactView*>(
            openAndView({ .url = foreign("/expired.pdf"), .formatHint = DocumentFormat::pdf }));
        QTRY_COMPARE(expired->state(), PdfArtifactView::State::expired);
        QCOMPARE(expired->message(), QStringLiteral("This preview timed out. Refresh to reload it."));
        clickOn(expired->retryButton());
        QVERIFY(fakeSettle());
        QCOMPARE(expired->state(), PdfArtifactView::State::expired);
        QCOMPARE(_f->foreign.count("GET", "/expired.pdf"), 1);
    }

    void downloadOnlyRenewsOnceAndKeepsTheLink()
    {
        _f->foreign.onSequence("GET", "/plan.docx", { FakeReply::text(403, "x") });
        _f->foreign.onReply("GET", "/plan2.docx", FakeReply::text(200, "PK-docx"));
        _f->api.onJson("GET", "/documents/:id/versions", 200,
            Json { { "data",
                Json::array({ { { "artifactId", "d1" },
                    { "downloadUrl", json::toStd(foreign("/plan2.docx")) } } }) } });
        const QString longTitle = QStringLiteral("A very long plan title ").repeated(8);
        auto* view = qobject_cast<DownloadOnlyArtifactView*>(openAndView({ .url = foreign("/plan.docx"),
            .title = longTitle,
            .formatHint = DocumentFormat::docx,
            .backendArtifactId = QStringLiteral("d1") }));
        QVERIFY(view);
        QCOMPARE(view->messageLabel()->text(),
            QStringLiteral("Ready to download. Word documents open in Word or Pages."));
        // Cut to two lines: shorter than the whole title would be.
        KitLabel whole(longTitle, view->titleLabel()->textSpec());
        QVERIFY(view->titleLabel()->heightForWidth(300) < whole.heightForWidth(300));
        const int restingWidth = view->button()->width();
        clickOn(view->button());
        QVERIFY(view->isDownloading());
        // "Saving" behind a spinner, the button as wide as before.
        QCOMPARE(view->button()->text(), QStringLiteral("Saving"));
        QVERIFY(!view->button()->isEnabled());
        QCOMPARE(view->button()->sizeHint().width(), restingWidth);
        clickOn(view->button());
        QTRY_COMPARE(_window->toastTitles(), QStringList { QStringLiteral("Saved") });
        QCOMPARE(view->button()->text(), QStringLiteral("Download"));
        QCOMPARE(_env->env->saved.size(), 1);
        QCOMPARE(_env->env->saved.first().bytes, QByteArray("PK-docx"));
        QVERIFY(_env->env->saved.first().fileName.endsWith(QStringLiteral(".docx")));
        QCOMPARE(view->currentUrl(), foreign("/plan2.docx"));
        const int lookups = _f->api.count("GET", "/documents/:id/versions");
        clickOn(view->button());
        QTRY_COMPARE(_env->env->saved.size(), 2);
        QCOMPARE(_f->api.count("GET", "/documents/:id/versions"), lookups);
    }

    void downloadOnlyExpiredWithoutId()
    {
        _f->foreign.onReply("GET", "/deck.pptx", FakeReply::text(401, "x"));
        auto* view = qobject_cast<DownloadOnlyArtifactView*>(openAndView({ .url = foreign("/deck.pptx"),
            .title = QStringLiteral("Deck"),
            .formatHint = DocumentFormat::pptx }));
        QVERIFY(view);
        clickOn(view->button());
        QTRY_COMPARE(_window->toastTitles(), QStringList { QStringLiteral("This link timed out") });
        QCOMPARE(_f->api.count("GET", "/documents/:id/versions"), 0);
        QCOMPARE(view->button()->text(), QStringLiteral("Download"));
    }
};

VESK_TEST_MAIN(TstMediaViewers)
#include "tst_media_viewers.moc"
