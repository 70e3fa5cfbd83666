#include "fake_wait.h"
#include "features/supporters/associates_page.h"
#include "features/supporters/associates_view_models.h"
#include "features/supporters/card_controller.h"
#include "features/supporters/my_leaders_page.h"
#include "features/supporters/my_supporters_page.h"
#include "features/supporters/my_supporters_view_model.h"
#include "features/supporters/my_vesk_card_page.h"
#include "features/supporters/support_join_page.h"
#include "features/supporters/support_link_view_models.h"
#include "features/supporters/support_url_entry_page.h"
#include "hide_keyboard_probe.h"
#include "shell/app_scaffold.h"
#include "supporters_fixture.h"
#include "test_environment.h"
#include "ui/content/leader_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_image_source.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/page_search_field.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFloat16>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool showsText(QWidget* root, const QString& text)
{
    for (KitLabel* label : root->findChildren<KitLabel*>()) {
        if (label->isVisibleTo(root) && label->text() == text)
            return true;
    }
    return false;
}

QString png()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(0xFF000000);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// With VESK_SUPPORTERS_SHOTS set to a folder, the pages are also saved
// there at both sizes in both themes, for a person to look at.
void shoot(QWidget* page, const QString& name)
{
    const QString folder = qEnvironmentVariable("VESK_SUPPORTERS_SHOTS");
    if (folder.isEmpty())
        return;
    for (const bool dark : { false, true }) {
        ThemeController::instance().setDark(dark, false);
        for (const QSize size : { QSize(1280, 800), QSize(800, 700) }) {
            page->resize(size);
            QTest::qWait(60);
            page->grab().save(
                QDir(folder).filePath(QStringLiteral("%1-%2x%3-%4.png")
                                          .arg(name)
                                          .arg(size.width())
                                          .arg(size.height())
                                          .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))));
        }
    }
    ThemeController::instance().setDark(false, false);
}

} // namespace

class TstSupportersPages : public QObject {
    Q_OBJECT
    std::unique_ptr<SupportersFixture> _f;

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<SupportersFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void associatesBotTabTellsAFailedCheck()
    {
        _f->net.api.onJson("GET", "/supporters/card", 503, Json { { "status", "error" } });
        AssociatesPage page(_f->services());
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(qobject_cast<BotTab*>(page.currentTab()));
        QTRY_VERIFY(showsText(&page, QStringLiteral("Failed to check card status")));
        QVERIFY(!showsText(&page, QStringLiteral("Generate Your Vesk Card")));

        Json card { { "id", "card-1" }, { "cardId", "VESK-1" },
            { "supportLink", "https://vesk.app/support/o" }, { "qrCode", json::toStd(png()) } };
        _f->net.api.onJson("GET", "/supporters/card", 200, success(card));
        page.viewModel()->selectBotTab(false);
        QTRY_VERIFY(qobject_cast<SupportersTab*>(page.currentTab()));
        page.viewModel()->selectBotTab(true);
        QTRY_VERIFY(showsText(&page, QStringLiteral("Card ID: VESK-1")));
        QCOMPARE(_f->net.api.count("GET", "/supporters/card"), 2); // checked again on the way back
        shoot(&page, QStringLiteral("associates-bot"));
    }

    void associatesSupportersTabListsTheFirstPage()
    {
        Json items = Json::array();
        for (int i = 0; i < 6; ++i)
            items.push_back(supporterJson(i, i % 2 ? "PENDING" : "CONFIRMED"));
        items[0]["skills"] = Json::array({ "writing", "design" });
        items[0]["message"] = "<b>not bold</b>";
        _f->net.api.onJson("GET", "/supporters", 200, success(Json { { "items", items } }));
        AssociatesPage page(_f->services());
        page.show();
        QTRY_VERIFY(page.viewModel()->state().start.isSettled());
        page.viewModel()->selectBotTab(false);
        QTRY_VERIFY(showsText(&page, QStringLiteral("Skills: writing, design")));
        QVERIFY(showsText(&page, QStringLiteral("Level: Regular (General)")));
        shoot(&page, QStringLiteral("associates-supporters"));
    }

