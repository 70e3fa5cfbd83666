#include "client_test_util.h"
#include "data/planning/memory_api.h"
#include "data/planning/note_service.h"
#include "data/planning/projects_service.h"
#include "data/planning/routines_service.h"
#include "data/planning/sequences_service.h"
#include "data/planning/skill_repository.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

const char* const kNoteFields = R"("createdAt":"2026-01-01T00:00:00Z","updatedAt":"2026-01-01T00:00:00Z")";

Json note(const QString& id, bool playbook)
{
    Json n = parsed((QStringLiteral(R"({"id":"%1",)").arg(id) + QLatin1String(kNoteFields) + QLatin1Char('}'))
                        .toUtf8()
                        .constData());
    if (playbook)
        n["tags"] = Json::array({ "playbook:business" });
    return n;
}

Json notesPage(int from, int count, bool playbooks, std::optional<bool> hasMore)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(note(QString::number(from + i), playbooks && i % 2 == 0));
    Json data { { "items", items } };
    if (hasMore)
        data["pagination"] = Json { { "hasMore", *hasMore } };
    return Json { { "status", "success" }, { "data", data } };
}

} // namespace

// The project, follow-up plan, check-in, note, memory and skills clients
// against a loopback host.
class TstWorkItemClients : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    // Projects, follow-up plans and check-ins read their lists the same way.
    void listRepliesOfEveryShape_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rows"); // -1: the call throws
        QTest::newRow("data list") << QByteArray(R"({"data":[{"id":"a"},"junk",{"id":"b"}]})") << 2;
        QTest::newRow("data items") << QByteArray(
            R"({"status":"whatever","data":{"items":[{"id":"a"},{"id":"b"}]}})")
                                    << 2;
        QTest::newRow("items null") << QByteArray(R"({"data":{"items":null}})") << 0;
        QTest::newRow("empty data") << QByteArray(R"({"data":{}})") << 0;
        QTest::newRow("data a number") << QByteArray(R"({"data":3})") << 0;
        QTest::newRow("bare list") << QByteArray(R"([{"id":"a"}])") << 0;
        QTest::newRow("html") << htmlPage << 0;
        QTest::newRow("items an object") << QByteArray(R"({"data":{"items":{"id":"a"}}})") << -1;
        QTest::newRow("record of wrong type") << QByteArray(R"({"data":[{"name":5}]})") << -1;
    }
    void listRepliesOfEveryShape()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, rows);
        serveRaw(_f->api, "GET", "/projects", 200, body);
        serveRaw(_f->api, "GET", "/sequences", 200, body);
        serveRaw(_f->api, "GET", "/routines", 200, body);
        ProjectsService projects(_f->client.get());
        SequencesService plans(_f->client.get());
        RoutinesService routines(_f->client.get());
        if (rows < 0) {
            QVERIFY(throwsFrom(projects.listProjects()));
            QVERIFY(throwsFrom(plans.listSequences()));
            QVERIFY(throwsFrom(routines.listRoutines()));
            QVERIFY(loggedLine(_f->debugLines, QStringLiteral("[ProjectsService] listProjects failed: ")));
            QVERIFY(loggedLine(_f->debugLines, QStringLiteral("[SequencesService] listSequences failed: ")));
            QVERIFY(loggedLine(_f->debugLines, QStringLiteral("[RoutinesService] listRoutines failed: ")));
            return;
        }
        QCOMPARE(runTask(projects.listProjects()).size(), rows);
        QCOMPARE(runTask(plans.listSequences()).size(), rows);
        QCOMPARE(runTask(routines.listRoutines()).size(), rows);
    }

    void projectsReadAndChange()
    {
        ProjectsService service(_f->client.get());
        const int before = _f->api.count();
        QVERIFY(!runTask(service.getProject(QStringLiteral("   "))));
        QCOMPARE(_f->api.count(), before);
        _f->api.onJson("PATCH", "/projects/:id", 200, parsed(R"({"data":{"id":"p1","status":"abandoned"}})"));
        QCOMPARE(runTask(service.setAside(QStringLiteral("p/1")))->status, ProjectStatus::abandoned);
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/projects/p%2F1"));
        QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(R"({"status":"abandoned"})"));
        runTask(service.updateProject(QStringLiteral("p1"), ProjectStatus::unknown));
        QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(R"({"status":"active"})"));
        _f->api.onJson(
            "GET", "/projects/:id/context", 200, parsed(R"({"data":{"files":[{"name":"a.docx"}]}})"));
        QCOMPARE(runTask(service.getContext(QStringLiteral("p1")))->files.size(), 1);
        _f->api.onJson("GET", "/projects/:id/context", 200, parsed(R"({"status":"success"})"));
        QVERIFY(!runTask(service.getContext(QStringLiteral("p1"))));
        // A failed read toasts unless it is asked to stay quiet.
        _f->api.onJson("GET", "/projects/:id/context", 500, parsed(R"({"message":"down"})"));
        const int toasts = _f->ui->count(QStringLiteral("toast:"));
        QVERIFY(throwsFrom(service.getContext(QStringLiteral("p1"), ProjectsService::Toast::suppressed)));
        QCOMPARE(_f->ui->count(QStringLiteral("toast:")), toasts);
        QVERIFY(throwsFrom(service.getContext(QStringLiteral("p1"))));
        QCOMPARE(_f->ui->count(QStringLiteral("toast:")), toasts + 1);
        _f->api.onJson("GET", "/projects/:id/members", 200, parsed(R"({"data":[{"memberKind":"task"}]})"));
        QCOMPARE(
            runTask(service.listMembers(QStringLiteral("p1"))).first().memberName, QStringLiteral("Unnamed"));
        serveRaw(_f->api, "DELETE", "/projects/:id", 500, htmlPage, "text/html");
        QVERIFY(throwsFrom(service.deleteProject(QStringLiteral("p1"))));
        QVERIFY(loggedLine(_f->debugLines, QStringLiteral("[ProjectsService] deleteProject(p1) failed: ")));
        serveRaw(_f->api, "GET", "/projects/:id", 404, R"({"message":"gone"})");
        QVERIFY(throwsFrom(service.getProject(QStringLiteral("p1"))));
    }

    void followUpPlansChangeStatus()
    {
        SequencesService service(_f->client.get());
        _f->api.onJson("PATCH", "/sequences/:id", 200, parsed(R"({"data":{"id":"s1","status":"PAUSED"}})"));
        QCOMPARE(runTask(service.pause(QStringLiteral("s1")))->status, SequenceStatus::paused);
        QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(R"({"status":"PAUSED"})"));
        runTask(service.resume(QStringLiteral("s1")));
        QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(R"({"status":"ACTIVE"})"));
        runTask(service.archive(QStringLiteral("s1")));
        QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(R"({"status":"ARCHIVED"})"));
        _f->api.onJson(
            "PATCH", "/sequences/:id/enrollments/:enrollment", 200, parsed(R"({"data":{"id":"e/1"}})"));
        QVERIFY(runTask(
            service.patchEnrollment(QStringLiteral("s1"), QStringLiteral("e/1"), EnrollmentStatus::stopped)));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/sequences/s1/enrollments/e%2F1"));
        QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(R"({"status":"STOPPED"})"));
        _f->api.onJson("PATCH", "/sequences/:id", 200, parsed(R"({"data":[]})"));
        QVERIFY(!runTask(service.pause(QStringLiteral("s1"))));
        serveRaw(_f->api, "PATCH", "/sequences/:id", 502, htmlPage, "text/html");
        QVERIFY(throwsFrom(service.pause(QStringLiteral("s1"))));
        QVERIFY(loggedLine(_f->debugLines, QStringLiteral("[SequencesService] patchStatus(s1) failed: ")));
        const int before = _f->api.count();
        QVERIFY(!runTask(service.getSequence(QStringLiteral(" "))));
        QCOMPARE(_f->api.count(), before);
    }

    // The three ready-made libraries share one envelope: "success" or nothing.
    void librariesWantTheSuccessEnvelope_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("entries"); // -1: the listing throws
        QTest::addColumn<bool>("imports");
        QTest::newRow("success")
            << 200 << QByteArray(R"({"status":"success","data":{"items":[{"tag":"t"},2],"created":true}})")
            << 1 << true;
        QTest::newRow("ok") << 200 << QByteArray(R"({"status":"ok","data":{"items":[{"tag":"t"}]}})") << 0
                            << false;
        QTest::newRow("null data") << 200 << QByteArray(R"({"status":"success","data":null})") << 0 << false;
        QTest::newRow("no items") << 200 << QByteArray(R"({"status":"success","data":{}})") << 0 << true;
        QTest::newRow("empty body") << 200 << QByteArray() << 0 << false;
        QTest::newRow("html") << 200 << htmlPage << 0 << false;
        QTest::newRow("items not a list")
            << 200 << QByteArray(R"({"status":"success","data":{"items":"x"}})") << -1 << true;
        QTest::newRow("404") << 404 << QByteArray(R"({"message":"none"})") << -1 << false;
    }
    void librariesWantTheSuccessEnvelope()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, entries);
        QFETCH(bool, imports);
        for (const char* path : { "/routines/library", "/sequences/library", "/notes/library" }) {
            serveRaw(_f->api, "GET", QString::fromLatin1(path), status, body);
            serveRaw(_f->api, "GET", QString::fromLatin1(path) + QStringLiteral("/:tag"), status, body);
            serveRaw(
                _f->api, "POST", QString::fromLatin1(path) + QStringLiteral("/:tag/import"), status, body);
        }
        RoutinesService routines(_f->client.get());
        SequencesService plans(_f->client.get());
        NoteRepository notes(_f->client.get());
        if (entries < 0) {
            QVERIFY(throwsFrom(routines.listLibrary()));
            QVERIFY(throwsFrom(plans.listLibrary()));
            QVERIFY(throwsFrom(notes.listPlaybookLibrary()));
        } else {
            QCOMPARE(runTask(routines.listLibrary()).size(), entries);
            QCOMPARE(runTask(plans.listLibrary()).size(), entries);
            QCOMPARE(runTask(notes.listPlaybookLibrary()).size(), entries);
        }
        QCOMPARE(runTask(plans.getLibraryEntry(QStringLiteral("a/b"))).has_value(), imports);
        QCOMPARE(runTask(notes.getLibraryPlaybook(QStringLiteral("a/b"))).has_value(), imports);
        if (imports) {
            QVERIFY(runTask(routines.importFromLibrary(QStringLiteral("t"))).created
                == (status == 200 && entries > 0));
            runTask(plans.importFromLibrary(QStringLiteral("t")));
            runTask(notes.importPlaybook(QStringLiteral("t")));
            QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/notes/library/t/import"));
            QVERIFY(_f->api.lastRequest().body.isEmpty());
        } else {
            QVERIFY(throwsFrom(routines.importFromLibrary(QStringLiteral("t"))));
            QVERIFY(throwsFrom(plans.importFromLibrary(QStringLiteral("t"))));
            QVERIFY(throwsFrom(notes.importPlaybook(QStringLiteral("t"))));
            if (status == 200) {
                QVERIFY(loggedLine(_f->debugLines,
                    QStringLiteral(
                        "[RoutinesService] importFromLibrary(t) failed: Failed to import check-in")));
                QVERIFY(loggedLine(_f->debugLines,
                    QStringLiteral(
                        "[SequencesService] importFromLibrary(t) failed: Failed to import follow-up plan")));
                QVERIFY(loggedLine(_f->debugLines,
                    QStringLiteral(
                        "[NoteRepository] Failed to import playbook t: Failed to import playbook")));
            }
        }
        QCOMPARE(_f->ui->count(QStringLiteral("toast:")), 0);
        for (const FakeRequest& request : _f->api.requests())
            QVERIFY(!request.rawPath.contains(QLatin1String("a/b")));
    }

    void checkInsRunPauseAndRemove()
    {
        RoutinesService service(_f->client.get());
        serveRaw(_f->api, "POST", "/routines/:id/trigger", 202, QByteArray());
        QVERIFY(runTask(service.trigger(QStringLiteral("r1"))));
        _f->api.onJson("PATCH", "/routines/:id", 200, parsed(R"({"data":{"id":"r1","status":"SCHEDULED"}})"));
        QCOMPARE(runTask(service.resume(QStringLiteral("r1")))->status, RoutineStatus::scheduled);
        QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(R"({"status":"SCHEDULED"})"));
        runTask(service.pause(QStringLiteral("r1")));
        QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(R"({"status":"PAUSED"})"));
        serveRaw(_f->api, "DELETE", "/routines/:id", 200, R"({"status":"error"})");
        QVERIFY(runTask(service.remove(QStringLiteral("r1"))));
        serveRaw(_f->api, "DELETE", "/routines/:id", 500, QByteArray());
        QVERIFY(throwsFrom(service.remove(QStringLiteral("r1"))));
        QVERIFY(loggedLine(_f->debugLines, QStringLiteral("[RoutinesService] remove(r1) failed: ")));
    }

    void notePagesAndSearch()
    {
        NoteRepository repo(_f->client.get());
        _f->api.onJson("GET", "/notes", 200, notesPage(1, 2, false, false));
        QCOMPARE(runTask(repo.getNotes({ 1, 20 }, QStringLiteral("  "))).items.size(), 2);
        QCOMPARE(_f->api.lastRequest().rawTarget, QStringLiteral("/notes?page=1&limit=20&search=%20%20"));
        runTask(repo.getNotes({ 1, 20 }, QString()));
        QCOMPARE(_f->api.lastRequest().rawTarget, QStringLiteral("/notes?page=1&limit=20"));
        _f->api.onJson("GET", "/notes", 200, parsed(R"({"status":"ok"})"));
        QCOMPARE(runTask(repo.getNotes({ 3, 10 })).pagination.page, 3);
        _f->api.onJson("GET", "/notes", 200, parsed(R"({"status":"success","data":{"items":[{"id":"n"}]}})"));
        QVERIFY(throwsFrom(repo.getNotes({ 1, 20 })));
        QVERIFY(loggedLine(_f->debugLines, QStringLiteral("[NoteRepository] Failed to fetch notes: ")));
    }

    void noteChangesAndTheirResults()
    {
        NoteRepository repo(_f->client.get());
        _f->api.onJson("POST", "/notes", 200,
            Json { { "status", "success" }, { "data", note(QStringLiteral("n1"), false) } });
        QVERIFY(runTask(
            repo.createNote(QStringLiteral("t"), QStringLiteral("c"), { QStringLiteral("a") }, true)));
        QCOMPARE(keysOf(_f->api.lastRequest().json()), words("title content tags isPrivate"));
        _f->api.onJson("GET", "/notes/:id", 200, parsed(R"({"status":"success","data":[]})"));
        QVERIFY(!runTask(repo.getNote(QStringLiteral("n1"))));
        QVERIFY(loggedLine(_f->debugLines, QStringLiteral("[NoteRepository] Failed to fetch note n1: ")));
        QVERIFY(!runTask(repo.getPlaybookNote(QStringLiteral("n1"))));
        for (const char* reply : { R"({"status":"ok"})", R"({})" }) {
            serveRaw(_f->api, "DELETE", "/notes/:id", 200, reply);
            QVERIFY(!runTask(repo.deleteNote(QStringLiteral("n1"))));
        }
        serveRaw(_f->api, "POST", "/notes/bulk", 200, R"({"status":"error"})");
        try {
            runTask(repo.performBulkAction(Json::object()));
            QFAIL("the bulk action should fail");
        } catch (const PlanningReplyError& e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                QStringLiteral("Failed to perform bulk action: Bulk action failed"));
        }
        _f->api.onJson("POST", "/notes/bulk", 200, parsed(R"({"status":"success","message":"2 deleted"})"));
        QCOMPARE_JSON(runTask(repo.performBulkAction(Json::object()))["message"], Json("2 deleted"));
        _f->api.onJson("POST", "/notes/feedback", 200, parsed(R"({"status":"success"})"));
        QVERIFY(runTask(repo.recordRelevanceFeedback(QStringLiteral("off"), QStringLiteral("u1"))));
        QCOMPARE_JSON(_f->api.lastRequest().json(),
            parsed(R"({"userId":"u1","feedbackType":"relevance","feedback":"off"})"));
    }

    void playbookNotesArePagedUntilTheEnd()
    {
        NoteRepository repo(_f->client.get());
        // A full page whose pagination says no more: one page.
        _f->api.onSequence("GET", "/notes", { FakeReply::json(200, notesPage(1, 100, true, false)) });
        QCOMPARE(runTask(repo.listPlaybookNotes()).size(), 50);
        QCOMPARE(_f->api.count("GET", "/notes"), 1);
        QCOMPARE(_f->api.lastRequest().rawTarget, QStringLiteral("/notes?page=1&limit=100"));
        // Without pagination a full page asks for the next one.
        _f->api.clearRecord();
        _f->api.onSequence("GET", "/notes",
            { FakeReply::json(200, notesPage(1, 100, true, std::nullopt)),
                FakeReply::json(200, notesPage(101, 3, true, std::nullopt)) });
        QCOMPARE(runTask(repo.listPlaybookNotes()).size(), 52);
        QCOMPARE(_f->api.count("GET", "/notes"), 2);
        // A failure on page 3 fails the whole listing.
        _f->api.clearRecord();
        _f->api.onSequence("GET", "/notes",
            { FakeReply::json(200, notesPage(1, 100, true, true)),
                FakeReply::json(200, notesPage(101, 100, true, true)),
                FakeReply::json(500, Json::object()) });
        QVERIFY(throwsFrom(repo.listPlaybookNotes()));
        QVERIFY(
            loggedLine(_f->debugLines, QStringLiteral("[NoteRepository] Failed to list playbook notes: ")));
        // The page cap ends a listing that never says it is done.
        _f->api.clearRecord();
        _f->api.onJson("GET", "/notes", 200, notesPage(1, 100, false, true));
        QVERIFY(runTask(repo.listPlaybookNotes()).isEmpty());
        QCOMPARE(_f->api.count("GET", "/notes"), 20);
        QVERIFY(loggedLine(_f->debugLines,
            QStringLiteral("[NoteRepository] listPlaybookNotes stopped at 20 pages (0 playbooks from 2000 "
                           "notes scanned)")));
    }

    void noteServiceChecksBeforeSending()
    {
        NoteService service(_f->client.get());
        QVERIFY(!runTask(service.createNote(QStringLiteral(" "), QStringLiteral("c"), {}, false)));
        QVERIFY(loggedLine(_f->debugLines, QStringLiteral("[NoteService] Note title cannot be empty")));
        QVERIFY(!runTask(
            service.updateNote(QStringLiteral("  "), QStringLiteral("t"), QStringLiteral("c"), {}, false)));
        QVERIFY(!runTask(service.deleteNote(QStringLiteral(" "))));
        QVERIFY(!runTask(service.getNote(QString())));
        QVERIFY(!runTask(service.recordRelevanceFeedback(QStringLiteral("x"), QString())));
        QCOMPARE(_f->api.count(), 0);
        _f->api.onJson("POST", "/notes", 200,
            Json { { "status", "success" }, { "data", note(QStringLiteral("n"), false) } });
        QVERIFY(runTask(service.createNote(QStringLiteral("  Title "), QStringLiteral(" c "),
            { QStringLiteral(" Sales"), QStringLiteral("sales "), QString(), QStringLiteral("Q3"),
                QStringLiteral("A"), QStringLiteral(" a ") },
            false)));
        QCOMPARE_JSON(_f->api.lastRequest().json(),
            parsed(R"({"title":"Title","content":"c","tags":["sales","q3","a"],"isPrivate":false})"));
        _f->api.onJson("POST", "/notes/feedback", 200, parsed(R"({"status":"success"})"));
        QVERIFY(
            runTask(service.recordRelevanceFeedback(QStringLiteral("  off target "), QStringLiteral(" u1"))));
        QCOMPARE_JSON(_f->api.lastRequest().json()["feedback"], Json("off target"));
        QCOMPARE_JSON(_f->api.lastRequest().json()["userId"], Json(" u1"));
        serveRaw(_f->api, "POST", "/notes/bulk", 500, htmlPage, "text/html");
        try {
            runTask(service.performBulkAction({ QStringLiteral("n1") }));
            QFAIL("the bulk action should fail");
        } catch (const PlanningReplyError& e) {
            QVERIFY(QString::fromUtf8(e.what()).startsWith(
                QStringLiteral("Failed to perform bulk action: Failed to perform bulk action: ")));
        }
        QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(R"({"noteIds":["n1"],"action":"delete"})"));
    }

    void memoryRepliesMustHoldData_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("inventoryError");
        QTest::addColumn<QString>("historyError");
        QTest::newRow("not an object")
            << QByteArray("[1]") << QStringLiteral("Unexpected memory inventory response shape")
            << QStringLiteral("Unexpected memory history response shape");
        QTest::newRow("html") << htmlPage << QStringLiteral("Unexpected memory inventory response shape")
                              << QStringLiteral("Unexpected memory history response shape");
        QTest::newRow("no data") << QByteArray(R"({"status":"success"})")
                                 << QStringLiteral("Memory inventory missing data field")
                                 << QStringLiteral("Memory history missing data field");
        QTest::newRow("chain an object") << QByteArray(R"({"data":{"chain":{}}})") << QString()
                                         << QStringLiteral("Memory history missing chain field");
    }
    void memoryRepliesMustHoldData()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, inventoryError);
        QFETCH(QString, historyError);
        serveRaw(_f->api, "GET", "/notes/memory", 200, body);
        serveRaw(_f->api, "POST", "/memory/recall", 200, body);
        MemoryApi api(_f->client.get());
        const std::optional<HttpError> inventory = failureOf(api.getInventory());
        QCOMPARE(inventory ? inventory->detail() : QString(), inventoryError);
        const std::optional<HttpError> history = failureOf(api.getHistory(QStringLiteral("m1")));
        QVERIFY(history);
        QCOMPARE(history->detail(), historyError);
        QVERIFY(!loggedLine(_f->debugLines, QStringLiteral("[MemoryApi]")));
    }

    void memoryRequestsCarryTheRightValues()
    {
        MemoryApi api(_f->client.get(), [] { return std::optional<QString>(QStringLiteral("user-1")); });
        _f->api.onJson("GET", "/notes/memory", 200,
            parsed(R"({"data":{"playbook":{"items":[{"id":"m","title":"T"}]}}})"));
        QVERIFY(!runTask(api.getInventory(QStringLiteral("   "))).isEmpty());
        QCOMPARE(_f->api.lastRequest().rawTarget, QStringLiteral("/notes/memory"));
        runTask(api.getInventory(QStringLiteral(" bakery ")));
        QCOMPARE(_f->api.lastRequest().queryValue(QStringLiteral("search")), QStringLiteral("bakery"));

        _f->api.onJson(
            "POST", "/memory/recall", 200, parsed(R"({"data":{"chain":[{"id":"v1","current":true},3]}})"));
        QCOMPARE(runTask(api.getHistory(QStringLiteral("m1"))).size(), 1);
        QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(R"({"userId":"user-1","historyFor":"m1"})"));
        _f->prefs->setString(MemoryApi::lastLeaderIdKey, QStringLiteral("leader-9"));
        runTask(api.getHistory(QStringLiteral("m1")));
        QCOMPARE_JSON(_f->api.lastRequest().json()["userId"], Json("leader-9"));

        _f->api.onJson("GET", "/memory/activity-report", 200, parsed(R"({"data":{"status":"ready"}})"));
        QCOMPARE_JSON(runTask(api.getActivityReport(QStringLiteral("last_week"), QString(), QString())),
            parsed(R"({"status":"ready"})"));
        QCOMPARE(_f->api.lastRequest().rawTarget, QStringLiteral("/memory/activity-report?window=last_week"));
        runTask(api.getActivityReport(
            QStringLiteral("yesterday"), QStringLiteral("mentions"), QStringLiteral("s1")));
        QCOMPARE(_f->api.lastRequest().rawTarget,
            QStringLiteral("/memory/activity-report?window=yesterday&subjectId=s1&module=mentions"));
        serveRaw(_f->api, "GET", "/memory/activity-report", 200, R"({"data":5})");
        QCOMPARE(failureOf(api.getActivityReport(QStringLiteral("yesterday")))->detail(),
            QStringLiteral("Activity report missing data field"));

        _f->api.onJson("PUT", "/notes/:id", 200, Json::object());
        runTask(api.updatePlaybook(QStringLiteral("n/1"), QStringLiteral(" c "), QStringLiteral("t")));
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/notes/n%2F1"));
        QCOMPARE_JSON(_f->api.lastRequest().json(), parsed(R"({"title":"t","content":" c "})"));
        serveRaw(_f->api, "DELETE", "/notes/:id", 404, R"({"message":"gone"})");
        QVERIFY(failureOf(api.deleteNote(QStringLiteral("n1"))));
    }

    void skillsCatalogueReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("items"); // -1: the call throws
        QTest::newRow("data list") << QByteArray(
            R"({"data":[{"key":"deck","status":"partial"},{"key":"doc"}]})")
                                   << 2;
        QTest::newRow("success without data") << QByteArray(R"({"success":true})") << 0;
        QTest::newRow("error without data") << QByteArray(R"({"status":"error"})") << 0;
        QTest::newRow("empty body") << QByteArray() << 0;
        QTest::newRow("bare list") << QByteArray(R"([{"key":"deck"}])") << -1;
        QTest::newRow("html") << htmlPage << -1;
        QTest::newRow("label a number") << QByteArray(R"({"data":[{"label":5}]})") << -1;
        QTest::newRow("item not an object") << QByteArray(R"({"data":["deck"]})") << -1;
    }
    void skillsCatalogueReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, items);
        serveRaw(_f->api, "GET", "/skills", 200, body);
        SkillRepository repo(_f->client.get());
        if (items < 0) {
            QVERIFY(throwsFrom(repo.list()));
            QVERIFY(loggedLine(_f->debugLines, QStringLiteral("[SkillRepository] list error: ")));
            return;
        }
        const QList<SkillCatalogItem> catalogue = runTask(repo.list());
        QCOMPARE(catalogue.size(), items);
        if (items)
            QCOMPARE(catalogue.at(1).status, QStringLiteral("tbd"));
    }
};

VESK_TEST_MAIN(TstWorkItemClients)
#include "tst_work_item_clients.moc"
