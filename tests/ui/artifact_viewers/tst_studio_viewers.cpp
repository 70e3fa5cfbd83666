#include "data/artifacts/url_artifacts.h"
#include "net/net_fixture.h"
#include "test_environment.h"
#include "ui/artifact_viewers/artifact_viewer_factory.h"
#include "ui/artifact_viewers/deck_artifact_view.h"
#include "ui/artifact_viewers/deck_version_history.h"
#include "ui/artifact_viewers/studio_header_actions.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/text_action_button.h"
#include "viewer_test_util.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

// The panel these tests drive: their own, made on first use (after the test
// set-up) and kept for the whole run.
static ArtifactPanelController& testPanel()
{
    static ArtifactPanelController* panel = new ArtifactPanelController;
    return *panel;
}

namespace {

// A web view that loads nothing: the test settles its loads and answers
// its scripts.
class FakeArtifactWebView : public QWidget, public ArtifactWebView {
public:
    explicit FakeArtifactWebView(QWidget* parent)
        : QWidget(parent)
    { }
    QWidget* widget() override { return this; }
    void open(const ArtifactPageSource& source, Settled settled, OpenExternal) override
    {
        this->source = source;
        this->settled = std::move(settled);
    }
    void evaluate(const QString& script, std::function<void(const QVariant&)> done) override
    {
        scripts << script;
        if (done)
            done(answer);
    }
    void settle(bool loaded, int status = 0) { settled({ loaded, status }); }

    ArtifactPageSource source;
    Settled settled;
    QStringList scripts;
    QVariant answer;
};

} // namespace

