// A note written on its own page or removed from the notes page, read by
// every open page that shows notes: the notes page and the menu's counts,
// against one fake server that keeps what was written.
#include "account_state/change_feed.h"
#include "buses/menu_counts_bus.h"
#include "fake_host.h"
#include "fake_wait.h"
#include "features/notes/note_detail_view_model.h"
#include "features/notes/notes_list_view_model.h"
#include "features/notes/notes_pages.h"
#include "net/dio_client.h"
#include "recording_presenter.h"
#include "signed_in_session.h"
#include "test_environment.h"
#include "ui/content/paginated_list_view.h"

#include <QTest>
#include <QTimeZone>

namespace {

void answer(FakeResponder& r, const Json& body)
{
    r.reply(200, { { "Content-Type", "application/json" } }, json::dump(body));
}

Json noteJson(const std::string& id, const std::string& title, const std::string& content)
{
    return Json { { "id", id }, { "title", title }, { "content", content }, { "tags", Json::array() },
        { "isPrivate", false }, { "createdAt", "2026-12-01T10:00:00Z" },
        { "updatedAt", "2026-12-02T10:00:00Z" } };
}

Json success(const Json& data)
{
    return Json { { "status", "success" }, { "data", data } };
}

// What the server holds: two notes.
struct World {
    QMap<QString, Json> notes { { "n1", noteJson("n1", "Rally", "800 members") },
        { "n2", noteJson("n2", "Shed", "Egg count") } };
    int made = 0;

    Json page() const
    {
        Json items = Json::array();
        for (const Json& note : notes)
            items.push_back(note);
        return success({ { "items", items },
            { "pagination",
                { { "page", 1 }, { "limit", 25 }, { "total", items.size() }, { "hasNext", false } } } });
    }
};

void serve(FakeHost& host, World& world)
{
    host.on("POST", QStringLiteral("/notes/bulk"), [&world](const FakeRequest& request, FakeResponder& r) {
        const Json body = request.json();
        for (const Json& id : body["noteIds"])
            world.notes.remove(QString::fromStdString(id.get<std::string>()));
        answer(r, Json { { "status", "success" }, { "message", "Notes deleted" } });
    });
    host.on("GET", QStringLiteral("/notes/:id"), [&world](const FakeRequest& request, FakeResponder& r) {
        answer(r, success(world.notes.value(request.param(QStringLiteral("id")))));
    });
    host.on("PUT", QStringLiteral("/notes/:id"), [&world](const FakeRequest& request, FakeResponder& r) {
        Json& note = world.notes[request.param(QStringLiteral("id"))];
        const Json body = request.json();
        note["title"] = body["title"];
        note["content"] = body["content"];
        answer(r, success(note));
    });
    host.on("DELETE", QStringLiteral("/notes/:id"), [&world](const FakeRequest& request, FakeResponder& r) {
        world.notes.remove(request.param(QStringLiteral("id")));
        answer(r, Json { { "status", "success" } });
    });
    host.on("GET", QStringLiteral("/notes"),
        [&world](const FakeRequest&, FakeResponder& r) { answer(r, world.page()); });
    host.on("POST", QStringLiteral("/notes"), [&world](const FakeRequest& request, FakeResponder& r) {
        const Json body = request.json();
        const std::string id = "new" + std::to_string(++world.made);
        world.notes[QString::fromStdString(id)]
            = noteJson(id, body["title"].get<std::string>(), body["content"].get<std::string>());
        answer(r, success(world.notes[QString::fromStdString(id)]));
    });
    host.onJson("GET", QStringLiteral("/dashboard/menu-counts"), 200,
        Json { { "status", "ok" }, { "data", Json::object() } });
}

// The notes page's cards as "id:content".
QStringList shownBy(const NotesPage& page)
{
    QStringList out;
    for (const Note& note : page.list()->items())
        out << note.id + u':' + note.content;
    return out;
}

} // namespace

