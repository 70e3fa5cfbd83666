#include "ads_fixture.h"
#include "base/async.h"
#include "fake_wait.h"
#include "features/ads/ad_detail_page.h"
#include "features/ads/ads_page.h"
#include "features/ads/ads_store.h"
#include "features/ads/campaign_dialogs.h"
#include "paint_regions.h"
#include "test_environment.h"
#include "ui/composer/contextual_list_view.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_stat_tile.h"
#include "ui/kit/elegant_table.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_line_chart.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// A campaign for the dialogs, with its account.
AdCampaignMetrics springCampaign()
{
    AdCampaignMetrics spring;
    spring.id = QStringLiteral("c");
    spring.name = QStringLiteral("Spring");
    spring.platform = QStringLiteral("meta");
    spring.adAccountId = QStringLiteral("act_1");
    return spring;
}

Json statsCampaign(const char* id, const char* status, int impressions, double spend)
{
    return Json { { "id", id }, { "name", id }, { "status", status },
        { "metrics",
            { { "impressions", impressions }, { "clicks", impressions / 50 }, { "spend", spend } } } };
}

Json metaAccounts()
{
    Json locked = statsCampaign("m-locked", "ACTIVE", 100, 2.0);
    Json rejected = statsCampaign("m-rejected", "REJECTED", 50, 1.0);
    rejected["rejection"] = { { "platformReason", "AD_POLICY" },
        { "plainEnglish", "The image has too much text." }, { "suggestedAction", "Use a cleaner picture." } };
    return Json::array({
        Json { { "adAccountId", "act_1" }, { "displayName", "Acme Ads" },
            { "campaigns", Json::array({ statsCampaign("m-1", "ACTIVE", 900, 40.0), rejected }) } },
        Json {
            { "adAccountId", "act_2" }, { "accountLocked", true }, { "campaigns", Json::array({ locked }) } },
    });
}

Json googleAccounts()
{
    return Json::array({ Json { { "adAccountId", "g-1" },
        { "campaigns", Json::array({ statsCampaign("g-1", "ACTIVE", 600, 10.0) }) } } });
}

int rowOf(AdsCampaignsTable* table, const QString& id)
{
    for (int i = 0; i < table->rows().size(); ++i) {
        if (table->rows()[i].id == id)
            return i;
    }
    return -1;
}

} // namespace

// The ads page over a fake host: skeleton, body, filter, table bindings and
// the table's own spots.
class TstAdsPages : public QObject {
    Q_OBJECT
    std::unique_ptr<AdsFixture> _f;

