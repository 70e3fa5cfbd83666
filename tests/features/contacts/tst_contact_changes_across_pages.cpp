// A contact or a list of contacts written on one page, read by every open
// page that shows it: the contacts page, a list holding it, its own page,
// Customers, Pipeline and the menu's counts, each against one fake server
// that keeps what was written.
#include "buses/menu_counts_bus.h"
#include "business_fixture.h"
#include "contacts_fixture.h"
#include "fake_wait.h"
#include "features/business/business_pages.h"
#include "features/business/pipeline_page.h"
#include "features/contacts/contact_detail_view_model.h"
#include "features/contacts/contact_editor_view_model.h"
#include "features/contacts/contact_list_view_model.h"
#include "features/contacts/contacts_page_view_model.h"
#include "features/contacts/new_list_view_model.h"
#include "features/dashboard/action_queue_card_state.h"
#include "test_environment.h"

#include <QApplication>
#include <QMap>
#include <QTest>

namespace {

void answer(FakeResponder& r, int status, const Json& body)
{
    r.reply(status, { { "Content-Type", "application/json" } }, json::dump(body));
}

// The server's contacts, by id, in the order created; every page reads
// them from here.
struct People {
    QList<std::pair<QString, QString>> rows { { QStringLiteral("c1"), QStringLiteral("Ada") },
        { QStringLiteral("c2"), QStringLiteral("Bob") } };
    QMap<QString, int> reads; // GET /contacts/:id by id

    QString nameOf(const QString& id) const
    {
        for (const auto& [rowId, name] : rows)
            if (rowId == id)
                return name;
        return {};
    }
    void rename(const QString& id, const QString& name)
    {
        for (auto& row : rows)
            if (row.first == id)
                row.second = name;
    }
    void remove(const QString& id)
    {
        rows.removeIf([&](const std::pair<QString, QString>& row) { return row.first == id; });
    }
    Json items() const
    {
        Json list = Json::array();
        for (const auto& [id, name] : rows)
            list.push_back(contactItem(id, name));
        return list;
    }
    Json customers() const
    {
        Json list = Json::array();
        for (const auto& [id, name] : rows)
            list.push_back({ { "id", json::toStd(id) }, { "name", json::toStd(name) } });
        return Json { { "trueCount", rows.size() }, { "rows", list } };
    }
    Json pipeline() const
    {
        Json list = Json::array();
        for (const auto& [id, name] : rows)
            list.push_back({ { "name", json::toStd(name) }, { "sourceRecordId", json::toStd(id) } });
        return Json { { "rows", list } };
    }
    // The list "l1" holds c1 while it lives.
    Json members() const
    {
        Json list = Json::array();
        if (!nameOf(QStringLiteral("c1")).isEmpty())
            list.push_back({ { "id", "m1" }, { "contactId", "c1" },
                { "contact", contactItem(QStringLiteral("c1"), nameOf(QStringLiteral("c1"))) } });
        return page(list);
    }
};

void serve(FakeHost& api, People& people)
{
    api.onJson("GET", "/contact-lists/:id", 200, Json { { "id", "l1" }, { "name", "Ward" } });
    api.on("GET", "/contacts/:id", [&people](const FakeRequest& request, FakeResponder& r) {
        const QString id = request.param(QStringLiteral("id"));
        ++people.reads[id];
        if (people.nameOf(id).isEmpty())
            return answer(r, 404, Json { { "message", "Contact not found" } });
        answer(r, 200, Json { { "data", contactItem(id, people.nameOf(id)) } });
    });
    api.on("PUT", "/contacts/:id", [&people](const FakeRequest& request, FakeResponder& r) {
        const QString id = request.param(QStringLiteral("id"));
        if (request.json().contains("name"))
            people.rename(id, QString::fromStdString(request.json().value("name", std::string())));
        answer(r, 200, Json { { "data", contactItem(id, people.nameOf(id)) } });
    });
    api.on("POST", "/contacts", [&people](const FakeRequest& request, FakeResponder& r) {
        const QString name = QString::fromStdString(request.json().value("name", std::string()));
        people.rows << std::pair { QStringLiteral("c9"), name };
        answer(r, 201, Json { { "data", contactItem(QStringLiteral("c9"), name) } });
    });
    api.on("DELETE", "/contacts/:id", [&people](const FakeRequest& request, FakeResponder& r) {
        people.remove(request.param(QStringLiteral("id")));
        r.reply(204);
    });
    // The newest matching route answers: these come after the ":id" ones.
    api.on("GET", "/contacts/combined",
        [&people](const FakeRequest&, FakeResponder& r) { answer(r, 200, page(people.items())); });
    api.onJson("GET", "/contact-lists/combined", 200, page(Json::array({ contactItem("l1", "Ward") })));
    api.on("GET", "/contact-lists/:id/members",
        [&people](const FakeRequest&, FakeResponder& r) { answer(r, 200, people.members()); });
    api.on("GET", "/dashboard/customers",
        [&people](const FakeRequest&, FakeResponder& r) { answer(r, 200, people.customers()); });
    api.on("GET", "/dashboard/pipeline/resolved",
        [&people](const FakeRequest&, FakeResponder& r) { answer(r, 200, people.pipeline()); });
}

// The server's lists and who is in them, over two contacts.
struct Lists {
    QList<std::pair<QString, QString>> lists { { QStringLiteral("l1"), QStringLiteral("Ward") } };
    QMap<QString, QStringList> members { { QStringLiteral("l1"), { QStringLiteral("c1") } } };
    QMap<QString, int> reads; // GET /contacts/:id by id