class TstStudioViewers : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;
    std::unique_ptr<ViewerEnvironmentGuard> _env;
    std::unique_ptr<ViewerWindow> _window;
    QList<QPointer<FakeArtifactWebView>> _views;

    ArtifactPanelController& controller() { return testPanel(); }
    QString foreignUrl(const QString& path) { return _f->foreign.url(path).toString(); }
    FakeArtifactWebView* lastView() { return _views.isEmpty() ? nullptr : _views.last().data(); }

    StudioPageView* open(
        DocumentFormat format, const QString& url, const QString& backendId = QStringLiteral("d1"))
    {
        runTask(controller().openFromUrl({ .url = url,
            .title = QStringLiteral("Pitch"),
            .formatHint = format,
            .backendArtifactId = backendId }));
        auto* view
            = qobject_cast<StudioPageView*>(artifact_viewers::createViewer(controller(), _window.get()));
        if (view) {
            _window->layout()->addWidget(view);
            view->show();
        }
        return view;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _env = std::make_unique<ViewerEnvironmentGuard>();
        _env->env->ioOverride.emplace(_f->client.get());
        _env->env->studioOverride.emplace(_f->client.get());
        controller().resetForTesting();
        controller().setIOForTesting(ArtifactIO(_f->client.get()));
        _views.clear();
        ArtifactWebViewLoader::setFactoryForTesting([this](QWidget* parent) {
            auto* view = new FakeArtifactWebView(parent);
            _views << view;
            return view;
        });
        _window = std::make_unique<ViewerWindow>();
        new QVBoxLayout(_window.get());
    }
    void cleanup()
    {
        _window.reset();
        ArtifactWebViewLoader::setFactoryForTesting({});
        controller().resetForTesting();
        controller().setIOForTesting(std::nullopt);
        _env.reset();
        _f.reset();
    }

    void deckPageSource_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("gets the presentation mode") << "https://x.test/d.quiro.html?sig=1"
                                                    << "https://x.test/d.quiro.html?sig=1#present";
        QTest::newRow("a fragment stays") << "https://x.test/d.quiro.html#slide-3"
                                          << "https://x.test/d.quiro.html#slide-3";
    }
    void deckPageSource()
    {
        QFETCH(QString, url);
        QFETCH(QString, loaded);
        auto* view = qobject_cast<DeckArtifactView*>(open(DocumentFormat::deck, url));
        QVERIFY(view);
        QCOMPARE(lastView()->source.address.toString(), loaded);
        QVERIFY(lastView()->source.autoplay);
        QCOMPARE(lastView()->source.styleSheets, QStringList { DeckArtifactView::chromeStyleSheet() });
        QCOMPARE(view->state(), StudioPageView::State::loading);
    }

    void counterParsing_data()
    {
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<int>("current");
        QTest::newRow("slash") << QVariant(QStringLiteral("3/12")) << 3;
        QTest::newRow("spaces are not of the form") << QVariant(QStringLiteral("3 / 12")) << -1;
        QTest::newRow("null") << QVariant() << -1;
        QTest::newRow("words") << QVariant(QStringLiteral("three/12")) << -1;
    }
    void counterParsing()
    {
        QFETCH(QVariant, result);
        QFETCH(int, current);
        const auto parsed = DeckArtifactView::parseCounter(result);
        QCOMPARE(parsed ? parsed->first : -1, current);
    }

    void deckNavigation()
    {
        auto* view = qobject_cast<DeckArtifactView*>(
            open(DocumentFormat::deck, QStringLiteral("https://x.test/d.quiro.html")));
        QVERIFY(view);
        FakeArtifactWebView* web = lastView();
        // Before the counter is read both sides work.
        QVERIFY(view->previousEnabled() && view->nextEnabled());
        web->answer = QStringLiteral("1/3");
        web->settle(true);
        QCOMPARE(view->state(), StudioPageView::State::ready);
        QCOMPARE(view->currentSlide(), std::optional<int>(1));
        QVERIFY(!view->overlay()->previousEnabled());
        QCOMPARE(view->overlay()->opacity(true), 0.0);
        QCOMPARE(view->overlay()->opacity(false), 0.45);

        web->answer = QStringLiteral("2/3");
        QTest::keyPress(view, Qt::Key_Right);
        QVERIFY(web->scripts.last().contains(QStringLiteral("ArrowRight")));
        QCOMPARE(view->currentSlide(), std::optional<int>(2));
        // A key repeat does not step.
        const int scripts = int(web->scripts.size());
        QTest::keyPress(view, Qt::Key_Right, Qt::NoModifier, -1);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(view, &repeat);
        QCOMPARE(int(web->scripts.size()), scripts + 1);

        web->answer = QStringLiteral("3/3");
        QTest::mouseClick(view->overlay(), Qt::LeftButton, Qt::NoModifier,
            QPoint(view->overlay()->width() - 5, view->overlay()->height() / 2));
        QCOMPARE(view->currentSlide(), std::optional<int>(3));
        QVERIFY(!view->overlay()->nextEnabled());
        // A counter that is not digits, slash, digits leaves the zones alone.
        web->answer = QStringLiteral("end");
        view->navigate(false);
        QCOMPARE(view->currentSlide(), std::optional<int>(3));
    }

    void expiryRenewsOncePerCycle()
    {
        _f->api.onJson("GET", "/documents/:id/versions", 200,
            Json { { "data",
                Json::array(
                    { { { "artifactId", "d1" }, { "downloadUrl", "https://x.test/new.quiro.html" } } }) } });
        auto* view = open(DocumentFormat::deck, QStringLiteral("https://x.test/old.quiro.html"));
        QVERIFY(view);
        lastView()->settle(false, 403);
        QTRY_COMPARE(_views.size(), 2);
        QCOMPARE(view->currentUrl(), QStringLiteral("https://x.test/new.quiro.html"));
        QCOMPARE(
            lastView()->source.address.toString(), QStringLiteral("https://x.test/new.quiro.html#present"));
        QVERIFY(!_views.first());
        lastView()->settle(false, 403);
        QCOMPARE(view->state(), StudioPageView::State::expired);
        QCOMPARE(view->message(), QStringLiteral("This preview timed out. Refresh to reload it."));
        // "Try again" allows one more renewal and keeps the renewed link.
        view->retry();
        QCOMPARE(_views.size(), 3);
        lastView()->settle(false, 410);
        QTRY_COMPARE(_views.size(), 4);
        QCOMPARE(_f->api.count("GET", "/documents/:id/versions"), 2);
    }

    void pageFailures_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("deck 404") << int(DocumentFormat::deck) << 404
                                  << "Couldn't load this presentation. Try again.";
        QTest::newRow("deck load error")
            << int(DocumentFormat::deck) << 0 << "Couldn't load this presentation. Try again.";
        QTest::newRow("magazine 500")
            << int(DocumentFormat::magazine) << 500 << "Couldn't load this issue. Try again.";
    }
    void pageFailures()
    {
        QFETCH(int, format);
        QFETCH(int, status);
        QFETCH(QString, message);
        auto* view = open(DocumentFormat(format), QStringLiteral("https://x.test/page.html"));
        QVERIFY(view);
        lastView()->settle(false, status);
        QCOMPARE(view->state(), StudioPageView::State::failed);
        QCOMPARE(view->message(), message);
        QCOMPARE(_f->api.count("GET", "/documents/:id/versions"), 0);
        view->retry();
        QCOMPARE(view->state(), StudioPageView::State::loading);
        lastView()->settle(true);
        QCOMPARE(view->state(), StudioPageView::State::ready);
    }

    // The page loads shown, under the loading face; a failed load says its
    // sentence on the failure face, whose "Try again" makes a new web view
    // that again loads under the loading face; a ready page shows alone.
    void failureFaceRetries_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("deck") << int(DocumentFormat::deck) << 404
                              << "Couldn't load this presentation. Try again.";
        QTest::newRow("magazine") << int(DocumentFormat::magazine) << 500
                                  << "Couldn't load this issue. Try again.";
    }
    void failureFaceRetries()
    {
        QFETCH(int, format);
        QFETCH(int, status);
        QFETCH(QString, message);
        auto* view = open(DocumentFormat(format), QStringLiteral("https://x.test/page.html"));
        QVERIFY(view);
        auto* faces = view->findChild<LoadFaces*>();
        QVERIFY(faces);
        QCOMPARE(faces->phase(), LoadFaces::Phase::loading);
        QTRY_VERIFY(lastView()->isVisible());
        QVERIFY(faces->currentFace()->isVisible());

        lastView()->settle(false, status);
        QCOMPARE(faces->phase(), LoadFaces::Phase::failed);
        QVERIFY(!lastView()->isVisible());
        const QList<KitLabel*> labels = faces->currentFace()->findChildren<KitLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
            [&](KitLabel* label) { return label->isVisible() && label->text() == message; }));
        auto* retry = faces->currentFace()->findChild<TextActionButton*>();
        QVERIFY(retry && retry->isVisible());
        clickOn(retry);
        QCOMPARE(_views.size(), 2);
        QCOMPARE(view->state(), StudioPageView::State::loading);
        QCOMPARE(faces->phase(), LoadFaces::Phase::loading);
        QTRY_VERIFY(lastView()->isVisible());

        lastView()->settle(true);
        QCOMPARE(faces->phase(), LoadFaces::Phase::content);
        QVERIFY(lastView()->isVisible());
    }

    void magazineLoadsAsIs()
    {
        auto* view = open(DocumentFormat::magazine, QStringLiteral("https://x.test/i.magazine.html#p4"));
        QVERIFY(qobject_cast<MagazineArtifactView*>(view));
        QCOMPARE(lastView()->source.address.toString(), QStringLiteral("https://x.test/i.magazine.html#p4"));
        QVERIFY(lastView()->source.styleSheets.isEmpty());
        QVERIFY(!lastView()->source.autoplay);
        // A late answer of a replaced view changes nothing.
        auto settled = lastView()->settled;
        view->retry();
        settled({ false, 404 });
        QCOMPARE(view->state(), StudioPageView::State::loading);
    }

    void deckExports()
    {
        auto* view = open(DocumentFormat::deck, foreignUrl("/d.quiro.html"));
        QVERIFY(view);
        auto* actions = qobject_cast<DeckHeaderActions*>(
            artifact_viewers::createHeaderActions(controller(), _window.get()));
        QVERIFY(actions);
        actions->show();
        _f->api.onJson("POST", "/documents/deck/:id/export", 200,
            Json { { "data",
                { { "downloadUrl", json::toStd(foreignUrl("/export.bin")) }, { "fileName", "" } } } });
        _f->foreign.onReply("GET", "/export.bin", FakeReply::text(200, "BYTES"));
        actions->exportAs(QStringLiteral("png"), 2);
        QVERIFY(!actions->exportButton()->isEnabled());
        QTRY_COMPARE(_window->toastTitles(), QStringList { QStringLiteral("Saved") });
        QCOMPARE(
            _f->api.lastRequest("POST", "/documents/deck/:id/export").queryValue(QStringLiteral("scale")),
            QStringLiteral("2"));
        QCOMPARE(_env->env->saved.last().fileName, QStringLiteral("Pitch-2x.zip"));
        QCOMPARE(_env->env->saved.last().extension, QStringLiteral("zip"));
        QVERIFY(actions->exportButton()->isEnabled());

        _env->env->savePath.reset();
        actions->exportAs(QStringLiteral("pptx"));
        QTRY_COMPARE(_env->env->saved.size(), 2);
        QCOMPARE(_env->env->saved.last().fileName, QStringLiteral("Pitch.pptx"));
        QTRY_VERIFY(actions->exportButton()->isEnabled());
        QCOMPARE(_window->toastTitles().size(), 1);

        _f->api.onJson("POST", "/documents/deck/:id/export", 501, Json { { "message", "PNG is off today" } });
        actions->exportAs(QStringLiteral("pdf"));
        QTRY_VERIFY(_window->toastTitles().contains(QStringLiteral("That export isn't ready yet")));

        // Opening the menu while it is open closes it.
        clickOn(actions->exportButton());
        QTRY_VERIFY(actions->isExportMenuOpen());
        clickOn(actions->exportButton());
        QTRY_VERIFY(!actions->isExportMenuOpen());
    }

    // In a header too narrow for the labels the deck's buttons show their
    // icons alone, each label in its tooltip; a wider header brings the
    // labels back.
    void deckButtonsFitTheHeader()
    {
        QVERIFY(open(DocumentFormat::deck, foreignUrl("/d.quiro.html")));
        QWidget header;
        auto* row = new QHBoxLayout(&header);
        row->setSizeConstraint(QLayout::SetNoConstraint); // a window would keep its minimum
        row->addWidget(new QLabel(QStringLiteral("A title that takes some room"), &header));
        QWidget* actions = artifact_viewers::createHeaderActions(controller(), &header);
        row->addWidget(actions);
        auto* deck = qobject_cast<DeckHeaderActions*>(actions);
        QVERIFY(deck);
        header.resize(1200, 48);
        header.show();
        QCOMPARE(deck->editorButton()->text(), QStringLiteral("Open in editor"));
        header.resize(260, 48);
        QTRY_VERIFY(deck->editorButton()->text().isEmpty());
        QCOMPARE(deck->editorButton()->toolTip(), QStringLiteral("Open in editor"));
        QCOMPARE(deck->downloadButton()->toolTip(), QStringLiteral("Download"));
        header.resize(1200, 48);
        QTRY_COMPARE(deck->exportButton()->text(), QStringLiteral("Export"));
        QVERIFY(deck->exportButton()->toolTip().isEmpty());
    }

    void deckDownloadRenewsOnce()
    {
        _f->foreign.onReply("GET", "/d.quiro.html", FakeReply::text(403, "x"));
        _f->foreign.onReply("GET", "/d2.quiro.html", FakeReply::text(200, "<html>deck</html>"));
        _f->api.onJson("GET", "/documents/:id/versions", 200,
            Json { { "data",
                Json::array({ { { "artifactId", "d1" },
                    { "downloadUrl", json::toStd(foreignUrl("/d2.quiro.html")) } } }) } });
        QVERIFY(open(DocumentFormat::deck, foreignUrl("/d.quiro.html")));
        auto* actions = qobject_cast<DeckHeaderActions*>(
            artifact_viewers::createHeaderActions(controller(), _window.get()));
        actions->download();
        actions->download();
        QTRY_COMPARE(_window->toastTitles(), QStringList { QStringLiteral("Saved") });
        QCOMPARE(_env->env->saved.size(), 1);
        QCOMPARE(_env->env->saved.first().fileName, QStringLiteral("Pitch.quiro.html"));
        QCOMPARE(_env->env->saved.first().bytes, QByteArray("<html>deck</html>"));
    }

    void magazineExportAndFailures()
    {
        QVERIFY(open(DocumentFormat::magazine, foreignUrl("/i.magazine.html")));
        auto* actions = qobject_cast<MagazineHeaderActions*>(
            artifact_viewers::createHeaderActions(controller(), _window.get()));
        QVERIFY(actions);
        _f->api.onReply(
            "POST", "/documents/magazine/:id/export", FakeReply::text(200, "%PDF-1.4", "application/pdf"));
        actions->exportPdf();
        QTRY_COMPARE(_env->env->saved.size(), 1);
        QCOMPARE(_env->env->saved.first().fileName, QStringLiteral("Pitch.pdf"));
        QVERIFY(_f->api.lastRequest().json() == (Json { { "format", "pdf" } }));
        _f->api.onJson(
            "POST", "/documents/magazine/:id/export", 500, Json { { "message", "Renderer busy" } });
        actions->exportPdf();
        QTRY_VERIFY(_window->toastTitles().contains(QStringLiteral("Couldn't export this issue")));
        clickOn(actions->editorButton());
        QCOMPARE(_env->env->events.last(), QStringLiteral("route:/documents/magazine/d1/editor"));
    }

    void versionHistory()
    {
        QVERIFY(open(DocumentFormat::deck, foreignUrl("/v3.quiro.html")));
        auto* deck = qobject_cast<DeckArtifact*>(controller().current()->artifact);
        _f->api.onJson("GET", "/documents/:id/versions", 200,
            Json { { "data",
                Json::array({ { { "artifactId", "v1" }, { "fileName", "First" } },
                    { { "artifactId", "v2" }, { "downloadUrl", json::toStd(foreignUrl("/v2.quiro.html")) } },
                    { { "artifactId", "v3" },
                        { "downloadUrl", json::toStd(foreignUrl("/v3.quiro.html")) } } }) } });
        bool closed = false;
        DeckVersionHistoryBody body(
            deck, _window.get(), &controller(), QStringLiteral("Pitch"), [&] { closed = true; });
        QTRY_VERIFY(body.loadState().isLoaded());
        QVERIFY(!body.versions().isEmpty());
        QCOMPARE(body.versions().first().artifactId, QStringLiteral("v3"));
        QVERIFY(body.openButton(0));
        QVERIFY(!body.revertButton(0));
        QVERIFY(body.revertButton(2));
        // The oldest has no link: the sheet stays and says so.
        body.openVersion(body.versions().last());
        QVERIFY(!closed);
        QTRY_VERIFY(_window->toastTitles().contains(QStringLiteral("Couldn't open this version")));

        _f->api.onJson("POST", "/documents/deck/:id/revert/:version", 200,
            Json { { "data",
                { { "fileId", "v4" }, { "downloadUrl", json::toStd(foreignUrl("/v4.quiro.html")) },
                    { "fingerprint", "h4" } } } });
        body.revertTo(body.versions()[1]);
        body.revertTo(body.versions()[1]);
        QTRY_VERIFY(closed);
        QTRY_VERIFY(_window->toastTitles().contains(QStringLiteral("Reverted")));
        QCOMPARE(_f->api.count("POST", "/documents/deck/:id/revert/:version"), 1);
        QCOMPARE(_f->api.lastRequest("POST", "/documents/deck/:id/revert/:version").rawPath,
            QStringLiteral("/documents/deck/d1/revert/v2"));
        auto* reopened = qobject_cast<DeckArtifact*>(controller().current()->artifact);
        QVERIFY(reopened);
        QCOMPARE(reopened->backendArtifactId(), QStringLiteral("v4"));
        QCOMPARE(reopened->fingerprint(), QStringLiteral("deck:v4:h4"));
        QCOMPARE(controller().current()->title, QStringLiteral("Pitch"));
    }

    // The history's faces: a failure shows the server's sentence and a
    // "Try again" that asks again; no versions shows the empty face; the
    // rows show once there are versions.
    void versionHistoryFaces()
    {
        QVERIFY(open(DocumentFormat::deck, foreignUrl("/v1.quiro.html")));
        auto* deck = qobject_cast<DeckArtifact*>(controller().current()->artifact);
        _f->api.onJson("GET", "/documents/:id/versions", 500, Json { { "message", "History is resting" } });
        DeckVersionHistoryBody body(deck, _window.get(), &controller(), QStringLiteral("Pitch"), [] {});
        _window->layout()->addWidget(&body);
        body.show();
        auto* faces = body.findChild<LoadFaces*>();
        QVERIFY(faces);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::failed);
        const auto shows = [&](const QString& text) {
            const QList<KitLabel*> labels = faces->currentFace()->findChildren<KitLabel*>();
            return std::any_of(labels.begin(), labels.end(),
                [&](KitLabel* label) { return label->isVisible() && label->text() == text; });
        };
        QVERIFY(shows(QStringLiteral("History is resting")));
        auto* retry = faces->currentFace()->findChild<TextActionButton*>();
        QVERIFY(retry && retry->isVisible());

        _f->api.onJson("GET", "/documents/:id/versions", 200, Json { { "data", Json::array() } });
        clickOn(retry);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::empty);
        QCOMPARE(_f->api.count("GET", "/documents/:id/versions"), 2);
        QVERIFY(shows(QStringLiteral("No earlier versions yet.")));

        _f->api.onJson("GET", "/documents/:id/versions", 200,
            Json { { "data", Json::array({ { { "artifactId", "v1" } }, { { "artifactId", "v2" } } }) } });
        body.fetch();
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::content);
        QVERIFY(body.openButton(0) && body.openButton(0)->isVisible());
        _window->layout()->removeWidget(&body);
    }

    void versionHistoryFailures()
    {
        QVERIFY(open(DocumentFormat::deck, foreignUrl("/v1.quiro.html")));
        auto* deck = qobject_cast<DeckArtifact*>(controller().current()->artifact);
        _f->api.onJson("GET", "/documents/:id/versions", 500, Json { { "message", "History is resting" } });
        DeckVersionHistoryBody body(deck, _window.get(), &controller(), QStringLiteral("Pitch"), [] {});
        QTRY_VERIFY(body.loadState().hasFailed());
        QCOMPARE(body.errorText(), QStringLiteral("History is resting"));
        _f->api.onJson("GET", "/documents/:id/versions", 200,
            Json { { "data", Json::array({ { { "artifactId", "v1" } }, { { "artifactId", "v2" } } }) } });
        body.fetch();
        QTRY_VERIFY(body.loadState().isLoaded());
        QVERIFY(!body.versions().isEmpty());
        _f->api.onJson("POST", "/documents/deck/:id/revert/:version", 409, Json { { "message", "Busy" } });
        body.revertTo(body.versions()[1]);
        QTRY_VERIFY(_window->toastTitles().contains(QStringLiteral("Could not revert")));
        QVERIFY(!body.revertingId());
        QVERIFY(body.revertButton(1)->isEnabled());
    }

    void withoutTheModuleThePageFails()
    {
        ArtifactWebViewLoader::setFactoryForTesting([](QWidget*) { return nullptr; });
        auto* view = open(DocumentFormat::magazine, QStringLiteral("https://x.test/i.magazine.html"));
        QVERIFY(view);
        QCOMPARE(view->state(), StudioPageView::State::failed);
    }
};

VESK_TEST_MAIN(TstStudioViewers)
#include "tst_studio_viewers.moc"
