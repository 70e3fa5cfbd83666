#include "contacts_fixture.h"
#include "features/contacts/contact_detail_view_model.h"
#include "features/contacts/contact_editor_view_model.h"
#include "features/contacts/contact_list_view_model.h"
#include "features/contacts/contacts_page_view_model.h"
#include "features/contacts/member_picker_view_model.h"
#include "features/contacts/new_list_view_model.h"
#include "feed_recorder.h"
#include "test_environment.h"

#include <QApplication>
#include <QFloat16>
#include <QSignalSpy>
#include <QTest>

namespace {

Json items(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    Json list = Json::array();
    for (const auto& [id, name] : rows)
        list.push_back(contactItem(QString::fromUtf8(id), QString::fromUtf8(name)));
    return list;
}

QStringList keysOf(const Json& object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

Json member(const char* memberId, const char* contactId, const char* name = nullptr)
{
    Json m { { "id", memberId }, { "contactId", contactId } };
    if (name)
        m["contact"] = contactItem(QString::fromUtf8(contactId), QString::fromUtf8(name));
    return m;
}

Json storedContact()
{
    return Json::parse(R"({"id":"c1","name":"Ada","description":"Math","email":"ada@x.org","phone":"123",
        "type":"PRIVATE","tags":["vip","donor"],"specialDays":[{"label":"Birthday","date":"1990-05-17"}]})");
}

} // namespace

class TstContactsViewModels : public QObject {
    Q_OBJECT
    std::unique_ptr<ContactsFixture> _f;
    FakeHost& api() { return _f->net.api; }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<ContactsFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    // --- Contacts page -------------------------------------------------

    void pageStartsOnCombinedAndSearchesBothTabs()
    {
        api().onJson("GET", "/contacts/combined", 200, page(items({ { "c1", "Ada" } }), 1, 3));
        api().onJson("GET", "/contact-lists/combined", 200, page(items({ { "l1", "Ward" } })));
        ContactsPageViewModel vm(_f->services());
        vm.start();
        QTRY_VERIFY(!vm.contacts().isLoading() && !vm.lists().isLoading());
        QCOMPARE(vm.contacts().items().size(), 1);
        QCOMPARE(vm.contacts().totalPages(), 3);
        QCOMPARE(api().lastRequest("GET", "/contacts/combined").queryValue(QStringLiteral("limit")),
            QStringLiteral("25"));

        vm.setSearchText(QStringLiteral("a"));
        vm.setSearchText(QStringLiteral(" ada "));
        QTRY_COMPARE(api().count("GET", "/contacts/combined"), 2);
        QTRY_COMPARE(api().count("GET", "/contact-lists/combined"), 2);
        QCOMPARE(api().lastRequest("GET", "/contacts/combined").queryValue(QStringLiteral("search")),
            QStringLiteral("ada"));
        QCOMPARE(api().lastRequest("GET", "/contact-lists/combined").queryValue(QStringLiteral("page")),
            QStringLiteral("1"));

        // A blank after the name, then quiet: nothing reloads.
        vm.setSearchText(QStringLiteral("ada "));
        QTRY_VERIFY(!vm.search().isPending());
        QCOMPARE(api().count("GET", "/contacts/combined"), 2);

        // The clear button reloads both at once; clearing again does nothing.
        vm.setSearchText(QString());
        vm.clearSearch();
        QVERIFY(!vm.search().isPending());
        QTRY_COMPARE(api().count("GET", "/contacts/combined"), 3);
        QVERIFY(!api().lastRequest("GET", "/contacts/combined").hasQueryItem(QStringLiteral("search")));
        vm.clearSearch();
        QTRY_COMPARE(api().count("GET", "/contact-lists/combined"), 3);
        QCOMPARE(api().count("GET", "/contacts/combined"), 3);
    }

    void aPageChoiceTakesTheSearchTypedJustBefore()
    {
        api().onJson("GET", "/contacts/combined", 200, page(items({ { "c1", "Ada" } }), 1, 3));
        api().onJson("GET", "/contact-lists/combined", 200, page(Json::array()));
        ContactsPageViewModel vm(_f->services());
        vm.start();
        QTRY_VERIFY(!vm.contacts().isLoading());
        vm.setSearchText(QStringLiteral("bob"));
        vm.loadContacts(3);
        QVERIFY(!vm.search().isPending());
        QCOMPARE(vm.search().applied(), QStringLiteral("bob"));
        QTRY_COMPARE(api().count("GET", "/contact-lists/combined"), 2);
        const FakeRequest last = api().lastRequest("GET", "/contacts/combined");
        QCOMPARE(last.queryValue(QStringLiteral("search")), QStringLiteral("bob"));
        QCOMPARE(last.queryValue(QStringLiteral("page")), QStringLiteral("1"));
    }

    void filtersNarrowTheirOwnTab()
    {
        api().onJson("GET", "/contacts/combined", 200, page(Json::array()));
        api().onJson("GET", "/contacts/public", 200, page(Json::array()));
        api().onJson("GET", "/contact-lists/combined", 200, page(Json::array()));
        api().onJson("GET", "/contact-lists/mine", 200, page(Json::array()));
        ContactsPageViewModel vm(_f->services());
        vm.start();
        QTRY_VERIFY(!vm.contacts().isLoading() && !vm.lists().isLoading());
        vm.setTab(ContactsPageState::lists);
        QCOMPARE(vm.searchHint(), QStringLiteral("Search lists..."));
        vm.applyFilter(false);
        QTRY_COMPARE(api().count("GET", "/contact-lists/mine"), 1);
        QCOMPARE(vm.state().listFilter, ContactListType::PRIVATE);
        QVERIFY(!vm.state().contactFilter);
        vm.setTab(ContactsPageState::people);
        vm.applyFilter(true);
        QTRY_COMPARE(api().count("GET", "/contacts/public"), 1);
        QCOMPARE(api().count("GET", "/contacts/combined"), 1);
        QCOMPARE(vm.emptyTitle(ContactsPageState::people), QStringLiteral("No contacts yet"));
        QCOMPARE(vm.emptyTitle(ContactsPageState::lists), QStringLiteral("No contact lists yet"));
        vm.clearFilter();
        QTRY_COMPARE(api().count("GET", "/contacts/combined"), 2);
    }

