#include "data/insights/tracker_types.h"
#include "features/competitors/competitor_presentation.h"
#include "features/competitors/competitors_pages.h"
#include "features/competitors/competitors_view_models.h"
#include "features/competitors/handle_cleaning.h"
#include "ui/kit/card_grid.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/text_action_button.h"

#include "fake_wait.h"
#include "net/net_fixture.h"
#include "recording_presenter.h"
#include "test_environment.h"
#include "ui/kit/provider_icons.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

#define JSON_EQ(actual, expected)                                                                            \
    QCOMPARE(QString::fromStdString(Json(actual).dump()), QString::fromStdString(Json(expected).dump()))

namespace {

Json account(const QString& id, const QString& platform, const QString& handle, const QString& label = {})
{
    Json a { { "id", id.toStdString() }, { "platform", platform.toStdString() },
        { "platformHandle", handle.toStdString() } };
    if (!label.isEmpty())
        a["label"] = label.toStdString();
    return a;
}

Json person(const QString& id, const QString& name, const QList<Json>& accounts)
{
    Json list = Json::array();
    for (const Json& a : accounts)
        list.push_back(a);
    return Json { { "competitorUserId", id.toStdString() }, { "name", name.toStdString() },
        { "accounts", list } };
}

Json personsReply(const QList<Json>& persons)
{
    Json items = Json::array();
    for (const Json& p : persons)
        items.push_back(p);
    return Json { { "status", "success" }, { "data", { { "items", items } } } };
}

const Json ok { { "status", "success" } };

QStringList namesOf(const CompetitorsPageViewModel& vm)
{
    QStringList out;
    for (int i : vm.displayedIndexes())
        out << vm.persons().at(i).name;
    return out;
}

// A card whose height follows its wrapped text, counting how often it is
// measured.
class MeasuredCard : public QWidget {
public:
    explicit MeasuredCard(const QString& text)
        : _text(new QLabel(text))
    {
        _text->setWordWrap(true);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(_text);
    }
    int heightForWidth(int width) const override
    {
        ++measured;
        return QWidget::heightForWidth(width);
    }
    void setText(const QString& text) { _text->setText(text); }
    mutable int measured = 0;

private:
    QLabel* _text;
};

} // namespace