    // The status chips are pills: the selected one filled with the accent
    // and white text, the others on the secondary background; a tap moves
    // the selection and narrows the list.
    void supportersTabChipsAreFilledPills()
    {
        Json items = Json::array();
        for (int i = 0; i < 6; ++i)
            items.push_back(supporterJson(i, i % 2 ? "PENDING" : "CONFIRMED"));
        _f->net.api.onJson("GET", "/supporters", 200, success(Json { { "items", items } }));
        SupportersTab tab(_f->services());
        tab.resize(800, 700);
        tab.show();
        QTRY_VERIFY(tab.viewModel()->state().supporters.isSettled());
        const QList<StatusFilterChip*> chips = tab.findChildren<StatusFilterChip*>();
        QCOMPARE(chips.size(), 4);
        QCOMPARE(chips[0]->text(), QStringLiteral("All"));
        QVERIFY(chips[0]->isSelected());
        const QColor accent = AppTheme::accentAdapted(chips[0], QColor::fromRgba(AppTheme::secondary));
        QCOMPARE(chips[0]->fillColour(), accent);
        QCOMPARE(chips[0]->textColour().rgb(), QColor(255, 255, 255).rgb());
        QCOMPARE(chips[2]->fillColour(), AppTheme::bgSecondary(chips[2]));
        QCOMPARE(chips[2]->textColour(), AppTheme::txtSecondary(chips[2]));
        QTest::mouseClick(chips[2], Qt::LeftButton); // "Pending"
        QCOMPARE(tab.viewModel()->state().filter, StatusFilter::pending);
        QTRY_VERIFY(chips[2]->isSelected());
        QVERIFY(!chips[0]->isSelected());
        QCOMPARE(chips[2]->fillColour(), accent);
        QCOMPARE(tab.viewModel()->shown().size(), 3);
        // The rendered pill carries the fill.
        const QImage face = chips[2]->grab().toImage();
        QCOMPARE(face.pixelColor(face.width() / 2, 2).rgb(), accent.rgb());
        // A narrow tab keeps the chips whole; their row scrolls sideways.
        tab.resize(220, 700);
        QScrollArea* row = nullptr;
        for (QWidget* w = chips[0]; w && !row; w = w->parentWidget())
            row = qobject_cast<QScrollArea*>(w);
        QVERIFY(row);
        QTRY_VERIFY(row->horizontalScrollBar()->maximum() > 0);
        for (StatusFilterChip* chip : chips)
            QCOMPARE(chip->size(), chip->sizeHint());
    }

