#include "base/async.h"
#include "features/connections/manage_accounts_sheet.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/sheet_entry.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QCoro/QCoroTimer>

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

namespace {

// What the rows' calls answered and what they did.
struct SheetWorld {
    std::optional<ConnectionStreamSettings> settings;
    bool fetchFails = false;
    bool syncFails = false;
    std::optional<QString> connectThrows;
    OAuthConnectResult connectResult { { QStringLiteral("status"), QStringLiteral("success") } };
    bool syncHeld = false; // the sync waits while set
    QStringList calls;
    QStringList toasts;
    QList<ConnectionSettingsPageArgs> opened;
};

ConnectionStreamSettings sheetSettings(const char* status)
{
    ConnectionStreamSettings settings;
    settings.id = QStringLiteral("str-1");
    settings.provider = QStringLiteral("google_workspace");
    settings.status = QString::fromLatin1(status);
    return settings;
}

ManageAccountRowServices sheetServices(std::shared_ptr<SheetWorld> w)
{
    ManageAccountRowServices s;
    s.fetchSettings = [w](QString id) -> QCoro::Task<std::optional<ConnectionStreamSettings>> {
        w->calls << QStringLiteral("fetch:") + id;
        if (w->fetchFails)
            throw std::runtime_error("socket closed");
        co_return w->settings;
    };
    s.syncNow = [w](QString id) -> QCoro::Task<> {
        w->calls << QStringLiteral("sync:") + id;
        while (w->syncHeld)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (w->syncFails)
            throw std::runtime_error("503");
    };
    s.connect = [w](QString provider, std::optional<QString>) -> QCoro::Task<OAuthConnectResult> {
        w->calls << QStringLiteral("connect:") + provider;
        if (w->connectThrows)
            throw std::runtime_error(w->connectThrows->toStdString());
        co_return w->connectResult;
    };
    s.pickerFollowUp = [w](OAuthConnectResult) -> QCoro::Task<> {
        w->calls << QStringLiteral("picker");
        co_return;
    };
    s.onChanged = [w]() -> QCoro::Task<> {
        w->calls << QStringLiteral("reload");
        co_return;
    };
    s.closeSheet = [w] { w->calls << QStringLiteral("close"); };
    s.openSettings = [w](ConnectionSettingsPageArgs args) {
        w->calls << QStringLiteral("settings");
        w->opened << args;
    };
    s.push = [w](QString location) { w->calls << QStringLiteral("push:") + location; };
    s.presenter.toast = [w](ToastVariant variant, QString title, QString message) {
        w->toasts << QStringLiteral("%1:%2|%3")
                         .arg(variant == ToastVariant::error ? QStringLiteral("error")
                                                             : QStringLiteral("success"),
                             title, message);
    };
    return s;
}

ProductConnectionAccount sheetAccount(const char* id, const char* accountId, const char* label = nullptr)
{
    ProductConnectionAccount account;
    account.id = QString::fromLatin1(id);
    account.providerAccountId = QString::fromLatin1(accountId);
    if (label)
        account.accountLabel = QString::fromLatin1(label);
    return account;
}

} // namespace

// The manage accounts sheet: what each account row shows and its sync,
// reconnect, settings and review; the sheet's count and rows.
class TstManageAccountsSheet : public QObject {
    Q_OBJECT

    std::shared_ptr<SheetWorld> _w;

    std::unique_ptr<ManageAccountRowViewModel> openRow(bool pending = false)
    {
        auto vm = std::make_unique<ManageAccountRowViewModel>(sheetAccount("c/1", "owner@shop.test", "Shop"),
            QStringLiteral("Gmail"), pending, sheetServices(_w));
        runTask(vm->loadStreamStatus());
        return vm;
    }

private Q_SLOTS:
    void init() { _w = std::make_shared<SheetWorld>(); }