    void aFailedLoadKeepsRows()
    {
        api().onSequence("GET", "/contacts/combined",
            { FakeReply::json(200, page(items({ { "c1", "Ada" } }), 2, 4)),
                FakeReply::json(500, Json::object()) });
        api().onJson("GET", "/contact-lists/combined", 200, page(Json::array()));
        ContactsPageViewModel vm(_f->services());
        vm.loadContacts(2);
        QTRY_VERIFY(!vm.contacts().isLoading() && vm.contacts().hasLoaded());
        vm.loadContacts(3);
        QTRY_VERIFY(!vm.contacts().isLoading());
        QCOMPARE(vm.contacts().items().size(), 1);
        QCOMPARE(vm.contacts().page(), 2);
        QVERIFY(!_f->net.debugLines.filter(QStringLiteral("Error loading contacts: ")).isEmpty());
    }

    // A record deleted on the page opened from a row is gone when the list
    // shows again: the tab reads its page again (one back when the row was
    // the last of its page); a page closed any other way reloads nothing.
    void aDeletedRecordLeavesItsTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("reloaded"); // the page asked for; empty: no reload
        QTest::newRow("contact deleted") << int(ContactsPageState::people) << true << 2 << "2";
        QTest::newRow("last contact of its page") << int(ContactsPageState::people) << true << 1 << "1";
        QTest::newRow("contact closed") << int(ContactsPageState::people) << false << 2 << "";
        QTest::newRow("list deleted") << int(ContactsPageState::lists) << true << 2 << "2";
        QTest::newRow("last list of its page") << int(ContactsPageState::lists) << true << 1 << "1";
        QTest::newRow("list closed") << int(ContactsPageState::lists) << false << 1 << "";
    }
    void aDeletedRecordLeavesItsTab()
    {
        QFETCH(int, tab);
        QFETCH(bool, deleted);
        QFETCH(int, rows);
        QFETCH(QString, reloaded);
        Json rowItems = Json::array();
        for (int i = 0; i < rows; ++i)
            rowItems.push_back(contactItem(QStringLiteral("r") + QString::number(i), QStringLiteral("Row")));
        api().onJson("GET", "/contacts/combined", 200, page(rowItems, 2, 3));
        api().onJson("GET", "/contact-lists/combined", 200, page(rowItems, 2, 3));
        ContactsPageViewModel vm(_f->services());
        vm.loadContacts(2);
        vm.loadLists(2);
        QTRY_VERIFY(vm.contacts().hasLoaded() && vm.lists().hasLoaded());
        QTRY_VERIFY(!vm.contacts().isLoading() && !vm.lists().isLoading());
        const char* path = tab == ContactsPageState::lists ? "/contact-lists/combined" : "/contacts/combined";
        const char* other
            = tab == ContactsPageState::lists ? "/contacts/combined" : "/contact-lists/combined";
        if (tab == ContactsPageState::lists)
            vm.openList(vm.lists().items().first());
        else
            vm.openContact(vm.contacts().items().first());
        QTRY_COMPARE(_f->pushed.size(), 1);
        QCOMPARE(_f->pushed.first(),
            tab == ContactsPageState::lists ? QStringLiteral("/contact-lists/r0")
                                            : QStringLiteral("/contacts/r0"));
        if (deleted) {
            ChangeFeed::current().publish(
                tab == ContactsPageState::lists ? ChangeKind::contactList : ChangeKind::contact,
                QStringLiteral("r0"), ChangeWhat::deleted);
        }
        if (reloaded.isEmpty()) {
            QTest::qWait(50);
            QCOMPARE(api().count("GET", path), 1);
        } else {
            QTRY_COMPARE(api().count("GET", path), 2);
            QCOMPARE(api().lastRequest("GET", path).queryValue(QStringLiteral("page")), reloaded);
        }
        // The other tab is read again once with a deletion (counts and
        // memberships change), never with a mere close.
        QTest::qWait(50);
        QCOMPARE(api().count("GET", other), deleted ? 2 : 1);
    }

    void sheetsAndCreateChoices()
    {
        ContactsPageViewModel vm(_f->services());
        QVERIFY(vm.beginSheet());
        QVERIFY(!vm.beginSheet());
        vm.endSheet();
        QVERIFY(vm.beginSheet());
        vm.create(ContactsPageViewModel::CreateChoice::importFromPhone);
        QCOMPARE(_f->shown,
            QStringList({ "info:Not available on desktop|Phone contacts import is mobile-only." }));
        vm.create(ContactsPageViewModel::CreateChoice::contact);
        vm.create(ContactsPageViewModel::CreateChoice::list);
        Contact c;
        c.id = QStringLiteral("a/b");
        vm.openContact(c);
        QTRY_COMPARE(_f->pushed, QStringList({ "/contacts/new", "/contact-lists/new", "/contacts/a%2Fb" }));
        QCOMPARE(api().count(), 0);
    }

    // A change made on any page reaches the contacts pages under it: the
    // Contacts page (people and lists, with their counts) and an open list
    // read their rows again; the page that made the change does not read
    // them twice on that account.
    void aChangeReachesThePagesUnderIt_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("contact created") << "contact created";
        QTest::newRow("contact updated") << "contact updated";
        QTest::newRow("contact deleted") << "contact deleted";
        QTest::newRow("list created") << "list created";
        QTest::newRow("member removed on another list") << "member removed";
    }
    void aChangeReachesThePagesUnderIt()
    {
        QFETCH(QString, change);
        // The newest matching route answers: the ":id" ones come first.
        api().onJson("GET", "/contact-lists/:id", 200, Json { { "id", "l1" }, { "name", "Ward" } });
        api().onJson("GET", "/contacts/:id", 200, Json { { "data", storedContact() } });
        api().onJson("GET", "/contacts/combined", 200, page(items({ { "c1", "Ada" } })));
        api().onJson("GET", "/contact-lists/combined", 200, page(items({ { "l1", "Ward" } })));
        api().onJson("GET", "/contact-lists/:id/members", 200, page(Json::array({ member("m1", "c1") })));
        api().onJson("POST", "/contacts", 201, Json { { "data", contactItem("c9", "Ada") } });
        api().onJson("PUT", "/contacts/:id", 200, Json { { "data", storedContact() } });
        api().onReply("DELETE", "/contacts/:id", FakeReply::empty(204));
        api().onJson("POST", "/contact-lists", 201, Json { { "id", "l9" }, { "name", "New" } });
        api().onReply("DELETE", "/contact-lists/:id/members/:contact", FakeReply::empty(204));
        ContactsPageViewModel contacts(_f->services());
        contacts.start();
        QTRY_VERIFY(!contacts.contacts().isLoading() && !contacts.lists().isLoading());
        QCOMPARE(contacts.contacts().items().size(), 1);
        QCOMPARE(contacts.lists().items().size(), 1);
        ContactListViewModel list(QStringLiteral("l1"), _f->services());
        list.load();
        QTRY_VERIFY(list.state().load.isSettled() && !list.members().isLoading());
        const auto people = [this] { return api().count("GET", "/contacts/combined"); };
        const auto lists = [this] { return api().count("GET", "/contact-lists/combined"); };
        const auto members = [this] { return api().count("GET", "/contact-lists/:id/members"); };
        const int peopleBefore = people();
        const int listsBefore = lists();
        int membersBefore = members();

        std::unique_ptr<QObject> source;
        if (change == u"contact created" || change == u"contact updated") {
            auto* form = new ContactEditorViewModel(
                change == u"contact updated" ? QStringLiteral("c1") : QString(), _f->services());
            source.reset(form);
            if (change == u"contact updated") {
                form->start();
                QTRY_VERIFY(form->formOpen());
            }
            form->setName(QStringLiteral("Ada"));
            form->setDescription(QStringLiteral("Math"));
            QVERIFY(runTask(form->save()));
        } else if (change == u"contact deleted") {
            // Opened from the contacts page, deleted on its own page: the
            // page below hears of it once (from the feed, not also from
            // what the detail closes with).
            _f->pushWaitsForPop = true;
            Contact shown;
            shown.id = QStringLiteral("c1");
            contacts.openContact(shown);
            QTRY_COMPARE(_f->pushed.size(), 1);
            auto* detail = new ContactDetailViewModel(QStringLiteral("c1"), _f->services());
            source.reset(detail);
            detail->load();
            QTRY_VERIFY(detail->state().contact.isSettled());
            detail->confirmDelete();
            QTRY_COMPARE(_f->popped.size(), 1);
        } else if (change == u"list created") {
            auto* form = new NewListViewModel(_f->services());
            source.reset(form);
            form->setName(QStringLiteral("New"));
            QVERIFY(runTask(form->save()));
        } else {
            auto* other = new ContactListViewModel(QStringLiteral("l2"), _f->services());
            source.reset(other);
            other->load();
            QTRY_VERIFY(other->state().load.isSettled() && !other->members().isLoading());
            membersBefore = members();
            other->removeMember(QStringLiteral("c1"));
            QTRY_VERIFY(_f->shown.contains(QStringLiteral("success:Removed|")));
        }
        // Each open page reads its rows again, once.
        QTRY_COMPARE(people(), peopleBefore + 1);
        QTRY_COMPARE(lists(), listsBefore + 1);
        // The other list's own reload comes on top of this one's.
        const int reads = change.startsWith(u"member removed") ? 2 : 1;
        QTRY_COMPARE(members(), membersBefore + reads);
        QTest::qWait(80);
        QCOMPARE(people(), peopleBefore + 1);
        QCOMPARE(lists(), listsBefore + 1);
        QCOMPARE(members(), membersBefore + reads);
    }

    // --- Contact form --------------------------------------------------

    void newFormCountsAnyTextAsUnsaved()
    {
        ContactEditorViewModel vm(QString(), _f->services());
        QCOMPARE(vm.pageTitle(), QStringLiteral("New Contact"));
        QVERIFY(!vm.hasUnsavedChanges());
        vm.setPrivate(true); // the switch alone does not count
        QVERIFY(!vm.hasUnsavedChanges());
        runTask(vm.back());
        QCOMPARE(_f->popped.size(), 1);
        QVERIFY(!_f->popped.first().has_value()); // closes with no answer

        vm.setTitle(QStringLiteral(" "));
        QVERIFY(vm.hasUnsavedChanges());
        _f->unsavedAnswer = UnsavedChangesChoice::save; // an invalid form stays
        runTask(vm.back());
        QCOMPARE(_f->shown.last(),
            QStringLiteral("unsaved:Unsaved Changes|Do you want to save your contact before leaving?"));
        QCOMPARE(vm.state().nameError, QStringLiteral("Name is required"));
        QCOMPARE(_f->popped.size(), 1);
        QCOMPARE(api().count(), 0);
    }

    void newFormSavesWhatWasTyped()
    {
        api().onJson("POST", "/contacts", 201, Json { { "data", contactItem("c9", "Ada") } });
        ContactEditorViewModel vm(QString(), _f->services());
        vm.setName(QStringLiteral(" Ada "));
        vm.setDescription(QStringLiteral("Math"));
        vm.setEmail(QStringLiteral("   "));
        QVERIFY(!runTask(vm.save()));
        QCOMPARE(vm.state().emailError, QStringLiteral("Invalid email format"));
        vm.setEmail(QStringLiteral(" ada@x.org "));
        vm.setTags(QStringLiteral(" vip ,, donor ,"));
        vm.addSpecialDay({ SpecialDayType::OTHER, std::nullopt, QDate(2020, 1, 2) });
        QVERIFY(runTask(vm.save()));
        const Json body = api().lastRequest("POST", "/contacts").json();
        QCOMPARE(
            keysOf(body), QStringList({ "type", "name", "description", "email", "tags", "specialDays" }));
        QCOMPARE(body["tags"], Json::array({ "vip", "donor" }));
        QCOMPARE(body["specialDays"], Json::parse(R"([{"label":"Other","date":"2020-01-02"}])"));
        QCOMPARE(_f->shown.last(), QStringLiteral("success:Contact created|"));
        QCOMPARE(_f->popped.size(), 1);
    }

    void editFormDetectsChanges_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<bool>("changed");
        QTest::newRow("as loaded") << 0 << false;
        QTest::newRow("same tags text") << 1 << false;
        QTest::newRow("tags spacing") << 2 << true;
        QTest::newRow("switch") << 3 << true;
        QTest::newRow("one day swapped for another") << 4 << true;
        QTest::newRow("removed and added back") << 5 << false;
        QTest::newRow("empty title typed") << 6 << false;
        QTest::newRow("name blank after") << 7 << true;
    }
    void editFormDetectsChanges()
    {
        QFETCH(int, edit);
        QFETCH(bool, changed);
        api().onJson("GET", "/contacts/:id", 200, Json { { "data", storedContact() } });
        ContactEditorViewModel vm(QStringLiteral("c1"), _f->services());
        QVERIFY(!vm.hasUnsavedChanges()); // before the contact is loaded
        vm.start();
        QTRY_VERIFY(vm.state().load.isSettled());
        QVERIFY(vm.state().fields.isPrivate);
        QCOMPARE(vm.state().fields.tags, QStringLiteral("vip, donor"));
        const SpecialDay birthday = vm.state().fields.specialDays.first();
        switch (edit) {
        case 1:
            vm.setTags(QStringLiteral("vip, donor"));
            break;
        case 2:
            vm.setTags(QStringLiteral("vip,donor"));
            break;
        case 3:
            vm.setPrivate(false);
            break;
        case 4:
            vm.removeSpecialDay(0);
            vm.addSpecialDay({ SpecialDayType::WORK_ANNIVERSARY, std::nullopt, QDate(2020, 1, 1) });
            break;
        case 5:
            vm.removeSpecialDay(0);
            vm.addSpecialDay(birthday);
            break;
        case 6:
            vm.setTitle(QString());
            break;
        case 7:
            vm.setName(QStringLiteral("Ada "));
            break;
        default:
            break;
        }
        QCOMPARE(vm.hasUnsavedChanges(), changed);
        _f->unsavedAnswer = UnsavedChangesChoice::cancel;
        runTask(vm.back());
        QCOMPARE(_f->popped.size(), changed ? 0 : 1);
        QCOMPARE(_f->shown.filter(QStringLiteral("unsaved:")).size(), changed ? 1 : 0);
        if (!changed)
            QVERIFY(!_f->popped.first().has_value());
    }

    void editSaveClearsEmptiedFields()
    {
        api().onJson("GET", "/contacts/:id", 200, Json { { "data", storedContact() } });
        api().onJson("PUT", "/contacts/:id", 200, Json { { "data", storedContact() } });
        ContactEditorViewModel vm(QStringLiteral("c1"), _f->services());
        vm.start();
        QTRY_VERIFY(vm.state().load.isSettled());
        vm.setEmail(QString()); // had a value: sent empty so the server clears it
        vm.setOrganization(QString()); // had none: left out
        vm.setPrivate(false);
        vm.setTags(QStringLiteral(" vip ,, donor ,"));
        FeedRecorder feed;
        QVERIFY(runTask(vm.save()));
        const Json body = api().lastRequest("PUT", "/contacts/:id").json();
        QCOMPARE(keysOf(body),
            QStringList({ "type", "name", "description", "email", "phone", "tags", "specialDays" }));
        QCOMPARE(body["email"], Json(""));
        QCOMPARE(body["type"], Json("PUBLIC"));
        QCOMPARE(body["tags"], Json::array({ "vip", "donor" }));
        QCOMPARE(_f->shown.last(), QStringLiteral("success:Contact updated|"));
        QVERIFY(!_f->popped.first().has_value());
        QTRY_COMPARE(feed.changes,
            QList<Change>({ Change { ChangeKind::contact, QStringLiteral("c1"), ChangeWhat::updated } }));
    }

    void editSaveFailureKeepsTheForm()
    {
        api().onJson("GET", "/contacts/:id", 200, Json { { "data", storedContact() } });
        api().onJson("PUT", "/contacts/:id", 400, Json { { "message", "Phone is invalid" } });
        _f->unsavedAnswer = UnsavedChangesChoice::save;
        ContactEditorViewModel vm(QStringLiteral("c1"), _f->services());
        vm.start();
        QTRY_VERIFY(vm.state().load.isSettled());
        vm.setPhone(QStringLiteral("x"));
        runTask(vm.back());
        QVERIFY(!vm.state().saving());
        QCOMPARE(vm.state().fields.phone, QStringLiteral("x"));
        QVERIFY(_f->popped.isEmpty());
        QCOMPARE(_f->shown.filter(QStringLiteral("error:Failed to update contact|")).size(), 1);

        _f->unsavedAnswer = UnsavedChangesChoice::discard;
        runTask(vm.back());
        QVERIFY(!_f->popped.first().has_value());
    }

    void editLoadFailureIsNotGuarded()
    {
        api().onJson("GET", "/contacts/:id", 404, Json { { "message", "gone" } });
        _f->canPop = false;
        ContactEditorViewModel vm(QStringLiteral("c1"), _f->services());
        vm.start();
        QTRY_VERIFY(vm.state().load.isSettled());
        QVERIFY(vm.state().load.hasFailed());
        runTask(vm.back());
        QCOMPARE(_f->went, QStringList({ "/contacts" }));
    }

    // --- New list ------------------------------------------------------

    void newListSavesTrimmedAndLeadsToContacts()
    {
        api().onSequence("POST", "/contact-lists",
            { FakeReply::json(500, Json::object()),
                FakeReply::json(201, Json { { "id", "l1" }, { "name", "Ward" } }) });
        NewListViewModel vm(_f->services());
        vm.setName(QStringLiteral("   "));
        QVERIFY(!runTask(vm.save()));
        QCOMPARE(vm.state().nameError, QStringLiteral("Name is required"));
        QCOMPARE(api().count(), 0);
        vm.setName(QStringLiteral(" Ward "));
        vm.setDescription(QStringLiteral("  "));
        vm.setTags(QStringLiteral(", north ,, north ,"));
        QVERIFY(!runTask(vm.save()));
        QVERIFY(!vm.state().saving());
        QCOMPARE(_f->shown.filter(QStringLiteral("error:Failed to create list|")).size(), 1);
        QVERIFY(runTask(vm.save()));
        const Json body = api().lastRequest("POST", "/contact-lists").json();
        QCOMPARE(body, Json::parse(R"({"type":"PRIVATE","name":"Ward","tags":["north","north"]})"));
        // The form closes (back to the page it was opened from), it is not
        // stacked over by Contacts, so Back never reopens it.
        QCOMPARE(_f->popped.size(), 1);
        QVERIFY(_f->went.isEmpty());
    }

    void newListGuardsTypedText()
    {
        NewListViewModel vm(_f->services());
        vm.setType(ContactListType::PUBLIC);
        runTask(vm.back());
        QCOMPARE(_f->popped.size(), 1);
        vm.setDescription(QStringLiteral(" "));
        _f->unsavedAnswer.reset(); // dismissed: stay
        runTask(vm.back());
        QCOMPARE(_f->popped.size(), 1);
        QCOMPARE(_f->shown.last(),
            QStringLiteral("unsaved:Unsaved Changes|Do you want to save your list before leaving?"));
    }

    // --- List page -----------------------------------------------------

    void listLoadsAndFirstMembersFailureShowsTheErrorView()
    {
        api().onJson(
            "GET", "/contact-lists/:id", 200, Json { { "data", { { "id", "l1" }, { "name", "Ward" } } } });
        api().onSequence("GET", "/contact-lists/:id/members",
            { FakeReply::json(200, Json { { "status", "error" } }), FakeReply::json(500, Json::object()) });
        ContactListViewModel vm(QStringLiteral("l1"), _f->services());
        vm.load();
        QTRY_VERIFY(vm.state().load.isSettled());
        QVERIFY(!vm.state().load.hasFailed());
        QCOMPARE(vm.state().list->name, QStringLiteral("Ward"));
        QCOMPARE(vm.emptyText(), QStringLiteral("No members yet"));
        vm.load();
        QTRY_VERIFY(vm.state().load.isSettled());
        QVERIFY(vm.state().load.hasFailed());
        QVERIFY(_f->shown.filter(QStringLiteral("Failed to load members")).isEmpty());
    }

    void membersPageFailureToastsAndKeepsRows()
    {
        api().onJson("GET", "/contact-lists/:id", 200, Json { { "id", "l1" }, { "name", "Ward" } });
        api().onSequence("GET", "/contact-lists/:id/members",
            { FakeReply::json(200,
                  page(Json::array(
                           { member("m1", "c1", "Ada"), member("m2", "c2"), member("m3", "c1", "Ada") }),
                      1, 2)),
                FakeReply::json(500, Json::object()) });
        ContactListViewModel vm(QStringLiteral("l1"), _f->services());
        vm.load();
        QTRY_VERIFY(vm.state().load.isSettled());
        const QList<ContactListMember> shown = vm.visibleMembers();
        QCOMPARE(shown.size(), 2); // the repeated contact shows once
        QCOMPARE(shown.at(1).displayName(), QStringLiteral("c2"));
        vm.loadMembers(2);
        QTRY_VERIFY(!vm.members().isLoading());
        QCOMPARE(vm.members().page(), 1);
        QCOMPARE(vm.members().items().size(), 3);
        QCOMPARE(_f->shown.filter(QStringLiteral("error:Failed to load members|")).size(), 1);
        vm.openMember(shown.at(1));
        QTRY_COMPARE(_f->pushed, QStringList({ "/contacts/c2" }));
    }

    void selectionMode()
    {
        api().onJson("GET", "/contact-lists/:id", 200, Json { { "id", "l1" }, { "name", "Ward" } });
        api().onJson("GET", "/contact-lists/:id/members", 200,
            page(Json::array({ member("m1", "c1", "Ada"), member("m2", "c2") })));
        ContactListViewModel vm(QStringLiteral("l1"), _f->services());
        vm.load();
        QTRY_VERIFY(vm.state().load.isSettled());
        QVERIFY(!vm.interceptBack());
        vm.startSelection(QStringLiteral("c2"));
        vm.startSelection(QStringLiteral("c2")); // a selected row stays selected
        QCOMPARE(vm.title(), QStringLiteral("1 selected"));
        vm.toggleSelection(QStringLiteral("c2")); // the last one leaves the mode
        QVERIFY(!vm.state().selecting);
        vm.startSelection(QStringLiteral("elsewhere"));
        vm.selectAllOnPage(); // as written: replaces the selection made on other pages
        QCOMPARE(vm.state().selected, QStringList({ "c1", "c2" }));
        QVERIFY(vm.interceptBack());
        QVERIFY(!vm.state().selecting && vm.state().selected.isEmpty());
        vm.selectAllOnPage();
        vm.exitSelection();
        QCOMPARE(vm.title(), QStringLiteral("List"));
    }

    void removingOneGoesBackAPageWhenItWasTheLast_data()
    {
        QTest::addColumn<int>("onPage");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("reloaded");
        QTest::newRow("page 3, one row") << 3 << 1 << 2;
        QTest::newRow("page 3, two rows") << 3 << 2 << 3;
        QTest::newRow("page 1, one row") << 1 << 1 << 1;
    }
    void removingOneGoesBackAPageWhenItWasTheLast()
    {
        QFETCH(int, onPage);
        QFETCH(int, rows);
        QFETCH(int, reloaded);
        api().onJson("GET", "/contact-lists/:id", 200, Json { { "id", "l1" }, { "name", "Ward" } });
        Json list = Json::array();
        for (int i = 0; i < rows; ++i)
            list.push_back(member("m", QByteArray("c" + QByteArray::number(i)).constData()));
        api().onJson("GET", "/contact-lists/:id/members", 200, page(list, onPage, 3));
        api().onReply("DELETE", "/contact-lists/:id/members/:contact", FakeReply::empty(204));
        ContactListViewModel vm(QStringLiteral("l1"), _f->services());
        vm.load();
        QTRY_VERIFY(vm.state().load.isSettled());
        vm.loadMembers(onPage);
        QTRY_VERIFY(!vm.members().isLoading());
        vm.removeMember(QStringLiteral("c0"));
        QTRY_COMPARE(_f->shown, QStringList({ "success:Removed|" }));
        QCOMPARE(api().lastRequest("GET", "/contact-lists/:id/members").queryValue(QStringLiteral("page")),
            QString::number(reloaded));
        QCOMPARE(api().count("GET", "/contact-lists/:id"), 2);
    }

    void bulkRemoveAsksAndCounts()
    {
        api().onJson("GET", "/contact-lists/:id", 200, Json { { "id", "l1" }, { "name", "Ward" } });
        api().onJson("GET", "/contact-lists/:id/members", 200,
            page(Json::array({ member("m1", "c1"), member("m2", "c2") }), 2, 2));
        api().onSequence("POST", "/contact-lists/:id/members/bulk/remove",
            { FakeReply::json(500, Json::object()), FakeReply::json(200, Json::object()) });
        ContactListViewModel vm(QStringLiteral("l1"), _f->services());
        vm.load();
        QTRY_VERIFY(vm.state().load.isSettled());
        vm.loadMembers(2);
        QTRY_VERIFY(!vm.members().isLoading());
        vm.removeSelected(); // nothing selected: nothing asked
        vm.selectAllOnPage();
        _f->confirmAnswers = { std::nullopt }; // dismissed
        vm.removeSelected();
        QTRY_COMPARE(_f->shown.size(), 1);
        QCOMPARE(_f->shown.first(),
            QStringLiteral("confirm:Remove Members|Remove 2 selected member(s) from this list?"));
        QCOMPARE(api().count("POST", "/contact-lists/:id/members/bulk/remove"), 0);
        vm.removeSelected();
        QTRY_VERIFY(_f->shown.contains(QStringLiteral("error:Failed to remove selected members|")));
        QTRY_VERIFY(!vm.state().removing());
        QVERIFY(vm.state().selecting); // the selection stays
        vm.removeSelected();
        QTRY_VERIFY(_f->shown.contains(QStringLiteral("success:Removed 2 member(s)|")));
        QVERIFY(!vm.state().selecting);
        QCOMPARE(api().lastRequest("GET", "/contact-lists/:id/members").queryValue(QStringLiteral("page")),
            QStringLiteral("1"));
    }

    void addingMembersCountsEveryChosenContact()
    {
        api().onJson("GET", "/contact-lists/:id", 200, Json { { "id", "l1" }, { "name", "Ward" } });
        api().onJson("GET", "/contact-lists/:id/members", 200, page(Json::array({ member("m1", "c1") })));
        api().onJson("POST", "/contact-lists/:id/members/bulk", 200, Json::object());
        ContactListViewModel vm(QStringLiteral("l1"), _f->services());
        vm.load();
        QTRY_VERIFY(vm.state().load.isSettled());
        vm.addMembers({ QStringLiteral("c1") }); // already a member: counted all the same
        QTRY_COMPARE(_f->shown, QStringList({ "success:Added 1 member|" }));
        vm.addMembers({ QStringLiteral("c1"), QStringLiteral("c2") });
        QTRY_COMPARE(_f->shown.size(), 2);
        QCOMPARE(_f->shown.last(), QStringLiteral("success:Added 2 members|"));
    }

    void deletingTheListLeaves()
    {
        api().onSequence(
            "DELETE", "/contact-lists/:id", { FakeReply::json(500, Json::object()), FakeReply::empty(204) });
        // An id made at run time, as one from a route is: a literal's text is
        // never freed, so a copy of it destroyed once too often goes unseen.
        const QString listId = QStringLiteral("l") + QString::number(1);
        ContactListViewModel vm(listId, _f->services());
        _f->confirmAnswers = { std::nullopt, false };
        vm.deleteList();
        QTRY_COMPARE(_f->shown.size(), 1);
        vm.deleteList();
        QTRY_COMPARE(_f->shown.size(), 2);
        QCOMPARE(api().count("DELETE", "/contact-lists/:id"), 0);
        vm.deleteList();
        QTRY_VERIFY(_f->shown.filter(QStringLiteral("error:Failed to delete|")).size() == 1);
        QVERIFY(_f->popped.isEmpty());
        FeedRecorder feed;
        vm.deleteList();
        QTRY_COMPARE(_f->popped.size(), 1);
        QCOMPARE(api().lastRequest("DELETE", "/contact-lists/:id").param(QStringLiteral("id")), listId);
        QVERIFY(!_f->popped.first().has_value());
        QTRY_COMPARE(
            feed.changes, QList<Change>({ Change { ChangeKind::contactList, listId, ChangeWhat::deleted } }));
    }

    void listEnvelope()
    {
        ContactList list = ContactList::fromJson(
            Json::parse(R"({"id":"l1","name":"Ward","type":"PUBLIC","memberCount":3,"description":"  "})"));
        QCOMPARE(keysOf(ContactListViewModel::serialize(list)),
            QStringList({ "id", "name", "type", "memberCount" }));
        list.description = QStringLiteral("North");
        list.tags = { QStringLiteral("a") };
        QCOMPARE(ContactListViewModel::serialize(list),
            Json::parse(
                R"({"id":"l1","name":"Ward","type":"PUBLIC","memberCount":3,"description":"North","tags":["a"]})"));
    }

    // --- Member picker -------------------------------------------------

    void pickerKeepsTicksAcrossSearchesAndPages()
    {
        api().on("GET", "/contacts/combined", [](const FakeRequest& request, FakeResponder& r) {
            const QString pageNo = request.queryValue(QStringLiteral("page"));
            const QString search = request.queryValue(QStringLiteral("search"));
            const QByteArray id = (search + QLatin1Char('-') + pageNo).toUtf8();
            r.json(200,
                page(Json::array({ contactItem(QString::fromUtf8(id), QStringLiteral("x")) }), pageNo.toInt(),
                    2, pageNo == QLatin1String("1")));
        });
        MemberPickerViewModel vm(_f->services());
        QCOMPARE(vm.addLabel(), QStringLiteral("Add"));
        QVERIFY(!vm.canAdd());
        vm.start();
        QTRY_VERIFY(vm.contacts().hasLoaded() && !vm.contacts().isLoading());
        vm.toggle(QStringLiteral("a"));
        vm.toggle(QStringLiteral("b"));
        vm.setSearchText(QStringLiteral("bo"));
        QTRY_COMPARE(api().count("GET", "/contacts/combined"), 2);
        QTRY_VERIFY(!vm.contacts().isLoading());
        QCOMPARE(vm.contacts().items().first().id, QStringLiteral("bo-1"));
        QCOMPARE(vm.addLabel(), QStringLiteral("Add (2)"));
        vm.scrolled(79, 100);
        QCOMPARE(api().count("GET", "/contacts/combined"), 2);
        vm.scrolled(80, 100);
        QTRY_COMPARE(vm.contacts().items().size(), 2);
        QCOMPARE(api().lastRequest("GET", "/contacts/combined").queryValue(QStringLiteral("search")),
            QStringLiteral("bo"));
        vm.scrolled(100, 100); // no further page
        QCOMPARE(api().count("GET", "/contacts/combined"), 3);
        vm.toggle(QStringLiteral("a"));
        QCOMPARE(vm.state().selected, QStringList({ "b" }));
    }

    void pickerFirstPageFailureShowsItsText()
    {
        api().onJson("GET", "/contacts/combined", 500, Json { { "message", "boom" } });
        MemberPickerViewModel vm(_f->services());
        vm.start();
        QTRY_VERIFY(!vm.state().error.isEmpty());
        QCOMPARE(vm.emptyText(), QStringLiteral("No contacts"));
    }

    // --- Contact page --------------------------------------------------

    void detailLoadsKeepsAnOlderContactAndDeletes()
    {
        api().onSequence("GET", "/contacts/:id",
            { FakeReply::json(200, storedContact()), FakeReply::json(500, Json::object()) });
        api().onSequence(
            "DELETE", "/contacts/:id", { FakeReply::json(500, Json::object()), FakeReply::empty(204) });
        // An id made at run time, as one from a route is (see deletingTheListLeaves).
        const QString contactId = QStringLiteral("c") + QString::number(1);
        ContactDetailViewModel vm(contactId, _f->services());
        QVERIFY(!vm.showsActions());
        vm.load();
        QTRY_VERIFY(vm.state().contact.isSettled());
        QVERIFY(vm.showsActions());
        vm.load();
        QTRY_VERIFY(vm.state().contact.isSettled());
        QVERIFY(vm.state().contact.hasFailed() && vm.state().contact.value() && vm.showsActions());

        _f->confirmAnswers = { std::nullopt, false };
        vm.confirmDelete();
        QTRY_COMPARE(_f->shown.size(), 1);
        vm.confirmDelete();
        QTRY_COMPARE(_f->shown.size(), 2);
        QCOMPARE(api().count("DELETE", "/contacts/:id"), 0);
        vm.confirmDelete();
        QTRY_VERIFY(_f->shown.filter(QStringLiteral("error:Failed to delete|")).size() == 1);
        FeedRecorder feed;
        vm.confirmDelete();
        QTRY_COMPARE(_f->popped.size(), 1);
        QCOMPARE(_f->shown.last(), QStringLiteral("success:Contact deleted|"));
        QCOMPARE(api().lastRequest("DELETE", "/contacts/:id").param(QStringLiteral("id")), contactId);
        QVERIFY(!_f->popped.first().has_value());
        QTRY_COMPARE(
            feed.changes, QList<Change>({ Change { ChangeKind::contact, contactId, ChangeWhat::deleted } }));
    }

    // A failed load of a contact or a list says what happened in a sentence
    // (the server's own words when it gives them), never the request.
    void aFailedLoadSpeaksToThePerson_data()
    {
        QTest::addColumn<bool>("list");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        const QByteArray gone = R"({"status":"error","error":"not_found","message":"Contact not found"})";
        const QString busy
            = QStringLiteral("Something went wrong on my end. Give it a moment and try again.");
        QTest::newRow("contact gone") << false << 404 << gone << "Contact not found";
        QTest::newRow("contact, server down") << false << 503 << QByteArray("<html>down</html>") << busy;
        QTest::newRow("list gone") << true << 404 << QByteArray(R"({"message":"List not found"})")
                                   << "List not found";
        QTest::newRow("list, server down") << true << 500 << QByteArray() << busy;
    }
    void aFailedLoadSpeaksToThePerson()
    {
        QFETCH(bool, list);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        std::optional<QString> error;
        if (list) {
            api().onReply("GET", "/contact-lists/:id", FakeReply::text(status, body));
            ContactListViewModel vm(QStringLiteral("l-2"), _f->services());
            vm.load();
            QTRY_VERIFY(vm.state().load.isSettled());
            if (vm.state().load.hasFailed())
                error = vm.state().load.error();
        } else {
            api().onReply("GET", "/contacts/:id", FakeReply::text(status, body));
            ContactDetailViewModel vm(QStringLiteral("ct-2"), _f->services());
            vm.load();
            QTRY_VERIFY(vm.state().contact.isSettled());
            if (vm.state().contact.hasFailed())
                error = vm.state().contact.error();
        }
        QCOMPARE(error.value_or(QString()), shown);
    }

    // A member's contact deleted on its page leaves the list's members.
    void aMemberDeletedOnItsPageLeavesTheList()
    {
        api().onJson("GET", "/contact-lists/:id", 200, Json { { "id", "l1" }, { "name", "Ward" } });
        api().onJson("GET", "/contact-lists/:id/members", 200,
            page(Json::array({ member("m1", "c1", "Ada"), member("m2", "c2", "Bo") })));
        ContactListViewModel vm(QStringLiteral("l1"), _f->services());
        vm.load();
        QTRY_VERIFY(vm.state().load.isSettled());
        QCOMPARE(api().count("GET", "/contact-lists/:id/members"), 1);
        vm.openMember(vm.visibleMembers().first());
        QTRY_COMPARE(_f->pushed.size(), 1);
        QTest::qWait(50);
        QCOMPARE(api().count("GET", "/contact-lists/:id/members"), 1);
        ChangeFeed::current().publish(ChangeKind::contact, QStringLiteral("c1"), ChangeWhat::deleted);
        QTRY_COMPARE(api().count("GET", "/contact-lists/:id/members"), 2);
        QTRY_COMPARE(api().count("GET", "/contact-lists/:id"), 2);
    }

    // The detail reads its contact again when that contact is saved
    // elsewhere, not for another's save, and not once it is deleted.
    void detailReloadsWhenItsContactIsSaved()
    {
        api().onJson("GET", "/contacts/:id", 200, storedContact());
        ContactDetailViewModel vm(QStringLiteral("c 1"), _f->services());
        vm.edit();
        QTRY_COMPARE(_f->pushed, QStringList({ "/contacts/c%201/edit" }));
        ChangeFeed::current().publish(ChangeKind::contact, QStringLiteral("c2"), ChangeWhat::updated);
        ChangeFeed::current().publish(ChangeKind::contact, QStringLiteral("c 1"), ChangeWhat::deleted);
        QTest::qWait(50);
        QCOMPARE(api().count(), 0);
        ChangeFeed::current().publish(ChangeKind::contact, QStringLiteral("c 1"), ChangeWhat::updated);
        QTRY_COMPARE(api().count("GET", "/contacts/:id"), 1);
    }

    void removingFromAListAsksFirst()
    {
        api().onJson("GET", "/contacts/:id", 200, storedContact());
        api().onReply("DELETE", "/contact-lists/:id/members/:contact", FakeReply::empty(204));
        ContactDetailViewModel vm(QStringLiteral("c1"), _f->services());
        _f->confirmAnswers = { false };
        vm.removeFromList(QStringLiteral("l1"), QStringLiteral("Ward"));
        QTRY_COMPARE(
            _f->shown, QStringList({ "confirm:Remove from List|Remove this contact from \"Ward\"?" }));
        QCOMPARE(api().count(), 0);
        vm.removeFromList(QStringLiteral("l1"), QStringLiteral("Ward"));
        QTRY_VERIFY(_f->shown.contains(QStringLiteral("success:Removed from \"Ward\"|")));
        QTRY_COMPARE(api().count("GET", "/contacts/:id"), 1);
    }

    void addingToListsGoesOneAfterAnother()
    {
        api().onJson("GET", "/contact-lists/combined", 200, page(Json::array()));
        ContactDetailViewModel vm(QStringLiteral("c1"), _f->services());
        QVERIFY(!runTask(vm.listsForSheet()));
        QCOMPARE(_f->shown.last(), QStringLiteral("info:No contact lists available|Create a list first."));
        QCOMPARE(api().lastRequest("GET", "/contact-lists/combined").queryValue(QStringLiteral("limit")),
            QStringLiteral("100"));

        api().onSequence("POST", "/contact-lists/:id/members",
            { FakeReply::json(201, Json { { "id", "m" } }),
                FakeReply::json(409, Json { { "message", "dup" } }) });
        ContactList a, b, c;
        a.id = QStringLiteral("la");
        b.id = QStringLiteral("lb");
        c.id = QStringLiteral("lc");
        runTask(vm.addToLists({ a, b, c }));
        QCOMPARE(api().count("POST", "/contact-lists/:id/members"), 2);
        QCOMPARE(_f->shown.filter(QStringLiteral("error:Failed to add to lists|")).size(), 1);
        QCOMPARE(api().count("GET", "/contacts/:id"), 0);
    }

    void detailEnvelopeAndVisuals()
    {
        Contact c = Contact::fromJson(storedContact());
        c.organization = QStringLiteral("  ");
        QCOMPARE(keysOf(ContactDetailViewModel::serialize(c)),
            QStringList({ "id", "name", "type", "email", "phone", "tags" }));
        QCOMPARE(ContactDetailViewModel::serialize(c)["type"], Json("PRIVATE"));

        const struct {
            const char* label;
            const char* glyph;
            QRgb colour; // 0: the theme's secondary text colour
        } networks[] = { { "Xing", "", 0xFF1DA1F2 }, { "My X", "x", 0xFF1DA1F2 },
            { "x.com/ada", "x", 0xFF1DA1F2 }, { "TikTok", "tiktok", 0 },
            { "LinkedIn", "linkedin", 0xFF0A66C2 }, { "", "", 0 }, { "Mastodon", "", 0 } };
        for (const auto& n : networks) {
            const contact_detail::SocialNetwork network
                = contact_detail::socialNetwork(QString::fromUtf8(n.label));
            QCOMPARE(network.glyphKey, QString::fromUtf8(n.glyph));
            QCOMPARE(network.colour.has_value(), n.colour != 0);
            if (network.colour)
                QCOMPARE(network.colour->rgba(), n.colour);
        }

        const QDate today(2026, 6, 10);
        const auto badge = [&today](QDate day) {
            const SpecialDay d { SpecialDayType::BIRTHDAY, std::nullopt, day };
            return contact_detail::countdownBadge(d, today);
        };
        QCOMPARE(badge(QDate(1990, 6, 10))->text, QStringLiteral("Today!"));
        QCOMPARE(badge(QDate(1990, 6, 11))->text, QStringLiteral("Tomorrow"));
        QVERIFY(!badge(QDate(1990, 6, 9)));
        QCOMPARE(badge(QDate(1990, 7, 10))->text, QStringLiteral("In 30 days"));
        QVERIFY(!badge(QDate(1990, 7, 10))->soon);
        QVERIFY(badge(QDate(1990, 6, 17))->soon);
        QVERIFY(!badge(QDate(1990, 7, 11)));

        Contact bare = Contact::fromJson(contactItem("c", "n"));
        QVERIFY(contact_detail::infoRows(bare).isEmpty());
        bare.whatsapp = QStringLiteral("99");
        bare.metadata
            = Json::parse(R"({"additionalPhones":[{"number":"5"}],"additionalEmails":[{"label":"Work"}]})");
        const auto rows = contact_detail::infoRows(bare);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(1).label, QStringLiteral("Phone"));
        QCOMPARE(rows.at(2).label, QStringLiteral("Work"));
        QCOMPARE(rows.at(2).value, QString());
        QCOMPARE(contact_detail::addressLine(Json::parse(R"({"street":"","city":"Pune","country":"IN"})")),
            QStringLiteral("Pune, IN"));
    }
};

VESK_TEST_MAIN(TstContactsViewModels)
#include "tst_contacts_view_models.moc"
