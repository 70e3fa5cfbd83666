#include "contrast_ratio.h"
#include "fake_wait.h"
#include "features/profile/leader_profile_page.h"
#include "features/profile/leader_profile_view_model.h"
#include "features/profile/rule_preview.h"
#include "navigation/router.h"
#include "net/net_fixture.h"
#include "platform/data_cache.h"
#include "shell/brand_footer.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/kit_image_source.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

SessionTeamMembership leaderMembership(const char* id, const char* name, bool primary)
{
    SessionTeamMembership membership;
    membership.leaderId = QString::fromLatin1(id);
    membership.leaderName = QString::fromLatin1(name);
    membership.isPrimary = primary;
    return membership;
}

Json landingRules(int count)
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(Json { { "id", "r" + std::to_string(i) }, { "condition", "c" }, { "action", "a" },
            { "status", "PAUSED" }, { "priority", "CRITICAL" } });
    return Json { { "status", "success" },
        { "data", { { "items", items }, { "pagination", { { "page", 1 } } } } } };
}

} // namespace

class TstLeaderProfile : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;
    std::optional<SessionContext> _session;
    QStringList _toasts;

    ProfileServices services()
    {
        ProfileServices s;
        s.client = _f->client.get();
        s.sessionContext = [this]() -> QCoro::Task<std::optional<SessionContext>> { co_return _session; };
        s.presenter.toast = [this](ToastVariant, QString title, QString) { _toasts << title; };
        return s;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(u"at"_s, u"rt"_s);
        DataCache::clearAll();
        _session.reset();
        _toasts.clear();
        _f->api.onJson("GET", "/user/prompts", 200, Json { { "tweetCreationPrompt", "Short." } });
        _f->api.onJson("GET", "/decisions", 200, landingRules(3));
    }
    void cleanup() { _f.reset(); }

    // Acting for oneself reads "profile"; a member without a workspace of
    // their own reads the primary membership's leader (the first when none
    // is primary), and the name falls back to that leader's name.
    void whoseProfile_data()
    {
        QTest::addColumn<int>("path"); // 0 own, 1 primary member, 2 first member
        QTest::addColumn<QString>("name");
        QTest::newRow("own workspace") << 0 << "Olivia";
        QTest::newRow("primary membership") << 1 << "Lena";
        QTest::newRow("first membership") << 2 << "Mark";
    }
    void whoseProfile()
    {
        QFETCH(int, path);
        QFETCH(QString, name);
        _f->api.onJson("GET", "/user/profile", 200, Json { { "name", "Olivia" } });
        _f->api.onJson("GET", "/user/context-for-llm", 200,
            Json { { "data", { { "user", { { "name", nullptr } } }, { "profile", Json::object() } } } });
        if (path > 0) {
            SessionContext session;
            session.hasOwnWorkspace = false;
            session.teamMemberships = QList<SessionTeamMembership> { leaderMembership("L2", "Mark", false),
                leaderMembership("L1", "Lena", path == 1) };
            _session = session;
        }
        LeaderProfileViewModel model(services());
        runTask(model.start());
        QTRY_VERIFY(!model.state().isLoading());
        QTRY_VERIFY(!model.state().isLoadingDecisions());
        QCOMPARE(model.displayName(), name);
        QCOMPARE(_f->api.count("GET", "/user/profile"), path == 0 ? 1 : 0);
        QCOMPARE(_f->api.count("GET", "/user/context-for-llm"), path == 0 ? 0 : 1);
        // Three rules are read; the page shows two and "View all decisions".
        QCOMPARE(_f->api.lastRequest("GET", "/decisions").queryValue(u"limit"_s), u"3"_s);
        QCOMPARE(model.state().decisions.size(), 3);
        QCOMPARE(model.decisionsLink(), u"View all decisions"_s);
    }

    // The edited prompt is stored (the hub's PUT), and put back when refused.
    void promptEditsAreStored_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("kept");
        QTest::newRow("stored") << 200 << "Punchy.";
        QTest::newRow("refused") << 500 << "Short.";
    }
    void promptEditsAreStored()
    {
        QFETCH(int, status);
        QFETCH(QString, kept);
        _f->api.onJson("GET", "/user/profile", 200, Json { { "name", "" } });
        _f->api.onJson("PUT", "/user/prompts", status, Json::object());
        ProfileServices s = services();
        s.editInstructions = [](QString, QString) -> QCoro::Task<std::optional<QString>> {
            co_return std::optional<QString>(u"Punchy."_s);
        };
        LeaderProfileViewModel model(s);
        runTask(model.start());
        QTRY_VERIFY(!model.state().isLoading());
        runTask(model.editPrompt(u"tweetCreationPrompt"_s, u"Tweet Creation"_s));
        QCOMPARE(_f->api.count("PUT", "/user/prompts"), 1);
        QCOMPARE(model.state().prompts.value(u"tweetCreationPrompt"_s), kept);
        QCOMPARE(_toasts.contains(u"Failed to update"_s), status == 500);
    }

    // Sections follow the gates; an empty name shows "?"; no rules: the
    // link reads "Create a decision".
    void pageGatesAndFallbacks()
    {
        _f->api.onJson("GET", "/user/profile", 200, Json { { "name", "" } });
        _f->api.onJson("GET", "/decisions", 200, landingRules(0));
        ProfileServices s = services();
        s.sectionGate = [](const QString& key) { return key != u"research_view"; };
        s.actingFor = []() -> std::optional<QString> { return u"Lena"_s; };
        LeaderProfilePage page(s);
        page.resize(700, 900);
        page.show();
        QTRY_COMPARE(page.content()->objectName(), u"leaderProfileContent"_s);
        QTRY_VERIFY(!page.viewModel()->state().isLoadingDecisions());
        QVERIFY(!page.findChild<QWidget*>(u"leaderProfileResearch"_s));
        auto* avatar = page.findChild<LeaderAvatar*>();
        QVERIFY(avatar);
        QCOMPARE(avatar->initial(), u"?"_s);
        QVERIFY(!avatar->showsPicture());
        // The version line closes the page.
        auto* content = page.content();
        QVERIFY(content->findChild<BrandFooter*>());
        QVERIFY(
            qobject_cast<BrandFooter*>(content->layout()->itemAt(content->layout()->count() - 1)->widget()));
        auto* banner = page.findChild<KitLabel*>(u"leaderProfileBanner"_s);
        QVERIFY(banner);
        QCOMPARE(banner->text(), u"Acting on behalf of Lena"_s);
        QCOMPARE(page.viewModel()->decisionsLink(), u"Create a decision"_s);
        auto* rules = page.findChild<RulePreview*>();
        QVERIFY(rules && rules->isEmptyCard());
        QCOMPARE(rules->linkText(), u"Create a decision"_s);
        QStringList shown;
        for (const KitLabel* label : rules->findChildren<KitLabel*>())
            shown << label->text();
        QCOMPARE(shown,
            (QStringList {
                u"No decisions yet"_s, u"Create rules to automate actions"_s, u"Create a decision"_s }));
    }

    // A decision's "IF:" lead reads on the card in both themes (its deep
    // purple sank into the dark card).
    void ruleLeadsReadInBothThemes()
    {
        _f->api.onJson("GET", "/user/profile", 200, Json { { "name", "Ann" } });
        LeaderProfilePage page(services());
        page.resize(700, 900);
        page.show();
        QTRY_VERIFY(page.findChild<RulePreview*>());
        QTRY_VERIFY(!page.viewModel()->state().isLoadingDecisions());
        auto* rules = page.findChild<RulePreview*>();
        QTRY_VERIFY(!rules->isEmptyCard());
        QList<KitLabel*> leads;
        for (KitLabel* label : rules->findChildren<KitLabel*>()) {
            if (label->text() == u"IF: "_s)
                leads << label;
        }
        QCOMPARE(leads.size(), 2);
        for (const bool dark : { false, true }) {
            ThemeController::instance().setDark(dark, false);
            for (const KitLabel* lead : leads) {
                const qreal contrast = contrastRatio(lead->colour(), AppTheme::bgCard(lead));
                QVERIFY2(contrast >= 3.0,
                    qPrintable(lead->text() + QString::number(contrast) + (dark ? " dark" : " light")));
            }
        }
        ThemeController::instance().setDark(false, false);
    }

    // The avatar picture loads through the kit's image source, only over
    // http or https; without one (or while it fails) the initial shows.
    void avatarPictureOverTheWebOnly_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("picture");
        QTest::newRow("https") << u" https://media.example.org/ann.png "_s << true << true;
        QTest::newRow("http, no picture there") << u"http://media.example.org/ann.txt"_s << true << false;
        QTest::newRow("a file") << u"file:///etc/ann.png"_s << false << false;
        QTest::newRow("no scheme") << u"ann.png"_s << false << false;
        QTest::newRow("none") << QString() << false << false;
    }
    void avatarPictureOverTheWebOnly()
    {
        QFETCH(QString, address);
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
        LeaderAvatar avatar(u"A"_s, address);
        QVERIFY(fakeSettle());
        QTEST(!asked.isEmpty(), "asked");
        QTEST(avatar.showsPicture(), "picture");
        QImage drawn(avatar.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        avatar.render(&drawn);
        const QColor centre = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
        if (avatar.showsPicture())
            QCOMPARE(centre, QColor(Qt::red));
        else
            QVERIFY(centre != QColor(Qt::red));
        KitImageSource::setFetcher({});
    }

    void quickLeftSwipe_data()
    {
        QTest::addColumn<qreal>("dx");
        QTest::addColumn<int>("ms");
        QTest::addColumn<bool>("swipe");
        QTest::newRow("fast left") << qreal(-200) << 200 << true;
        QTest::newRow("slow left") << qreal(-200) << 800 << false;
        QTest::newRow("fast right") << qreal(200) << 100 << false;
    }
    void quickLeftSwipe()
    {
        QFETCH(qreal, dx);
        QFETCH(int, ms);
        QTEST(LeaderProfilePage::isQuickLeftSwipe(dx, ms), "swipe");
    }

    // The page goes home on a narrow window from a quick swipe left begun on
    // any part of it (a label inside a card, a card that opens on a tap): a
    // mouse drag, a touchpad gesture of wheel events ended by a pause or by
    // its end phase, and, for the keyboard, the back step's Alt+Left (Escape
    // is no back step). Slow, rightward or upright gestures stay, an expanded window
    // ignores swipes, and so does a drag begun beside the page. A swipe home
    // is no tap on the card it began on; a tap still opens it, and so does
    // the next tap after a swipe. The input comes in through the window, as
    // the window system hands it in.
    void swipesAndKeysGoHome_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("on"); // "name", "card" or "beside"
        QTest::addColumn<QString>("input");
        QTest::addColumn<qreal>("dx");
        QTest::addColumn<qreal>("dy");
        QTest::addColumn<int>("ms");
        QTest::addColumn<bool>("home");
        QTest::addColumn<int>("opened"); // taps the card took
        QTest::newRow("drag fast left") << 700 << "name"
                                        << "drag" << qreal(-200) << qreal(10) << 150 << true << 0;
        QTest::newRow("drag slow left") << 700 << "name"
                                        << "drag" << qreal(-200) << qreal(0) << 800 << false << 0;
        QTest::newRow("drag fast right") << 700 << "name"
                                         << "drag" << qreal(200) << qreal(0) << 150 << false << 0;
        QTest::newRow("drag fast up") << 700 << "name"
                                      << "drag" << qreal(-40) << qreal(-200) << 150 << false << 0;
        QTest::newRow("drag, expanded") << 1280 << "name"
                                        << "drag" << qreal(-200) << qreal(0) << 150 << false << 0;
        QTest::newRow("drag fast left on a card") << 700 << "card"
                                                  << "drag" << qreal(-200) << qreal(0) << 150 << true << 0;
        QTest::newRow("tap on a card") << 700 << "card"
                                       << "drag" << qreal(0) << qreal(0) << 150 << false << 1;
        QTest::newRow("drag fast left beside the page")
            << 700 << "beside"
            << "drag" << qreal(-200) << qreal(0) << 150 << false << 0;
        QTest::newRow("touchpad fast left") << 700 << "name"
                                            << "wheel" << qreal(-200) << qreal(0) << 160 << true << 0;
        QTest::newRow("touchpad left, end phase")
            << 700 << "name"
            << "wheel end" << qreal(-200) << qreal(0) << 160 << true << 0;
        QTest::newRow("touchpad slow left") << 700 << "name"
                                            << "wheel" << qreal(-200) << qreal(0) << 800 << false << 0;
        QTest::newRow("touchpad slow left, end phase")
            << 700 << "name"
            << "wheel end" << qreal(-200) << qreal(0) << 800 << false << 0;
        QTest::newRow("touchpad vertical") << 700 << "name"
                                           << "wheel" << qreal(0) << qreal(-300) << 160 << false << 0;
        QTest::newRow("touchpad, expanded") << 1280 << "name"
                                            << "wheel" << qreal(-200) << qreal(0) << 160 << false << 0;
        QTest::newRow("touchpad fast left beside the page")
            << 700 << "beside"
            << "wheel" << qreal(-200) << qreal(0) << 160 << false << 0;
        // Escape is not a back step: the page stays.
        QTest::newRow("Esc") << 700 << "name"
                             << "Esc" << qreal(0) << qreal(0) << 0 << false << 0;
        QTest::newRow("Alt+Left") << 700 << "name"
                                  << "Alt+Left" << qreal(0) << qreal(0) << 0 << true << 0;
    }
    void swipesAndKeysGoHome()
    {
        QFETCH(int, width);
        QFETCH(QString, on);
        QFETCH(QString, input);
        QFETCH(qreal, dx);
        QFETCH(qreal, dy);
        QFETCH(int, ms);
        QFETCH(bool, home);
        QFETCH(int, opened);
        _f->api.onJson("GET", "/user/profile", 200,
            Json { { "name", "Olivia" }, { "researchContext", "Runs a bakery." } });
        ProfileServices s = services();
        int taps = 0;
        s.editResearchContext = [&taps](QString) -> QCoro::Task<> {
            ++taps;
            co_return;
        };
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* beside = new QWidget;
        beside->setFixedHeight(60);
        column->addWidget(beside);
        auto* page = new LeaderProfilePage(s);
        column->addWidget(page, 1);
        window.resize(width, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(!page->viewModel()->state().isLoading());
        RouterOptions options;
        options.initialLocation = u"/unified-home/profile"_s;
        const auto plain = [](const RouteState&) -> QWidget* { return new QWidget; };
        options.routes
            = { Route::page(u"/unified-home/profile"_s, plain), Route::page(page->homeRoute(), plain) };
        Router router(std::move(options));
        setAppRouter(&router);
        QCoreApplication::processEvents();
        // Where the input begins: the name label of the user card, the
        // research card, or the strip above the page.
        const auto target = [&]() -> QWidget* {
            if (on == u"beside"_s)
                return beside;
            if (on == u"card"_s)
                return page->findChild<QWidget*>(u"leaderProfileResearch"_s);
            for (KitLabel* candidate : page->content()->findChildren<KitLabel*>()) {
                if (candidate->isVisible() && candidate->text() == u"Olivia"_s)
                    return candidate;
            }
            return nullptr;
        };
        QWidget* from = target();
        QVERIFY(from);
        QWindow* handle = window.windowHandle();
        const QPoint start = from->mapTo(&window, from->rect().center());
        if (input == u"drag"_s) {
            QTest::mousePress(handle, Qt::LeftButton, {}, start);
            QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(int(dx), int(dy)), ms);
        } else if (input.startsWith(u"wheel"_s)) {
            // Five events; the deltas follow the content (not inverted), so
            // fingers moving left scroll it right.
            constexpr int steps = 5;
            for (int i = 0; i < steps; ++i) {
                const bool last = i == steps - 1;
                const QPoint pixels(int(-dx / steps), int(-dy / steps));
                QWheelEvent wheel(QPointF(start), handle->mapToGlobal(QPointF(start)), pixels, pixels * 2,
                    Qt::NoButton, Qt::NoModifier,
                    last && input.endsWith(u"end"_s) ? Qt::ScrollEnd : Qt::ScrollUpdate, false);
                wheel.setTimestamp(ulong(100000 + i * ms / (steps - 1)));
                QSpontaneKeyEvent::setSpontaneous(&wheel);
                QApplication::instance()->notify(handle, &wheel);
            }
        } else if (input == u"Esc"_s) {
            QTest::keyClick(from, Qt::Key_Escape);
        } else {
            QTest::keyClick(from, Qt::Key_Left, Qt::AltModifier);
        }
        if (home) {
            QTRY_COMPARE_WITH_TIMEOUT(router.currentLocation(), page->homeRoute(), 2000);
        } else {
            QTest::qWait(LeaderProfilePage::wheelGestureGapMs * 2);
            QCOMPARE(router.currentLocation(), u"/unified-home/profile"_s);
        }
        QCOMPARE(taps, opened);
        if (on == u"card"_s) {
            // The card rebuilt after a tap; a tap of its own still opens it.
            QTRY_VERIFY((from = target()) && from->isVisible());
            QTest::mouseClick(handle, Qt::LeftButton, {}, from->mapTo(&window, from->rect().center()));
            QTRY_COMPARE(taps, opened + 1);
        }
        setAppRouter(nullptr);
    }
};

VESK_TEST_MAIN(TstLeaderProfile)
#include "tst_leader_profile.moc"
