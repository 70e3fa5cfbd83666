// "Open studio" on a created story project: the project fetch, where it
// leads (the manuscript in the studio, or the projects page), the tapped
// line going away meanwhile, and the spinner in the link's place.

#include "chat_view_fixture.h"
#include "features/chat/studio_link.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/artifact_panel/artifact_panel_services.h"
#include "ui/chat_cards/chat_card_intents.h"
#include "ui/chat_cards/resolved_interrupt_bar.h"
#include "ui/kit/circular_loader.h"

#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

struct Led {
    QStringList pages; // fixed list pages
    QStringList pushed; // pages stacked on top
    QStringList projectIds; // the project id each push carried
};

studio_link::Seams recording(Led& led)
{
    studio_link::Seams seams;
    seams.openPage = [&led](const QString& location) { led.pages << location; };
    seams.push = [&led](const QString& location, RouteExtra extra) {
        led.pushed << location;
        const auto* payload = extra.get<ManuscriptOpenPayload>();
        led.projectIds << (payload ? payload->projectId : QStringLiteral("<none>"));
    };
    return seams;
}

Json project(const char* id, bool hasManuscript, const Json& uploadId)
{
    Json p = { { "id", id }, { "name", "The Lighthouse" }, { "status", "active" },
        { "hasManuscript", hasManuscript } };
    if (!uploadId.is_null())
        p["manuscriptFileUploadId"] = uploadId;
    return Json { { "data", p } };
}

// A decided story-project proposal whose line leads to `projectId`.
ResolvedInterruptContent storyOutcome(const QString& projectId)
{
    ResolvedInterruptContent content;
    content.label = QStringLiteral("Approved");
    content.hasEntityGap = true;
    ResolvedInterruptContent::EntityLine line;
    line.name = QStringLiteral("The Lighthouse");
    line.linkLabel = QStringLiteral("Open studio");
    line.route = QStringLiteral("/projects");
    line.studio = true;
    line.projectId = projectId;
    content.entities << line;
    return content;
}

} // namespace

class TstChatStudioLink : public QObject {
    Q_OBJECT

    ChatViewFixture _fx;

private Q_SLOTS:
    void initTestCase() { QVERIFY(_fx.start()); }
    void init() { _fx.reset(); }
    void cleanup() { ChatCardIntents::instance().setStudioOpener({}); }

