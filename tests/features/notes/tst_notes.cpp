#include "account_state/change_feed.h"
#include "account_state/team_context_view_model.h"
#include "features/notes/memory_view_model.h"
#include "features/notes/note_detail_view_model.h"
#include "features/notes/notes_list_view_model.h"
#include "features/notes/notes_pages.h"
#include "feed_recorder.h"
#include "ui/composer/composer_clearance.h"
#include "ui/composer/contextual_list_view.h"
#include "ui/content/paginated_list_view.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/primary_button.h"

#include "data/account/session_team_membership.h"
#include "net/net_fixture.h"
#include "recording_presenter.h"
#include "test_environment.h"
#include <QPlainTextEdit>

#include <QCoro/QCoroSignal>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

Json noteJson(
    const QString& id, const QString& title, const QStringList& tags = {}, const QString& content = "Body")
{
    Json t = Json::array();
    for (const QString& tag : tags)
        t.push_back(tag.toStdString());
    return Json { { "id", id.toStdString() }, { "title", title.toStdString() },
        { "content", content.toStdString() }, { "tags", t }, { "isPrivate", false },
        { "createdAt", "2026-12-01T10:00:00Z" }, { "updatedAt", "2026-12-02T10:00:00Z" } };
}

Json notesPage(const QList<Json>& notes, int page = 1, bool more = false)
{
    Json items = Json::array();
    for (const Json& n : notes)
        items.push_back(n);
    return Json { { "status", "success" },
        { "data",
            { { "items", items },
                { "pagination",
                    { { "page", page }, { "limit", 25 }, { "total", 100 }, { "hasNext", more } } } } } };
}

Note note(const QString& id, const QStringList& tags = {})
{
    return Note::fromJson(noteJson(id, "Title " + id, tags));
}

QDateTime utc(int y, int m, int d, int h = 12)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone::utc());
}

} // namespace