    void entryPageSubmitsWithEnter()
    {
        _f->net.api.onJson("GET", "/supporters/by-slug/:slug", 200, success(Json { { "id", "card-9" } }));
        SupportUrlEntryPage page(_f->services());
        page.resize(1280, 800);
        page.show();
        auto* field = page.findChild<ElegantTextField*>();
        QVERIFY(field);
        QLineEdit* edit = field->findChild<QLineEdit*>();
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("a/b/c"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY(showsText(&page, QStringLiteral("Please paste a support link or slug.")));
        shoot(&page, QStringLiteral("support-enter-error"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QVERIFY(!page.viewModel()->state().error);
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("vesk.app/support/olivia"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(_f->pushed, QStringList({ "/support-join/card-9" }));
    }

    void joinPageShowsTheLeaderAndPledges()
    {
        Json card {
            { "id", "card-noor" }, { "cardId", "VESK-NOOR" }, { "leaderId", "leader-noor" },
            { "qrCode", json::toStd(QStringLiteral("data:image/png;base64,") + png()) },
            { "leader",
                { { "id", "leader-noor" }, { "name", "noor Haddad" }, { "introduction", "<i>plain</i>" } } }
        };
        _f->net.api.onJson("GET", "/supporters/card/:id", 200, success(card));
        _f->net.api.onJson("POST", "/supporters/confirm", 200, success(Json { { "id", "rel-9" } }));
        SupportJoinPage page(QStringLiteral("card-noor"), _f->services());
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(showsText(&page, QStringLiteral("noor Haddad")));
        QVERIFY(showsText(&page, QStringLiteral("<i>plain</i>")));
        shoot(&page, QStringLiteral("support-join"));
        page.viewModel()->pledge();
        QTRY_VERIFY(showsText(&page, QStringLiteral("Successfully Confirmed!")));
        QVERIFY(showsText(&page, QStringLiteral("You are now supporting noor Haddad as a Goal Supporter")));
        shoot(&page, QStringLiteral("support-join-success"));
    }

    void mySupportersShowsCountsAndRows()
    {
        _f->net.api.onJson("GET", "/supporters", 200,
            supporterPage(
                1, 25, Json { { "byLevel", { { "SENSITIVE", 2 }, { "REGULAR", 5 }, { "FULL", 0 } } } }));
        _f->net.api.onJson(
            "GET", "/supporters/tags", 200, success(Json { { "tags", Json::array({ "vip" }) } }));
        MySupportersPage page(_f->services());
        page.resize(1280, 800);
        page.show();
        QTRY_COMPARE(page.viewModel()->supporters().size(), 20);
        QTRY_VERIFY(showsText(&page, QStringLiteral("Total"))); // new tiles show a turn later
        QVERIFY(!showsText(&page, QStringLiteral("Full"))); // no Full tile at 0
        QTRY_VERIFY(page.list()->rowAt(QPoint(10, 10)) == 0);
        shoot(&page, QStringLiteral("my-supporters"));
    }

    // A desktop has no on-screen keyboard: no "Hide keyboard", not even
    // while the search is typed in.
    void mySupportersOffersNoHideKeyboard()
    {
        _f->net.api.onJson("GET", "/supporters", 200, supporterPage(1, 3, Json::object()));
        _f->net.api.onJson("GET", "/supporters/tags", 200, success(Json { { "tags", Json::array() } }));
        MySupportersPage page(_f->services());
        page.resize(1280, 800);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTRY_VERIFY(!page.viewModel()->isLoading());
        QVERIFY(!offersHideKeyboard(&page));
        QVERIFY(page.findChild<PageSearchField*>());
        QLineEdit* search = page.findChild<PageSearchField*>()->editor();
        search->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(search, QStringLiteral("ada"));
        QCoreApplication::processEvents();
        QVERIFY(search->hasFocus());
        QVERIFY(!offersHideKeyboard(&page));
    }

    // F5 and Ctrl+R load the pages again from inside them.
    void pagesReloadOnTheRefreshKeys()
    {
        _f->net.api.onJson("GET", "/supporters", 200, supporterPage(1, 3, Json::object()));
        _f->net.api.onJson("GET", "/supporters/tags", 200, success(Json { { "tags", Json::array() } }));
        MySupportersPage page(_f->services());
        page.resize(1280, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(_f->net.api.count("GET", "/supporters"), 1);
        QTRY_VERIFY(!page.viewModel()->isLoading());
        page.activateWindow();
        page.setFocus();
        QTest::keyClick(&page, Qt::Key_F5);
        QTRY_COMPARE(_f->net.api.count("GET", "/supporters"), 2);
        QTRY_VERIFY(!page.viewModel()->isLoading());
        QTest::keyClick(&page, Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(_f->net.api.count("GET", "/supporters"), 3);
    }

    // A row opens the detail sheet as a panel at half the height, which a
    // drag resizes between 30 and 80 per cent and no further.
    void supporterSheetDragsBetweenItsBounds()
    {
        _f->net.api.onJson("GET", "/supporters", 200, supporterPage(1, 3, Json::object()));
        _f->net.api.onJson("GET", "/supporters/tags", 200, success(Json { { "tags", Json::array() } }));
        MySupportersPage page(_f->services());
        page.resize(800, 700);
        page.show();
        QTRY_COMPARE(page.viewModel()->supporters().size(), 3);
        page.openSupporter(0);
        SupporterSheetPanel* panel = nullptr;
        QTRY_VERIFY((panel = page.window()->findChild<SupporterSheetPanel*>()) != nullptr);
        const int available = OverlayHost::of(&page)->height();
        const auto near = [available](int height, double fraction) {
            return std::abs(height - fraction * available) <= 2;
        };
        QTRY_VERIFY(near(panel->height(), 0.5));
        QVERIFY(showsText(panel, QStringLiteral("Tags")));
        // A drag upwards on the panel grows it, and stops at 80 per cent.
        const QPoint start(panel->width() / 2, 8);
        QTest::mousePress(panel, Qt::LeftButton, {}, start);
        QTest::mouseMove(panel, start - QPoint(0, available / 10));
        QTest::mouseRelease(panel, Qt::LeftButton, {}, start - QPoint(0, available / 10));
        QVERIFY(std::abs(panel->sizeFraction() - 0.6) < 0.01);
        QTRY_VERIFY(near(panel->height(), 0.6));
        panel->dragBy(-available);
        QCOMPARE(panel->sizeFraction(), SupporterSheetPanel::maxSize);
        QTRY_VERIFY(near(panel->height(), 0.8));
        panel->dragBy(2.0 * available);
        QCOMPARE(panel->sizeFraction(), SupporterSheetPanel::minSize);
        QTRY_VERIFY(near(panel->height(), 0.3));
        shoot(&page, QStringLiteral("my-supporters-sheet"));
    }

    // The leaders' cards ask the image source for web avatars only: a local
    // path from the server is not read, even when it names a picture.
    void myLeadersLoadWebAvatarsOnly()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString local = folder.filePath(QStringLiteral("avatar.png"));
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(local, "PNG"));
        QList<QUrl> asked;
        KitImageSource::setFetcher([&asked](const QUrl& url, QObject*, KitImageSource::Done done) {
            asked << url;
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(0xFF336699);
            done(image);
        });
        const auto unset = qScopeGuard([] { KitImageSource::setFetcher({}); });
        const auto leader = [](const std::string& id, const std::string& avatar) {
            return Json { { "leader",
                              { { "id", id }, { "name", "Leader " + id }, { "email", id + "@x.org" },
                                  { "avatar", avatar } } },
                { "relationshipId", "rel-" + id }, { "category", "II" },
                { "createdAt", "2026-06-01T12:00:00Z" } };
        };
        _f->net.api.onJson("GET", "/supporters/my-leaders", 200,
            success(
                Json::array({ leader("web", "http://127.0.0.1:9/a.png"), leader("disk", local.toStdString()),
                    leader("file", QUrl::fromLocalFile(local).toString().toStdString()) })));
        MyLeadersPage page(_f->services());
        page.resize(800, 700);
        page.show();
        QList<LeaderCard*> cards;
        QTRY_COMPARE((cards = page.findChildren<LeaderCard*>()).size(), 3);
        QTRY_VERIFY(cards[0]->showsAvatarImage());
        QCOMPARE(asked, QList<QUrl> { QUrl(QStringLiteral("http://127.0.0.1:9/a.png")) });
        QVERIFY(fakeSettle()); // a local picture would be decoded meanwhile
        QVERIFY(!cards[1]->showsAvatarImage());
        QVERIFY(!cards[2]->showsAvatarImage());
    }

    // Beside an open document the page is narrow: the card's buttons keep
    // their whole labels, on two lines when one does not hold them, and the
    // page asks for no more width than the wider of them needs.
    void theCardsButtonsKeepTheirLabelsWhenNarrow_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 900;
        QTest::newRow("beside a document") << 240;
    }
    void theCardsButtonsKeepTheirLabelsWhenNarrow()
    {
        QFETCH(int, width);
        const Json card { { "id", "card-1" }, { "cardId", "VESK-1" },
            { "supportLink", "https://vesk.app/support/o" }, { "qrCode", json::toStd(png()) } };
        _f->net.api.onJson("GET", "/supporters/card", 200, success(card));
        // Placed as the shell's pane places it: at the pane's width, whatever
        // the page would ask for.
        QWidget pane;
        pane.resize(width, 800);
        MyVeskCardPage& page = *new MyVeskCardPage(_f->services(), &pane);
        page.setGeometry(0, 0, width, 800);
        pane.show();
        QTRY_VERIFY(showsText(&page, QStringLiteral("https://vesk.app/support/o")));
        // The body asks for no more than the wider button (the narrow app
        // bar of a page outside the shell is not what is measured here).
        auto* scaffold = page.findChild<AppScaffold*>();
        QVERIFY(scaffold);
        QVERIFY2(scaffold->body()->minimumSizeHint().width() <= width,
            qPrintable(QString::number(scaffold->body()->minimumSizeHint().width())));
        QList<TextActionButton*> buttons;
        for (TextActionButton* button : page.findChildren<TextActionButton*>()) {
            if (button->isVisible())
                buttons << button;
        }
        QCOMPARE(buttons.size(), 2);
        for (TextActionButton* button : buttons) {
            QTRY_VERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
            QVERIFY(button->mapTo(&page, QPoint(button->width(), 0)).x() <= width);
        }
        // Side by side when there is room, else one above the other.
        const bool oneLine = buttons.at(0)->y() == buttons.at(1)->y();
        QCOMPARE(oneLine, width > 400);
    }

    void cardPageHidesRegenerateWithoutACard()
    {
        _f->net.api.onJson("GET", "/supporters/card", 200, Json { { "status", "error" } });
        MyVeskCardPage page(_f->services());
        page.resize(1280, 800);
        page.show();
        QTRY_VERIFY(showsText(&page, QStringLiteral("No Vesk Card yet")));
        shoot(&page, QStringLiteral("my-vesk-card-empty"));
    }
};

VESK_TEST_MAIN(TstSupportersPages)
#include "tst_supporters_pages.moc"
