#include "base/json.h"
#include "features/onboarding_discovery/qa_interview.h"
#include "stand_in_backend.h"
#include "stand_in_routes.h"
#include "stand_in_world.h"
#include "strategist_interrupts.h"
#include "test_environment.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

// The stand-in walked as the client walks it, for every seeded account (the
// member once for each leader it acts for): every id a list hands out is
// answered by its detail and action routes, a change answered as saved
// reads back changed, and no title it sends is a bare key. Requests go to
// the hosts' routers directly, with the headers the client sends.
namespace {

using Host = StandInBackend::Host;

struct Who {
    QString email;
    QString actingFor; // the acting-for header; empty: none
};

struct Reply {
    int status = 0;
    Json body;
    QByteArray raw;
};

// A title that is a key ("cloud_spend", "google_workspace_gmail") or has
// one among its words ("Stand-in summary of cloud_spend"), not words alone.
bool isBareKey(const QString& text)
{
    static const QRegularExpression key(QStringLiteral("(^|\\s)[a-z0-9]+(_[a-z0-9]+)+($|\\s)"));
    return key.match(text.trimmed()).hasMatch();
}

// Where in `json` a title, label, heading or display name is a bare key.
void collectBareTitles(const Json& json, const QString& at, QStringList& out)
{
    if (json.is_object()) {
        for (auto it = json.begin(); it != json.end(); ++it) {
            const QString where = at + u'.' + QString::fromStdString(it.key());
            static const QStringList titled { QStringLiteral("title"), QStringLiteral("label"),
                QStringLiteral("displayName"), QStringLiteral("headline") };
            if (it->is_string() && titled.contains(QString::fromStdString(it.key()))
                && isBareKey(QString::fromStdString(it->get<std::string>())))
                out << where + QStringLiteral(" = ") + QString::fromStdString(it->get<std::string>());
            else
                collectBareTitles(*it, where, out);
        }
    } else if (json.is_array()) {
        for (std::size_t i = 0; i < json.size(); ++i)
            collectBareTitles(json[i], at + QStringLiteral("[%1]").arg(i), out);
    }
}

QString text(const Json& json, const char* key)
{
    const Json* value = json.is_object() ? json::find(json, key) : nullptr;
    return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
}

// A copy, so that a loop over the array of a reply made in its head is safe.
Json array(const Json& json, const char* key)
{
    const Json* value = json.is_object() ? json::find(json, key) : nullptr;
    return value && value->is_array() ? *value : Json::array();
}

QString segment(const QString& id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// The records of a list reply, wherever its envelope keeps them ("data",
// "data.items", "items", "rows").
Json listedRecords(const Json& body)
{
    if (body.is_array())
        return body;
    if (!body.is_object())
        return Json::array();
    for (const char* key : { "items", "rows", "data" }) {
        const Json* inner = json::find(body, key);
        if (inner && (inner->is_array() || inner->is_object()))
            return listedRecords(*inner);
    }
    return Json::array();
}

// A reply with its times of day left out: times stated relative to now
// ("due in two hours") are written anew on every read.
QString withoutTimes(const QByteArray& raw)
{
    static const QRegularExpression time(
        QStringLiteral("T\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?(Z|[+-]\\d\\d:\\d\\d)?"));
    return QString::fromUtf8(raw).replace(time, QStringLiteral("T"));
}

// The data events of a server-sent event stream, by event name.
QList<std::pair<QString, Json>> events(const QByteArray& stream)
{
    QList<std::pair<QString, Json>> out;
    QString name;
    for (const QByteArray& block : stream.split('\n')) {
        if (block.startsWith("event: "))
            name = QString::fromUtf8(block.mid(7));
        else if (block.startsWith("data: "))
            out.append({ name, json::parse(block.mid(6)).value_or(Json()) });
    }
    return out;
}

// Where in `json` a text a person reads is markup, a numbered placeholder
// ("Notification 3 of 40", "Customer 2"), a refused value offered as a
// choice ("Try: Locked") or filler ("one thing moved").
void collectTestText(const Json& json, const QString& at, QStringList& out)
{
    static const QRegularExpression markup(QStringLiteral("<\\s*/?\\s*[a-zA-Z][a-zA-Z0-9]*(\\s[^>]*)?>"));
    static const QRegularExpression numbered(
        QStringLiteral("\\b(\\d+ of \\d+|(Customer|Notification|Item|Contact|Row|User) \\d+|(goal|task|rule|"
                       "playbook|note|project|strategy|plan|report|routine|sequence) \\d+$)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression filler(
        QStringLiteral("^Try: |one thing moved|another stayed|^Notes for:"),
        QRegularExpression::CaseInsensitiveOption);
    static const QStringList read { QStringLiteral("title"), QStringLiteral("body"), QStringLiteral("label"),
        QStringLiteral("headline"), QStringLiteral("name"), QStringLiteral("customerName"),
        QStringLiteral("source"), QStringLiteral("subtitle"), QStringLiteral("bullets"),
        QStringLiteral("description") };
    if (json.is_object()) {
        for (auto it = json.begin(); it != json.end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            const QString where = at + u'.' + key;
            const auto check = [&](const Json& value) {
                if (!value.is_string())
                    return;
                const QString text = QString::fromStdString(value.get<std::string>());
                if (markup.match(text).hasMatch() || numbered.match(text).hasMatch()
                    || filler.match(text).hasMatch())
                    out << where + QStringLiteral(" = ") + text;
            };
            if (read.contains(key) && it->is_array()) {
                for (const Json& value : *it)
                    check(value);
            } else if (read.contains(key)) {
                check(*it);
            } else {
                collectTestText(*it, where, out);
            }
        }
    } else if (json.is_array()) {
        for (std::size_t i = 0; i < json.size(); ++i)
            collectTestText(json[i], at + QStringLiteral("[%1]").arg(i), out);
    }
}

} // namespace

class TestStandInCrawl : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInBackend> _backend;
    QHash<QString, QString> _tokens; // e-mail: access token
    QStringList _bareTitles; // every bare-key title a reply carried
    QStringList _unknownIds; // "list → detail: status" for an id a list gave
    QStringList _mismatches; // a detail that is not of the row it was opened from

    Reply call(const Who& who, const QByteArray& method, const QString& pathAndQuery,
        const Json& body = Json(), Host host = Host::api)
    {
        StandInRequest request;
        request.method = method;
        const qsizetype question = pathAndQuery.indexOf(u'?');
        request.encodedPath = question < 0 ? pathAndQuery : pathAndQuery.left(question);
        request.path = QUrl::fromPercentEncoding(request.encodedPath.toUtf8());
        if (question >= 0)
            request.query = QUrlQuery(pathAndQuery.mid(question + 1));
        if (!who.email.isEmpty())
            request.headers.append({ QByteArray("Authorization"), "Bearer " + token(who.email).toUtf8() });
        if (!who.actingFor.isEmpty())
            request.headers.append({ QByteArray("X-Tarvenix-Effected-Id"), who.actingFor.toUtf8() });
        if (!body.is_null()) {
            request.headers.append({ QByteArray("Content-Type"), QByteArray("application/json") });
            request.body = json::dump(body);
        }
        const StandInReply reply = _backend->router(host).dispatch(request);
        Reply out { reply.status, Json(), reply.streamed ? reply.pieces.join() : reply.body };
        if (reply.contentType.startsWith("application/json"))
            out.body = json::parse(out.raw).value_or(Json());
        collectBareTitles(out.body, QString::fromUtf8(method) + u' ' + pathAndQuery, _bareTitles);
        return out;
    }

    QString token(const QString& email)
    {
        if (!_tokens.contains(email)) {
            StandInAccount* account = _backend->accounts().byEmail(email);
            _tokens.insert(
                email, account ? _backend->accounts().issue(account->id, QString()).accessToken : QString());
        }
        return _tokens.value(email);
    }

    // Asks for `detail` of an id `list` gave; anything but 200 is noted.
    Reply expectKnown(const Who& who, const QString& list, const QString& detail,
        const QByteArray& method = "GET", const Json& body = Json(), Host host = Host::api)
    {
        const Reply reply = call(who, method, detail, body, host);
        if (reply.status != 200)
            _unknownIds << list + QStringLiteral(" → ") + QString::fromUtf8(method) + u' ' + detail
                    + QStringLiteral(": %1").arg(reply.status);
        return reply;
    }

    void expectSame(const QString& what, const QString& detail, const QString& listed)
    {
        if (detail != listed)
            _mismatches << what + QStringLiteral(": listed \"") + listed + QStringLiteral("\", detail \"")
                    + detail + u'"';
    }

    void addAccounts()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("actingFor");
        for (const char* email : { "owner@vesk.local", "supporter@vesk.local", "admin@vesk.local",
                 "newleader@vesk.local", "planner@vesk.local", "farm@vesk.local", "nuvoro-owner@vesk.local" })
            QTest::newRow(email) << QString::fromLatin1(email) << QString();
        QTest::newRow("member for the owner") << u"member@vesk.local"_qs << u"user-owner"_qs;
        QTest::newRow("member for Noor") << u"member@vesk.local"_qs << u"leader-noor"_qs;
    }

    QStringList contactIds(const Who& who)
    {
        QStringList ids;
        for (int page = 1; page < 20; ++page) {
            const Reply reply
                = call(who, "GET", QStringLiteral("/contacts/combined?limit=100&page=%1").arg(page));
            const Json& data = reply.body.value("data", Json::object());
            for (const Json& c : array(data, "items"))
                ids << text(c, "id");
            if (!data.value("pagination", Json::object()).value("hasMore", false))
                break;
        }
        return ids;
    }

    // A fresh stand-in, for a test that changes what the others read.
    void restart()
    {
        _tokens.clear();
        _backend.reset();
        _backend
            = std::make_unique<StandInBackend>(StandInBackend::Options { .console = [](const QString&) {} });
        QVERIFY(_backend->start(0));
    }

    // The names every list of the business pages and the notifications
    // give a record: "customers", "pipeline", "pipeline record", "invoices",
    // "notifications", each with the texts it shows for `contactId` (or,
    // for invoices, that name `billed`).
    QHash<QString, QStringList> namesOf(const Who& who, const QString& contactId, const QString& billed)
    {
        QHash<QString, QStringList> out;
        for (const Json& row : array(call(who, "GET", QStringLiteral("/dashboard/customers")).body, "rows")) {
            if (text(row, "id") == contactId)
                out[QStringLiteral("customers")] << text(row, "name");
        }
        for (const Json& row :
            array(call(who, "GET", QStringLiteral("/dashboard/pipeline/resolved")).body, "rows")) {
            if (text(row, "contactId") != contactId)
                continue;
            out[QStringLiteral("pipeline")] << text(row, "name");
            if (!text(row, "sourceRecordId").isEmpty())
                out[QStringLiteral("pipeline record")]
                    << text(call(who, "GET",
                                QStringLiteral("/dashboard/pipeline/row/%1/%2?name=%3&kind=%4")
                                    .arg(segment(text(row, "storeId")), segment(text(row, "sourceRecordId")),
                                        segment(text(row, "name")), text(row, "entityKind")))
                                .body,
                           "name");
        }
        for (const Json& row : array(call(who, "GET", QStringLiteral("/dashboard/invoices")).body, "rows")) {
            if (!billed.isEmpty() && text(row, "customerName") == billed)
                out[QStringLiteral("invoices")] << billed;
        }
        for (const Json& n : listedRecords(call(who, "GET", QStringLiteral("/push-notification")).body))
            out[QStringLiteral("notifications")] << text(n, "title") + u' ' + text(n, "body");
        return out;
    }

    QStringList taskIds(const Who& who)
    {
        QStringList ids;
        for (const Json& t : array(call(who, "GET", QStringLiteral("/tasks")).body, "data"))
            ids << text(t, "id");
        return ids;
    }

    // The texts of a leader's own work, by kind: "tasks" (titles), "rules"
    // (conditions), "updates" (titles), "days" (summaries and chapters),
    // "goals" (names), "reports" (the dossiers' and audits'), "competitors"
    // (the rivals' names and activity), "profile" (what the user's profile says of it).
    QHash<QString, QStringList> workOf(const Who& who)
    {
        QHash<QString, QStringList> out;
        for (const Json& t : array(call(who, "GET", u"/tasks"_qs).body, "data"))
            out[u"tasks"_qs] << text(t, "title");
        for (const Json& r : listedRecords(call(who, "GET", u"/decisions?limit=500"_qs).body))
            out[u"rules"_qs] << text(r, "condition");
        // The feed, whole and by type.
        for (const QString& feed :
            { u"/content/all?page=0&limit=100"_qs, u"/content/news?page=0&limit=20"_qs }) {
            for (const Json& u : array(call(who, "GET", feed).body, "items"))
                out[u"updates"_qs] << text(u, "title");
        }
        for (const Json& day : array(call(who, "GET", u"/reports?view=days"_qs).body, "days")) {
            out[u"days"_qs] << text(day, "summary");
            const Json report = call(who, "GET", QStringLiteral("/reports/") + segment(text(day, "reportId")))
                                    .body.value("report", Json::object());
            for (const Json& chapter : array(report, "chapters"))
                out[u"days"_qs] << text(chapter, "title") + u": " + text(chapter, "summary");
        }
        for (const Json& g : listedRecords(call(who, "GET", u"/goals?limit=100"_qs).body))
            out[u"goals"_qs] << text(g, "name");
        // The reports beside the daily ones: the mentions dossiers and the
        // social audits, listed and opened, and the mentions of now.
        for (const char* list : { "/reports/special", "/reports/special?capability=sm_audit" }) {
            for (const Json& row : array(call(who, "GET", QString::fromLatin1(list)).body, "rows"))
                out[u"reports"_qs] << text(row, "title");
        }
        const Json dossier
            = call(who, "GET", u"/dossier/mentions/reports/dos-1"_qs).body.value("data", Json());
        if (!text(dossier, "subjectName").isEmpty())
            out[u"reports"_qs] << text(dossier, "subjectName")
                               << text(dossier.value("aiAnalysis", Json::object()), "executiveSummary");
        for (const Json& m : array(dossier, "enrichedMentions"))
            out[u"reports"_qs] << text(m, "content");
        const Json audit = call(who, "GET", u"/sm-audit/reports/au-1"_qs).body.value("data", Json());
        if (audit.is_object())
            out[u"reports"_qs] << text(audit.value("aiAnalysis", Json::object()), "executiveBriefing");
        for (const Json& a : array(call(who, "GET", u"/sm-audit/reports"_qs).body, "data"))
            out[u"reports"_qs] << text(a, "dashboardTeaser");
        const Json now = call(who, "GET", u"/dossier/mentions/current"_qs).body.value("data", Json());
        for (const Json& m : array(now, "mentions"))
            out[u"reports"_qs] << text(m, "title");
        out[u"reports"_qs].removeAll(QString());
        out[u"reports"_qs].removeAll(u"  "_qs);
        if (out[u"reports"_qs].isEmpty())
            out.remove(u"reports"_qs);
        // The rivals the competitors pages follow, and what each of them did.
        for (const Json& person :
            listedRecords(call(who, "GET", u"/competitors"_qs).body.value("data", Json()))) {
            out[u"competitors"_qs] << text(person, "name");
            const Json detail
                = call(who, "GET", u"/competitors/person/"_qs + segment(text(person, "competitorUserId")))
                      .body.value("data", Json());
            for (const Json& a : array(detail, "activity"))
                out[u"competitors"_qs] << text(a, "title");
        }
        // What the dashboard's tiles say: their rows, headlines and queues.
        std::function<void(const Json&)> tileTexts = [&](const Json& json) {
            if (json.is_object()) {
                for (auto it = json.begin(); it != json.end(); ++it) {
                    static const QStringList read { u"title"_qs, u"subtitle"_qs, u"headline"_qs,
                        u"bullets"_qs, u"context"_qs, u"draft"_qs, u"situation"_qs, u"source"_qs };
                    if (read.contains(QString::fromStdString(it.key())) && it->is_string())
                        out[u"dashboard"_qs] << QString::fromStdString(it->get<std::string>());
                    else
                        tileTexts(*it);
                }
            } else if (json.is_array()) {
                for (const Json& inner : json)
                    tileTexts(inner.is_string() ? Json { { "title", inner } } : inner);
            }
        };
        for (const auto& [event, data] : events(call(who, "GET", u"/dashboard/stream"_qs).raw)) {
            if (event == u"module-update")
                tileTexts(data.value("data", Json()));
        }
        // The profile the leader reads about itself, on both routes.
        const Json profile = call(who, "GET", u"/user/profile"_qs).body;
        const Json told = call(who, "GET", u"/user/context-for-llm"_qs).body["data"].value("profile", Json());
        for (const QString& words : { text(profile, "introduction"), text(profile, "researchContext"),
                 text(told, "introduction"), text(told, "researchContext") }) {
            if (!words.isEmpty())
                out[u"profile"_qs] << words;
        }
        return out;
    }