class TstNoteChangesAcrossPages : public QObject {
    Q_OBJECT
    // The shared client (the menu's counts read through it) at one host.
    FakeHost _host;
    SignedInSession _signedIn;
    RecordingPresenter _presenter;

    NotesServices services()
    {
        NotesServices s;
        s.client = &DioClient::instance();
        s.userId = [] { return std::optional<QString>("me"); };
        s.push = [](QString) {};
        s.replace = [](QString) {};
        s.presenter = _presenter.presenter();
        s.askNoteDetails = [](NoteDetails start) -> QCoro::Task<std::optional<NoteDetails>> {
            start.title = QStringLiteral("Hall");
            co_return start;
        };
        s.now = [] { return QDateTime(QDate(2026, 3, 7), QTime(12, 0), QTimeZone::utc()); };
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_host.start());
        _signedIn.start(_host.url());
    }
    void init()
    {
        _host.clearRoutes();
        _host.clearRecord();
        _presenter.confirmAnswer = true;
    }
    void cleanup() { ChangeFeed::current().flush(); }

    // One write on a note's page over the notes page, or on the notes page
    // itself: the notes page reads its first page again once, the menu's
    // counts once, the note's page not again from the feed; the notes page
    // then shows what the server holds.
    void aWriteReachesEveryOpenPageOnce_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("note"); // whose page writes ("new": a note being written)
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("edited") << "edit"
                                << "n1" << QStringList { "n1:900 members", "n2:Egg count" };
        QTest::newRow("created") << "edit"
                                 << "new"
                                 << QStringList { "n1:800 members", "n2:Egg count", "new1:900 members" };
        QTest::newRow("deleted on its page") << "delete"
                                             << "n1" << QStringList { "n2:Egg count" };
        QTest::newRow("deleted on the notes page") << "bulk"
                                                   << "n1" << QStringList { "n2:Egg count" };
    }
    void aWriteReachesEveryOpenPageOnce()
    {
        QFETCH(QString, write);
        QFETCH(QString, note);
        QFETCH(QStringList, shown);
        World world;
        serve(_host, world);
        MenuCountsBus::instance(); // following the feed, as from the shell's start

        NotesPage page(services());
        page.resize(1000, 700);
        page.show();
        QTRY_COMPARE(page.list()->items().size(), 2);
        NoteDetailViewModel detail(note, services());
        detail.start();
        QTRY_VERIFY(!detail.state().loading());
        QVERIFY(fakeSettle());
        const int listBefore = _host.count("GET", QStringLiteral("/notes"));
        const int noteBefore = _host.count("GET", QStringLiteral("/notes/:id"));
        const int menuBefore = _host.count("GET", QStringLiteral("/dashboard/menu-counts"));

        if (write == u"edit") {
            detail.startEditing();
            detail.setContent(QStringLiteral("900 members"));
            detail.saveNote();
        } else if (write == u"delete") {
            detail.deleteNote();
        } else {
            page.viewModel()->longPress(Note::fromJson(world.notes.value(note)));
            page.viewModel()->deleteSelected();
        }

        QTRY_COMPARE(_host.count("GET", QStringLiteral("/dashboard/menu-counts")), menuBefore + 1);
        QTRY_COMPARE(_host.count("GET", QStringLiteral("/notes")), listBefore + 1);
        QVERIFY(fakeSettle());
        QTest::qWait(50);
        QCOMPARE(_host.count("GET", QStringLiteral("/dashboard/menu-counts")), menuBefore + 1);
        QCOMPARE(_host.count("GET", QStringLiteral("/notes")), listBefore + 1);
        QCOMPARE(_host.count("GET", QStringLiteral("/notes/:id")), noteBefore);
        QTRY_COMPARE(shownBy(page), shown);
    }
};

VESK_TEST_MAIN(TstNoteChangesAcrossPages)
#include "tst_note_changes_across_pages.moc"
