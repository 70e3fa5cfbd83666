#include "fake_wait.h"
#include "features/magazine_editor/magazine_editor_page.h"
#include "features/magazine_editor/magazine_editor_view_model.h"
#include "features/magazine_editor/magazine_rules.h"
#include "features/magazine_editor/story_drag_list.h"
#include "file_dialog_probe.h"
#include "net/net_fixture.h"
#include "recording_presenter.h"
#include "shell/page_top_bar.h"
#include "studio/studio_missing_artifact_page.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/artifact_panel/panel_chrome.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"

#include <QDir>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

Json issueSpec()
{
    return Json {
        { "issue", { { "title", "Spring issue" }, { "futureKey", { 1, 2 } } } },
        { "stories",
            Json::array({ Json { { "id", "s1" }, { "headline", "One" }, { "template", "gallery-grid" } },
                Json { { "id", "s2" }, { "headline", "Two" } },
                Json { { "id", "s3" }, { "headline", "Three" } } }) },
        { "slots",
            Json::array(
                { Json { { "id", "a1" }, { "fill", { { "kind", "supplied" }, { "assetId", "u1" } } } },
                    Json { { "id", "a2" } } }) },
        { "unknownTop", "kept" },
    };
}

// With `planned`, the map lists each of its pages too.
Json saveReply(const std::string& fingerprint, int pages, bool planned = false)
{
    Json bound { { "artifactId", "issue1" }, { "kind", "magazine" }, { "fileName", "Spring.magazine.html" } };
    if (!fingerprint.empty())
        bound["fingerprint"] = fingerprint;
    Json map { { "totalPages", pages },
        { "stories", { { { "id", "s1" }, { "startPage", 4 }, { "endPage", 6 } } } } };
    if (planned) {
        Json list = Json::array();
        for (int i = 1; i <= pages; ++i)
            list.push_back(Json { { "index", i }, { "side", i % 2 ? "recto" : "verso" },
                { "master", i == 5 ? "blank" : "feature" } });
        map["pages"] = list;
    }
    return Json { { "data", { { "boundArtifact", bound }, { "paginationMap", map } } } };
}

} // namespace

