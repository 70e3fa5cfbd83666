#include "fake_wait.h"
#include "features/updates/updates_feed.h"
#include "features/updates/updates_page.h"
#include "net/net_fixture.h"
#include "test_environment.h"
#include "ui/kit/clean_update_list_item.h"
#include "ui/kit/kit_image_source.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QListView>
#include <QScrollBar>

#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_icon_view.h"
#include <QTest>

namespace {

SocialUpdate item(int n)
{
    SocialUpdate u;
    u.id = QStringLiteral("u") + QString::number(n);
    u.title = QStringLiteral("Update ") + QString::number(n);
    return u;
}

QList<SocialUpdate> items(int count, int from = 0)
{
    QList<SocialUpdate> list;
    for (int i = 0; i < count; ++i)
        list << item(from + i);
    return list;
}

// A page request the test answers by hand.
class Pending : public QObject {
    Q_OBJECT
public:
    UpdatesRequest request;
    std::optional<QList<SocialUpdate>> answer;
    void respond(std::optional<QList<SocialUpdate>> a)
    {
        answer = std::move(a);
        Q_EMIT settled();
    }
Q_SIGNALS:
    void settled();
};

struct Feed {
    QList<QPointer<Pending>> requests;
    std::optional<bool> hint;
    std::shared_ptr<QObject> owner = std::make_shared<QObject>();

    UpdatesServices services()
    {
        UpdatesServices s;
        s.fetch = [this](UpdatesRequest r) -> QCoro::Task<std::optional<QList<SocialUpdate>>> {
            auto* p = new Pending;
            p->setParent(owner.get());
            p->request = r;
            requests << p;
            QPointer<Pending> guard(p);
            co_await qCoro(p, &Pending::settled);
            co_return guard ? guard->answer : std::nullopt;
        };
        s.lastHasNextPage = [this] { return hint; };
        s.today = [] { return QDate(2026, 12, 27); };
        return s;
    }
};

} // namespace

