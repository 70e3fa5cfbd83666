#include "data/contacts/contact_records.h"
#include "test_environment.h"

#include <QApplication>
#include <QFloat16>
#include <QTest>

namespace {

Json parse(const char* text)
{
    return Json::parse(text);
}

QStringList keysOf(const Json& object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

} // namespace

class TstContactRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void contactRoundTripKeepsKeyOrderAndDropsLists()
    {
        const Json wire = parse(R"({"id":"c1","ownerId":"o","type":"PRIVATE","name":"Ada Lovelace",
            "email":"ada@x.org","tags":["vip","donor"],"metadata":{"websites":[{"url":"a.org"}],"keep":1},
            "recordStatus":"inactive","createdAt":"2024-01-02T03:04:05.000Z",
            "lists":[{"id":"l1","name":"Friends","description":null}],
            "specialDays":[{"id":"s1","label":"Birthday","date":"1990-05-17"}]})");
        const Contact c = Contact::fromJson(wire);
        QCOMPARE(c.type, ContactType::PRIVATE);
        QCOMPARE(c.description, QString());
        QCOMPARE(c.lists.size(), 1);
        QCOMPARE(c.specialDays.first().date, QDate(1990, 5, 17));
        QCOMPARE(c.recordStatus, RecordStatus::inactive);

