#include "ui/content/document_picker_sheet.h"
#include "ui/content/framed_dialog.h"
#include "ui/kit/overlays/overlay_host.h"

#include "fake_wait.h"
#include "test_environment.h"

#include <QCoro/QCoroTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(BoundArtifact)

namespace {

Document doc(const QString& name, std::optional<QString> mime = std::nullopt,
    std::optional<QString> summary = std::nullopt)
{
    Document d;
    d.id = QStringLiteral("id-") + name;
    d.fileName = name;
    d.mimeType = std::move(mime);
    d.summary = std::move(summary);
    d.createdAt = QDateTime::currentDateTime();
    return d;
}

QStringList names(const QList<DocumentPickerEntry>& entries)
{
    QStringList out;
    for (const auto& e : entries)
        out << e.document.fileName;
    return out;
}

// A fetch whose answer the test releases.
struct PendingFetch {
    std::shared_ptr<QList<Document>> docs = std::make_shared<QList<Document>>();
    std::shared_ptr<QString> failure = std::make_shared<QString>();
    std::shared_ptr<QStringList> askedFormats = std::make_shared<QStringList>();
    DocumentFetch fn() const
    {
        auto d = docs;
        auto f = failure;
        auto asked = askedFormats;
        return [d, f, asked](QStringList formats) -> QCoro::Task<QList<Document>> {
            *asked = formats;
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            if (!f->isEmpty())
                throw std::runtime_error(f->toStdString());
            co_return *d;
        };
    }
};

} // namespace

