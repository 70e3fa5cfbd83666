#include "auth/auth_fixture.h"
#include "config/brand_config.h"
#include "data/connections/preference_repositories.h"
#include "fake_wait.h"
#include "features/settings/copy_ids_view_model.h"
#include "features/settings/notifications_settings_page.h"
#include "features/settings/notifications_settings_view_model.h"
#include "features/settings/privacy_view_model.h"
#include "features/settings/push_diagnostics.h"
#include "features/settings/push_diagnostics_page.h"
#include "features/settings/quiet_period.h"
#include "features/settings/relevance_slider.h"
#include "features/settings/settings_pages.h"
#include "features/settings/settings_parts.h"
#include "features/settings/settings_services.h"
#include "features/settings/setup_hub.h"
#include "net/net_fixture.h"
#include "recording_presenter.h"
#include "shell/app_scaffold.h"
#include "shell/shell_icons.h"
#include "test_environment.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_section_card.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_image_source.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/theme_provider.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QClipboard>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <deque>

namespace {

// A quiet period fired by the test.
class ManualQuietPeriod : public QuietPeriod {
public:
    explicit ManualQuietPeriod(std::function<void()>* slot)
        : _slot(slot)
    { }
    void restart(std::chrono::milliseconds period, std::function<void()> fire) override
    {
        lastPeriod = period;
        *_slot = std::move(fire);
        ++restarts;
    }
    void cancel() override { *_slot = {}; }
    bool isRunning() const override { return bool(*_slot); }
    std::chrono::milliseconds lastPeriod {};
    int restarts = 0;

private:
    std::function<void()>* _slot;
};

// One update the test answers when it likes.
class Gate : public QObject {
    Q_OBJECT
public:
    Json body;
    std::optional<NotificationPrefs> reply; // nothing: the update fails
    void release() { Q_EMIT released(); }
Q_SIGNALS:
    void released();
};

QCoro::Task<> pause()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(10));
}

struct Recorder {
    RecordingPresenter recorder;
    QStringList& shown = recorder.shown; // "<variant>:<title>"
    QList<std::pair<QString, bool>> copied;
    std::function<void()> quiet; // the running quiet period's action
    std::deque<Gate*> gates; // updates in the order they were sent
    std::optional<bool> callNotesReply;
    bool callNotesFetchFails = false;
    std::optional<NotificationPreferencesResponse> loadReply;
    QList<bool> callNotesSent;
    std::optional<QString> token = QStringLiteral("secret-token-123");
    int tokenReads = 0;
    std::optional<bool> passwordOutcome = true; // nothing: throws
    QList<std::pair<QString, QString>> passwords;

    ~Recorder() { qDeleteAll(gates); }

    void fire()
    {
        if (auto f = std::exchange(quiet, {}))
            f();
    }

    SettingsServices services()
    {
        SettingsServices s;
        recorder.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            return RecordingPresenter::variantName(toast.variant) + QLatin1Char(':') + toast.title;
        };
        s.presenter = recorder.presenter();
        s.copyText = [this](const QString& text, bool secret) { copied << std::pair { text, secret }; };
        s.quietPeriod = [this] { return std::make_unique<ManualQuietPeriod>(&quiet); };
        s.updateNotifications = [this](Json patch) -> QCoro::Task<NotificationPrefs> {
            auto* gate = new Gate;
            gate->body = patch;
            gates.push_back(gate);
            co_await qCoro(gate, &Gate::released);
            if (!gate->reply)
                throw NotificationPreferencesException(
                    QStringLiteral("I couldn't save that change. Try again in a moment."));
            co_return *gate->reply;
        };
        s.fetchNotifications = [this]() -> QCoro::Task<NotificationPreferencesResponse> {
            if (!loadReply)
                throw std::runtime_error("offline");
            co_return *loadReply;
        };
        s.fetchCallNotes = [this]() -> QCoro::Task<bool> {
            if (callNotesFetchFails)
                throw VoicePreferencesException(QStringLiteral("no"));
            co_return true;
        };
        s.updateCallNotes = [this](bool disclose) -> QCoro::Task<bool> {
            callNotesSent << disclose;
            co_await pause();
            if (!callNotesReply)
                throw std::runtime_error("offline");
            co_return *callNotesReply;
        };
        s.accessToken = [this]() -> QCoro::Task<std::optional<QString>> {
            ++tokenReads;
            co_await pause();
            co_return token;
        };
        s.changePassword = [this](QString current, QString next) -> QCoro::Task<bool> {
            passwords << std::pair { current, next };
            co_await pause();
            if (!passwordOutcome)
                throw std::runtime_error("socket closed");
            co_return *passwordOutcome;
        };
        return s;
    }
};

NotificationCategoryCatalogEntry entry(const char* key, std::optional<qint64> floor = std::nullopt,
    bool configurable = true, bool alwaysFires = false)
{
    NotificationCategoryCatalogEntry e;
    e.key = QString::fromLatin1(key);
    e.label = e.key.toUpper();
    e.defaultChannels = CategoryPrefs { true, true, false, std::nullopt };
    e.defaultMinRelevance = floor;
    e.userConfigurable = configurable;
    e.alwaysFires = alwaysFires;
    return e;
}