class TstNotes : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    RecordingPresenter _presenter;
    QStringList& _toasts = _presenter.shown;
    QStringList _pushed;
    QStringList _replaced;
    QList<FeaturePresenter::Confirm>& _asked = _presenter.confirms;
    std::optional<bool>& _confirmAnswer = _presenter.confirmAnswer;
    std::optional<UnsavedChangesChoice> _unsavedAnswer;
    std::optional<NoteDetails> _detailsAnswer;
    QList<NoteDetails> _detailsAsked;

    NotesServices services()
    {
        NotesServices s;
        s.client = _f->client.get();
        s.userId = [] { return std::optional<QString>("me"); };
        s.push = [this](QString location) { _pushed << location; };
        s.replace = [this](QString location) { _replaced << location; };
        _presenter.toastLine = [](const RecordingPresenter::Toast& toast) { return toast.title; };
        _presenter.confirmLine = [](const FeaturePresenter::Confirm&) { return QString(); };
        s.presenter = _presenter.presenter();
        s.unsavedChanges = [this](QString, QString) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            const std::optional<UnsavedChangesChoice> answer = _unsavedAnswer;
            co_return answer;
        };
        s.askNoteDetails = [this](NoteDetails start) -> QCoro::Task<std::optional<NoteDetails>> {
            _detailsAsked << start;
            const std::optional<NoteDetails> answer = _detailsAnswer;
            co_return answer;
        };
        s.now = [] { return utc(2026, 3, 7, 12); };
        return s;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _toasts.clear();
        _pushed.clear();
        _replaced.clear();
        _asked.clear();
        _confirmAnswer.reset();
        _unsavedAnswer.reset();
        _detailsAnswer.reset();
        _detailsAsked.clear();
    }

    void cleanup() { _f.reset(); }

    // --- The notes list.
    // A note card previews the content's plain text, cut after 100
    // characters: a note in markdown paints exactly as one holding its words.
    void theCardPreviewsThePlainText_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("plain");
        QTest::newRow("headings") << "# Brand voice\nWarm and short.\n## Greetings\nSay hello by name."
                                  << "Brand voice Warm and short. Greetings Say hello by name.";
        QTest::newRow("bold") << "Grow the **supporter base**"
                              << "Grow the supporter base";
        QTest::newRow("table") << "| Day | Post |\n|---|---|\n| Mon | Launch |"
                               << "Day \u00B7 Post \u00B7 Mon \u00B7 Launch";
        QTest::newRow("cut after the markup is gone")
            << QString(QStringLiteral("## ") + QString(120, QLatin1Char('x')))
            << QString(120, QLatin1Char('x'));
    }
    void theCardPreviewsThePlainText()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, plain);
        _f->api.onJson("GET", "/notes", 200,
            notesPage(
                { noteJson("n1", "Brand voice", {}, markdown), noteJson("n2", "Brand voice", {}, plain) }));
        NotesPage page(services());
        page.resize(1000, 700);
        page.show();
        QTRY_COMPARE(page.list()->items().size(), 2);
        QListView* view = page.list()->listView();
        const QImage shot = view->viewport()->grab().toImage();
        const QRect first = view->visualRect(view->model()->index(0, 0));
        const QRect second = view->visualRect(view->model()->index(1, 0));
        QCOMPARE(first.size(), second.size());
        QVERIFY(shot.copy(first) == shot.copy(second));
    }

    void theSearchWaitsForAQuietBox()
    {
        NotesListViewModel vm(services());
        QCOMPARE(vm.listKey(), QStringLiteral("0|q="));
        for (const char* text : { "a", "ab", "abc", "ab", "a", "" })
            vm.setSearchText(text);
        QVERIFY(vm.isSearchPending());
        QTRY_VERIFY(!vm.isSearchPending());
        QCOMPARE(vm.listKey(), QStringLiteral("0|q=")); // typed and deleted again: no reload

        vm.setSearchText("  eggs ");
        QCOMPARE(vm.state().query, QString());
        QTRY_COMPARE(vm.listKey(), QStringLiteral("0|q=eggs"));
        const QString before = vm.listKey();
        vm.setSearchText("  eggs  "); // the trimmed text is the query already
        QTRY_VERIFY(!vm.isSearchPending());
        QCOMPARE(vm.listKey(), before);
    }

    void aPageAsksWithTheQueryOnlyWhenThereIsOne()
    {
        _f->api.onJson("GET", "/notes", 200, notesPage({ noteJson("n1", "One") }));
        NotesListViewModel vm(services());
        const PaginatedResponse<Note> page = runTask(vm.fetchPage(1, 25));
        QCOMPARE(page.items.size(), 1);
        QVERIFY(!_f->api.lastRequest().hasQueryItem("search"));
        QCOMPARE(_f->api.lastRequest().queryValue("limit"), QStringLiteral("25"));
        vm.setSearchText("   ");
        QTRY_VERIFY(!vm.isSearchPending());
        runTask(vm.fetchPage(1, 25));
        QVERIFY(!_f->api.lastRequest().hasQueryItem("search"));
        vm.setSearchText(" shed 3 ");
        QTRY_COMPARE(vm.state().query, QStringLiteral("shed 3"));
        runTask(vm.fetchPage(2, 25));
        QCOMPARE(_f->api.lastRequest().queryValue("search"), QStringLiteral("shed 3"));
        QCOMPARE(_f->api.lastRequest().queryValue("page"), QStringLiteral("2"));
    }

    void selectionFollowsPressesTapsAndReloads()
    {
        NotesListViewModel vm(services());
        const Note a = note("a"), b = note("b"), c = note("c/1");
        vm.tap(c);
        QCOMPARE(_pushed, QStringList({ "/notes/c%2F1" }));

        vm.longPress(a);
        QCOMPARE(vm.title(), QStringLiteral("1 selected"));
        vm.tap(a); // the last one off ends selection mode
        QVERIFY(!vm.state().selectionMode);
        QCOMPARE(vm.title(), QStringLiteral("Notes"));

        vm.longPress(a);
        vm.tap(b);
        QCOMPARE(vm.state().selectedIds, QStringList({ "a", "b" }));
        vm.onItemsLoaded({ b, c }); // a reload no longer lists "a"
        QCOMPARE(vm.state().selectedIds, QStringList({ "b" }));
        QVERIFY(vm.state().selectionMode);
        vm.onItemsLoaded({ c });
        QVERIFY(!vm.state().selectionMode);
        QCOMPARE(vm.state().loadedNotes.size(), 1);

        vm.longPress(a);
        QVERIFY(vm.handleBack()); // back ends selection mode first
        QVERIFY(!vm.state().selectionMode);
        QVERIFY(!vm.handleBack());
    }

    void bulkDeleteAsksSendsAndReloads()
    {
        _f->api.onJson("POST", "/notes/bulk", 200, Json { { "status", "success" } });
        NotesListViewModel vm(services());
        vm.longPress(note("b"));
        vm.tap(note("a"));
        _confirmAnswer = false;
        vm.deleteSelected();
        QTRY_COMPARE(_asked.size(), 1);
        QCOMPARE(_asked[0].title, QStringLiteral("Delete Notes"));
        QCOMPARE(_asked[0].body,
            QStringLiteral("Are you sure you want to delete 2 note(s)? This action cannot be undone."));
        QCOMPARE(_f->api.count("POST", "/notes/bulk"), 0);

        _confirmAnswer = true;
        vm.deleteSelected();
        QTRY_COMPARE(_toasts, QStringList({ "Notes deleted" }));
        QVERIFY(
            _f->api.lastRequest().json() == (Json { { "noteIds", { "b", "a" } }, { "action", "delete" } }));
        QVERIFY(!vm.state().selectionMode);
        QCOMPARE(vm.listKey(), QStringLiteral("1|q="));
        // Its own deletion is not heard again from the change feed; a note
        // written on another page keys the list anew, once per turn.
        QSignalSpy changes(&vm, &NotesListViewModel::changed);
        ChangeFeed::current().flush();
        QCOMPARE(changes.count(), 0);
        ChangeFeed::current().publish(ChangeKind::note, QStringLiteral("c"), ChangeWhat::updated);
        ChangeFeed::current().publish(ChangeKind::note, QStringLiteral("d"), ChangeWhat::created);
        ChangeFeed::current().flush();
        QCOMPARE(vm.listKey(), QStringLiteral("2|q="));
        QCOMPARE(changes.count(), 1);

        _f->api.onJson(
            "POST", "/notes/bulk", 200, Json { { "status", "success" }, { "message", "2 notes deleted" } });
        vm.longPress(note("a"));
        vm.deleteSelected();
        QTRY_COMPARE(_toasts.last(), QStringLiteral("2 notes deleted"));

        _f->api.onJson("POST", "/notes/bulk", 500, Json { { "status", "error" } });
        vm.longPress(note("a"));
        vm.deleteSelected();
        QTRY_COMPARE(_toasts.last(), QStringLiteral("Failed to delete notes"));
        QVERIFY(vm.state().selectionMode);
        QVERIFY(!vm.state().deleting);
    }

    void theListSnapshot()
    {
        QCOMPARE(NotesListViewModel::snapshotSummary(0), QStringLiteral("No notes yet."));
        QCOMPARE(NotesListViewModel::snapshotSummary(1), QStringLiteral("1 note"));
        QCOMPARE(NotesListViewModel::snapshotSummary(3), QStringLiteral("3 notes"));
        QVERIFY(NotesListViewModel::snapshotContent({}) == Json::object());
        const Json content = NotesListViewModel::snapshotContent({ note("a"), note("b", { "farm" }) });
        QVERIFY(!content["notes"][0].contains("tags"));
        QVERIFY(content["notes"][1]["tags"] == Json::array({ "farm" }));
        QCOMPARE(QString::fromStdString(content["notes"][1]["updatedAt"].get<std::string>()),
            QStringLiteral("2026-12-02T10:00:00.000Z"));
    }

    // --- The note page.

    void theDefaultTitleAndTheTags()
    {
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'772'884'800'999, QTimeZone::utc());
        const QString expected = QStringLiteral("Untitled - ") + now.toLocalTime().toString("MM-dd-yy")
            + QStringLiteral(" - 1772884800");
        QCOMPARE(NoteDetailViewModel::defaultTitle(now), expected);
        QCOMPARE(
            NoteDetailViewModel::splitTags("Work, ideas, , work "), QStringList({ "Work", "ideas", "work" }));
    }

    void aNewNoteAsksForItsDetailsAndOpensTheSavedNote()
    {
        _f->api.onJson("POST", "/notes", 200,
            Json { { "status", "success" }, { "data", noteJson("n9", "Eggs", { "work" }) } });
        NoteDetailViewModel vm("new", services());
        QCOMPARE(vm.pageTitle(), QStringLiteral("New Note"));
        QVERIFY(vm.state().editing && !vm.state().loading());
        QVERIFY(runTask(vm.mayLeave())); // nothing typed

        runTask(vm.save());
        QCOMPARE(_toasts, QStringList()); // cancelled dialog: nothing
        QCOMPARE(_detailsAsked.size(), 1);
        QVERIFY(_detailsAsked[0].title.startsWith("Untitled - "));

        _detailsAnswer = NoteDetails { "   ", { "Work", "ideas", "work" }, true };
        runTask(vm.save());
        QCOMPARE(_toasts, QStringList({ "Please enter some content" }));
        QCOMPARE(_f->api.count("POST", "/notes"), 0);

        vm.setContent("  Shed 3 yield is dropping  ");
        runTask(vm.save());
        const Json sent = _f->api.lastRequest("POST", "/notes").json();
        QVERIFY(QString::fromStdString(sent["title"].get<std::string>()).startsWith("Untitled - "));
        QVERIFY(sent["tags"] == Json::array({ "work", "ideas" }));
        QVERIFY(sent["content"] == "Shed 3 yield is dropping");
        QVERIFY(sent["isPrivate"] == true);
        QCOMPARE(_toasts.last(), QStringLiteral("Note created"));
        QCOMPARE(_replaced, QStringList({ "/notes/n9" }));
        QVERIFY(!vm.state().editing);
    }

    void aTitledNoteSavesWithoutTheDialog()
    {
        _f->api.onJson("GET", "/notes/:id", 200,
            Json {
                { "status", "success" }, { "data", noteJson("n1", "Rally", { "union" }, "800 members") } });
        _f->api.onJson("PUT", "/notes/:id", 200,
            Json { { "status", "success" }, { "data", noteJson("n1", "Rally", { "union" }) } });
        NoteDetailViewModel vm("n1", services());
        QCOMPARE(vm.pageTitle(), QStringLiteral("Note"));
        vm.start();
        QTRY_VERIFY(!vm.state().loading());
        QCOMPARE(vm.pageTitle(), QStringLiteral("Rally"));
        QCOMPARE(vm.tagsText(), QStringLiteral("union"));
        vm.startEditing();
        vm.setContent("  800 members ");
        QVERIFY(!vm.hasUnsavedChanges()); // only blanks at the ends changed
        QVERIFY(runTask(vm.mayLeave()));
        vm.setContent("900 members");
        runTask(vm.save());
        QVERIFY(_detailsAsked.isEmpty());
        const Json sent = _f->api.lastRequest("PUT", "/notes/:id").json();
        QVERIFY(sent["title"] == "Rally" && sent["tags"] == Json::array({ "union" }));
        QCOMPARE(_toasts, QStringList({ "Note saved" }));
        const std::optional<Json> snapshot = vm.snapshotContent();
        QVERIFY(snapshot && (*snapshot)["contentPreview"].is_string());
    }

    void anUntitledNoteOpensTheDialogPrefilled()
    {
        _f->api.onJson("GET", "/notes/:id", 200,
            Json { { "status", "success" }, { "data", noteJson("n2", "", { "farm" }, "  ") } });
        NoteDetailViewModel vm("n2", services());
        vm.start();
        QTRY_VERIFY(!vm.state().loading());
        QVERIFY(!vm.snapshotContent()->contains("contentPreview"));
        vm.startEditing();
        vm.setContent("Egg count");
        runTask(vm.save());
        QCOMPARE(_detailsAsked.size(), 1);
        QVERIFY(_detailsAsked[0].title.startsWith("Untitled - "));
        QCOMPARE(_detailsAsked[0].tags, QStringList({ "farm" }));
    }

    void aPlaybookNoteGoesToTheReader()
    {
        _f->api.onJson("GET", "/notes/:id", 200,
            Json { { "status", "success" }, { "data", noteJson("p/1", "Rule", { "playbook:poultry" }) } });
        NoteDetailViewModel vm("p/1", services());
        vm.start();
        QTRY_COMPARE(_replaced, QStringList({ "/profile/playbooks/p%2F1" }));
        QVERIFY(vm.state().loading());
    }

    void theNotePagesLeaveGuard()
    {
        _f->api.onJson(
            "GET", "/notes/:id", 200, Json { { "status", "success" }, { "data", noteJson("n1", "T") } });
        NoteDetailViewModel vm("n1", services());
        vm.start();
        QTRY_VERIFY(!vm.state().loading());
        vm.startEditing();
        vm.setContent("changed");
        _unsavedAnswer = UnsavedChangesChoice::cancel;
        QVERIFY(!runTask(vm.mayLeave()));
        _unsavedAnswer = UnsavedChangesChoice::discard;
        QVERIFY(runTask(vm.mayLeave()));
        // Save that fails stays; Save that works leaves.
        _unsavedAnswer = UnsavedChangesChoice::save;
        _f->api.onJson("PUT", "/notes/:id", 500, Json { { "status", "error" } });
        QVERIFY(!runTask(vm.mayLeave()));
        QCOMPARE(_toasts.last(), QStringLiteral("Failed to save note"));
        _f->api.onJson(
            "PUT", "/notes/:id", 200, Json { { "status", "success" }, { "data", noteJson("n1", "T") } });
        QVERIFY(runTask(vm.mayLeave()));
    }

    void deletingANote()
    {
        _f->api.onJson("DELETE", "/notes/:id", 200, Json { { "status", "success" } });
        NoteDetailViewModel vm("n1", services());
        _confirmAnswer = true;
        vm.deleteNote();
        QTRY_COMPARE(_toasts, QStringList({ "Note deleted" }));
        QCOMPARE(_replaced, QStringList({ "/notes" }));
        QCOMPARE(_asked[0].title, QStringLiteral("Delete Note"));
        _f->api.onJson("DELETE", "/notes/:id", 200, Json { { "status", "error" } });
        vm.deleteNote();
        QTRY_COMPARE(_toasts.last(), QStringLiteral("Failed to delete note"));
    }

    // --- The pages.

    void theNotesPageListsSearchesAndSelects()
    {
        QList<Json> notes;
        for (int i = 0; i < 25; ++i)
            notes << noteJson(QStringLiteral("n%1").arg(i), QStringLiteral("Note %1").arg(i), { "farm" });
        _f->api.onJson("GET", "/notes", 200, notesPage(notes, 1, true));
        int left = 0;
        NotesServices withLeave = services();
        withLeave.leave = [&left](const QString&) { ++left; };
        NotesPage page(withLeave);
        page.resize(1000, 700);
        page.show();
        QTRY_COMPARE(page.list()->items().size(), 25);
        QCOMPARE(page.viewModel()->state().loadedNotes.size(), 25);
        PaginatedListView<Note>* first = page.list();
        page.searchField()->setText("egg");
        QTRY_VERIFY(page.list() != first); // a new key: a new list from page 1
        QTRY_COMPARE(_f->api.lastRequest("GET", "/notes").queryValue("search"), QStringLiteral("egg"));
        auto* context = page.findChild<ContextualListView*>();
        QVERIFY(context);
        QTRY_COMPARE(context->content().summary, std::optional<QString>("25 notes"));
        QCOMPARE(context->content().source, QStringLiteral("notes.list"));
        page.viewModel()->longPress(page.viewModel()->state().loadedNotes.value(0));
        QCOMPARE(page.viewModel()->title(), QStringLiteral("1 selected"));
        // Escape empties the search that has the focus first, then closes
        // the selection; it never leaves the page.
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.searchField()->editor()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page.searchField()->editor(), Qt::Key_Escape);
        QCOMPARE(page.searchField()->text(), QString());
        QVERIFY(page.viewModel()->state().selectionMode);
        QTest::keyClick(page.searchField()->editor(), Qt::Key_Escape);
        QTRY_VERIFY(!page.viewModel()->state().selectionMode);
        QTest::keyClick(page.searchField()->editor(), Qt::Key_Escape);
        QCOMPARE(left, 0);
        // The back step does leave.
        QTest::keyClick(page.searchField()->editor(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(left, 1);
    }

    void theNotePageReadsAndEdits()
    {
        _f->api.onJson(
            "GET", "/notes/:id", 200, Json { { "status", "success" }, { "data", noteJson("n1", "Rally") } });
        NoteDetailPage page("n1", services());
        page.resize(900, 700);
        page.show();
        QTRY_VERIFY(!page.viewModel()->state().loading());
        bool titled = false;
        for (KitLabel* label : page.findChildren<KitLabel*>())
            titled = titled || label->text() == QStringLiteral("Rally");
        QVERIFY(titled);
        QVERIFY(!page.findChild<KitIconView*>("privateIcon"));
        // Both faces sit inside the composer clearance.
        QVERIFY(page.composerClearance());
        QVERIFY(page.composerClearance()->isAncestorOf(page.editor()));
        page.viewModel()->startEditing();
        QCOMPARE(page.editor()->toPlainText(), QStringLiteral("Body"));
        page.editor()->setPlainText("Body changed");
        QCOMPARE(page.viewModel()->state().content, QStringLiteral("Body changed"));
        QVERIFY(page.viewModel()->hasUnsavedChanges());

        Json secret = noteJson("n2", "Donors", { "work", "ideas" });
        secret["isPrivate"] = true;
        _f->api.onJson("GET", "/notes/:id", 200, Json { { "status", "success" }, { "data", secret } });
        NoteDetailPage privatePage("n2", services());
        privatePage.show();
        QTRY_VERIFY(!privatePage.viewModel()->state().loading());
        auto* lock = privatePage.findChild<KitIconView*>("privateIcon");
        QVERIFY(lock && lock->icon() == KitIcon::lock);
        auto* tags = privatePage.findChild<QWidget*>("noteTags");
        QVERIFY(tags);
        QStringList shown;
        for (KitLabel* label : tags->findChildren<KitLabel*>())
            shown << label->text();
        QCOMPARE(shown, QStringList({ "work", "ideas" }));
    }

    void theMemoryPageShowsItsSections()
    {
        const Json rule { { "id", "r1" }, { "title", "Eggs" }, { "content", "a\n\nb" },
            { "hasHistory", true } };
        _f->api.onJson("GET", "/notes/memory", 200,
            Json { { "data", { { "playbook", { { "items", Json::array({ rule }) } } } } } });
        NotesServices s = services();
        QStringList opened;
        s.editRule = [&opened](MemoryNote item) -> QCoro::Task<bool> {
            opened << "rule " + item.id;
            co_return false;
        };
        s.showHistory = [&opened](MemoryNote item) -> QCoro::Task<> {
            opened << "history " + item.id;
            co_return;
        };
        MemoryPage page(s);
        page.resize(900, 700);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().inventory.isSettled());
        QStringList texts;
        for (KitLabel* label : page.content()->findChildren<KitLabel*>())
            texts << label->text();
        QVERIFY(texts.contains("Rules I keep"));
        QVERIFY(texts.contains("a b"));

        // The search is the kit's list controls with only a search field.
        ElegantListControls* controls = page.searchControls();
        QVERIFY(controls && controls->isVisible());
        QCOMPARE(controls->settings().searchHint, QStringLiteral("Search your memory"));
        QVERIFY(controls->filterPills().isEmpty() && !controls->sortPill());
        controls->settings().searchController->setText("eggs");
        QVERIFY(page.viewModel()->isSearchPending());

        // The "Updated" chip opens the history, not the rule under it.
        auto* chip = page.content()->findChild<ElegantToneChip*>("historyChip");
        QVERIFY(chip);
        QVERIFY(chip->text().startsWith("Updated "));
        QVERIFY(chip->tone() == ElegantTone::neutral);
        QTest::mouseClick(chip, Qt::LeftButton);
        QTRY_COMPARE(opened, QStringList { "history r1" });
    }

    // --- Memory.

    void historySpans_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("until");
        QTest::addColumn<QString>("expected");
        const QDateTime none;
        QTest::newRow("current, no start") << true << none << none << "current";
        QTest::newRow("current since") << true << utc(2026, 3, 7) << none << "since 7 Mar · current";
        QTest::newRow("past span") << false << utc(2026, 2, 1) << utc(2026, 3, 7) << "1 Feb – 7 Mar";
        QTest::newRow("only until") << false << none << utc(2026, 3, 7) << "until 7 Mar";
        QTest::newRow("only since") << false << utc(2026, 2, 1) << none << "since 1 Feb";
        QTest::newRow("neither") << false << none << none << "";
    }

    void historySpans()
    {
        QFETCH(bool, current);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, until);
        QFETCH(QString, expected);
        MemoryHistoryEntry entry;
        entry.current = current;
        if (from.isValid())
            entry.validFrom = from;
        if (until.isValid())
            entry.validUntil = until;
        QCOMPARE(memory_rows::formatSpan(entry), expected);
    }

    void theUpdatedChip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("hasHistory");
        QTest::addColumn<bool>("withValidFrom");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rule with history, valid from")
            << int(MemoryRowKind::playbook) << true << true << "Updated 1 Feb";
        QTest::newRow("rule with history, updated at")
            << int(MemoryRowKind::playbook) << true << false << "Updated 7 Mar";
        QTest::newRow("rule without history") << int(MemoryRowKind::playbook) << false << true << "";
        QTest::newRow("brief") << int(MemoryRowKind::brief) << true << true << "";
        QTest::newRow("caught from chat") << int(MemoryRowKind::pendingReview) << true << true << "";
    }

    void theUpdatedChip()
    {
        QFETCH(int, kind);
        QFETCH(bool, hasHistory);
        QFETCH(bool, withValidFrom);
        QFETCH(QString, expected);
        MemoryNote item;
        item.hasHistory = hasHistory;
        item.updatedAt = utc(2026, 3, 7);
        if (withValidFrom)
            item.validFrom = utc(2026, 2, 1);
        QCOMPARE(memory_rows::historyChip(item, MemoryRowKind(kind)).value_or(QString()), expected);
        QCOMPARE(memory_rows::flattened("a\n\n  b\tc"), QStringLiteral("a b c"));
    }

    void theMemoryPageSectionsAndEmptyStates()
    {
        const Json brief { { "id", "d1" }, { "title", "Tuesday" }, { "content", "Eggs up" } };
        _f->api.onJson("GET", "/notes/memory", 200,
            Json { { "data",
                { { "dailyBriefs", { { "items", Json::array({ brief }) } } },
                    { "playbook", { { "items", Json::array() } } } } } });
        MemoryViewModel vm(services());
        vm.start();
        QVERIFY(vm.showsSkeleton());
        QTRY_VERIFY(vm.state().inventory.isSettled());
        QVERIFY(!_f->api.lastRequest().hasQueryItem("search"));
        QCOMPARE(vm.sections().size(), 1);
        QCOMPARE(vm.sections()[0].title, QStringLiteral("Daily briefs"));
        QVERIFY(vm.showsSearchControls());

        _f->api.onJson("GET", "/notes/memory", 200, Json { { "data", Json::object() } });
        vm.setSearchText(" zzz ");
        QTRY_COMPARE(_f->api.lastRequest().queryValue("search"), QStringLiteral("zzz"));
        QTRY_VERIFY(vm.state().inventory.isSettled());
        QVERIFY(vm.showsNoMatch() && vm.showsSearchControls() && !vm.showsEmptyCard());
        vm.setSearchText("");
        QTRY_VERIFY(!vm.isSearchPending());
    }

    void aFailedLoadShowsTheErrorAndKeepsTheInventory()
    {
        _f->api.onJson("GET", "/notes/memory", 200, Json { { "data", Json::object() } });
        MemoryViewModel vm(services());
        vm.start();
        QTRY_VERIFY(vm.state().inventory.isSettled());
        QVERIFY(vm.showsEmptyCard() && !vm.showsSearchControls());
        _f->api.onJson("GET", "/notes/memory", 500, Json::object());
        vm.reload();
        QTRY_VERIFY(vm.state().inventory.isSettled());
        QCOMPARE(vm.state().inventory.error(), QStringLiteral("I could not load your memory just now."));
        QVERIFY(vm.state().inventory.value());
    }

    void sheetsThatChangeSomethingReload()
    {
        _f->api.onJson("GET", "/notes/memory", 200, Json { { "data", Json::object() } });
        std::optional<MemoryDecision> decision;
        bool ruleChanged = false;
        NotesServices s = services();
        s.reviewCapture = [&decision](MemoryNote) -> QCoro::Task<std::optional<MemoryDecision>> {
            const std::optional<MemoryDecision> d = decision;
            co_return d;
        };
        s.editRule = [&ruleChanged](MemoryNote) -> QCoro::Task<bool> {
            const bool changed = ruleChanged;
            co_return changed;
        };
        int briefs = 0;
        s.showBrief = [&briefs](MemoryNote) -> QCoro::Task<> {
            ++briefs;
            co_return;
        };
        MemoryViewModel vm(s);
        vm.start();
        QTRY_VERIFY(vm.state().inventory.isSettled());
        QCOMPARE(_f->api.count("GET", "/notes/memory"), 1);
        MemoryNote item;
        item.id = "m1";
        vm.open(item, MemoryRowKind::pendingReview); // dismissed
        vm.open(item, MemoryRowKind::brief);
        vm.open(item, MemoryRowKind::playbook); // not changed
        QTRY_COMPARE(briefs, 1);
        QCoreApplication::processEvents();
        QCOMPARE(_f->api.count("GET", "/notes/memory"), 1);
        decision = MemoryDecision::kept;
        vm.open(item, MemoryRowKind::pendingReview);
        QTRY_COMPARE(_f->api.count("GET", "/notes/memory"), 2);
        ruleChanged = true;
        vm.open(item, MemoryRowKind::playbook);
        QTRY_COMPARE(_f->api.count("GET", "/notes/memory"), 3);
    }

    void theRuleSheetSavesAndForgets()
    {
        MemoryNote item;
        item.id = "r/1";
        item.title = "Egg rule";
        item.content = "Check sheds";
        int done = 0;
        RuleSheetViewModel vm(item, services(), [&done] { ++done; });
        _f->api.onJson("PUT", "/notes/:id", 500, Json::object());
        vm.setTitle("  Egg rule 2 ");
        vm.save();
        QTRY_VERIFY(vm.state().errorText);
        QCOMPARE(*vm.state().errorText, QStringLiteral("I couldn't save your edits — try again?"));
        QVERIFY(!vm.state().busy);
        QCOMPARE(_f->api.lastRequest().rawPath, QStringLiteral("/notes/r%2F1"));
        QVERIFY(_f->api.lastRequest().json()["title"] == "Egg rule 2");
        // Forgotten and saved rules reach the notes and the playbooks pages;
        // a failed save tells nothing.
        FeedRecorder feed({ ChangeKind::note, ChangeKind::playbook });
        ChangeFeed::current().flush();
        QCOMPARE(feed.deliveries, 0);

        _confirmAnswer = false;
        vm.forget();
        QTRY_COMPARE(_asked.size(), 1);
        QCOMPARE(_asked[0].confirmLabel, QStringLiteral("Forget it"));
        QVERIFY(!vm.state().busy);
        QCOMPARE(_f->api.count("DELETE", "/notes/:id"), 0);

        _f->api.onJson("DELETE", "/notes/:id", 200, Json { { "status", "success" } });
        _confirmAnswer = true;
        vm.forget();
        QTRY_COMPARE(done, 1);
        ChangeFeed::current().flush();
        QCOMPARE(feed.changes,
            QList<Change>({ { ChangeKind::note, "r/1", ChangeWhat::deleted },
                { ChangeKind::playbook, "r/1", ChangeWhat::deleted } }));

        feed.changes.clear();
        RuleSheetViewModel saved(item, services(), [&done] { ++done; });
        _f->api.onReply("PUT", "/notes/:id", FakeReply::empty(204));
        saved.save();
        QTRY_COMPARE(done, 2);
        ChangeFeed::current().flush();
        QCOMPARE(feed.changes,
            QList<Change>({ { ChangeKind::note, "r/1", ChangeWhat::updated },
                { ChangeKind::playbook, "r/1", ChangeWhat::updated } }));
    }

    void historyNamesTheUserOrTheLeaderActedFor()
    {
        _f->api.onJson("POST", "/memory/recall", 200,
            Json { { "data",
                { { "chain", Json::array({ Json { { "title", "v1" }, { "current", true } } }) } } } });
        // Acting for a leader names that leader; switching back to one's own
        // workspace removes the stored leader, so the user's own id is sent.
        TeamContextViewModel team;
        SessionTeamMembership membership;
        membership.leaderId = QStringLiteral("leader-7");
        membership.operatorId = QStringLiteral("leader-7");
        team.setCurrentTeam(QStringLiteral("leader-7"), membership);
        HistorySheetViewModel acting("m1", services());
        acting.load();
        QTRY_VERIFY(acting.state().entries.isSettled());
        QCOMPARE(acting.state().entries.value()->size(), 1);
        QVERIFY(_f->api.lastRequest().json() == (Json { { "userId", "leader-7" }, { "historyFor", "m1" } }));

        team.clearAndNavigateToPersonal();
        HistorySheetViewModel own("m1", services());
        own.load();
        QTRY_VERIFY(own.state().entries.isSettled());
        QVERIFY(_f->api.lastRequest().json()["userId"] == "me");

        _f->api.onJson("POST", "/memory/recall", 200, Json { { "data", Json::object() } });
        HistorySheetViewModel broken("m1", services());
        broken.load();
        QTRY_VERIFY(broken.state().entries.isSettled());
        QCOMPARE(
            broken.state().entries.error(), QStringLiteral("I couldn't load earlier versions just now."));
    }

    // The history sheet's failure offers its retry, which loads the
    // versions into the same sheet.
    void theHistorySheetRetriesItsFailedLoad()
    {
        const Json rule { { "id", "r1" }, { "title", "Eggs" }, { "content", "a" }, { "hasHistory", true } };
        _f->api.onJson("GET", "/notes/memory", 200,
            Json { { "data", { { "playbook", { { "items", Json::array({ rule }) } } } } } });
        _f->api.onSequence("POST", "/memory/recall",
            { FakeReply::json(200, Json { { "data", Json::object() } }),
                FakeReply::json(200,
                    Json { { "data",
                        { { "chain",
                            Json::array(
                                { Json { { "title", "First words" }, { "current", true } } }) } } } }) });
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* page = new MemoryPage(services());
        column->addWidget(page);
        window.resize(900, 700);
        window.show();
        OverlayHost::install(&window);
        QTRY_VERIFY(page->viewModel()->state().inventory.isSettled());
        ElegantToneChip* chip = nullptr;
        QTRY_VERIFY((chip = page->content()->findChild<ElegantToneChip*>("historyChip")));
        QTest::mouseClick(chip, Qt::LeftButton);
        const auto sheetFaces = [&window, page]() -> LoadFaces* {
            for (LoadFaces* faces : window.findChildren<LoadFaces*>())
                if (!page->isAncestorOf(faces))
                    return faces;
            return nullptr;
        };
        QTRY_VERIFY(sheetFaces() && sheetFaces()->phase() == LoadFaces::Phase::failed);
        LoadFaces* faces = sheetFaces();
        PrimaryButton* retry = faces->currentFace()->findChild<PrimaryButton*>();
        QVERIFY(retry && retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(_f->api.count("POST", "/memory/recall"), 2);
        QTRY_COMPARE(faces->phase(), LoadFaces::Phase::content);
        bool shown = false;
        for (KitLabel* label : faces->content()->findChildren<KitLabel*>())
            shown = shown || label->text() == u"First words";
        QVERIFY(shown);
    }
};

VESK_TEST_MAIN(TstNotes)
#include "tst_notes.moc"
