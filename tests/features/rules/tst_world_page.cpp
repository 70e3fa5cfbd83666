#include "features/rules/world_page.h"
#include "rules_fixture.h"
#include "test_environment.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"

#include <QTest>

namespace {

Json platform(const char* key, const char* state, int streams, int active, QStringList ids = {},
    Json rules = Json::array())
{
    Json watches = Json::array();
    for (const QString& id : ids)
        watches.push_back(Json { { "streamId", id.toStdString() }, { "active", true } });
    return Json { { "platform", key }, { "label", QString::fromLatin1(key).toUpper().toStdString() },
        { "streamCount", streams }, { "activeStreamCount", active }, { "state", state },
        { "detail", { { "watches", watches }, { "rules", rules } } } };
}

Json listOf(std::initializer_list<Json> cards)
{
    Json list = Json::array();
    for (const Json& c : cards)
        list.push_back(c);
    return Json { { "status", "ok" }, { "data", { { "platforms", list } } } };
}

WorldPlatformCard card(const Json& json)
{
    return WorldPlatformCard::fromJson(json);
}

} // namespace

// The outside platforms: their words, their actions, pausing all of a
// platform's sources at once, and the rules tab's filter.
class TstWorldPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(f.start()); }
    void init() { f.reset(); }

    void wordsAndActionsByState()
    {
        WorldViewModel vm(f.services());
        const WorldPlatformCard on = card(platform("reddit", "on", 3, 2));
        QCOMPARE(WorldViewModel::title(on), QStringLiteral("REDDIT (2)"));
        QCOMPARE(WorldViewModel::statusLine(on), QStringLiteral("Watching around the clock"));
        QCOMPARE(vm.actions(on),
            (QList<WorldViewModel::Action> {
                WorldViewModel::Action::openDetail, WorldViewModel::Action::pause }));
        const WorldPlatformCard empty = card(platform("youtube", "off", 0, 0));
        QCOMPARE(WorldViewModel::title(empty), QStringLiteral("YOUTUBE"));
        QCOMPARE(
            WorldViewModel::statusLine(empty), QStringLiteral("Nothing here yet — tell me what to watch"));
        QCOMPARE(vm.actions(empty), QList<WorldViewModel::Action> { WorldViewModel::Action::setUp });
        const WorldPlatformCard paused = card(platform("news", "off", 2, 0));
        QCOMPARE(WorldViewModel::statusLine(paused), QStringLiteral("Paused — not checking right now"));
        QCOMPARE(vm.actions(paused).last(), WorldViewModel::Action::resume);
    }

    // Three streams paused at once; one refuses: one warning, a quiet reload,
    // and no second run while the first is busy.
    void pausingAPlatform()
    {
        const Json reddit = platform("reddit", "on", 3, 3, { "a", "b", "c" });
        f.host.onJson("GET", QStringLiteral("/bios/world-tracking"), 200, listOf({ reddit }));
        QList<FakeResponder> held;
        f.host.on("PATCH", QStringLiteral("/bios/input-streams/:id"),
            [&held](const FakeRequest&, FakeResponder& r) { held << r; });
        WorldViewModel vm(f.services());
        runTask(vm.reload());
        int loadingShown = 0;
        connect(&vm, &ViewModel::changed, &vm, [&] { loadingShown += vm.state().cards.isLoading() ? 1 : 0; });
        vm.toggle(vm.cards().first());
        QTRY_COMPARE(held.size(), 3); // all three at once
        QVERIFY(vm.state().busy.contains(QStringLiteral("reddit")));
        QVERIFY(vm.actions(vm.cards().first()).isEmpty());
        vm.toggle(vm.cards().first()); // busy: nothing
        held[0].json(200, Json { { "status", "ok" } });
        held[1].json(500, Json::object());
        held[2].json(200, Json { { "status", "ok" } });
        QTRY_VERIFY(vm.state().busy.isEmpty());
        QCOMPARE(held.size(), 3);
        QCOMPARE(f.host.count("GET", QStringLiteral("/bios/world-tracking")), 2);
        QCOMPARE(loadingShown, 0);
        QCOMPARE(f.toasts,
            QStringList { QStringLiteral(
                "warning|I couldn't update everything|Some of this may not have changed. Please "
                "check and try again.") });
        for (const FakeRequest& r : f.host.requests("PATCH", QStringLiteral("/bios/input-streams/:id")))
            QVERIFY(r.json() == (Json { { "status", "PAUSED" } }));
    }

    // Two cards on a line share its height: the one without sources keeps its
    // status line right under its title, as the fuller card does.
    void cardsSideBySideKeepTheirLinesAtTheTop()
    {
        f.host.onJson("GET", QStringLiteral("/bios/world-tracking"), 200,
            listOf({ platform("reddit", "on", 3, 3, { "a", "b", "c" }), platform("youtube", "off", 0, 0) }));
        WorldPage page(f.services());
        page.resize(1280, 800);
        page.show();
        const auto labelOf = [&page](const QString& text) -> KitLabel* {
            for (KitLabel* label : page.findChildren<KitLabel*>()) {
                if (label->text() == text && label->isVisible())
                    return label;
            }
            return nullptr;
        };
        const QString fullStatus = QStringLiteral("Watching around the clock");
        const QString emptyStatus = QStringLiteral("Nothing here yet — tell me what to watch");
        QTRY_VERIFY(labelOf(fullStatus) && labelOf(emptyStatus));
        // From the title's top to the status line's top: a title label
        // stretched over the spare height pushes the line down.
        const auto gapUnderTitle = [&](const QString& title, const QString& status) {
            KitLabel* t = labelOf(title);
            KitLabel* s = labelOf(status);
            if (!t || !s)
                return -1;
            return s->mapTo(&page, QPoint()).y() - t->mapTo(&page, QPoint()).y();
        };
        QTRY_VERIFY(gapUnderTitle(QStringLiteral("REDDIT (3)"), fullStatus) > 0);
        // Side by side, so the empty card is as tall as the one with its
        // button (once the grid has its width: on a busy machine the cards
        // may still be one under the other a turn after the lines show).
        QTRY_COMPARE(labelOf(QStringLiteral("YOUTUBE"))->mapTo(&page, QPoint()).y(),
            labelOf(QStringLiteral("REDDIT (3)"))->mapTo(&page, QPoint()).y());
        QCOMPARE(gapUnderTitle(QStringLiteral("YOUTUBE"), emptyStatus),
            gapUnderTitle(QStringLiteral("REDDIT (3)"), fullStatus));
    }

    void aPlatformWithoutStreamIdsSendsNothing()
    {
        f.host.onJson("GET", QStringLiteral("/bios/world-tracking"), 200,
            listOf({ platform("x", "on", 1, 1, { "" }) }));
        WorldViewModel vm(f.services());
        runTask(vm.reload());
        runTask(vm.toggleNow(vm.cards().first()));
        QCOMPARE(f.host.count("PATCH", QStringLiteral("/bios/input-streams/:id")), 0);
        QVERIFY(f.toasts.isEmpty());
    }

    void aFailedListShowsTheErrorText()
    {
        f.host.onJson("GET", QStringLiteral("/bios/world-tracking"), 500, Json::object());
        WorldViewModel vm(f.services());
        runTask(vm.reload());
        QCOMPARE(vm.state().cards.error(), QStringLiteral("Could not load. Pull down to try again."));
    }

    void theRulesTabFilters()
    {
        const Json rules = Json::array({ Json { { "id", "r1" }, { "summary", "Skip bots" },
                                             { "scope", "Reddit" }, { "filtersOut", true } },
            Json { { "id", "r2" }, { "summary", "Reply to fans" }, { "scope", "bots" },
                { "filtersOut", false } },
            Json { { "id", "r3" }, { "summary", "Unsure bots" }, { "scope", "Reddit" } } });
        f.host.onJson("GET", QStringLiteral("/bios/input-streams"), 200,
            Json { { "status", "ok" }, { "data", { { "items", Json::array() }, { "total", 0 } } } });
        WorldPlatformDetailPage detail(card(platform("reddit", "on", 1, 1, { "a" }, rules)), f.services());
        QCOMPARE(detail.shownRules().size(), 3);
        detail.showTab(1);
        detail.setRuleFilter(WorldViewModel::RuleFilter::filtersOut);
        QCOMPARE(detail.shownRules().size(), 1); // the one without a kind is hidden
        detail.setRuleFilter(WorldViewModel::RuleFilter::all);
        // Typing changes the rows under the bar; the bar and its field stay,
        // so a second letter still goes into the field.
        detail.resize(900, 700);
        detail.show();
        const QPointer<ElegantListControls> bar = detail.rulesBar();
        QVERIFY(bar);
        const auto shownSummaries = [&detail] {
            QStringList out;
            for (const KitLabel* label : detail.currentBody()->findChildren<KitLabel*>()) {
                if (label->text() == u"Skip bots" || label->text() == u"Reply to fans"
                    || label->text() == u"Unsure bots")
                    out << label->text();
            }
            return out;
        };
        detail.ruleSearch()->setText(QStringLiteral("B"));
        QCOMPARE(detail.rulesBar(), bar.data());
        detail.ruleSearch()->setText(QStringLiteral("BOTS"));
        QCOMPARE(detail.rulesBar(), bar.data());
        QCOMPARE(detail.shownRules().size(), 2); // the summary only, not the scope
        QCOMPARE(shownSummaries(), (QStringList { "Skip bots", "Unsure bots" }));
        detail.setRuleFilter(WorldViewModel::RuleFilter::acts);
        QCOMPARE(detail.rulesBar(), bar.data());
        QVERIFY(shownSummaries().isEmpty());
        detail.showTab(0);
        QVERIFY(detail.currentBody()->inherits("SourcesPage"));
        // Opened on the watching tab and built again on coming back to it.
        QTRY_COMPARE(f.host.requests("GET", QStringLiteral("/bios/input-streams")).size(), 2);
        QCOMPARE(f.host.requests("GET", QStringLiteral("/bios/input-streams"))
                     .last()
                     .queryValue(QStringLiteral("provider")),
            QStringLiteral("reddit"));
    }

private:
    RulesFixture f;
};

VESK_TEST_MAIN(TstWorldPage)
#include "tst_world_page.moc"