NotificationPreferencesResponse loaded()
{
    NotificationPreferencesResponse r;
    r.prefs.categories.insert(QStringLiteral("alerts"), CategoryPrefs { true, false, true, 3 });
    r.prefs.categories.insert(QStringLiteral("hidden"), CategoryPrefs { false, false, false, std::nullopt });
    r.catalog = { entry("alerts", 7, true, true), entry("feed", 8), entry("hidden", std::nullopt, false),
        entry("tips") };
    return r;
}

} // namespace

class TstSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void passwordChecks_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("refusal"); // empty: sent
        QTest::newRow("no new password") << ""
                                         << "abcdef"
                                         << "Please fill in all required fields";
        QTest::newRow("no confirmation") << "abcdef"
                                         << ""
                                         << "Please fill in all required fields";
        QTest::newRow("differ before length") << "abcde"
                                              << "abcdx"
                                              << "New passwords do not match";
        QTest::newRow("five characters") << "abcde"
                                         << "abcde"
                                         << "Password must be at least 6 characters long";
        QTest::newRow("trailing blank must match") << "abcdef "
                                                   << "abcdef"
                                                   << "New passwords do not match";
        QTest::newRow("trailing blank counted") << "abcde "
                                                << "abcde "
                                                << "";
        QTest::newRow("six characters") << "abcdef"
                                        << "abcdef"
                                        << "";
        // Length in UTF-16 code units: two emoji are four units.
        QTest::newRow("surrogate pairs") << "😀😀😀"
                                         << "😀😀😀"
                                         << "";
    }
    void passwordChecks()
    {
        QFETCH(QString, next);
        QFETCH(QString, confirmation);
        QFETCH(QString, refusal);
        QCOMPARE(privacy::refusal(next, confirmation).value_or(QString()), refusal);
    }

    void passwordChangeOutcomes_data()
    {
        QTest::addColumn<int>("outcome"); // 1 true, 0 false, -1 throws
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("changed") << 1 << "success:Password changed successfully!" << true;
        QTest::newRow("refused") << 0
                                 << "error:Failed to change password. Please check your current password."
                                 << false;
        QTest::newRow("failed") << -1 << "error:An error occurred. Please try again." << false;
    }
    void passwordChangeOutcomes()
    {
        QFETCH(int, outcome);
        QFETCH(QString, toast);
        QFETCH(bool, cleared);
        Recorder r;
        r.passwordOutcome = outcome < 0 ? std::nullopt : std::optional<bool>(outcome == 1);
        PrivacyViewModel model(r.services());
        model.setNext(QStringLiteral("secret1 "));
        model.setConfirmation(QStringLiteral("secret1 "));
        model.submit();
        QVERIFY(model.state().updating);
        QVERIFY(!model.canSubmit());
        model.submit(); // a second press while updating starts nothing
        QTRY_VERIFY(!model.state().updating);
        // The current password goes as typed, empty here; the new one keeps its blank.
        QCOMPARE(
            r.passwords, (QList<std::pair<QString, QString>> { { QString(), QStringLiteral("secret1 ") } }));
        QCOMPARE(r.shown, QStringList { toast });
        QCOMPARE(model.state().next.isEmpty(), cleared);
        QCOMPARE(model.state().confirmation.isEmpty(), cleared);
    }

    void passwordChangeIsRedactedInTheLog()
    {
        AuthFixture f;
        QVERIFY(f.start());
        f.auth.onJson("POST", "/auth/update-password", 200, Json::object());
        Recorder r;
        SettingsServices services = r.services();
        services.changePassword = [&f](QString current, QString next) {
            return f.service->changePassword(std::move(current), std::move(next));
        };
        PrivacyViewModel model(services);
        model.setNext(QStringLiteral("Swordfish-42"));
        model.setConfirmation(QStringLiteral("Swordfish-42"));
        model.submit();
        QTRY_VERIFY(!model.state().updating);
        QCOMPARE(r.shown, QStringList { QStringLiteral("success:Password changed successfully!") });
        const FakeRequest sent = f.auth.lastRequest("POST", "/auth/update-password");
        QCOMPARE(sent.json()["currentPassword"], Json(""));
        QCOMPARE(sent.json()["newPassword"], Json("Swordfish-42"));
        const QString log = f.debugLines.join(QLatin1Char('\n'));
        QVERIFY2(log.contains(QStringLiteral("update-password")), qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("Swordfish-42")), qPrintable(log));
    }

    void copyRows_data()
    {
        QTest::addColumn<QString>("id"); // "-": none
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("idShown");
        QTest::addColumn<bool>("idEnabled");
        QTest::addColumn<QString>("idMessage");
        QTest::addColumn<QString>("versionShown");
        QTest::addColumn<bool>("versionEnabled");
        QTest::newRow("leader without a name") << "leader-1"
                                               << "Leader"
                                               << "2.4.0 (88)"
                                               << "leader-1" << true << "Copied Leader's User ID"
                                               << "2.4.0 (88)" << true;
        QTest::newRow("own account without a name") << "u1"
                                                    << "You"
                                                    << ""
                                                    << "u1" << true << "Copied You's User ID"
                                                    << "—" << false;
        QTest::newRow("nobody signed in") << "-"
                                          << "You"
                                          << "1.0"
                                          << "—" << false << "Copied You's User ID"
                                          << "1.0" << true;
    }
    void copyRows()
    {
        QFETCH(QString, id);
        QFETCH(QString, owner);
        QFETCH(QString, version);
        QFETCH(QString, idShown);
        QFETCH(bool, idEnabled);
        QFETCH(QString, idMessage);
        QFETCH(QString, versionShown);
        QFETCH(bool, versionEnabled);
        const DiagnosticsActions::CopyTarget target {
            id == QLatin1String("-") ? std::nullopt : std::optional<QString>(id), owner
        };
        const QList<CopyRow> rows = copy_ids::rows(target, version, false);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).shownValue, idShown);
        QCOMPARE(rows.at(0).enabled, idEnabled);
        QCOMPARE(rows.at(0).successMessage, idMessage);
        QCOMPARE(rows.at(1).shownValue, QStringLiteral("••••••••••••"));
        QVERIFY(rows.at(1).enabled);
        QCOMPARE(rows.at(2).shownValue, versionShown);
        QCOMPARE(rows.at(2).enabled, versionEnabled);
    }

    void tokenIsReadOnTapAndOnlyCopied()
    {
        Recorder r;
        SettingsServices services = r.services();
        services.copyTarget = [] {
            return DiagnosticsActions::CopyTarget { QStringLiteral("u1"), QStringLiteral("Ann") };
        };
        services.appVersion = [] { return QString(); };
        CopyIdsViewModel model(services);
        QCOMPARE(r.tokenReads, 0);
        model.copy(CopyRow::Kind::token);
        QVERIFY(model.rows().at(1).busy);
        model.copy(CopyRow::Kind::token); // busy: ignored
        QTRY_VERIFY(!model.state().tokenBusy);
        QCOMPARE(r.tokenReads, 1);
        QCOMPARE(
            r.copied, (QList<std::pair<QString, bool>> { { QStringLiteral("secret-token-123"), true } }));
        QCOMPARE(r.shown, QStringList { QStringLiteral("success:Copied Auth Token") });
        for (const CopyRow& row : model.rows())
            QVERIFY(!row.shownValue.contains(QStringLiteral("secret")));

        // No token stored: nothing copied.
        r.token = QString();
        model.copy(CopyRow::Kind::token);
        QTRY_COMPARE(r.tokenReads, 2);
        QTRY_COMPARE(r.shown.size(), 2);
        QCOMPARE(r.shown.last(), QStringLiteral("error:No value to copy"));
        QCOMPARE(r.copied.size(), 1);

        // A disabled row (no version) does nothing; the id row copies its value.
        model.copy(CopyRow::Kind::version);
        model.copy(CopyRow::Kind::userId);
        QCOMPARE(r.copied.last(), (std::pair { QStringLiteral("u1"), false }));
        QCOMPARE(r.shown.last(), QStringLiteral("success:Copied Ann's User ID"));
    }

    void secretClipboardIsMarkedAndCleared()
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        copySecretToClipboard(QStringLiteral("tok-1"), std::chrono::milliseconds(50));
        const QMimeData* data = clipboard->mimeData();
        QVERIFY(data);
        QCOMPARE(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
        QCOMPARE(clipboard->text(), QStringLiteral("tok-1"));
        QTRY_COMPARE(clipboard->text(), QString());
        // Something else copied meanwhile stays.
        copySecretToClipboard(QStringLiteral("tok-2"), std::chrono::milliseconds(50));
        clipboard->setText(QStringLiteral("mine"));
        QTest::qWait(120);
        QCOMPARE(clipboard->text(), QStringLiteral("mine"));
    }

    void diagnosticsRows_data()
    {
        QTest::addColumn<QString>("role"); // "-": none
        QTest::addColumn<bool>("upload");
        QTest::newRow("admin") << "ADMIN" << true;
        QTest::newRow("admin, lower case") << "admin" << true;
        QTest::newRow("debug") << "Debug" << true;
        QTest::newRow("user") << "USER" << false;
        QTest::newRow("no role") << "-" << false;
    }
    void diagnosticsRows()
    {
        QFETCH(QString, role);
        QFETCH(bool, upload);
        const QList<copy_ids::DiagnosticsRow> rows = copy_ids::diagnosticsRows(
            role == QLatin1String("-") ? std::nullopt : std::optional<QString>(role));
        QCOMPARE(rows.size(), upload ? 4 : 3);
        QCOMPARE(rows.first().title == QLatin1String("Upload Logs"), upload);
        QCOMPARE(rows.last().title, QStringLiteral("New Flow"));
    }

    void setupHubRows()
    {
        MenuCounts counts;
        counts.goals = 3;
        MenuItem counted { QStringLiteral("Goals"), QStringLiteral("/goals"), {}, QStringLiteral("goals"), {},
            {} };
        QCOMPARE(setup_hub::badge(counted, counts), std::optional<qint64>(3));
        counts.goals = 0;
        QCOMPARE(setup_hub::badge(counted, counts), std::nullopt);
        counted.countKey = QStringLiteral("no-such-key");
        QCOMPARE(setup_hub::badge(counted, MenuCounts::empty()), std::nullopt);

        User named;
        named.email = QStringLiteral("ann@x.org");
        named.name = QStringLiteral("  ann lee ");
        const auto a = setup_hub::identity(named);
        QCOMPARE(a->title, QStringLiteral("ann lee"));
        QCOMPARE(a->subtitle, std::optional(QStringLiteral("ann@x.org")));
        QCOMPARE(a->initial, QStringLiteral("A"));
        User bare;
        bare.email = QStringLiteral("zed@x.org");
        bare.name = QStringLiteral("   ");
        const auto b = setup_hub::identity(bare);
        QCOMPARE(b->title, QStringLiteral("zed@x.org"));
        QCOMPARE(b->subtitle, std::nullopt);
        QCOMPARE(b->initial, QStringLiteral("Z"));
        QVERIFY(!setup_hub::identity(std::nullopt));
    }

    void setupHubPermissions()
    {
        const QList<MenuSection> all = menu_sections::setupMenuSections();
        QCOMPARE(menu_sections::filterByPermission(all, [](const QString&) { return true; }).size(), 6);
        auto configurations = [](const QList<MenuSection>& sections) -> std::optional<QStringList> {
            for (const MenuSection& s : sections) {
                if (s.title == QLatin1String("YOUR CONFIGURATIONS")) {
                    QStringList labels;
                    for (const MenuItem& i : s.items)
                        labels << i.label;
                    return labels;
                }
            }
            return std::nullopt;
        };
        const auto brandOnly = menu_sections::filterByPermission(
            all, [](const QString& key) { return key != QLatin1String("messaging_view"); });
        QCOMPARE(configurations(brandOnly), std::optional(QStringList { QStringLiteral("Brand Kit") }));
        const auto neither = menu_sections::filterByPermission(all, [](const QString& key) {
            return key != QLatin1String("messaging_view") && key != QLatin1String("brand_kit_view");
        });
        QCOMPARE(configurations(neither), std::nullopt);
    }

    void setupHubPageFollowsTheCounts()
    {
        User user;
        user.email = QStringLiteral("ann@x.org");
        MobileSetupPage::Sources sources;
        sources.user = [user] { return std::optional<User>(user); };
        QStringList pushed;
        sources.push = [&pushed](const QString& route) { pushed << route; };
        MobileSetupPage page(sources);
        QCOMPARE(page.sectionCount(), 6);
        // Each row draws its entry's own glyph, as the setup menu does, not
        // one generic icon on every row.
        int rows = 0;
        for (const ElegantListSectionCard* card : page.findChildren<ElegantListSectionCard*>()) {
            for (const ElegantListRow& row : card->rows()) {
                ++rows;
                const bool picture = KitIcons::svgExists(row.iconAsset);
                const bool glyph = shell_icons::glyphFor(row.iconAsset) != KitIcon::none
                    && row.fallbackIcon == shell_icons::glyphFor(row.iconAsset);
                QVERIFY2(picture || glyph, qPrintable(row.title + QStringLiteral(": ") + row.iconAsset));
            }
        }
        QVERIFY(rows > 6);
    }

    // The identity card shows the picture at the avatar address once it
    // arrives; no address, or one that gives no picture, keeps the initial.
    void setupHubAvatarPicture()
    {
        QStringList asked;
        KitImageSource::setFetcher([&asked](const QUrl& url, QObject*, KitImageSource::Done done) {
            asked << url.toString();
            QImage picture;
            if (url.path().endsWith(QLatin1String(".png"))) {
                picture = QImage(40, 30, QImage::Format_ARGB32);
                picture.fill(Qt::red);
            }
            QTimer::singleShot(0, [done, picture] { done(picture); });
        });
        const auto avatarOf = [](const std::optional<QString>& address) {
            User user;
            user.name = QStringLiteral("Ann");
            user.avatar = address;
            MobileSetupPage::Sources sources;
            sources.user = [user] { return std::optional<User>(user); };
            sources.sections = [] { return QList<MenuSection> {}; };
            sources.push = [](const QString&) {};
            auto page = std::make_unique<MobileSetupPage>(sources);
            return page;
        };
        auto withPicture = avatarOf(QStringLiteral(" https://media.example.org/ann.png "));
        auto* avatar = withPicture->findChild<SetupHubAvatar*>();
        QVERIFY(avatar);
        QTRY_VERIFY(avatar->showsPicture());
        QImage drawn(avatar->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        avatar->render(&drawn);
        QCOMPARE(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(Qt::red));

        auto broken = avatarOf(QStringLiteral("https://media.example.org/not-a-picture"));
        auto blank = avatarOf(QStringLiteral("   "));
        QCOMPARE(asked,
            (QStringList { QStringLiteral("https://media.example.org/ann.png"),
                QStringLiteral("https://media.example.org/not-a-picture") }));
        QVERIFY(fakeSettle()); // the failed fetch has answered
        QVERIFY(!broken->findChild<SetupHubAvatar*>()->showsPicture());
        QVERIFY(!blank->findChild<SetupHubAvatar*>()->showsPicture());
        KitImageSource::setFetcher({});
    }

    // The push page's top bar: run the checks again, and open the dashboard.
    void pushDiagnosticsOpensTheDashboard()
    {
        NetFixture net;
        QVERIFY(net.start());
        PushDiagnosticsViewModel::Services services;
        services.client = net.client.get();
        services.failedNotifications = [] { return QList<Json> {}; };
        QStringList opened;
        services.open = [&opened](const QString& location) { opened << location; };
        PushDiagnosticsPage page(services);
        page.resize(800, 700);
        page.show();
        QTRY_VERIFY(!page.viewModel()->state().busy);
        QVERIFY(page.dashboardButton()->isVisibleTo(&page));
        QCOMPARE(page.dashboardButton()->toolTip(), QStringLiteral("Open dashboard"));
        Q_EMIT page.dashboardButton()->activated();
        QCOMPARE(opened, QStringList { QStringLiteral("/dashboard") });
    }

    void pushDiagnosticsLog()
    {
        NetFixture net;
        QVERIFY(net.start());
        net.api.onJson("POST", "/push-notification/verify-credentials", 200,
            Json { { "status", "success" }, { "data", { { "projectId", "<b>stand-in</b>" } } } });
        net.api.onJson("POST", "/push-notification/send-test", 400,
            Json { { "status", "error" }, { "message", "No device token" } });
        PushDiagnosticsViewModel::Services services;
        services.client = net.client.get();
        services.failedNotifications = [] { return QList<Json> {}; };
        QStringList simulated;
        services.simulate = [&simulated](const QString& title, const QString& body, NotificationType) {
            simulated << title + QLatin1Char('|') + body;
        };
        services.now = [] { return QDateTime(QDate(2026, 12, 27), QTime(9, 5)); };
        PushDiagnosticsViewModel model(services);
        model.start();
        QTRY_VERIFY(!model.state().busy);
        QCOMPARE(model.state().lines,
            (QStringList { QStringLiteral("📊 Running initial FCM diagnostics..."),
                QStringLiteral("✅ Initial diagnostics complete"), QStringLiteral("📱 Build mode: null"),
                QStringLiteral("🔧 Platform: desktop"), QStringLiteral("⚠️ FCM token not available"),
                QStringLiteral("📋 Loading failed notifications history..."),
                QStringLiteral("✅ Loaded 0 failed notification records") }));

        model.testNotificationType(NotificationType::NEW_TWEET);
        QCOMPARE(simulated,
            QStringList { QStringLiteral("NEW_TWEET Test|This is a test notification for NEW_TWEET") });
        QCOMPARE(model.state().lines.mid(7),
            (QStringList { QStringLiteral("🔔 Testing NEW_TWEET notification locally..."),
                QStringLiteral("✅ Local NEW_TWEET notification created"),
                QStringLiteral("📱 Tap the notification to test navigation") }));

        const qsizetype before = model.state().lines.size();
        model.sendTestNotification();
        QVERIFY(model.state().busy);
        model.verifyServerCredentials(); // busy: refused
        QTRY_VERIFY(!model.state().busy);
        const QStringList sent = model.state().lines.mid(before);
        QCOMPARE(sent.first(), QStringLiteral("🔔 Sending test notification..."));
        QCOMPARE(sent.at(1), QStringLiteral("❌ Test notification failed"));
        QVERIFY2(sent.at(2).startsWith(QStringLiteral("❌ Error: ")), qPrintable(sent.at(2)));
        QCOMPARE(sent.size(), 3);
        const Json body = net.api.lastRequest("POST", "/push-notification/send-test").json();
        QCOMPARE(body,
            (Json { { "deviceToken", nullptr }, { "platform", "ANDROID" }, { "environment", nullptr } }));
        QCOMPARE(net.api.count("POST", "/push-notification/verify-credentials"), 0);

        model.verifyServerCredentials();
        QTRY_VERIFY(!model.state().busy);
        QCOMPARE(model.state().lines.last(),
            QStringLiteral("📊 Server response: {\"projectId\":\"<b>stand-in</b>\"}"));
        QCOMPARE(net.api.lastRequest("POST", "/push-notification/verify-credentials").json()["platform"],
            Json("desktop"));

        model.requestPermissions();
        QTRY_VERIFY(!model.state().busy);
        QVERIFY(model.state().lines.last().startsWith(QStringLiteral("❌ Error requesting permissions: ")));

        QCOMPARE(push_diagnostics::recordTime(Json { { "timestamp", "2026-03-05T07:08:00" } }, QDateTime()),
            QStringLiteral("Time: 5/3 7:8"));
    }

    void notificationPageShowsItsCards()
    {
        Recorder r;
        r.loadReply = loaded();
        NotificationsSettingsPage page(r.services());
        page.resize(1000, 900);
        page.show();
        QTRY_VERIFY(page.viewModel()->state().prefs.isSettled());
        QVERIFY(fakeSettle());
        const QList<KitLabel*> labels = page.findChildren<KitLabel*>();
        QStringList shown;
        for (KitLabel* label : labels) {
            if (qEnvironmentVariableIsSet("G54_DEBUG"))
                qDebug() << label->text() << label->isVisibleTo(&page) << label->geometry()
                         << label->parentWidget()->geometry()
                         << label->parentWidget()->parentWidget()->geometry();
            if (label->isVisibleTo(&page) && label->height() > 0)
                shown << label->text();
        }
        QVERIFY2(shown.contains(QStringLiteral("ALERTS")), qPrintable(shown.join(QLatin1Char('|'))));
        QVERIFY(shown.contains(QStringLiteral("These always reach you, even if you turn channels off.")));
        QVERIFY(shown.contains(QStringLiteral("Only tell me about ones scoring 3 or higher")));
        QVERIFY(!shown.contains(QStringLiteral("HIDDEN")));
    }

    // A card's text that wraps (a large zoom, a narrow window) gets the height
    // of all its lines: nothing is drawn past the label's bottom edge.
    void notificationCardsGiveWrappedTextItsLines_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("inARow");
        QTest::newRow("2.0") << 2.0 << 1000 << true;
        QTest::newRow("2.0, narrow pane") << 2.0 << 640 << false;
        QTest::newRow("1.0") << 1.0 << 1000 << true;
        QTest::newRow("0.6") << 0.6 << 800 << true;
    }
    void notificationCardsGiveWrappedTextItsLines()
    {
        QFETCH(qreal, zoom);
        QFETCH(int, width);
        QFETCH(bool, inARow);
        Recorder r;
        r.loadReply = loaded();
        ZoomScope scope;
        auto* layout = new QVBoxLayout(&scope);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* page = new NotificationsSettingsPage(r.services(), &scope);
        layout->addWidget(page);
        scope.resize(width, 900);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        QTRY_VERIFY(page->viewModel()->state().prefs.isSettled());
        QVERIFY(fakeSettle());
        // The zoom changes on the open page, as Ctrl+= does.
        scope.setFactor(zoom);
        QVERIFY(fakeSettle());
        int checked = 0;
        QStringList cut;
        for (const KitLabel* label : page->findChildren<KitLabel*>()) {
            if (!label->isVisibleTo(page) || label->width() <= 0)
                continue;
            ++checked;
            if (label->height() < label->heightForWidth(label->width()))
                cut << QStringLiteral("\"%1\": %2x%3 for %4 px of lines")
                           .arg(label->text())
                           .arg(label->width())
                           .arg(label->height())
                           .arg(label->heightForWidth(label->width()));
        }
        QVERIFY(checked > 0);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        // The digest's three times: side by side where they fit, else stacked,
        // and never wider than their card.
        QList<TextActionButton*> times = page->findChildren<TextActionButton*>();
        times.removeIf([](const TextActionButton* b) { return b->text() == QStringLiteral("Open"); });
        QCOMPARE(times.size(), 3);
        QSet<int> rows;
        for (const TextActionButton* time : times) {
            rows << time->mapTo(page, QPoint()).y();
            const QWidget* card = time->parentWidget()->parentWidget();
            QVERIFY(time->mapTo(card, QPoint(time->width(), 0)).x() <= card->width());
        }
        QCOMPARE(rows.size(), inARow ? 1 : 3);
    }

    // The Nuvoro brand's row reads "Nuvoro", not the full app name.
    void privacyRowNamesTheBrand_data()
    {
        QTest::addColumn<bool>("nuvoro");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("Nuvoro brand") << true << QStringLiteral("See what Nuvoro shares, and who with");
        QTest::newRow("Tarvenix brand") << false << QStringLiteral("See what Tarvenix shares, and who with");
    }
    void privacyRowNamesTheBrand()
    {
        QFETCH(bool, nuvoro);
        QFETCH(QString, subtitle);
        if (nuvoro)
            BrandConfig::initialize();
        Recorder r;
        PrivacySettingsPage page(r.services());
        BrandConfig::resetForTesting();
        QCOMPARE(page.rows().size(), 4);
        QCOMPARE(page.rows().at(3)->subtitle(), subtitle);
    }

    void narrowPrivacyRowsAndTheme()
    {
        Recorder r;
        QStringList pushed;
        SettingsServices services = r.services();
        services.push = [&pushed](const QString& location) { pushed << location; };
        ThemeProvider theme;
        services.theme = &theme;
        PrivacySettingsPage page(services);
        page.resize(700, 700);
        page.show();
        QCOMPARE(page.rows().size(), 4);
        for (settings_parts::SettingsRow* row : page.rows())
            QVERIFY(row->isVisibleTo(&page));
        QCOMPARE(page.rows().at(3)->subtitle(),
            QStringLiteral("See what ") + BrandConfig::appName() + QStringLiteral(" shares, and who with"));
        page.rows().at(1)->tap();
        page.rows().at(2)->tap();
        page.rows().at(3)->tap();
        QCOMPARE(pushed,
            (QStringList { QStringLiteral("/settings/notifications"), QStringLiteral("/settings/contact"),
                QStringLiteral("/settings/ai-and-your-data") }));
        // The theme row cycles and follows the provider, as does an open theme page.
        ThemeSettingsPage themePage(services);
        const ThemeMode before = theme.themeMode();
        page.rows().at(0)->tap();
        QVERIFY(theme.themeMode() != before);
        QCOMPARE(themePage.checkedOption(), int(theme.themeMode()));
        QCOMPARE(page.rows().at(0)->subtitle(),
            theme.themeMode() == ThemeMode::light      ? QStringLiteral("Light")
                : theme.themeMode() == ThemeMode::dark ? QStringLiteral("Dark")
                                                       : QStringLiteral("System"));
        theme.setThemeMode(ThemeMode::system);
    }

    // The title and the rows follow the width class whether a resize or the
    // zoom moves it: zoomed in on an open wide page, it takes its narrow form
    // at once (and back), with no resize in between.
    void privacyFormFollowsTheZoom()
    {
        Recorder r;
        ZoomScope scope;
        auto* layout = new QVBoxLayout(&scope);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* page = new PrivacySettingsPage(r.services(), &scope);
        layout->addWidget(page);
        scope.resize(1000, 800);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        auto* frame = page->findChild<AppScaffold*>();
        QVERIFY(frame);
        const auto form = [&] {
            return QStringLiteral("%1, rows %2")
                .arg(frame->title(), page->rows().at(0)->isVisibleTo(page) ? u"shown" : u"hidden");
        };
        QCOMPARE(form(), QStringLiteral("Update Password, rows hidden"));
        scope.setFactor(1.5); // 1000 / 1.5: narrower than the expanded width
        QTRY_COMPARE(form(), QStringLiteral("Privacy & Settings, rows shown"));
        scope.setFactor(1.0);
        QTRY_COMPARE(form(), QStringLiteral("Update Password, rows hidden"));
        // A resize still moves it.
        scope.resize(700, 800);
        QTRY_COMPARE(form(), QStringLiteral("Privacy & Settings, rows shown"));
    }

    // The relevance floor moves by whole scores within 5..10, by keys, a
    // click or the wheel, telling each step once; a saved floor below 5 is
    // named as it is while the thumb sits at 5.
    void relevanceSlider()
    {
        RelevanceSlider slider(3);
        slider.resize(300, 60);
        slider.show();
        QVERIFY(QTest::qWaitForWindowExposed(&slider));
        QCOMPARE(slider.value(), 5);
        QCOMPARE(slider.caption()->text(), QStringLiteral("Only tell me about ones scoring 3 or higher"));
        QCOMPARE(slider.valueLabel()->text(), QStringLiteral("3"));
        QSignalSpy changes(&slider, &RelevanceSlider::changed);
        QTest::keyClick(slider.track(), Qt::Key_Left); // already lowest: nothing
        QTest::keyClick(slider.track(), Qt::Key_Right);
        QTest::keyClick(slider.track(), Qt::Key_End);
        QTest::keyClick(slider.track(), Qt::Key_End); // already highest: nothing
        QTest::keyClick(slider.track(), Qt::Key_Down);
        QTest::mouseClick(slider.track(), Qt::LeftButton, {},
            QPoint(int(slider.pointOf(7)) + 3, slider.track()->height() / 2));
        QWheelEvent wheel(QPointF(10, 10), slider.track()->mapToGlobal(QPointF(10, 10)), {}, { 0, -120 },
            Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(slider.track(), &wheel);
        QList<int> told;
        for (const QList<QVariant>& change : changes)
            told << change.first().toInt();
        QCOMPARE(told, (QList<int> { 6, 10, 9, 7, 6 }));
        QCOMPARE(slider.caption()->text(), QStringLiteral("Only tell me about ones scoring 6 or higher"));
        QCOMPARE(slider.valueLabel()->text(), QStringLiteral("6"));
        for (int score = RelevanceSlider::lowest; score <= RelevanceSlider::highest; ++score)
            QCOMPARE(slider.scoreAt(slider.pointOf(score)), score);
        QCOMPARE(slider.scoreAt(-50), 5);
        QCOMPARE(slider.scoreAt(5000), 10);
        slider.setValue(42);
        QCOMPARE(slider.value(), 10);
        QCOMPARE(changes.size(), 5);
    }

    // While the change is on its way the button turns its spinner, reads
    // "Updating…" and takes no second tap; afterwards it is back.
    void passwordButtonBusyWhileUpdating()
    {
        Recorder r;
        PrivacySettingsPage page(r.services());
        page.resize(1100, 700);
        page.show();
        page.viewModel()->setCurrent(QStringLiteral("old-one"));
        page.viewModel()->setNext(QStringLiteral("Swordfish-42"));
        page.viewModel()->setConfirmation(QStringLiteral("Swordfish-42"));
        QVERIFY(page.submitButton()->isEnabled());
        QVERIFY(!page.submitButton()->isBusy());
        page.viewModel()->submit();
        QVERIFY(page.submitButton()->isBusy());
        QCOMPARE(page.submitButton()->text(), QStringLiteral("Updating…"));
        QVERIFY(!page.submitButton()->isEnabled());
        QTRY_VERIFY(!page.submitButton()->isBusy());
        QCOMPARE(page.submitButton()->text(), QStringLiteral("Update Password"));
        QCOMPARE(r.passwords.size(), 1);
    }

    void notificationCards()
    {
        const NotificationPreferencesResponse r = loaded();
        const QList<NotificationCategoryCard> cards = notification_settings::cards(r.prefs, r.catalog);
        QCOMPARE(cards.size(), 3); // "hidden" is not configurable
        QCOMPARE(cards.at(0).entry.key, QStringLiteral("alerts"));
        QCOMPARE(cards.at(0).relevance, 3);
        QCOMPARE(cards.at(0).sliderPosition, 5);
        QCOMPARE(notification_settings::relevanceCaption(cards.at(0).relevance),
            QStringLiteral("Only tell me about ones scoring 3 or higher"));
        // Without saved prefs: the catalogue's channels and floor.
        QCOMPARE(cards.at(1).prefs, (CategoryPrefs { true, true, false, 8 }));
        QVERIFY(cards.at(1).showsSlider);
        QVERIFY(!cards.at(2).showsSlider);
        QCOMPARE(cards.at(2).prefs.minRelevanceScore, std::nullopt);
    }

    // Changes within the quiet period go out as one update.
    void notificationChangesMerge()
    {
        Recorder r;
        r.loadReply = loaded();
        NotificationsSettingsViewModel model(r.services());
        model.start();
        QTRY_VERIFY(model.state().prefs.isSettled());
        const QList<NotificationCategoryCard> cards = model.cards();
        CategoryPrefs feed = cards.at(1).prefs;
        feed.push = false;
        model.updateCategory(QStringLiteral("feed"), feed);
        feed.email = false;
        model.updateCategory(QStringLiteral("feed"), feed);
        CategoryPrefs tips = cards.at(2).prefs;
        tips.inApp = false;
        model.updateCategory(QStringLiteral("tips"), tips);
        DigestPrefs digest = model.state().prefs.value()->digest;
        digest.emailEnabled = false;
        model.updateDigest(digest);
        QCOMPARE(model.state().prefs.value()->categories.value(QStringLiteral("feed")).push, false);
        QVERIFY(r.gates.empty());
        r.fire();
        QCOMPARE(r.gates.size(), size_t(1));
        QVERIFY(model.state().saving());
        const Json body = r.gates.front()->body;
        QCOMPARE(body["categories"]["feed"], (CategoryPrefs { false, false, false, 8 }).toJson());
        QCOMPARE(body["categories"]["tips"], tips.toJson());
        // Hours stay in the digest when it is turned off.
        QCOMPARE(body["digest"], digest.toJson());
        QCOMPARE(body["digest"]["morningHour"], Json(8));
        QCOMPARE(body.size(), size_t(2));
    }

    // One update in flight; later changes wait for it and its reply does not undo them.
    void notificationSingleFlight()
    {
        Recorder r;
        r.loadReply = loaded();
        NotificationsSettingsViewModel model(r.services());
        model.start();
        QTRY_VERIFY(model.state().prefs.isSettled());
        CategoryPrefs feed = model.cards().at(1).prefs;
        feed.push = false;
        model.updateCategory(QStringLiteral("feed"), feed);
        r.fire();
        QCOMPARE(r.gates.size(), size_t(1));

        CategoryPrefs tips = model.cards().at(2).prefs;
        tips.email = false;
        model.updateCategory(QStringLiteral("tips"), tips);
        r.fire();
        QCOMPARE(r.gates.size(), size_t(1)); // waits for the first

        // The first reply knows nothing of the tips change.
        NotificationPrefs stored = loaded().prefs;
        stored.categories.insert(QStringLiteral("feed"), feed);
        r.gates.front()->reply = stored;
        r.gates.front()->release();
        QTRY_COMPARE(r.gates.size(), size_t(2));
        QCOMPARE(model.state().prefs.value()->categories.value(QStringLiteral("tips")).email, false);
        QCOMPARE(model.state().prefs.value()->categories.value(QStringLiteral("feed")).push, false);
        QCOMPARE(r.gates.back()->body, (Json { { "categories", { { "tips", tips.toJson() } } } }));
        QVERIFY(model.state().saving());

        // A failed save keeps the change on screen and says so.
        r.gates.back()->release();
        QTRY_VERIFY(!model.state().saving());
        QCOMPARE(r.shown,
            QStringList { QStringLiteral("error:I couldn't save that change. Try again in a moment.") });
        QCOMPARE(model.state().prefs.value()->categories.value(QStringLiteral("tips")).email, false);
    }

    void notificationPendingIsSentOnClose()
    {
        Recorder r;
        r.loadReply = loaded();
        auto* model = new NotificationsSettingsViewModel(r.services());
        model->start();
        QTRY_VERIFY(model->state().prefs.isSettled());
        CategoryPrefs feed = model->cards().at(1).prefs;
        feed.inApp = true;
        feed.push = false;
        model->updateCategory(QStringLiteral("feed"), feed);
        delete model; // the page closes within the quiet period
        QCOMPARE(r.gates.size(), size_t(1));
        QCOMPARE(r.gates.front()->body["categories"]["feed"], feed.toJson());
        r.gates.front()->reply = loaded().prefs;
        r.gates.front()->release();
        QVERIFY(fakeSettle());
        QVERIFY(r.shown.isEmpty());
    }

    void notificationLoadAndCallNotes()
    {
        Recorder r;
        r.callNotesFetchFails = true;
        NotificationsSettingsViewModel model(r.services());
        model.start();
        QTRY_VERIFY(model.state().prefs.isSettled());
        QCOMPARE(model.state().prefs.error(), QStringLiteral("I couldn't load your notification settings."));
        QVERIFY(!model.state().prefs.hasValue());
        // Changes without prefs do nothing.
        model.updateDigest(DigestPrefs {});
        QVERIFY(!r.quiet);
        QVERIFY(!model.state().callNotes);

        r.loadReply = loaded();
        model.load();
        QTRY_VERIFY(model.state().prefs.hasValue());
        QVERIFY(model.state().prefs.error().isEmpty());

        // Saved at once; the server's answer wins.
        r.callNotesReply = true;
        model.setCallNotes(true);
        QVERIFY(model.state().savingCallNotes);
        QTRY_VERIFY(!model.state().savingCallNotes);
        QVERIFY(model.state().callNotes);
        // A failure puts the old value back.
        r.callNotesReply.reset();
        model.setCallNotes(false);
        QVERIFY(!model.state().callNotes);
        QTRY_VERIFY(!model.state().savingCallNotes);
        QVERIFY(model.state().callNotes);
        QCOMPARE(r.shown, QStringList { QStringLiteral("error:I couldn't save that — try again.") });
        QCOMPARE(r.callNotesSent, (QList<bool> { true, false }));
        QVERIFY(r.gates.empty());
    }
};

VESK_TEST_MAIN(TstSettings)
#include "tst_settings.moc"