    void whereTheLinkLeads_data()
    {
        QTest::addColumn<QString>("projectId");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("pushed");
        QTest::addColumn<int>("fetches");
        const QStringList projects { QStringLiteral("/projects") };
        QTest::newRow("a manuscript opens in the studio")
            << "proj-2" << 200 << QByteArray::fromStdString(project("proj-2", true, "file 77").dump())
            << QStringList {} << QStringList { QStringLiteral("/documents/manuscript/file%2077/editor") }
            << 1;
        QTest::newRow("no manuscript")
            << "proj-1" << 200 << QByteArray::fromStdString(project("proj-1", false, "file-1").dump())
            << projects << QStringList {} << 1;
        QTest::newRow("a manuscript without its upload")
            << "proj-1" << 200 << QByteArray::fromStdString(project("proj-1", true, Json()).dump())
            << projects << QStringList {} << 1;
        QTest::newRow("an empty upload id")
            << "proj-1" << 200 << QByteArray::fromStdString(project("proj-1", true, "").dump()) << projects
            << QStringList {} << 1;
        QTest::newRow("no project in the answer")
            << "proj-1" << 200 << QByteArray(R"({"data":null})") << projects << QStringList {} << 1;
        QTest::newRow("the fetch fails")
            << "proj-1" << 404 << QByteArray(R"({"message":"gone"})") << projects << QStringList {} << 1;
        QTest::newRow("no project id: no fetch")
            << "" << 200 << QByteArray() << projects << QStringList {} << 0;
    }
    void whereTheLinkLeads()
    {
        QFETCH(QString, projectId);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, pages);
        QFETCH(QStringList, pushed);
        QFETCH(int, fetches);
        _fx.host.onReply("GET", "/projects/:id", FakeReply::text(status, body, "application/json"));
        Led led;
        QWidget context;
        runTask(studio_link::open(projectId, QPointer<const QWidget>(&context), recording(led)));
        QCOMPARE(led.pages, pages);
        QCOMPARE(led.pushed, pushed);
        QCOMPARE(_fx.host.count("GET", "/projects/:id"), fetches);
        if (!pushed.isEmpty())
            QCOMPARE(led.projectIds, QStringList { projectId });
    }

    // The line left the screen while the project was fetched: nothing opens.
    void aLineThatWentAwayLeadsNowhere()
    {
        FakeReply slow = FakeReply::json(200, project("proj-2", true, "file-77"));
        slow.delayMs = 150;
        _fx.host.onReply("GET", "/projects/:id", slow);
        Led led;
        auto context = std::make_unique<QWidget>();
        QTimer::singleShot(30, [&] { context.reset(); });
        runTask(studio_link::open(
            QStringLiteral("proj-2"), QPointer<const QWidget>(context.get()), recording(led)));
        QCOMPARE(_fx.host.count("GET", "/projects/:id"), 1);
        QVERIFY(led.pages.isEmpty());
        QVERIFY(led.pushed.isEmpty());
    }

    // On the bar: a spinner in the link's place while the opener runs, no
    // second opening meanwhile, and the link back afterwards.
    void theLinkSpinsWhileItOpens()
    {
        int calls = 0;
        bool release = false;
        QString asked;
        ChatCardIntents::instance().setStudioOpener(
            [&](QString projectId, QPointer<const QWidget> context) -> QCoro::Task<> {
                ++calls;
                asked = projectId;
                Q_UNUSED(context);
                while (!release)
                    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            });
        ResolvedInterruptBar bar(storyOutcome(QStringLiteral("proj-2")));
        bar.setOpen(true);
        bar.show();
        QWidget* link = bar.findChild<QWidget*>(QStringLiteral("studioLink"));
        auto* spinner = bar.findChild<CircularLoader*>(QStringLiteral("studioOpening"));
        QVERIFY(link && spinner);
        QVERIFY(link->isVisible() && !spinner->isVisible());
        QMetaObject::invokeMethod(link, "activated");
        QCOMPARE(calls, 1);
        QCOMPARE(asked, QStringLiteral("proj-2"));
        QVERIFY(!link->isVisible() && spinner->isVisible());
        QMetaObject::invokeMethod(link, "activated");
        QCOMPARE(calls, 1);
        release = true;
        QTRY_VERIFY(link->isVisible());
        QVERIFY(!spinner->isVisible());
    }

    // Without a project id the line leads to the projects page at once.
    void withoutAnIdTheProjectsPageAtOnce()
    {
        int calls = 0;
        ChatCardIntents::instance().setStudioOpener([&](QString, QPointer<const QWidget>) -> QCoro::Task<> {
            ++calls;
            co_return;
        });
        QSignalSpy routes(&ChatCardIntents::instance(), &ChatCardIntents::routeRequested);
        ResolvedInterruptBar bar(storyOutcome(QString()));
        bar.setOpen(true);
        bar.show();
        QVERIFY(!bar.findChild<CircularLoader*>(QStringLiteral("studioOpening")));
        QWidget* link = bar.findChild<QWidget*>(QStringLiteral("studioLink"));
        QVERIFY(link);
        QMetaObject::invokeMethod(link, "activated");
        QCOMPARE(routes.count(), 1);
        QCOMPARE(routes.first().first().toString(), QStringLiteral("/projects"));
        QCOMPARE(calls, 0);
    }
};

VESK_TEST_MAIN(TstChatStudioLink)
#include "tst_chat_studio_link.moc"