class TstCompetitors : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _f;
    RecordingPresenter _presenter;
    QStringList& _toasts = _presenter.shown;
    QList<FeaturePresenter::Confirm>& _asked = _presenter.confirms;
    std::optional<bool>& _confirmAnswer = _presenter.confirmAnswer;
    QStringList _pushed;
    QList<QUrl> _opened;
    std::optional<bool> _addAnswer;

    CompetitorsServices services()
    {
        CompetitorsServices s;
        s.client = _f->client.get();
        _presenter.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            return RecordingPresenter::variantName(toast.variant) + u":"_s + toast.title
                + (toast.message.isEmpty() ? QString() : u"|"_s + toast.message);
        };
        _presenter.confirmLine = [](const FeaturePresenter::Confirm&) { return QString(); };
        s.presenter = _presenter.presenter();
        s.push = [this](const QString& location) { _pushed << location; };
        s.openExternal = [this](const QUrl& url) {
            _opened << url;
            return true;
        };
        s.addDialog = [this]() -> QCoro::Task<std::optional<bool>> {
            const std::optional<bool> answer = _addAnswer;
            co_return answer;
        };
        return s;
    }

    void servePersons(const QList<Json>& persons)
    {
        _f->api.onJson("GET", "/competitors", 200, personsReply(persons));
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _toasts.clear();
        _asked.clear();
        _confirmAnswer.reset();
        _pushed.clear();
        _opened.clear();
        _addAnswer.reset();
    }
    void cleanup() { _f.reset(); }

    // --- Handle cleaning, one table per platform.

    void pastedAddressesLeaveTheHandle_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("x with query") << "TWITTER"
                                      << "https://x.com/jack?s=20&t=abc"
                                      << "jack";
        QTest::newRow("former domain, www") << "TWITTER"
                                            << "http://www.twitter.com/jack/"
                                            << "jack";
        QTest::newRow("upper-case scheme and domain") << "TWITTER"
                                                      << "HTTPS://X.COM/Jack"
                                                      << "Jack";
        QTest::newRow("status link keeps its path") << "TWITTER"
                                                    << "https://x.com/jack/status/20#top"
                                                    << "jack/status/20";
        QTest::newRow("at and blanks") << "TWITTER"
                                       << "  @jack  "
                                       << "jack";
        QTest::newRow("lone at") << "TWITTER"
                                 << "@"
                                 << "";
        QTest::newRow("linkedin person") << "LINKEDIN"
                                         << "https://www.linkedin.com/in/jdoe/"
                                         << "in/jdoe";
        QTest::newRow("linkedin company") << "LINKEDIN"
                                          << "https://linkedin.com/company/acme"
                                          << "company/acme";
        QTest::newRow("linkedin without scheme") << "LINKEDIN"
                                                 << "www.linkedin.com/in/jdoe"
                                                 << "in/jdoe";
        QTest::newRow("youtube channel id") << "YOUTUBE"
                                            << "https://www.youtube.com/channel/UC123"
                                            << "UC123";
        QTest::newRow("youtube handle") << "YOUTUBE"
                                        << "https://youtube.com/@mkbhd"
                                        << "mkbhd";
        QTest::newRow("youtube without scheme keeps the domain") << "YOUTUBE"
                                                                 << "youtube.com/@mkbhd"
                                                                 << "youtube.com/@mkbhd";
        QTest::newRow("instagram") << "INSTAGRAM"
                                   << "https://www.instagram.com/natgeo/?hl=en"
                                   << "natgeo";
        QTest::newRow("tiktok") << "TIKTOK"
                                << "https://www.tiktok.com/@khaby.lame"
                                << "khaby.lame";
    }
    void pastedAddressesLeaveTheHandle()
    {
        QFETCH(QString, platform);
        QFETCH(QString, typed);
        QFETCH(QString, cleaned);
        const CompetitorPlatformSpec* spec = handle_cleaning::specFor(platform);
        QVERIFY(spec);
        QCOMPARE(handle_cleaning::normalize(*spec, typed), cleaned);
        QCOMPARE(handle_cleaning::normalize(*spec, cleaned), cleaned); // cleaning again changes nothing
    }

    // --- Presentation: shown handles, profile addresses, initials, accents.

    void handlesAndProfileAddresses_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("address"); // empty: none
        QTest::newRow("linkedin person") << "LINKEDIN"
                                         << "in/jdoe"
                                         << "jdoe"
                                         << "https://www.linkedin.com/in/jdoe";
        QTest::newRow("linkedin company") << "linkedin"
                                          << "company/acme"
                                          << "acme"
                                          << "https://www.linkedin.com/company/acme";
        QTest::newRow("linkedin company, slash in name") << "LINKEDIN"
                                                         << "company/a/../b"
                                                         << "a/../b"
                                                         << "https://www.linkedin.com/company/a%2F..%2Fb";
        QTest::newRow("x") << "TWITTER"
                           << "jack"
                           << "jack"
                           << "https://x.com/jack";
        QTest::newRow("x, a path is one segment") << "TWITTER"
                                                  << "jack/status/1"
                                                  << "jack/status/1"
                                                  << "https://x.com/jack%2Fstatus%2F1";
        QTest::newRow("x, query stays in the segment") << "TWITTER"
                                                       << "a?b=c#d"
                                                       << "a?b=c#d"
                                                       << "https://x.com/a%3Fb%3Dc%23d";
        QTest::newRow("youtube") << "YOUTUBE"
                                 << "mkbhd"
                                 << "mkbhd"
                                 << "https://www.youtube.com/@mkbhd";
        QTest::newRow("tiktok") << "TIKTOK"
                                << "k"
                                << "k"
                                << "https://www.tiktok.com/@k";
        QTest::newRow("reddit") << "REDDIT"
                                << "spez"
                                << "spez"
                                << "https://www.reddit.com/user/spez";
        QTest::newRow("instagram") << "INSTAGRAM"
                                   << "natgeo"
                                   << "natgeo"
                                   << "https://www.instagram.com/natgeo";
        QTest::newRow("facebook has none") << "FACEBOOK"
                                           << "page"
                                           << "page"
                                           << "";
        QTest::newRow("news has none") << "NEWS"
                                       << "in/x"
                                       << "x"
                                       << "";
    }
    void handlesAndProfileAddresses()
    {
        QFETCH(QString, platform);
        QFETCH(QString, handle);
        QFETCH(QString, shown);
        QFETCH(QString, address);
        QCOMPARE(competitor_presentation::shownHandle(handle), shown);
        const std::optional<QUrl> url = competitor_presentation::profileUrl(platform, handle);
        QCOMPARE(url.has_value(), !address.isEmpty());
        if (url) {
            QCOMPARE(url->toString(QUrl::FullyEncoded), address);
            QCOMPARE(url->host().endsWith(QUrl(address).host()), true);
        }
    }

    void initialsAccentsAndLabels()
    {
        using namespace competitor_presentation;
        const QList<std::pair<QString, QString>> names { { "Ada Lovelace", "AL" }, { " jo ", "J" },
            { "anna maria  smith", "AS" }, { "   ", "?" }, { "", "?" } };
        for (const auto& [name, expected] : names)
            QCOMPARE(initials(name), expected);
        QCOMPARE(platformAccent("twitter"), QColor::fromRgba(0xFF1DA1F2));
        QCOMPARE(platformAccent("NEWS"), QColor::fromRgba(0xFF0078D4)); // the list's table
        QCOMPARE(platformAccent("NEWS", true), QColor::fromRgba(0xFF5F6368)); // the detail's table
        QCOMPARE(platformLabel("tiktok"), u"TikTok"_s);
        QCOMPARE(platformLabel("Mastodon"), u"Mastodon"_s);
        QCOMPARE(filterLabel("LINKEDIN"), u"LINKEDIN"_s);
        QCOMPARE(filterLabel("youtube"), u"YouTube"_s);
        QCOMPARE(sourceLabel("new_tweet"), u"Tweet"_s);
        QCOMPARE(sourceLabel("NEW_PODCAST"), u"Post"_s);
        QCOMPARE(channelsLine(1), u"1 channel tracked"_s);
        QCOMPARE(channelsLine(0), u"0 channels tracked"_s);
        QCOMPARE(channelsAcrossLine(2, 1), u"2 channels tracked across 1 platform"_s);
        CompetitorAccount a;
        a.platformHandle = "h";
        a.platformUsername = "user";
        QCOMPARE(accountTitle(a), u"user"_s);
        a.displayName = QString(); // present but empty is shown empty
        QCOMPARE(accountTitle(a), QString());
    }

    void activityAgesAndWindow_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("age");
        const qint64 day = 86400;
        QTest::newRow("59 s") << qint64(59) << "just now";
        QTest::newRow("ahead") << qint64(-3600) << "just now";
        QTest::newRow("59 min") << qint64(59 * 60) << "59m ago";
        QTest::newRow("23 h 59") << qint64(23 * 3600 + 59 * 60) << "23h ago";
        QTest::newRow("6 d") << 6 * day << "6d ago";
        QTest::newRow("7 d") << 7 * day << "1w ago";
        QTest::newRow("34 d") << 34 * day << "4w ago";
        QTest::newRow("35 d") << 35 * day << "1mo ago";
        QTest::newRow("365 d") << 365 * day << "12mo ago";
    }
    void activityAgesAndWindow()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, age);
        const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());
        QCOMPARE(competitor_presentation::relativeTime(now.addSecs(-secondsAgo), now), age);
    }

    void windowLines()
    {
        using namespace competitor_presentation;
        QCOMPARE(windowLine(720), u"· last 30 days"_s);
        QCOMPARE(windowLine(12), u"· last 1 day"_s); // half rounds away from zero
        QCOMPARE(windowLine(36), u"· last 2 days"_s);
        QCOMPARE(windowLine(0), u"· last 0 days"_s);
        QCOMPARE(emptyActivityText(0, 24), u"No activity from this competitor in the last 1 days."_s);
        QCOMPARE(emptyActivityText(3, 24), u"No activity matches the current filter."_s);
        QVERIFY(filterIsSegmented(4));
        QVERIFY(!filterIsSegmented(5));
    }

    // --- The page: search, removal, add.

    void searchFiltersTheLoadedList()
    {
        servePersons({ person("p1", "Rival Corp", { account("a1", "TWITTER", "rivalco") }),
            person("p2", "Jane", { account("a2", "INSTAGRAM", "janedoe", "Main rival") }),
            person("p3", "Bob", { account("a3", "LINKEDIN", "in/bobby") }) });
        CompetitorsPageViewModel vm(services());
        QVERIFY(!vm.state().persons.isSettled());
        QVERIFY(!vm.controlsShown());
        vm.load();
        QTRY_VERIFY(vm.state().persons.isSettled());
        QVERIFY(vm.controlsShown());
        const int requests = _f->api.count();
        const QList<std::pair<QString, QStringList>> cases { { "   ", { "Rival Corp", "Jane", "Bob" } },
            { "RIV", { "Rival Corp", "Jane" } }, { "bobby", { "Bob" } }, { " JANE ", { "Jane" } },
            { "instagram", {} }, { "zzz", {} } };
        for (const auto& [typed, names] : cases) {
            vm.setSearchText(typed);
            QCOMPARE(namesOf(vm), names);
        }
        QCOMPARE(_f->api.count(), requests); // filtering sends nothing
    }

    void aFailedListLooksEmpty()
    {
        _f->api.onJson("GET", "/competitors", 500, Json { { "status", "error" } });
        CompetitorsPageViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().persons.isSettled());
        QVERIFY(vm.persons().isEmpty());
        QVERIFY(!vm.controlsShown());
    }

    void removingAPersonDeletesEveryChannelTogether()
    {
        servePersons({ person("p1", "Rival",
                           { account("a1", "TWITTER", "r"), account("a2", "LINKEDIN", "company/r") }),
            person("p2", "Other", { account("a3", "TWITTER", "o") }) });
        QList<FakeResponder> held;
        _f->api.on("DELETE", "/competitors/:id",
            [&](const FakeRequest&, FakeResponder& r) { held << r; }); // answered below, once both arrived
        CompetitorsPageViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().persons.isSettled());
        _confirmAnswer = true;
        vm.remove("p1");
        QTRY_COMPARE(held.size(), 2); // both requests out before either answered
        QCOMPARE(_asked.size(), 1);
        QCOMPARE(_asked.first().title, u"Remove competitor?"_s);
        QCOMPARE(_asked.first().body, u"Stop tracking Rival across all 2 channels?"_s);
        QCOMPARE(namesOf(vm), QStringList { "Other" }); // gone at once
        for (FakeResponder& r : held)
            r.send(FakeReply::json(200, ok));
        QTRY_COMPARE(_toasts, QStringList { "success:Removed Rival" });
        QCOMPARE(_f->api.count("GET", "/competitors"), 1); // no reload after a full success
    }

    void aPartlyFailedRemovalReloadsTheServersList()
    {
        servePersons(
            { person("p1", "Rival", { account("a1", "TWITTER", "r"), account("a2", "LINKEDIN", "in/r") }),
                person("p2", "Other", { account("a3", "TWITTER", "o") }) });
        _f->api.onJson("DELETE", "/competitors/a1", 200, ok);
        _f->api.onJson("DELETE", "/competitors/a2", 500, Json { { "status", "error" } });
        CompetitorsPageViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().persons.isSettled());
        _confirmAnswer = true;
        // The server dropped the channel it deleted: the reload shows that.
        servePersonsAfterFirst({ person("p1", "Rival", { account("a2", "LINKEDIN", "in/r") }),
            person("p2", "Other", { account("a3", "TWITTER", "o") }) });
        vm.remove("p1");
        QTRY_COMPARE(_toasts, QStringList { "error:Failed to remove competitor" });
        QTRY_COMPARE(_f->api.count("GET", "/competitors"), 2);
        QTRY_COMPARE(vm.persons().first().accounts.size(), 1);
        QCOMPARE(namesOf(vm), (QStringList { "Rival", "Other" })); // back in its place
        QVERIFY(vm.state().persons.isSettled());
    }

    void declinedRemovalsAndAPersonWithoutChannels()
    {
        servePersons({ person("p1", "Nobody", {}) });
        CompetitorsPageViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().persons.isSettled());
        int asked = 0;
        for (const std::optional<bool>& answer : { std::optional<bool>(false), std::optional<bool>() }) {
            _confirmAnswer = answer;
            vm.remove("p1");
            ++asked;
            QTRY_COMPARE(_asked.size(), asked);
        }
        QCOMPARE(vm.persons().size(), 1);
        _confirmAnswer = true;
        vm.remove("p1");
        QTRY_COMPARE(_toasts, QStringList { "success:Removed Nobody" });
        QCOMPARE(_asked.last().body, u"Stop tracking Nobody across all 0 channels?"_s);
        QCOMPARE(_f->api.count("DELETE", "/competitors/:id"), 0);
    }

    void onlyAnAddReloadsAndTheDetailPathIsEncoded()
    {
        servePersons({});
        CompetitorsPageViewModel vm(services());
        vm.load();
        QTRY_VERIFY(vm.state().persons.isSettled());
        for (const std::optional<bool>& answer : { std::optional<bool>(false), std::optional<bool>() }) {
            _addAnswer = answer;
            vm.add();
            QVERIFY(fakeSettle());
        }
        QCOMPARE(_f->api.count("GET", "/competitors"), 1);
        _addAnswer = true;
        vm.add();
        QTRY_COMPARE(_f->api.count("GET", "/competitors"), 2);
        vm.openDetail("a/../b");
        QCOMPARE(_pushed, QStringList { "/profile/competitors/a%2F..%2Fb" });
    }

    // --- The add dialog.

    void theDialogAddsEveryFilledChannelAtOnce()
    {
        QList<FakeResponder> held;
        QList<Json> bodies;
        _f->api.on("POST", "/competitors", [&](const FakeRequest& request, FakeResponder& r) {
            bodies << Json::parse(request.body.toStdString());
            held << r;
        });
        AddCompetitorViewModel vm(services());
        QSignalSpy added(&vm, &AddCompetitorViewModel::added);
        QVERIFY(!vm.canSubmit());
        QCOMPARE(vm.setHandle(0, "@"), QString());
        QVERIFY(!vm.canSubmit()); // "@" alone is no handle
        QCOMPARE(vm.setHandle(0, "https://x.com/jack?s=1"), u"jack"_s);
        QCOMPARE(vm.setHandle(1, "linkedin.com/company/acme/"), u"company/acme"_s);
        vm.setLabel("   ");
        QVERIFY(vm.canSubmit());
        vm.submit();
        QVERIFY(vm.state().submitting());
        QTRY_COMPARE(held.size(), 2);
        JSON_EQ(
            bodies.at(0), (Json { { "platform", "TWITTER" }, { "handle", "jack" } })); // blank label: none
        JSON_EQ(bodies.at(1), (Json { { "platform", "LINKEDIN" }, { "handle", "company/acme" } }));
        held[0].send(FakeReply::json(200, ok));
        held[1].send(FakeReply::json(400, Json { { "status", "error" } }));
        QTRY_COMPARE(added.size(), 1);
        QCOMPARE(_toasts, QStringList { "warning:Added 1, 1 failed" });
    }

    void aTotalFailureKeepsTheDialogOpen()
    {
        _f->api.onJson("POST", "/competitors", 400, Json { { "status", "error" } });
        AddCompetitorViewModel vm(services());
        QSignalSpy added(&vm, &AddCompetitorViewModel::added);
        vm.setHandle(2, "natgeo");
        vm.setLabel(" Main rival ");
        vm.submit();
        QTRY_VERIFY(!vm.state().submitting());
        QCOMPARE(added.size(), 0);
        QCOMPARE(_toasts, QStringList { "error:Failed to add competitor|Please try again." });
        JSON_EQ(Json::parse(_f->api.lastRequest().body.toStdString())["label"], Json("Main rival"));
        QCOMPARE(vm.state().handles.at(2), u"natgeo"_s); // what was typed stays
        _f->api.clearRoutes();
        _f->api.onJson("POST", "/competitors", 200, ok);
        vm.submit();
        QTRY_COMPARE(added.size(), 1);
        QCOMPARE(_toasts.last(), u"success:Added 1 channel"_s);
    }

    // A field's successive texts (as the field would hold them after the
    // previous answer) and what it shows after each; then what leaving it
    // keeps.
    void handlesAreCleanedOnPasteAndOnLeaving_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("committed");
        auto letters = [](const QString& text) {
            QStringList out;
            for (qsizetype n = 1; n <= text.size(); ++n)
                out << text.left(n);
            return out;
        };
        const QString address = u"https://x.com/jack?s=1"_s;
        QTest::newRow("an address typed letter by letter")
            << 0 << letters(address) << letters(address) << u"jack"_s;
        QTest::newRow("a path typed with its slashes")
            << 1 << letters(u"in/acme/"_s) << letters(u"in/acme/"_s) << u"in/acme"_s;
        QTest::newRow("a typed @ stays until leaving")
            << 2 << QStringList { "@", "@n", "@na" } << QStringList { "@", "@n", "@na" } << u"na"_s;
        QTest::newRow("a paste is cleaned at once")
            << 1 << QStringList { "https://www.linkedin.com/company/acme/?trk=1" }
            << QStringList { "company/acme" } << u"company/acme"_s;
        QTest::newRow("a paste after typed text")
            << 1 << QStringList { "i", "in", "in/", "in/acme?trk=x" }
            << QStringList { "i", "in", "in/", "in/acme" } << u"in/acme"_s;
        QTest::newRow("deleting after a paste") << 0 << QStringList { " https://twitter.com/jack/ ", "jac" }
                                                << QStringList { "jack", "jac" } << u"jac"_s;
        QTest::newRow("a selection replaced by one letter")
            << 4 << QStringList { "@khaby", "@kXaby" } << QStringList { "khaby", "kXaby" } << u"kXaby"_s;
    }
    void handlesAreCleanedOnPasteAndOnLeaving()
    {
        QFETCH(int, field);
        QFETCH(QStringList, edits);
        QFETCH(QStringList, shown);
        QFETCH(QString, committed);
        AddCompetitorViewModel vm(services());
        for (qsizetype n = 0; n < edits.size(); ++n)
            QCOMPARE(vm.editHandle(field, edits.at(n)), shown.at(n));
        QCOMPARE(vm.commitHandle(field), committed);
        QCOMPARE(vm.state().handles.at(field), committed);
        QCOMPARE(vm.editHandle(field, committed), committed); // the field taking it back is no edit
    }

    void typedTextIsSentCleanedWithoutLeavingTheField()
    {
        _f->api.onJson("POST", "/competitors", 200, ok);
        AddCompetitorViewModel vm(services());
        QSignalSpy added(&vm, &AddCompetitorViewModel::added);
        vm.editHandle(0, "@");
        QVERIFY(!vm.canSubmit()); // "@" alone is no handle, typed or not
        vm.editHandle(0, "@j");
        QVERIFY(vm.canSubmit());
        vm.editHandle(3, "?");
        vm.submit();
        QTRY_COMPARE(added.size(), 1);
        const QList<FakeRequest> requests = _f->api.requests();
        QCOMPARE(std::count_if(requests.cbegin(), requests.cend(),
                     [](const FakeRequest& r) { return r.method == "POST"; }),
            1); // the field cleaned to nothing sends nothing
        JSON_EQ(Json::parse(_f->api.lastRequest().body.toStdString()),
            (Json { { "platform", "TWITTER" }, { "handle", "j" } }));
        QCOMPARE(vm.state().handles.at(0), u"j"_s);
    }

    // --- The detail page.

    void theDetailFiltersByPlatformAndReportsItsCounts()
    {
        Json detail
            = person("p1", "Rival", { account("a1", "TWITTER", "r"), account("a2", "twitter", "r2") });
        detail["activity"]
            = Json::array({ Json { { "title", "t1" }, { "source", "NEW_TWEET" }, { "platform", "twitter" } },
                Json { { "title", "i1" }, { "source", "x" }, { "platform", "instagram" } },
                Json { { "title", "i2" }, { "source", "x" }, { "platform", "Instagram" } } });
        _f->api.onJson(
            "GET", "/competitors/person/:id", 200, Json { { "status", "success" }, { "data", detail } });
        CompetitorDetailViewModel vm("p/1", services());
        QCOMPARE(vm.title(), u"Competitor"_s);
        QVERIFY(!vm.snapshotContent());
        vm.load();
        QTRY_VERIFY(vm.state().detail.isSettled());
        QCOMPARE(_f->api.lastRequest().rawPath, u"/competitors/person/p%2F1"_s);
        QCOMPARE(vm.title(), u"Rival"_s);
        QCOMPARE(vm.availablePlatforms(), (QStringList { "ALL", "TWITTER", "INSTAGRAM" }));
        vm.selectPlatform("INSTAGRAM");
        QCOMPARE(vm.filteredActivity().size(), 2);
        vm.selectPlatform("REDDIT"); // no longer offered: nothing until another choice
        QCOMPARE(vm.filteredActivity().size(), 0);
        vm.selectPlatform("ALL");
        QCOMPARE(vm.filteredActivity().size(), 3);
        vm.selectPlatform("TWITTER");
        const Json content = *vm.snapshotContent();
        JSON_EQ(content["trackedAccountCount"], Json(2));
        JSON_EQ(content["recentActivityCount"], Json(3)); // the filter is not counted
        JSON_EQ(content["activityWindowHours"], Json(720));
        JSON_EQ(content["platforms"], Json::array({ "TWITTER" }));

        // A failed reload keeps the name as the title and shows the error.
        _f->api.clearRoutes();
        _f->api.onJson("GET", "/competitors/person/:id", 404, Json { { "status", "error" } });
        vm.load();
        QTRY_VERIFY(vm.state().detail.isSettled());
        QCOMPARE(vm.state().detail.error(), u"Could not load competitor"_s);
        QCOMPARE(vm.title(), u"Rival"_s);
        QCOMPARE(vm.state().selectedPlatform, u"TWITTER"_s);
    }

    void onlyOpenableSourcesAreOpened()
    {
        CompetitorDetailViewModel vm("p1", services());
        const QList<std::pair<QString, bool>> sources { { "https://news.example/a", true },
            { "mailto:a@b.example", true }, { "file:///etc/passwd", false }, { "javascript:alert(1)", false },
            { "vesk://x", false }, { "", false } };
        for (const auto& [address, opens] : sources) {
            CompetitorActivityItem item;
            item.sourceUrl = address;
            QCOMPARE(vm.openActivity(item), opens);
        }
        QCOMPARE(_opened.size(), 2);
        CompetitorAccount facebook;
        facebook.platform = "FACEBOOK";
        facebook.platformHandle = "page";
        QVERIFY(!vm.openAccount(facebook));
        CompetitorAccount reddit;
        reddit.platform = "REDDIT";
        reddit.platformHandle = "spez";
        QVERIFY(vm.openAccount(reddit));
        QCOMPARE(_opened.last(), QUrl("https://www.reddit.com/user/spez"));
    }

    // --- The hub's section.

    void theSectionKeepsItsRowsWhenAReadFails()
    {
        servePersons({ person("p1", "Rival",
            { account("a1", "TWITTER", "r"), account("a2", "LINKEDIN", "in/r"),
                account("a3", "INSTAGRAM", "Rival") }) });
        CompetitorsSectionViewModel vm(services());
        vm.reload();
        QTRY_VERIFY(!vm.state().loading());
        QCOMPARE(vm.state().rows.size(), 3);
        QCOMPARE(vm.state().rows.at(1).handle, u"in/r"_s); // raw, as written
        QVERIFY(CompetitorsSectionViewModel::showsName(vm.state().rows.at(0)));
        QVERIFY(!CompetitorsSectionViewModel::showsName(vm.state().rows.at(2)));

        // An add succeeds but the re-read fails: the rows stay.
        _f->api.clearRoutes();
        _f->api.onJson("POST", "/competitors", 200, ok);
        _f->api.onJson("GET", "/competitors", 500, Json { { "status", "error" } });
        QVERIFY(runTask(vm.addAccount("TWITTER", "  @new  ", " ")));
        QTRY_COMPARE(_f->api.count("GET", "/competitors"), 1);
        JSON_EQ(Json::parse(_f->api.lastRequest("POST", "/competitors").body.toStdString()),
            (Json { { "platform", "TWITTER" }, { "handle", "@new" } })); // no cleaning here
        QVERIFY(fakeSettle());
        QCOMPARE(vm.state().rows.size(), 3);

        // Nothing is sent for an empty handle.
        QVERIFY(!runTask(vm.addAccount("TWITTER", "  ", "")));
        QCOMPARE(_f->api.count("POST", "/competitors"), 1);

        // A failed add: the toast, no re-read.
        _f->api.clearRoutes();
        _f->api.onJson("POST", "/competitors", 400, Json { { "status", "error" } });
        QVERIFY(!runTask(vm.addAccount("YOUTUBE", "x", "")));
        QCOMPARE(_toasts, QStringList { "error:Failed to add competitor|Please try again." });
    }

    void theSectionRemovesOneAccountAndRestoresOnFailure()
    {
        servePersons(
            { person("p1", "Rival", { account("a1", "TWITTER", "r"), account("a2", "LINKEDIN", "in/r") }) });
        _f->api.onJson("DELETE", "/competitors/a1", 500, Json { { "status", "error" } });
        _f->api.onJson("DELETE", "/competitors/a2", 200, ok);
        CompetitorsSectionViewModel vm(services());
        vm.reload();
        QTRY_VERIFY(!vm.state().loading());
        _confirmAnswer = true;
        vm.remove(vm.state().rows.at(1));
        QTRY_COMPARE(_f->api.count("DELETE", "/competitors/:id"), 1);
        QTRY_COMPARE(vm.state().rows.size(), 1);
        QCOMPARE(_asked.last().body, u"Remove Rival from your competitors?"_s);
        vm.remove(vm.state().rows.at(0));
        QTRY_COMPARE(_toasts, QStringList { "error:Failed to remove competitor|Please try again." });
        QCOMPARE(vm.state().rows.size(), 1);
        QCOMPARE(vm.state().rows.at(0).id, u"a1"_s);
    }

    // --- The detail page: a failure retries; a platform filter changes only
    // the activity under the detail built for the load.

    void theDetailRetriesAndFiltersWithoutRebuilding()
    {
        _f->api.onJson("GET", "/competitors/person/:id", 404, Json { { "status", "error" } });
        CompetitorDetailPage page("p1", services());
        page.resize(1000, 700);
        page.show();
        QTRY_COMPARE(page.faces()->phase(), LoadFaces::Phase::failed);
        auto* retry = page.faces()->currentFace()->findChild<TextActionButton*>();
        QVERIFY(retry);

        Json detail = person("p1", "Rival", { account("a1", "TWITTER", "r") });
        detail["activity"]
            = Json::array({ Json { { "title", "t1" }, { "source", "NEW_TWEET" }, { "platform", "twitter" } },
                Json { { "title", "i1" }, { "source", "x" }, { "platform", "instagram" } } });
        _f->api.onJson(
            "GET", "/competitors/person/:id", 200, Json { { "status", "success" }, { "data", detail } });
        Q_EMIT retry->activated();
        QTRY_COMPARE(page.faces()->phase(), LoadFaces::Phase::content);
        const auto labelled = [&page](const QString& text) -> KitLabel* {
            for (KitLabel* label : page.faces()->content()->findChildren<KitLabel*>()) {
                if (label->text() == text)
                    return label;
            }
            return nullptr;
        };
        const QPointer<KitLabel> name = labelled(u"Rival"_s);
        QVERIFY(name);
        QVERIFY(labelled(u"t1"_s));
        page.viewModel()->selectPlatform("INSTAGRAM");
        QCoreApplication::processEvents();
        QTRY_VERIFY(!labelled(u"t1"_s));
        QVERIFY(labelled(u"i1"_s));
        QVERIFY(name); // the same header, not a new one
        QCOMPARE(labelled(u"Rival"_s), name.data());
    }

    // --- The page: cards built once, shown and hidden by the search.

    void thePageBuildsItsCardsOnceAndTheSearchOnlyHidesThem()
    {
        servePersons({ person("p1", "Rival Corp", { account("a1", "TWITTER", "rivalco") }),
            person("p2", "Jane", { account("a2", "INSTAGRAM", "janedoe", "Main rival") }),
            person("p3", "Bob", { account("a3", "LINKEDIN", "in/bobby") }) });
        CompetitorsPage page(services());
        page.resize(1000, 700);
        page.show();
        QTRY_COMPARE(page.cards().size(), 3);
        const QList<QWidget*> built = page.cards();
        const auto shown = [&page] {
            int n = 0;
            for (QWidget* card : page.cards())
                n += card->isHidden() ? 0 : 1;
            return n;
        };
        QCOMPARE(shown(), 3);
        page.viewModel()->setSearchText("riv");
        QCOMPARE(shown(), 2);
        QVERIFY(page.cards().at(2)->isHidden());
        page.viewModel()->setSearchText("");
        QCOMPARE(shown(), 3);
        QCOMPARE(page.cards(), built); // the same widgets, not new ones
        QCOMPARE(CompetitorsPage::columnsFor(720), 2);
        QCOMPARE(CompetitorsPage::columnsFor(719), 1);
    }

    // Every channel chip carries its platform's mark: the logo, or the
    // monogram where the application ships no picture; never the globe of
    // a platform without an entry.
    void theChannelChipsShowThePlatformsMarkNotAGlobe()
    {
        servePersons({ person("p1", "Rival Corp",
            { account("a1", "INSTAGRAM", "rivalco"), account("a2", "YOUTUBE", "rivalco"),
                account("a3", "LINKEDIN", "company/rival"), account("a4", "TWITTER", "rivalco") }) });
        CompetitorsPage page(services());
        page.resize(1000, 700);
        page.show();
        QTRY_COMPARE(page.cards().size(), 1);
        const QList<QWidget*> glyphs = page.findChildren<QWidget*>(u"platformGlyph"_s);
        QStringList keys;
        for (QWidget* glyph : glyphs)
            keys << glyph->property("providerKey").toString();
        keys.sort();
        QCOMPARE(keys, (QStringList { u"instagram"_s, u"linkedin"_s, u"x"_s, u"youtube"_s }));
        // What a globe looks like at each glyph's size and colour.
        QWidget* first = glyphs.first();
        QTRY_VERIFY(first->width() > 0);
        QImage globe(first->size() * first->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
        globe.setDevicePixelRatio(first->devicePixelRatio());
        for (QWidget* glyph : glyphs) {
            globe.fill(Qt::transparent);
            QPainter painter(&globe);
            painter.setRenderHint(QPainter::Antialiasing);
            const QImage drawn = glyph->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const QString key = glyph->property("providerKey").toString();
            const QString platform = key == u"x"_s ? u"TWITTER"_s : key.toUpper();
            ProviderIcons::paint(painter, QRectF(QPointF(0, 0), QSizeF(glyph->size())), u"no-such-platform"_s,
                competitor_presentation::platformAccent(platform));
            painter.end();
            QVERIFY2(drawn != globe, qPrintable(glyph->property("providerKey").toString()));
        }
    }

    void theGridPlacesTheShownCardsInOrderAndFollowsTheirSizes()
    {
        QWidget window;
        auto* grid = new CardGrid(&window);
        grid->setSpacing(10);
        grid->setColumns(2);
        QList<QWidget*> cards;
        for (int height : { 30, 50, 40 }) {
            auto* card = new QWidget;
            card->setFixedHeight(height);
            grid->addCard(card);
            cards << card;
        }
        grid->setGeometry(0, 0, 410, 200);
        window.show();
        QVERIFY(cards.at(0)->isHidden()); // nothing shown before it is asked
        grid->showCards({ 2, 0, 1 });
        QCOMPARE(cards.at(2)->geometry(), QRect(0, 0, 200, 40));
        QCOMPARE(cards.at(0)->geometry(), QRect(210, 0, 200, 30));
        QCOMPARE(cards.at(1)->geometry(), QRect(0, 50, 200, 50)); // under the row's tallest card
        QCOMPARE(grid->heightForWidth(410), 100);
        grid->showCards({ 1 });
        QVERIFY(cards.at(0)->isHidden() && cards.at(2)->isHidden() && !cards.at(1)->isHidden());
        QCOMPARE(cards.at(1)->geometry(), QRect(0, 0, 200, 50));
        QCOMPARE(grid->heightForWidth(410), 50);
        cards.at(1)->setFixedHeight(70); // a card asking for a new size is measured again
        QTRY_COMPARE(cards.at(1)->height(), 70);
        QTRY_COMPARE(grid->heightForWidth(410), 70);
        grid->setColumns(1);
        grid->showCards({ 0, 1 });
        QCOMPARE(cards.at(1)->geometry(), QRect(0, 40, 410, 70));
    }

    // With the view first, a change toggles the cards in and near the view
    // at once and the others on later turns; a scroll finds no card in the
    // wrong state, and a card left to hide is out of the grid meanwhile.
    void theGridChangesTheCardsInViewFirstAndTheRestAfter()
    {
        QScrollArea area;
        area.setWidgetResizable(true);
        area.resize(300, 200);
        auto* grid = new CardGrid;
        grid->setViewFirst(true);
        grid->setSpacing(0);
        QList<QWidget*> cards;
        QList<int> all;
        for (int i = 0; i < 60; ++i) {
            auto* card = new QWidget;
            card->setFixedHeight(50);
            grid->addCard(card);
            cards << card;
            all << i;
        }
        area.setWidget(grid);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        const int view = area.viewport()->height();
        const auto wrong = [&](int from, int to, const QList<int>& shown) {
            QStringList out;
            for (int i = from; i < to; ++i) {
                if (cards.at(i)->isHidden() == shown.contains(i))
                    out << QString::number(i);
            }
            return out.join(u',');
        };
        grid->showCards(all);
        // The view and half a view below it, at once.
        const int near = (view + view / 2) / 50;
        QCOMPARE(wrong(0, near, all), QString());
        QVERIFY(grid->pendingCards() > 0);
        QVERIFY(cards.last()->isHidden());
        QTRY_COMPARE(grid->pendingCards(), 0);

        // Only the even cards: those near the top at once, the odd ones
        // further down out of the grid until they are hidden.
        QList<int> even;
        for (int i = 0; i < 60; i += 2)
            even << i;
        grid->showCards(even);
        QCOMPARE(wrong(0, near, even), QString());
        QVERIFY(grid->pendingCards() > 0);
        for (int i = 1; i < 60; i += 2) {
            if (!cards.at(i)->isHidden())
                QVERIFY(!cards.at(i)->geometry().intersects(grid->rect()));
        }
        // A jump to the end: the cards there are right before it paints.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(grid->height(), 30 * 50);
        QVERIFY(grid->pendingCards() > 0);
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
        const QRect seen(0, area.verticalScrollBar()->value(), grid->width(), view);
        int showing = 0;
        for (int i = 0; i < 60; ++i) {
            if (!cards.at(i)->geometry().intersects(seen))
                continue;
            QCOMPARE(cards.at(i)->isHidden(), !even.contains(i));
            showing += cards.at(i)->isHidden() ? 0 : 1;
        }
        QVERIFY(showing >= view / 50);
        QCOMPARE(cards.at(even.last())->geometry(), QRect(0, 29 * 50, grid->width(), 50));
        QTRY_COMPARE(grid->pendingCards(), 0);
        QCOMPARE(wrong(0, 60, even), QString());
    }

    // A card's remembered height follows its content and the grid's width:
    // a card whose text grows, or a narrower grid, is measured again and the
    // cards below move; back at a width, the height there holds.
    void theGridMeasuresACardAgainWhenItsContentOrTheWidthChanges()
    {
        QWidget window;
        auto* grid = new CardGrid(&window);
        grid->setSpacing(0);
        QList<MeasuredCard*> cards;
        for (int i = 0; i < 3; ++i) {
            auto* card = new MeasuredCard(u"Card %1"_s.arg(i));
            grid->addCard(card);
            cards << card;
        }
        grid->setGeometry(0, 0, 400, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto settle = [] {
            for (int pass = 0; pass < 3; ++pass)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        };
        grid->showCards({ 0 });
        settle();
        const int oneLine = cards.at(0)->height();
        QVERIFY(oneLine > 0);
        grid->showCards({ 0, 1, 2 });
        settle();
        grid->showCards({ 2, 0 });
        settle();
        QCOMPARE(cards.at(2)->geometry().top(), 0);
        QCOMPARE(cards.at(0)->geometry().top(), cards.at(2)->height());

        // New content: measured again, taller, and the cards below move.
        cards.at(2)->setText(
            u"A longer text that wraps over several lines of this narrow card. "_s.repeated(6));
        settle();
        QTRY_VERIFY(cards.at(2)->height() > 2 * oneLine);
        QCOMPARE(cards.at(0)->geometry().top(), cards.at(2)->height());
        const int wrappedAt400 = cards.at(2)->height();

        // Half the width: the wrapped card is measured at it and grows.
        const int before = cards.at(2)->measured;
        grid->setGeometry(0, 0, 200, 600);
        settle();
        QVERIFY(cards.at(2)->measured > before);
        QTRY_VERIFY(cards.at(2)->height() > wrappedAt400);
        QCOMPARE(cards.at(2)->height(), cards.at(2)->heightForWidth(200));
        // Back to the first width: the height there again.
        grid->setGeometry(0, 0, 400, 600);
        settle();
        QCOMPARE(cards.at(2)->height(), wrappedAt400);
        QCOMPARE(cards.at(0)->geometry().top(), wrappedAt400);
    }

    // --- The tracker registry (shared with the hub).

    void theTrackerRegistry()
    {
        QStringList keys;
        for (const TrackerType& type : tracker_types::all())
            keys << type.key;
        QCOMPARE(keys, (QStringList { "news", "twitter", "youtube", "facebook", "instagram", "reddit" }));
        QCOMPARE(tracker_types::hubRows().size(), 5);
        const TrackerType youtube = tracker_types::forKey("youtube");
        QCOMPARE(youtube.listTitle(), u"Youtube Tracker"_s);
        QCOMPARE(youtube.formTitle(), u"Add Youtube Tracker"_s);
        QCOMPARE(youtube.rowTitle, u"YouTube"_s);
        QCOMPARE(youtube.deleteRule, TrackerDeleteRule::idInPathAndBody);
        QCOMPARE(tracker_types::forKey("news").deleteRule, TrackerDeleteRule::idInBody);
        JSON_EQ(tracker_types::forKey("facebook").requestBody(" n ", " https://fb.com/p ", "d"),
            (Json { { "pageUrl", "https://fb.com/p" } }));
        JSON_EQ(tracker_types::forKey("news").requestBody(" n ", " https://a.b/rss ", " d "),
            (Json { { "name", "n" }, { "url", "https://a.b/rss" }, { "description", "d" } }));
        const TrackerType other = tracker_types::forKey("podcast");
        QVERIFY(!other.isKnown());
        QCOMPARE(other.urlLabel, u"URL"_s);
        QVERIFY(!tracker_types::find("podcast"));
    }

    void theTrackerAddressCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https with path") << " https://news.example/rss.xml " << true;
        QTest::newRow("http without path") << "http://news.example" << false;
        QTest::newRow("http with path") << "http://news.example/rss" << true;
        QTest::newRow("only the root path") << "https://news.example/" << true;
        QTest::newRow("site without path, padded") << "  https://news.example  " << false;
        QTest::newRow("bare path") << "/rss.xml" << false;
        QTest::newRow("no scheme") << "news.example/rss" << false;
        QTest::newRow("file") << "file:///etc/rss" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("scheme without host") << "https:///path" << false;
        QTest::newRow("blank") << "   " << false;
    }
    void theTrackerAddressCheck()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(tracker_types::isTrackableUrl(text), accepted);
    }

private:
    void servePersonsAfterFirst(const QList<Json>& later)
    {
        _f->api.clearRoutes();
        servePersons(later);
        _f->api.onJson("DELETE", "/competitors/a1", 200, ok);
        _f->api.onJson("DELETE", "/competitors/a2", 500, Json { { "status", "error" } });
    }
};

VESK_TEST_MAIN(TstCompetitors)
#include "tst_competitors.moc"