    void rowWordsFollowTheAccountAndItsStream_data()
    {
        QTest::addColumn<QString>("label"); // empty: none
        QTest::addColumn<QString>("status"); // empty: no stream
        QTest::addColumn<bool>("fetchFails");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<bool>("buttons");
        const QString regrant = QStringLiteral(
            "Re-grant access so I can keep watching for you. I'll pick up where I left off.");
        QTest::newRow("label and id") << "Shop"
                                      << "ACTIVE" << false << "Shop"
                                      << "shop@x.test" << QString() << true;
        QTest::newRow("label equal to the id")
            << "shop@x.test"
            << "ACTIVE" << false << "shop@x.test" << QString() << QString() << true;
        QTest::newRow("no label, failed stream")
            << QString() << "FAILED" << false << "shop@x.test" << QString() << regrant << true;
        QTest::newRow("no stream") << "Shop" << QString() << false << "Shop"
                                   << "shop@x.test" << QString() << false;
        QTest::newRow("failed load") << "Shop"
                                     << "FAILED" << true << "Shop"
                                     << "shop@x.test" << QString() << false;
    }
    void rowWordsFollowTheAccountAndItsStream()
    {
        QFETCH(QString, label);
        QFETCH(QString, status);
        QFETCH(bool, fetchFails);
        QFETCH(QString, name);
        QFETCH(QString, second);
        QFETCH(QString, sentence);
        QFETCH(bool, buttons);
        if (!status.isEmpty())
            _w->settings = sheetSettings(status.toLatin1().constData());
        _w->fetchFails = fetchFails;
        ProductConnectionAccount account = sheetAccount("c1", "shop@x.test");
        if (!label.isEmpty())
            account.accountLabel = label;
        auto* vm = new ManageAccountRowViewModel(account, QStringLiteral("Gmail"), false, sheetServices(_w));
        ManageAccountRow row(vm, {});
        QTRY_VERIFY(vm->state().streamSettings.isSettled());
        QCOMPARE(vm->nameLine(), name);
        QCOMPARE(vm->secondLine().value_or(QString()), second);
        QCOMPARE(vm->statusSentence().value_or(QString()), sentence);
        QCOMPARE(!row.syncButton()->parentWidget()->isHidden(), buttons);
        const bool failed = status == QLatin1String("FAILED") && !fetchFails;
        QCOMPARE(!row.reconnectButton()->isHidden(), failed);
        QVERIFY(row.reviewButton()->isHidden());
    }

    // "Sync paused" sits right after the account's name, not at the far end
    // of the line by the row's icons.
    void pausedChipFollowsTheName()
    {
        _w->settings = sheetSettings("FAILED");
        auto* vm = new ManageAccountRowViewModel(
            sheetAccount("c1", "shop@x.test"), QStringLiteral("Gmail"), false, sheetServices(_w));
        ManageAccountRow row(vm, {});
        row.resize(600, row.sizeHint().height());
        row.show();
        QTRY_VERIFY(vm->state().streamSettings.isSettled());
        QTRY_VERIFY(row.pausedChip()->isVisible());
        // Where the name's text ends: the label is as wide as its text needs.
        const int nameEnd = row.nameLabel()->geometry().left() + row.nameLabel()->sizeHint().width();
        QTRY_VERIFY(row.pausedChip()->geometry().left() >= nameEnd);
        QVERIFY(row.pausedChip()->geometry().left() - nameEnd <= 16);
    }

    void twoQuickSyncTapsSendOneRequest()
    {
        _w->settings = sheetSettings("ACTIVE");
        _w->syncHeld = true;
        auto vm = openRow();
        vm->syncNow();
        QVERIFY(vm->state().syncing);
        QCOMPARE(vm->syncLabel(), QStringLiteral("Syncing…"));
        vm->syncNow();
        vm->reconnect(); // refused while syncing
        _w->syncHeld = false;
        QTRY_VERIFY(!vm->state().syncing);
        QCOMPARE(_w->calls.filter(QStringLiteral("sync:")), QStringList { QStringLiteral("sync:c/1") });
        QVERIFY(_w->calls.filter(QStringLiteral("connect:")).isEmpty());
        QCOMPARE(_w->toasts, QStringList { QStringLiteral("success:I'm pulling the latest now|") });
        QCOMPARE(vm->statusSentence().value_or(QString()), QStringLiteral("Pulled fresh just now"));
    }

    void failedSyncSaysSoAndStaysUsable()
    {
        _w->settings = sheetSettings("ACTIVE");
        _w->syncFails = true;
        auto vm = openRow();
        runTask(vm->doSyncNow());
        QCOMPARE(_w->toasts,
            QStringList { QStringLiteral("error:I couldn't kick off a sync|Please try again in a moment.") });
        QVERIFY(!vm->state().lastSyncedAt);
        QVERIFY(vm->canSync());
    }

