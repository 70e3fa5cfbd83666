#include "account_state/change_feed.h"
#include "buses/menu_counts_bus.h"
#include "features/playbooks/playbook_presentation.h"
#include "features/playbooks/playbooks_pages.h"
#include "features/playbooks/playbooks_view_models.h"
#include "feed_recorder.h"

#include "fake_wait.h"
#include "net/net_fixture.h"
#include "recording_presenter.h"
#include "test_environment.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;
namespace pp = playbook_presentation;

namespace {

Json strings(const QStringList& list)
{
    Json out = Json::array();
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

Json noteJson(const QString& id, const QString& title, const QStringList& tags,
    const QStringList& playbookTags, const QString& updatedAt = "2026-01-01T10:00:00Z",
    const QString& content = "Body")
{
    return Json { { "id", id.toStdString() }, { "title", title.toStdString() },
        { "content", content.toStdString() }, { "tags", strings(tags) },
        { "playbookTags", strings(playbookTags) }, { "isPrivate", false },
        { "createdAt", "2026-01-01T10:00:00Z" }, { "updatedAt", updatedAt.toStdString() } };
}

Json notesReply(const QList<Json>& notes)
{
    Json items = Json::array();
    for (const Json& n : notes)
        items.push_back(n);
    return Json { { "status", "success" },
        { "data", { { "items", items }, { "pagination", { { "page", 1 }, { "hasMore", false } } } } } };
}

PlaybookNoteEntry entry(const QStringList& tags, const QStringList& playbookTags)
{
    return PlaybookNoteEntry::fromJson(noteJson("n", "T", tags, playbookTags));
}

QDateTime at(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(23, 30), QTimeZone::utc());
}

Json libraryEntry(const QString& tag, const QString& title, const QString& vertical, bool imported = false)
{
    return Json { { "tag", tag.toStdString() }, { "title", title.toStdString() },
        { "vertical", vertical.toStdString() }, { "imported", imported } };
}

Json libraryReply(const QList<Json>& entries)
{
    Json items = Json::array();
    for (const Json& e : entries)
        items.push_back(e);
    return Json { { "status", "success" }, { "data", { { "items", items } } } };
}

} // namespace

