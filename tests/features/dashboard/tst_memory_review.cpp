#include "data/dashboard/home_widget.h"
#include "data/dashboard/widget_preview.h"
#include "features/dashboard/widget_tile.h"
#include "net/net_fixture.h"
#include "test_environment.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/text_action_button.h"
#include "ui/memory_review/memory_review_sheet.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(Json)

// Json has no QTest printer: compare and show both sides.
#define COMPARE_JSON(actual, expected)                                                                       \
    QVERIFY2(Json(actual) == Json(expected),                                                                 \
        QByteArray(json::dump(Json(actual)) + " != " + json::dump(Json(expected))).constData())

class TstMemoryReview : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _net;

    MemoryReviewCalls calls() { return MemoryReviewCalls::live(_net->client.get()); }

    MemoryReviewSheet::Inputs inputs() const
    {
        return { QStringLiteral("m 1"), QStringLiteral("Your daughter's name"), QStringLiteral("Maya"),
            std::nullopt };
    }

private Q_SLOTS:
    void init()
    {
        _net = std::make_unique<NetFixture>();
        QVERIFY(_net->start());
        _net->api.onReply("POST", "/pending-actions/:id/approve", FakeReply::json(200, Json::object()));
        _net->api.onReply("POST", "/pending-actions/:id/reject", FakeReply::json(200, Json::object()));
    }
    void cleanup() { _net.reset(); }

    void savingSendsAnEditOnlyWhenTheWordsChanged_data()
    {
        QTest::addColumn<QStringList>("steps"); // "edit", "type:<text>", "cancel"
        QTest::addColumn<Json>("body");
        QTest::newRow("as it is") << QStringList {} << Json::object();
        QTest::newRow("edit, cancel, save") << QStringList { "edit", "type:Mia", "cancel" } << Json::object();
        QTest::newRow("blanks at the ends") << QStringList { "edit", "type:  Maya \n" } << Json::object();
        QTest::newRow("emptied") << QStringList { "edit", "type:   " } << Json::object();
        QTest::newRow("changed") << QStringList { "edit", "type:  Maya Rose " }
                                 << Json { { "editedPayload",
                                        { { "captures",
                                            Json::array({ Json { { "content", "Maya Rose" } } }) } } } };
    }
    void savingSendsAnEditOnlyWhenTheWordsChanged()
    {
        QFETCH(QStringList, steps);
        QFETCH(Json, body);
        MemoryReviewSheet sheet(inputs(), calls());
        QSignalSpy decided(&sheet, &MemoryReviewSheet::decided);
        for (const QString& step : steps) {
            if (step == u"edit" || step == u"cancel")
                sheet.toggleEdit();
            else
                sheet.field()->setText(step.mid(5));
        }
        QCOMPARE(sheet.saveButton()->text(),
            sheet.isEditing() ? QStringLiteral("Save edits") : QStringLiteral("Save"));
        runTask(sheet.save());
        QCOMPARE(decided.size(), 1);
        QCOMPARE(decided.at(0).at(0).value<MemoryReviewResult>(), MemoryReviewResult::approved);
        const FakeRequest sent = _net->api.lastRequest("POST", "/pending-actions/:id/approve");
        QCOMPARE(sent.rawPath, QStringLiteral("/pending-actions/m%201/approve"));
        COMPARE_JSON(sent.json(), body);
    }

    void aFailureKeepsTheSheetOpenAndASecondTapWaits()
    {
        _net->api.onReply("POST", "/pending-actions/:id/approve", FakeReply::json(500, Json::object()));
        _net->api.onReply("POST", "/pending-actions/:id/reject", FakeReply::drop());
        MemoryReviewSheet sheet(inputs(), calls());
        QSignalSpy decided(&sheet, &MemoryReviewSheet::decided);
        auto first = sheet.save();
        QVERIFY(sheet.isBusy());
        QVERIFY(!sheet.discardButton()->isEnabled());
        runTask(sheet.save()); // ignored while the first runs
        runTask(sheet.discard());
        runTask(std::move(first));
        QCOMPARE(_net->api.count("POST", "/pending-actions/:id/approve"), 1);
        QCOMPARE(_net->api.count("POST", "/pending-actions/:id/reject"), 0);
        QCOMPARE(sheet.error(), QStringLiteral("Could not save — try again?"));
        QVERIFY(!sheet.isBusy());
        runTask(sheet.discard());
        QCOMPARE(sheet.error(), QStringLiteral("Could not discard — try again?"));
        QCOMPARE(decided.size(), 0);
        _net->api.onReply("POST", "/pending-actions/:id/reject", FakeReply::json(200, Json::object()));
        runTask(sheet.discard());
        QCOMPARE(decided.size(), 1);
        QCOMPARE(decided.at(0).at(0).value<MemoryReviewResult>(), MemoryReviewResult::rejected);
        QVERIFY(_net->api.lastRequest("POST", "/pending-actions/:id/reject").body.isEmpty());
    }

    void theSheetOpensWithTheBestTextItHas_data()
    {
        QTest::addColumn<Json>("capture");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("content") << Json { { "id", "1" }, { "title", "T" }, { "subtitle", "S" },
            { "meta", { { "content", "C" }, { "subjectName", "Acme" } } } }
                                 << "C"
                                 << "Acme · From our chats";
        QTest::newRow("subtitle") << Json { { "id", "1" }, { "title", "T" }, { "subtitle", "S" },
            { "meta", { { "content", 4 }, { "subjectName", "   " } } } }
                                  << "S"
                                  << "From our chats";
        QTest::newRow("title") << Json { { "id", "1" }, { "title", "T" } } << "T"
                               << "From our chats";
    }
    void theSheetOpensWithTheBestTextItHas()
    {
        QFETCH(Json, capture);
        QFETCH(QString, text);
        QFETCH(QString, line);
        const MemoryReviewSheet::Inputs in
            = memory_review::sheetInputs(HomeWidgetPreviewItem::fromJson(capture));
        QCOMPARE(in.captureText, text);
        QCOMPARE(MemoryReviewSheet::sourceLine(in.subjectName), line);
    }

    void aTileShowsItsUndecidedCapturesUnderTheirCaption()
    {
        HomeWidget widget;
        widget.id = QStringLiteral("memory");
        widget.title = QStringLiteral("Memory");
        widget.metadata = Json { { "pendingMemoryCaptures",
            Json::array({ Json { { "id", "a" }, { "title", "Maya" } }, 5,
                Json { { "id", "b" }, { "title", "Likes tea" }, { "subtitle", "From Tuesday" } } }) } };
        QWidget context;
        WidgetTileInputs in;
        in.widget = widget;
        in.size = WidgetTileSize::medium;
        WidgetTileLayout layout(in, 360, &context);
        QCOMPARE(layout.memoryCaptures().size(), 2);
        // The second capture's row answers a tap with its index.
        bool found = false;
        for (int y = 0; y < layout.height() && !found; y += 4) {
            const WidgetTileHit hit = layout.hitTest(QPointF(100, y));
            found = hit.kind == WidgetTileHit::Kind::memoryCapture && hit.index == 1;
        }
        QVERIFY(found);
        in.hiddenActionIds = { QStringLiteral("a"), QStringLiteral("b") };
        const WidgetTileLayout decided(in, 360, &context);
        QVERIFY(decided.memoryCaptures().isEmpty());
        QVERIFY(decided.height() < layout.height());

        widget.metadata = Json { { "pendingMemoryCaptures", Json { { "id", "a" } } } };
        in.widget = widget;
        QVERIFY(HomeWidgetPreview::pendingMemoryCaptures(widget).isEmpty());
    }
};

VESK_TEST_MAIN(TstMemoryReview)
#include "tst_memory_review.moc"
