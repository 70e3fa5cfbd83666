#include "data/contacts/contact_list_service.h"
#include "data/contacts/contact_service.h"
#include "net/http_error.h"
#include "net/net_fixture.h"
#include "test_environment.h"

#include <QApplication>
#include <QFloat16>
#include <QTest>

namespace {

QStringList keysOf(const Json& object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

Json contactJson(const char* id, const char* name)
{
    return Json { { "id", id }, { "name", name } };
}

Json successPage(const Json& items, int totalPages = 1)
{
    return Json { { "status", "success" },
        { "data",
            { { "items", items },
                { "pagination", { { "page", 1 }, { "limit", 25 }, { "totalPages", totalPages } } } } } };
}

template<typename T> QString failureText(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const std::invalid_argument& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("other error");
    }
    return QStringLiteral("no error");
}

} // namespace

class TstContactServices : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;

    ContactService contacts() const { return ContactService(_f->client.get()); }
    ContactListService lists() const { return ContactListService(_f->client.get()); }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void pagedCallsUseTheirPathAndQuery_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("path");
        QTest::newRow("mine") << 0 << "/contacts/mine"
                              << "/contacts/mine";
        QTest::newRow("public") << 1 << "/contacts/public"
                                << "/contacts/public";
        QTest::newRow("combined") << 2 << "/contacts/combined"
                                  << "/contacts/combined";
        QTest::newRow("lists mine") << 3 << "/contact-lists/mine"
                                    << "/contact-lists/mine";
        QTest::newRow("lists public") << 4 << "/contact-lists/public"
                                      << "/contact-lists/public";
        QTest::newRow("lists combined") << 5 << "/contact-lists/combined"
                                        << "/contact-lists/combined";
        QTest::newRow("members") << 6 << "/contact-lists/:id/members"
                                 << "/contact-lists/l%2F1/members";
    }
    void pagedCallsUseTheirPathAndQuery()
    {
        QFETCH(int, call);
        QFETCH(QString, pattern);
        QFETCH(QString, path);
        _f->api.onJson("GET", pattern, 200, successPage(Json::array()));
        const PaginationParams params { 2, 25 };
        for (const std::optional<QString>& search : { std::optional<QString>(QStringLiteral("  ada ")),
                 std::optional<QString>(QStringLiteral("   ")), std::optional<QString>() }) {
            qsizetype items = -1;
            switch (call) {
            case 0:
                items = runTask(contacts().getMyContacts(params, search)).items.size();
                break;
            case 1:
                items = runTask(contacts().getPublicContacts(params, search)).items.size();
                break;
            case 2:
                items = runTask(contacts().getCombinedContacts(params, search)).items.size();
                break;
            case 3:
                items = runTask(lists().getMyContactLists(params, search)).items.size();
                break;
            case 4:
                items = runTask(lists().getPublicContactLists(params, search)).items.size();
                break;
            case 5:
                items = runTask(lists().getCombinedContactLists(params, search)).items.size();
                break;
            default:
                items = runTask(lists().getContactListMembers(QStringLiteral(" l/1 "), params, search))
                            .items.size();
            }
            QCOMPARE(items, 0);
            const FakeRequest request = _f->api.lastRequest("GET", pattern);
            QCOMPARE(request.rawPath, path);
            QCOMPARE(request.queryValue(QStringLiteral("page")), QStringLiteral("2"));
            QCOMPARE(request.queryValue(QStringLiteral("limit")), QStringLiteral("25"));
            QCOMPARE(request.hasQueryItem(QStringLiteral("search")), search && !search->trimmed().isEmpty());
            if (request.hasQueryItem(QStringLiteral("search")))
                QCOMPARE(request.queryValue(QStringLiteral("search")), QStringLiteral("ada"));
        }
    }

    void pageEnvelope_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("totalPages");
        QTest::addColumn<bool>("hasNext");
        QTest::newRow("no status") << QByteArray(R"({"data":{"items":[{"id":"c","name":"n"}]}})") << 0 << 0
                                   << false;
        QTest::newRow("status error") << QByteArray(R"({"status":"error"})") << 0 << 0 << false;
        QTest::newRow("no body") << QByteArray() << 0 << 0 << false;
        QTest::newRow("flat pagination") << QByteArray(
            R"({"status":"success","data":{"items":[{"id":"c","name":"n"}],"total":60,"limit":25,"page":2}})")
                                         << 1 << 3 << true;
    }
    void pageEnvelope()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, items);
        QFETCH(int, totalPages);
        QFETCH(bool, hasNext);
        _f->api.on("GET", "/contacts/combined", [body](const FakeRequest&, FakeResponder& r) {
            r.reply(200, { { "Content-Type", "application/json" } }, body);
        });
        const PaginationParams params { 2, 25 };
        const PaginatedResponse<Contact> page = runTask(contacts().getCombinedContacts(params));
        QCOMPARE(page.items.size(), items);
        QCOMPARE(page.pagination.totalPages, totalPages);
        QCOMPARE(page.pagination.hasNext, hasNext);
        QCOMPARE(page.pagination.page, 2);
        if (items == 0) {
            QCOMPARE(page.pagination.limit, 25);
            QCOMPARE(page.pagination.total, 0);
            QVERIFY(!page.pagination.hasPrevious);
        }
    }

    void unreadableItemIsLoggedTwiceAndRethrown()
    {
        _f->api.onJson("GET", "/contacts/mine", 200, successPage(Json::array({ Json { { "id", 4 } } })));
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, runTask(contacts().getMyContacts(PaginationParams { 1, 25 })));
        QCOMPARE(
            _f->debugLines.filter(QStringLiteral("[ContactRepository] Error getting my contacts: ")).size(),
            1);
        QCOMPARE(
            _f->debugLines.filter(QStringLiteral("[ContactService] Failed to get my contacts: ")).size(), 1);
    }

    void singleReadTakesDataOrBody()
    {
        _f->api.onSequence("GET", "/contacts/:id",
            { FakeReply::json(200, contactJson("c1", "Ada")),
                FakeReply::json(200, Json { { "data", contactJson("c1", "Ada") } }),
                FakeReply::json(200, Json::array({ contactJson("c1", "Ada") })) });
        const Contact bare = runTask(contacts().getContact(QStringLiteral(" c1 ")));
        const Contact wrapped = runTask(contacts().getContact(QStringLiteral("c1")));
        QCOMPARE(bare, wrapped);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, runTask(contacts().getContact(QStringLiteral("c1"))));
        QCOMPARE(_f->api.lastRequest("GET", "/contacts/:id").rawPath, QStringLiteral("/contacts/c1"));
        QCOMPARE(failureText(contacts().getContact(QStringLiteral("  "))),
            QStringLiteral("Contact ID cannot be empty"));
        QCOMPARE(_f->api.count("GET", "/contacts/:id"), 3);
    }

    void updateBodyHoldsGivenFieldsInOrder()
    {
        _f->api.onJson("PUT", "/contacts/:id", 200, Json { { "data", contactJson("a/b", "Ada") } });
        ContactUpdate update;
        update.specialDays
            = QList<SpecialDay> { { SpecialDayType::BIRTHDAY, std::nullopt, QDate(1990, 5, 17) } };
        update.metadata = Json { { "adoptedFrom", "x" } };
        update.tags = QStringList { QStringLiteral(" vip "), QStringLiteral("  "), QString() };
        update.title = QStringLiteral(" CEO ");
        update.email = QString();
        update.name = QStringLiteral(" Ada ");
        update.type = ContactType::PRIVATE;
        const Json answer = runTask(contacts().updateContact(QStringLiteral(" a/b "), update));
        QCOMPARE(answer["id"], Json("a/b"));
        const FakeRequest put = _f->api.lastRequest("PUT", "/contacts/:id");
        QCOMPARE(put.rawPath, QStringLiteral("/contacts/a%2Fb"));
        const Json body = put.json();
        QCOMPARE(keysOf(body),
            QStringList({ "type", "name", "email", "title", "tags", "metadata", "specialDays" }));
        QCOMPARE(body["type"], Json("PRIVATE"));
        QCOMPARE(body["name"], Json("Ada"));
        QCOMPARE(body["email"], Json(""));
        QCOMPARE(body["tags"], Json::array({ "vip" }));
        QCOMPARE(body["specialDays"], Json::parse(R"([{"label":"Birthday","date":"1990-05-17"}])"));

        ContactUpdate metadataOnly;
        metadataOnly.metadata = Json { { "k", 1 } };
        runTask(contacts().updateContact(QStringLiteral("c"), metadataOnly));
        QCOMPARE(keysOf(_f->api.lastRequest("PUT", "/contacts/:id").json()), QStringList({ "metadata" }));
    }

    void writeChecksComeFirstAndInOrder_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank id") << " "
                                  << ""
                                  << ""
                                  << "bad"
                                  << "Contact ID cannot be empty";
        QTest::newRow("blank name before bad email") << "c"
                                                     << " "
                                                     << "d"
                                                     << "bad"
                                                     << "Contact name cannot be empty";
        QTest::newRow("blank description") << "c"
                                           << "n"
                                           << "  "
                                           << ""
                                           << "Contact description cannot be empty";
        QTest::newRow("email of blanks") << "c"
                                         << "n"
                                         << "d"
                                         << "   "
                                         << "Invalid email format";
        QTest::newRow("no dot after at") << "c"
                                         << "n"
                                         << "d"
                                         << "a@b"
                                         << "Invalid email format";
    }
    void writeChecksComeFirstAndInOrder()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, email);
        QFETCH(QString, message);
        ContactUpdate update;
        if (!name.isEmpty())
            update.name = name;
        if (!description.isEmpty())
            update.description = description;
        update.email = email;
        QCOMPARE(failureText(contacts().updateContact(id, update)), message);
        if (id.trimmed().isEmpty())
            return;
        NewContact created;
        created.name = name.isEmpty() ? QStringLiteral("n") : name;
        created.description = description.isEmpty() ? QStringLiteral("d") : description;
        created.email = email;
        QCOMPARE(failureText(contacts().createContact(created)), message);
        QCOMPARE(_f->api.count(), 0);
        // An input error leaves the service's line alone.
        QVERIFY(_f->debugLines.filter(QStringLiteral("[ContactRepository]")).isEmpty());
        QCOMPARE(
            _f->debugLines.filter(QStringLiteral("[ContactService] Error creating contact: ")).size(), 1);
    }

    void createSendsOnlyWhatIsThere()
    {
        _f->api.onJson("POST", "/contacts", 201, Json { { "data", contactJson("c9", "Ada") } });
        NewContact contact;
        contact.name = QStringLiteral("  Ada ");
        contact.description = QStringLiteral(" About ");
        contact.email = QStringLiteral(" ada@x.org ");
        contact.phone = QString();
        contact.title = QStringLiteral("   ");
        contact.tags = { QStringLiteral(" a "), QStringLiteral(" "), QStringLiteral("a") };
        contact.type = ContactType::PRIVATE;
        QCOMPARE(runTask(contacts().createContact(contact)).id, QStringLiteral("c9"));
        const Json body = _f->api.lastRequest("POST", "/contacts").json();
        QCOMPARE(keysOf(body), QStringList({ "type", "name", "description", "email", "tags" }));
        QCOMPARE(body["name"], Json("Ada"));
        QCOMPARE(body["email"], Json("ada@x.org"));
        QCOMPARE(body["tags"], Json::array({ "a", "a" }));

        contact.tags = { QStringLiteral(" ") };
        contact.specialDays = { { SpecialDayType::OTHER, QStringLiteral("Graduation"), QDate(2020, 1, 2) } };
        runTask(contacts().createContact(contact));
        const Json second = _f->api.lastRequest("POST", "/contacts").json();
        QVERIFY(!second.contains("tags"));
        QCOMPARE(second["specialDays"], Json::parse(R"([{"label":"Graduation","date":"2020-01-02"}])"));
    }

    void deleteClearsCachesAndIgnoresACleanupFailure()
    {
        _f->api.onReply("DELETE", "/contacts/:id", FakeReply::empty(204));
        QStringList cleared;
        ContactService service = contacts();
        service.setCacheClearer([&cleared](const QString& key) {
            cleared << key;
            if (key == QLatin1String("contacts_public"))
                throw std::runtime_error("store locked");
        });
        runTask(service.deleteContact(QStringLiteral(" c 1 ")));
        QCOMPARE(_f->api.lastRequest("DELETE", "/contacts/:id").rawPath, QStringLiteral("/contacts/c%201"));
        QCOMPARE(cleared,
            QStringList({ "contacts_combined", "contacts_public", "contacts_private", "contact_c 1" }));
        QCOMPARE(_f->debugLines.filter(QStringLiteral("store locked")).size(), 1);
        QVERIFY(_f->debugLines.filter(QStringLiteral("Error deleting contact")).isEmpty());

        // A delete the server refused clears nothing.
        cleared.clear();
        _f->api.onJson("DELETE", "/contacts/:id", 500, Json::object());
        QVERIFY_THROWS_EXCEPTION(HttpError, runTask(service.deleteContact(QStringLiteral("c2"))));
        QVERIFY(cleared.isEmpty());
    }

    void listWrites()
    {
        _f->api.onJson(
            "POST", "/contact-lists", 201, Json { { "data", { { "id", "l1" }, { "name", "Ward" } } } });
        NewContactList list;
        list.name = QStringLiteral(" Ward ");
        list.description = QStringLiteral("   ");
        list.tags = { QStringLiteral(" north "), QString() };
        QCOMPARE(runTask(lists().createContactList(list)).id, QStringLiteral("l1"));
        const Json body = _f->api.lastRequest("POST", "/contact-lists").json();
        QCOMPARE(keysOf(body), QStringList({ "type", "name", "tags" }));
        QCOMPARE(body["type"], Json("PRIVATE"));
        QCOMPARE(body["name"], Json("Ward"));

        list.name = QStringLiteral("  ");
        QCOMPARE(failureText(lists().createContactList(list)),
            QStringLiteral("Contact list name cannot be empty"));
        QCOMPARE(failureText(lists().removeContactFromList(QStringLiteral(" "), QStringLiteral(" "))),
            QStringLiteral("Contact list ID cannot be empty"));
        QCOMPARE(failureText(lists().addContactToList(QStringLiteral("l"), QStringLiteral(" "))),
            QStringLiteral("Contact ID cannot be empty"));
        QCOMPARE(failureText(
                     lists().addContactsToListBulk(QStringLiteral("l"), { QStringLiteral(" "), QString() })),
            QStringLiteral("At least one contact ID is required"));
        QCOMPARE(failureText(lists().deleteContactList(QStringLiteral(" "))),
            QStringLiteral("Contact list ID cannot be empty"));
        QCOMPARE(_f->api.count(), 1);

        _f->api.onReply("DELETE", "/contact-lists/:id/members/:contact", FakeReply::empty(204));
        _f->api.onReply("DELETE", "/contact-lists/:id", FakeReply::empty(204));
        runTask(lists().removeContactFromList(QStringLiteral(" l/1 "), QStringLiteral("c 2")));
        QCOMPARE(_f->api.lastRequest("DELETE", "/contact-lists/:id/members/:contact").rawPath,
            QStringLiteral("/contact-lists/l%2F1/members/c%202"));
        runTask(lists().deleteContactList(QStringLiteral(" l1 ")));
        QCOMPARE(
            _f->api.lastRequest("DELETE", "/contact-lists/:id").rawPath, QStringLiteral("/contact-lists/l1"));
    }

    void bulkFallsBackOnlyOn404And405_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<int>("status"); // 0: no reply at all
        QTest::addColumn<bool>("fallsBack");
        for (const bool adding : { true, false }) {
            const char* kind = adding ? "add" : "remove";
            QTest::addRow("%s 404", kind) << adding << 404 << true;
            QTest::addRow("%s 405", kind) << adding << 405 << true;
            QTest::addRow("%s 400", kind) << adding << 400 << false;
            QTest::addRow("%s 409", kind) << adding << 409 << false;
            QTest::addRow("%s 500", kind) << adding << 500 << false;
            QTest::addRow("%s no reply", kind) << adding << 0 << false;
        }
    }
    void bulkFallsBackOnlyOn404And405()
    {
        QFETCH(bool, adding);
        QFETCH(int, status);
        QFETCH(bool, fallsBack);
        const QString bulkPath = adding ? QStringLiteral("/contact-lists/:id/members/bulk")
                                        : QStringLiteral("/contact-lists/:id/members/bulk/remove");
        if (status == 0)
            _f->api.onReply("POST", bulkPath, FakeReply::drop());
        else
            _f->api.onJson("POST", bulkPath, status, Json { { "message", "nope" } });
        _f->api.onJson("POST", "/contact-lists/:id/members", 201, Json { { "id", "m" } });
        _f->api.onReply("DELETE", "/contact-lists/:id/members/:contact", FakeReply::empty(204));

        const QStringList ids { QStringLiteral(" c1 "), QStringLiteral(" "), QStringLiteral("c2"),
            QStringLiteral("c1") };
        QCoro::Task<> task = adding ? lists().addContactsToListBulk(QStringLiteral("l1"), ids)
                                    : lists().removeContactsFromListBulk(QStringLiteral("l1"), ids);
        if (fallsBack) {
            runTask(std::move(task));
        } else {
            QVERIFY_THROWS_EXCEPTION(HttpError, runTask(std::move(task)));
        }
        QCOMPARE(
            _f->api.lastRequest("POST", bulkPath).json()["contactIds"], Json::array({ "c1", "c2", "c1" }));
        QStringList singles;
        if (adding) {
            for (const FakeRequest& r : _f->api.requests("POST", "/contact-lists/:id/members"))
                singles << QString::fromStdString(r.json()["contactId"].get<std::string>());
        } else {
            for (const FakeRequest& r : _f->api.requests("DELETE", "/contact-lists/:id/members/:contact"))
                singles << r.rawPath.section(QLatin1Char('/'), -1);
        }
        QCOMPARE(singles, fallsBack ? QStringList({ "c1", "c2", "c1" }) : QStringList());
        const QString notice = adding
            ? QStringLiteral("Bulk add not available (status %1). Falling back to sequential adds.")
            : QStringLiteral("Bulk remove not available (status %1). Falling back to sequential removes.");
        QCOMPARE(_f->debugLines.filter(notice.arg(status)).size(), fallsBack ? 1 : 0);
        // The bulk call shows no toast of the client's, so a route that is
        // not offered does not read as "Resource not found".
        QVERIFY2(
            _f->ui->events.filter(QStringLiteral("toast:")).isEmpty(), qPrintable(_f->ui->events.join(u'|')));
    }

    void fallbackStopsAtTheFirstFailure()
    {
        _f->api.onJson("POST", "/contact-lists/:id/members/bulk", 404, Json::object());
        _f->api.onSequence("POST", "/contact-lists/:id/members",
            { FakeReply::json(201, Json { { "id", "m1" } }),
                FakeReply::json(409, Json { { "message", "dup" } }),
                FakeReply::json(201, Json { { "id", "m3" } }) });
        const QStringList ids { QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3") };
        QVERIFY_THROWS_EXCEPTION(
            HttpError, runTask(lists().addContactsToListBulk(QStringLiteral("l1"), ids)));
        QCOMPARE(_f->api.count("POST", "/contact-lists/:id/members"), 2);
        QCOMPARE(
            _f->debugLines.filter(QStringLiteral("[ContactListService] Error bulk adding contacts to list: "))
                .size(),
            1);
    }
};

VESK_TEST_MAIN(TstContactServices)
#include "tst_contact_services.moc"