    // The caller of the row (columns "email" and "actingFor").
    static Who rowCaller()
    {
        QFETCH(QString, email);
        QFETCH(QString, actingFor);
        return Who { email, actingFor };
    }

    // The world `who` reads: the leader it acts for, else its own; null for
    // an account the stand-in does not hold.
    const StandInWorld* worldOf(const Who& who) const
    {
        const StandInAccount* account = _backend->accounts().byEmail(who.email);
        if (!account)
            return nullptr;
        return &_backend->worldOf(who.actingFor.isEmpty() ? account->id : who.actingFor);
    }

private Q_SLOTS:
    void initTestCase()
    {
        _backend
            = std::make_unique<StandInBackend>(StandInBackend::Options { .console = [](const QString&) {} });
        QVERIFY(_backend->start(0));
    }

    void init()
    {
        _bareTitles.clear();
        _unknownIds.clear();
        _mismatches.clear();
    }

    // Every id a list route hands out is known to the routes that take it.
    void listedIdsAreKnown_data() { addAccounts(); }
    void listedIdsAreKnown()
    {
        QFETCH(QString, email);
        QFETCH(QString, actingFor);
        const Who who { email, actingFor };

        // The address book, its lists and their members.
        const QStringList contacts = contactIds(who);
        for (const QString& id : contacts)
            expectKnown(who, QStringLiteral("contacts"), QStringLiteral("/contacts/") + segment(id));
        for (const Json& list : array(call(who, "GET", QStringLiteral("/contact-lists/combined?limit=100"))
                                          .body.value("data", Json()),
                 "items")) {
            const QString id = segment(text(list, "id"));
            expectKnown(who, QStringLiteral("contact lists"), QStringLiteral("/contact-lists/") + id);
            const Reply members = expectKnown(who, QStringLiteral("contact lists"),
                QStringLiteral("/contact-lists/%1/members?limit=100").arg(id));
            for (const Json& m : array(members.body.value("data", Json()), "items"))
                expectKnown(who, QStringLiteral("list members"),
                    QStringLiteral("/contacts/") + segment(text(m, "contactId")));
        }

        // The customers are contacts.
        for (const Json& row : array(call(who, "GET", QStringLiteral("/dashboard/customers")).body, "rows"))
            expectKnown(
                who, QStringLiteral("customers"), QStringLiteral("/contacts/") + segment(text(row, "id")));

        // Each pipeline row opens its own record, whose contact is known.
        for (const Json& row :
            array(call(who, "GET", QStringLiteral("/dashboard/pipeline/resolved")).body, "rows")) {
            if (!text(row, "contactId").isEmpty())
                expectKnown(who, QStringLiteral("pipeline"),
                    QStringLiteral("/contacts/") + segment(text(row, "contactId")));
            if (text(row, "sourceRecordId").isEmpty())
                continue;
            const Reply detail = expectKnown(who, QStringLiteral("pipeline"),
                QStringLiteral("/dashboard/pipeline/row/%1/%2?name=%3&kind=%4")
                    .arg(segment(text(row, "storeId")), segment(text(row, "sourceRecordId")),
                        segment(text(row, "name")), text(row, "entityKind")));
            expectSame(
                text(row, "id") + QStringLiteral(" name"), text(detail.body, "name"), text(row, "name"));
            const Json& vesk = detail.body.value("vesk", Json::object());
            if (!text(vesk, "contactId").isEmpty()) {
                expectSame(text(row, "id") + QStringLiteral(" contact"), text(vesk, "contactId"),
                    text(row, "contactId"));
                expectKnown(who, QStringLiteral("pipeline record"),
                    QStringLiteral("/contacts/") + segment(text(vesk, "contactId")));
            }
        }

        // Each Facebook account opens its own profile.
        Json accounts = array(call(who, "GET", u"/sm-accounts/me"_qs).body.value("data", Json()), "accounts");
        for (const Json& account :
            array(call(who, "GET", u"/sm-accounts/me?category=MESSAGING"_qs).body.value("data", Json()),
                "accounts"))
            accounts.push_back(account);
        for (const Json& account : accounts) {
            if (text(account, "platform") != u"FACEBOOK")
                continue;
            const Reply profile = expectKnown(who, QStringLiteral("facebook accounts"),
                QStringLiteral("/facebook/get-user-profile?pageId=")
                    + segment(text(account, "platformUserId")),
                "GET", Json(), Host::sm);
            expectSame(text(account, "platformUserId"), text(profile.body.value("data", Json()), "name"),
                text(account, "displayName"));
        }

        // Each notification's target opens.
        for (const Json& n : listedRecords(call(who, "GET", QStringLiteral("/push-notification")).body)) {
            const Json& data = n.value("data", Json::object());
            QStringList actions;
            if (!text(data, "pendingActionId").isEmpty())
                actions << text(data, "pendingActionId");
            for (const Json& id : array(data, "pendingActionIds"))
                actions << (id.is_string() ? QString::fromStdString(id.get<std::string>()) : QString());
            for (const QString& id : actions)
                expectKnown(who, QStringLiteral("notifications"),
                    QStringLiteral("/broadcast/pending-actions/") + segment(id));
        }

        // Tasks and their steps.
        for (const QString& id : taskIds(who)) {
            const Reply task
                = expectKnown(who, QStringLiteral("tasks"), QStringLiteral("/tasks/") + segment(id));
            const QString assignee = text(task.body.value("data", Json()), "assignedTo");
            if (!assignee.isEmpty())
                expectKnown(who, QStringLiteral("task assignees"),
                    QStringLiteral("/teams/members/") + segment(assignee));
            for (const Json& step : array(task.body.value("data", Json()), "childTasks"))
                expectKnown(
                    who, QStringLiteral("task steps"), QStringLiteral("/tasks/") + segment(text(step, "id")));
        }

        // The updates feed's items open as the feed lists them.
        for (int page = 0; page < 10; ++page) {
            const Json feed
                = call(who, "GET", QStringLiteral("/content/all?page=%1&limit=100").arg(page)).body;
            for (const Json& item : array(feed, "items")) {
                const Reply opened = expectKnown(who, QStringLiteral("updates"),
                    QStringLiteral("/content/item/") + segment(text(item, "id")));
                expectSame(
                    text(item, "id"), text(opened.body.value("data", Json()), "title"), text(item, "title"));
            }
            if (!feed.value("hasNextPage", false))
                break;
        }

        // The daily reports, the grouped reports and the goals they name.
        for (const Json& day : array(call(who, "GET", QStringLiteral("/reports?view=days")).body, "days")) {
            const Reply report = expectKnown(
                who, QStringLiteral("days"), QStringLiteral("/reports/") + segment(text(day, "reportId")));
            for (const Json& goal : array(report.body.value("report", Json::object()), "goals"))
                expectKnown(who, QStringLiteral("day report"),
                    QStringLiteral("/goals/") + segment(text(goal, "goalId")));
        }
        for (const Json& goal :
            array(call(who, "GET", QStringLiteral("/reports")).body.value("data", Json::object()), "goals")) {
            const Reply opened = expectKnown(who, QStringLiteral("grouped reports"),
                QStringLiteral("/goals/") + segment(text(goal, "goalId")));
            expectSame(text(goal, "goalId"), text(opened.body.value("data", Json()), "name"),
                text(goal, "goalName"));
            for (const char* slot : { "yesterday", "lastWeek", "lastMonth" }) {
                const QString id = text(goal.value(slot, Json::object()), "id");
                if (!id.isEmpty())
                    expectKnown(
                        who, QStringLiteral("grouped reports"), QStringLiteral("/reports/") + segment(id));
            }
        }

        // The documents library and the projects' manuscripts.
        for (int page = 1; page < 10; ++page) {
            const Reply reply
                = call(who, "GET", QStringLiteral("/documents/available?page=%1&limit=100").arg(page));
            const Json& data = reply.body.value("data", Json::object());
            for (const Json& doc : array(data, "items"))
                expectKnown(who, QStringLiteral("documents"),
                    QStringLiteral("/documents/") + segment(text(doc, "id")));
            if (!data.value("pagination", Json::object()).value("hasMore", false))
                break;
        }
        for (const Json& project : array(call(who, "GET", QStringLiteral("/projects")).body, "data")) {
            const QString file = text(project, "manuscriptFileUploadId");
            if (file.isEmpty())
                continue;
            const Reply doc
                = expectKnown(who, QStringLiteral("projects"), QStringLiteral("/documents/") + segment(file));
            if (text(doc.body.value("data", Json()), "documentUrl").isEmpty())
                _mismatches << file + QStringLiteral(": a project's manuscript that never opens");
        }

        // The work items: each list's ids open their record, and what hangs off it.
        struct Family {
            const char* list;
            QStringList details; // "%1" is the id
            const char* idField = "id";
        };
        const Family families[] = {
            { "/decisions?limit=100",
                { QStringLiteral("/decisions/%1"), QStringLiteral("/decisions/%1/executions") } },
            { "/goals", { QStringLiteral("/goals/%1") } },
            { "/strategies", { QStringLiteral("/strategies/%1") } },
            { "/projects", { QStringLiteral("/projects/%1"), QStringLiteral("/projects/%1/members") } },
            { "/sequences",
                { QStringLiteral("/sequences/%1"), QStringLiteral("/sequences/%1/enrollments") } },
            { "/notes?limit=100", { QStringLiteral("/notes/%1") } },
            { "/conversations?limit=100", { QStringLiteral("/conversations/%1") } },
            { "/inbox/threads?limit=100", { QStringLiteral("/inbox/threads/%1") }, "threadKey" },
            { "/teams/members", { QStringLiteral("/teams/members/%1") }, "userId" },
        };
        for (const Family& family : families) {
            const Reply listed = call(who, "GET", QString::fromLatin1(family.list));
            if (listed.status != 200)
                continue; // not this account's to see
            for (const Json& item : listedRecords(listed.body)) {
                for (const QString& detail : family.details)
                    expectKnown(who, QString::fromLatin1(family.list),
                        detail.arg(segment(text(item, family.idField))));
            }
        }

        // The rivals open as the competitors list names them.
        for (const Json& person :
            listedRecords(call(who, "GET", QStringLiteral("/competitors")).body.value("data", Json()))) {
            const QString id = text(person, "competitorUserId");
            const Reply opened = expectKnown(
                who, QStringLiteral("competitors"), QStringLiteral("/competitors/person/") + segment(id));
            const Json& detail = opened.body.value("data", Json::object());
            expectSame(id, text(detail, "name"), text(person, "name"));
            expectSame(id + QStringLiteral(" accounts"), QString::number(array(detail, "accounts").size()),
                QString::number(array(person, "accounts").size()));
        }

        // Reviews.
        for (const Json& review :
            array(call(who, "GET", QStringLiteral("/reviews?state=all&limit=100")).body, "items"))
            expectKnown(who, QStringLiteral("reviews"),
                QStringLiteral("/reviews/%1/%2")
                    .arg(segment(text(review, "provider")), segment(text(review, "reviewId"))));

        // The world tracking cards' watches take their pause and resume.
        for (const Json& card :
            array(call(who, "GET", QStringLiteral("/bios/world-tracking")).body.value("data", Json()),
                "platforms")) {
            for (const Json& watch : array(card.value("detail", Json::object()), "watches")) {
                const QString stream
                    = QStringLiteral("/bios/input-streams/") + segment(text(watch, "streamId"));
                const char* status = watch.value("active", false) ? "ACTIVE" : "PAUSED";
                expectKnown(
                    who, QStringLiteral("world tracking"), stream, "PATCH", Json { { "status", status } });
            }
        }

        // The dashboard's tiles refresh, drill down and name known people.
        for (const auto& [event, data] : events(call(who, "GET", QStringLiteral("/dashboard/stream")).raw)) {
            if (event != u"module-update")
                continue;
            const QString module = text(data, "module");
            collectBareTitles(data, QStringLiteral("stream ") + module, _bareTitles);
            const QList<std::pair<QString, Json>> refreshed
                = events(call(who, "GET", QStringLiteral("/dashboard/refresh/") + module).raw);
            QVERIFY2(!refreshed.isEmpty() && refreshed.first().first == u"module-update", qPrintable(module));
            const Json& tile = data.value("data", Json::object());
            const QString layout = text(tile.value("drillTarget", Json::object()), "layoutId");
            if (!layout.isEmpty())
                expectKnown(
                    who, QStringLiteral("dashboard"), QStringLiteral("/dashboard/layout/") + segment(layout));
            for (const Json& task : array(tile, "overdueTasks"))
                expectKnown(
                    who, QStringLiteral("tasks tile"), QStringLiteral("/tasks/") + segment(text(task, "id")));
            for (const Json& item : array(tile.value("actionQueue", Json::object()), "items")) {
                if (!text(item, "recipientContactId").isEmpty())
                    expectKnown(who, QStringLiteral("dashboard queue"),
                        QStringLiteral("/contacts/") + segment(text(item, "recipientContactId")));
            }
        }
        for (const Json& entry :
            array(call(who, "GET", QStringLiteral("/dashboard/widget-catalog")).body, "entries"))
            expectKnown(who, QStringLiteral("widget catalog"),
                QStringLiteral("/dashboard/layout/layout.") + segment(text(entry, "moduleId")));

        QVERIFY2(_bareTitles.isEmpty(), qPrintable(_bareTitles.join(u'\n')));
        QVERIFY2(_unknownIds.isEmpty(), qPrintable(_unknownIds.join(u'\n')));
        QVERIFY2(_mismatches.isEmpty(), qPrintable(_mismatches.join(u'\n')));
    }

