// The artifact panel as widgets, offscreen: the frame's states and banners,
// the viewer per artifact, the header's actions and menus, previous
// versions and "Open studio", the workbook, code and markdown views and the
// outline rail. Set VESK_PANEL_SNAPSHOTS to a folder to keep screenshots.

#include "data/artifacts/csv_buffer.h"
#include "data/artifacts/markdown_buffer.h"
#include "data/artifacts/url_artifacts.h"
#include "data/artifacts/xlsx_buffer.h"
#include "fake_wait.h"
#include "file_dialog_probe.h"
#include "net/net_fixture.h"
#include "test_environment.h"
#include "ui/artifact_panel/artifact_panel.h"
#include "ui/artifact_panel/artifact_panel_bodies.h"
#include "ui/artifact_panel/artifact_panel_header.h"
#include "ui/artifact_panel/code_view.h"
#include "ui/artifact_panel/csv_grid.h"
#include "ui/artifact_panel/document_outline_rail.h"
#include "ui/artifact_panel/header_actions.h"
#include "ui/artifact_panel/markdown_views.h"
#include "ui/artifact_panel/panel_chrome.h"
#include "ui/artifact_panel/xlsx_viewer.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/theme_provider.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// The panel these tests drive: their own, made on first use (after the test
// set-up) and kept for the whole run.
static ArtifactPanelController& testPanel()
{
    static ArtifactPanelController* panel = new ArtifactPanelController;
    return *panel;
}

namespace {

QByteArray workbook(const QList<QPair<QString, QByteArray>>& sheets)
{
    QByteArray book = "<workbook xmlns:r=\"r\"><sheets>";
    QByteArray rels = "<Relationships>";
    QList<QPair<QString, QByteArray>> entries;
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray id = "rId" + QByteArray::number(i + 1);
        book += "<sheet name=\"" + sheets.at(i).first.toUtf8() + "\" sheetId=\"1\" r:id=\"" + id + "\"/>";
        rels += "<Relationship Id=\"" + id + "\" Target=\"worksheets/sheet" + QByteArray::number(i + 1)
            + ".xml\"/>";
        entries << qMakePair(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
            "<worksheet><sheetData>" + sheets.at(i).second + "</sheetData></worksheet>");
    }
    entries.prepend(qMakePair(QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>"));
    entries.prepend(qMakePair(QStringLiteral("xl/workbook.xml"), book + "</sheets></workbook>"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto& [name, data] : entries) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        file.write(data);
        file.close();
    }
    zip.close();
    return bytes;
}

QByteArray inlineCell(const char* ref, const char* text)
{
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

BoundArtifact version(const QString& id)
{
    BoundArtifact v;
    v.artifactId = id;
    v.kind = QStringLiteral("markdown");
    v.fileName = id + QStringLiteral(".md");
    v.downloadUrl = QStringLiteral("https://files.invalid/") + id;
    return v;
}

void snapshot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("VESK_PANEL_SNAPSHOTS");
    if (folder.isEmpty())
        return;
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("word");
    return list.join(QLatin1Char(' '));
}

} // namespace

class TstArtifactPanelViews : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;
    std::unique_ptr<ArtifactPanel> _panel;
    QStringList _copied;
    QStringList _pushed;
    std::optional<ManuscriptOpenPayload> _pushedPayload;
    QList<BoundArtifact> _versions;
    std::optional<Document> _document;
    int _documentReads = 0;

    ArtifactPanelController& ctrl() { return testPanel(); }
    QString foreign(const char* path) const { return _f->foreign.url(QString::fromLatin1(path)).toString(); }