class TstPlaybooks : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    RecordingPresenter _presenter;
    QStringList& _toasts = _presenter.shown;
    QStringList _pushed;
    QList<std::any> _popped;
    QStringList _composer;
    std::optional<bool>& _confirmAnswer = _presenter.confirmAnswer;
    std::any _pushResult;

    PlaybooksServices services()
    {
        PlaybooksServices s;
        s.client = _f->client.get();
        _presenter.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            return (toast.variant == ToastVariant::error ? u"error:"_s : u"ok:"_s) + toast.title;
        };
        _presenter.confirmLine = [](const FeaturePresenter::Confirm&) { return QString(); };
        s.presenter = _presenter.presenter();
        s.push = [this](QString location, RouteExtra) -> QCoro::Task<std::any> {
            _pushed << location;
            const std::any result = _pushResult;
            co_return result;
        };
        s.pop = [this](std::any result) { _popped << result; };
        s.focusComposer = [this](QString seed) { _composer << seed; };
        return s;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _toasts.clear();
        _pushed.clear();
        _popped.clear();
        _composer.clear();
        _confirmAnswer.reset();
        _pushResult.reset();
    }
    void cleanup()
    {
        ChangeFeed::current().flush();
        _f.reset();
    }

    void bucketsFollowTheFirstLineOfWork_data()
    {
        QTest::addColumn<QStringList>("playbookTags");
        QTest::addColumn<QString>("bucket");
        QTest::newRow("retail before growth") << QStringList { "x", "retail", "growth" } << "retail";
        QTest::newRow("no line of work") << QStringList { "x", "linkedin" } << pp::generalBucket;
        QTest::newRow("none at all") << QStringList {} << pp::generalBucket;
        QTest::newRow("politics") << QStringList { "politics" } << "politics";
    }
    void bucketsFollowTheFirstLineOfWork()
    {
        QFETCH(QStringList, playbookTags);
        QFETCH(QString, bucket);
        QCOMPARE(pp::bucketFor(entry({ "playbook:business" }, playbookTags)), bucket);
    }

    void summariesAndTitles()
    {
        const QString long121 = QString(119, u'a') + u" b"_s; // 121 characters
        const QString exact120 = QString(120, u'c');
        const QList<std::pair<QString, QString>> cases {
            { "\n\n  First line  \nsecond", "First line" },
            { exact120, exact120 },
            { long121, QString(119, u'a') + u"…"_s }, // trailing blank dropped before the ellipsis
            { "## One\nThe chapter body\n", "1 chapter · The chapter body" },
            { "Intro\n## A\nx\n## B\ny", "2 chapters · Intro" },
            { "## A\n\n## B\n", "2 chapters" },
            { "   ", "" },
        };
        for (const auto& [content, line] : cases) {
            Note note = entry({}, {}).note;
            note.content = content;
            QCOMPARE(pp::summaryLine(note), line);
        }
        Note blank = entry({}, {}).note;
        blank.title = "   ";
        QCOMPARE(pp::rowTitle(blank), u"(untitled playbook)"_s);
    }

    void validityWordingOnRowsAndChips()
    {
        const std::optional<QDateTime> none;
        const auto from = std::optional<QDateTime>(at(2025, 3, 3));
        const auto until = std::optional<QDateTime>(at(2025, 4, 30));
        QCOMPARE(pp::validityLine(from, until), u"Valid from 3 Mar 2025 until 30 Apr 2025"_s);
        QCOMPARE(pp::validityLine(from, none), u"Valid from 3 Mar 2025"_s);
        QCOMPARE(pp::validityLine(none, until), u"Valid until 30 Apr 2025"_s);
        QCOMPARE(pp::validityLine(none, none), QString());
        QCOMPARE(pp::validityLabel(from, until), u"Valid 3 Mar 2025 – 30 Apr 2025"_s);
        QCOMPARE(pp::validityLabel(none, until), u"Valid until 30 Apr 2025"_s);
        // The date stays in the zone it carries (23:30 UTC is not moved to the next day).
        QCOMPARE(pp::formatDate(at(2025, 12, 31)), u"31 Dec 2025"_s);

        PlaybookNoteEntry temporary = entry({ "playbook:temporary" }, { "restaurant", "x" });
        PlaybookNoteEntry standing = entry({ "playbook:business" }, {});
        QCOMPARE(pp::rowValidity(temporary), QString()); // temporary without dates
        QCOMPARE(pp::metaChips(temporary), (QStringList { "Restaurant", "Twitter", "Yours" }));
        temporary.validUntil = until;
        standing.validFrom = from;
        standing.validUntil = until;
        QCOMPARE(pp::rowValidity(temporary), u"Valid until 30 Apr 2025"_s);
        QCOMPARE(pp::rowValidity(standing), QString()); // not temporary: never shown
        QCOMPARE(pp::metaChips(temporary).last(), u"Valid until 30 Apr 2025"_s);
        QCOMPARE(pp::metaChips(standing), QStringList { "Yours" });
    }

    void verticalLabels()
    {
        QCOMPARE(pp::verticalLabel("real_estate"), u"Real Estate"_s);
        QCOMPARE(pp::verticalLabel("e-commerce"), u"E Commerce"_s);
        QCOMPARE(pp::verticalLabel("__a--b"), u"A B"_s);
        QCOMPARE(pp::verticalLabel(""), u"Other"_s);
    }

    void theSetupPageGroupsSortsAndFilters()
    {
        _f->api.onJson("GET", "/notes", 200,
            notesReply({ noteJson("old", "Old retail", { "playbook:business" }, { "retail" },
                             "2026-01-01T10:00:00Z"),
                noteJson("new", "New retail", { "playbook:business" }, { "retail", "growth" },
                    "2026-02-01T10:00:00Z"),
                noteJson("g", "General one", { "playbook:business" }, {}, "2026-01-05T10:00:00Z",
                    "Mentions PIZZA"),
                noteJson("p", "Speeches", { "playbook:business" }, { "politics" }),
                noteJson("plain", "Not a playbook", {}, {}) }));
        PlaybooksSetupViewModel vm(services());
        vm.start();
        QVERIFY(vm.state().sections.isLoading());
        QTRY_VERIFY(vm.state().sections.isSettled());
        QVERIFY(vm.headerShown());
        QCOMPARE(vm.visibleSections(), (QStringList { "retail", "politics", pp::generalBucket }));
        const QList<PlaybookNoteEntry> retail = vm.visibleEntries("retail");
        QCOMPARE(retail.size(), 2);
        QCOMPARE(retail.first().note.id, u"new"_s); // newest first
        vm.setSearchText("  pizza ");
        QCOMPARE(vm.visibleSections(), QStringList { pp::generalBucket }); // content matches too
        vm.setSearchText("   ");
        QCOMPARE(vm.visibleSections().size(), 3);
        vm.setCategory(u"politics"_s);
        QCOMPARE(vm.categoryLabel(), u"Politics"_s);
        vm.setSearchText("retail");
        QVERIFY(vm.visibleSections().isEmpty()); // the no-match text; the header stays
        QVERIFY(vm.headerShown());
    }

    void theSetupPageShowsTheNoMatchLineOnlyWhenNothingMatches()
    {
        _f->api.onJson("GET", "/notes", 200,
            notesReply({ noteJson("a", "Alpha", { "playbook:business" }, { "retail" }),
                noteJson("b", "Beta", { "playbook:business" }, {}) }));
        PlaybooksSetupPage page(services());
        page.resize(1000, 700);
        page.show();
        QTRY_VERIFY(page.noMatchLabel());
        QVERIFY(fakeSettle()); // the layout's late show of new rows has run
        QVERIFY(page.noMatchLabel()->isHidden());
        page.viewModel()->setSearchText("zzz");
        QVERIFY(!page.noMatchLabel()->isHidden());
        page.viewModel()->setSearchText("alp");
        QVERIFY(page.noMatchLabel()->isHidden());
    }

    void onlyAGoalsChangeReloadsAndItIsSilent()
    {
        _f->api.onJson("GET", "/notes", 200, notesReply({ noteJson("a", "A", { "playbook:business" }, {}) }));
        PlaybooksSetupViewModel vm(services());
        vm.start();
        QTRY_VERIFY(vm.state().sections.isSettled());
        QCOMPARE(_f->api.count("GET", "/notes"), 1);
        ChangeFeed::current().publish(ChangeKind::subject, QString(), ChangeWhat::updated);
        ChangeFeed::current().publish(ChangeKind::sourceAdapter, QString(), ChangeWhat::updated);
        QVERIFY(fakeSettle());
        QCOMPARE(_f->api.count("GET", "/notes"), 1);
        bool sawLoading = false;
        connect(&vm, &ViewModel::changed, this,
            [&] { sawLoading = sawLoading || vm.state().sections.isLoading(); });
        ChangeFeed::current().publish(ChangeKind::goal, QString(), ChangeWhat::updated);
        QTRY_COMPARE(_f->api.count("GET", "/notes"), 2);
        QVERIFY(fakeSettle());
        QVERIFY(!sawLoading);

        // A failed load keeps the sections and sets the error.
        _f->api.clearRoutes();
        _f->api.onJson("GET", "/notes", 500, Json { { "status", "error" } });
        vm.load(true);
        QTRY_VERIFY(vm.state().sections.hasFailed());
        QCOMPARE(vm.state().sections.error(), u"Failed to load. Pull to retry."_s);
        QCOMPARE(vm.state().sections.valueOr().size(), 1);
    }

    void removingTheLastPlaybookEmptiesThePage()
    {
        _f->api.onJson("GET", "/notes", 200,
            notesReply({ noteJson("a/1", "A", { "playbook:business" }, { "retail" }) }));
        _f->api.onJson("DELETE", "/notes/:id", 200, Json { { "status", "success" } });
        PlaybooksSetupViewModel vm(services());
        vm.start();
        QTRY_VERIFY(vm.state().sections.isSettled());
        const PlaybookNoteEntry only = vm.visibleEntries("retail").first();
        _confirmAnswer = false;
        vm.deleteEntry(only);
        QVERIFY(fakeSettle());
        QCOMPARE(_f->api.count("DELETE", "/notes/:id"), 0);
        _confirmAnswer = true;
        vm.deleteEntry(only);
        QTRY_COMPARE(_toasts, QStringList { "ok:Playbook removed." });
        QCOMPARE(_f->api.lastRequest().rawPath, u"/notes/a%2F1"_s);
        QVERIFY(vm.isEmpty());
        QVERIFY(!vm.headerShown());

        vm.openReader(only);
        vm.openLibrary();
        vm.summonAdd();
        QCOMPARE(_pushed, (QStringList { "/profile/playbooks/a%2F1", "/profile/playbooks/library" }));
        QCOMPARE(_composer, QStringList { "I have a playbook: " });
    }

    // One playbook write on one page: each other open page that shows
    // playbooks (the playbooks page, the library) and the menu's counts
    // read again once; the page that wrote shows the answer itself.
    void aPlaybookWriteReachesTheOpenPagesOnce_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<int>("setupReads"); // GET /notes after the write
        QTest::addColumn<QString>("title"); // what the playbooks page shows of "a/1" afterwards
        QTest::newRow("taken on its read page") << "read" << 1 << "A";
        QTest::newRow("edited on its reader page") << "reader" << 1 << "A, edited";
        QTest::newRow("edited on the playbooks page") << "setup edit" << 0 << "A, edited";
        QTest::newRow("removed on the playbooks page") << "setup delete" << 0 << "";
    }
    void aPlaybookWriteReachesTheOpenPagesOnce()
    {
        QFETCH(QString, writer);
        QFETCH(int, setupReads);
        QFETCH(QString, title);
        auto title1 = std::make_shared<QString>(u"A"_s);
        _f->api.on("GET", "/notes", [title1](const FakeRequest&, FakeResponder& r) {
            QList<Json> notes;
            if (!title1->isEmpty())
                notes << noteJson("a/1", *title1, { "playbook:business" }, { "retail" });
            r.reply(200, { { "Content-Type", "application/json" } }, json::dump(notesReply(notes)));
        });
        _f->api.onJson("GET", "/notes/library", 200, libraryReply({ libraryEntry("t", "T", "retail") }));
        _f->api.onJson("POST", "/notes/library/:tag/import", 200,
            Json { { "status", "success" }, { "data", Json::object() } });
        _f->api.on("DELETE", "/notes/:id", [title1](const FakeRequest&, FakeResponder& r) {
            title1->clear();
            r.reply(200, { { "Content-Type", "application/json" } }, R"({"status":"success"})");
        });
        int menuFetches = 0;
        MenuCountsBus::instance().setFetchForTesting([&menuFetches]() -> QCoro::Task<Json> {
            ++menuFetches;
            co_return Json { { "status", "ok" }, { "data", Json::object() } };
        });
        PlaybooksServices s = services();
        // The edit sheet saves "A, edited" as the server would.
        s.editSheet = [title1](Note note, NoteRepository*) -> QCoro::Task<std::optional<Note>> {
            *title1 = u"A, edited"_s;
            note.title = *title1;
            co_return note;
        };
        _confirmAnswer = true;

        PlaybooksSetupViewModel setup(s);
        setup.start();
        PlaybookLibraryViewModel library(s);
        library.load();
        QTRY_VERIFY(setup.state().sections.isSettled() && library.state().entries.isSettled());
        QVERIFY(fakeSettle());
        const int setupBefore = _f->api.count("GET", "/notes");
        const int libraryBefore = _f->api.count("GET", "/notes/library");
        const int menuBefore = menuFetches;
        const PlaybookNoteEntry shown = setup.visibleEntries("retail").first();

        std::unique_ptr<QObject> page;
        if (writer == u"read") {
            auto* read = new PlaybookReadViewModel(u"t"_s, library.entries().first(), s);
            page.reset(read);
            read->importPlaybook();
        } else if (writer == u"reader") {
            auto* reader = new PlaybookReaderViewModel(u"a/1"_s, shown, s);
            page.reset(reader);
            reader->edit();
        } else if (writer == u"setup edit") {
            setup.editEntry(shown);
        } else {
            setup.deleteEntry(shown);
        }
        QTRY_COMPARE(menuFetches, menuBefore + 1);
        QTRY_COMPARE(_f->api.count("GET", "/notes/library"), libraryBefore + 1);
        QTRY_COMPARE(_f->api.count("GET", "/notes"), setupBefore + setupReads);
        QVERIFY(fakeSettle());
        QCOMPARE(menuFetches, menuBefore + 1);
        QCOMPARE(_f->api.count("GET", "/notes/library"), libraryBefore + 1);
        QCOMPARE(_f->api.count("GET", "/notes"), setupBefore + setupReads);
        const QList<PlaybookNoteEntry> rows = setup.visibleEntries("retail");
        QCOMPARE(rows.isEmpty() ? QString() : rows.first().note.title, title);
        MenuCountsBus::instance().setFetchForTesting({});
    }

    void theReaderKeepsAHeldEntry_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("playbook");
        QTest::addColumn<QString>("error"); // empty: none
        QTest::addColumn<QString>("title");
        QTest::newRow("held, fetched") << true << 200 << true << ""
                                       << "Fresh";
        QTest::newRow("held, failed") << true << 500 << true << ""
                                      << "Given";
        QTest::newRow("held, not a playbook") << true << 200 << false << ""
                                              << "Given";
        QTest::newRow("by id, fetched") << false << 200 << true << ""
                                        << "Fresh";
        QTest::newRow("by id, failed") << false << 404 << true << "Couldn't load this playbook. Try again."
                                       << "Playbook";
        QTest::newRow("by id, ordinary note") << false << 200 << false << "This isn't a playbook."
                                              << "Playbook";
    }
    void theReaderKeepsAHeldEntry()
    {
        QFETCH(bool, held);
        QFETCH(int, status);
        QFETCH(bool, playbook);
        QFETCH(QString, error);
        QFETCH(QString, title);
        const Json fresh
            = noteJson("n1", "Fresh", playbook ? QStringList { "playbook:business" } : QStringList {}, {});
        _f->api.onJson("GET", "/notes/:id", status,
            status == 200 ? Json { { "status", "success" }, { "data", fresh } }
                          : Json { { "status", "error" } });
        std::optional<PlaybookNoteEntry> given;
        if (held)
            given = PlaybookNoteEntry::fromJson(noteJson("n1", "Given", { "playbook:business" }, {}));
        PlaybookReaderViewModel vm("n1", given, services());
        QCOMPARE(vm.state().loading(), !held); // a held entry shows at once
        QSignalSpy changes(&vm, &ViewModel::changed);
        vm.load();
        QTRY_COMPARE(changes.count(), held ? 1 : 2); // without an entry the skeleton shows first
        QVERIFY(!vm.state().loading());
        QCOMPARE(_f->api.count("GET", "/notes/:id"), 1);
        QCOMPARE(vm.state().error().value_or(QString()), error);
        QCOMPARE(vm.title(), title);
    }

    void theLibraryRunsOneImportAtATime()
    {
        _f->api.onJson("GET", "/notes/library", 200,
            libraryReply({ libraryEntry("a", "Restaurant footfall", "restaurant"),
                libraryEntry("b", "Homes", "real_estate"), libraryEntry("c", "Shop", "retail", true),
                libraryEntry("d", "Misc", ""), libraryEntry("e", "More food", "restaurant") }));
        QList<FakeResponder> held;
        _f->api.on(
            "POST", "/notes/library/:tag/import", [&](const FakeRequest&, FakeResponder& r) { held << r; });
        PlaybookLibraryViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().entries.isSettled());
        QCOMPARE(vm.verticalOrder(), (QStringList { "restaurant", "real_estate", "retail", "" }));
        vm.setSearchText("ESTATE");
        QCOMPARE(vm.filteredIndexes(), QList<int> { 1 });
        vm.setSearchText({});
        vm.setVertical(QString());
        QCOMPARE(vm.filteredIndexes(), QList<int> { 3 });
        QCOMPARE(vm.verticalFilterLabel(), u"Other"_s);
        vm.setVertical(std::nullopt);

        vm.importEntry("a");
        vm.importEntry("b"); // refused while "a" runs
        vm.importEntry("c"); // already imported
        QTRY_COMPARE(held.size(), 1);
        QVERIFY(fakeSettle());
        QCOMPARE(held.size(), 1);
        QCOMPARE(vm.state().importing, std::optional<QString>(u"a"_s));
        QVERIFY(!vm.canImport(vm.entries().at(1)));
        QVERIFY(_f->api.lastRequest().body.isEmpty()); // no body
        held.first().send(FakeReply::json(200, Json { { "status", "success" }, { "data", Json::object() } }));
        QTRY_VERIFY(!vm.state().importing);
        QVERIFY(vm.entries().at(0).imported);
        QCOMPARE(_toasts, QStringList { "ok:Added to your playbooks." });
        QCOMPARE(_f->api.count("GET", "/notes/library"), 1); // no reload after an import

        vm.importEntry("b");
        QTRY_COMPARE(held.size(), 2);
        held.last().send(FakeReply::json(500, Json { { "status", "error" } }));
        QTRY_VERIFY(!vm.state().importing);
        QCOMPARE(_toasts.last(), u"error:Couldn't add this playbook. Please try again."_s);
        QVERIFY(vm.canImport(vm.entries().at(1)));
    }

    void aReadPageThatImportedReloadsTheLibrarySilently()
    {
        _f->api.onJson("GET", "/notes/library", 200, libraryReply({ libraryEntry("a b", "A", "retail") }));
        PlaybookLibraryViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().entries.isSettled());
        vm.openRead(vm.entries().first());
        QVERIFY(fakeSettle());
        QCOMPARE(_f->api.count("GET", "/notes/library"), 1);
        QCOMPARE(_pushed.first(), u"/profile/playbooks/library/a%20b"_s);
        // Imported on the read page: the library and the setup page, both
        // open, each read once.
        _f->api.onJson("GET", "/notes", 200, notesReply({}));
        PlaybooksSetupViewModel setup(services());
        setup.start();
        QTRY_VERIFY(setup.state().sections.isSettled());
        _f->api.onJson("POST", "/notes/library/:tag/import", 200,
            Json { { "status", "success" }, { "data", Json::object() } });
        PlaybookReadViewModel read(u"a b"_s, vm.entries().first(), services());
        read.importPlaybook();
        QTRY_COMPARE(_f->api.count("GET", "/notes/library"), 2);
        QTRY_COMPARE(_f->api.count("GET", "/notes"), 2);
        QVERIFY(!vm.state().entries.isLoading());
        QVERIFY(fakeSettle());
        QCOMPARE(_f->api.count("GET", "/notes/library"), 2);
        QCOMPARE(_f->api.count("GET", "/notes"), 2);
    }

    void theReadPageImportsAndTellsTheFeed()
    {
        _f->api.onJson("GET", "/notes/library/:tag", 200,
            Json { { "status", "success" }, { "data", { { "title", "  " }, { "content", "# Hi" } } } });
        _f->api.onJson("POST", "/notes/library/:tag/import", 200,
            Json { { "status", "success" }, { "data", Json::object() } });
        PlaybookLibraryEntry given
            = PlaybookLibraryEntry::fromJson(libraryEntry("t", "From list", "real_estate"));
        PlaybookReadViewModel vm("t", given, services());
        QVERIFY(!vm.state().imported);
        vm.load();
        QTRY_VERIFY(vm.state().detail.isSettled());
        QCOMPARE(vm.title(), u"From list"_s); // blank detail title falls back to the entry
        QCOMPARE(vm.verticalLabel(), u"Real Estate"_s);
        FeedRecorder feed({ ChangeKind::playbook });
        vm.importPlaybook();
        vm.importPlaybook();
        QTRY_VERIFY(vm.state().imported);
        QCOMPARE(_f->api.count("POST", "/notes/library/:tag/import"), 1);
        QTRY_COMPARE(
            feed.changes, QList<Change>({ Change { ChangeKind::playbook, u"t"_s, ChangeWhat::created } }));
        vm.leave();
        QCOMPARE(_popped.size(), 1);
        QVERIFY(!_popped.first().has_value());

        given.imported = true;
        PlaybookReadViewModel already("t", given, services());
        QVERIFY(already.state().imported);
        already.importPlaybook();
        QVERIFY(fakeSettle());
        QCOMPARE(_f->api.count("POST", "/notes/library/:tag/import"), 1);
        PlaybookReadViewModel bare("t", std::nullopt, services());
        QCOMPARE(bare.verticalLabel(), u"Other"_s);
        QCOMPARE(bare.title(), u"Playbook"_s);
    }
};

VESK_TEST_MAIN(TstPlaybooks)
#include "tst_playbooks.moc"