    // A change the stand-in answers as saved reads back changed.
    void savesReadBack()
    {
        const Who owner { QStringLiteral("owner@vesk.local"), QString() };

        // A pipeline stage: the record and the list.
        const QString record
            = QStringLiteral("/dashboard/pipeline/row/zoho-main/rec-43?name=Arjun%20Mehta&kind=deal");
        const Json changes { { "changes", { { "Stage", "Proposal" } } }, { "kind", "deal" } };
        QCOMPARE(call(owner, "PATCH", QStringLiteral("/dashboard/pipeline/row/zoho-main/rec-43"), changes)
                     .body.value("ok", false),
            true);
        QCOMPARE(text(array(call(owner, "GET", record).body, "fields")[0], "value"), u"Proposal"_qs);
        for (const Json& row :
            array(call(owner, "GET", QStringLiteral("/dashboard/pipeline/resolved")).body, "rows")) {
            if (text(row, "id") == u"row-2")
                QCOMPARE(text(row, "stageCanonical"), u"PROPOSAL"_qs);
        }

        // A world tracking watch paused, then resumed.
        const auto redditState = [&] {
            return text(
                array(call(owner, "GET", QStringLiteral("/bios/world-tracking")).body.value("data", Json()),
                    "platforms")[0],
                "state");
        };
        QCOMPARE(redditState(), u"on"_qs);
        QCOMPARE(call(owner, "PATCH", QStringLiteral("/bios/input-streams/stream-1"),
                     Json { { "status", "PAUSED" } })
                     .status,
            200);
        QCOMPARE(redditState(), u"off"_qs);
        call(owner, "PATCH", QStringLiteral("/bios/input-streams/stream-1"), Json { { "status", "ACTIVE" } });
        QCOMPARE(redditState(), u"on"_qs);

        // The second-version strategy draft's streams take the cadence its
        // sheet picks, and read it back in the streams list.
        const std::optional<Json> draft
            = strategist_interrupts::strategistInterruptFor(_backend->worldOf(u"user-owner"_qs),
                QStringLiteral("strategy v2 please"), QStringLiteral("int-1"), QStringLiteral("conv-1"));
        QVERIFY(draft);
        for (const Json& stream : array(draft->value("payload", Json()), "streams")) {
            const QString id = text(stream, "id");
            QCOMPARE(call(owner, "PATCH", QStringLiteral("/bios/input-streams/") + id,
                         Json { { "cadenceMinutes", 240 } })
                         .status,
                200);
            bool readBack = false;
            for (const Json& held :
                array(call(owner, "GET", QStringLiteral("/bios/input-streams")).body.value("data", Json()),
                    "items"))
                readBack = readBack || (text(held, "id") == id && held.value("cadenceMinutes", 0) == 240);
            QVERIFY2(readBack, qPrintable(id));
        }

        // A contact and a task.
        QCOMPARE(call(owner, "PUT", QStringLiteral("/contacts/contact-priya"), Json { { "title", "Buyer" } })
                     .status,
            200);
        QCOMPARE(
            text(call(owner, "GET", QStringLiteral("/contacts/contact-priya")).body.value("data", Json()),
                "title"),
            u"Buyer"_qs);
        QCOMPARE(
            call(owner, "PUT", QStringLiteral("/tasks/task-2/status"), Json { { "status", "COMPLETED" } })
                .status,
            200);
        QCOMPARE(
            text(call(owner, "GET", QStringLiteral("/tasks/task-2")).body.value("data", Json()), "status"),
            u"COMPLETED"_qs);

        // A reconnect mends its health issues, and only its own.
        const auto issueProviders = [&] {
            QStringList providers;
            for (const Json& issue :
                array(call(owner, "GET", QStringLiteral("/bios/connections/health-issues"))
                          .body.value("data", Json()),
                    "issues"))
                providers << text(issue, "provider");
            return providers;
        };
        QVERIFY(issueProviders().contains(u"instagram"_qs));
        const Reply started = call(owner, "POST", QStringLiteral("/oauth/initiate-connection"),
            Json { { "provider", "instagram" } }, Host::auth);
        QCOMPARE(started.status, 200);
        const QString consent = text(started.body, "redirectUrl");
        QCOMPARE(
            call({}, "GET", consent + QStringLiteral("/allow?state=s&brand=tarvenix"), Json(), Host::auth)
                .status,
            302);
        QVERIFY(!issueProviders().contains(u"instagram"_qs));
        QVERIFY(issueProviders().contains(u"google_workspace"_qs));

        // A document a chat turn made: a save reads back when it is opened
        // again, and every version opens its own text.
        const QString api = _backend->baseUrl(Host::api).toString();
        _backend->worldOf(u"user-owner"_qs).documents.insert(u"art-9"_qs); // as the turn files it
        Json first { { "artifactId", "art-9" }, { "kind", "markdown" },
            { "downloadUrl", json::toStd(api + u"/stand-in/files/campaign-plan.md") } };
        QString docId, link;
        for (const Json& artifact : standInTurnArtifacts(first)) {
            if (text(artifact, "fileName") == u"campaign-plan.md"
                && text(artifact, "artifactId") != u"art-9") {
                docId = text(artifact, "artifactId");
                link = QUrl(text(artifact, "downloadUrl")).path();
            }
        }
        QVERIFY(!docId.isEmpty());
        const QByteArray original = call(owner, "GET", link).raw;
        QVERIFY(original.startsWith("# Campaign plan"));
        const QString content = QStringLiteral("/documents/") + segment(docId) + QStringLiteral("/content");
        StandInRequest save;
        save.method = "PUT";
        save.path = content;
        save.encodedPath = content;
        save.headers.append({ QByteArray("Authorization"), "Bearer " + token(owner.email).toUtf8() });
        save.body = "# Campaign plan\n\nRewritten.\n";
        QCOMPARE(_backend->router(Host::api).dispatch(save).status, 200);
        QCOMPARE(call(owner, "GET", link).raw, save.body);
        const auto versions = [&](const QString& id) {
            return array(
                call(owner, "GET", QStringLiteral("/documents/") + segment(id) + QStringLiteral("/versions"))
                    .body,
                "data");
        };
        const Json listed = versions(docId);
        QCOMPARE(int(listed.size()), 2);
        QCOMPARE(text(listed[1], "artifactId"), docId);
        QCOMPARE(call(owner, "GET", QUrl(text(listed[0], "downloadUrl")).path()).raw, original);
        QCOMPARE(call(owner, "GET", QUrl(text(listed[1], "downloadUrl")).path()).raw, save.body);
        // Every document of the turn and every version opens by its id too.
        QStringList turnIds;
        for (const Json& artifact : standInTurnArtifacts(first))
            turnIds << text(artifact, "artifactId");
        for (const Json& version : listed)
            turnIds << text(version, "artifactId");
        for (const QString& id : turnIds) {
            const Reply record = call(owner, "GET", QStringLiteral("/documents/") + segment(id));
            QVERIFY2(record.status == 200, qPrintable(id));
            const QString url = text(record.body.value("data", Json()), "documentUrl");
            QVERIFY2(call(owner, "GET", QUrl(url).path()).status == 200, qPrintable(id + u": " + url));
        }
        QCOMPARE(call(owner, "GET", QStringLiteral("/documents/") + segment(docId + u"-v7")).status, 404);
        // An id no turn handed out, or another world's, opens nowhere.
        const Who memberForNoor { u"member@vesk.local"_qs, u"leader-noor"_qs };
        for (const auto& [who, id] : { std::pair { owner, u"art-4242"_qs },
                 std::pair { owner, u"art-4242-2"_qs }, std::pair { memberForNoor, docId } }) {
            const QString path = QStringLiteral("/documents/") + segment(id);
            QVERIFY2(call(who, "GET", path).status == 404, qPrintable(path));
            QVERIFY2(call(who, "GET", path + u"/versions").status == 404, qPrintable(path));
            QVERIFY2(call(who, "PUT", path + u"/content", Json("text")).status == 404, qPrintable(path));
        }
        for (const Json& version : listed) {
            QCOMPARE(text(version, "fileName"), u"campaign-plan.md"_qs);
            QVERIFY2(
                versions(text(version, "artifactId")) == listed, qPrintable(text(version, "artifactId")));
        }

        // A reprocessed document finishes processing.
        QCOMPARE(
            call(owner, "POST", QStringLiteral("/documents/lib-05/reprocess"), Json::object()).status, 200);
        const auto status = [&] {
            return text(call(owner, "GET", QStringLiteral("/documents/lib-05")).body.value("data", Json()),
                "processingStatus");
        };
        QCOMPARE(status(), u"PROCESSING"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(status(), u"READY"_qs, 6000);
    }

    // A rename of a customer's contact shows on every list that names it,
    // and a delete takes it off all of them; the menu's count follows.
    void renameAndDeleteShowEverywhere_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("actingFor");
        QTest::addColumn<QString>("contactId");
        QTest::addRow("owner's customer") << u"owner@vesk.local"_qs << QString() << u"contact-meera"_qs;
        QTest::addRow("owner's customer with a slash")
            << u"owner@vesk.local"_qs << QString() << u"contact/sana"_qs;
        QTest::addRow("member for Noor") << u"member@vesk.local"_qs << u"leader-noor"_qs << u"salon-ct-3"_qs;
        QTest::addRow("farm's buyer") << u"farm@vesk.local"_qs << QString() << u"farm-ct-5"_qs;
    }
    void renameAndDeleteShowEverywhere()
    {
        QFETCH(QString, email);
        QFETCH(QString, actingFor);
        QFETCH(QString, contactId);
        restart();
        const Who who { email, actingFor };
        const QString path = QStringLiteral("/contacts/") + segment(contactId);
        const Json before = call(who, "GET", path).body.value("data", Json());
        const QString oldName = text(before, "name");
        const QString billed
            = text(before, "organization").isEmpty() ? oldName : text(before, "organization");
        const QHash<QString, QStringList> named = namesOf(who, contactId, billed);
        QVERIFY2(named.contains(u"customers"_qs) && named.contains(u"pipeline"_qs), qPrintable(oldName));

        const QString newName = QStringLiteral("Renamed Person");
        QCOMPARE(call(who, "PUT", path, Json { { "name", json::toStd(newName) } }).status, 200);
        const QString newBilled = text(before, "organization").isEmpty() ? newName : billed;
        const QHash<QString, QStringList> renamed = namesOf(who, contactId, newBilled);
        for (auto it = named.cbegin(); it != named.cend(); ++it) {
            if (it.key() == u"notifications") {
                for (const QString& line : renamed.value(it.key()))
                    QVERIFY2(!line.contains(oldName), qPrintable(line));
                continue;
            }
            QCOMPARE(renamed.value(it.key()).size(), it->size());
            for (const QString& shown : renamed.value(it.key()))
                QVERIFY2(shown == newName || shown == newBilled, qPrintable(it.key() + u": " + shown));
        }

        const auto menuContacts = [&] {
            return call(who, "GET", u"/dashboard/menu-counts"_qs).body["data"].value("contacts", -1);
        };
        const int counted = menuContacts();
        QCOMPARE(call(who, "DELETE", path).status, 200);
        QCOMPARE(call(who, "GET", path).status, 404);
        QCOMPARE(menuContacts(), counted - 1);
        const QHash<QString, QStringList> gone = namesOf(who, contactId, QString());
        QVERIFY2(!gone.contains(u"customers"_qs), qPrintable(gone.value(u"customers"_qs).join(u", ")));
        QVERIFY2(!gone.contains(u"pipeline"_qs), qPrintable(gone.value(u"pipeline"_qs).join(u", ")));
        for (const QString& line : gone.value(u"notifications"_qs))
            QVERIFY2(!line.contains(newName), qPrintable(line));
    }