    static QString nameOf(const QString& contactId) { return contactId == u"c1" ? u"Ada"_qs : u"Bob"_qs; }
    QString listName(const QString& id) const
    {
        for (const auto& [rowId, name] : lists)
            if (rowId == id)
                return name;
        return {};
    }
    Json listItems() const
    {
        Json out = Json::array();
        for (const auto& [id, name] : lists)
            out.push_back(contactItem(id, name));
        return page(out);
    }
    Json memberItems(const QString& listId) const
    {
        Json out = Json::array();
        for (const QString& id : members.value(listId))
            out.push_back({ { "id", "m-" + json::toStd(id) }, { "contactId", json::toStd(id) },
                { "contact", contactItem(id, nameOf(id)) } });
        return page(out);
    }
};

void serveLists(FakeHost& api, Lists& world)
{
    api.on("GET", "/contacts/:id", [&world](const FakeRequest& request, FakeResponder& r) {
        const QString id = request.param(QStringLiteral("id"));
        ++world.reads[id];
        answer(r, 200, Json { { "data", contactItem(id, Lists::nameOf(id)) } });
    });
    api.on("GET", "/contact-lists/:id", [&world](const FakeRequest& request, FakeResponder& r) {
        const QString id = request.param(QStringLiteral("id"));
        if (world.listName(id).isEmpty())
            return answer(r, 404, Json { { "message", "List not found" } });
        answer(r, 200, contactItem(id, world.listName(id)));
    });
    api.on("DELETE", "/contact-lists/:id", [&world](const FakeRequest& request, FakeResponder& r) {
        const QString id = request.param(QStringLiteral("id"));
        world.lists.removeIf([&](const std::pair<QString, QString>& row) { return row.first == id; });
        world.members.remove(id);
        r.reply(204);
    });
    api.on("POST", "/contact-lists", [&world](const FakeRequest& request, FakeResponder& r) {
        const QString name = QString::fromStdString(request.json().value("name", std::string()));
        world.lists << std::pair { QStringLiteral("l2"), name };
        answer(r, 201, contactItem(QStringLiteral("l2"), name));
    });
    api.on("POST", "/contact-lists/:id/members", [&world](const FakeRequest& request, FakeResponder& r) {
        const QString id = QString::fromStdString(request.json().value("contactId", std::string()));
        world.members[request.param(QStringLiteral("id"))] << id;
        answer(r, 201, Json { { "id", "m-" + json::toStd(id) }, { "contactId", json::toStd(id) } });
    });
    api.on("DELETE", "/contact-lists/:id/members/:contact",
        [&world](const FakeRequest& request, FakeResponder& r) {
            world.members[request.param(QStringLiteral("id"))].removeAll(
                request.param(QStringLiteral("contact")));
            r.reply(204);
        });
    api.on("POST", "/contact-lists/:id/members/bulk", [&world](const FakeRequest& request, FakeResponder& r) {
        const Json body = request.json();
        for (const Json& id : body["contactIds"])
            world.members[request.param(QStringLiteral("id"))]
                << QString::fromStdString(id.get<std::string>());
        answer(r, 200, Json { { "status", "success" } });
    });
    // The newest matching route answers: these come after the ":id" ones.
    api.onJson("GET", "/contacts/combined", 200,
        page(Json::array({ contactItem("c1", "Ada"), contactItem("c2", "Bob") })));
    api.on("GET", "/contact-lists/combined",
        [&world](const FakeRequest&, FakeResponder& r) { answer(r, 200, world.listItems()); });
    api.on("GET", "/contact-lists/:id/members", [&world](const FakeRequest& request, FakeResponder& r) {
        answer(r, 200, world.memberItems(request.param(QStringLiteral("id"))));
    });
}

template<typename Row> QStringList namesOf(const QList<Row>& rows)
{
    QStringList names;
    for (const Row& row : rows)
        names << row.name;
    return names;
}

} // namespace

class TstContactChangesAcrossPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One write on the contact form or the contact's page: each open page
    // showing contacts reads again once and shows what the server now
    // holds; the contact's own page reads again only when it did not write
    // (and never for another contact); the writer reads nothing again.
    void aContactWriteReachesEveryOpenPageOnce_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QStringList>("names"); // what every list shows afterwards
        QTest::addColumn<int>("detailReads"); // GET /contacts/c1 after the write
        QTest::newRow("renamed on its form") << "rename" << QStringList { "Ada Lovelace", "Bob" } << 1;
        QTest::newRow("created on the form") << "create" << QStringList { "Ada", "Bob", "Cy" } << 0;
        QTest::newRow("deleted on its page") << "delete" << QStringList { "Bob" } << 0;
        // Written from another feature: the e-mail a reply waited for,
        // given on the dashboard's action queue.
        QTest::newRow("e-mail given on the action queue") << "queue" << QStringList { "Ada", "Bob" } << 1;
    }
    void aContactWriteReachesEveryOpenPageOnce()
    {
        QFETCH(QString, writer);
        QFETCH(QStringList, names);
        QFETCH(int, detailReads);

        NetFixture net;
        QVERIFY(net.start());
        net.storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        ContactsFixture contactsSide(net);
        BusinessFixture businessSide(net);
        FakeHost& api = net.api;
        People people;
        serve(api, people);
        int menuFetches = 0;
        MenuCountsBus::instance().setFetchForTesting([&menuFetches]() -> QCoro::Task<Json> {
            ++menuFetches;
            co_return Json { { "status", "ok" }, { "data", Json::object() } };
        });

        // The open pages.
        ContactsPageViewModel contacts(contactsSide.services());
        contacts.start();
        ContactListViewModel list(QStringLiteral("l1"), contactsSide.services());
        list.load();
        ContactDetailViewModel detail(QStringLiteral("c1"), contactsSide.services());
        detail.load();
        CustomersPage customers(std::nullopt, businessSide.services());
        PipelinePage pipeline(businessSide.services());
        for (QWidget* page : { static_cast<QWidget*>(&customers), static_cast<QWidget*>(&pipeline) }) {
            page->resize(1200, 700);
            page->show();
        }
        QTRY_VERIFY(!contacts.contacts().isLoading() && !contacts.lists().isLoading());
        QTRY_VERIFY(list.state().load.isSettled() && !list.members().isLoading());
        QTRY_VERIFY(detail.state().contact.isSettled());
        QTRY_VERIFY(!customers.model()->state().loading() && !pipeline.model()->state().loading());
        QVERIFY(fakeSettle());

        const auto reads = [&api] {
            return QList<int> { api.count("GET", "/contacts/combined"),
                api.count("GET", "/contact-lists/:id/members"), api.count("GET", "/dashboard/customers"),
                api.count("GET", "/dashboard/pipeline/resolved") };
        };
        QCOMPARE(namesOf(contacts.contacts().items()), QStringList({ "Ada", "Bob" }));
        const QList<int> before = reads();
        const int menuBefore = menuFetches;

        std::unique_ptr<ContactEditorViewModel> form;
        if (writer == u"rename" || writer == u"create") {
            form = std::make_unique<ContactEditorViewModel>(
                writer == u"rename" ? QStringLiteral("c1") : QString(), contactsSide.services());
            if (writer == u"rename") {
                form->start();
                QTRY_VERIFY(form->formOpen());
            }
            form->setName(writer == u"rename" ? QStringLiteral("Ada Lovelace") : QStringLiteral("Cy"));
            form->setDescription(QStringLiteral("Math"));
        }
        const int detailBefore = people.reads.value(QStringLiteral("c1"));
        if (form) {
            QVERIFY(runTask(form->save()));
        } else if (writer == u"queue") {
            ActionQueueCardServices s = ActionQueueCardServices::live(net.client.get());
            s.hasPermission = [](const QString&) { return true; };
            ActionQueueCardState queue(
                ActionQueue::fromJson(Json { { "items",
                    Json::array({ Json { { "id", "a1" }, { "source", "Ada" }, { "draft", "Thanks Ada" },
                        { "recipientContactId", "c1" } } }) } }),
                s);
            runTask(queue.supplyRecipient(
                queue.visibleItems().at(0), QStringLiteral("ada@x.org"), std::nullopt, std::nullopt));
            QCOMPARE(api.count("PUT", "/contacts/:id"), 1);
        } else {
            detail.confirmDelete();
            QTRY_COMPARE(contactsSide.popped.size(), 1);
        }

        const QList<int> after { before[0] + 1, before[1] + 1, before[2] + 1, before[3] + 1 };
        QTRY_COMPARE(reads(), after);
        QTRY_COMPARE(menuFetches, menuBefore + 1);
        QVERIFY(fakeSettle());
        QTest::qWait(50);
        QCOMPARE(reads(), after);
        QCOMPARE(menuFetches, menuBefore + 1);
        QCOMPARE(people.reads.value(QStringLiteral("c1")), detailBefore + detailReads);
        QCOMPARE(people.reads.value(QStringLiteral("c9")), 0);

        // What each page shows now.
        QCOMPARE(namesOf(contacts.contacts().items()), names);
        QCOMPARE(namesOf(customers.model()->state().load.valueOrEmpty().rows), names);
        QCOMPARE(namesOf(pipeline.model()->state().load.valueOrEmpty().rows), names);
        QStringList members;
        for (const ContactListMember& member : list.members().items())
            members << (member.contact ? member.contact->name : QString());
        QCOMPARE(members, writer == u"delete" ? QStringList() : QStringList { names.first() });
        if (writer != u"delete")
            QCOMPARE(detail.state().contact.value()->name, names.first());
        MenuCountsBus::instance().setFetchForTesting({});
    }

    // One write of a list on the new-list form, the list's page or a
    // contact's page: the contacts page reads both its tabs again once, the
    // list's page its members once (its own reload when it wrote; none once
    // the list is deleted), an open contact's page once (it shows the lists
    // it is in); each shows what the server now holds.
    void aListWriteReachesEveryOpenPageOnce_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QStringList>("lists"); // the contacts page's lists afterwards
        QTest::addColumn<QStringList>("members"); // the list page's members afterwards
        QTest::addColumn<int>("memberReads");
        QTest::newRow("made on the new-list form")
            << "new" << QStringList { "Ward", "Donors" } << QStringList { "Ada" } << 1;
        QTest::newRow("member removed on the list's page")
            << "remove" << QStringList { "Ward" } << QStringList() << 1;
        QTest::newRow("members added on the list's page")
            << "add" << QStringList { "Ward" } << QStringList { "Ada", "Bob" } << 1;
        QTest::newRow("deleted on its page") << "delete" << QStringList() << QStringList { "Ada" } << 0;
        QTest::newRow("added to it on a contact's page")
            << "join" << QStringList { "Ward" } << QStringList { "Ada", "Bob" } << 1;
    }
    void aListWriteReachesEveryOpenPageOnce()
    {
        QFETCH(QString, write);
        QFETCH(QStringList, lists);
        QFETCH(QStringList, members);
        QFETCH(int, memberReads);

        NetFixture net;
        QVERIFY(net.start());
        net.storeTokens(QStringLiteral("at"), QStringLiteral("rt"));
        ContactsFixture side(net);
        FakeHost& api = net.api;
        Lists world;
        serveLists(api, world);

        ContactsPageViewModel contacts(side.services());
        contacts.start();
        ContactListViewModel list(QStringLiteral("l1"), side.services());
        list.load();
        ContactDetailViewModel ada(QStringLiteral("c1"), side.services());
        ada.load();
        // Bob's page is open where it writes.
        std::unique_ptr<ContactDetailViewModel> bob;
        if (write == u"join") {
            bob = std::make_unique<ContactDetailViewModel>(QStringLiteral("c2"), side.services());
            bob->load();
        }
        QTRY_VERIFY(!contacts.contacts().isLoading() && !contacts.lists().isLoading());
        QTRY_VERIFY(list.state().load.isSettled() && !list.members().isLoading());
        QTRY_VERIFY(ada.state().contact.isSettled());
        QTRY_VERIFY(!bob || bob->state().contact.isSettled());
        QVERIFY(fakeSettle());
        const auto reads = [&api, &world] {
            return QList<int> { api.count("GET", "/contacts/combined"),
                api.count("GET", "/contact-lists/combined"), api.count("GET", "/contact-lists/:id/members"),
                world.reads.value(QStringLiteral("c1")), world.reads.value(QStringLiteral("c2")) };
        };
        const QList<int> before = reads();

        NewListViewModel form(side.services());
        if (write == u"new") {
            form.setName(QStringLiteral("Donors"));
            QVERIFY(runTask(form.save()));
        } else if (write == u"remove") {
            list.removeMember(QStringLiteral("c1"));
        } else if (write == u"add") {
            list.addMembers({ QStringLiteral("c2") });
        } else if (write == u"delete") {
            list.deleteList();
            QTRY_COMPARE(side.went.size() + side.popped.size(), 1);
        } else {
            runTask(bob->addToLists(
                { ContactList::fromJson(contactItem(QStringLiteral("l1"), QStringLiteral("Ward"))) }));
        }

        // Ada's page reads again once; Bob's, when it wrote, its own reload.
        const QList<int> after { before[0] + 1, before[1] + 1, before[2] + memberReads, before[3] + 1,
            before[4] + (write == u"join" ? 1 : 0) };
        QTRY_COMPARE(reads(), after);
        QVERIFY(fakeSettle());
        QTest::qWait(50);
        QCOMPARE(reads(), after);
        QCOMPARE(namesOf(contacts.lists().items()), lists);
        if (write != u"delete") {
            QStringList shown;
            for (const ContactListMember& member : list.members().items())
                shown << (member.contact ? member.contact->name : QString());
            QCOMPARE(shown, members);
        }
    }
};

VESK_TEST_MAIN(TstContactChangesAcrossPages)
#include "tst_contact_changes_across_pages.moc"
