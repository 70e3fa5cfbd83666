#include "data/core/help_catalog.h"
#include "data/core/help_topic.h"
#include "data/core/menu_counts.h"
#include "data/core/notification_model.h"
#include "data/core/notification_type.h"
#include "data/core/subject.h"
#include "data/core/team_member.h"
#include "data/core/tracked_event.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {
Json parsed(const char* text)
{
    return *json::parse(QByteArray(text));
}
} // namespace

class TstCoreRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void notificationTypeFromString_data()
    {
        QTest::addColumn<QString>("wire");
        QTest::addColumn<int>("expected");
        QTest::newRow("lower digest_ready") << "digest_ready" << int(NotificationType::CONTENT_READY);
        QTest::newRow("mixed pending") << "Pending-Approval" << int(NotificationType::PENDING_APPROVAL);
        QTest::newRow("dm") << "dm" << int(NotificationType::INCOMING_DM);
        QTest::newRow("suggestion unknown") << "suggestion" << int(NotificationType::ACCOUNT);
        QTest::newRow("relevance_alert unknown") << "relevance_alert" << int(NotificationType::ACCOUNT);
        QTest::newRow("special day") << "SPECIAL_DAY" << int(NotificationType::CONTACT_SPECIAL_DAY);
    }
    void notificationTypeFromString()
    {
        QFETCH(QString, wire);
        QFETCH(int, expected);
        QCOMPARE(int(notification_type::fromString(wire)), expected);
        QCOMPARE(int(notification_type::fromString(std::nullopt)), int(NotificationType::ACCOUNT));
    }

    void notificationModelRead_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("id");
        QTest::newRow("readAt empty text marks read") << R"({"id":"n1","readAt":""})" << true << "n1";
        QTest::newRow("read false beats readAt") << R"({"id":7,"read":false,"readAt":"x"})" << false << "7";
        QTest::newRow("isRead when read missing") << R"({"isRead":true})" << true << "null";
        QTest::newRow("neither") << R"({"id":"a"})" << false << "a";
    }
    void notificationModelRead()
    {
        QFETCH(QString, json);
        QFETCH(bool, read);
        QFETCH(QString, id);
        const NotificationModel n = NotificationModel::fromJson(*json::parse(json));
        QCOMPARE(n.read, read);
        QCOMPARE(n.id, id);
    }
    void notificationModelTimesAndRoundTrip()
    {
        const NotificationModel a = NotificationModel::fromJson(parsed(
            R"({"id":"n","title":"T","body":"B","createdAt":"2024-03-05T07:08:09.000Z","read":true,"data":{"k":1}})"));
        QCOMPARE(a.timestamp.toUTC(), QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC));
        QVERIFY(a.data.has_value());
        const NotificationModel b = NotificationModel::fromJson(a.toJson());
        QCOMPARE(b.id, a.id);
        QCOMPARE(b.title, a.title);
        QCOMPARE(b.timestamp, a.timestamp);
        QCOMPARE(b.read, true);
        QVERIFY(!b.data.has_value());
        const QDateTime before = QDateTime::currentDateTime();
        const NotificationModel c = NotificationModel::fromJson(parsed("{}"));
        QVERIFY(c.timestamp >= before.addSecs(-1));
    }
    void notificationModelWrongTypes_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("title number") << R"({"title":3})";
        QTest::newRow("timestamp not iso") << R"({"timestamp":"yesterday"})";
        QTest::newRow("read text") << R"({"read":"yes"})";
        QTest::newRow("data list") << R"({"data":[1]})";
        QTest::newRow("createdAt number") << R"({"createdAt":5})";
    }
    void notificationModelWrongTypes()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, NotificationModel::fromJson(*json::parse(json)));
    }

    void menuCounts_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("empty") << "{}"
                               << "goals" << qint64(0);
        QTest::newRow("decisions wins") << R"({"decisions":4,"mandates":9})"
                                        << "mandates" << qint64(4);
        QTest::newRow("mandates alone") << R"({"mandates":9})"
                                        << "decisions" << qint64(9);
        QTest::newRow("truncated") << R"({"goals":2.7})"
                                   << "goals" << qint64(2);
        QTest::newRow("other case") << R"({"goals":3})"
                                    << "Goals" << qint64(0);
        QTest::newRow("empty key") << R"({"goals":3})"
                                   << "" << qint64(0);
        QTest::newRow("map key") << R"({"inputStreamsByProvider":{"x":1}})"
                                 << "inputStreamsByProvider" << qint64(0);
        QTest::newRow("leaders") << R"({"leaders":5})"
                                 << "leaders" << qint64(5);
    }
    void menuCounts()
    {
        QFETCH(QString, json);
        QFETCH(QString, key);
        QFETCH(qint64, expected);
        QCOMPARE(MenuCounts::fromJson(*json::parse(json)).byKey(key), expected);
    }
    void menuCountsProvidersAndErrors()
    {
        const MenuCounts c
            = MenuCounts::fromJson(parsed(R"({"inputStreamsByProvider":{"x":2.9,"y":"3","z":4}})"));
        QCOMPARE(c.inputStreamsByProvider.size(), 2);
        QCOMPARE(c.inputStreamsByProvider.value(QStringLiteral("x")), 2);
        QCOMPARE(c.inputStreamsByProvider.value(QStringLiteral("z")), 4);
        QVERIFY(MenuCounts::fromJson(parsed("{}")) == MenuCounts::empty());
        QVERIFY_THROWS_EXCEPTION(json::TypeError, MenuCounts::fromJson(parsed(R"({"tasks":"3"})")));
    }

    void helpTopicByRoute_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("topic"); // empty: none
        QTest::newRow("goals") << "/goals"
                               << "goalsStrategy";
        QTest::newRow("below goals") << "/goals/42/edit"
                                     << "goalsStrategy";
        QTest::newRow("goalsx") << "/goalsx"
                                << "";
        QTest::newRow("digest latest") << "/digest/latest"
                                       << "checkIns";
        QTest::newRow("digests") << "/digests"
                                 << "checkIns";
        QTest::newRow("competitors") << "/profile/competitors"
                                     << "watching";
        QTest::newRow("profile help") << "/profile/help"
                                      << "";
        QTest::newRow("profile") << "/profile"
                                 << "";
        QTest::newRow("settings accounts child") << "/settings/accounts/x"
                                                 << "accounts";
        QTest::newRow("settings root") << "/settings"
                                       << "";
        QTest::newRow("query") << "/reports?period=week"
                               << "analytics";
        QTest::newRow("tasks archive") << "/tasks-archive"
                                       << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void helpTopicByRoute()
    {
        QFETCH(QString, path);
        QFETCH(QString, topic);
        const std::optional<HelpTopic> found = routeToHelpTopic(path);
        QCOMPARE(found ? help_topic::name(*found) : QString(), topic);
        QCOMPARE(helpCentreLocationFor(path),
            topic.isEmpty() ? QStringLiteral("/profile/help")
                            : QStringLiteral("/profile/help?topic=") + topic);
    }
    void helpCatalogIsWellFormed()
    {
        int prefixes = 0;
        for (HelpTopic t : help_topic::all()) {
            prefixes += help_topic::routePrefixes(t).size();
            QCOMPARE(help_topic::fromName(help_topic::name(t)), std::optional<HelpTopic>(t));
        }
        QCOMPARE(help_topic::all().size(), 17);
        QCOMPARE(prefixes, 43);
        QCOMPARE(help_catalog::prompts().size(), 52);
        for (const HelpPrompt& p : help_catalog::prompts()) {
            QVERIFY2(
                p.question.startsWith(QStringLiteral("How do I ")) && p.question.endsWith(QLatin1Char('?')),
                qPrintable(p.question));
            QVERIFY(!p.topics.isEmpty());
            QVERIFY(!p.examples.isEmpty());
        }
        for (const HelpHowTo& h : help_catalog::howTos())
            QVERIFY(!h.topics.isEmpty() && !h.steps.isEmpty());
        QCOMPARE(help_catalog::howTos().first().action->label, QStringLiteral("Get my invite PDF"));
    }

    void helpCatalogContent()
    {
        const QList<HelpPrompt>& prompts = help_catalog::prompts();
        const QList<HelpHowTo>& howTos = help_catalog::howTos();
        QCOMPARE(howTos.size(), 18);
        // Catalogue order is the order inside a topic group: spot the ends and a middle.
        QCOMPARE(prompts.first().question, QStringLiteral("How do I set a goal I'm driving toward?"));
        QCOMPARE(prompts.at(8).question, QStringLiteral("How do I put my unpaid invoices on my dashboard?"));
        QCOMPARE(prompts.at(8).topics, (QList<HelpTopic> { HelpTopic::dashboard, HelpTopic::money }));
        QCOMPARE(prompts.last().question, QStringLiteral("How do I turn a script into a voice clip?"));
        QCOMPARE(howTos.at(16).title, QStringLiteral("Connecting Zoho Books and Razorpay"));
        QCOMPARE(howTos.at(16).topics, (QList<HelpTopic> { HelpTopic::money, HelpTopic::accounts }));
        QCOMPARE(howTos.last().title, QStringLiteral("Using a Playbook"));

        // Example counts, in catalogue order.
        const QList<int> counts { 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 1, 2, 2, 2, 1, 1, 1, 2, 2, 2, 1,
            2, 2, 1, 1, 1, 1, 2, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 3, 2, 3, 3, 3, 2, 2, 3 };
        QCOMPARE(prompts.size(), counts.size());
        for (int i = 0; i < prompts.size(); ++i)
            QVERIFY2(prompts.at(i).examples.size() == counts.at(i), qPrintable(prompts.at(i).question));

        int actions = 0;
        for (const HelpHowTo& h : howTos) {
            QVERIFY2(h.steps.size() >= 3 && h.steps.size() <= 5, qPrintable(h.title));
            actions += h.action ? 1 : 0;
        }
        QCOMPARE(actions, 1);
        QCOMPARE(howTos.first().action->kind, HelpActionKind::supporterPdf);

        // The two shared steps read the same in both guides.
        QCOMPARE(howTos.at(1).steps.at(0).text, howTos.at(16).steps.at(0).text);
        QCOMPARE(howTos.at(1).steps.at(2).text, howTos.at(16).steps.at(2).text);
        QCOMPARE(howTos.at(1).steps.at(2).text,
            QStringLiteral("Sign in when the provider asks. I only get the access you approve."));

        // Placeholders stay in the texts the Copy button takes.
        QVERIFY(prompts.at(15).examples.at(1).contains(QStringLiteral("<name>")));
        QCOMPARE(help_catalog::howTosFor(HelpTopic::accounts).size(), 2);
        QCOMPARE(help_catalog::promptsFor(HelpTopic::approvals).size(), 1);
        QCOMPARE(help_catalog::howTosFor(HelpTopic::approvals).size(), 1);
    }

    void subjects()
    {
        const Subject s = Subject::fromJson(parsed(R"({"id":12,"aliases":["x",3]})"));
        QCOMPARE(s.id, QStringLiteral("12"));
        QCOMPARE(s.category, QStringLiteral("OTHER"));
        QCOMPARE(s.aliases, QStringList({ "x", "3" }));
        QCOMPARE(Subject::fromJson(parsed(R"({"aliases":"x"})")).aliases, QStringList());
        QCOMPARE(Subject::fromJson(parsed("{}")).id, QString());
        QCOMPARE(
            QString::fromUtf8(json::dump(Subject::fromJson(parsed(R"({"id":"a","name":"N"})")).toJson())),
            QStringLiteral(
                R"({"id":"a","name":"N","category":"OTHER","canonicalId":null,"metadata":null,"aliases":[]})"));

        const SubjectSpec spec
            = SubjectSpec::fromJson(parsed(R"({"name":"N","aliases":["x",3],"category":"person"})"));
        QCOMPARE(spec.aliases, QStringList({ "x", "3" }));
        QCOMPARE(int(spec.category), int(SubjectSpecCategory::PERSON));
        QCOMPARE(QString::fromUtf8(json::dump(spec.toJson())),
            QStringLiteral(R"({"name":"N","aliases":["x","3"],"category":"PERSON","metadata":{}})"));
        const SubjectSpec edited = spec.copyWith(std::nullopt, std::nullopt, SubjectSpecCategory::TOPIC);
        QCOMPARE(edited.name, spec.name);
        QCOMPARE(edited.aliases, spec.aliases);
        QCOMPARE(int(edited.category), int(SubjectSpecCategory::TOPIC));
        QCOMPARE(int(subject_category::fromString(QStringLiteral("Organisation"))),
            int(SubjectSpecCategory::OTHER));
        QCOMPARE(int(subject_disposition::fromWire(QStringLiteral("MATCH-EXISTING"))),
            int(SubjectProposalDisposition::matchExisting));
        QCOMPARE(int(subject_disposition::fromWire(QStringLiteral("matchExisting"))),
            int(SubjectProposalDisposition::matchExisting));
        QCOMPARE(int(subject_disposition::fromWire(std::nullopt)), int(SubjectProposalDisposition::create));
    }
    void subjectWrongTypes_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("spec");
        QTest::newRow("subject name number") << R"({"name":1})" << false;
        QTest::newRow("subject metadata list") << R"({"metadata":[]})" << false;
        QTest::newRow("spec aliases text") << R"({"aliases":"x"})" << true;
        QTest::newRow("spec category number") << R"({"category":1})" << true;
        QTest::newRow("spec match id number") << R"({"matchesExistingSubjectId":1})" << true;
    }
    void subjectWrongTypes()
    {
        QFETCH(QString, json);
        QFETCH(bool, spec);
        const Json value = *json::parse(json);
        if (spec)
            QVERIFY_THROWS_EXCEPTION(json::TypeError, SubjectSpec::fromJson(value));
        else
            QVERIFY_THROWS_EXCEPTION(json::TypeError, Subject::fromJson(value));
    }

    void trackedEvents()
    {
        const char* text = R"({"id":"e1","userId":"u","title":"Launch","date":"2024-03-05T23:30:00.000Z",
            "type":"meeting","createdAt":"2024-01-01T00:00:00Z","updatedAt":"2024-01-02T00:00:00Z"})";
        const TrackedEvent e = TrackedEvent::fromJson(parsed(text));
        QCOMPARE(int(e.type), int(EventType::meeting));
        QCOMPARE(e.source, QStringLiteral("MANUAL"));
        QCOMPARE(e.status, QStringLiteral("ACTIVE"));
        QCOMPARE(e.formattedDate(), QStringLiteral("05 Mar"));
        QVERIFY(e.toString().contains(QStringLiteral("type: EventType.meeting")));
        const TrackedEvent again = TrackedEvent::fromJson(e.toJson());
        QCOMPARE(again.date, e.date);
        QVERIFY(again.toJson() == e.toJson());
        QCOMPARE(event_type::wireValue(EventType::contentPost), QStringLiteral("CONTENT_POST"));
        QCOMPARE(event_type::wireValue(EventType::taskDue), QStringLiteral("TASK_DUE"));
        QCOMPARE(int(event_type::fromString(QStringLiteral("Holiday"))), int(EventType::special));
    }
    void trackedEventErrors_data()
    {
        QTest::addColumn<QString>("json");
        const QString base = QStringLiteral(
            R"("userId":"u","title":"t","date":"2024-03-05T00:00:00Z","createdAt":"2024-01-01T00:00:00Z","updatedAt":"2024-01-01T00:00:00Z")");
        QTest::newRow("missing id") << QStringLiteral("{") + base + QLatin1Char('}');
        QTest::newRow("id number") << QStringLiteral(R"({"id":1,)") + base + QLatin1Char('}');
        QTest::newRow("type number") << QStringLiteral(R"({"id":"e","type":3,)") + base + QLatin1Char('}');
        QTest::newRow("assets mixed")
            << QStringLiteral(R"({"id":"e","assets":["a",1],)") + base + QLatin1Char('}');
        QTest::newRow("bad date") << QStringLiteral(
            R"({"id":"e","userId":"u","title":"t","date":"5 March","createdAt":"2024-01-01T00:00:00Z","updatedAt":"2024-01-01T00:00:00Z"})");
    }
    void trackedEventErrors()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, TrackedEvent::fromJson(*json::parse(json)));
    }

    void teamMember()
    {
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const TeamMember empty = TeamMember::fromJson(parsed("{}"));
        QCOMPARE(empty.role, QStringLiteral("MEMBER"));
        QCOMPARE(empty.status, QStringLiteral("ACTIVE"));
        QCOMPARE(empty.onboardingStatus, QStringLiteral("PENDING"));
        QVERIFY(!empty.isPrimary && !empty.joinedAt);
        QVERIFY(empty.createdAt >= before && empty.updatedAt >= before);

        const TeamMember full = TeamMember::fromJson(parsed(R"({"id":"m","userId":"u","name":"N","email":"e",
            "phone":"1","smLinks":{"x":"h"},"languages":["en"],"role":"ADMIN","isPrimary":true,
            "joinedAt":"2024-01-01T00:00:00.000Z","createdAt":"2024-01-01T00:00:00.000Z","updatedAt":"2024-01-02T00:00:00.000Z"})"));
        const Json written = full.toJson();
        QCOMPARE(int(written.size()), 18);
        const TeamMember back = TeamMember::fromJson(written);
        QVERIFY(back.toJson() == written);
        QCOMPARE(back.role, QStringLiteral("ADMIN"));
    }
    void teamMemberWrongTypes_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("name number") << R"({"name":1})";
        QTest::newRow("smLinks list") << R"({"smLinks":[]})";
        QTest::newRow("languages object") << R"({"languages":{}})";
        QTest::newRow("isPrimary text") << R"({"isPrimary":"true"})";
        QTest::newRow("joinedAt not iso") << R"({"joinedAt":"soon"})";
    }
    void teamMemberWrongTypes()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(json::TypeError, TeamMember::fromJson(*json::parse(json)));
    }
};

VESK_TEST_MAIN(TstCoreRecords)
#include "tst_core_records.moc"