// The magazine editor's view model against a fake general API host: the
// bootstrap, one edit per change with the last fingerprint, the stale
// question, busy keys, and the page's story list and its drags.
class TstMagazineEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    std::unique_ptr<MagazineArtifact> _issue;
    RecordingPresenter _presenter;
    QStringList& _shown = _presenter.shown;
    std::optional<bool>& _confirm = _presenter.confirmAnswer;
    QStringList _savedAs;
    std::optional<QStringList> _picked;
    std::optional<Attachment> _uploaded;
    QList<Attachment> _uploads;
    int _editStatus = 200;

    MagazineEditorServices services()
    {
        MagazineEditorServices s;
        s.client = _f->client.get();
        _presenter.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            return toast.title + u'|' + toast.message;
        };
        _presenter.confirmLine = [](const FeaturePresenter::Confirm& c) -> QString {
            return QStringLiteral("confirm:") + c.title + u'|' + c.body + u'|' + c.confirmLabel + u'|'
                + c.cancelLabel;
        };
        s.presenter = _presenter.presenter();
        s.saveBytes
            = [this](QByteArray, QString name, DocumentFormat) -> QCoro::Task<std::optional<QString>> {
            _savedAs << name;
            co_return QStringLiteral("/tmp/") + name;
        };
        s.pickArtwork = [this]() -> QCoro::Task<std::optional<QStringList>> { co_return _picked; };
        s.upload = [this](Attachment a) -> QCoro::Task<Attachment> {
            _uploads << a;
            co_return _uploaded.value_or(a);
        };
        return s;
    }

    std::unique_ptr<MagazineEditorViewModel> opened()
    {
        auto m = std::make_unique<MagazineEditorViewModel>(_issue.get(), services());
        runTask(m->bootstrap());
        return m;
    }

    Json lastOperation() const
    {
        const Json body = _f->api.lastRequest("POST", "/documents/magazine/:id/edit").json();
        return body["operations"][0];
    }
    std::optional<std::string> lastFingerprint() const
    {
        const Json body = _f->api.lastRequest("POST", "/documents/magazine/:id/edit").json();
        if (!body.contains("expectedFingerprint"))
            return std::nullopt;
        return body["expectedFingerprint"].get<std::string>();
    }
    QStringList storyIds(const MagazineEditorViewModel& m) const
    {
        QStringList ids;
        for (const MagazineStoryDraft& story : magazineStories(*m.state().spec.value()))
            ids << story.id();
        return ids;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        _issue = std::make_unique<MagazineArtifact>(QStringLiteral("issue1"), QStringLiteral("Spring"),
            _f->foreign.url(QStringLiteral("/files/issue.html?sig=s")).toString(), QStringLiteral("fp0"));
        const QString specUrl = _f->foreign.url(QStringLiteral("/specs/spec.json")).toString();
        _f->api.on("GET", "/documents/:id", [specUrl](const FakeRequest& request, FakeResponder& r) {
            Json document { { "id", json::toStd(request.param(QStringLiteral("id"))) }, { "fileName", "f" },
                { "fileType", "json" }, { "createdAt", "2026-01-01T00:00:00Z" } };
            if (request.param(QStringLiteral("id")) == u"issue1")
                document["metadata"] = Json { { "specFileId", "spec1" } };
            else
                document["documentUrl"] = json::toStd(specUrl);
            r.json(200, Json { { "status", "success" }, { "data", document } });
        });
        _f->foreign.onReply(
            "GET", "/specs/spec.json", FakeReply::text(200, json::dump(issueSpec()), "application/json"));
        _f->api.onJson("POST", "/documents/magazine/:id/retheme", 200, saveReply("fp1", 12));
        int edits = 0;
        _editStatus = 200;
        _f->api.on("POST", "/documents/magazine/:id/edit",
            [this, edits](const FakeRequest&, FakeResponder& r) mutable {
                ++edits;
                if (_editStatus == 409)
                    r.json(409, Json { { "message", "Someone else changed this issue." } });
                else if (_editStatus != 200)
                    r.json(_editStatus, Json { { "message", "Server trouble." } });
                else
                    r.json(200, saveReply("fp-edit" + std::to_string(edits), 14));
            });
        _shown.clear();
        _savedAs.clear();
        _confirm = true;
        _picked.reset();
        _uploaded.reset();
        _uploads.clear();
    }
    void cleanup()
    {
        _issue.reset();
        _f.reset();
    }

    void bootstrapLoadsTheSpecAndTheLayoutAtOnce()
    {
        auto m = opened();
        QVERIFY(m->state().spec.isSettled());
        QVERIFY(!m->state().spec.hasFailed());
        QCOMPARE(m->issueTitle(), QStringLiteral("Spring issue"));
        QCOMPARE(m->state().map->totalPages, 12);
        QCOMPARE(*_issue->savedFingerprint(), QStringLiteral("fp1"));
        // The layout request carries neither a design language nor a fingerprint.
        QVERIFY(_f->api.lastRequest("POST", "/documents/magazine/:id/retheme").json() == Json::object());
        QVERIFY(!_f->foreign.lastRequest().hasHeader("authorization"));

        _f->foreign.clearRoutes();
        _f->foreign.onReply("GET", "/specs/spec.json", FakeReply::text(200, "[1]", "application/json"));
        auto broken = opened();
        QVERIFY(broken->state().spec.hasFailed());
        QVERIFY(broken->state().spec.isSettled());
    }

    void operationsCarryTheLastFingerprintAndApplyLocally()
    {
        auto m = opened();
        runTask(m->swapTemplate(QStringLiteral("s2"), QStringLiteral("interview-qa")));
        QVERIFY(lastOperation()
            == (Json {
                { "operation", "swap-template" }, { "storyId", "s2" }, { "template", "interview-qa" } }));
        QCOMPARE(lastFingerprint(), std::optional<std::string>("fp1"));
        QCOMPARE(
            MagazineStoryDraft(*magazine_rules::storyById(*m->state().spec.value(), QStringLiteral("s2")))
                .templateName(),
            QStringLiteral("interview-qa"));
        QCOMPARE(*_issue->savedFingerprint(), QStringLiteral("fp-edit1"));
        QCOMPARE(m->state().map->totalPages, 14);

        // The same template again sends nothing.
        const int sent = _f->api.count("POST", "/documents/magazine/:id/edit");
        runTask(m->swapTemplate(QStringLiteral("s1"), QStringLiteral("gallery-grid")));
        QCOMPARE(_f->api.count("POST", "/documents/magazine/:id/edit"), sent);

        Json edited { { "id", "s3" }, { "headline", "Three, revised" }, { "pullQuotes", Json::array() } };
        runTask(m->editStory(QStringLiteral("s3"), edited));
        QVERIFY(lastOperation()["story"] == edited);
        QCOMPARE(lastFingerprint(), std::optional<std::string>("fp-edit1"));
        QVERIFY(*magazine_rules::storyById(*m->state().spec.value(), QStringLiteral("s3")) == edited);

        runTask(m->removeStory(QStringLiteral("s1")));
        QVERIFY(_shown.contains(
            QStringLiteral("confirm:Remove this story?|\"One\" will be taken out of the issue and every "
                           "page re-flows around it.|Remove|Cancel")));
        QCOMPARE(storyIds(*m), (QStringList { QStringLiteral("s2"), QStringLiteral("s3") }));

        runTask(m->clearSlot(QStringLiteral("a1")));
        QVERIFY(lastOperation() == (Json { { "operation", "clear-slot" }, { "slotId", "a1" } }));
        QVERIFY(!magazineSlots(*m->state().spec.value()).first().isFilled());
        // Unknown keys of the document are kept.
        QVERIFY((*m->state().spec.value())["unknownTop"] == "kept");
        QVERIFY((*m->state().spec.value())["issue"]["futureKey"] == Json::array({ 1, 2 }));
        QVERIFY(m->state().busyKeys.isEmpty());
    }

    void aClearOfAnEmptySpaceAndACancelledRemovalSendNothing()
    {
        auto m = opened();
        runTask(m->clearSlot(QStringLiteral("a2")));
        QVERIFY(_shown.last().contains(QStringLiteral("This space isn't filled yet — nothing to clear.")));
        _confirm = false;
        runTask(m->removeStory(QStringLiteral("s1")));
        QCOMPARE(_f->api.count("POST", "/documents/magazine/:id/edit"), 0);
        QCOMPARE(storyIds(*m).size(), 3);
    }

    void aMoveShowsAtOnceAndAStaleRefusalKeptRestoresTheOrder()
    {
        auto m = opened();
        _editStatus = 409;
        _confirm = false; // "Not now"
        auto move = m->moveStory(0, 3); // the first below the last
        QCOMPARE(
            storyIds(*m), (QStringList { QStringLiteral("s2"), QStringLiteral("s3"), QStringLiteral("s1") }));
        QVERIFY(m->isBusy(QStringLiteral("reorder")));
        QVERIFY(!m->canDragStories());
        runTask(m->moveStory(1, 0)); // a second drag during the move: refused
        runTask(std::move(move));
        QCOMPARE(_f->api.count("POST", "/documents/magazine/:id/edit"), 1);
        QVERIFY(lastOperation()
            == (Json { { "operation", "reorder-story" }, { "storyId", "s1" }, { "toIndex", 2 } }));
        QVERIFY(_shown.contains(
            QStringLiteral("confirm:This issue changed|Someone else changed this issue.|Reload|Not now")));
        QCOMPARE(
            storyIds(*m), (QStringList { QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3") }));
        QVERIFY(m->canDragStories());

        // "Reload": the issue comes back from the server, fingerprint from the bootstrap.
        _confirm = true;
        runTask(m->moveStory(2, 0));
        QVERIFY(lastOperation()["toIndex"] == 0);
        QCOMPARE(*_issue->savedFingerprint(), QStringLiteral("fp1"));
        QCOMPARE(
            storyIds(*m), (QStringList { QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3") }));
    }

    void anOtherFailureToastsAndReloads()
    {
        auto m = opened();
        _editStatus = 500;
        const int loads = _f->foreign.count("GET", "/specs/spec.json");
        runTask(m->swapTemplate(QStringLiteral("s2"), QStringLiteral("news-briefs")));
        QCOMPARE(_shown.size(), 1);
        QVERIFY(_shown.first().startsWith(QStringLiteral("Couldn't save that change|")));
        QCOMPARE(_f->foreign.count("GET", "/specs/spec.json"), loads + 1);
        QVERIFY(m->state().busyKeys.isEmpty());
    }

    // The panel holding the shared issue closes while the editor stays:
    // changes still go out, each with the fingerprint of the one before.
    void changesGoOnAfterTheSharedIssueIsGone()
    {
        auto m = opened();
        _issue.reset();
        runTask(m->swapTemplate(QStringLiteral("s2"), QStringLiteral("news-briefs")));
        QCOMPARE(_f->api.count("POST", "/documents/magazine/:id/edit"), 1);
        QCOMPARE(_f->api.lastRequest("POST", "/documents/magazine/:id/edit").path,
            QStringLiteral("/documents/magazine/issue1/edit"));
        runTask(m->moveStory(0, 3));
        QCOMPARE(_f->api.count("POST", "/documents/magazine/:id/edit"), 2);
        QCOMPARE(lastFingerprint(), std::optional<std::string>("fp-edit1"));
        QCOMPARE(
            storyIds(*m), (QStringList { QStringLiteral("s2"), QStringLiteral("s3"), QStringLiteral("s1") }));
    }

    void anAcceptedChangeReachesTheArtifactAfterThePageClosed()
    {
        auto m = opened();
        _f->api.clearRoutes();
        _f->api.onReply(
            "POST", "/documents/magazine/:id/edit", FakeReply::json(200, saveReply("fp-late", 9)));
        auto pending = m->swapTemplate(QStringLiteral("s2"), QStringLiteral("news-briefs"));
        m.reset();
        runTask(std::move(pending));
        QCOMPARE(*_issue->savedFingerprint(), QStringLiteral("fp-late"));
    }

    void fillingASpaceUploadsWithTheSniffedType_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mime"); // empty: refused before any upload
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n0000", 12) << "art.PNG"
                             << "image/png";
        QTest::newRow("jpeg named in capitals") << QByteArray("\xFF\xD8\xFF\xE0", 4) << "art.JPG"
                                                << "image/jpeg";
        QTest::newRow("tiff") << QByteArray("II*\0\0\0\0\0", 8) << "art.tiff"
                              << "image/tiff";
        QTest::newRow("not a picture") << QByteArray("%PDF-1.7") << "art.png"
                                       << "";
    }
    void fillingASpaceUploadsWithTheSniffedType()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, mime);
        QTemporaryDir dir;
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        auto m = opened();
        _picked = QStringList { file.fileName() };
        Attachment done;
        done.id = QStringLiteral("up9");
        done.uploadStatus = UploadStatus::success;
        _uploaded = done;
        runTask(m->fillSlot(QStringLiteral("a2")));
        QVERIFY(m->state().busyKeys.isEmpty());
        if (mime.isEmpty()) {
            QVERIFY(_uploads.isEmpty());
            QCOMPARE(_shown.size(), 1);
            QVERIFY(_shown.first().startsWith(QStringLiteral("Couldn't fill this space|")));
            return;
        }
        QCOMPARE(_uploads.size(), 1);
        QCOMPARE(_uploads.first().mimeType, mime);
        QVERIFY(lastOperation()
            == (Json { { "operation", "fill-slot" }, { "slotId", "a2" },
                { "fill", { { "kind", "supplied" }, { "assetId", "up9" } } } }));
        QCOMPARE(magazineSlots(*m->state().spec.value()).at(1).fillKind(), QStringLiteral("supplied"));
    }

    void aFailedUploadOrACancelledPickSendsNoChange()
    {
        auto m = opened();
        runTask(m->fillSlot(QStringLiteral("a2"))); // cancelled
        QVERIFY(_shown.isEmpty() && _uploads.isEmpty());
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("a.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x89PNG\r\n\x1a\n", 8));
        file.close();
        _picked = QStringList { file.fileName() };
        Attachment failed;
        failed.uploadStatus = UploadStatus::error;
        failed.errorMessage = QStringLiteral("That file is over the 25 MB limit.");
        _uploaded = failed;
        runTask(m->fillSlot(QStringLiteral("a2")));
        QCOMPARE(_shown,
            (QStringList { QStringLiteral("Couldn't fill this space|That file is over the 25 MB limit.") }));
        QCOMPARE(_f->api.count("POST", "/documents/magazine/:id/edit"), 0);
    }

    // The page's own artwork dialog opens in the user's documents, not in
    // the folder the program was started from; cancelling it changes nothing.
    void theArtworkDialogOpensInTheDocuments()
    {
        const QString documents
            = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QVERIFY(QDir(documents).exists());
        QVERIFY(documents != QDir::cleanPath(QDir::currentPath()));
        MagazineEditorServices s = services();
        s.pickArtwork = {};
        MagazineEditorPage page(_issue.get(), s);
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().spec.isSettled());
        QCOMPARE(fileDialogFolder([&page] { runTask(page.viewModel()->fillSlot(QStringLiteral("a2"))); }),
            documents);
        QVERIFY(_shown.isEmpty() && _uploads.isEmpty());
        QCOMPARE(_f->api.count("POST", "/documents/magazine/:id/edit"), 0);
    }

    void aDesignChangeSendsTheSavedFingerprint()
    {
        auto m = opened();
        runTask(m->applyRetheme()); // nothing picked yet
        QCOMPARE(_f->api.count("POST", "/documents/magazine/:id/retheme"), 1);
        m->pickDesignLanguage(QStringLiteral("modern-grid"));
        m->selectTab(MagazineEditorTab::stories);
        QCOMPARE(*m->state().pendingDesignLanguage, QStringLiteral("modern-grid"));
        runTask(m->applyRetheme());
        QVERIFY(_f->api.lastRequest("POST", "/documents/magazine/:id/retheme").json()
            == (Json { { "designLanguage", "modern-grid" }, { "expectedFingerprint", "fp1" } }));
        QCOMPARE(
            magazine_rules::currentDesignLanguage(*m->state().spec.value()), QStringLiteral("modern-grid"));
        QVERIFY(!m->state().pendingDesignLanguage);
        QVERIFY(_shown.contains(QStringLiteral("Design updated|")));
    }

    void exportAndDownloadSaveUnderTheIssueTitle()
    {
        auto m = opened();
        _f->api.onReply(
            "POST", "/documents/magazine/:id/export", FakeReply::text(200, "%PDF-1.7", "application/pdf"));
        _f->foreign.onReply("GET", "/files/issue.html", FakeReply::text(200, "<html></html>", "text/html"));
        runTask(m->exportPdf());
        runTask(m->download());
        QCOMPARE(_savedAs,
            (QStringList {
                QStringLiteral("Spring issue.pdf"), QStringLiteral("Spring issue.magazine.html") }));
        QVERIFY(!_f->foreign.lastRequest().hasHeader("authorization"));
        QVERIFY(m->state().busyKeys.isEmpty());
    }

    void theRulesTexts()
    {
        const Json spec = issueSpec();
        using magazine_rules::describePlacement;
        QCOMPARE(describePlacement(Json { { "after", "s2" } }, spec), QStringLiteral("After \"Two\""));
        QCOMPARE(describePlacement(Json { { "after", "gone" } }, spec), QStringLiteral("After a story"));
        QCOMPARE(describePlacement(Json { { "page", 12 } }, spec), QStringLiteral("On page 12"));
        QCOMPARE(describePlacement(Json { { "everyNPages", 4 } }, spec), QStringLiteral("Every 4 pages"));
        QCOMPARE(describePlacement(Json::object(), spec), QString());
        QCOMPARE(
            magazine_rules::prettifyMaster(QStringLiteral("photo-essay")), QStringLiteral("Photo Essay"));
        QCOMPARE(magazine_rules::prettifyMaster(QStringLiteral("editors-letter")),
            QStringLiteral("Editor's letter"));
        QCOMPARE(magazine_rules::prettifyMaster(QString()), QStringLiteral("Page"));
        MagazinePaginationPage page;
        page.master = QStringLiteral("blank");
        page.ownerKind = QStringLiteral("story");
        page.ownerId = QStringLiteral("s1");
        QCOMPARE(magazine_rules::pageLabel(page, spec), QStringLiteral("Blank page"));
        page.master = QStringLiteral("feature");
        QCOMPARE(magazine_rules::pageLabel(page, spec), QStringLiteral("One"));
        page.ownerId = QStringLiteral("gone");
        QCOMPARE(magazine_rules::pageLabel(page, spec), QStringLiteral("Story"));
        QCOMPARE(magazine_rules::storyPagesText(MagazinePaginationStory { "s", 4, 6 }),
            QStringLiteral("Pages 4–6"));
        QCOMPARE(
            magazine_rules::storyPagesText(MagazinePaginationStory { "s", 7, 7 }), QStringLiteral("Page 7"));
        QCOMPARE(magazine_rules::templateLabel(QString()), QStringLiteral("Template"));
        QCOMPARE(magazine_rules::templateLabel(QStringLiteral("custom-x")), QStringLiteral("custom-x"));
        QCOMPARE(magazine_rules::reorderTarget(0, 3), 2);
        QCOMPARE(magazine_rules::reorderTarget(2, 0), 0);
    }

    // Rows 40 px high with the list's 12 px between them (6 on each side):
    // a drop lands where the person lets go, the gaps included.
    void aDropLandsWhereItIsLetGo_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("index");
        QTest::newRow("above the first row") << 2 << 0;
        QTest::newRow("upper half of the first") << 10 << 0;
        QTest::newRow("lower half of the first") << 40 << 1;
        QTest::newRow("gap below the first") << 50 << 1;
        QTest::newRow("gap, just above the second") << 57 << 1;
        QTest::newRow("upper half of the second") << 60 << 1;
        QTest::newRow("lower half of the second") << 95 << 2;
        QTest::newRow("gap between second and third") << 104 << 2;
        QTest::newRow("lower half of the last") << 145 << 3;
        QTest::newRow("below the last") << 300 << 3;
    }
    void aDropLandsWhereItIsLetGo()
    {
        QFETCH(int, y);
        QFETCH(int, index);
        const QList<std::pair<int, int>> rows { { 6, 45 }, { 58, 97 }, { 110, 149 } };
        QCOMPARE(magazine_rules::storyDropIndex(rows, y), index);
        QCOMPARE(magazine_rules::storyDropIndex({}, y), 0);
    }

    void theStoryFormBuildsTheEditedStory()
    {
        const Json story { { "id", "s1" }, { "template", "gallery-grid" }, { "kicker", "Old" } };
        magazine_rules::StoryFormFields fields { QStringLiteral("  New  "), QString(),
            QStringLiteral(" Stand "), QString(), QStringLiteral("  body kept  "),
            { { QStringLiteral(" Q1 "), QStringLiteral("  ") },
                { QStringLiteral(" "), QStringLiteral("Only attribution") },
                { QStringLiteral("Q2"), QStringLiteral(" Ann ") } } };
        const auto result = magazine_rules::editedStory(story, fields);
        const Json edited = std::get<Json>(result);
        QVERIFY(edited
            == (Json { { "id", "s1" }, { "template", "gallery-grid" }, { "headline", "New" },
                { "standfirst", "Stand" }, { "body", "  body kept  " },
                { "pullQuotes",
                    Json::array({ Json { { "text", "Q1" } },
                        Json { { "text", "Q2" }, { "attribution", "Ann" } } }) } }));
        fields.headline = QStringLiteral("   ");
        const auto refused = magazine_rules::editedStory(story, fields);
        QCOMPARE(std::get<magazine_rules::StoryFormRefusal>(refused).title, QStringLiteral("Add a headline"));
    }

    // The page wall stands centred in the body at any width, its lines
    // sharing one left edge.
    void thePageWallIsCentred_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("800") << 800;
        QTest::newRow("1280") << 1280;
        QTest::newRow("520") << 520;
    }
    void thePageWallIsCentred()
    {
        QFETCH(int, width);
        _f->api.onJson("POST", "/documents/magazine/:id/retheme", 200, saveReply("fp1", 16, true));
        MagazineEditorPage page(_issue.get(), services());
        page.resize(width, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().spec.isSettled());
        QTRY_COMPARE(page.findChildren<QWidget*>(QStringLiteral("pageThumbnail")).size(), 16);
        auto* body = page.findChild<QScrollArea*>();
        QVERIFY(body);
        const auto thumbs = page.findChildren<QWidget*>(QStringLiteral("pageThumbnail"));
        QTRY_VERIFY(thumbs.first()->isVisible());
        QCoreApplication::processEvents();
        const QRect view(body->viewport()->mapTo(&page, QPoint()), body->viewport()->size());
        QRect wall;
        QMap<int, int> lineLefts;
        for (QWidget* thumb : thumbs) {
            const QRect placed(thumb->mapTo(&page, QPoint()), thumb->size());
            wall = wall.united(placed);
            const int top = placed.top();
            lineLefts[top] = lineLefts.contains(top) ? qMin(lineLefts[top], placed.left()) : placed.left();
        }
        QVERIFY2(lineLefts.size() > 1, "the wall wraps");
        for (int left : lineLefts)
            QCOMPARE(left, wall.left());
        const int leftGap = wall.left() - view.left();
        const int rightGap = view.right() - wall.right();
        QVERIFY2(qAbs(leftGap - rightGap) <= 1,
            qPrintable(QStringLiteral("gaps %1 and %2").arg(leftGap).arg(rightGap)));
    }

    // An issue that cannot open says why under the page's bar, which keeps
    // its back and drops the issue's own actions.
    void anIssueThatCannotOpenSaysSoUnderTheBar()
    {
        _f->foreign.clearRoutes();
        _f->foreign.onReply("GET", "/specs/spec.json", FakeReply::text(200, "[1]", "application/json"));
        MagazineEditorPage page(_issue.get(), services());
        page.resize(1000, 700);
        page.show();
        auto* faces = page.findChild<LoadFaces*>();
        QVERIFY(faces);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::failed);
        auto* face = qobject_cast<StudioMissingArtifactFace*>(faces->currentFace());
        QVERIFY(face && face->isVisibleTo(&page));
        QCOMPARE(face->message(), page.viewModel()->state().spec.error());
        auto* bar = page.findChild<PageTopBar*>();
        QVERIFY(bar && bar->isVisibleTo(&page) && bar->showsBack());
        QCOMPARE(bar->displayedTitle().section(u'|', 0, 0), QStringLiteral("Magazine issue "));
        const QList<PanelIconButton*> actions = page.findChildren<PanelIconButton*>();
        QVERIFY(!actions.isEmpty());
        for (PanelIconButton* action : actions)
            QVERIFY(!action->isVisibleTo(&page));
    }

    void thePageListsStoriesAndADropSendsTheMove()
    {
        MagazineEditorPage page(_issue.get(), services());
        page.resize(1000, 700);
        QTRY_VERIFY(page.viewModel()->state().spec.isSettled());
        page.viewModel()->selectTab(MagazineEditorTab::stories);
        QTRY_VERIFY(page.storyList());
        QListWidget* list = page.storyList();
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->dragDropMode(), QAbstractItemView::InternalMove);
        // A drop of the first row below the last, as the view reports it.
        list->model()->moveRows(QModelIndex(), 0, 1, QModelIndex(), 3);
        QTRY_COMPARE(_f->api.count("POST", "/documents/magazine/:id/edit"), 1);
        QVERIFY(lastOperation()["toIndex"] == 2);
        QTRY_VERIFY(page.viewModel()->state().busyKeys.isEmpty());
        QCOMPARE(storyIds(*page.viewModel()),
            (QStringList { QStringLiteral("s2"), QStringLiteral("s3"), QStringLiteral("s1") }));
    }

    // A drop the view makes as a copy at the end and the old row taken
    // away is one move as well; the copied row gets its widget again.
    void aDropThatCopiesTheRowSendsTheMove()
    {
        MagazineEditorPage page(_issue.get(), services());
        page.resize(1000, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().spec.isSettled());
        page.viewModel()->selectTab(MagazineEditorTab::stories);
        QTRY_VERIFY(page.storyList());
        QListWidget* list = page.storyList();
        auto* copy = new QListWidgetItem;
        copy->setData(Qt::UserRole, QStringLiteral("s1"));
        list->addItem(copy);
        delete list->takeItem(0);
        QTRY_COMPARE(_f->api.count("POST", "/documents/magazine/:id/edit"), 1);
        QVERIFY(lastOperation()
            == (Json { { "operation", "reorder-story" }, { "storyId", "s1" }, { "toIndex", 2 } }));
        QTRY_VERIFY(page.viewModel()->state().busyKeys.isEmpty());
        QCOMPARE(storyIds(*page.viewModel()),
            (QStringList { QStringLiteral("s2"), QStringLiteral("s3"), QStringLiteral("s1") }));
        QCOMPARE(list->count(), 3);
        for (int i = 0; i < list->count(); ++i)
            QVERIFY(list->itemWidget(list->item(i)));
        QCOMPARE(list->item(2)->data(Qt::UserRole).toString(), QStringLiteral("s1"));
    }

    // A drop of a story row below the last row: from the list itself, or
    // without a source as X11 delivers a drop that arrives after its drag
    // has ended, whose drag data still marks the list's own row (entered,
    // moved and dropped through the application, as a window hands them
    // on). Another list's row, foreign data or a drop while a move is being
    // sent moves nothing.
    void aDropOfTheListsOwnRowMovesIt_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<bool>("moves");
        QTest::newRow("from the list") << "list"
                                       << "own" << false << true;
        QTest::newRow("sourceless, own row") << "none"
                                             << "own" << false << true;
        QTest::newRow("sourceless, another list's row") << "none"
                                                        << "other list" << false << false;
        QTest::newRow("sourceless, plain text") << "none"
                                                << "text" << false << false;
        QTest::newRow("another widget's drag") << "widget"
                                               << "own" << false << false;
        QTest::newRow("sourceless while a move runs") << "none"
                                                      << "own" << true << false;
        QTest::newRow("from the list while a move runs") << "list"
                                                         << "own" << true << false;
    }
    void aDropOfTheListsOwnRowMovesIt()
    {
        QFETCH(QString, source);
        QFETCH(QString, data);
        QFETCH(bool, blocked);
        QFETCH(bool, moves);
        MagazineEditorPage page(_issue.get(), services());
        page.resize(1000, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().spec.isSettled());
        page.viewModel()->selectTab(MagazineEditorTab::stories);
        QTRY_VERIFY(page.storyList());
        StoryDragList* list = page.storyList();
        QTRY_VERIFY(list->visualItemRect(list->item(2)).height() > 0);
        StoryDragList other;
        auto* twin = new QListWidgetItem;
        twin->setData(Qt::UserRole, QStringLiteral("s1"));
        other.addItem(twin);
        std::unique_ptr<QMimeData> mime;
        if (data == u"own")
            mime.reset(list->model()->mimeData({ list->model()->index(0, 0) }));
        else if (data == u"other list")
            mime.reset(other.model()->mimeData({ other.model()->index(0, 0) }));
        else {
            mime = std::make_unique<QMimeData>();
            mime->setText(QStringLiteral("s1"));
        }
        QVERIFY(mime);
        if (blocked)
            list->setDragDropMode(QAbstractItemView::NoDragDrop);
        const QPointF below(20, list->visualItemRect(list->item(2)).bottom() + 3);
        QDropEvent drop(below, Qt::MoveAction, mime.get(), Qt::NoButton, Qt::NoModifier);
        if (source == u"list")
            list->takeDrop(&drop, list);
        else if (source == u"widget")
            list->takeDrop(&drop, &other);
        else {
            // Entered, moved over and let go, as the window hands them on.
            QDragEnterEvent enter(
                below.toPoint(), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(list->viewport(), &enter);
            QDragMoveEvent move(below.toPoint(), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(list->viewport(), &move);
            QCoreApplication::sendEvent(list->viewport(), &drop);
        }

        if (moves) {
            QTRY_COMPARE(_f->api.count("POST", "/documents/magazine/:id/edit"), 1);
            QVERIFY(lastOperation()
                == (Json { { "operation", "reorder-story" }, { "storyId", "s1" }, { "toIndex", 2 } }));
            QTRY_VERIFY(page.viewModel()->state().busyKeys.isEmpty());
            QCOMPARE(storyIds(*page.viewModel()),
                (QStringList { QStringLiteral("s2"), QStringLiteral("s3"), QStringLiteral("s1") }));
        } else {
            QVERIFY(fakeSettle());
            QCOMPARE(_f->api.count("POST", "/documents/magazine/:id/edit"), 0);
            QCOMPARE(storyIds(*page.viewModel()),
                (QStringList { QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3") }));
        }
        QStringList listed;
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->data(Qt::UserRole).toString();
        QCOMPARE(listed, storyIds(*page.viewModel()));
    }

    // The rows are cards with rounded corners on the page's ground: the row
    // last pressed, and moved, shows no selection or focus frame of the list
    // around its card.
    void aMovedRowShowsNoFrameOfTheList()
    {
        MagazineEditorPage page(_issue.get(), services());
        page.resize(1000, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(page.viewModel()->state().spec.isSettled());
        page.viewModel()->selectTab(MagazineEditorTab::stories);
        QTRY_VERIFY(page.storyList());
        StoryDragList* list = page.storyList();
        QTRY_VERIFY(list->visualItemRect(list->item(2)).height() > 0);
        list->setFocus();
        list->setCurrentRow(0);
        QVERIFY(list->item(0)->isSelected());
        std::unique_ptr<QMimeData> mime(list->model()->mimeData({ list->model()->index(0, 0) }));
        const QPointF below(20, list->visualItemRect(list->item(2)).bottom() + 3);
        QDropEvent drop(below, Qt::MoveAction, mime.get(), Qt::NoButton, Qt::NoModifier);
        list->takeDrop(&drop, list);
        QTRY_VERIFY(page.viewModel()->state().busyKeys.isEmpty());
        QCOMPARE(list->item(2)->data(Qt::UserRole).toString(), QStringLiteral("s1"));
        // The moved row's corners look as those of a row never pressed.
        const QImage shot = list->viewport()->grab().toImage();
        const qreal scale = shot.devicePixelRatio();
        const auto corners = [&](int row) {
            const QRect rect = list->visualItemRect(list->item(row));
            QStringList seen;
            for (const QPoint corner : { rect.topLeft() + QPoint(1, 1), rect.bottomRight() - QPoint(1, 1),
                     rect.topRight() + QPoint(-1, 1), rect.bottomLeft() + QPoint(1, -1) })
                seen << shot.pixelColor((QPointF(corner) * scale).toPoint()).name();
            return seen;
        };
        QVERIFY(list->item(2)->isSelected());
        QCOMPARE(corners(2), corners(0));
        QCOMPARE(corners(2), corners(1));
    }

    // Each row's template is a select over the templates: it shows the
    // story's template by its label ("Template" without one), and a pick of
    // another template is one swap, of the same one nothing.
    void theTemplateSelectShowsAndSwapsTheTemplate()
    {
        MagazineEditorPage page(_issue.get(), services());
        page.resize(1000, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().spec.isSettled());
        page.viewModel()->selectTab(MagazineEditorTab::stories);
        QTRY_VERIFY(page.storyList());
        QListWidget* list = page.storyList();
        const auto select = [list](int row) {
            return list->itemWidget(list->item(row))
                ->findChild<ElegantSelect*>(QStringLiteral("storyTemplate"));
        };
        QVERIFY(select(0) && select(1));
        QCOMPARE(select(0)->shownLabel(), QStringLiteral("Photo gallery grid"));
        QCOMPARE(select(1)->shownLabel(), QStringLiteral("Template"));
        QCOMPARE(select(0)->options().size(), magazine_rules::storyTemplates().size());

        select(0)->choose(QStringLiteral("gallery-grid"));
        QVERIFY(fakeSettle());
        QCOMPARE(_f->api.count("POST", "/documents/magazine/:id/edit"), 0);

        select(0)->choose(QStringLiteral("interview-qa"));
        QTRY_COMPARE(_f->api.count("POST", "/documents/magazine/:id/edit"), 1);
        QVERIFY(lastOperation()
            == (Json {
                { "operation", "swap-template" }, { "storyId", "s1" }, { "template", "interview-qa" } }));
        QTRY_VERIFY(page.viewModel()->state().busyKeys.isEmpty());
        QTRY_COMPARE(select(0)->shownLabel(), QStringLiteral("Interview (Q&A)"));
        QVERIFY(select(0)->isEnabled());
    }

    // The rows are made once: a move, a refused move put back and an edit
    // reuse each story's own row; a long headline stays on one line.
    void theStoryRowsAreKeptAcrossChanges()
    {
        MagazineEditorPage page(_issue.get(), services());
        page.resize(420, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().spec.isSettled());
        page.viewModel()->selectTab(MagazineEditorTab::stories);
        QTRY_VERIFY(page.storyList());
        QListWidget* list = page.storyList();
        const auto order = [list] {
            QStringList ids;
            for (int i = 0; i < list->count(); ++i)
                ids << list->item(i)->data(Qt::UserRole).toString();
            return ids;
        };
        QMap<QString, QPointer<QWidget>> made;
        for (int i = 0; i < list->count(); ++i)
            made.insert(list->item(i)->data(Qt::UserRole).toString(), list->itemWidget(list->item(i)));
        const auto sameRows = [&] {
            for (int i = 0; i < list->count(); ++i) {
                const QString id = list->item(i)->data(Qt::UserRole).toString();
                if (!made.value(id) || made.value(id) != list->itemWidget(list->item(i)))
                    return false;
            }
            return list->count() == made.size();
        };
        const int oneLine = list->item(2)->sizeHint().height();
        // Every row is tall enough for its texts from the first build on.
        const auto textsFit = [list] {
            for (int i = 0; i < list->count(); ++i) {
                QWidget* row = list->itemWidget(list->item(i));
                for (KitLabel* label : row->findChildren<KitLabel*>()) {
                    if (label->isHidden() || label->text().isEmpty())
                        continue;
                    if (label->height() < label->heightForWidth(label->width())
                        || label->geometry().bottom() >= row->height())
                        return false;
                }
            }
            return true;
        };
        QTRY_VERIFY(list->itemWidget(list->item(0))->isVisible());
        QVERIFY(textsFit());

        runTask(page.viewModel()->moveStory(0, 3));
        QTRY_COMPARE(
            order(), (QStringList { QStringLiteral("s2"), QStringLiteral("s3"), QStringLiteral("s1") }));
        QTRY_VERIFY(page.viewModel()->canDragStories());
        QVERIFY(sameRows());
        QCOMPARE(page.storyList(), list);
        QCOMPARE(_f->api.count("POST", "/documents/magazine/:id/edit"), 1);

        _editStatus = 409;
        _confirm = false; // "Not now": the stored order comes back
        runTask(page.viewModel()->moveStory(2, 0));
        QTRY_COMPARE(
            order(), (QStringList { QStringLiteral("s2"), QStringLiteral("s3"), QStringLiteral("s1") }));
        QVERIFY(sameRows());

        _editStatus = 200;
        const Json longer { { "id", "s3" },
            { "headline", json::toStd(QStringLiteral("A very long headline ").repeated(12)) },
            { "pullQuotes", Json::array() } };
        runTask(page.viewModel()->editStory(QStringLiteral("s3"), longer));
        QTRY_VERIFY(page.viewModel()->state().busyKeys.isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(sameRows());
        QCOMPARE(list->item(1)->sizeHint().height(), oneLine);
        // Drawn whole in the row it has: nothing wraps below the row's edge.
        KitLabel* headline = nullptr;
        for (KitLabel* label : list->itemWidget(list->item(1))->findChildren<KitLabel*>())
            if (label->text().startsWith(QStringLiteral("A very long")))
                headline = label;
        QVERIFY(headline);
        QTRY_VERIFY(headline->width() > 0);
        QVERIFY(headline->width() < 420);
        QVERIFY(headline->heightForWidth(headline->width()) <= headline->height());
        QVERIFY(textsFit());
        QCOMPARE(_f->api.count("POST", "/documents/magazine/:id/edit"), 3);
    }
};

VESK_TEST_MAIN(TstMagazineEditor)
#include "tst_magazine_editor.moc"