    void reconnect_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("thrown");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("success: picker, then a fresh load and the page's reload")
            << "success" << QString() << QString()
            << QStringList { "connect:google_workspace", "picker", "fetch:c/1", "reload" }
            << QStringList { "success:Back online|" };
        QTest::newRow("refused") << "error"
                                 << "Consent withheld" << QString()
                                 << QStringList { "connect:google_workspace" }
                                 << QStringList { "error:Reconnect didn't complete|Consent withheld" };
        QTest::newRow("cancelled answer") << "error"
                                          << "Sign-in cancelled" << QString()
                                          << QStringList { "connect:google_workspace" } << QStringList {};
        QTest::newRow("cancelled error") << QString() << QString() << "CANCELED by user"
                                         << QStringList { "connect:google_workspace" } << QStringList {};
        QTest::newRow("broken") << QString() << QString() << "socket closed"
                                << QStringList { "connect:google_workspace" }
                                << QStringList { "error:Reconnect didn't complete|Please try again." };
    }
    void reconnect()
    {
        QFETCH(QString, status);
        QFETCH(QString, message);
        QFETCH(QString, thrown);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, toasts);
        _w->settings = sheetSettings("FAILED");
        _w->connectResult = { { QStringLiteral("status"), status }, { QStringLiteral("message"), message } };
        if (!thrown.isEmpty())
            _w->connectThrows = thrown;
        auto vm = openRow();
        _w->calls.clear();
        runTask(vm->doReconnect());
        QCOMPARE(_w->calls, calls);
        QCOMPARE(_w->toasts, toasts);
        QVERIFY(!vm->state().reconnecting);
    }

    void reconnectNeedsTheStream()
    {
        auto vm = openRow(); // no stream settings
        runTask(vm->doReconnect());
        QCOMPARE(_w->calls, QStringList { QStringLiteral("fetch:c/1") });
    }

    // Settings and review close the sheet first; the review's path carries
    // the id as one segment.
    void settingsAndReviewCloseTheSheetFirst()
    {
        _w->settings = sheetSettings("ACTIVE");
        auto vm = openRow(true);
        _w->calls.clear();
        vm->openSettings();
        QCOMPARE(_w->calls, (QStringList { "close", "settings" }));
        QCOMPARE(_w->opened.size(), 1);
        QCOMPARE(_w->opened.first().title, QStringLiteral("Gmail"));
        QCOMPARE(_w->opened.first().connectionId, std::optional<QString>(QStringLiteral("c/1")));
        QVERIFY(_w->opened.first().isConnected);
        QVERIFY(!_w->opened.first().firstTime);
        _w->calls.clear();
        vm->openProposalReview();
        QCOMPARE(_w->calls, (QStringList { "close", "push:/connections/c%2F1/review" }));
    }

    void sheetCountsItsAccountsAndMarksThePendingOnes()
    {
        QCOMPARE(ManageAccountsSheetBody::countLine(1), QStringLiteral("1 connected account"));
        QCOMPARE(ManageAccountsSheetBody::countLine(3), QStringLiteral("3 connected accounts"));
        ManageAccountsRequest request { QStringLiteral("google_workspace"),
            QStringLiteral("google_workspace_gmail"), QStringLiteral("Gmail"),
            { sheetAccount("a1", "one@x.test"), sheetAccount("a2", "two@x.test"),
                sheetAccount("a3", "three@x.test") } };
        QStringList disconnected;
        const auto w = _w;
        ManageAccountsSheetBody body(
            request, { QStringLiteral("a2") }, [w] { return sheetServices(w); },
            [&disconnected](const ProductConnectionAccount& account) { disconnected << account.id; });
        QCOMPARE(body.rows().size(), 3);
        QStringList reviewed;
        for (ManageAccountRow* row : body.rows())
            if (!row->reviewButton()->isHidden())
                reviewed << row->viewModel()->account().id;
        QCOMPARE(reviewed, QStringList { QStringLiteral("a2") });
        Q_EMIT body.rows().at(2)->disconnectButton()->activated();
        QCOMPARE(disconnected, QStringList { QStringLiteral("a3") });
        QSignalSpy another(&body, &ManageAccountsSheetBody::connectAnotherRequested);
        Q_EMIT body.connectAnotherButton()->activated();
        QCOMPARE(another.size(), 1);
    }

    // The sheet takes the form of the window it opens over: its title's
    // size and the page's action glyphs (an 18 px glyph over an expanded
    // window, 20 px narrower, 8 px corners, the disconnect in red) on
    // every row.
    void sheetTakesTheFormOfTheWindowItOpensOver_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<int>("titleSize");
        QTest::addColumn<int>("glyph");
        QTest::newRow("expanded") << true << 16 << 18;
        QTest::newRow("narrow") << false << 18 << 20;
    }
    void sheetTakesTheFormOfTheWindowItOpensOver()
    {
        QFETCH(bool, expanded);
        QFETCH(int, titleSize);
        QFETCH(int, glyph);
        ManageAccountsRequest request { QStringLiteral("google_workspace"),
            QStringLiteral("google_workspace_gmail"), QStringLiteral("Gmail"),
            { sheetAccount("a1", "one@x.test"), sheetAccount("a2", "two@x.test") } };
        const auto w = _w;
        ManageAccountsSheetBody body(
            request, {}, [w] { return sheetServices(w); }, {}, expanded);
        QCOMPARE(int(body.titleLabel()->textSpec().size), titleSize);
        QCOMPARE(body.rows().size(), 2);
        for (ManageAccountRow* row : body.rows()) {
            for (ElegantIconButton* button : { row->settingsButton(), row->disconnectButton() }) {
                QCOMPARE(int(button->buttonStyle().glyph), glyph);
                QCOMPARE(int(button->buttonStyle().size), glyph + 12);
                QCOMPARE(button->cornerRadius(), std::optional<qreal>(8));
            }
            QCOMPARE(row->disconnectButton()->glyphColour(), QColor::fromRgba(AppTheme::criticalRed));
        }
    }

    // Over a window too short for all its accounts the sheet keeps its
    // title, count and "Connect another account" in sight and scrolls the
    // rows between them; with room to spare the list is just as tall as its
    // rows and the sheet no taller than its content.
    void longListScrollsInAShortWindow_data()
    {
        QTest::addColumn<int>("accounts");
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("twelve accounts, 420 px") << 12 << 420 << true;
        QTest::newRow("two accounts, 800 px") << 2 << 800 << false;
    }
    void longListScrollsInAShortWindow()
    {
        QFETCH(int, accounts);
        QFETCH(int, windowHeight);
        QFETCH(bool, scrolls);
        _w->settings = sheetSettings("ACTIVE"); // every row with its "Sync now"
        ManageAccountsRequest request { QStringLiteral("google_workspace"),
            QStringLiteral("google_workspace_gmail"), QStringLiteral("Gmail"), {} };
        QList<QByteArray> ids;
        for (int i = 0; i < accounts; ++i) {
            ids << QByteArray("a") + QByteArray::number(i);
            request.accounts << sheetAccount(ids.last().constData(), "someone@shop.test");
        }
        QWidget window;
        window.resize(700, windowHeight);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto w = _w;
        QPointer<ManageAccountsSheetBody> body;
        auto closer = std::make_shared<OverlayCloser<bool>>();
        OverlayContent<bool> content
            = [&body, closer, request, w](const OverlayCloser<bool>& given) -> QWidget* {
            *closer = given;
            body = new ManageAccountsSheetBody(request, {}, [w] { return sheetServices(w); }, {});
            return body;
        };
        ElegantRawSheetOptions options;
        options.topCornerRadius = 20;
        auto closed = std::make_shared<bool>(false);
        [](QCoro::Task<std::optional<bool>> shown, std::shared_ptr<bool> done) -> QCoro::Task<> {
            co_await shown;
            *done = true;
        }(showElegantRawSheet<bool>(&window, content, options), closed);
        auto* sheet = qobject_cast<SheetEntry*>(OverlayHost::of(&window)->topEntry());
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isSettled());
        QVERIFY(body);
        for (ManageAccountRow* row : body->rows())
            QTRY_VERIFY(!row->syncButton()->isHidden());
        QCoreApplication::processEvents();
        const QRect card = sheet->cardGeometry();
        QVERIFY(card.top() >= 0);
        const auto inSight = [&](QWidget* part) {
            const QRect at(part->mapTo(sheet, QPoint(0, 0)), part->size());
            return part->isVisible() && card.contains(at);
        };
        QVERIFY(inSight(body->titleLabel()));
        QVERIFY(inSight(body->connectAnotherButton()));
        // No row is squeezed below its height, and none overlaps the next.
        int below = 0;
        for (ManageAccountRow* row : body->rows()) {
            QVERIFY(row->height()
                >= std::max(row->heightForWidth(row->width()), row->minimumSizeHint().height()));
            QVERIFY(row->y() >= below);
            below = row->geometry().bottom();
        }
        QScrollArea* list = body->listArea();
        QVERIFY(inSight(list));
        QCOMPARE(list->verticalScrollBar()->maximum() > 0, scrolls);
        if (scrolls) {
            QVERIFY(card.height() <= windowHeight);
            ManageAccountRow* last = body->rows().last();
            list->ensureWidgetVisible(last, 0, 0);
            const QRect lastAt(last->mapTo(list->viewport(), QPoint(0, 0)), last->size());
            QVERIFY(list->viewport()->rect().contains(lastAt));
        } else {
            QVERIFY(card.height() < windowHeight);
            QCOMPARE(list->height(), list->widget()->height());
        }
        closer->dismiss();
        QTRY_VERIFY(*closed);
    }
};

VESK_TEST_MAIN(TstManageAccountsSheet)
#include "tst_manage_accounts_sheet.moc"
