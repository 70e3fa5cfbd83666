#include "data/account/session_context.h"
#include "data/account/team_member_access.h"
#include "data/account/team_member_permissions.h"
#include "data/account/user.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

namespace {

Json parsed(const char* text)
{
    return *json::parse(QByteArray(text));
}

// Whether reading `value` with `reader` fails with json::TypeError.
template<typename Read> bool readingFails(Read read)
{
    try {
        read();
    } catch (const json::TypeError&) {
        return true;
    }
    return false;
}

} // namespace

class TstAuthRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void userWithOnlyRequiredKeys()
    {
        const User user = User::fromJson(parsed(R"({"id":"u1","email":"a@b.c","createdAt":null})"));
        QCOMPARE(user.id, QStringLiteral("u1"));
        QCOMPARE(user.email, QStringLiteral("a@b.c"));
        QVERIFY(!user.name && !user.role && !user.emailVerified && !user.createdAt && !user.updatedAt);
    }

    void userReadingFails_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("no email") << R"({"id":"u1"})";
        QTest::newRow("no id") << R"({"email":"a@b.c"})";
        QTest::newRow("numeric id") << R"({"id":7,"email":"a@b.c"})";
        QTest::newRow("null email") << R"({"id":"u1","email":null})";
        QTest::newRow("numeric name") << R"({"id":"u1","email":"a@b.c","name":3})";
        QTest::newRow("text verification flag") << R"({"id":"u1","email":"a@b.c","emailVerified":"yes"})";
        QTest::newRow("date that is not ISO-8601")
            << R"({"id":"u1","email":"a@b.c","createdAt":"last week"})";
        QTest::newRow("numeric date") << R"({"id":"u1","email":"a@b.c","updatedAt":1700000000})";
        QTest::newRow("not an object") << R"(["u1"])";
    }
    void userReadingFails()
    {
        QFETCH(QString, body);
        const Json value = *json::parse(body);
        QVERIFY(readingFails([&] { User::fromJson(value); }));
    }

    void userStoredFormReadsBackEqual()
    {
        const User user = User::fromJson(parsed(
            R"({"id":"u1","email":"a@b.c","name":"Ann","phone":"+1","avatar":"a.png","role":"admin",
                "status":"ACTIVE","emailVerified":true,"phoneVerified":false,"onboardingStatus":"PENDING",
                "createdAt":"2024-03-05T07:08:09.123Z","updatedAt":"2024-03-06T10:00:00+02:00"})"));
        const Json stored = user.toJson();
        QStringList keys;
        for (auto it = stored.begin(); it != stored.end(); ++it)
            keys << json::toQString(it.key());
        QCOMPARE(keys,
            (QStringList { "id", "email", "name", "phone", "avatar", "role", "status", "emailVerified",
                "phoneVerified", "onboardingStatus", "createdAt", "updatedAt" }));
        QCOMPARE(User::fromJson(*json::parse(json::dump(stored))), user);
        QVERIFY(user.isAdministrator());

        const User bare = User::fromJson(parsed(R"({"id":"u2","email":"b@c.d"})"));
        QVERIFY(bare.toJson()["name"].is_null());
        QCOMPARE(User::fromJson(bare.toJson()), bare);
        QVERIFY(!bare.isAdministrator());
    }

    void sessionContextDefaults()
    {
        const SessionContext empty = SessionContext::fromJson(Json::object());
        QCOMPARE(empty.userId, QString());
        QVERIFY(!empty.hasOwnWorkspace);
        QVERIFY(!empty.ownWorkspace);
        QVERIFY(empty.supporterOf.isEmpty());
        QVERIFY(!empty.teamMemberships.has_value());
        QVERIFY(!empty.aiConsent);

        const SessionContext noTeams = SessionContext::fromJson(parsed(R"({"teamMemberships":[]})"));
        QVERIFY(noTeams.teamMemberships.has_value());
        QVERIFY(noTeams.teamMemberships->isEmpty());
    }

    void membershipFallbacks()
    {
        const QDateTime before = QDateTime::currentDateTime();
        const SessionContext context = SessionContext::fromJson(parsed(
            R"({"teamMemberships":[{"operatorId":"","leaderId":"L1"},
                                   {"operatorId":"W2","leaderId":"L2","role":"ADMIN","joinedAt":"2024-01-02T03:04:05Z",
                                    "permissions":{"taskView":true,"task_management":false}}]})"));
        const SessionTeamMembership& first = context.teamMemberships->at(0);
        QCOMPARE(first.operatorId, QStringLiteral("L1"));
        QCOMPARE(first.role, QStringLiteral("MEMBER"));
        QVERIFY(first.joinedAt >= before.addSecs(-1));
        QCOMPARE(first.permissions, TeamMemberPermissions());
        QVERIFY(!first.permissions.hasPermission(QStringLiteral("task_view")));

        const SessionTeamMembership& second = context.teamMemberships->at(1);
        QCOMPARE(second.operatorId, QStringLiteral("W2"));
        QCOMPARE(second.joinedAt, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));
        QVERIFY(second.permissions.hasPermission(QStringLiteral("task_view")));
        QVERIFY(!second.permissions.hasPermission(QStringLiteral("task_management")));
        QCOMPARE(context.membershipFor(QStringLiteral("L2"))->operatorId, QStringLiteral("W2"));
        QVERIFY(!context.membershipFor(QStringLiteral("nobody")));
    }

    void sessionContextReadingFails_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("numeric userId") << R"({"userId":12})";
        QTest::newRow("teamMemberships not a list") << R"({"teamMemberships":{"leaderId":"L1"}})";
        QTest::newRow("membership not an object") << R"({"teamMemberships":["L1"]})";
        QTest::newRow("permission value is text")
            << R"({"teamMemberships":[{"permissions":{"task_view":"yes"}}]})";
        QTest::newRow("permissions not an object") << R"({"teamMemberships":[{"permissions":true}]})";
        QTest::newRow("joinedAt not ISO-8601") << R"({"teamMemberships":[{"joinedAt":"soon"}]})";
        QTest::newRow("supporterOf not a list") << R"({"supporterOf":"L1"})";
        QTest::newRow("hasOwnWorkspace as text") << R"({"hasOwnWorkspace":"true"})";
        QTest::newRow("ownWorkspace not an object") << R"({"ownWorkspace":true})";
        QTest::newRow("data not an object") << R"("ready")";
    }
    void sessionContextReadingFails()
    {
        QFETCH(QString, body);
        const Json value = *json::parse(body);
        QVERIFY(readingFails([&] { SessionContext::fromJson(value); }));
    }

    void aiConsentIsLenient_data()
    {
        QTest::addColumn<QString>("consent");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("requiresConsent");
        QTest::addColumn<QString>("version"); // empty: nothing
        QTest::addColumn<QString>("grantedAt"); // "-": nothing
        QTest::newRow("literal true")
            << R"({"granted":true,"requiresConsent":false,"version":2,"grantedAt":"t"})" << true << true
            << false << "2"
            << "t";
        QTest::newRow("text true is not granted") << R"({"granted":"true"})" << true << false << true << ""
                                                  << "-";
        QTest::newRow("fractional version") << R"({"version":2.5})" << true << false << true << ""
                                            << "-";
        QTest::newRow("numeric grantedAt") << R"({"grantedAt":1700000000})" << true << false << true << ""
                                           << "1700000000";
        QTest::newRow("requiresConsent as text")
            << R"({"requiresConsent":"no"})" << true << false << true << ""
            << "-";
        QTest::newRow("not an object") << R"("yes")" << false << false << true << ""
                                       << "-";
    }
    void aiConsentIsLenient()
    {
        QFETCH(QString, consent);
        QFETCH(bool, present);
        QFETCH(bool, granted);
        QFETCH(bool, requiresConsent);
        QFETCH(QString, version);
        QFETCH(QString, grantedAt);
        Json body = Json::object();
        body["aiConsent"] = *json::parse(consent);
        const SessionContext context = SessionContext::fromJson(body);
        QCOMPARE(context.aiConsent.has_value(), present);
        if (!present)
            return;
        QCOMPARE(context.aiConsent->granted, granted);
        QCOMPARE(context.aiConsent->requiresConsent, requiresConsent);
        QCOMPARE(
            context.aiConsent->version ? QString::number(*context.aiConsent->version) : QString(), version);
        QCOMPARE(context.aiConsent->grantedAt.value_or(QStringLiteral("-")), grantedAt);
    }

    void sessionContextRoundTripAndConsentCopy()
    {
        const SessionContext context = SessionContext::fromJson(parsed(
            R"({"userId":"u1","hasOwnWorkspace":true,"ownWorkspace":{"onboardingComplete":true},
                "supporterOf":[{"operatorId":"W9"}],"personaLayoutId":"retail",
                "teamMemberships":[{"leaderId":"L1","leaderName":"Lee","joinedAt":"2024-01-02T03:04:05.000Z",
                                    "permissions":{"ai_chat":true}}]})"));
        const Json written = context.toJson();
        QVERIFY(written["aiConsent"].is_null());
        QCOMPARE(written["teamMemberships"][0]["permissions"].size(), TeamMemberPermissions::flagCount);
        QCOMPARE(SessionContext::fromJson(written), context);

        AiConsentStatus consent;
        consent.granted = true;
        const SessionContext copy = context.copyWithAiConsent(consent);
        QVERIFY(copy.aiConsent && copy.aiConsent->granted);
        QCOMPARE(copy.copyWithAiConsent(AiConsentStatus()).teamMemberships, context.teamMemberships);
        QVERIFY(!context.aiConsent);
    }

    void permissionsReadWireKeyFirst_data()
    {
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("granted");
        QTest::newRow("wire key") << R"({"task_view":true})"
                                  << "task_view" << true;
        QTest::newRow("member name when the wire key is missing") << R"({"taskView":true})"
                                                                  << "task_view" << true;
        QTest::newRow("member name when the wire key is null") << R"({"task_view":null,"taskView":true})"
                                                               << "task_view" << true;
        QTest::newRow("false wire key wins") << R"({"task_view":false,"taskView":true})"
                                             << "task_view" << false;
        QTest::newRow("unset refuses") << R"({})"
                                       << "task_view" << false;
        QTest::newRow("camel-case key refused") << R"({"task_view":true})"
                                                << "taskView" << false;
        QTest::newRow("unknown key refused") << R"({"office_access":true})"
                                             << "office_access" << false;
        QTest::newRow("last flag") << R"({"skill_management":true})"
                                   << "skill_management" << true;
    }
    void permissionsReadWireKeyFirst()
    {
        QFETCH(QString, permissions);
        QFETCH(QString, key);
        QFETCH(bool, granted);
        QCOMPARE(TeamMemberPermissions::fromJson(*json::parse(permissions)).hasPermission(key), granted);
    }

    void permissionsWriteEveryKeyInOrder()
    {
        QCOMPARE(TeamMemberPermissions::flagCount, std::size_t(61));
        const TeamMemberPermissions p = TeamMemberPermissions()
                                            .with(TeamMemberPermissions::Flag::aiChat, true)
                                            .with(TeamMemberPermissions::Flag::skillManagement, false);
        const Json written = p.toJson();
        QCOMPARE(written.size(), std::size_t(61));
        QCOMPARE(json::toQString(written.begin().key()), QStringLiteral("ai_chat"));
        QVERIFY(written["ai_chat"] == Json(true));
        QVERIFY(written["skill_management"] == Json(false));
        QVERIFY(written["task_view"].is_null());
        QCOMPARE(TeamMemberPermissions::fromJson(written), p);
        QVERIFY(readingFails([] { TeamMemberPermissions::fromJson(parsed(R"({"ads_view":1})")); }));
        QVERIFY(readingFails([] { TeamMemberPermissions::fromJson(parsed(R"({"adsView":"true"})")); }));
    }

    void teamMemberAccess_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<bool>("seesFiles");
        QTest::newRow("name") << R"({"userId":"u","name":" Ann ","permissions":{"files_view":true}})"
                              << "Ann" << true;
        QTest::newRow("blank name falls back to e-mail")
            << R"({"userId":"u","name":"   ","email":" a@b.c ","permissions":{"files_view":"true"}})"
            << "a@b.c" << false;
        QTest::newRow("neither") << R"({"userId":"u","permissions":"all"})"
                                 << "Unnamed teammate" << false;
    }
    void teamMemberAccess()
    {
        QFETCH(QString, body);
        QFETCH(QString, displayName);
        QFETCH(bool, seesFiles);
        const TeamMemberAccess access = TeamMemberAccess::fromJson(*json::parse(body));
        QCOMPARE(access.displayName(), displayName);
        QCOMPARE(access.hasPermission(QStringLiteral("files_view")), seesFiles);
    }
};

VESK_TEST_MAIN(TstAuthRecords)
#include "tst_auth_records.moc"