    // The counts and sums one route states agree with the rows another
    // lists, in one currency.
    void countsAndTotalsAgree_data() { addAccounts(); }
    void countsAndTotalsAgree()
    {
        const Who who = rowCaller();
        const StandInWorld* read = worldOf(who);
        QVERIFY(read);
        const StandInWorld& world = *read;
        const Json menu = call(who, "GET", u"/dashboard/menu-counts"_qs).body.value("data", Json());
        const Json contacts = call(who, "GET", u"/contacts/combined?limit=1"_qs).body.value("data", Json());
        QCOMPARE(menu.value("contacts", -1), contacts["pagination"].value("total", -2));
        int unread = 0;
        for (const Json& n : listedRecords(call(who, "GET", u"/push-notification"_qs).body))
            unread += n.value("read", false) ? 0 : 1;
        QCOMPARE(menu.value("notificationsUnread", -1), unread);
        int openTasks = 0;
        for (const Json& t : array(call(who, "GET", u"/tasks"_qs).body, "data")) {
            const QString status = text(t, "status");
            openTasks += status != u"COMPLETED" && status != u"CANCELLED"
                && !t.value("parentTaskId", Json()).is_string();
        }
        QCOMPARE(menu.value("tasks", -1), openTasks);

        // Customers: the counts are those of the rows.
        const Json customers = call(who, "GET", u"/dashboard/customers"_qs).body;
        const Json rows = array(customers, "rows");
        QCOMPARE(customers.value("trueCount", -1), int(rows.size()));
        int active = 0, renewal = 0, atRisk = 0;
        for (const Json& row : rows) {
            active += text(row, "status") == u"active";
            renewal += text(row, "bucket") == u"renewal";
            atRisk += text(row, "bucket") == u"at-risk";
        }
        QCOMPARE(customers["counts"].value("active", -1), active);
        QCOMPARE(customers["counts"].value("renewal", -1), renewal);
        QCOMPARE(customers["counts"].value("atRisk", -1), atRisk);

        // Invoices: the open sums are those of the rows; every amount is in
        // the currency the totals and the cash position name.
        const Json invoices = call(who, "GET", u"/dashboard/invoices"_qs).body;
        const Json& totals = invoices.value("totals", Json::object());
        qint64 overdue = 0, due = 0;
        int overdueCount = 0;
        for (const Json& row : array(invoices, "rows")) {
            const bool late = text(row, "state") == u"overdue";
            (late ? overdue : due) += row.value("amount", qint64(0));
            overdueCount += late;
        }
        QCOMPARE(totals.value("overdue", qint64(-1)), overdue);
        QCOMPARE(totals.value("due", qint64(-1)), due);
        QCOMPARE(totals.value("overdueCount", -1), overdueCount);
        const QString currency = text(totals, "currency");
        const Json cash = call(who, "GET", u"/dashboard/cash-position"_qs).body;
        QCOMPARE(text(cash, "currency"), currency);
        // The cash position's receivables are the open invoices; its net is
        // the balance and receivables less the payables; each series ends at
        // its level; books that hold no invoice state no position.
        const Json& levels = cash.value("levels", Json::object());
        QCOMPARE(cash.value("anyKnown", false), totals.value("invoiced", qint64(0)) > 0);
        qint64 net = 0;
        if (cash.value("anyKnown", false)) {
            QCOMPARE(levels.value("receivables", qint64(-1)), due + overdue);
            net = levels.value("balance", qint64(0)) + levels.value("receivables", qint64(0))
                - levels.value("payables", qint64(0));
            QCOMPARE(levels.value("net", qint64(-1)), net);
            QVERIFY(levels.value("payables", qint64(0)) > 0);
            for (const char* level : { "balance", "receivables", "payables" }) {
                const Json points = array(cash.value("series", Json::object()), level);
                QVERIFY2(!points.empty(), level);
                QCOMPARE(qint64(points.back().value("value", -1.0)), levels.value(level, qint64(-2)));
            }
        } else {
            QVERIFY(array(cash.value("series", Json::object()), "balance").empty());
        }
        const QString symbol = currency == u"INR" ? u"₹"_qs : currency == u"GBP" ? u"£"_qs : u"$"_qs;
        QStringList labels;
        for (const Json& row : array(invoices, "rows"))
            labels << text(row, "amountLabel");
        for (const Json& row : rows)
            labels << text(row, "acvLabel") << text(row, "upcomingAmountLabel");
        for (const QString& label : labels)
            QVERIFY2(label.isEmpty() || label.startsWith(symbol), qPrintable(currency + u": " + label));

        // A day's figures and summary are the same in the list and in its
        // report, its money in the business's currency and no other.
        const QStringList otherSymbols = QStringList { u"₹"_qs, u"£"_qs, u"$"_qs }.filter(
            QRegularExpression(u"^(?!"_qs + QRegularExpression::escape(symbol) + u")"_qs));
        const Reply listedDays = call(who, "GET", u"/reports?view=days"_qs);
        for (const Json& day : array(listedDays.body, "days")) {
            const Reply opened
                = call(who, "GET", QStringLiteral("/reports/") + segment(text(day, "reportId")));
            const Json report = opened.body.value("report", Json::object());
            QCOMPARE(text(report, "summary"), text(day, "summary"));
            QVERIFY2(array(report, "highlights") == array(day, "highlights"),
                json::dump(array(report, "highlights")).constData());
            for (const Json& figure : array(day, "highlights")) {
                if (text(figure, "label") == u"Revenue" || text(figure, "label") == u"Billed")
                    QVERIFY2(text(figure, "value").startsWith(symbol), qPrintable(text(figure, "value")));
            }
            for (const QString& other : otherSymbols)
                QVERIFY2(!opened.raw.contains(other.toUtf8()) && !listedDays.raw.contains(other.toUtf8()),
                    qPrintable(text(day, "date") + u": " + other));
        }
        for (const char* report : { "/reports/rep-goal", "/reports" }) {
            const QByteArray raw = call(who, "GET", QString::fromLatin1(report)).raw;
            for (const QString& other : otherSymbols)
                QVERIFY2(!raw.contains(other.toUtf8()) && !raw.contains("USD"), report);
        }

        // A team member's task count is what the tasks list gives them.
        QHash<QString, int> assigned;
        for (const Json& t : array(call(who, "GET", u"/tasks"_qs).body, "data")) {
            if (!text(t, "assignedTo").isEmpty())
                ++assigned[text(t, "assignedTo")];
        }
        for (auto it = assigned.cbegin(); it != assigned.cend(); ++it) {
            const Json member
                = call(who, "GET", u"/teams/members/"_qs + segment(it.key())).body.value("data", Json());
            QCOMPARE(member.value("tasksByStatus", Json::object()).value("total", -1), it.value());
        }

        // The tasks tile counts what the tasks list holds.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        int overdueTasks = 0;
        for (const Json& t : array(call(who, "GET", u"/tasks"_qs).body, "data")) {
            const QString status = text(t, "status");
            const QString due = text(t, "dueDate").left(10);
            overdueTasks += status != u"COMPLETED" && status != u"CANCELLED" && status != u"DONE"
                && !due.isEmpty() && due < today;
        }
        for (const auto& [event, data] : events(call(who, "GET", u"/dashboard/stream"_qs).raw)) {
            if (text(data, "module") == u"tasks")
                QCOMPARE(data.value("data", Json::object()).value("overdueCount", -1), overdueTasks);
        }

        // The pipeline's counts are its rows', and so are its dashboard tile's.
        const Json pipeline = call(who, "GET", u"/dashboard/pipeline/resolved"_qs).body;
        int inFunnel = 0, attention = 0;
        for (const Json& row : array(pipeline, "rows")) {
            inFunnel += row.contains("stageCanonical");
            attention += row.value("needsAttention", false);
        }
        QCOMPARE(pipeline["counts"].value("totalInFunnel", -1), inFunnel);
        QCOMPARE(pipeline["counts"].value("needsAttentionCount", -1), attention);
        // A source is unavailable while the health report names it, and only
        // then does a record of it answer as unreachable.
        QSet<QString> broken, unavailable;
        for (const Json& issue :
            array(call(who, "GET", u"/bios/connections/health-issues"_qs).body.value("data", Json()),
                "issues")) {
            if (!text(issue, "pipelineStoreId").isEmpty())
                broken << text(issue, "pipelineStoreId");
        }
        for (const Json& store : array(pipeline, "stores")) {
            QVERIFY2(!text(store, "label").isEmpty(), qPrintable(text(store, "storeId")));
            if (text(store, "status") == u"unavailable")
                unavailable << text(store, "storeId");
        }
        QCOMPARE(unavailable, broken);
        for (const Json& row : array(pipeline, "rows")) {
            if (text(row, "sourceRecordId").isEmpty())
                continue;
            const Json detail = call(who, "GET",
                QStringLiteral("/dashboard/pipeline/row/%1/%2?name=%3&kind=%4")
                    .arg(segment(text(row, "storeId")), segment(text(row, "sourceRecordId")),
                        segment(text(row, "name")), text(row, "entityKind")))
                                    .body;
            QVERIFY2((text(detail, "vendorUnavailableReason") == u"unreachable")
                    == unavailable.contains(text(row, "storeId")),
                qPrintable(text(row, "name")));
        }
        for (const auto& [event, data] : events(call(who, "GET", u"/dashboard/stream"_qs).raw)) {
            const Json& tile = data.value("data", Json::object());
            if (text(data, "module") == u"leads_funnel") {
                QCOMPARE(tile.value("totalInFunnel", -1), inFunnel);
                QCOMPARE(tile.value("needsAttentionCount", -1), attention);
            } else if (text(data, "module") == u"customers") {
                QCOMPARE(tile.value("activeCount", -1), active);
                QCOMPARE(tile.value("atRiskCount", -1), atRisk);
            } else if (text(data, "module") == u"tasks" && tile.value("overdueCount", 0) > 0) {
                // An "Overdue Tasks" tile lists as many as it counts.
                const int shown = int(array(tile, "previewItems").size()) + tile.value("previewRemainder", 0);
                QCOMPARE(shown, tile.value("overdueCount", -1));
            } else if (text(data, "module") == u"cash_position") {
                // Its figures are money in the business's currency, the cash
                // position's and the invoices' own.
                QHash<QString, QString> stated;
                for (const Json& stat : array(tile.value("previewVisual", Json::object()), "stats")) {
                    QVERIFY2(text(stat, "value").startsWith(symbol), qPrintable(text(stat, "value")));
                    stated.insert(text(stat, "label"), text(stat, "value"));
                }
                QCOMPARE(stated.value(u"Owed to you"_qs), world.shortMoney(due + overdue));
                QCOMPARE(stated.value(u"Overdue"_qs), world.shortMoney(overdue));
                QCOMPARE(stated.value(u"Net position"_qs),
                    cash.value("anyKnown", false) ? world.shortMoney(net) : QString());
                // Its rows state the page's levels.
                if (cash.value("anyKnown", false)) {
                    QStringList rowLevels, pageLevels;
                    for (const Json& item : array(tile, "previewItems"))
                        rowLevels << text(item.value("trailing", Json::object()), "value");
                    for (const char* level : { "balance", "receivables", "payables" })
                        pageLevels << world.shortMoney(levels.value(level, qint64(0)));
                    QCOMPARE(rowLevels, pageLevels);
                }
            } else if (text(data, "module") == u"invoices") {
                // The invoices tile's rows and its queue of reminders are the
                // open invoices, the reminders the overdue ones', named as billed.
                const Json queue = array(tile.value("actionQueue", Json::object()), "items");
                const int shown = int(array(tile, "previewItems").size()) + tile.value("previewRemainder", 0);
                QCOMPARE(shown + int(queue.size()), int(array(invoices, "rows").size()));
                QCOMPARE(int(queue.size()), std::min(overdueCount, 2));
                QStringList overdueNames;
                for (const Json& row : array(invoices, "rows")) {
                    if (text(row, "state") == u"overdue")
                        overdueNames << text(row, "customerName");
                }
                for (const Json& reminder : queue)
                    QVERIFY2(overdueNames.contains(text(reminder, "source")),
                        qPrintable(text(reminder, "source")));
            }
        }
    }

    // No text a person reads on these routes is markup, a numbered
    // placeholder or a refused value offered as a choice.
    // A chat's strategy drafts tell of the caller's world: its business by
    // name, none of another world's words (a workspace that has told of no
    // business walks the neighbourhood bakery), and the streams a second
    // version offers are the caller's own, each taking the cadence its
    // sheet picks.
    void strategyDraftsAreTheWorlds_data() { addAccounts(); }
    void strategyDraftsAreTheWorlds()
    {
        const Who who = rowCaller();
        const StandInWorld* read = worldOf(who);
        QVERIFY(read);
        const StandInWorld& world = *read;
        const auto draft = [&](const char* command) {
            const Reply turn = call(who, "POST", u"/conversation/respond"_qs,
                Json { { "command", command }, { "conversationId", "" } }, Host::ai);
            for (const auto& [name, data] : events(turn.raw)) {
                const Json* payload = data.is_object() ? json::find(data, "payload") : nullptr;
                if (payload && data.value("type", std::string()) == "interrupt")
                    return *payload;
                for (const char* key : { "metadata", "interrupt" }) {
                    const Json* inner = data.is_object() ? json::find(data, key) : nullptr;
                    if (inner && inner->is_object() && json::find(*inner, "payload"))
                        return inner->value("payload", Json());
                }
            }
            return Json();
        };
        const Json first = draft("Draft a strategy for the next month");
        QVERIFY2(first.is_object(), qPrintable(QString::fromUtf8(json::dump(first))));
        const QString named = text(array(first, "subjects")[0], "proposedName");
        QCOMPARE(named, world.business.name.isEmpty() ? u"Rivera Bakery"_qs : world.business.name);
        const Json second = draft("strategy v2 please");
        QVERIFY(second.is_object());
        const QString said = QString::fromUtf8(json::dump(first) + json::dump(second));
        static const QRegularExpression otherWorlds(
            u"brunch|rivera|diners|sourdough|olivia|\\bward\\b|supporter|salon|\\beggs?\\b|retainer"_qs,
            QRegularExpression::CaseInsensitiveOption);
        static const QHash<QString, QString> ownWords { { u"bakery"_qs, u"sourdough|olivia|regulars"_qs },
            { u"salon"_qs, u"salon|clients|colour|noor"_qs },
            { u"poultry_farm"_qs, u"egg|buyers|poultry"_qs },
            { u"campaign"_qs, u"ward|supporter|residents"_qs },
            { u"consultancy"_qs, u"retainer|proposal|ada"_qs },
            { QString(), u"brunch|rivera|diners|sourdough"_qs } };
        QStringList foreign;
        for (const QRegularExpressionMatch& m : otherWorlds.globalMatch(said)) {
            const QString word = m.captured();
            if (!QRegularExpression(
                    ownWords.value(world.business.kind), QRegularExpression::CaseInsensitiveOption)
                     .match(word)
                     .hasMatch())
                foreign << word;
        }
        QVERIFY2(foreign.isEmpty(), qPrintable(foreign.join(u", ") + u" in " + said));
        for (const Json& stream : array(second, "streams")) {
            const QString id = text(stream, "id");
            QCOMPARE(call(who, "PATCH", QStringLiteral("/bios/input-streams/") + id,
                         Json { { "cadenceMinutes", 240 } })
                         .status,
                200);
        }
        if (const Json attach = second.value("attachToStrategy", Json()); attach.is_object()) {
            const Json strategy = call(who, "GET", u"/strategies/"_qs + text(attach, "id")).body;
            QCOMPARE(text(strategy.value("data", Json()), "name"), text(attach, "name"));
        }
    }

    // A chat turn's answer and the summary document it makes tell of the
    // caller's week, the same rows in both, in no other world's words.
    void chatAnswersAreTheWorlds_data() { addAccounts(); }
    void chatAnswersAreTheWorlds()
    {
        const Who who = rowCaller();
        const StandInWorld* read = worldOf(who);
        QVERIFY(read);
        const StandInWorld& world = *read;
        const Reply turn = call(who, "POST", u"/conversation/respond"_qs,
            Json { { "command", "Plan my week" }, { "conversationId", "" } }, Host::ai);
        QString answer, steps, document;
        for (const auto& [name, data] : events(turn.raw)) {
            if (!data.is_object())
                continue; // the closing "[DONE]"
            const Json metadata = data.value("metadata", Json::object());
            if (!metadata.is_object())
                continue;
            if (text(metadata, "type") == u"llm_token")
                answer += text(data, "text");
            steps += text(metadata, "message") + u' ' + text(metadata.value("data", Json()), "title") + u' ';
            for (const Json& artifact : array(metadata, "artifacts")) {
                if (text(artifact, "fileName") == u"weekly-summary.md")
                    document = QString::fromUtf8(
                        call(who, "GET", u"/stand-in/artifacts/"_qs + text(artifact, "artifactId")).raw);
            }
        }
        QVERIFY2(!document.isEmpty(), qPrintable(answer));
        // Each row of the document is a row of the answer's table.
        static const QRegularExpression row(
            u"^\\| ([^|]+) \\| (\\d+) \\|"_qs, QRegularExpression::MultilineOption);
        QStringList documented, answered;
        for (const QRegularExpressionMatch& m : row.globalMatch(document))
            documented << m.captured(1) + u'=' + m.captured(2);
        for (const QRegularExpressionMatch& m : row.globalMatch(answer))
            answered << m.captured(1) + u'=' + m.captured(2);
        QCOMPARE(documented.size(), 3);
        QCOMPARE(answered, documented);
        const bool campaign = world.business.kind == u"campaign";
        const QRegularExpression foreign(
            campaign ? u"\\border|wholesale|counter"_qs : u"supporter|resident|\\bward\\b"_qs,
            QRegularExpression::CaseInsensitiveOption);
        const QString said = answer + u' ' + steps + u' ' + document;
        QVERIFY2(!foreign.match(said).hasMatch(), qPrintable(said));
    }

    // A check-in the chat proposes keeps its times in the leader's zone.
    void checkInsAreInTheLeadersZone_data() { addAccounts(); }
    void checkInsAreInTheLeadersZone()
    {
        const Who who = rowCaller();
        const StandInWorld* read = worldOf(who);
        QVERIFY(read);
        const StandInWorld& world = *read;
        const Reply turn = call(who, "POST", u"/conversation/respond"_qs,
            Json { { "command", "Add a check-in for the morning news" }, { "conversationId", "" } },
            Host::ai);
        QStringList zones;
        for (const auto& [name, data] : events(turn.raw)) {
            if (!data.is_object() || text(data, "type") != u"interrupt")
                continue;
            const Json spec = data.value("metadata", Json::object())
                                  .value("payload", Json::object())
                                  .value("spec", Json::object());
            zones << text(spec, "timezone");
        }
        QCOMPARE(zones, QStringList { world.business.timeZone });
    }