    ArtifactPanelServices services()
    {
        ArtifactPanelServices s;
        s.copyText = [this](const QString& text) { _copied << text; };
        s.pushRoute = [this](const QString& location, std::any extra) {
            _pushed << location;
            if (const auto* payload = std::any_cast<ManuscriptOpenPayload>(&extra))
                _pushedPayload = *payload;
        };
        s.fetchVersions = [this](QString) -> QCoro::Task<QList<BoundArtifact>> { co_return _versions; };
        s.getDocumentById = [this](QString) -> QCoro::Task<std::optional<Document>> {
            ++_documentReads;
            co_return _document;
        };
        return s;
    }
    ArtifactPanel& panel(int width = 640, int height = 720)
    {
        if (!_panel) {
            _panel = std::make_unique<ArtifactPanel>(ctrl(), services());
            _panel->resize(width, height);
            _panel->show();
        }
        return *_panel;
    }
    // What a notification does after the frame.
    void settle()
    {
        QCoreApplication::processEvents();
        _panel->syncNow();
    }
    void openMarkdown(const QString& text, const QString& title = QStringLiteral("Plan.md"))
    {
        ctrl().openItem(OpenArtifact { QUuid::createUuid().toString(), title, std::nullopt, InlineSource {},
            DocumentFormat::markdown, MarkdownBuffer::fromBytes(text.toUtf8()), QStringLiteral("d1"),
            std::nullopt, std::nullopt });
    }
    // A document with a save address whose lease the fake host answers.
    void openSaveable(const FakeReply& lease, const QString& text = QStringLiteral("# Plan\n\nText"))
    {
        _f->foreign.onReply("GET", "/doc.md", FakeReply::text(200, text.toUtf8()));
        _f->api.onReply("POST", "/documents/:id/write-lease", lease);
        ArtifactOpenRequest request { foreign("/doc.md") };
        request.title = QStringLiteral("Plan.md");
        request.backendArtifactId = QStringLiteral("d1");
        request.saveUrl = QStringLiteral("/documents/d1/content");
        request.contentHash = QStringLiteral("h1");
        runTask(ctrl().openFromUrl(request));
    }
    MarkdownBuffer* markdown() { return qobject_cast<MarkdownBuffer*>(ctrl().current()->artifact.data()); }

private Q_SLOTS:
    void initTestCase() { AppTheme::loadFonts(); }
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        ctrl().setIOForTesting(ArtifactIO(_f->client.get()));
        ctrl().resetForTesting();
        _copied.clear();
        _pushed.clear();
        _pushedPayload.reset();
        _versions.clear();
        _document.reset();
        OutlineCollapse::instance().setCollapsed(false);
    }
    void cleanup()
    {
        _panel.reset();
        artifact_panel::clearFactoriesForTesting();
        ctrl().resetForTesting();
        ctrl().setIOForTesting(std::nullopt);
        // What the reset posted (deferred deletions included) runs before the fixture goes.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _f.reset();
    }

    void frameStates()
    {
        ArtifactPanel& p = panel();
        settle();
        QCOMPARE(p.state(), ArtifactPanel::State::hidden);
        // Nothing open, loading or failed: the panel takes no space.
        QVERIFY(p.isHidden());

        ctrl().beginLoad();
        settle();
        QCOMPARE(p.state(), ArtifactPanel::State::loading);
        QCOMPARE(
            p.body()->findChild<QLabel*>("placeholderText")->text(), QStringLiteral("Loading Document…"));
        QVERIFY(p.header()->isLoadingHeader());
        QCOMPARE(p.header()->loadingTitle(), QStringLiteral("Document"));

        const int generation = ctrl().beginLoad(QStringLiteral("q3_plan.md"));
        settle();
        QCOMPARE(
            p.body()->findChild<QLabel*>("placeholderText")->text(), QStringLiteral("Loading q3_plan.md…"));
        QCOMPARE(p.header()->loadingTitle(), QStringLiteral("Q3 plan"));
        snapshot(&p, "panel-loading");

        ctrl().failLoad(generation, QStringLiteral("The file could not be read."));
        settle();
        QCOMPARE(p.state(), ArtifactPanel::State::failed);
        QCOMPARE(p.body()->objectName(), QStringLiteral("errorPlaceholder"));
        QCOMPARE(p.body()->findChild<QLabel*>("placeholderText")->text(),
            QStringLiteral("The file could not be read."));
        QVERIFY(p.bannerTexts().isEmpty());

        // An open artifact wins over the error, which becomes a banner.
        ctrl().openFromBytes("a,b\n1,2\n", "t.csv");
        settle();
        QVERIFY(qobject_cast<CsvGrid*>(p.body()));
        QVERIFY(p.bannerTexts().isEmpty());
    }

    // A table the reader refuses (a wide header over many short rows) shows
    // the reader's sentence in place of the table.
    void aRefusedTableShowsTheReadersSentence()
    {
        ArtifactPanel& p = panel();
        const QByteArray wide = "h" + QByteArray(1'000'000, ',') + '\n' + QByteArray(100, '\n');
        ctrl().openFromBytes(wide, "wide.csv");
        settle();
        QCOMPARE(p.state(), ArtifactPanel::State::failed);
        QCOMPARE(p.body()->findChild<QLabel*>("placeholderText")->text(),
            QString::fromUtf8(CsvBuffer::tooLargeMessage));
        QVERIFY(!ctrl().current());
    }

    // The panel's save dialog opens in the user's documents with the
    // proposed name, not in the folder the program was started from; a
    // cancelled dialog writes nothing.
    void theSaveDialogOpensInTheDocuments()
    {
        const QString documents
            = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QVERIFY(QDir(documents).exists());
        QVERIFY(documents != QDir::cleanPath(QDir::currentPath()));
        artifact_panel::installSaveFilePicker();
        ctrl().openFromBytes("a,b\n1,2\n", "Budget.csv");
        std::optional<QCoro::Task<bool>> exported;
        const QString folder = fileDialogFolder([&] { exported.emplace(ctrl().exportAs()); });
        QCOMPARE(folder, documents);
        QTRY_VERIFY(exported->isReady());
        QVERIFY(!QFile::exists(QDir(documents).filePath(QStringLiteral("Budget.csv"))));
        ArtifactPanelController::setSaveFilePicker({});
    }

    void viewModeIsSetAfreshForEachDocument()
    {
        ArtifactPanel& p = panel();
        openMarkdown(QStringLiteral("  \n\t"));
        settle();
        QVERIFY(p.viewMode()->value() == ArtifactViewMode::edit);
        auto* rail = qobject_cast<DocumentOutlineRail*>(p.body());
        QVERIFY(rail && rail->isEditing());

        openMarkdown(QStringLiteral("# Title"));
        settle();
        QVERIFY(p.viewMode()->value() == ArtifactViewMode::preview);
        p.viewMode()->setValue(ArtifactViewMode::edit);
        QVERIFY(qobject_cast<DocumentOutlineRail*>(p.body())->isEditing());
        // Typing and further notifications about the same document keep the choice.
        markdown()->setText(QStringLiteral("# Title changed"));
        settle();
        QVERIFY(p.viewMode()->value() == ArtifactViewMode::edit);

        // Another class leaves the mode as it is; the next markdown sets it.
        ctrl().openFromBytes("a\n1\n", "t.csv");
        settle();
        QVERIFY(p.viewMode()->value() == ArtifactViewMode::edit);
        openMarkdown(QStringLiteral("text"));
        settle();
        QVERIFY(p.viewMode()->value() == ArtifactViewMode::preview);
    }

    void aViewerLivesAsLongAsItsArtifactObject()
    {
        ArtifactPanel& p = panel();
        ctrl().openFromBytes("a,b\n1,2\n", "t.csv");
        settle();
        QPointer<QWidget> first = p.body();
        auto* csv = qobject_cast<CsvBuffer*>(ctrl().current()->artifact.data());
        csv->setCellById(csv->rowAt(0).id, 0, "x");
        settle();
        QCOMPARE(p.body(), first.data());
        // Discarding builds a new buffer object: a fresh viewer.
        runTask(ctrl().discardChanges());
        settle();
        QVERIFY(p.body() != first.data());
        QTRY_VERIFY(!first);

        // An artifact class the panel does not know: an empty body under the header.
        class Unknown : public Artifact {
        public:
            QString kind() const override { return QStringLiteral("unknown"); }
            QString fingerprint() const override { return {}; }
        };
        ctrl().openItem(OpenArtifact { "u", "u.bin", std::nullopt, InlineSource {}, std::nullopt, new Unknown,
            std::nullopt, std::nullopt, std::nullopt });
        settle();
        QVERIFY(p.body());
        QCOMPARE(p.body()->metaObject(), &QWidget::staticMetaObject);
        QVERIFY(!p.header()->isLoadingHeader());
    }

    void aDeckSavedElsewhereBuildsItsViewerAgain()
    {
        ArtifactPanel& p = panel();
        auto* deck = new DeckArtifact(QStringLiteral("deck-1"), QStringLiteral("Board update"),
            QStringLiteral("https://files.invalid/deck-1?v=1"), QStringLiteral("hash-1"));
        ctrl().openItem(OpenArtifact { "deck", "Board update", std::nullopt, InlineSource {}, std::nullopt,
            deck, QStringLiteral("deck-1"), std::nullopt, std::nullopt });
        settle();
        QPointer<QWidget> first = p.body();
        QVERIFY(first);
        // A reload in the editor forgets the hash for a moment: same page.
        deck->forgetFingerprint();
        settle();
        QCOMPARE(p.body(), first.data());
        deck->updateAfterSave(QStringLiteral("hash-1"), deck->downloadUrl());
        settle();
        QCOMPARE(p.body(), first.data());
        // Saved: the next version's address.
        deck->updateAfterSave(QStringLiteral("hash-2"), QStringLiteral("https://files.invalid/deck-1?v=2"));
        settle();
        QPointer<QWidget> second = p.body();
        QVERIFY(second && second != first.data());
        // Saved again at the same address, with new content.
        deck->updateAfterSave(QStringLiteral("hash-3"), deck->downloadUrl());
        settle();
        QVERIFY(p.body() && p.body() != second.data());
    }

    void thePanelsMarkdownViewsFollowTextChangedElsewhere()
    {
        // The studio edits the panel's own buffer through another view.
        std::unique_ptr<MarkdownBuffer> doc(MarkdownBuffer::fromBytes("# One\nold text\n"));
        DocumentOutlineRail rail(doc.get(), false);
        rail.resize(700, 500);
        rail.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rail));
        QPointer<MarkdownView> before = rail.readView();
        doc->setText(QStringLiteral("# One\nnew text\n"));
        QTRY_VERIFY(rail.readView() && rail.readView() != before.data());

        // Hidden meanwhile: brought up to date when shown again.
        rail.hide();
        before = rail.readView();
        doc->setText(QStringLiteral("# One\nnewer text\n"));
        QTest::qWait(DocumentOutlineRail::previewFollowDelayMs + 100); // nothing rebuilt while hidden
        QCOMPARE(rail.readView(), before.data());
        rail.show();
        QTRY_VERIFY(rail.readView() != before.data());

        // The editor takes the text too, and typing goes on from it.
        rail.setEditing(true);
        QTextEdit* edit = rail.editorView()->editor();
        QCOMPARE(edit->toPlainText(), QStringLiteral("# One\nnewer text\n"));
        doc->setText(QStringLiteral("# One\nnewest text\n"));
        QTRY_COMPARE(edit->toPlainText(), QStringLiteral("# One\nnewest text\n"));
        QTextCursor cursor = edit->textCursor();
        cursor.movePosition(QTextCursor::End);
        edit->setTextCursor(cursor);
        edit->insertPlainText(QStringLiteral("more"));
        QCOMPARE(doc->rawMarkdown(), QStringLiteral("# One\nnewest text\nmore"));
        rail.hide();
        doc->setText(QStringLiteral("# Other\n"));
        rail.show();
        QTRY_COMPARE(edit->toPlainText(), QStringLiteral("# Other\n"));
    }

    void addedFactoriesComeBeforeTheOwnViews()
    {
        artifact_panel::addBodyFactory([](ArtifactPanelController& controller, QWidget* parent) -> QWidget* {
            if (controller.current() && controller.current()->formatHint == DocumentFormat::pdf)
                return new QLabel(QStringLiteral("pdf viewer"), parent);
            return nullptr;
        });
        ArtifactPanel& p = panel();
        ctrl().openItem(OpenArtifact { "p", "a.pdf", std::nullopt,
            UrlSource { "https://files.invalid/a.pdf", std::nullopt }, DocumentFormat::pdf,
            new PdfArtifact("https://files.invalid/a.pdf"), std::nullopt, std::nullopt, std::nullopt });
        settle();
        QCOMPARE(qobject_cast<QLabel*>(p.body())->text(), QStringLiteral("pdf viewer"));
        // Formats nobody shows get the download-only body.
        ctrl().openItem(OpenArtifact { "i", "a.png", std::nullopt,
            UrlSource { "https://files.invalid/a.png", std::nullopt }, DocumentFormat::image,
            new ImageArtifact("https://files.invalid/a.png"), std::nullopt, std::nullopt, std::nullopt });
        settle();
        QCOMPARE(p.body()->objectName(), QStringLiteral("noPreviewBody"));
    }

    void headerActionsPerFormat()
    {
        _versions = { version("a"), version("b") };
        ArtifactPanel& p = panel();
        ctrl().openFromBytes("a,b\n1,2\n", "t.csv");
        settle();
        QCOMPARE(
            p.header()->visibleActions(), (QStringList { "copy", "save", "download", "more", "divider" }));
        snapshot(&p, "panel-csv");

        ctrl().openItem(OpenArtifact { "p", "a.pdf", std::nullopt,
            UrlSource { "https://files.invalid/a.pdf", std::nullopt }, DocumentFormat::pdf,
            new PdfArtifact("https://files.invalid/a.pdf"), QStringLiteral("d1"), std::nullopt,
            std::nullopt });
        settle();
        QTRY_VERIFY(!p.header()->versionsButton()->isHidden());
        QCOMPARE(p.header()->visibleActions(), (QStringList { "versions", "download", "gap" }));
        QVERIFY(!p.header()->downloadButton()->hasMenu());

        openMarkdown(QStringLiteral("# Plan"));
        settle();
        QTRY_VERIFY(!p.header()->versionsButton()->isHidden());
        QCOMPARE(p.header()->visibleActions(),
            (QStringList { "viewMode", "copy", "versions", "save", "download", "more", "divider" }));
        snapshot(&p, "panel-markdown");
    }

    void saveControlFollowsTheLease()
    {
        ArtifactPanel& p = panel();
        openSaveable(FakeReply::json(200, Json { { "data", { { "leaseToken", "L1" } } } }).after(80));
        settle();
        QCOMPARE(ArtifactPanelHeader::saveLabel(ctrl()), QStringLiteral("Preparing to edit"));
        QVERIFY(!p.header()->saveButton()->isActionEnabled());
        QTRY_VERIFY(ctrl().hasWriteLease());
        settle();
        QCOMPARE(ArtifactPanelHeader::saveLabel(ctrl()), QStringLiteral("Nothing to save"));
        QVERIFY(!p.header()->saveButton()->isActionEnabled());
        markdown()->setText(QStringLiteral("# Plan\n\nMore"));
        settle();
        QCOMPARE(p.header()->saveButton()->toolTip(), QStringLiteral("Save"));
        QVERIFY(p.header()->saveButton()->isActionEnabled());
        QVERIFY(p.header()->visibleActions().contains("dirty"));
        QVERIFY(p.bannerTexts().isEmpty());

        // Saving: a spinner in the save button's place and no download.
        _f->api.onReply("PUT", "/documents/:id/content",
            FakeReply::json(200, Json { { "data", { { "contentHash", "h2" } } } }).after(80));
        p.header()->pressSave();
        QTRY_VERIFY(ctrl().isSaving());
        settle();
        QVERIFY(p.header()->saveButton()->isHidden());
        QTRY_VERIFY(!ctrl().isSaving());
        settle();
        QCOMPARE(ArtifactPanelHeader::saveLabel(ctrl()), QStringLiteral("Nothing to save"));
        QVERIFY(!p.header()->visibleActions().contains("dirty"));
    }

    // A saveable table whose download breaks in its chunk framing opens
    // nothing: no buffer to edit and no lease, so no save can put a part of
    // it over the stored file. Framed whole, the same table opens editable.
    void aBrokenDownloadOpensNothingEditable_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::newRow("first size line one byte too large") << false;
        QTest::newRow("framed whole") << true;
    }
    void aBrokenDownloadOpensNothingEditable()
    {
        QFETCH(bool, whole);
        // 34 bytes a row, the head row included.
        QByteArray table = "name,amount,notes,when,who,where\r\n";
        for (int i = 1; i < 2000; ++i)
            table += "row" + QByteArray::number(i).rightJustified(4, '0') + ",1,notes,2026-01-05,annab\r\n";
        QCOMPARE(table.size() % 34, 0);
        QByteArray framing;
        for (qsizetype at = 0; at < table.size(); at += 34) {
            const QByteArray size = !whole && at == 0 ? "23" : "22";
            framing += size + "\r\n" + table.mid(at, 34) + "\r\n";
        }
        framing += "0\r\n\r\n";
        _f->foreign.on("GET", "/sheet.csv", [framing](const FakeRequest&, FakeResponder& r) {
            r.reply(200, { { "Content-Type", "text/csv" }, { "Transfer-Encoding", "chunked" } }, framing);
        });
        _f->api.onJson(
            "POST", "/documents/:id/write-lease", 200, Json { { "data", { { "leaseToken", "L1" } } } });
        ArtifactOpenRequest request { foreign("/sheet.csv") };
        request.backendArtifactId = QStringLiteral("d1");
        request.saveUrl = QStringLiteral("/documents/d1/content");
        request.contentHash = QStringLiteral("h1");
        QString thrown;
        try {
            runTask(ctrl().openFromUrl(request));
        } catch (const std::exception& e) {
            thrown = QString::fromUtf8(e.what());
        }
        if (whole) {
            QCOMPARE(thrown, QString());
            QVERIFY(!ctrl().loadError());
            auto* csv = qobject_cast<CsvBuffer*>(ctrl().current()->artifact.data());
            QVERIFY(csv);
            QCOMPARE(csv->rowCount(), 1999);
            QTRY_VERIFY(ctrl().hasWriteLease());
            return;
        }
        QVERIFY2(thrown.startsWith(QStringLiteral("Fetch failed")), qPrintable(thrown));
        QVERIFY(ctrl().loadError());
        QVERIFY(!ctrl().current());
        QCoreApplication::processEvents();
        QVERIFY(!ctrl().hasWriteLease());
        QVERIFY(!ctrl().editSession());
        QCOMPARE(_f->api.count("POST", "/documents/:id/write-lease"), 0);
    }

    void aLeaseHeldElsewhereShowsItsMessageAlone()
    {
        ArtifactPanel& p = panel();
        openSaveable(FakeReply::json(409, Json { { "message", "Ana is editing this." } }));
        QTRY_VERIFY(ctrl().editSession()->leaseSettled);
        markdown()->setText(QStringLiteral("changed"));
        settle();
        QCOMPARE(ArtifactPanelHeader::saveLabel(ctrl()), QStringLiteral("Locked by another editor"));
        QCOMPARE(p.bannerTexts(), QStringList { QStringLiteral("Ana is editing this.") });
        snapshot(&p, "panel-locked");
    }

    void changesThatCannotBeSavedInPlaceAreNoted()
    {
        ArtifactPanel& p = panel();
        openSaveable(FakeReply::json(500, Json { { "message", "down" } }));
        QTRY_VERIFY(ctrl().editSession()->leaseSettled);
        settle();
        QCOMPARE(ArtifactPanelHeader::saveLabel(ctrl()), QStringLiteral("Saved copy only"));

        ctrl().openFromBytes("a\n1\n", "mem.csv");
        settle();
        QVERIFY(p.bannerTexts().isEmpty());
        auto* csv = qobject_cast<CsvBuffer*>(ctrl().current()->artifact.data());
        csv->setCellById(csv->rowAt(0).id, 0, "2");
        settle();
        QCOMPARE(p.bannerTexts(),
            QStringList {
                QStringLiteral("Changes here stay in this panel until you download or save a copy.") });
        runTask(ctrl().discardChanges());
        settle();
        QVERIFY(p.bannerTexts().isEmpty());
    }

    void downloadAndMoreMenus()
    {
        ArtifactPanel& p = panel();
        ctrl().openFromBytes("a\n1\n", "t.csv");
        settle();
        const auto csvEntries = p.header()->downloadButton()->menuEntries();
        QCOMPARE(csvEntries.size(), 2);
        QCOMPARE(csvEntries.at(0).first, QStringLiteral("CSV (.csv)"));
        QCOMPARE(csvEntries.at(1).first, QStringLiteral("Markdown (.md)"));

        KebabMenu* more = p.header()->kebabMenu();
        auto labels = [more] {
            QStringList list;
            for (const auto& entry : more->entries())
                list << entry.first;
            return list;
        };
        // No conversation in view: no add entry.
        QCOMPARE(labels(), QStringList { "Save as new document" });
        ctrl().setActiveConversation(QStringLiteral("c1"));
        QCOMPARE(labels(), (QStringList { "Save and add to conversation", "Save as new document" }));
        auto* csv = qobject_cast<CsvBuffer*>(ctrl().current()->artifact.data());
        csv->setCellById(csv->rowAt(0).id, 0, "2");
        QCOMPARE(labels().last(), QStringLiteral("Discard changes"));
        more->handle(KebabMenu::Action::discard);
        QTRY_VERIFY(!ctrl().current()->editable()->isDirty());

        // Opened from this conversation, or already bound to it: no add entry.
        openMarkdown(QStringLiteral("# Plan"));
        settle();
        QCOMPARE(p.header()->downloadButton()->menuEntries().size(), 3);
        QCOMPARE(labels().first(), QStringLiteral("Add to conversation"));
        BoundArtifact bound = version("d1");
        ctrl().bindToConversation(QStringLiteral("c1"), bound);
        QCOMPARE(labels(), QStringList { "Save as new document" });

        // A workbook's active sheet opens as an in-memory CSV document.
        const QByteArray bytes = workbook({ { "Q1", "<row r=\"1\">" + inlineCell("A1", "x") + "</row>" } });
        ctrl().openItem(OpenArtifact { "w", "Budget.xlsx", std::nullopt, InlineSource {},
            DocumentFormat::xlsx, XlsxBuffer::fromBytes(bytes), std::nullopt, std::nullopt, std::nullopt });
        settle();
        QCOMPARE(labels().last(), QStringLiteral("Export “Q1” as CSV"));
        more->handle(KebabMenu::Action::exportSheetAsCsv);
        QTRY_COMPARE(ctrl().current()->title, QStringLiteral("Budget - Q1.csv"));
        QVERIFY(qobject_cast<CsvBuffer*>(ctrl().current()->artifact.data()));
    }

    void addingASnapshotAsksFirstAndBindsTheUpload()
    {
        ArtifactPanelServices s = services();
        bool asked = false;
        bool answer = false;
        s.confirmSnapshot = [&](QWidget*) -> QCoro::Task<bool> {
            asked = true;
            co_return answer;
        };
        int uploads = 0;
        ctrl().setUploaderForTesting([&](Attachment a) -> QCoro::Task<Attachment> {
            ++uploads;
            a.id = QStringLiteral("snap1");
            a.uploadStatus = UploadStatus::success;
            co_return a;
        });
        ctrl().setActiveConversation(QStringLiteral("c1"));
        ctrl().openFromBytes("a\n1\n", "t.csv");
        KebabMenu menu(ctrl(), s);
        menu.handle(KebabMenu::Action::addToConversation);
        QTRY_VERIFY(asked);
        QVERIFY(fakeSettle());
        QCOMPARE(uploads, 0);
        QVERIFY(ctrl().boundFor("c1").isEmpty());
        answer = true;
        // A binding the server refuses is taken back.
        _f->api.onJson("POST", "/conversations/:id/artifacts", 500, Json { { "message", "no" } });
        menu.handle(KebabMenu::Action::addToConversation);
        QTRY_COMPARE(uploads, 1);
        QTRY_COMPARE(_f->api.count("POST", "/conversations/:id/artifacts"), 1);
        QTRY_VERIFY(!menu.isBusy());
        QVERIFY(ctrl().boundFor("c1").isEmpty());
        _f->api.onJson("POST", "/conversations/:id/artifacts", 200, Json { { "data", Json::object() } });
        menu.handle(KebabMenu::Action::addToConversation);
        QTRY_COMPARE(_f->api.count("POST", "/conversations/:id/artifacts"), 2);
        QTRY_VERIFY(!menu.isBusy());
        QCOMPARE(ctrl().boundFor("c1").size(), 1);
        QCOMPARE(ctrl().boundFor("c1").first().artifactId, QStringLiteral("snap1"));
        QCOMPARE(ctrl().boundFor("c1").first().fileName, QStringLiteral("t.csv"));
        QCOMPARE(ctrl().boundFor("c1").first().role, BoundArtifactRole::referenced);
        ctrl().setUploaderForTesting({});
    }

    void previousVersionsListNewestFirst()
    {
        _versions = { version("A"), version("B"), version("C") };
        PreviousVersionsButton button(ctrl(), services(), 18);
        button.setDocument(QStringLiteral("B"), QStringLiteral("c1"));
        QTRY_COMPARE(button.versions().size(), 3);
        const auto entries = button.menuEntries();
        QCOMPARE(entries.at(0).first, QStringLiteral("Version 3"));
        QCOMPARE(entries.at(1), std::make_pair(QStringLiteral("Version 2 (current)"), true));
        QCOMPARE(entries.at(2).first, QStringLiteral("Version 1"));
        QVERIFY(!button.isHidden());

        _versions = { version("A") };
        button.setDocument(QStringLiteral("A"), std::nullopt);
        QTRY_COMPARE(button.versions().size(), 1);
        QVERIFY(button.isHidden());
    }

    // Handed no reads of their own, the panel's widgets read through the
    // panel controller's artifact requests (here the fixture's client).
    void unsetReadsGoThroughThePanelsRequests()
    {
        _f->api.onJson("GET", "/documents/:id/versions", 200,
            Json { { "data",
                Json::array({ Json { { "id", "A" }, { "kind", "markdown" }, { "fileName", "A.md" } },
                    Json { { "id", "B" }, { "kind", "markdown" }, { "fileName", "B.md" } } }) } });
        PreviousVersionsButton button(ctrl(), ArtifactPanelServices {}, 18);
        button.setDocument(QStringLiteral("d/1"), QStringLiteral("c1"));
        QTRY_COMPARE(button.versions().size(), 2);
        QCOMPARE(_f->api.lastRequest("GET", "/documents/:id/versions").rawPath,
            QStringLiteral("/documents/d%2F1/versions"));
        QVERIFY(!button.isHidden());
    }

    void openStudioFollowsTheManuscriptMark_data()
    {
        QTest::addColumn<QString>("metadata");
        QTest::addColumn<int>("mark"); // the opener's mark: -1 none, else 0 or 1
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("project");
        const int unset = -1;
        QTest::newRow("manuscript") << R"({"manuscript":true})" << unset << true << QString();
        QTest::newRow("the word true") << R"({"manuscript":"true"})" << unset << false << QString();
        QTest::newRow("no metadata") << QString() << unset << false << QString();
        QTest::newRow("a project's manuscript") << R"({"manuscript":true,"projectId":"proj-road"})" << unset
                                                << true << QStringLiteral("proj-road");
        // Marked by the opener (the library): the record still names the project.
        QTest::newRow("marked, with a project")
            << R"({"manuscript":true,"projectId":" proj-road "})" << 1 << true << QStringLiteral("proj-road");
        QTest::newRow("blank project")
            << R"({"manuscript":true,"projectId":"  "})" << unset << true << QString();
    }
    void openStudioFollowsTheManuscriptMark()
    {
        QFETCH(QString, metadata);
        QFETCH(int, mark);
        QFETCH(bool, shown);
        QFETCH(QString, project);
        Document document;
        document.id = QStringLiteral("d1");
        if (!metadata.isEmpty())
            document.metadata = Json::parse(metadata.toStdString());
        _document = document;
        std::unique_ptr<MarkdownBuffer> buffer(MarkdownBuffer::fromBytes("# Book"));
        if (mark >= 0)
            buffer->markManuscript(mark == 1);
        const int reads = _documentReads;
        OpenStudioAction action(ctrl(), services());
        action.setDocument(buffer.get(), QStringLiteral("d1"));
        QTRY_COMPARE(_documentReads, reads + 1);
        QTRY_VERIFY(buffer->isManuscript().has_value());
        action.setDocument(buffer.get(), QStringLiteral("d1"));
        QCOMPARE(_documentReads, reads + 1); // read once per document
        QCOMPARE(!action.isHidden(), shown);
        action.press();
        QCOMPARE(_pushed, QStringList { QStringLiteral("/documents/manuscript/d1/editor") });
        QVERIFY(_pushedPayload);
        QCOMPARE(_pushedPayload->documentId, QStringLiteral("d1"));
        QCOMPARE(_pushedPayload->projectId, project);
    }

    void theGlyphCopiesTheLinkOfAnAddress()
    {
        ArtifactPanelServices s = services();
        GlyphIdentity glyph(s);
        glyph.setOpen("one", "Plan.md", QStringLiteral("https://files.invalid/plan.md?sig=1"), 0);
        QCOMPARE(glyph.tooltipText(), QStringLiteral("Click to copy link to\nPlan.md"));
        glyph.press();
        QCOMPARE(_copied, QStringList { QStringLiteral("https://files.invalid/plan.md?sig=1") });
        QCOMPARE(glyph.tooltipText(), QStringLiteral("Link copied"));
        QTRY_VERIFY_WITH_TIMEOUT(!glyph.isCopied(), 3000);
        // Another artifact ends the copied mark at once.
        glyph.press();
        glyph.setOpen("two", "Other.md", QStringLiteral("https://files.invalid/o.md"), 0);
        QVERIFY(!glyph.isCopied());
        // Held in memory: the title, and clicks do nothing.
        glyph.setOpen("three", "Mem.csv", std::nullopt, 0);
        QCOMPARE(glyph.tooltipText(), QStringLiteral("Mem.csv"));
        glyph.press();
        QCOMPARE(_copied.size(), 2);
    }

    void copyPutsTheCurrentContentOnTheClipboard()
    {
        ArtifactPanel& p = panel();
        openMarkdown(QStringLiteral("# Plan"));
        settle();
        markdown()->setText(QStringLiteral("# Plan, edited"));
        p.header()->pressCopy();
        ctrl().openFromBytes("a,b\n1,2\n", "t.csv");
        settle();
        p.header()->pressCopy();
        QCOMPARE(_copied, (QStringList { "# Plan, edited", "a,b\r\n1,2" }));
    }

    void workbookViewer()
    {
        const QByteArray bytes = workbook(
            { { "Q1",
                  "<row r=\"1\">" + inlineCell("A1", "Item") + inlineCell("B1", "Cost")
                      + "</row><row r=\"2\">" + inlineCell("A2", "Tea") + inlineCell("C2", "x") + "</row>" },
                { "Q2", "<row r=\"1\">" + inlineCell("A1", "only") + "</row>" } });
        std::unique_ptr<XlsxBuffer> buffer(XlsxBuffer::fromBytes(bytes));
        auto viewer = std::make_unique<XlsxViewer>(buffer.get());
        QCOMPARE(viewer->activeSheet(), QStringLiteral("Q1"));
        QCOMPARE(buffer->activeSheetName(), std::optional<QString>("Q1"));
        QAbstractItemModel* model = viewer->grid()->model();
        QCOMPARE(model->columnCount(), 3);
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Column 3"));
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 1).data().toString(), QString());
        viewer->tabs()->setCurrentIndex(1);
        QCOMPARE(buffer->activeSheetName(), std::optional<QString>("Q2"));
        QCOMPARE(viewer->grid()->model()->rowCount(), 0);
        // A viewer made again shows the workbook's active sheet.
        viewer = std::make_unique<XlsxViewer>(buffer.get());
        QCOMPARE(viewer->activeSheet(), QStringLiteral("Q2"));

        std::unique_ptr<XlsxBuffer> empty(XlsxBuffer::fromBytes(workbook({})));
        XlsxViewer none(empty.get());
        QVERIFY(!none.tabs());
        QVERIFY(none.findChild<QLabel*>()->text() == QStringLiteral("Workbook contains no sheets."));
    }

    void codeViewColouring_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("highlight");
        QTest::newRow("json at the limit") << "json" << 300000 << true;
        QTest::newRow("json past it") << "json" << 300001 << false;
        QTest::newRow("yaml") << "yaml" << 10 << true;
        QTest::newRow("log") << "log" << 10 << false;
    }
    void codeViewColouring()
    {
        QFETCH(QString, language);
        QFETCH(int, length);
        QFETCH(bool, highlight);
        QCOMPARE(CodeNativeView::shouldHighlight(language, length), highlight);
    }

    void codeViewLines()
    {
        std::unique_ptr<MarkdownBuffer> json(
            MarkdownBuffer::fromBytes("{\"a\": 1}   \n", false, QStringLiteral("json")));
        CodeNativeView coloured(json.get());
        QCOMPARE(coloured.lines().size(), 2);
        QVERIFY(coloured.highlights());
        QCOMPARE(coloured.textView()->toPlainText(), QStringLiteral("{\"a\": 1}\n"));
        std::unique_ptr<MarkdownBuffer> log(
            MarkdownBuffer::fromBytes("line   \n", false, QStringLiteral("log")));
        CodeNativeView plain(log.get());
        QCOMPARE(plain.textView()->toPlainText(), QStringLiteral("line   \n"));
        std::unique_ptr<MarkdownBuffer> empty(MarkdownBuffer::fromBytes("", false, QStringLiteral("yaml")));
        CodeNativeView none(empty.get());
        QCOMPARE(none.lines(), QStringList { QString() });
        // The raw text never renders as markdown, and the card follows the theme.
        MarkdownView view(json.get(), nullptr, 0, false);
        QVERIFY(view.codeView());
        QVERIFY(!view.renderer());
    }

    void readingTimeShowsFrom200Words()
    {
        std::unique_ptr<MarkdownBuffer> short199(MarkdownBuffer::fromBytes(words(199).toUtf8()));
        MarkdownView a(short199.get(), nullptr, 0, false);
        QVERIFY(!a.hasReadingHeader());
        QCOMPARE(a.renderer()->padding().top(), 48);
        std::unique_ptr<MarkdownBuffer> long200(MarkdownBuffer::fromBytes(words(200).toUtf8()));
        MarkdownView b(long200.get(), nullptr, 0, false);
        QVERIFY(b.hasReadingHeader());
        QCOMPARE(b.readingLabel(), QStringLiteral("≈ 2 min read · 200 words"));
        QCOMPARE(b.renderer()->padding().top(), 0);
        // A long document keeps the line's place and counts off the UI thread.
        std::unique_ptr<MarkdownBuffer> big(MarkdownBuffer::fromBytes(words(12'000).toUtf8()));
        MarkdownView c(big.get(), nullptr, 0, false);
        QVERIFY(c.hasReadingHeader());
        QCOMPARE(c.renderer()->padding().top(), 0);
        QTRY_COMPARE(c.readingLabel(), QStringLiteral("≈ 80 min read · 12,000 words"));
    }

    void theRailShowsFromTwoHeadingsAndEnoughWidth()
    {
        std::unique_ptr<MarkdownBuffer> two(MarkdownBuffer::fromBytes("# One\ntext\n## Two\nmore\n"));
        DocumentOutlineRail rail(two.get(), false);
        rail.resize(780, 600);
        rail.show();
        QTRY_VERIFY(rail.railShown());
        QCOMPARE(rail.readView()->sheet()->targetInset(), 172.0);
        QCOMPARE(rail.railTitle(), QStringLiteral("Contents"));
        QCOMPARE(rail.railGeometry(), QRect((732 - 732) / 2 + 56, 72, 180, 600 - 104));
        snapshot(&rail, "markdown-rail");
        // Folding the list slides the text back.
        OutlineCollapse::instance().toggle();
        QCOMPARE(rail.readView()->sheet()->targetInset(), 0.0);
        OutlineCollapse::instance().toggle();
        rail.resize(779, 600);
        QTRY_VERIFY(!rail.railShown());
        QCOMPARE(rail.readView()->sheet()->targetInset(), 0.0);

        std::unique_ptr<MarkdownBuffer> one(MarkdownBuffer::fromBytes("# Only\n"));
        DocumentOutlineRail single(one.get(), false);
        single.resize(1000, 600);
        single.show();
        QVERIFY(fakeSettle());
        QVERIFY(!single.railShown());
    }

    void theEditorsCaretMarksItsHeadingAtOnce()
    {
        std::unique_ptr<MarkdownBuffer> doc(MarkdownBuffer::fromBytes("# One\na\n## Two\nb\n## Three\nc"));
        DocumentOutlineRail rail(doc.get(), true);
        rail.resize(900, 600);
        rail.show();
        QTextEdit* edit = rail.editorView()->editor();
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(int(doc->rawMarkdown().indexOf("b")));
        edit->setTextCursor(cursor);
        QCOMPARE(rail.activeIndex(), std::optional<int>(1));
        // Clicking a heading puts the caret at its line.
        rail.navigate(2);
        QCOMPARE(edit->textCursor().position(), int(doc->rawMarkdown().indexOf("## Three")));
        // Headings deleted: after the pause the mark moves to the last one left.
        edit->setPlainText(QStringLiteral("# One\nonly"));
        QCOMPARE(doc->rawMarkdown(), QStringLiteral("# One\nonly"));
        QTRY_COMPARE(rail.outline().size(), 1);
        QCOMPARE(rail.activeIndex(), std::optional<int>(0));
        // Edit and read mode share the buffer's text.
        rail.setEditing(false);
        QVERIFY(rail.readView());
        QCOMPARE(rail.readView()->renderer()->data(), QStringLiteral("# One\nonly"));
    }

    void iconButtonsWithoutActionStayQuiet()
    {
        PanelIconButton button(KitIcon::download, QStringLiteral("Download"), 18);
        button.setColor(QColor(Qt::red));
        QVERIFY(!button.isActionEnabled());
        QVERIFY(button.iconColor() != QColor(Qt::red));
        QCOMPARE(button.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(button.toolTip(), QStringLiteral("Download"));
        int presses = 0;
        button.setAction([&] { ++presses; });
        QCOMPARE(button.iconColor(), QColor(Qt::red));
        button.resize(button.sizeHint());
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(presses, 1);
    }

    void theDragHandleReportsItsGestures()
    {
        ArtifactPanelDragHandle handle;
        handle.resize(8, 400);
        handle.show();
        QList<qreal> moves;
        int started = 0, ended = 0, doubles = 0;
        connect(&handle, &ArtifactPanelDragHandle::dragStarted, this, [&] { ++started; });
        connect(&handle, &ArtifactPanelDragHandle::dragged, this, [&](qreal dx) { moves << dx; });
        connect(&handle, &ArtifactPanelDragHandle::dragEnded, this, [&] { ++ended; });
        connect(&handle, &ArtifactPanelDragHandle::doubleTapped, this, [&] { ++doubles; });
        QTest::mousePress(&handle, Qt::LeftButton, {}, QPoint(4, 200));
        QMouseEvent move(QEvent::MouseMove, QPointF(-46, 200), handle.mapToGlobal(QPointF(-46, 200)),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&handle, &move);
        handle.setDragging(true);
        QTest::mouseRelease(&handle, Qt::LeftButton, {}, QPoint(-46, 200));
        QCOMPARE(started, 1);
        QCOMPARE(moves, QList<qreal> { -50 });
        QCOMPARE(ended, 1);
        QVERIFY(handle.showsGrip()); // the host still says dragging
        handle.setDragging(false);
        QTest::mouseDClick(&handle, Qt::LeftButton, {}, QPoint(4, 10));
        QCOMPARE(doubles, 1);
    }

    void snapshotsLightAndDark()
    {
        if (qEnvironmentVariable("VESK_PANEL_SNAPSHOTS").isEmpty())
            QSKIP("snapshots only on request");
        for (const bool dark : { false, true }) {
            ThemeProvider::instance().setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
            _panel.reset();
            QString text = QStringLiteral("# Quarterly plan\n\n") + words(220)
                + QStringLiteral(
                    "\n\n## Goals\n\n- Grow\n- Keep\n\n## Budget\n\n| a | b |\n|---|---|\n| 1 | 2 |\n");
            openMarkdown(text, QStringLiteral("quarterly_plan.md"));
            ArtifactPanel& p = panel(820, 700);
            settle();
            QTest::qWait(300); // pictures only: the page settles before the grab
            snapshot(&p, dark ? "md-dark" : "md-light");
            ctrl().openFromBytes(
                "name,price,notes\nTea,3,green\nCake,5,a very long note that will not fit in the column\n",
                "prices.csv");
            settle();
            QTest::qWait(100); // pictures only: the page settles before the grab
            snapshot(&p, dark ? "csv-dark" : "csv-light");
            std::unique_ptr<MarkdownBuffer> json(MarkdownBuffer::fromBytes(
                "{\n  \"a\": 1,\n  \"b\": [true, null]\n}\n", false, QStringLiteral("json")));
            MarkdownView code(json.get(), nullptr, 0, false);
            code.resize(600, 300);
            code.show();
            QTest::qWait(50); // pictures only: the page settles before the grab
            snapshot(&code, dark ? "code-dark" : "code-light");
        }
        ThemeProvider::instance().setThemeMode(ThemeMode::light);
        QTRY_VERIFY(!ThemeController::instance().isAnimating());
        // The panel at the width the shell gives it in a 1280 x 800 and an 800 x 700 window.
        for (const QSize size : { QSize(443, 752), QSize(430, 652) }) {
            _panel.reset();
            openMarkdown(QStringLiteral("# Launch notes\n\n") + words(60)
                    + QStringLiteral("\n\n## Next\n\n- a\n- b\n"),
                QStringLiteral("launch_notes.md"));
            ArtifactPanel& p = panel(size.width(), size.height());
            settle();
            QTest::qWait(100); // pictures only: the page settles before the grab
            snapshot(&p, QStringLiteral("md-%1").arg(size.width()));
            ctrl().openFromBytes("name,price,notes\nTea,3,green\nCake,5,long note\n", "prices.csv");
            settle();
            QTest::qWait(50); // pictures only: the page settles before the grab
            snapshot(&p, QStringLiteral("csv-%1").arg(size.width()));
        }
    }
};

VESK_TEST_MAIN(TstArtifactPanelViews)
#include "tst_artifact_panel_views.moc"