class TstUpdates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requests_data()
    {
        QTest::addColumn<QList<int>>("taps"); // tab indices tapped in order
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("nothing chosen") << QList<int> {} << "all" << QStringList {};
        QTest::newRow("twitter then facebook")
            << QList<int> { 2, 6 } << "tweet" << QStringList { "tweet", "post" };
        QTest::newRow("tapped twice is off") << QList<int> { 3, 1, 3 } << "news" << QStringList { "news" };
        QTest::newRow("all clears") << QList<int> { 3, 1, 0 } << "all" << QStringList {};
    }
    void requests()
    {
        QFETCH(QList<int>, taps);
        QFETCH(QString, contentType);
        QFETCH(QStringList, types);
        UpdatesFilter filter;
        for (int tap : taps)
            filter.tabs = updates_feed::toggled(filter.tabs, tap);
        const UpdatesRequest first = updates_feed::request(filter, 0);
        QCOMPARE(first.contentType, contentType);
        QCOMPARE(first.types, types);
        QVERIFY(first.forceRefresh);
        QVERIFY(!first.date);
        filter.day = QDate(2024, 3, 5);
        const UpdatesRequest next = updates_feed::request(filter, 1);
        QVERIFY(!next.forceRefresh);
        QCOMPARE(next.date, std::optional(QStringLiteral("2024-03-05")));
        QCOMPARE(updates_feed::dateFilterText(filter.day), QStringLiteral("05/03/2024"));
        QCOMPARE(updates_feed::dateFilterText(std::nullopt), QStringLiteral("All Dates"));
    }

    void hasNextRules_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("flag"); // -1: none, 0 false, 1 true
        QTest::addColumn<bool>("more");
        QTest::newRow("full page, no flag") << 30 << -1 << true;
        QTest::newRow("29, no flag") << 29 << -1 << false;
        QTest::newRow("full page, flag false") << 30 << 0 << false;
        QTest::newRow("short page, flag true") << 5 << 1 << true;
        QTest::newRow("empty page, flag true") << 0 << 1 << false;
    }
    void hasNextRules()
    {
        QFETCH(int, count);
        QFETCH(int, flag);
        QFETCH(bool, more);
        QCOMPARE(updates_feed::hasMoreAfter(count, flag < 0 ? std::nullopt : std::optional<bool>(flag == 1)),
            more);
    }

    void texts()
    {
        UpdatesFilter filter;
        QCOMPARE(updates_feed::emptyTexts(filter).first, QStringLiteral("No updates available"));
        filter.tabs = { 2, 6 };
        QCOMPARE(updates_feed::emptyTexts(filter).first, QStringLiteral("No Selected updates available"));
        filter.tabs = { 3 };
        QCOMPARE(updates_feed::emptyTexts(filter).second,
            QStringLiteral("YouTube updates will appear here when available"));
        QCOMPARE(updates_feed::summary(filter.tabs, 1), QStringLiteral("1 YouTube update"));
        QCOMPARE(updates_feed::summary({ 2, 6 }, 4), QStringLiteral("4 2 platform updates"));
        QCOMPARE(updates_feed::summary({}, 3), QStringLiteral("3 All updates"));
        filter.day = QDate(2026, 1, 2);
        QCOMPARE(updates_feed::emptyTexts(filter).first, QStringLiteral("No updates for 02/01/2026"));
    }

    // Page 0 first, then page 1; an empty or failed page ends the feed.
    void pagingThroughThePage()
    {
        Feed feed;
        UpdatesPage page(feed.services());
        page.resize(900, 700);
        page.show();
        QTRY_COMPARE(feed.requests.size(), 1);
        QCOMPARE(feed.requests.last()->request.page, 0);
        QVERIFY(feed.requests.last()->request.forceRefresh);
        feed.requests.last()->respond(items(30));
        QTRY_COMPARE(page.list()->items().size(), 30);
        QScrollBar* bar = page.list()->listView()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTRY_COMPARE(feed.requests.size(), 2);
        QCOMPARE(feed.requests.last()->request.page, 1);
        QVERIFY(!feed.requests.last()->request.forceRefresh);
        feed.requests.last()->respond(std::nullopt); // the service failed: the end
        QTRY_VERIFY(page.list()->hasReachedEnd());
        QCOMPARE(page.list()->items().size(), 30);
        bar->setValue(bar->maximum());
        QVERIFY(fakeSettle());
        QCOMPARE(feed.requests.size(), 2);
    }

    // A filter change while the old filter's first page is still on its way:
    // the old answer is dropped.
    void olderGenerationIsDropped()
    {
        Feed feed;
        UpdatesPage page(feed.services());
        page.resize(900, 700);
        page.show();
        QTRY_COMPARE(feed.requests.size(), 1);
        QPointer<Pending> slow = feed.requests.last();
        page.viewModel()->toggleTab(3);
        QTRY_COMPARE(feed.requests.size(), 2);
        QCOMPARE(feed.requests.last()->request.types, QStringList { QStringLiteral("youtube") });
        feed.requests.last()->respond(items(2, 100));
        QTRY_COMPARE(page.list()->items().size(), 2);
        slow->respond(items(30));
        QVERIFY(fakeSettle());
        QCOMPARE(page.list()->items().size(), 2);
        QCOMPARE(page.list()->items().first().id, QStringLiteral("u100"));
        QVERIFY(page.chipStrip()->isVisibleTo(&page));
        // A day shows the dot and loads again.
        page.viewModel()->setDay(QDate(2026, 12, 1));
        QVERIFY(page.dateButton()->showsDot());
        QTRY_COMPARE(feed.requests.size(), 3);
        QCOMPARE(feed.requests.last()->request.date, std::optional(QStringLiteral("2026-12-01")));
    }

    // The strip shows one chip per selected platform, in selection order,
    // then the day's: each with its icon and a clear control that removes
    // only its own filter; every platform of the menu has a glyph.
    void filterChips()
    {
        Feed feed;
        UpdatesPage page(feed.services());
        page.resize(900, 700);
        page.show();
        QVERIFY(!page.chipStrip()->isVisibleTo(&page));
        page.viewModel()->toggleTab(6);
        page.viewModel()->toggleTab(2);
        page.viewModel()->setDay(QDate(2026, 12, 1));
        const auto shownChips = [&page] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the retired strip
            return page.chipStrip()->findChildren<UpdatesFilterChip*>();
        };
        QList<UpdatesFilterChip*> chips = shownChips();
        QStringList labels;
        for (UpdatesFilterChip* chip : chips) {
            labels << chip->label();
            QVERIFY(chip->icon()->icon() != KitIcon::none || !chip->icon()->svg().isEmpty());
            QCOMPARE(chip->clearButton()->toolTip(),
                QStringLiteral("Clear ") + chip->label() + QStringLiteral(" filter"));
        }
        QCOMPARE(labels,
            (QStringList {
                QStringLiteral("Facebook"), QStringLiteral("Twitter"), QStringLiteral("01/12/2026") }));
        QCOMPARE(chips.at(2)->icon()->icon(), KitIcon::calendar);
        Q_EMIT chips.at(1)->clearButton()->activated();
        QCOMPARE(page.viewModel()->state().tabs, QList<int> { 6 });
        QCOMPARE(page.viewModel()->state().day, std::optional(QDate(2026, 12, 1)));
        chips = shownChips();
        QCOMPARE(chips.size(), 2);
        Q_EMIT chips.at(1)->clearButton()->activated();
        QVERIFY(!page.viewModel()->state().day);

        QSet<int> glyphs;
        for (const UpdatesTab& tab : updates_feed::tabs()) {
            const KitIcon glyph = updates_feed::tabGlyph(tab.iconSlug);
            QVERIFY2(glyph != KitIcon::none && glyph != KitIcon::globe, qPrintable(tab.label));
            glyphs.insert(int(glyph));
        }
        QCOMPARE(glyphs.size(), updates_feed::tabs().size());
    }

    // An empty day says so in the list's empty face, which offers to clear
    // the day; clearing it loads the feed again.
    void anEmptyDayOffersToClearIt()
    {
        Feed feed;
        UpdatesPage page(feed.services());
        page.resize(900, 700);
        page.show();
        QTRY_COMPARE(feed.requests.size(), 1);
        page.viewModel()->setDay(QDate(2026, 12, 1));
        QTRY_COMPARE(feed.requests.size(), 2);
        feed.requests.last()->respond(QList<SocialUpdate> {});
        const auto shownEmpty = [&page]() -> LoadFaces* {
            for (LoadFaces* faces : page.findChildren<LoadFaces*>()) {
                if (faces->phase() == LoadFaces::Phase::empty && faces->currentFace()->isVisibleTo(&page)
                    && faces->currentFace()->findChild<PrimaryButton*>())
                    return faces;
            }
            return nullptr;
        };
        QTRY_VERIFY(shownEmpty());
        LoadFaces* empty = shownEmpty();
        const QString title = updates_feed::emptyTexts(page.viewModel()->state()).first;
        bool said = false;
        for (KitLabel* label : empty->currentFace()->findChildren<KitLabel*>())
            said = said || label->text() == title;
        QVERIFY2(said, qPrintable(title));
        PrimaryButton* clear = empty->currentFace()->findChild<PrimaryButton*>();
        QVERIFY(clear && clear->isVisible());
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(!page.viewModel()->state().day);
        QTRY_COMPARE(feed.requests.size(), 3);
        feed.requests.last()->respond(QList<SocialUpdate> {});
        QTRY_VERIFY(!empty->currentFace()->findChild<PrimaryButton*>());
    }

    // Each row is the kit's update card: the importance and the score out of
    // ten with the reason in its footer (no footer without a score), the
    // card at most 800 pixels wide between gutters of at least 20, and a
    // click on it opens the item.
    void rowsAreUpdateCardsWithTheirScore_data()
    {
        QTest::addColumn<double>("score"); // below 0: none
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("scoreText");
        QTest::newRow("critical") << 9.0 << "Names you"
                                  << "Critical"
                                  << "9/10";
        QTest::newRow("rounds to 9, still important") << 8.96 << ""
                                                      << "Important"
                                                      << "9/10";
        QTest::newRow("half away from zero") << 7.25 << ""
                                             << "Important"
                                             << "7.3/10";
        QTest::newRow("routine") << 0.5 << "Mentions your district"
                                 << "Routine"
                                 << "0.5/10";
        QTest::newRow("no score") << -1.0 << ""
                                  << ""
                                  << "";
    }
    void rowsAreUpdateCardsWithTheirScore()
    {
        QFETCH(double, score);
        QFETCH(QString, reason);
        QFETCH(QString, label);
        QFETCH(QString, scoreText);
        KitImageSource::setFetcher({}); // no picture is fetched
        Feed feed;
        UpdatesServices services = feed.services();
        QStringList pushed;
        services.push = [&pushed](const QString& location) { pushed << location; };
        UpdatesPage page(services);
        page.resize(1200, 700);
        page.show();
        QTRY_COMPARE(feed.requests.size(), 1);
        SocialUpdate u = item(7);
        u.story = QStringLiteral("The council voted.");
        u.source = QStringLiteral("City Herald");
        if (score >= 0)
            u.relevanceScore = score;
        if (!reason.isEmpty())
            u.relevanceReason = reason;
        u.developmentCount = 4;
        feed.requests.last()->respond(QList<SocialUpdate> { u });
        QTRY_VERIFY(page.list()->rowWidget(0) && page.list()->rowWidget(0)->isVisible());
        auto* card = page.list()->rowWidget(0)->findChild<CleanUpdateListItem*>();
        QVERIFY(card);
        QCOMPARE(card->content().title, QStringLiteral("Update 7"));
        QCOMPARE(card->content().summary, QStringLiteral("The council voted."));
        QCOMPARE(card->content().author, QStringLiteral("City Herald"));
        QCOMPARE(card->developmentChipText(), QStringLiteral("+3 more"));
        QCOMPARE(card->hasFooter(), score >= 0);
        QCOMPARE(card->importanceLabel(), label);
        QCOMPARE(card->scoreText(), scoreText);
        QCOMPARE(card->content().relevanceReason, reason);

        QWidget* row = page.list()->rowWidget(0);
        QVERIFY(card->width() <= 800);
        QVERIFY(card->x() >= 20 && row->width() - card->geometry().right() - 1 >= 20);
        QCOMPARE(card->height(), card->heightForWidth(card->width()));
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 20));
        QCOMPARE(pushed, QStringList { QStringLiteral("/updates/u7") });
    }

    // By keyboard: Tab goes from card to card (the list itself is no stop),
    // each with the ring, scrolled into view, and Enter or Space opens the
    // update.
    void updateCardsOpenByKeyboard()
    {
        KitImageSource::setFetcher({});
        Feed feed;
        UpdatesServices services = feed.services();
        QStringList pushed;
        services.push = [&pushed](const QString& location) { pushed << location; };
        UpdatesPage page(services);
        page.resize(1200, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QApplication::setActiveWindow(&page);
        QTRY_COMPARE(feed.requests.size(), 1);
        QList<SocialUpdate> items;
        for (int i = 0; i < 8; ++i)
            items << item(i);
        feed.requests.last()->respond(items);
        QTRY_VERIFY(page.list()->rowWidget(0) && page.list()->rowWidget(0)->isVisible());
        QCOMPARE(page.list()->listView()->focusPolicy(), Qt::NoFocus);
        auto* first = page.list()->rowWidget(0)->findChild<CleanUpdateListItem*>();
        QVERIFY(first && (first->focusPolicy() & Qt::TabFocus));
        first->setFocus(Qt::TabFocusReason);
        QList<CleanUpdateListItem*> reached { first };
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            auto* card = qobject_cast<CleanUpdateListItem*>(QApplication::focusWidget());
            QVERIFY2(card,
                QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "none");
            QVERIFY(!reached.contains(card));
            reached << card;
            KitPaint::forgetLastFocusRingWidget();
            card->grab();
            QCOMPARE(KitPaint::lastFocusRingWidget(), card);
            QWidget* port = page.list()->listView()->viewport();
            QVERIFY(port->rect().contains(QRect(card->mapTo(port, QPoint()), card->size())));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(pushed, QStringList { QStringLiteral("/updates/u6") });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_COMPARE(pushed.size(), 2);
    }

    void wireQuery()
    {
        NetFixture net;
        QVERIFY(net.start());
        net.api.onJson("GET", "/content/all", 200,
            Json { { "status", "success" }, { "data", Json::array() }, { "hasNextPage", false } });
        UpdatesServices services;
        services.client = net.client.get();
        UpdatesFeedViewModel model(services);
        model.toggleTab(6);
        model.toggleTab(2);
        model.setDay(QDate(2026, 12, 24));
        auto task = model.fetchPage(0, 30);
        QVERIFY(net.api.waitForRequests("GET", "/content/all", 1));
        const FakeRequest sent = net.api.lastRequest("GET", "/content/all");
        QCOMPARE(sent.queryValue(QStringLiteral("page")), QStringLiteral("0"));
        QCOMPARE(sent.queryValue(QStringLiteral("limit")), QStringLiteral("30"));
        QCOMPARE(sent.queryValue(QStringLiteral("types")), QStringLiteral("post,tweet"));
        QCOMPARE(sent.queryValue(QStringLiteral("date")), QStringLiteral("2026-12-24"));
    }
};

VESK_TEST_MAIN(TstUpdates)
#include "tst_updates.moc"