    void noTestTextWherePeopleRead_data() { addAccounts(); }
    void noTestTextWherePeopleRead()
    {
        QFETCH(QString, email);
        QFETCH(QString, actingFor);
        const Who who { email, actingFor };
        QStringList found;
        for (const char* path : { "/push-notification", "/dashboard/customers", "/tasks",
                 "/decisions?limit=500", "/content/all?page=0&limit=100", "/reports?view=days", "/reports",
                 "/dashboard/pipeline/resolved", "/dashboard/invoices", "/bios/connections/health-issues",
                 "/dashboard/bookings", "/goals?limit=100", "/strategies", "/projects", "/sequences",
                 "/routines", "/notes?limit=100", "/dashboard/pipeline/stage-options/zoho-main?kind=deal",
                 "/dashboard/pipeline/stage-options/zoho-main?kind=lead" })
            collectTestText(
                call(who, "GET", QString::fromLatin1(path)).body, QString::fromLatin1(path), found);
        for (const auto& [event, data] : events(call(who, "GET", u"/dashboard/stream"_qs).raw))
            collectTestText(data, QStringLiteral("stream ") + text(data, "module"), found);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    // Each leader's world is its own: no id of one answers in another, and
    // a write for one leaves the others as they were.
    void worldsStayApartUnderWrites()
    {
        restart();
        const QList<Who> leaders { { u"owner@vesk.local"_qs, QString() },
            { u"member@vesk.local"_qs, u"leader-noor"_qs }, { u"farm@vesk.local"_qs, QString() },
            { u"planner@vesk.local"_qs, QString() }, { u"admin@vesk.local"_qs, QString() },
            { u"member@vesk.local"_qs, QString() } };
        const auto snapshot = [&](const Who& who) {
            QStringList out;
            for (const char* path : { "/dashboard/customers", "/dashboard/pipeline/resolved",
                     "/dashboard/invoices", "/push-notification", "/bios/connections/health-issues",
                     "/dashboard/menu-counts", "/competitors" })
                out << withoutTimes(json::dump(call(who, "GET", QString::fromLatin1(path)).body));
            return out;
        };
        QHash<QString, QSet<QString>> ids;
        for (const Who& who : leaders) {
            const QStringList list = contactIds(who);
            ids[who.email + who.actingFor] = QSet<QString>(list.begin(), list.end());
        }
        for (const Who& a : leaders) {
            for (const Who& b : leaders) {
                if (a.email + a.actingFor != b.email + b.actingFor)
                    QVERIFY2(!ids[a.email + a.actingFor].intersects(ids[b.email + b.actingFor]),
                        qPrintable(a.email + a.actingFor + u" / " + b.email + b.actingFor));
            }
        }
        // The member acting for itself has a workspace of its own, empty.
        QVERIFY(ids[u"member@vesk.local"_qs].isEmpty());

        // So are the ids of their tasks, rules and feed items: none of one
        // world's opens in another.
        const auto workIds = [&](const Who& who) {
            QStringList out;
            for (const QString& id : taskIds(who))
                out << u"/tasks/"_qs + segment(id);
            for (const Json& r : listedRecords(call(who, "GET", u"/decisions?limit=500"_qs).body))
                out << u"/decisions/"_qs + segment(text(r, "id"));
            for (const Json& u : array(call(who, "GET", u"/content/all?page=0&limit=100"_qs).body, "items"))
                out << u"/content/item/"_qs + segment(text(u, "id"));
            return out;
        };
        for (const Who& a : leaders) {
            const QStringList own = workIds(a);
            for (const Who& b : leaders) {
                if (a.email + a.actingFor == b.email + b.actingFor)
                    continue;
                for (const QString& path : own)
                    QVERIFY2(call(b, "GET", path).status == 404,
                        qPrintable(
                            b.email + b.actingFor + u" opens " + a.email + a.actingFor + u"'s " + path));
            }
        }

        // The owner's coffee bar's accounts, feed and goals are hers alone.
        for (const Who& who : leaders.mid(1)) {
            for (const char* path :
                { "/user/social-media-accounts", "/content/all?page=0&limit=20", "/reports" }) {
                const QByteArray raw = call(who, "GET", QString::fromLatin1(path)).raw;
                QVERIFY2(
                    !raw.contains("Northwind") && !raw.contains("northwind") && !raw.contains("baristas"),
                    qPrintable(who.email + who.actingFor + u' ' + QLatin1String(path)));
            }
        }

        // Writes in Noor's world: a rename, a stage, notifications read.
        const Who noor = leaders[1];
        QList<QStringList> others;
        for (const Who& who : leaders)
            others << snapshot(who);
        call(noor, "PUT", u"/contacts/salon-ct-1"_qs, Json { { "name", "Lina F." } });
        call(noor, "PATCH", u"/dashboard/pipeline/row/zoho-main/salon-lead-1"_qs,
            Json { { "changes", { { "Lead_Status", "Qualified" } } }, { "kind", "lead" } });
        call(noor, "PUT", u"/push-notification/read-all"_qs, Json::object());
        // A rival followed and another's account dropped, in her world
        // alone; the bakery's account ids are not hers to drop.
        const Reply followed = call(
            noor, "POST", u"/competitors"_qs, Json { { "platform", "INSTAGRAM" }, { "handle", "@curlbar" } });
        QCOMPARE(followed.status, 201);
        const QString followedId = text(followed.body.value("data", Json()), "id");
        QCOMPARE(call(noor, "DELETE", u"/competitors/cpa-1"_qs).status, 404);
        const Json rivals = listedRecords(call(noor, "GET", u"/competitors"_qs).body);
        QVERIFY(rivals.size() >= 2);
        const QString dropped = text(array(rivals[0], "accounts")[0], "id");
        QCOMPARE(call(noor, "DELETE", u"/competitors/"_qs + segment(dropped)).status, 200);
        QCOMPARE(call(noor, "DELETE", u"/competitors/"_qs + segment(dropped)).status, 404);
        QString listedNow;
        for (const Json& person : listedRecords(call(noor, "GET", u"/competitors"_qs).body)) {
            for (const Json& account : array(person, "accounts"))
                listedNow += text(person, "name") + u'/' + text(account, "id") + u' ';
        }
        QVERIFY2(
            listedNow.contains(u"curlbar/"_qs + followedId + u' ') && !listedNow.contains(dropped + u' '),
            qPrintable(listedNow));
        QVERIFY(snapshot(noor) != others[1]);
        for (int i = 0; i < leaders.size(); ++i) {
            if (i != 1)
                QVERIFY2(snapshot(leaders[i]) == others[i], qPrintable(leaders[i].email));
        }
    }

    // Each leader's tasks, rules, updates, daily reports and profile are
    // about its own business; a workspace without one holds none of them.
    void worldsKeepTheirOwnWork_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("actingFor");
        QTest::addColumn<QString>("own"); // every kind holds a text matching this; empty: holds nothing
        QTest::addColumn<QString>("foreign"); // no text matches this
        QTest::newRow("bakery")
            << u"owner@vesk.local"_qs << QString()
            << u"bak|bread|cake|flour|oven|pastr|coffee|croissant|sourdough|menu|review"_qs
            << u"canvass|\\bward|volunteer|voter|egg|flock|salon|stylist"_qs;
        QTest::newRow("salon") << u"member@vesk.local"_qs << u"leader-noor"_qs
                               << u"colour|stylist|bridal|bride|salon|dryer|appointment|chair|client|book"_qs
                               << u"\\begg|flock|canvass|\\bward|bread|bak|coffee|flour|olivia|city beans"_qs;
        QTest::newRow("farm")
            << u"farm@vesk.local"_qs << QString() << u"egg|feed|flock|shed|pullet|laid|laying|hotel"_qs
            << u"canvass|\\bward|bread|bak|coffee|salon|colour|stylist|olivia|city beans"_qs;
        QTest::newRow("campaign")
            << u"planner@vesk.local"_qs << QString()
            << u"ward|canvass|volunteer|resident|council|supporter|street"_qs
            << u"bread|bak|cake|coffee|\\begg|salon|orders|regulars|sourdough|olivia|city beans"_qs;
        QTest::newRow("consultancy") << u"admin@vesk.local"_qs << QString()
                                     << u"client|proposal|retainer|pricing|becker|freight|logistics|advis"_qs
                                     << u"canvass|\\bward|bread|coffee|\\begg|salon|olivia|city beans"_qs;
        for (const char* email :
            { "newleader@vesk.local", "supporter@vesk.local", "nuvoro-owner@vesk.local" })
            QTest::newRow(email) << QString::fromLatin1(email) << QString() << QString() << QString();
        QTest::newRow("member for itself") << u"member@vesk.local"_qs << QString() << QString() << QString();
    }
    void worldsKeepTheirOwnWork()
    {
        QFETCH(QString, email);
        QFETCH(QString, actingFor);
        QFETCH(QString, own);
        QFETCH(QString, foreign);
        const QHash<QString, QStringList> work = workOf({ email, actingFor });
        for (const char* kind :
            { "tasks", "rules", "updates", "days", "reports", "competitors", "profile" }) {
            // The profile is the signed-in user's own, not the leader's it acts for.
            if (!actingFor.isEmpty() && QLatin1String(kind) == u"profile")
                continue;
            const QStringList texts = work.value(QString::fromLatin1(kind));
            if (own.isEmpty()) {
                QVERIFY2(texts.isEmpty(), qPrintable(QLatin1String(kind) + u": " + texts.join(u" | ")));
                continue;
            }
            QVERIFY2(
                !texts.filter(QRegularExpression(own, QRegularExpression::CaseInsensitiveOption)).isEmpty(),
                qPrintable(QLatin1String(kind) + u": " + texts.join(u" | ")));
        }
        if (own.isEmpty()) {
            // Nor has it a team yet.
            QVERIFY(listedRecords(call({ email, actingFor }, "GET", u"/teams/members"_qs).body).empty());
            return;
        }
        for (auto it = work.cbegin(); it != work.cend(); ++it) {
            if (it.key() == u"goals" && email == u"owner@vesk.local")
                continue; // the bakery's goals include reviews and orders, its own words
            const QStringList wrong
                = it->filter(QRegularExpression(foreign, QRegularExpression::CaseInsensitiveOption));
            QVERIFY2(wrong.isEmpty(), qPrintable(it.key() + u": " + wrong.join(u" | ")));
        }
    }