        const Json out = c.toJson();
        QCOMPARE(keysOf(out),
            QStringList({ "id", "ownerId", "createdBy", "type", "name", "description", "email", "phone",
                "whatsappCc", "whatsapp", "organization", "title", "tags", "metadata", "recordStatus",
                "createdAt", "updatedAt", "specialDays" }));
        QCOMPARE(out["description"], Json(""));
        QVERIFY(out["createdBy"].is_null());
        QCOMPARE(out["specialDays"], parse(R"([{"label":"Birthday","date":"1990-05-17"}])"));
        // Reading what was written gives the same contact, less its lists.
        Contact again = Contact::fromJson(out);
        Contact expected = c;
        expected.lists.clear();
        QCOMPARE(again, expected);
    }

    void contactTypeIsCaseSensitiveListTypeIsNot_data()
    {
        QTest::addColumn<QString>("wire");
        QTest::addColumn<int>("contact");
        QTest::addColumn<int>("list");
        QTest::newRow("missing") << QString() << int(ContactType::PUBLIC) << int(ContactListType::PRIVATE);
        QTest::newRow("PRIVATE") << "PRIVATE" << int(ContactType::PRIVATE) << int(ContactListType::PRIVATE);
        QTest::newRow("private") << "private" << int(ContactType::PUBLIC) << int(ContactListType::PRIVATE);
        QTest::newRow("public") << "public" << int(ContactType::PUBLIC) << int(ContactListType::PUBLIC);
        QTest::newRow("unknown") << "TEAM" << int(ContactType::PUBLIC) << int(ContactListType::PRIVATE);
    }
    void contactTypeIsCaseSensitiveListTypeIsNot()
    {
        QFETCH(QString, wire);
        QFETCH(int, contact);
        QFETCH(int, list);
        Json c = parse(R"({"id":"c","name":"n"})");
        Json l = parse(R"({"id":"l","name":"n"})");
        if (!wire.isNull()) {
            c["type"] = wire.toStdString();
            l["type"] = wire.toStdString();
        }
        QCOMPARE(int(Contact::fromJson(c).type), contact);
        QCOMPARE(int(ContactList::fromJson(l).type), list);
    }

    void strictReadsFail_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no id") << QByteArray(R"({"name":"n"})");
        QTest::newRow("no name") << QByteArray(R"({"id":"c"})");
        QTest::newRow("numeric id") << QByteArray(R"({"id":5,"name":"n"})");
        QTest::newRow("tags not texts") << QByteArray(R"({"id":"c","name":"n","tags":[1]})");
        QTest::newRow("day without date")
            << QByteArray(R"({"id":"c","name":"n","specialDays":[{"label":"x"}]})");
        QTest::newRow("day with bad date")
            << QByteArray(R"({"id":"c","name":"n","specialDays":[{"label":"x","date":"17/05/1990"}]})");
        QTest::newRow("day id not text")
            << QByteArray(R"({"id":"c","name":"n","specialDays":[{"id":3,"date":"1990-05-17"}]})");
        QTest::newRow("list without name") << QByteArray(R"({"id":"c","name":"n","lists":[{"id":"l"}]})");
        QTest::newRow("list description not text")
            << QByteArray(R"({"id":"c","name":"n","lists":[{"id":"l","name":"L","description":4}]})");
        QTest::newRow("metadata not a map") << QByteArray(R"({"id":"c","name":"n","metadata":[1]})");
        QTest::newRow("not an object") << QByteArray(R"([1])");
    }
    void strictReadsFail()
    {
        QFETCH(QByteArray, body);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, Contact::fromJson(Json::parse(body.toStdString())));
    }

    void specialDayLabels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("written");
        QTest::newRow("birthday") << "Birthday" << int(SpecialDayType::BIRTHDAY) << QString() << "Birthday";
        QTest::newRow("any case, blanks")
            << "  WEDDING anniversary " << int(SpecialDayType::WEDDING_ANNIVERSARY) << QString()
            << "Wedding Anniversary";
        QTest::newRow("custom") << "Graduation" << int(SpecialDayType::OTHER) << "Graduation"
                                << "Graduation";
        QTest::newRow("Other reads back as custom") << "Other" << int(SpecialDayType::OTHER) << "Other"
                                                    << "Other";
        QTest::newRow("empty") << "" << int(SpecialDayType::OTHER) << QString() << "Other";
    }
    void specialDayLabels()
    {
        QFETCH(QString, label);
        QFETCH(int, type);
        QFETCH(QString, custom);
        QFETCH(QString, written);
        Json wire = parse(R"({"date":"2000-02-29"})");
        wire["label"] = label.toStdString();
        const SpecialDay day = SpecialDay::fromJson(wire);
        QCOMPARE(int(day.type), type);
        QCOMPARE(day.customLabel.value_or(QString()), custom);
        QCOMPARE(QString::fromStdString(day.toJson()["label"].get<std::string>()), written);
        QCOMPARE(day.displayName(), written);
    }

    void datesAreZeroPadded()
    {
        const SpecialDay day { SpecialDayType::OTHER, std::nullopt, QDate(987, 3, 5) };
        QCOMPARE(day.toJson(), parse(R"({"label":"Other","date":"0987-03-05"})"));
        // A date with a time of day keeps its calendar day.
        QCOMPARE(SpecialDay::fromJson(parse(R"({"label":"Birthday","date":"1990-05-17T00:00:00"})")).date,
            QDate(1990, 5, 17));
    }

    void countdown_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("days");
        QTest::newRow("today") << QDate(1990, 6, 10) << QDate(2026, 6, 10) << 0;
        QTest::newRow("tomorrow") << QDate(1990, 6, 11) << QDate(2026, 6, 10) << 1;
        QTest::newRow("yesterday is next year") << QDate(1990, 6, 9) << QDate(2026, 6, 10) << 364;
        QTest::newRow("31 December from 30 December") << QDate(1980, 12, 31) << QDate(2026, 12, 30) << 1;
        QTest::newRow("31 December from 1 January") << QDate(1980, 12, 31) << QDate(2026, 1, 1) << 364;
        QTest::newRow("29 February on 1 March") << QDate(2000, 2, 29) << QDate(2026, 2, 27) << 2;
        QTest::newRow("29 February in a leap year") << QDate(2000, 2, 29) << QDate(2028, 2, 27) << 2;
    }
    void countdown()
    {
        QFETCH(QDate, day);
        QFETCH(QDate, today);
        QFETCH(int, days);
        QCOMPARE(daysUntilNext(day, today), days);
    }

    void derivedTexts()
    {
        Contact c = Contact::fromJson(parse(R"({"id":"c","name":"n","title":"CEO","organization":"Acme",
            "email":"a@b.co","whatsappCc":"+91","whatsapp":""})"));
        QCOMPARE(c.displayTitle(), QStringLiteral("CEO at Acme"));
        QCOMPARE(c.contactInfo(), QStringLiteral("a@b.co"));
        QVERIFY(!c.fullWhatsapp()); // an empty number, whatever its code
        c.whatsapp = QStringLiteral("98765");
        QCOMPARE(c.fullWhatsapp(), QStringLiteral("+91 98765"));
        c.whatsappCc = QString();
        QCOMPARE(c.fullWhatsapp(), QStringLiteral("98765"));
        c.title = QString();
        QCOMPARE(c.displayTitle(), QStringLiteral("Acme"));
        c.organization.reset();
        QCOMPARE(c.displayTitle(), QString());
        c.phone = QStringLiteral("123");
        QCOMPARE(c.contactInfo(), QStringLiteral("a@b.co • 123"));

        ContactList list;
        for (const auto& [count, text] :
            { std::pair { 0, "No contacts" }, { 1, "1 contact" }, { 12, "12 contacts" } }) {
            list.memberCount = count;
            QCOMPARE(list.memberCountText(), QString::fromUtf8(text));
        }
    }

    void metadataLists()
    {
        const Contact none = Contact::fromJson(parse(R"({"id":"c","name":"n"})"));
        QVERIFY(none.addresses().isEmpty() && none.websites().isEmpty() && none.socialProfiles().isEmpty()
            && none.additionalEmails().isEmpty() && none.additionalPhones().isEmpty());
        const Contact some = Contact::fromJson(parse(
            R"({"id":"c","name":"n","metadata":{"websites":null,"addresses":[{"city":"Pune"},{"country":"IN"}]}})"));
        QVERIFY(some.websites().isEmpty());
        QCOMPARE(some.addresses().size(), 2);
        const Contact bad
            = Contact::fromJson(parse(R"({"id":"c","name":"n","metadata":{"websites":["x"]}})"));
        QVERIFY_THROWS_EXCEPTION(json::TypeError, bad.websites());
    }

    void listAndMember()
    {
        const Json bare = parse(R"({"id":"l1","name":"Friends","type":"public","tags":["a"]})");
        Json wrapped = Json::object();
        wrapped["data"] = bare;
        QCOMPARE(ContactList::fromJson(wrapped), ContactList::fromJson(bare));
        const ContactList list = ContactList::fromJson(bare);
        QCOMPARE(list.memberCount, 0);
        QCOMPARE(keysOf(list.toJson()),
            QStringList({ "id", "ownerId", "createdBy", "type", "name", "description", "tags", "metadata",
                "memberCount", "recordStatus", "createdAt", "updatedAt" }));
        QCOMPARE(ContactList::fromJson(list.toJson()), list);

        const ContactListMember bareMember
            = ContactListMember::fromJson(parse(R"({"id":"m","contactId":"c9"})"));
        QVERIFY(!bareMember.contact);
        QCOMPARE(bareMember.effectiveContactId(), QStringLiteral("c9"));
        QCOMPARE(bareMember.displayName(), QStringLiteral("c9"));
        const ContactListMember full = ContactListMember::fromJson(parse(
            R"({"id":"m","contactId":"c9","contact":{"id":"c1","name":"Ada"},"addedAt":"2024-01-01T00:00:00Z"})"));
        QCOMPARE(full.effectiveContactId(), QStringLiteral("c1"));
        QCOMPARE(keysOf(full.toJson()),
            QStringList({ "id", "contactListId", "contactId", "contact", "addedAt", "addedBy" }));
        QCOMPARE(ContactListMember::fromJson(full.toJson()).contact->name, QStringLiteral("Ada"));
        QVERIFY_THROWS_EXCEPTION(
            json::TypeError, ContactListMember::fromJson(parse(R"({"id":"m","contact":{"id":"c1"}})")));
    }

    void initialsAndTextHelpers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("header");
        QTest::newRow("empty") << ""
                               << "?"
                               << "";
        QTest::newRow("blanks") << "   "
                                << "?"
                                << "";
        QTest::newRow("one word") << "ada"
                                  << "A"
                                  << "A";
        QTest::newRow("three words, double blanks") << " ada  king lovelace "
                                                    << "A"
                                                    << "AL";
    }
    void initialsAndTextHelpers()
    {
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(QString, header);
        QCOMPARE(contact_text::firstInitial(name), first);
        QCOMPARE(contact_text::headerInitials(name), header);
    }

    void tagsAndEmail()
    {
        QCOMPARE(
            contact_text::splitTags(QStringLiteral(", vip ,, donor ,")), QStringList({ "vip", "donor" }));
        QVERIFY(contact_text::splitTags(QStringLiteral(" , ,")).isEmpty());
        QVERIFY(contact_text::isValidEmail(QStringLiteral("a.b@c.d")));
        for (const char* bad : { "", "a@b", "a@@b.c", "@b.c", "a@b.", "a@b.c\nx@y" })
            QVERIFY2(!contact_text::isValidEmail(QString::fromUtf8(bad)), bad);
    }
};

VESK_TEST_MAIN(TstContactRecords)
#include "tst_contact_records.moc"