class TestDocumentPicker : public QObject {
    Q_OBJECT
private slots:
    void kindOf_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QString>("kind");
        QTest::newRow("upper-case md") << "Plan.MD"
                                       << ""
                                       << "markdown";
        QTest::newRow("txt") << "Notes.TXT"
                             << ""
                             << "markdown";
        QTest::newRow("no extension, text/plain") << "notes"
                                                  << "text/plain"
                                                  << "markdown";
        QTest::newRow("no extension, text/csv") << "export"
                                                << "TEXT/CSV"
                                                << "csv";
        QTest::newRow("pptx never") << "deck.pptx"
                                    << ""
                                    << "";
        QTest::newRow("xls without mime") << "old.xls"
                                          << ""
                                          << "";
        QTest::newRow("xls with excel mime") << "old.xls"
                                             << "application/vnd.ms-excel"
                                             << "xlsx";
        QTest::newRow("xlsx") << "sheet.xlsx"
                              << "application/pdf"
                              << "xlsx";
        QTest::newRow("extension wins over mime") << "a.csv"
                                                  << "text/markdown"
                                                  << "csv";
        QTest::newRow("pdf") << "a.pdf"
                             << "application/pdf"
                             << "";
        QTest::newRow("last dot decides") << "report.csv.bak"
                                          << ""
                                          << "";
    }
    void kindOf()
    {
        QFETCH(QString, name);
        QFETCH(QString, mime);
        QFETCH(QString, kind);
        QCOMPARE(DocumentPickerSheet::kindOf(doc(name, mime.isEmpty() ? std::nullopt : std::optional(mime))),
            kind);
    }

    void visible_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("expected");
        const QStringList all { "q3-report.csv", "plan.md", "budget.xlsx", "notes.txt" };
        QTest::newRow("no filter lists all supported, in order") << "" << QStringList() << all;
        QTest::newRow("csv only") << "" << QStringList { "csv" } << QStringList { "q3-report.csv" };
        QTest::newRow("csv and excel")
            << "" << QStringList { "csv", "xlsx" } << QStringList { "q3-report.csv", "budget.xlsx" };
        QTest::newRow("trimmed, case-insensitive query on name and summary")
            << "  Q3 " << QStringList() << QStringList { "q3-report.csv", "budget.xlsx" };
        QTest::newRow("blanks filter nothing") << "   " << QStringList() << all;
        QTest::newRow("query and kind") << "q3" << QStringList { "xlsx" } << QStringList { "budget.xlsx" };
    }
    void visible()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, expected);
        const QList<Document> library { doc("q3-report.csv"), doc("deck.pptx"), doc("plan.md"),
            doc("budget.xlsx", std::nullopt, QStringLiteral("Holds the Q3 numbers")), doc("notes.txt") };
        QCOMPARE(
            names(DocumentPickerSheet::visible(library, search, QSet<QString>(kinds.begin(), kinds.end()))),
            expected);
    }

    void formattedAge_data()
    {
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << 59 << "Just now";
        QTest::newRow("61 s") << 61 << "1m ago";
        QTest::newRow("59 min") << 59 * 60 + 59 << "59m ago";
        QTest::newRow("1 h") << 3600 << "1h ago";
        QTest::newRow("25 h") << 25 * 3600 << "1d ago";
        QTest::newRow("future") << -300 << "Just now";
    }
    void formattedAge()
    {
        QFETCH(int, secondsAgo);
        QFETCH(QString, text);
        const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
        QCOMPARE(DocumentPickerSheet::formattedAge(now.addSecs(-secondsAgo), now), text);
    }

    void pickGivesReferencedArtifactWithTheDocumentUrl()
    {
        Document d = doc(QStringLiteral("plan.md"));
        d.documentUrl = QStringLiteral("https://files.example/plan.md");
        const BoundArtifact a = DocumentPickerSheet::toBoundArtifact({ d, QStringLiteral("markdown") });
        QCOMPARE(a.artifactId, d.id);
        QCOMPARE(a.kind, QStringLiteral("markdown"));
        QCOMPARE(a.fileName, QStringLiteral("plan.md"));
        QCOMPARE(a.role, BoundArtifactRole::referenced);
        QCOMPARE(a.downloadUrl, d.documentUrl);
        QVERIFY(!a.summary && !a.refreshUrl && !a.boundAt && !a.parentArtifactId);
        d.documentUrl.reset();
        QVERIFY(!DocumentPickerSheet::toBoundArtifact({ d, QStringLiteral("markdown") }).downloadUrl);
    }

    void loadsOnceAndFiltersTheLoadedList()
    {
        PendingFetch fetch;
        *fetch.docs = { doc("q3-report.csv"), doc("plan.md"), doc("scan.pdf") };
        DocumentPickerSheet sheet(fetch.fn());
        sheet.resize(480, 500);
        sheet.show();
        QVERIFY(sheet.isLoading());
        QTRY_VERIFY(!sheet.isLoading());
        QCOMPARE(*fetch.askedFormats, (QStringList { "documents", "data" }));
        QCOMPARE(sheet.rows().size(), 2);

        sheet.toggleKind(QStringLiteral("csv"));
        QCOMPARE(sheet.rows().size(), 1);
        QCOMPARE(sheet.rows().first()->entry().kind, QStringLiteral("csv"));
        sheet.toggleKind(QStringLiteral("csv"));
        QCOMPARE(sheet.rows().size(), 2);

        sheet.searchField()->setText(QStringLiteral("zzz"));
        QCOMPARE(sheet.rows().size(), 0);
        QCOMPARE(sheet.messageText(), QStringLiteral("No matches."));

        sheet.searchField()->clear();
        QSignalSpy picked(&sheet, &DocumentPickerSheet::picked);
        QTest::mouseClick(sheet.rows().at(1), Qt::LeftButton);
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.first().first().value<BoundArtifact>().fileName, QStringLiteral("plan.md"));
    }

    // Filtering shows and hides the rows made when the library came: the
    // same rows come back, so the list keeps its place.
    void filteringKeepsTheRows()
    {
        PendingFetch fetch;
        *fetch.docs = { doc("q3-report.csv"), doc("plan.md"), doc("notes.md") };
        DocumentPickerSheet sheet(fetch.fn());
        sheet.resize(480, 500);
        sheet.show();
        QTRY_VERIFY(!sheet.isLoading());
        const QList<DocumentPickerRow*> all = sheet.rows();
        QCOMPARE(all.size(), 3);
        sheet.searchField()->setText(QStringLiteral("plan"));
        QCOMPARE(sheet.rows(), QList<DocumentPickerRow*> { all.at(1) });
        sheet.searchField()->setText(QStringLiteral("zzz"));
        QVERIFY(sheet.rows().isEmpty());
        sheet.toggleKind(QStringLiteral("markdown"));
        sheet.searchField()->clear();
        QCOMPARE(sheet.rows(), (QList<DocumentPickerRow*> { all.at(1), all.at(2) }));
        sheet.toggleKind(QStringLiteral("markdown"));
        QCOMPARE(sheet.rows(), all);
    }

    void emptyLibraryMessages()
    {
        PendingFetch fetch;
        *fetch.docs = { doc("scan.pdf"), doc("letter.docx") };
        DocumentPickerSheet sheet(fetch.fn());
        sheet.show();
        QTRY_VERIFY(!sheet.isLoading());
        QVERIFY(
            sheet.messageText().startsWith(QStringLiteral("No supported documents in your library yet.")));
        sheet.searchField()->setText(QStringLiteral("  "));
        QCOMPARE(sheet.messageText(), QStringLiteral("No matches."));
        sheet.searchField()->clear();
        sheet.toggleKind(QStringLiteral("xlsx"));
        QCOMPARE(sheet.messageText(), QStringLiteral("No matches."));
    }

    void failedLoadShowsTheError()
    {
        PendingFetch fetch;
        *fetch.failure = QStringLiteral("connection refused");
        DocumentPickerSheet sheet(fetch.fn());
        sheet.show();
        QTRY_VERIFY(!sheet.isLoading());
        QCOMPARE(sheet.error(),
            std::optional<QString>(
                QStringLiteral("Something went wrong on my end. Give it another try in a moment.")));
        QCOMPARE(sheet.messageText(),
            QStringLiteral("Could not load documents.\nSomething went wrong on my end. Give it another try "
                           "in a moment."));
        sheet.searchField()->setText(QStringLiteral("x"));
        QVERIFY(sheet.messageText().startsWith(QStringLiteral("Could not load documents.")));
        QVERIFY(sheet.rows().isEmpty());
    }

    void dialogPlacement_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("card");
        QTest::newRow("large window: bounded 520 x 560") << QSize(1200, 900) << QRect(340, 170, 520, 560);
        QTest::newRow("small window keeps 32/64 insets") << QSize(400, 500) << QRect(32, 64, 336, 372);
    }
    void dialogPlacement()
    {
        QFETCH(QSize, window);
        QFETCH(QRect, card);
        FramedDialogFrame frame;
        frame.insetX = 32;
        frame.insetY = 64;
        frame.maxWidth = 520;
        frame.maxHeight = 560;
        frame.fillHeight = true;
        QCOMPARE(framed_dialog::place(window, frame, {}), card);
    }

    void pickClosesTheDialogBeforeTellingTheCaller()
    {
        QWidget window;
        window.resize(900, 800);
        OverlayHost::install(&window);
        window.show();
        PendingFetch fetch;
        *fetch.docs = { doc("plan.md") };
        std::optional<BoundArtifact> received;
        bool dialogGoneWhenTold = false;
        bool finished = false;
        auto run = [&]() -> QCoro::Task<> {
            co_await DocumentPickerSheet::show(&window, fetch.fn(), [&](const BoundArtifact& a) {
                received = a;
                auto entry = window.findChild<FramedDialogEntry*>();
                dialogGoneWhenTold = !entry || entry->isFinished();
            });
            finished = true;
        };
        auto task = run();
        QTRY_VERIFY(window.findChild<DocumentPickerSheet*>());
        auto sheet = window.findChild<DocumentPickerSheet*>();
        QTRY_COMPARE(sheet->rows().size(), 1);
        QTest::mouseClick(sheet->rows().first(), Qt::LeftButton);
        QTRY_VERIFY(finished);
        QVERIFY(received);
        QCOMPARE(received->fileName, QStringLiteral("plan.md"));
        QVERIFY(dialogGoneWhenTold);
    }

    void closingWithoutPickCallsNothing()
    {
        QWidget window;
        window.resize(900, 800);
        OverlayHost::install(&window);
        window.show();
        PendingFetch fetch;
        bool called = false;
        bool finished = false;
        auto run = [&]() -> QCoro::Task<> {
            co_await DocumentPickerSheet::show(
                &window, fetch.fn(), [&](const BoundArtifact&) { called = true; });
            finished = true;
        };
        auto task = run();
        QTRY_VERIFY(window.findChild<DocumentPickerSheet*>());
        auto close
            = window.findChild<DocumentPickerSheet*>()->findChild<QWidget*>(QStringLiteral("closeButton"));
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(finished);
        QVERIFY(!called);
    }

    void answerAfterTheSheetIsGoneIsIgnored()
    {
        PendingFetch fetch;
        *fetch.docs = { doc("plan.md") };
        {
            DocumentPickerSheet sheet(fetch.fn());
        }
        QVERIFY(fakeSettle()); // the pending answer must not touch the deleted sheet
        QVERIFY(true);
    }
};

VESK_TEST_MAIN(TestDocumentPicker)
#include "tst_document_picker.moc"