    // A write to a leader's tasks, rules or goals reads back on the routes
    // that show it, and leaves every other world as it was.
    void worldWritesReadBack_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("actingFor");
        QTest::newRow("bakery") << u"owner@vesk.local"_qs << QString();
        QTest::newRow("salon") << u"member@vesk.local"_qs << u"leader-noor"_qs;
        QTest::newRow("farm") << u"farm@vesk.local"_qs << QString();
        QTest::newRow("campaign") << u"planner@vesk.local"_qs << QString();
        QTest::newRow("consultancy") << u"admin@vesk.local"_qs << QString();
    }
    void worldWritesReadBack()
    {
        QFETCH(QString, email);
        QFETCH(QString, actingFor);
        restart();
        const Who who { email, actingFor };
        const QList<Who> everyone { { u"owner@vesk.local"_qs, QString() },
            { u"member@vesk.local"_qs, u"leader-noor"_qs }, { u"farm@vesk.local"_qs, QString() },
            { u"planner@vesk.local"_qs, QString() }, { u"admin@vesk.local"_qs, QString() },
            { u"member@vesk.local"_qs, QString() }, { u"newleader@vesk.local"_qs, QString() } };
        const auto snapshot = [&](const Who& w) {
            QString out;
            for (const char* path :
                { "/tasks", "/decisions?limit=500", "/goals?limit=100", "/dashboard/menu-counts" })
                out += withoutTimes(call(w, "GET", QString::fromLatin1(path)).raw);
            return out;
        };
        QHash<QString, QString> before;
        for (const Who& w : everyone)
            before[w.email + w.actingFor] = snapshot(w);

        // A task's status and title.
        const QString task = taskIds(who).value(0);
        QVERIFY(!task.isEmpty());
        const QString taskPath = u"/tasks/"_qs + segment(task);
        const int openBefore = call(who, "GET", u"/dashboard/menu-counts"_qs).body["data"].value("tasks", -1);
        const bool wasOpen
            = text(call(who, "GET", taskPath).body.value("data", Json()), "status") != u"COMPLETED";
        QCOMPARE(call(who, "PUT", taskPath + u"/status"_qs, Json { { "status", "COMPLETED" } }).status, 200);
        QCOMPARE(call(who, "PUT", taskPath, Json { { "title", "Written back" } }).status, 200);
        const Json readTask = call(who, "GET", taskPath).body.value("data", Json());
        QCOMPARE(text(readTask, "status"), u"COMPLETED"_qs);
        QCOMPARE(text(readTask, "title"), u"Written back"_qs);
        QCOMPARE(call(who, "GET", u"/dashboard/menu-counts"_qs).body["data"].value("tasks", -1),
            openBefore - (wasOpen ? 1 : 0));
        bool listed = false;
        for (const Json& t : array(call(who, "GET", u"/tasks"_qs).body, "data"))
            listed = listed || (text(t, "id") == task && text(t, "title") == u"Written back");
        QVERIFY(listed);

        // A rule's condition, then its pause.
        const Json rules = listedRecords(call(who, "GET", u"/decisions?limit=500"_qs).body);
        QVERIFY(!rules.empty());
        const QString rulePath = u"/decisions/"_qs + segment(text(rules[0], "id"));
        QCOMPARE(
            call(who, "PUT", rulePath, Json { { "condition", "When a new order arrives" } }).status, 200);
        QCOMPARE(call(who, "PUT", rulePath, Json { { "status", "PAUSED" } }).status, 200);
        const Json readRule = call(who, "GET", rulePath).body.value("data", Json());
        QCOMPARE(text(readRule, "condition"), u"When a new order arrives"_qs);
        QCOMPARE(text(readRule, "status"), u"PAUSED"_qs);
        bool paused = false;
        for (const Json& r : listedRecords(call(who, "GET", u"/decisions?status=PAUSED&limit=500"_qs).body))
            paused = paused || text(r, "id") == text(rules[0], "id");
        QVERIFY(paused);

        // A goal's status, where the world has goals.
        const Json goals = listedRecords(call(who, "GET", u"/goals?limit=100"_qs).body);
        if (!goals.empty()) {
            const QString goalPath = u"/goals/"_qs + segment(text(goals[0], "id"));
            QCOMPARE(call(who, "PATCH", goalPath, Json { { "status", "achieved" } }).status, 200);
            QCOMPARE(text(call(who, "GET", goalPath).body.value("data", Json()), "status"), u"achieved"_qs);
        }

        for (const Who& w : everyone) {
            const QString key = w.email + w.actingFor;
            if (key == email + actingFor)
                QVERIFY(snapshot(w) != before[key]);
            else
                QVERIFY2(snapshot(w) == before[key], qPrintable(key));
        }
    }

    // A member acting for a leader is answered from that leader's world on
    // every route that keeps a workspace's records: the same as the leader
    // signed in itself reads (the member is given a membership of each
    // leader's team first), and for Noor, who never signs in here, her
    // world's own goals, rules and tasks.
    void actingForAnswersFromTheLeadersWorld_data()
    {
        QTest::addColumn<QString>("leader"); // the leader's id
        QTest::addColumn<QString>("email"); // its own sign-in; empty: none here
        QTest::newRow("bakery") << u"user-owner"_qs << u"owner@vesk.local"_qs;
        QTest::newRow("salon") << u"leader-noor"_qs << QString();
        QTest::newRow("farm") << u"user-farm"_qs << u"farm@vesk.local"_qs;
        QTest::newRow("campaign") << u"user-planner"_qs << u"planner@vesk.local"_qs;
        QTest::newRow("consultancy") << u"user-admin"_qs << u"admin@vesk.local"_qs;
        QTest::newRow("empty workspace") << u"user-new-leader"_qs << u"newleader@vesk.local"_qs;
    }
    void actingForAnswersFromTheLeadersWorld()
    {
        QFETCH(QString, leader);
        QFETCH(QString, email);
        restart();
        StandInAccount* member = _backend->accounts().byEmail(u"member@vesk.local"_qs);
        QVERIFY(member);
        Json& memberships = member->sessionContext["teamMemberships"];
        bool held = false;
        for (const Json& m : memberships)
            held = held || text(m, "leaderId") == leader;
        if (!held)
            memberships.push_back(Json {
                { "leaderId", json::toStd(leader) }, { "leaderName", "A leader" }, { "role", "ADMIN" } });
        // Granted every page the dashboard's tiles open, it reads them as the leader does.
        for (Json& m : memberships) {
            if (text(m, "leaderId") == leader)
                for (const char* key : { "analytics_access", "contacts_view" })
                    m["permissions"][key] = true;
        }
        const Who actingFor { u"member@vesk.local"_qs, leader };
        static const char* const routes[] = { "/goals?limit=100", "/decisions?limit=500", "/tasks",
            "/strategies", "/projects", "/sequences", "/routines", "/notes?limit=100", "/subjects",
            "/content/all?page=0&limit=100", "/reports?view=days", "/reports", "/dashboard/customers",
            "/dashboard/pipeline/resolved", "/dashboard/invoices", "/push-notification",
            "/dashboard/menu-counts", "/teams/members", "/supporters", "/bios/world-tracking",
            "/bios/connections/health-issues", "/contacts/combined?limit=100", "/dashboard/config",
            "/reports/special", "/reports/special?capability=sm_audit", "/dashboard/stream",
            "/dashboard/refresh/tasks", "/competitors", "/competitors/person/cp-1" };
        if (!email.isEmpty()) {
            const Who self { email, QString() };
            for (const char* route : routes) {
                const QString path = QString::fromLatin1(route);
                Reply own = call(self, "GET", path);
                Reply acted = call(actingFor, "GET", path);
                // Whether the layout may be edited is the signed-in person's.
                for (Reply* reply : { &own, &acted }) {
                    if (reply->body.is_object() && reply->body.erase("canEdit"))
                        reply->raw = json::dump(reply->body);
                }
                QVERIFY2(acted.status == own.status && withoutTimes(acted.raw) == withoutTimes(own.raw),
                    qPrintable(path + u": acting for " + leader + u" answers "
                        + withoutTimes(acted.raw).left(300) + u"\nthe leader reads "
                        + withoutTimes(own.raw).left(300)));
            }
        }
        // What the world holds is what the routes list.
        StandInWorld& world = _backend->worldOf(leader);
        const auto ids = [&](const char* route, const char* key) {
            QStringList out;
            for (const Json& item : listedRecords(call(actingFor, "GET", QString::fromLatin1(route)).body))
                out << text(item, key);
            return out;
        };
        QStringList goals, rules, tasks;
        for (const Json& g : world.goals)
            goals << text(g, "id");
        for (const Json& r : world.rules)
            rules << text(r, "id");
        for (const Json& t : world.taskBook.tasks) {
            if (text(t, "parentTaskId").isEmpty())
                tasks << text(t, "id");
        }
        QCOMPARE(ids("/goals?limit=100", "id"), goals);
        // Its rivals: the closest is the one its audits set it beside.
        QStringList rivals;
        for (const Json& c : world.competitors)
            rivals << text(c, "competitorUserId");
        QCOMPARE(ids("/competitors", "competitorUserId"), rivals);
        if (const std::optional<StandInWorld::Reputation> seen = world.reputation())
            QCOMPARE(text(call(actingFor, "GET", u"/competitors/person/cp-1"_qs).body.value("data", Json()),
                         "name"),
                QString::fromStdString(seen->rival));
        else
            QVERIFY(rivals.isEmpty());
        QCOMPARE(ids("/decisions?limit=500", "id"), rules);
        QStringList listedTasks = taskIds(actingFor);
        listedTasks.sort();
        tasks.sort();
        QCOMPARE(listedTasks, tasks);
    }

    // The pipeline's lead sheet, the alerts page's Google Drive entry and
    // Dev Malhotra's unreachable record are one story: a reconnect of the
    // sheet's account mends all three, in the owner's world alone.
    void pipelineSourceHealthIsOneStory()
    {
        restart();
        const Who owner { u"owner@vesk.local"_qs, QString() };
        const Who farm { u"farm@vesk.local"_qs, QString() };
        const auto unavailable = [&](const Who& who) {
            QStringList stores;
            for (const Json& store :
                array(call(who, "GET", u"/dashboard/pipeline/resolved"_qs).body, "stores")) {
                if (text(store, "status") == u"unavailable")
                    stores << text(store, "storeId");
            }
            return stores;
        };
        const auto dev = [&] {
            return call(
                owner, "GET", u"/dashboard/pipeline/row/sheet-leads/lead-11?name=Dev%20Malhotra&kind=lead"_qs)
                .body;
        };
        const QByteArray farmBefore = call(farm, "GET", u"/dashboard/pipeline/resolved"_qs).raw;
        QCOMPARE(unavailable(owner), QStringList { u"sheet-leads"_qs });
        QCOMPARE(text(dev(), "vendorUnavailableReason"), u"unreachable"_qs);
        QCOMPARE(call(owner, "PATCH", u"/dashboard/pipeline/row/sheet-leads/lead-11"_qs,
                     Json { { "changes", { { "Lead_Status", "Contacted" } } }, { "kind", "lead" } })
                     .body.value("reason", std::string()),
            "unreachable");

        const Reply started = call(owner, "POST", u"/oauth/initiate-connection"_qs,
            Json { { "provider", "google_workspace" }, { "product", "google_workspace_drive" } }, Host::auth);
        QCOMPARE(call({}, "GET",
                     text(started.body, "redirectUrl")
                         + u"/allow?state=s&brand=tarvenix&account=orders%40vesk.local"_qs,
                     Json(), Host::auth)
                     .status,
            302);
        QVERIFY(unavailable(owner).isEmpty());
        QVERIFY(!text(dev(), "vendorUnavailableReason").contains(u"unreachable"_qs));
        QVERIFY(!array(dev(), "fields").empty());
        for (const Json& issue :
            array(call(owner, "GET", u"/bios/connections/health-issues"_qs).body.value("data", Json()),
                "issues"))
            QVERIFY2(text(issue, "pipelineStoreId").isEmpty(), qPrintable(text(issue, "connectionId")));
        QCOMPARE(call(farm, "GET", u"/dashboard/pipeline/resolved"_qs).raw, farmBefore);
    }

    // A reconnect signed into one provider account mends that account's
    // issue alone, in the workspace of the account that made it.
    void reconnectMendsOnlyItsAccount()
    {
        restart();
        const Who owner { u"owner@vesk.local"_qs, QString() };
        const Who farm { u"farm@vesk.local"_qs, QString() };
        const auto issueAccounts = [&](const Who& who) {
            QStringList accounts;
            for (const Json& issue :
                array(call(who, "GET", u"/bios/connections/health-issues"_qs).body.value("data", Json()),
                    "issues"))
                accounts << text(issue, "provider") + u'/' + text(issue, "providerAccountId");
            return accounts;
        };
        const QStringList farmBefore = issueAccounts(farm);
        const QStringList before = issueAccounts(owner);
        QVERIFY(before.contains(u"instagram/northwind.coffee"_qs));
        QVERIFY(before.contains(u"instagram/northwind.events"_qs));
        const Reply started = call(owner, "POST", u"/oauth/initiate-connection"_qs,
            Json { { "provider", "instagram" } }, Host::auth);
        const QString consent = text(started.body, "redirectUrl");
        const QString page = QString::fromUtf8(call({}, "GET", consent, Json(), Host::auth).raw);
        QVERIFY2(page.contains(u"Continue as northwind.coffee<"_qs), qPrintable(page));
        QCOMPARE(call({}, "GET", consent + u"/allow?state=s&brand=tarvenix&account=northwind.coffee"_qs,
                     Json(), Host::auth)
                     .status,
            302);
        const QStringList after = issueAccounts(owner);
        QVERIFY(!after.contains(u"instagram/northwind.coffee"_qs));
        QVERIFY(after.contains(u"instagram/northwind.events"_qs));
        QCOMPARE(after.size(), before.size() - 1);
        QCOMPARE(issueAccounts(farm), farmBefore);
    }

    // What a leader picks in onboarding is there on the next visit, and the
    // connection plan never asks to connect for a goal it says needs none.
    void onboardingPicksReadBack()
    {
        restart();
        const Who planner { u"planner@vesk.local"_qs, QString() };
        const auto tillAsked = [&] {
            const Json plan
                = call(planner, "GET", u"/onboarding/connection-plan"_qs).body.value("data", Json());
            for (const Json& row : array(plan.value("buckets", Json::object()), "optional")) {
                if (row.value("assisted", false))
                    return row.value("requested", false);
            }
            return false;
        };
        QVERIFY(!tillAsked());
        QCOMPARE(
            call(planner, "POST", u"/onboarding/assisted-connect"_qs, Json { { "category", "pos" } }).status,
            200);
        QVERIFY(tillAsked());

        const Json plan = call(planner, "GET", u"/onboarding/connection-plan"_qs).body.value("data", Json());
        QSet<QString> covered;
        for (const Json& goal : array(plan, "noConnectionNeeded"))
            covered << text(goal, "goalId");
        for (const char* bucket : { "needed", "optional" }) {
            for (const Json& row : array(plan.value("buckets", Json::object()), bucket)) {
                for (const Json& goal : array(row, "forGoalIds"))
                    QVERIFY2(!covered.contains(QString::fromStdString(goal.get<std::string>())),
                        qPrintable(text(row, "displayName")));
            }
        }

        const Who leader { u"newleader@vesk.local"_qs, QString() };
        const Json before = call(leader, "GET", u"/onboarding/linkedin/companies"_qs).body;
        QVERIFY(before.value("needsSelection", false));
        const QString slug = text(array(before, "options")[0], "slug");
        QVERIFY2(!slug.contains(u"olivia"_qs), qPrintable(slug));
        QCOMPARE(call(leader, "POST", u"/onboarding/linkedin/select-company"_qs,
                     Json { { "slug", json::toStd(slug) } })
                     .status,
            200);
        const Json after = call(leader, "GET", u"/onboarding/linkedin/companies"_qs).body;
        QCOMPARE(text(after, "target"), slug);
        QVERIFY(!after.value("needsSelection", true));
    }

    // What the onboarding walk's research finds and proposes to watch is of
    // the walker's own business: the places, rivals, dates and milestones,
    // the subjects, the area cards, the watch and tracking plans' rows and
    // why the connection plan asks for each account.
    void onboardingFindsAreTheWorlds_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("own"); // some text matches this
        QTest::addColumn<QString>("foreign"); // no text matches this
        QTest::newRow("campaign")
            << u"planner@vesk.local"_qs << u"ward|canvass|resident|council|volunteer|polling"_qs
            << u"bak|bread|pastr|crumb|loaf|coffee|menu|olivia|customer|till|shop|orders|invoice"_qs;
        QTest::newRow("bakery")
            << u"owner@vesk.local"_qs << u"bak|pastr|City Beans"_qs
            << u"\\bward\\b|canvass|salon|\\beggs?\\b|flock|crumb|loaf lab|rise bakehouse|rivera"_qs;
        QTest::newRow("poultry farm")
            << u"farm@vesk.local"_qs << u"egg|flock|hen|shed|feed|poultry"_qs
            << u"bak|bread|pastr|crumb|loaf|coffee|\\bward\\b|canvass|salon|olivia|pune food|customer"_qs;
        QTest::newRow("consultancy")
            << u"admin@vesk.local"_qs << u"client|pricing|logistic|retainer"_qs
            << u"bak|bread|pastr|crumb|loaf|coffee|\\bward\\b|canvass|salon|olivia|\\beggs?\\b|till|shop"_qs;
        QTest::newRow("a shop")
            << u"newleader@vesk.local"_qs << u"bak|pastr|menu"_qs
            << u"\\bward\\b|canvass|resident|council|polling|olivia|city beans|harbour"_qs;
    }
    void onboardingFindsAreTheWorlds()
    {
        QFETCH(QString, email);
        QFETCH(QString, own);
        QFETCH(QString, foreign);
        restart();
        const Who who { email, QString() };
        // Every text of a reply but its ids and keys.
        std::function<void(const Json&, QStringList&)> strings = [&](const Json& json, QStringList& out) {
            if (json.is_string())
                out << QString::fromStdString(json.get<std::string>());
            if (json.is_array()) {
                for (const Json& inner : json)
                    strings(inner, out);
            }
            if (json.is_object()) {
                for (auto it = json.begin(); it != json.end(); ++it) {
                    const QString key = QString::fromStdString(it.key());
                    if (key != u"key" && !key.endsWith(u"Id") && !key.endsWith(u"Ids")
                        && !key.endsWith(u"_id") && key != u"id")
                        strings(it.value(), out);
                }
            }
        };
        QStringList texts;
        for (const char* beat : { "research", "footprint", "subjects", "competitors", "important-dates",
                 "achievement-proposal", "goal-proposal" }) {
            // The beats the walk has passed, or can be revisited.
            const Reply reply = call(who, "GET", u"/onboarding/walker/beat/"_qs + QLatin1String(beat));
            if (reply.status == 200)
                strings(reply.body.value("substep", Json()).value("config", Json()), texts);
        }
        // Each plan reports itself warming on its first read.
        for (const char* plan : { "/onboarding/watch-plan", "/onboarding/tracking-plan", "/onboarding/cards",
                 "/onboarding/connection-plan" }) {
            call(who, "GET", QString::fromLatin1(plan));
            strings(call(who, "GET", QString::fromLatin1(plan)).body, texts);
        }
        const QRegularExpression ownWords(own, QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression foreignWords(foreign, QRegularExpression::CaseInsensitiveOption);
        QVERIFY2(!texts.filter(ownWords).isEmpty(), qPrintable(texts.join(u" | ")));
        // What the server guessed of the leader's own accounts and site is
        // what research went on to watch.
        const Json hint = call(who, "GET", u"/onboarding/identity-hint"_qs).body.value("data", Json());
        for (const Json& handle : array(hint, "handles"))
            QVERIFY2(texts.contains(text(handle, "handle")), qPrintable(text(handle, "handle")));
        if (const QString site = QUrl(text(hint, "website")).host(); !site.isEmpty())
            QVERIFY2(!texts.filter(QRegularExpression(u"^"_qs + QRegularExpression::escape(site))).isEmpty(),
                qPrintable(site));
        // The closest rival research proposes is the one the competitors
        // pages follow first.
        const Reply research = call(who, "GET", u"/onboarding/walker/beat/research"_qs);
        const Reply competitors = call(who, "GET", u"/competitors"_qs);
        const Json followed = competitors.status == 200
            ? listedRecords(competitors.body.value("data", Json()))
            : Json::array();
        if (research.status == 200 && !followed.empty()) {
            const Json config = research.body.value("substep", Json()).value("config", Json());
            QCOMPARE(text(array(config, "competitorProposals")[0], "name"), text(followed[0], "name"));
        }
        const QStringList wrong = texts.filter(foreignWords);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u" | ")));
    }

    // What research finds of each kind of business, walked or not (no
    // account walks the salon's), is of that kind's world alone: its own
    // words, none of another world's, no text left blank where a person
    // reads one, and the closest rival the one the world's competitors
    // pages follow first, with the accounts they follow it on.
    void findingsAreOfTheirWorld_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("email"); // who reads the world's competitors
        QTest::addColumn<QString>("actingFor");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("foreign");
        // Each world's own words; a kind's foreign words are the others'.
        const QList<std::pair<const char*, QString>> words {
            { "bakery", u"bak|bread|pastr|coffee|olivia|city beans|harbour roasters"_qs },
            { "salon", u"salon|\\bhair|stylist|bridal|colour|noor|islington|london"_qs },
            { "poultry_farm", u"\\beggs?\\b|flock|\\bhens?\\b|\\bsheds?\\b|poultry|\\bfeed\\b|farm"_qs },
            { "campaign", u"\\bward\\b|canvass|resident|council|voter|polling|candidate"_qs },
            { "consultancy", u"consult|advis|logistic|freight|retainer|pricing"_qs },
        };
        const QHash<QString, std::pair<QString, QString>> readers {
            { u"bakery"_qs, { u"owner@vesk.local"_qs, QString() } },
            { u"salon"_qs, { u"member@vesk.local"_qs, u"leader-noor"_qs } },
            { u"poultry_farm"_qs, { u"farm@vesk.local"_qs, QString() } },
            { u"campaign"_qs, { u"planner@vesk.local"_qs, QString() } },
            { u"consultancy"_qs, { u"admin@vesk.local"_qs, QString() } },
        };
        for (const auto& [kind, own] : words) {
            QStringList foreign;
            for (const auto& [other, theirs] : words) {
                if (QLatin1String(other) != QLatin1String(kind))
                    foreign << theirs;
            }
            const auto reader = readers.value(QString::fromLatin1(kind));
            QTest::newRow(kind) << QString::fromLatin1(kind) << reader.first << reader.second << own
                                << foreign.join(u'|');
        }
    }
    void findingsAreOfTheirWorld()
    {
        QFETCH(QString, kind);
        QFETCH(QString, email);
        QFETCH(QString, actingFor);
        QFETCH(QString, own);
        QFETCH(QString, foreign);
        const StandInWorld::Findings f = StandInWorld::findingsFor(kind);
        QStringList texts; // what a person reads
        QStringList blank; // which of those is empty
        const auto read = [&](const char* what, const std::string& value) {
            if (value.empty())
                blank << QString::fromLatin1(what);
            texts << QString::fromStdString(value);
        };
        for (const std::string& place : f.places)
            read("place", place);
        for (const std::string& place : f.footprint)
            read("footprint", place);
        for (const StandInWorld::Findings::Rival& r : f.rivals) {
            read("rival", r.name);
            read("angle", r.angle);
            for (const auto& [platform, handle] : r.platforms)
                texts << QString::fromStdString(handle);
        }
        for (const auto& [title, why] : f.achievements) {
            read("achievement", title);
            read("achievement's why", why);
        }
        for (const StandInWorld::Findings::Watch* w :
            { &f.news, &f.openings, &f.xAccount, &f.rivalAccount, &f.channel }) {
            texts << QString::fromStdString(w->label);
            read("watch", w->identifier);
            texts << QString::fromStdString(w->rationale);
        }
        for (const std::string* value : { &f.footprintDescription, &f.foundedTitle, &f.foundedDate,
                 &f.ownHandle, &f.messagesTitle, &f.messagesLine, &f.messagesWhy, &f.anniversaryTitle,
                 &f.anniversaryDate, &f.tillTitle, &f.tillLine, &f.reviewsLabel, &f.reviewsDescription,
                 &f.salesLabel, &f.salesDescription, &f.newsLabel, &f.newsNote, &f.blogLabel, &f.blogSite,
                 &f.pageLabel, &f.reviewsRow, &f.reviewsLine, &f.weakness, &f.mailWhy, &f.appWhy, &f.booksWhy,
                 &f.paymentsWhy, &f.tillName, &f.tillWhy, &f.listingWhy })
            read("text", *value);
        QVERIFY2(blank.isEmpty(), qPrintable(blank.join(u", ")));
        QVERIFY2(!texts.filter(QRegularExpression(own, QRegularExpression::CaseInsensitiveOption)).isEmpty(),
            qPrintable(texts.join(u" | ")));
        const QStringList wrong
            = texts.filter(QRegularExpression(foreign, QRegularExpression::CaseInsensitiveOption));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u" | ")));
        // The anniversary is of the founding (a campaign's date ahead is polling day).
        if (kind != u"campaign")
            QCOMPARE(QString::fromStdString(f.anniversaryDate).mid(4),
                QString::fromStdString(f.foundedDate).mid(4));

        const Who reader { email, actingFor };
        const Json followed
            = listedRecords(call(reader, "GET", u"/competitors"_qs).body.value("data", Json()));
        QVERIFY(!followed.empty());
        QCOMPARE(QString::fromStdString(f.rivals.front().name), text(followed[0], "name"));
        QSet<QString> handles;
        for (const Json& a : array(followed[0], "accounts"))
            handles << text(a, "platformHandle").toLower();
        for (const auto& [platform, handle] : f.rivals.front().platforms) {
            if (!handle.empty())
                QVERIFY2(handles.contains(QString::fromStdString(handle)), handle.c_str());
        }
    }

    // The goals a leader picked are the ones the strategize beat plans, the
    // plan review schedules, the goals page lists and the menu counts; each
    // opens by its id.
    void onboardingGoalsAreThePicks()
    {
        restart();
        const Who planner { u"planner@vesk.local"_qs, QString() };
        const auto idsOf = [](const Json& rows, const char* key) {
            QStringList ids;
            for (const Json& row : rows.is_array() ? rows : Json::array())
                ids << text(row, key);
            return ids;
        };
        const QStringList planned = idsOf(
            call(planner, "GET", u"/onboarding/strategize/state"_qs).body.value("goals", Json()), "goalId");
        QCOMPARE(planned, (QStringList { "sg-growth", "sg-vigilance" }));
        const Json review = call(planner, "GET", u"/onboarding/review-plan"_qs).body.value("data", Json());
        QCOMPARE(idsOf(review.value("rows", Json()), "goalId"), planned);
        const Json goals = call(planner, "GET", u"/goals"_qs).body.value("data", Json());
        QCOMPARE(idsOf(goals.value("items", Json()), "id"), planned);
        const Json counts = call(planner, "GET", u"/dashboard/menu-counts"_qs).body.value("data", Json());
        QCOMPARE(counts.value("goals", -1), int(planned.size()));
        for (const QString& id : planned)
            expectKnown(planner, u"strategize"_qs, u"/goals/"_qs + id);
        QCOMPARE(call(planner, "POST", u"/onboarding/strategize/sg-regulars/start-session"_qs).status, 404);
        QVERIFY2(_unknownIds.isEmpty(), qPrintable(_unknownIds.join(u'\n')));

        // The rest of the walk, two decisions ticked: activation finds
        // nothing broken among the planner's accounts, and the completion
        // counts the rules plan's one call and the two ticked.
        const auto beat = [&] {
            return text(
                call(planner, "GET", u"/onboarding/state"_qs).body.value("currentSubstep", Json::object()),
                "moduleId");
        };
        const Json twoTicked = Json::array({ Json { { "rows",
            Json::array({ Json { { "ticked", true } }, Json { { "ticked", true } },
                Json { { "ticked", false } } }) } } });
        const QList<std::pair<const char*, std::function<void()>>> beats {
            { "connection-plan",
                [&] { call(planner, "POST", u"/onboarding/connection-plan/ack"_qs, Json::object()); } },
            { "watch-plan",
                [&] {
                    call(planner, "GET", u"/onboarding/watch-plan"_qs);
                    call(planner, "GET", u"/onboarding/watch-plan"_qs);
                    // Three watch rows, each a stream.
                    call(planner, "POST", u"/onboarding/watch-plan/commit"_qs,
                        Json { { "rows",
                            Json::array({ Json { { "kind", "news" }, { "identifier", "ward 12" } },
                                Json { { "kind", "twitter" }, { "identifier", "@ward12news" } },
                                Json { { "kind", "youtube" }, { "identifier", "@ward12council" } } }) } });
                } },
            { "tracking-plan",
                [&] {
                    call(planner, "GET", u"/onboarding/tracking-plan"_qs);
                    call(planner, "GET", u"/onboarding/tracking-plan"_qs);
                    // One row ticked, one unticked and one added (two streams),
                    // and a date, which is no stream.
                    call(planner, "POST", u"/onboarding/tracking-plan/commit"_qs,
                        Json { { "sections",
                            Json::array({ Json { { "key", "social" },
                                              { "rows",
                                                  Json::array({ Json {
                                                                    { "rowId", "t-1" }, { "ticked", true } },
                                                      Json { { "rowId", "t-2" }, { "ticked", false } } }) },
                                              { "added",
                                                  Json::array({ Json { { "source", "Instagram" },
                                                      { "identifier", "@pia4ward12" } } }) } },
                                Json { { "key", "dates" },
                                    { "rows",
                                        Json::array({ Json { { "rowId", "d-1" }, { "ticked", true } } }) },
                                    { "added", Json::array() } } }) } });
                } },
            { "rules-plan",
                [&] {
                    call(planner, "GET", u"/onboarding/rules-plan"_qs);
                    call(planner, "POST", u"/onboarding/rules-plan/commit"_qs,
                        Json { { "judge", { { "text", "" } } } });
                } },
            { "decisions-plan",
                [&] {
                    call(planner, "GET", u"/onboarding/decisions-plan"_qs);
                    call(planner, "POST", u"/onboarding/decisions-plan/commit"_qs,
                        Json { { "groups", twoTicked } });
                } },
            { "plan-sheets",
                [&] {
                    for (const char* sheet : { "sheet-content", "sheet-growth" })
                        call(planner, "POST", QStringLiteral("/onboarding/plan-sheets/%1/approve").arg(sheet),
                            Json::object());
                } },
            { "brand-kit",
                [&] {
                    call(planner, "POST", u"/onboarding/brand-kit/ack"_qs, Json { { "skipped", true } });
                } },
            { "team-invites",
                [&] {
                    call(planner, "POST", u"/onboarding/team-invites"_qs,
                        Json { { "invites", Json::array() } });
                } },
        };
        for (const auto& [id, answer] : beats) {
            QCOMPARE(beat(), QString::fromLatin1(id));
            answer();
        }
        QCOMPARE(beat(), u"review-plan"_qs);
        QCOMPARE(call(planner, "POST", u"/onboarding/activate"_qs).status, 202);
        const Json activated = call(planner, "POST", u"/onboarding/activate"_qs).body.value("data", Json());
        QVERIFY(activated.value("activated", false));
        QCOMPARE(array(activated.value("results", Json::object()), "failed").size(), 0u);
        const Json reviewed = call(planner, "GET", u"/onboarding/review-plan"_qs).body.value("data", Json());
        QCOMPARE(array(reviewed, "failed").size(), 0u);
        const Reply done = call(planner, "POST", u"/onboarding/complete"_qs);
        QCOMPARE(done.status, 200);
        QCOMPARE(done.body.value("mandatesCount", -1), 3);
        // The streams the two plans committed, and the subjects the seeded
        // walk picked before it stopped (the local news and the reviews).
        QCOMPARE(done.body.value("streamsCount", -1), 5);
        QCOMPARE(done.body.value("subjectsCount", -1), 2);

        // The campaign's goals are about the campaign.
        for (const Json& goal : listedRecords(call(planner, "GET", u"/goals"_qs).body)) {
            static const QRegularExpression shop(u"orders|reviews|regulars|bak|bread|cake|shop|customer"_qs,
                QRegularExpression::CaseInsensitiveOption);
            QVERIFY2(!shop.match(text(goal, "name")).hasMatch(), qPrintable(text(goal, "name")));
        }
    }

    // The completion's figures are what the walk set up: the accounts the
    // leader holds (one connected on the way counts) and no call it never
    // locked in.
    // The walk states its times in the walker's business's time zone (a
    // London business's in London's), until the leader picks another on
    // the watch plan.
    void walkStatesTheWorldsTimeZone_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("zone"); // the business's; empty: as seeded
        QTest::addColumn<QString>("label");
        QTest::newRow("campaign") << u"planner@vesk.local"_qs << QString() << u"India (IST)"_qs;
        QTest::newRow("poultry farm") << u"farm@vesk.local"_qs << QString() << u"India (IST)"_qs;
        QTest::newRow("a London shop")
            << u"newleader@vesk.local"_qs << u"Europe/London"_qs << u"UK (GMT/BST)"_qs;
    }
    void walkStatesTheWorldsTimeZone()
    {
        QFETCH(QString, email);
        QFETCH(QString, zone);
        QFETCH(QString, label);
        restart();
        const StandInAccount* account = _backend->accounts().byEmail(email);
        QVERIFY(account);
        StandInWorld& world = _backend->worldOf(account->id);
        if (!zone.isEmpty())
            world.business.timeZone = zone;
        const Who who { email, QString() };
        const auto stated = [&] {
            QStringList out;
            for (const char* plan : { "/onboarding/watch-plan", "/onboarding/tracking-plan" }) {
                call(who, "GET", QString::fromLatin1(plan)); // the first read warms it
                const Json data = call(who, "GET", QString::fromLatin1(plan)).body.value("data", Json());
                const Json tz = data.value("timezone", Json());
                out << (tz.is_object() ? text(tz, "iana") + u' ' + text(tz, "label")
                                       : text(data, "timezone") + u' ' + text(data, "timezoneRegionLabel"));
            }
            return out;
        };
        const QString expected = world.business.timeZone + u' ' + label;
        QCOMPARE(stated(), (QStringList { expected, expected }));
        // A zone picked on the watch plan is the one stated from then on.
        QCOMPARE(
            call(who, "PUT", u"/user/profile"_qs, Json { { "timezone", "America/New_York" } }).status, 200);
        const QString picked = u"America/New_York US Eastern (EST/EDT)"_qs;
        QCOMPARE(stated(), (QStringList { picked, picked }));
    }

    void completionCountsWhatWasSetUp()
    {
        restart();
        const Who leader { u"newleader@vesk.local"_qs, QString() };
        // A business in London: the first morning report is at eight there.
        _backend->worldOf(u"user-new-leader"_qs).business.timeZone = u"Europe/London"_qs;
        const auto connected = [&] {
            int n = 0;
            for (const Json& c :
                array(call(leader, "GET", u"/oauth/connections"_qs, Json(), Host::auth).body, "data"))
                n += c.value("connected", false) && !c.value("pendingSelection", false) ? 1 : 0;
            return n;
        };
        _backend->fileConnection(
            u"user-new-leader"_qs, { u"conn-new-crm"_qs, u"custom_crm"_qs, u"nell-crm"_qs });
        // The walker's own substeps passed over, then the areas and the team.
        for (int step = 0; step < 30; ++step) {
            const Json current
                = call(leader, "GET", u"/onboarding/state"_qs).body.value("currentSubstep", Json());
            if (!current.is_object())
                break;
            const QString module = text(current, "moduleId");
            const QString substep = text(current, "substepId");
            if (module == u"team-invites"_qs) {
                QCOMPARE(call(leader, "POST", u"/onboarding/team-invites"_qs,
                             Json { { "invites", Json::array() } })
                             .status,
                    200);
                continue;
            }
            // Where to start: the newsletter and the reviews.
            const Json outputs = module == u"module-picker"_qs
                ? Json { { "areas", Json::array({ "marketing" }) } }
                : module == u"focus"_qs ? Json { { "picked", Json::array({ "Reviews", "Newsletter" }) } }
                                        : Json { { "skipped", true } };
            QCOMPARE(
                call(leader, "POST", QStringLiteral("/onboarding/substep/%1/%2/commit").arg(module, substep),
                    Json { { "editedOutputs", outputs }, { "status", "SKIPPED" } })
                    .status,
                200);
        }
        const Reply done = call(leader, "POST", u"/onboarding/complete"_qs);
        QCOMPARE(done.status, 200);
        const int accounts = connected();
        QVERIFY(accounts > 0);
        QCOMPARE(done.body.value("connectionsCount", -1), accounts);
        QCOMPARE(done.body.value("mandatesCount", -1), 0);
        QCOMPARE(done.body.value("decisionsCount", -1), 0);
        // Every beat skipped: nothing picked to watch, no stream committed.
        QCOMPARE(done.body.value("subjectsCount", -1), 0);
        QCOMPARE(done.body.value("streamsCount", -1), 0);
        const QDateTime briefing
            = QDateTime::fromString(text(done.body, "firstBriefingAt"), Qt::ISODateWithMs);
        QVERIFY2(briefing.isValid(), qPrintable(text(done.body, "firstBriefingAt")));
        QCOMPARE(briefing.toTimeZone(QTimeZone("Europe/London")).time(), QTime(8, 0));

        // The goals the focus step inferred of the places picked are the
        // leader's: Goals lists them, the menu counts them, and a change to
        // one reads back.
        QStringList goalIds;
        for (const Json& goal : array(call(leader, "GET", u"/goals"_qs).body.value("data", Json()), "items"))
            goalIds << text(goal, "id");
        QCOMPARE(goalIds, (QStringList { "g-newsletter", "g-reviews" }));
        QCOMPARE(
            call(leader, "GET", u"/dashboard/menu-counts"_qs).body.value("data", Json()).value("goals", -1),
            2);
        QCOMPARE(call(leader, "PATCH", u"/goals/g-newsletter"_qs, Json { { "category", "RESPONSE" } }).status,
            200);
        QCOMPARE(text(call(leader, "GET", u"/goals/g-newsletter"_qs).body.value("data", Json()), "category"),
            u"RESPONSE"_qs);
    }

    // The area cards are the areas picked, and their note counts them and
    // their rules.
    void areaCardsFollowThePicker_data()
    {
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QString>("summary");
        QTest::newRow("one") << QStringList { "marketing" } << u"One area, three rules."_qs;
        QTest::newRow("two") << QStringList { "marketing", "reviews" } << u"Two areas, three rules."_qs;
        QTest::newRow("reviews alone") << QStringList { "reviews" } << u"One area, one rule."_qs;
    }
    void areaCardsFollowThePicker()
    {
        QFETCH(QStringList, picked);
        QFETCH(QString, summary);
        const Who planner { u"planner@vesk.local"_qs, QString() };
        Json areas = Json::array();
        for (const QString& area : picked)
            areas.push_back(json::toStd(area));
        QCOMPARE(call(planner, "POST", u"/onboarding/substep/module-picker/picker/commit"_qs,
                     Json { { "editedOutputs", { { "areas", areas } } } })
                     .status,
            200);
        const Json cards = call(planner, "GET", u"/onboarding/cards"_qs).body.value("data", Json());
        QStringList keys;
        for (const Json& card : array(cards, "areas"))
            keys << text(card, "key");
        QCOMPARE(keys, picked);
        QStringList pickedAreas;
        for (const Json& key : array(cards, "pickedAreas"))
            pickedAreas << QString::fromStdString(key.get<std::string>());
        QCOMPARE(pickedAreas, picked);
        QCOMPARE(text(cards.value("planNote", Json::object()), "summary"), summary);
    }

    // A menu's detail page opens the layout of its own module.
    void detailLayoutsOpenTheirModule()
    {
        const Who owner { u"owner@vesk.local"_qs, QString() };
        const Json layout = call(owner, "GET", u"/dashboard/layout/cloud.detail"_qs).body;
        QCOMPARE(text(array(layout, "modules")[0], "module"), u"cloud_spend"_qs);
    }

    // The web sign-in page names what it connects in words.
    void consentPageNamesTheProduct()
    {
        const Who owner { QStringLiteral("owner@vesk.local"), QString() };
        const Reply started = call(owner, "POST", QStringLiteral("/oauth/initiate-connection"),
            Json { { "provider", "google_workspace" }, { "product", "google_workspace_gmail" } }, Host::auth);
        const QString page
            = QString::fromUtf8(call({}, "GET", text(started.body, "redirectUrl"), Json(), Host::auth).raw);
        QVERIFY2(page.contains(u"<h1>Connect Gmail</h1>"_qs), qPrintable(page));
    }

    // Acting for one leader shows nothing of another's tasks or contacts,
    // and what is made for one stays with that one.
    void eachLeaderHasItsOwnWorld()
    {
        const Who forOwner { QStringLiteral("member@vesk.local"), QStringLiteral("user-owner") };
        const Who forNoor { QStringLiteral("member@vesk.local"), QStringLiteral("leader-noor") };
        const Who owner { QStringLiteral("owner@vesk.local"), QString() };
        for (const auto& ids : { &TestStandInCrawl::taskIds, &TestStandInCrawl::contactIds }) {
            const QStringList ownerSide = (this->*ids)(forOwner);
            const QStringList noorSide = (this->*ids)(forNoor);
            QVERIFY(!ownerSide.isEmpty() && !noorSide.isEmpty());
            for (const QString& id : noorSide)
                QVERIFY2(!ownerSide.contains(id), qPrintable(id));
            QCOMPARE((this->*ids)(owner), ownerSide);
        }
        const Reply made
            = call(forNoor, "POST", QStringLiteral("/tasks"), Json { { "title", "Order towels" } });
        const QString id = text(made.body.value("data", Json()), "id");
        QVERIFY(!id.isEmpty());
        QVERIFY(taskIds(forNoor).contains(id));
        QVERIFY(!taskIds(forOwner).contains(id));
    }

    // A teammate's dashboard shows no tile of a page its membership keeps
    // it from: the money tiles need analytics, the customers and pipeline
    // tiles the contacts, as the menu gates those pages.
    void dashboardTilesFollowTheMembership_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("actingFor");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("owner") << u"owner@vesk.local"_qs << QString()
                               << QStringList { "invoices", "cash_position", "customers", "leads_funnel" }
                               << QStringList();
        QTest::newRow("member for the owner")
            << u"member@vesk.local"_qs << u"user-owner"_qs
            << QStringList { "tasks", "customers", "leads_funnel" }
            << QStringList { "invoices", "cash_position", "restaurant_revenue", "retail_bills" };
        QTest::newRow("member for Noor") << u"member@vesk.local"_qs << u"leader-noor"_qs
                                         << QStringList { "tasks", "invoices", "cash_position", "bookings" }
                                         << QStringList { "customers", "leads_funnel" };
    }
    void dashboardTilesFollowTheMembership()
    {
        QFETCH(QString, email);
        QFETCH(QString, actingFor);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        const Who who { email, actingFor };
        QStringList streamed;
        for (const auto& [name, data] : events(call(who, "GET", u"/dashboard/stream"_qs).raw)) {
            if (name == u"module-update")
                streamed << text(data, "module");
        }
        QStringList configured;
        for (const Json& tile : array(call(who, "GET", u"/dashboard/config"_qs).body, "customizations"))
            configured << text(tile, "shapeId").section(u'.', 0, 0);
        QStringList laidOut;
        for (const Json& m : array(call(who, "GET", u"/dashboard/layout/area.money"_qs).body, "modules"))
            laidOut << text(m, "module");
        for (const QString& module : shown) {
            QVERIFY2(streamed.contains(module), qPrintable(module + u": " + streamed.join(u", ")));
            QVERIFY2(configured.contains(module), qPrintable(module + u": " + configured.join(u", ")));
        }
        for (const QString& module : hidden) {
            QVERIFY2(!streamed.contains(module), qPrintable(module));
            QVERIFY2(!configured.contains(module), qPrintable(module));
            QVERIFY2(!laidOut.contains(module), qPrintable(module));
            const QByteArray refreshed = call(who, "GET", u"/dashboard/refresh/"_qs + module).raw;
            QVERIFY2(!refreshed.contains("module-update"), qPrintable(module));
        }
    }

    // A teammate's role and permissions are one record: what its session's
    // membership grants (what its team picker counts) is what the leader's
    // team pages list and open, and a change or a removal there is what the
    // session says next.
    void teamMembershipIsOneRecord()
    {
        restart();
        const Who member { u"member@vesk.local"_qs, QString() };
        const auto membership = [&](const QString& leader) {
            for (const Json& m :
                array(call(member, "GET", u"/auth/me"_qs).body.value("data", Json()), "teamMemberships")) {
                if (text(m, "leaderId") == leader)
                    return m;
            }
            return Json();
        };
        const auto granted = [](const Json& permissions) {
            QSet<QString> keys;
            for (auto it = permissions.begin(); permissions.is_object() && it != permissions.end(); ++it) {
                if (it.value() == true)
                    keys << QString::fromStdString(it.key());
            }
            return keys;
        };
        const auto listed = [&](const Who& who) {
            for (const Json& m : listedRecords(call(who, "GET", u"/teams/members?page=1&limit=50"_qs).body)) {
                if (text(m, "userId") == u"user-member")
                    return m;
            }
            return Json();
        };
        const Who owner { u"owner@vesk.local"_qs, QString() };
        for (const Who& who :
            { owner, Who { member.email, u"user-owner"_qs }, Who { member.email, u"leader-noor"_qs } }) {
            const QString leader = who.actingFor.isEmpty() ? u"user-owner"_qs : who.actingFor;
            const Json session = membership(leader);
            QVERIFY2(session.is_object(), qPrintable(leader));
            const Json detail = call(who, "GET", u"/teams/members/user-member"_qs).body.value("data", Json());
            const Json row = listed(who);
            for (const Json& record : { detail, row }) {
                QCOMPARE(text(record, "role"), text(session, "role"));
                QCOMPARE(granted(record.value("permissions", Json())), granted(session["permissions"]));
            }
        }
        // The owner grants one more and takes one away: the session reads it.
        Json permissions = membership(u"user-owner"_qs)["permissions"];
        permissions["task_management"] = true;
        permissions["goals_view"] = false;
        QCOMPARE(call(owner, "PATCH", u"/teams/members/user-member/permissions"_qs,
                     Json { { "permissions", permissions } })
                     .status,
            200);
        QCOMPARE(granted(membership(u"user-owner"_qs)["permissions"]), granted(permissions));
        QCOMPARE(call(owner, "PATCH", u"/teams/members/user-member"_qs, Json { { "role", "MEMBER" } }).status,
            200);
        QCOMPARE(text(membership(u"user-owner"_qs), "role"), u"MEMBER"_qs);
        QCOMPARE(text(listed(owner), "role"), u"MEMBER"_qs);
        // Removed from the owner's team, the member is offered Noor's alone.
        QCOMPARE(call(owner, "DELETE", u"/teams/members/user-member"_qs).status, 200);
        QVERIFY(membership(u"user-owner"_qs).is_null());
        QVERIFY(membership(u"leader-noor"_qs).is_object());
    }

    // The interview a research gap opens asks about that gap, a connection
    // it asks for is one the client connects in place, and a gap told about
    // leaves the list.
    void interviewsFitTheirGaps()
    {
        const Who leader { QStringLiteral("newleader@vesk.local"), QString() };
        QStringList questions;
        const Json gaps
            = call(leader, "GET", QStringLiteral("/onboarding/research/gaps")).body.value("data", Json());
        for (const Json& gap : array(gaps, "gaps")) {
            const QString substep = text(gap, "substepId");
            if (substep.isEmpty())
                continue;
            const QString query = QStringLiteral("?stepId=research&substepId=") + substep;
            const Json first = call(leader, "GET", QStringLiteral("/onboarding/qa/next") + query)
                                   .body.value("data", Json());
            questions << text(first, "question");
            for (const Json& option : array(first, "options"))
                QVERIFY2(option.is_string(), qPrintable(substep));
            call(leader, "POST", QStringLiteral("/onboarding/qa/answer"),
                Json { { "stepId", "research" }, { "substepId", json::toStd(substep) }, { "answer", "x" } });
            const Json second = call(leader, "GET", QStringLiteral("/onboarding/qa/next") + query)
                                    .body.value("data", Json());
            const QString provider = text(second, "requiredConnection");
            QVERIFY2(
                QaInterviewModel::providerFor(provider).has_value(), qPrintable(substep + u": " + provider));
            call(leader, "POST", QStringLiteral("/onboarding/qa/answer"),
                Json { { "stepId", "research" }, { "substepId", json::toStd(substep) },
                    { "answer", { { "provider", json::toStd(provider) }, { "connected", true } } } });
        }
        QVERIFY(questions.size() >= 2);
        QCOMPARE(QSet<QString>(questions.begin(), questions.end()).size(), questions.size());
        QVERIFY(!questions.contains(u"Who are your customers?"_qs));
        // A gap told about is listed no more.
        const Json after
            = call(leader, "GET", QStringLiteral("/onboarding/research/gaps")).body.value("data", Json());
        for (const Json& gap : array(after, "gaps"))
            QVERIFY2(text(gap, "substepId").isEmpty(), qPrintable(text(gap, "substepId")));
        // The interview of no gap is the walk's own, untouched by the gaps' answers.
        const Json own
            = call(leader, "GET", QStringLiteral("/onboarding/qa/next")).body.value("data", Json());
        QCOMPARE(text(own, "question"), u"Who are your customers?"_qs);
    }
};

VESK_TEST_MAIN(TestStandInCrawl)
#include "tst_stand_in_crawl.moc"