    // Shows `window` at 800 x 700 and opens the spring campaign's
    // time-of-day dialog over it: the dialog's card, or null when it did not
    // open.
    CampaignDialogCard* openTimeWindowsOver(QWidget& window)
    {
        window.resize(800, 700);
        OverlayHost::install(&window);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return nullptr;
        runDetached(showCampaignDialog(&window, 2, springCampaign(), _f->services()));
        CampaignDialogCard* card = nullptr;
        const bool opened
            = QTest::qWaitFor([&] { return (card = window.findChild<CampaignDialogCard*>()) != nullptr; });
        return opened ? card : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<AdsFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void skeletonThenBodyAndFilter()
    {
        _f->serveStats(
            { { QStringLiteral("meta"), metaAccounts() }, { QStringLiteral("google"), googleAccounts() } });
        AdsPage page(_f->services());
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(page.skeleton());
        // The moment the body replaces the skeleton, no placeholder is left
        // on show (above the figures until it is deleted).
        int placeholdersShown = -1;
        connect(_f->store.get(), &AdsStore::changed, &page, [&page, &placeholdersShown] {
            if (!page.body() || placeholdersShown >= 0)
                return;
            placeholdersShown = 0;
            for (ShimmerLoader* bar : page.findChildren<ShimmerLoader*>())
                placeholdersShown += bar->isVisible() ? 1 : 0;
        });
        QTRY_VERIFY(page.body());
        QVERIFY(!page.skeleton());
        QCOMPARE(placeholdersShown, 0);
        QVERIFY(page.reloadButton()->isEnabled());
        QVERIFY(!page.errorBanner()->isVisible());
        QCOMPARE(page.campaignsTable()->table()->rowCount(), 4);
        QCOMPARE(page.campaignsTable()->table()->columns().size(), 8);
        QCOMPARE(page.sectionCaption()->text(), QStringLiteral("Your campaigns"));
        QCOMPARE(page.rangePicker()->selectedValue().toInt(), int(AdsTimeRange::last30Days));
        QCOMPARE(page.screenContext()->content().items.size(), 4);

        // The platform pill: six options, three of them coming soon.
        ElegantListControls* controls = page.listControls();
        const ListControlsDropdown& pill = controls->settings().filters.first();
        QCOMPARE(pill.label, QStringLiteral("All platforms"));
        QCOMPARE(pill.options.size(), 6);
        QCOMPARE(pill.options[3].label, QStringLiteral("Snapchat (coming soon)"));
        QVERIFY(!pill.options[3].enabled);
        controls->chooseFilter(0, int(AdsPlatform::google));
        QCOMPARE(page.campaignsTable()->table()->rowCount(), 1);
        QCOMPARE(controls->settings().filters.first().label, QStringLiteral("Google"));
        QCOMPARE(page.sectionCaption()->text(), QStringLiteral("Google campaigns"));
        QCOMPARE(page.screenContext()->content().items.size(), 4);
        controls->chooseFilter(0, int(AdsPlatform::google));
        controls->chooseFilter(0, int(AdsPlatform::linkedin));
        QVERIFY(!page.campaignsTable()->isVisible());
        QCOMPARE(page.emptyText()->text(), QStringLiteral("Nothing is running on LinkedIn in this window."));

        // Sorting through the header of "Impressions".
        controls->chooseFilter(0, int(AdsPlatform::linkedin));
        ElegantTable* table = page.campaignsTable()->table();
        QTRY_VERIFY(table->width() > 0 && table->height() > 0);
        QTest::mouseClick(table, Qt::LeftButton, {}, table->headerCellRect(4).center().toPoint());
        QCOMPARE(page.viewModel()->state().sort, (ElegantTableSort { 4, ElegantSortDirection::descending }));
        QCOMPARE(page.campaignsTable()->rows().first().id, QStringLiteral("m-1"));
        QCOMPARE(table->sort(), page.viewModel()->state().sort);

        // A row tap opens the campaign.
        QTest::mouseClick(table, Qt::LeftButton, {}, table->cellRect(0, 2).center().toPoint());
        QCOMPARE(_f->pushed, QStringList({ "/ads/meta/m-1" }));
    }

    void narrowPagesKeepTheNamesAndThePageScrollsTheRows()
    {
        Json accounts = metaAccounts();
        for (int i = 0; i < 30; ++i)
            accounts[0]["campaigns"].push_back(statsCampaign(
                QStringLiteral("m-extra-%1").arg(i).toUtf8().constData(), "ACTIVE", 10 + i, 1.0));
        _f->serveStats({ { QStringLiteral("meta"), accounts } });
        AdsPage page(_f->services());
        page.resize(620, 700); // what a drawer leaves of a small window
        page.show();
        QTRY_VERIFY(page.body());
        AdsCampaignsTable* campaigns = page.campaignsTable();
        ElegantTable* table = campaigns->table();
        QTRY_VERIFY(table->width() > 0);
        QCOMPARE(table->rowCount(), 33);
        // Every row is laid out in the page: the table does not scroll inside itself.
        QVERIFY(table->height() >= int(table->headerHeight() + 33 * table->rowHeight()));
        QCOMPARE(table->cellRect(32, 0).bottom() <= table->height(), true);
        // The campaign column keeps room for the names; the table scrolls sideways instead.
        QVERIFY(table->columnWidths(table->width()).first() >= 160);
        // The scroll bar takes its range once the sideways view has laid itself out.
        QTRY_VERIFY(campaigns->sideways()->horizontalScrollBar()->maximum() > 0);
        // What a 1280-wide screen leaves beside the rail: every column is in
        // view, the actions' kebab too, with nothing to scroll sideways.
        page.resize(1144, 800);
        QTRY_COMPARE(campaigns->sideways()->horizontalScrollBar()->maximum(), 0);
        const int last = int(table->columns().size()) - 1;
        QCOMPARE(last, 7);
        QVERIFY(table->cellRect(0, last).right() <= campaigns->sideways()->viewport()->width());
        // Wide, the names get the room left.
        page.resize(1600, 800);
        QTRY_COMPARE(campaigns->sideways()->horizontalScrollBar()->maximum(), 0);
        QVERIFY(table->columnWidths(table->width()).first() > 220);
    }

    void busyReloadDimsAndShields()
    {
        _f->serveStats({ { QStringLiteral("meta"), metaAccounts() } });
        runTask(_f->store->load());
        AdsPage page(_f->services());
        page.resize(1280, 800);
        page.show();
        QVERIFY(page.body());
        QVERIFY(!page.isSectionInert());
        page.viewModel()->reload();
        QVERIFY(_f->store->isRefreshing());
        QVERIFY(page.isSectionInert());
        QVERIFY(!page.reloadButton()->isEnabled());
        const auto dimming = [&page] { return page.findChildren<QGraphicsOpacityEffect*>(); };
        QCOMPARE(dimming().size(), 1);
        // A range choice while busy snaps back.
        Q_EMIT page.rangePicker()->valueChosen(int(AdsTimeRange::last90Days));
        QCOMPARE(page.rangePicker()->selectedValue().toInt(), int(AdsTimeRange::last30Days));
        QTRY_VERIFY(!page.isSectionInert());
        QCOMPARE(_f->store->range(), AdsTimeRange::last30Days);
        // Back at full strength the section paints without the effect (with
        // it, what closed over the section stayed on screen).
        QTRY_VERIFY(dimming().isEmpty());
    }

    void unreachablePlatformsShowEmptyCards()
    {
        _f->net.api.onJson("POST", "/ads-analytics/stats", 500, Json { { "message", "down" } });
        _f->net.api.onJson("POST", "/ads-analytics/daily", 500, Json { { "message", "down" } });
        AdsPage page(_f->services());
        page.show();
        QTRY_VERIFY(page.body());
        QVERIFY(_f->store->hasLoaded()); // each platform's failure reads as no campaigns
        QVERIFY(!page.errorBanner()->isVisible());
        QTRY_VERIFY(page.emptyText()->isVisible()); // the body's widgets show a turn after it
        QCOMPARE(page.emptyText()->text(),
            QStringLiteral(
                "No ads are running across your connected platforms right now. Launch a campaign on "
                "Meta, Google or LinkedIn and I'll keep an eye on it for you."));
        QCOMPARE(
            page.screenContext()->content().emptySummary, QStringLiteral("No campaigns in this window."));
    }

    void tableSpots()
    {
        _f->serveStats({ { QStringLiteral("meta"), metaAccounts() } });
        runTask(_f->store->load());
        AdsPage page(_f->services());
        page.resize(1280, 800);
        page.show();
        AdsCampaignsTable* campaigns = page.campaignsTable();
        ElegantTable* table = campaigns->table();
        QTRY_VERIFY(table->width() > 0 && table->height() > 0);

        // The account text after 500 ms, over the whole cell.
        const int plain = rowOf(campaigns, QStringLiteral("m-1"));
        const QPointF accountAt = table->cellRect(plain, 1).center();
        QMouseEvent move(
            QEvent::MouseMove, accountAt, table->mapToGlobal(accountAt), Qt::NoButton, Qt::NoButton, {});
        QVERIFY(table->spotAt(accountAt));
        QCoreApplication::sendEvent(table, &move);
        QCOMPARE(table->pendingTooltip(), QStringLiteral("Acme Ads"));
        QCOMPARE(table->pendingTooltipDelay(), 500);

        // The "Locked" chip after 400 ms with the platform's default reason.
        const int locked = rowOf(campaigns, QStringLiteral("m-locked"));
        const QRectF nameCell = table->cellRect(locked, 0);
        std::optional<ElegantCellSpot> spot;
        for (qreal y = nameCell.top() - 20; y < nameCell.bottom() + 20 && !spot; y += 1)
            spot = table->spotAt(QPointF(nameCell.left() + 6, y));
        QVERIFY(spot);
        QVERIFY(spot->tooltip.startsWith(QStringLiteral("Meta isn't accepting edits")));
        QCOMPARE(spot->tooltipDelayMs, 400);
        QVERIFY(!spot->clickable);

        // The rejection mark: a 400 ms tooltip and a click of its own.
        const int rejected = rowOf(campaigns, QStringLiteral("m-rejected"));
        const QRectF rejectedCell = table->cellRect(rejected, 0);
        spot.reset();
        QPointF markAt;
        for (qreal x = rejectedCell.left(); x < rejectedCell.left() + 200 && !(spot && spot->clickable);
             x += 1) {
            for (qreal y = rejectedCell.top() - 20; y < rejectedCell.bottom() + 20; y += 1) {
                spot = table->spotAt(QPointF(x, y));
                if (spot && spot->clickable) {
                    markAt = QPointF(x, y);
                    break;
                }
            }
        }
        QVERIFY(spot && spot->clickable);
        QCOMPARE(
            spot->tooltip, QStringLiteral("The image has too much text.\n\nTry: Use a cleaner picture."));

        // The kebab is a spot: clicking it does not open the campaign.
        const QPoint kebab = table->cellRect(plain, 7).center().toPoint();
        QVERIFY(table->spotAt(kebab) && table->spotAt(kebab)->clickable);
        QTest::mouseClick(table, Qt::LeftButton, {}, kebab);
        QVERIFY(_f->pushed.isEmpty());

        // Without the right to manage ads there is no actions column.
        _f->granted.clear();
        AdsPage member(_f->services());
        member.show();
        QCOMPARE(member.campaignsTable()->table()->columns().size(), 7);
    }

    void detailPageByPathWithTrendAndAudiences()
    {
        _f->serveStats({ { QStringLiteral("meta"), metaAccounts() } });
        _f->net.api.onJson("POST", "/ads-analytics/daily", 200,
            Json { { "success", true },
                { "data",
                    Json::array({ Json { { "daily",
                                      Json::array({ Json { { "date", "2025-03-07" }, { "impressions", 10 } },
                                          Json { { "date", "2025-03-08" }, { "impressions", 30 } } }) } },
                        Json { { "daily",
                            Json::array(
                                { Json { { "date", "2025-03-07" }, { "impressions", 5 } } }) } } }) } });
        _f->net.api.onJson("GET", "/ads-management/adsets", 200,
            Json { { "success", true },
                { "data",
                    Json::array({ Json { { "adSets",
                        Json::array({ Json {
                            { "id", "as-1" }, { "name", "Returning" }, { "dailyBudget", 40 } } }) } } }) } });
        _f->net.api.onJson("GET", "/ads-management/ads", 200,
            Json { { "success", true },
                { "data",
                    Json::array({ Json {
                        { "ads", Json::array({ Json { { "id", "ad-1" }, { "name", "Hero" } } }) } } }) } });
        AdDetailPage page(QStringLiteral("meta"), QStringLiteral("m-1"), std::nullopt, _f->services());
        page.resize(1280, 800);
        page.show();
        QCOMPARE(page.title(), QStringLiteral("Loading\u2026"));
        QTRY_VERIFY(page.trendCard());
        QCOMPARE(page.title(), QStringLiteral("m-1"));
        // Two accounts on the same date add up.
        QCOMPARE(page.trendCard()->chart()->values(), QList<double>({ 15, 30 }));
        QVERIFY(!page.trendCard()->emptyLabel()->isVisible());
        QTRY_VERIFY(_f->store->adSetsFor(AdsPlatform::meta, QStringLiteral("m-1")));
        page.adSets()->toggle(QStringLiteral("as-1"));
        page.adSets()->toggle(QStringLiteral("as-1"));
        page.adSets()->toggle(QStringLiteral("as-1"));
        QTRY_VERIFY(_f->store->adsFor(AdsPlatform::meta, QStringLiteral("as-1")));
        QCOMPARE(_f->net.api.count("GET", QStringLiteral("/ads-management/ads")), 1);

        // Handed over with the navigation: shown at once, as it was.
        AdCampaignMetrics handed = _f->store->campaigns().first();
        handed.name = QStringLiteral("As handed over");
        AdDetailPage given(QStringLiteral("meta"), handed.id, handed, _f->services());
        given.show();
        QCOMPARE(given.title(), QStringLiteral("As handed over"));
        QVERIFY(given.trendCard());

        AdDetailPage missing(QStringLiteral("meta"), QStringLiteral("nope"), std::nullopt, _f->services());
        QCOMPARE(missing.title(), QStringLiteral("Campaign"));
    }

    void dialogCardBindings()
    {
        auto model = new CampaignDialogViewModel(
            CampaignDialogViewModel::Kind::dayparting, springCampaign(), _f->services());
        CampaignDialogCard card(model);
        card.show();
        QVERIFY(!card.errorLabel()->isVisible());
        model->toggleDay(0, 1);
        model->toggleDay(0, 2);
        model->toggleDay(0, 3);
        model->toggleDay(0, 4);
        model->toggleDay(0, 5);
        Q_EMIT card.saveButton()->activated();
        QTRY_VERIFY(card.errorLabel()->isVisible());
        QCOMPARE(card.errorLabel()->text(), QStringLiteral("Window 1: pick at least one day."));
    }

    // A save under way: Cancel and Save wait, the ring turns where the
    // label was, the button keeps its width.
    void aSavingDialogWaitsForItsAnswer()
    {
        _f->net.api.on("PUT", "/ads-management/campaigns/:id", [](const FakeRequest&, FakeResponder&) {
            // Never answered while the test looks.
        });
        auto model = new CampaignDialogViewModel(
            CampaignDialogViewModel::Kind::budget, springCampaign(), _f->services());
        CampaignDialogCard card(model);
        card.resize(420, 360);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const int width = card.saveButton()->width();
        model->setAmount(QStringLiteral("250"));
        Q_EMIT card.saveButton()->activated();
        QTRY_VERIFY(model->state().saving());
        QVERIFY(!card.cancelButton()->isEnabled());
        QVERIFY(!card.saveButton()->isEnabled());
        QVERIFY(card.saveButton()->isBusy());
        QVERIFY(card.saveButton()->text().isEmpty());
        QVERIFY(fakeSettle());
        QCOMPARE(card.saveButton()->width(), width);
    }

    // Eight time windows on a short window: the windows scroll inside the
    // card, which stays inside the window with its buttons in view.
    void manyTimeWindowsScrollInsideTheCard()
    {
        QWidget window;
        CampaignDialogCard* card = openTimeWindowsOver(window);
        QVERIFY(card);
        for (int i = 0; i < 7; ++i)
            card->viewModel()->addWindow();
        QCOMPARE(card->viewModel()->state().windows.size(), 8);
        QTest::qWait(400); // the dialog's entrance and its layout
        const QRect save(card->saveButton()->mapTo(&window, QPoint()), card->saveButton()->size());
        QVERIFY2(save.bottom() < window.height() - 20, qPrintable(QString::number(save.bottom())));
        QVERIFY(card->saveButton()->isVisible());
        // Each window whole, and none runs under the buttons: what shows of
        // each stays above them.
        for (KitLabel* label : card->findChildren<KitLabel*>()) {
            if (!label->text().startsWith(QLatin1String("Window ")))
                continue;
            QWidget* windowCard = label->parentWidget()->parentWidget();
            // Whole, not squeezed into the room left.
            QVERIFY2(windowCard->height() >= windowCard->heightForWidth(windowCard->width()),
                qPrintable(label->text()));
            QRect shown(windowCard->mapTo(&window, QPoint()), windowCard->size());
            for (QWidget* up = windowCard->parentWidget(); up && up != &window; up = up->parentWidget())
                shown &= QRect(up->mapTo(&window, QPoint()), up->size());
            QVERIFY2(shown.isEmpty() || shown.bottom() < save.top(), qPrintable(label->text()));
        }
        auto* scroll = card->findChild<QScrollArea*>();
        QVERIFY(scroll);
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // A tall window shows them all without scrolling.
        window.resize(800, 1900);
        QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
    }

    // What the screen shows of the opened dialog (the window's backing
    // store, as painted for the screen, not a fresh render): the fields'
    // scroll area shows the card's colour around the time windows, not the
    // page that was there before the dialog opened, nor a fill of its own.
    void timeWindowsPaintOnTheDialogsCard()
    {
        MagentaPage window;
        CampaignDialogCard* card = openTimeWindowsOver(window);
        QVERIFY(card);
        QTest::qWait(400); // the dialog's entrance and its layout
        auto* frame = card->findChild<ElegantCard*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(frame);
        TextActionButton* add = nullptr;
        for (TextActionButton* button : card->findChildren<TextActionButton*>()) {
            if (button->text() == QStringLiteral("Add another window"))
                add = button;
        }
        QVERIFY(add && add->isVisible());
        const ShownPixels shown(window);
        const QColor cardColour = shown.at(frame, QPoint(10, 10));
        QCOMPARE(shown.at(frame, QPoint(frame->width() - 10, frame->height() - 10)), cardColour);
        // Beside the add link, past its end, and in the gap above it, under
        // the first window's card.
        const QPoint beside(add->width() + 20, add->height() / 2);
        QCOMPARE(shown.at(add, beside), cardColour);
        QCOMPARE(shown.at(add, QPoint(add->width() / 2, -4)), cardColour);
    }

    // The figure tiles fill their rows evenly at every width, each wide
    // enough for its figure: no row of one under a full row (six tiles where
    // five fit read 3 + 3).
    void figureTilesShareTheirRowsEvenly()
    {
        AdCampaignMetrics handed = springCampaign();
        handed.metrics.impressions = 1200;
        handed.metrics.spend = 1640.0; // "$1640.00" in full, wider than 140
        AdDetailPage page(QStringLiteral("meta"), handed.id, handed, _f->services());
        page.resize(1280, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        bool sawTwoRows = false;
        for (int width = 560; width <= 1400; width += 40) {
            page.resize(width, 800);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QMap<int, int> perRow;
            const QList<ElegantStatTile*> tiles = page.findChildren<ElegantStatTile*>();
            QCOMPARE(tiles.size(), 6);
            for (ElegantStatTile* tile : tiles) {
                ++perRow[tile->mapTo(&page, QPoint()).y()];
                // Never narrower than its figure: no cut money text.
                QVERIFY(tile->width() >= 140 && tile->width() >= tile->sizeHint().width());
            }
            const QList<int> counts = perRow.values();
            sawTwoRows = sawTwoRows || counts.size() == 2;
            QVERIFY2(*std::max_element(counts.begin(), counts.end())
                        - *std::min_element(counts.begin(), counts.end())
                    <= 1,
                qPrintable(QStringLiteral("%1 wide: %2 rows").arg(width).arg(counts.size())));
        }
        QVERIFY(sawTwoRows);
    }

    void scheduleDatesSitInTheirBoxes()
    {
        auto model = new CampaignDialogViewModel(
            CampaignDialogViewModel::Kind::schedule, springCampaign(), _f->services());
        CampaignDialogCard card(model);
        card.resize(460, 320);
        card.show();
        const auto dateButtons = [&card](const QString& text) {
            QList<TextActionButton*> found;
            for (TextActionButton* b : card.findChildren<TextActionButton*>()) {
                if (b->text() == text && b->isVisible())
                    found << b;
            }
            return found;
        };
        const auto clearMarks = [&card] {
            QList<ElegantIconButton*> found;
            for (ElegantIconButton* b : card.findChildren<ElegantIconButton*>()) {
                if (b->toolTip() == QLatin1String("Clear") && b->isVisible())
                    found << b;
            }
            return found;
        };
        QTRY_COMPARE(dateButtons(QStringLiteral("Pick a date")).size(), 2);
        QVERIFY(clearMarks().isEmpty());
        // The end box stands 12 pixels below the start box.
        const QList<TextActionButton*> empties = dateButtons(QStringLiteral("Pick a date"));
        const QRect startBox(
            empties[0]->parentWidget()->mapTo(&card, QPoint()), empties[0]->parentWidget()->size());
        const QRect endBox(
            empties[1]->parentWidget()->mapTo(&card, QPoint()), empties[1]->parentWidget()->size());
        QCOMPARE(endBox.top() - startBox.bottom() - 1, 12);
        // A tap anywhere in an empty box picks its date.
        for (TextActionButton* empty : dateButtons(QStringLiteral("Pick a date")))
            QVERIFY(empty->width() >= empty->parentWidget()->width() - 8);
        model->pickStart(QDate(2026, 3, 5));
        QTRY_COMPARE(dateButtons(QStringLiteral("Mar 5, 2026")).size(), 1);
        QTRY_COMPARE(clearMarks().size(), 1);
        // The clear mark is inside the date's box, at its end, the box as
        // wide as the row leaves it.
        TextActionButton* date = dateButtons(QStringLiteral("Mar 5, 2026")).first();
        ElegantIconButton* clear = clearMarks().first();
        QWidget* box = date->parentWidget();
        QCOMPARE(clear->parentWidget(), box);
        for (KitLabel* label : card.findChildren<KitLabel*>()) {
            if (label->text() == QLatin1String("Starts"))
                QVERIFY(!box->isAncestorOf(label) && label->geometry().right() < box->geometry().left());
        }
        QVERIFY(box->rect().contains(clear->geometry()));
        QVERIFY(clear->geometry().left() > date->geometry().right());
        QVERIFY(clear->geometry().left() - date->geometry().right() <= 8);
        Q_EMIT clear->activated();
        QTRY_COMPARE(dateButtons(QStringLiteral("Pick a date")).size(), 2);
    }
};

VESK_TEST_MAIN(TstAdsPages)
#include "tst_ads_pages.moc"
