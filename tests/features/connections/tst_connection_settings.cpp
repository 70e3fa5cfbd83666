#include "features/connections/calendar_sync_section.h"
#include "features/connections/connection_settings_page.h"
#include "features/connections/connection_settings_services.h"
#include "features/connections/connection_settings_view_model.h"
#include "test_environment.h"

#include "fake_wait.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// What the settings page's services answer and what they were asked.
struct SettingsWorld {
    std::optional<ConnectionStreamSettings> stream;
    bool loadFails = false;
    QList<OperatorPlace> places;
    QList<ConnectionStreamPatch> patches;
    bool patchFails = false;
    std::optional<CadenceAdjustment> adjustment;
    std::optional<AttachedWidget> attach; // none: the attach call fails
    QList<QSet<QString>> pendingAnswers; // per try; past the end: none pending
    int pendingTries = 0;
    QList<std::chrono::milliseconds> waits;
    QStringList calls; // "by-connection:..", "by-product:..", "places", "attach:..", "sync:..", "connect:..",
                       // "push:..", "finish", "close"
    bool syncFails = false;
    std::optional<QString> connectThrows;
    OAuthConnectResult connectResult { { QStringLiteral("status"), QStringLiteral("success") } };
    QStringList toasts; // "success:title|message|ms", "error:title|message", "warning:title|message"
};

ConnectionStreamSettings settingsStream(const char* id, const char* provider, const char* kind = "WEBHOOK")
{
    ConnectionStreamSettings s;
    if (id)
        s.id = QString::fromLatin1(id);
    s.connectionId = QStringLiteral("conn-1");
    s.provider = QString::fromLatin1(provider);
    s.kind = QString::fromLatin1(kind);
    s.webhookMode = QStringLiteral("AGGREGATED");
    s.aggregationWindowMinutes = 45;
    return s;
}

OperatorPlace settingsPlace(const char* id)
{
    OperatorPlace p;
    p.subjectId = QString::fromLatin1(id);
    p.name = QStringLiteral("Branch ") + p.subjectId;
    return p;
}

ConnectionSettingsServices settingsServices(std::shared_ptr<SettingsWorld> w)
{
    ConnectionSettingsServices s;
    s.fetchByConnectionId =
        [w](QString id, std::optional<QString> tag) -> QCoro::Task<std::optional<ConnectionStreamSettings>> {
        w->calls << QStringLiteral("by-connection:") + id + QLatin1Char('|') + tag.value_or(QString());
        if (w->loadFails)
            throw std::runtime_error("boom");
        co_return w->stream;
    };
    s.fetchByProduct = [w](std::optional<QString> product,
                           QString provider) -> QCoro::Task<std::optional<ConnectionStreamSettings>> {
        w->calls << QStringLiteral("by-product:") + product.value_or(QString()) + QLatin1Char('|') + provider;
        if (w->loadFails)
            throw std::runtime_error("boom");
        co_return w->stream;
    };
    s.fetchOperatorPlaces = [w]() -> QCoro::Task<QList<OperatorPlace>> {
        w->calls << QStringLiteral("places");
        co_return w->places;
    };
    s.patch = [w](QString id, ConnectionStreamPatch changes) -> QCoro::Task<ConnectionStreamPatchResult> {
        w->patches << changes;
        if (w->patchFails)
            throw std::runtime_error("patch refused");
        ConnectionStreamPatchResult result;
        result.settings = *w->stream;
        result.settings.id = id;
        result.settings.webhookMode = changes.webhookMode.value_or(result.settings.webhookMode);
        result.settings.aggregationWindowMinutes
            = changes.aggregationWindowMinutes.value_or(result.settings.aggregationWindowMinutes);
        result.settings.cadenceMinutes = changes.cadenceMinutes.value_or(result.settings.cadenceMinutes);
        result.settings.watchedSurfaces = changes.watchedSurfaces.value_or(result.settings.watchedSurfaces);
        if (changes.placeSubjectIds)
            result.settings.places = *changes.placeSubjectIds;
        result.cadenceAdjustment = w->adjustment;
        co_return result;
    };
    s.attachWidget = [w](QString id, QString name) -> QCoro::Task<AttachedWidget> {
        w->calls << QStringLiteral("attach:") + id + QLatin1Char('|') + name;
        if (!w->attach)
            throw std::runtime_error("attach refused");
        co_return *w->attach;
    };
    s.fetchPendingProposalConnectionIds = [w]() -> QCoro::Task<QSet<QString>> {
        const int at = w->pendingTries++;
        co_return at < w->pendingAnswers.size() ? w->pendingAnswers.at(at) : QSet<QString> {};
    };
    s.syncNow = [w](QString id) -> QCoro::Task<> {
        w->calls << QStringLiteral("sync:") + id;
        if (w->syncFails)
            throw std::runtime_error("sync refused");
        co_return;
    };
    s.connect = [w](QString provider, std::optional<QString> product) -> QCoro::Task<OAuthConnectResult> {
        w->calls << QStringLiteral("connect:") + provider + QLatin1Char('|') + product.value_or(QString());
        if (w->connectThrows)
            throw std::runtime_error(w->connectThrows->toStdString());
        co_return w->connectResult;
    };
    s.wait = [w](std::chrono::milliseconds pause) -> QCoro::Task<> {
        w->waits << pause;
        co_return;
    };
    s.finishWizard = [w] { w->calls << QStringLiteral("finish"); };
    s.push = [w](const QString& location) { w->calls << QStringLiteral("push:") + location; };
    s.close = [w] { w->calls << QStringLiteral("close"); };
    s.presenter.toast = [w](ToastVariant variant, QString title, QString message) {
        const char* kind = variant == ToastVariant::error ? "error:"
            : variant == ToastVariant::warning            ? "warning:"
            : variant == ToastVariant::success            ? "success:"
                                                          : "info:";
        w->toasts << QString::fromLatin1(kind) + title + QLatin1Char('|') + message;
    };
    s.presenter.toastWithOptions = [w](QString title, ToastOptions options) {
        w->toasts << QStringLiteral("success:") + title + QLatin1Char('|') + options.message
                + QLatin1Char('|') + QString::number(options.duration.count());
    };
    return s;
}

ConnectionSettingsPageArgs settingsArgs(bool firstTime, const char* connectionId = "conn-1")
{
    ConnectionSettingsPageArgs a;
    a.title = QStringLiteral("Zoho Books");
    a.provider = QStringLiteral("zoho");
    a.product = QStringLiteral("zoho_books");
    if (connectionId)
        a.connectionId = QString::fromLatin1(connectionId);
    a.firstTime = firstTime;
    return a;
}

} // namespace

class TstConnectionSettings : public QObject {
    Q_OBJECT

    std::shared_ptr<SettingsWorld> _w;
    std::unique_ptr<ConnectionSettingsViewModel> _vm;

    void openPage(ConnectionSettingsPageArgs args)
    {
        _vm = std::make_unique<ConnectionSettingsViewModel>(std::move(args), settingsServices(_w));
        _vm->open();
        QTRY_VERIFY(_vm->state().load.isSettled());
    }

private Q_SLOTS:
    void init()
    {
        _w = std::make_shared<SettingsWorld>();
        _w->stream = settingsStream("stream-1", "zoho");
    }

    void loadsByConnectionOrByProduct()
    {
        ConnectionSettingsPageArgs byId = settingsArgs(false);
        byId.schemaTag = QStringLiteral("zoho_books_event");
        openPage(byId);
        QCOMPARE(_w->calls.first(), QStringLiteral("by-connection:conn-1|zoho_books_event"));
        QCOMPARE(_vm->body(), ConnectionSettingsBody::tabs);
        // The stored places are the answer outside first-time setup.
        QVERIFY(_vm->state().selectedPlaceIds.has_value());

        _w->calls.clear();
        openPage(settingsArgs(false, nullptr));
        QCOMPARE(_w->calls.first(), QStringLiteral("by-product:zoho_books|zoho"));

        // Neither a connection nor a provider: the error card, nothing asked.
        _w->calls.clear();
        ConnectionSettingsPageArgs bare;
        bare.title = QStringLiteral("Nothing");
        openPage(bare);
        QCOMPARE(_vm->body(), ConnectionSettingsBody::error);
        QVERIFY(_w->calls.isEmpty());

        // A failing load shows the error card; "Try again" loads again.
        _w->loadFails = true;
        openPage(settingsArgs(false));
        QCOMPARE(_vm->body(), ConnectionSettingsBody::error);
        _w->loadFails = false;
        QSignalSpy changes(_vm.get(), &ViewModel::changed);
        _vm->retry();
        QTRY_COMPARE(_vm->body(), ConnectionSettingsBody::tabs);
        QCOMPARE(_w->calls.count(QStringLiteral("by-connection:conn-1|")), 2);
        QVERIFY(changes.size() >= 2); // back to loading, then loaded
    }

    void firstTimePresetsDefaultsAndCanSaveWithoutEdits()
    {
        _w->stream->watchedSurfaces = { QStringLiteral("banking") };
        openPage(settingsArgs(true));
        const ConnectionStreamSettings& edited = *_vm->state().editedSettings;
        // The catalogue's default-on surfaces, in catalogue order.
        QCOMPARE(
            edited.watchedSurfaces, QStringList({ QStringLiteral("invoices"), QStringLiteral("bills") }));
        QCOMPARE(edited.aggregationWindowMinutes, ConnectionSettingsViewModel::firstTimeWindowMinutes);
        QCOMPARE(
            _vm->state().windowText, QString::number(ConnectionSettingsViewModel::firstTimeWindowMinutes));
        QVERIFY(!_vm->state().selectedPlaceIds);
        QVERIFY(_vm->canSave());
        QCOMPARE(_vm->saveLabel(), QStringLiteral("Next"));
        QCOMPARE(_vm->body(), ConnectionSettingsBody::form);
    }

    void dirtyCheckComparesSurfacesAsSets()
    {
        _w->stream->watchedSurfaces
            = { QStringLiteral("invoices"), QStringLiteral("not_in_catalogue"), QStringLiteral("bills") };
        openPage(settingsArgs(false));
        QVERIFY(!_vm->canSave());
        QCOMPARE(_vm->saveLabel(), QStringLiteral("Save changes"));

        _vm->toggleSurface(QStringLiteral("invoices"));
        QVERIFY(_vm->isDirty());
        QCOMPARE(_vm->state().editedSettings->watchedSurfaces,
            QStringList({ QStringLiteral("not_in_catalogue"), QStringLiteral("bills") }));
        // Back on, at the end: another order, the same set.
        _vm->toggleSurface(QStringLiteral("invoices"));
        QCOMPARE(_vm->state().editedSettings->watchedSurfaces,
            QStringList(
                { QStringLiteral("not_in_catalogue"), QStringLiteral("bills"), QStringLiteral("invoices") }));
        QVERIFY(!_vm->isDirty());

        _vm->setCadence(240);
        QVERIFY(_vm->canSave());
        _vm->setCadence(60);
        QVERIFY(!_vm->canSave());
    }

    void minutesField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("window");
        QTest::newRow("in range") << QStringLiteral("15") << true << qint64(15);
        QTest::newRow("lower bound") << QStringLiteral("1") << true << qint64(1);
        QTest::newRow("upper bound") << QStringLiteral("1440") << true << qint64(1440);
        QTest::newRow("zero") << QStringLiteral("0") << false << qint64(45);
        QTest::newRow("above a day") << QStringLiteral("1441") << false << qint64(45);
        QTest::newRow("cleared") << QString() << false << qint64(45);
    }

    // An out-of-range window used to stay in the field while Save sent the
    // old window with a "Saved" toast: the field is marked and Save is off.
    void minutesField()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(qint64, window);
        openPage(settingsArgs(false));
        _vm->setCadence(240); // something else to save
        QVERIFY(_vm->canSave());
        QVERIFY(_vm->windowFieldShown());

        _vm->setWindowText(typed);
        QCOMPARE(_vm->state().windowText, typed);
        QCOMPARE(_vm->state().windowTextValid, valid);
        QCOMPARE(_vm->state().editedSettings->aggregationWindowMinutes, window);
        QCOMPARE(_vm->canSave(), valid);
        _vm->save();
        if (!valid) {
            QVERIFY(fakeSettle());
            QVERIFY(_w->patches.isEmpty());
            QVERIFY(_w->toasts.isEmpty());
            // Typing a good value again turns Save back on.
            _vm->setWindowText(QStringLiteral("20"));
            QVERIFY(_vm->canSave());
        } else {
            QTRY_COMPARE(_w->patches.size(), 1);
            QCOMPARE(*_w->patches.first().aggregationWindowMinutes, window);
        }
    }

    void minutesFieldOnlyBlocksWhileShown()
    {
        openPage(settingsArgs(false));
        _vm->setWindowText(QStringLiteral("0"));
        _vm->setWebhookMode(QStringLiteral("REALTIME"));
        QVERIFY(!_vm->windowFieldShown());
        QVERIFY(_vm->canSave());
        _vm->save();
        QTRY_COMPARE(_w->patches.size(), 1);
        QCOMPARE(*_w->patches.first().webhookMode, QStringLiteral("REALTIME"));
        QCOMPARE(*_w->patches.first().aggregationWindowMinutes, qint64(45));
    }

    void saveOutsideFirstTimeSendsEverythingAndLeavesTheWizard()
    {
        _w->stream->places = { QStringLiteral("p1") };
        openPage(settingsArgs(false));
        _vm->setCadence(240);
        _vm->save();
        QTRY_VERIFY(_w->calls.contains(QStringLiteral("finish")));
        const ConnectionStreamPatch& sent = _w->patches.first();
        QCOMPARE(*sent.placeSubjectIds, QStringList({ QStringLiteral("p1") })); // unchanged places too
        QCOMPARE(*sent.cadenceMinutes, qint64(240));
        QCOMPARE(*sent.status, QStringLiteral("ACTIVE"));
        QVERIFY(sent.watchedSurfaces.has_value());
        QCOMPARE(_w->toasts, QStringList({ QStringLiteral("success:Saved||4000") }));
        QVERIFY(!_vm->isDirty());
        QVERIFY(!_vm->state().saving());
        QVERIFY(!_w->calls.contains(QStringLiteral("attach:stream-1|Zoho Books")));
    }

    void saveFailureKeepsTheEdits()
    {
        _w->patchFails = true;
        openPage(settingsArgs(false));
        _vm->setCadence(240);
        _vm->save();
        QTRY_COMPARE(_w->toasts.size(), 1);
        QVERIFY(_w->toasts.first().startsWith(QStringLiteral("error:Could not save|")));
        QVERIFY(_vm->isDirty());
        QVERIFY(_vm->canSave());
        QVERIFY(!_w->calls.contains(QStringLiteral("finish")));
    }

    void firstTimeSaveToastTitle_data()
    {
        QTest::addColumn<QString>("outcome"); // empty: the attach call fails
        QTest::addColumn<QString>("adjustment");
        QTest::addColumn<QString>("toast");
        QTest::newRow("created") << QStringLiteral("created") << QString()
                                 << QStringLiteral("success:I'll watch Zoho Books on your dashboard.||4000");
        QTest::newRow("cloned") << QStringLiteral("cloned") << QString()
                                << QStringLiteral("success:I'll watch Zoho Books on your dashboard.||4000");
        QTest::newRow("existing") << QStringLiteral("existing") << QString()
                                  << QStringLiteral("success:Watching Zoho Books.||4000");
        QTest::newRow("attach fails")
            << QString() << QStringLiteral("Every 15 min at most")
            << QStringLiteral("success:Watching Zoho Books.|Every 15 min at most|6000");
    }

    void firstTimeSaveToastTitle()
    {
        QFETCH(QString, outcome);
        QFETCH(QString, adjustment);
        QFETCH(QString, toast);
        if (!outcome.isEmpty()) {
            AttachedWidget attached;
            attached.outcome = outcome;
            _w->attach = attached;
        }
        if (!adjustment.isEmpty())
            _w->adjustment = CadenceAdjustment { adjustment };
        openPage(settingsArgs(true));
        _vm->save();
        QTRY_VERIFY(_vm->state().rulesStep);
        QVERIFY(_w->calls.contains(QStringLiteral("attach:stream-1|Zoho Books")));
        QCOMPARE(_w->toasts, QStringList({ toast }));
    }

    void firstTimeRulesStepTriesThreeTimes()
    {
        openPage(settingsArgs(true));
        _vm->save();
        QTRY_VERIFY(_vm->state().rulesStep);
        QCOMPARE(_w->pendingTries, 3);
        QCOMPARE(_w->waits,
            QList<std::chrono::milliseconds>(
                { std::chrono::milliseconds(900), std::chrono::milliseconds(900) }));
        QVERIFY(!_vm->state().hasDraftedRules);
        QVERIFY(!_vm->state().saving());
        QVERIFY(!_w->calls.contains(QStringLiteral("finish")));
        QCOMPARE(_vm->body(), ConnectionSettingsBody::rulesStep);
        QVERIFY(_vm->rulesStepText().startsWith(
            QStringLiteral("I haven't drafted any rules for Zoho Books yet")));

        // A draft on the second try ends the loop; the review uses the id.
        init();
        _w->pendingAnswers = { { QStringLiteral("other") }, { QStringLiteral("conn/1") } };
        openPage(settingsArgs(true, "conn/1"));
        _vm->save();
        QTRY_VERIFY(_vm->state().rulesStep);
        QCOMPARE(_w->pendingTries, 2);
        QVERIFY(_vm->state().hasDraftedRules);
        _vm->reviewRules();
        QCOMPARE(_w->calls.last(), QStringLiteral("push:/connections/conn%2F1/review"));
    }

    void firstTimePlaceAnswerIsRequired()
    {
        _w->places = { settingsPlace("p1"), settingsPlace("p2") };
        openPage(settingsArgs(true));
        QVERIFY(_w->calls.contains(QStringLiteral("places")));
        QVERIFY(_vm->showPlacePicker());
        QVERIFY(_vm->formSections().contains(ConnectionSettingsSection::places));
        _vm->save();
        QTRY_VERIFY(_vm->state().showPlaceMissing);
        QVERIFY(_w->patches.isEmpty());

        // The whole business is an answer, sent as an empty list.
        _vm->setSelectedPlaces({});
        QVERIFY(!_vm->state().showPlaceMissing);
        _vm->save();
        QTRY_COMPARE(_w->patches.size(), 1);
        QVERIFY(_w->patches.first().placeSubjectIds.has_value());
        QVERIFY(_w->patches.first().placeSubjectIds->isEmpty());
    }

    void enumerableFamilyShowsVendorRowNotPlaces()
    {
        _w->stream = settingsStream("stream-9", "google_business_profile", "POLL");
        _w->stream->askAtConnect = true;
        _w->stream->node = QStringLiteral("node");
        _w->places = { settingsPlace("p1"), settingsPlace("p2") };
        ConnectionSettingsPageArgs args = settingsArgs(false, "gbp/7");
        args.product = QStringLiteral("google_business_profile");
        openPage(args);
        QVERIFY(!_vm->showPlacePicker());
        const auto sections = _vm->formSections();
        QVERIFY(sections.contains(ConnectionSettingsSection::vendorLocation));
        QVERIFY(sections.contains(ConnectionSettingsSection::cadence));
        QVERIFY(!sections.contains(ConnectionSettingsSection::places));
        _vm->openVendorLocations();
        QCOMPARE(_w->calls.last(), QStringLiteral("push:/vendor-locations/gbp%2F7"));
    }

    void formSectionsByStream_data()
    {
        using S = ConnectionSettingsSection;
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("messaging");
        QTest::addColumn<bool>("withId");
        QTest::addColumn<bool>("firstTime");
        QTest::addColumn<QList<S>>("sections");
        QTest::newRow("webhook") << "PUSH" << false << true << false
                                 << QList<S> { S::header, S::accountHealth, S::webhookMode, S::saveRow };
        QTest::newRow("clock") << "CLOCK" << false << true << false
                               << QList<S> { S::header, S::accountHealth, S::cadence, S::saveRow };
        QTest::newRow("manual") << "MANUAL" << false << true << false
                                << QList<S> { S::header, S::accountHealth, S::saveRow };
        QTest::newRow("messaging") << "WEBHOOK" << true << true << false
                                   << QList<S> { S::header, S::accountHealth, S::messagingDelivery };
        QTest::newRow("messaging first time")
            << "WEBHOOK" << true << true << true
            << QList<S> { S::firstTimeIntro, S::header, S::messagingDelivery, S::saveRow };
        QTest::newRow("no id") << "POLL" << false << false << false
                               << QList<S> { S::header, S::accountHealth, S::nothingComingIn };
    }

    void formSectionsByStream()
    {
        QFETCH(QString, kind);
        QFETCH(bool, messaging);
        QFETCH(bool, withId);
        QFETCH(bool, firstTime);
        QFETCH(QList<ConnectionSettingsSection>, sections);
        _w->stream = settingsStream(withId ? "s" : nullptr, "webhook_generic", kind.toLatin1().constData());
        _w->stream->messagingBehavior = messaging;
        ConnectionSettingsPageArgs args = settingsArgs(firstTime);
        args.provider = QStringLiteral("webhook_generic"); // no surfaces to watch
        args.product.reset();
        openPage(args);
        QCOMPARE(_vm->formSections(), sections);
    }

    void accountHealthWords()
    {
        _w->stream = settingsStream("s", "google_workspace");
        _w->stream->status = QStringLiteral("FAILED");
        _w->stream->source = QString();
        openPage(settingsArgs(false));
        QVERIFY(_vm->isFailed());
        QVERIFY(_vm->syncNowSupported());
        QCOMPARE(_vm->statusLine(QDateTime::currentDateTime()),
            QStringLiteral("I can't reach this account right now"));
        QCOMPARE(*_vm->headerDetail(), QStringLiteral("google_workspace"));

        const QDateTime now = QDateTime::currentDateTime();
        const struct {
            int secondsAgo;
            const char* text;
        } agoCases[] = { { 0, "just now" }, { 29, "just now" }, { 45, "45 seconds ago" },
            { 90, "1 minute ago" }, { 150, "2 minutes ago" }, { 3600, "1 hour ago" }, { 7300, "2 hours ago" },
            { 86400, "1 day ago" }, { 3 * 86400 + 5, "3 days ago" } };
        for (const auto& c : agoCases)
            QCOMPARE(ConnectionSettingsViewModel::humanizeAgo(now.addSecs(-c.secondsAgo), now),
                QString::fromLatin1(c.text));
    }

    void syncNow()
    {
        _w->stream = settingsStream("s", "microsoft");
        _w->stream->connectionId = QStringLiteral("ms-1");
        openPage(settingsArgs(false, nullptr));
        _vm->syncNow();
        QTRY_COMPARE(_w->toasts, QStringList({ QStringLiteral("success:I'm pulling the latest now|") }));
        QCOMPARE(_w->calls.last(), QStringLiteral("sync:ms-1"));
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(_vm->statusLine(now), QStringLiteral("Synced just now"));
        QCOMPARE(_vm->statusLine(now.addSecs(90)), QStringLiteral("Synced 1 minute ago"));

        _w->toasts.clear();
        _w->syncFails = true;
        _vm->syncNow();
        QTRY_COMPARE(_w->toasts,
            QStringList(
                { QStringLiteral("error:I couldn't kick off a sync|Please try again in a moment.") }));
        QVERIFY(!_vm->state().syncing);

        // Without any connection id: a warning, nothing sent.
        init();
        _w->stream->connectionId.reset();
        _w->calls.clear();
        openPage(settingsArgs(false, nullptr));
        _vm->syncNow();
        QCOMPARE(_w->toasts.size(), 1);
        QVERIFY(_w->toasts.first().startsWith(QStringLiteral("warning:I don't know which account to sync|")));
        QVERIFY(!_w->calls.join(QLatin1Char(',')).contains(QStringLiteral("sync:")));
    }

    void reconnect_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("thrown");
        QTest::addColumn<QStringList>("toasts");
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("success") << "success" << QString() << QStringList { "success:Back online|" } << true;
        QTest::newRow("failed result")
            << "error" << QString() << QStringList { "error:Reconnect didn't complete|Consent withheld" }
            << false;
        QTest::newRow("cancelled") << QString() << "CANCELED by user" << QStringList {} << false;
        QTest::newRow("broken") << QString() << "socket closed"
                                << QStringList { "error:Reconnect didn't complete|Please try again." }
                                << false;
    }

    void reconnect()
    {
        QFETCH(QString, status);
        QFETCH(QString, thrown);
        QFETCH(QStringList, toasts);
        QFETCH(bool, reloaded);
        _w->connectResult = { { QStringLiteral("status"), status },
            { QStringLiteral("message"), QStringLiteral("Consent withheld") } };
        if (!thrown.isEmpty())
            _w->connectThrows = thrown;
        openPage(settingsArgs(false));
        _w->calls.clear();
        _vm->reconnect();
        QTRY_VERIFY(!_vm->state().reconnecting);
        QTRY_VERIFY(_vm->state().load.isSettled());
        QCOMPARE(_w->calls.first(), QStringLiteral("connect:zoho|zoho_books"));
        QCOMPARE(_w->toasts, toasts);
        QCOMPARE(_w->calls.contains(QStringLiteral("by-connection:conn-1|")), reloaded);
    }

    // The page keeps the minutes field as typed, marks it and holds Save
    // back while the window is out of range; the field is not rebuilt.
    void pageMarksTheMinutesField()
    {
        ConnectionSettingsPage page(settingsArgs(false), settingsServices(_w));
        page.resize(900, 700);
        page.show();
        QTRY_VERIFY(page.windowField());
        QPointer<ElegantTextField> field = page.windowField();
        QCOMPARE(field->text(), QStringLiteral("45"));
        QVERIFY(!page.saveButton()->isEnabled());
        auto* editor = field->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("0"));
        QCOMPARE(page.viewModel()->state().windowText, QStringLiteral("0"));
        QVERIFY(!page.saveButton()->isEnabled());
        QVERIFY(!field->errorText().isEmpty());
        QTest::keyClicks(editor, QStringLiteral("9"));
        QCOMPARE(page.viewModel()->state().editedSettings->aggregationWindowMinutes, qint64(9));
        QVERIFY(page.saveButton()->isEnabled());
        QVERIFY(field->errorText().isEmpty());
        QCOMPARE(page.windowField(), field.data());
    }

    // The window takes digits only, typed or pasted: anything else never
    // reaches the field, and the bounds still mark what is left.
    void minutesFieldTakesDigitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("window");
        QTest::newRow("letters among digits")
            << QStringLiteral("3a0") << QStringLiteral("30") << true << qint64(30);
        QTest::newRow("letters only") << QStringLiteral("abc") << QString() << false << qint64(45);
        QTest::newRow("sign, blank and point")
            << QStringLiteral("-1 2.5") << QStringLiteral("125") << true << qint64(125);
        // Typed one at a time: 200 was the last window in range.
        QTest::newRow("digits above a day")
            << QStringLiteral("2x000") << QStringLiteral("2000") << false << qint64(200);
    }
    void minutesFieldTakesDigitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, valid);
        QFETCH(qint64, window);
        ConnectionSettingsPage page(settingsArgs(false), settingsServices(_w));
        page.resize(900, 700);
        page.show();
        QTRY_VERIFY(page.windowField());
        ElegantTextField* field = page.windowField();
        auto* editor = field->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QCOMPARE(field->text(), shown);
        QCOMPARE(page.viewModel()->state().windowText, shown);
        QCOMPARE(page.viewModel()->state().windowTextValid, valid);
        QCOMPARE(page.viewModel()->state().editedSettings->aggregationWindowMinutes, window);
        QCOMPARE(field->errorText().isEmpty(), valid);
        QCOMPARE(page.saveButton()->isEnabled(), valid);

        // Pasted text goes through the same filter; digits of another script
        // are not the field's digits either.
        editor->selectAll();
        editor->insert(QStringLiteral("six \u0662\u0660 60"));
        QCOMPARE(field->text(), QStringLiteral("60"));
        QCOMPARE(page.viewModel()->state().editedSettings->aggregationWindowMinutes, qint64(60));
    }

    // While the save runs its button shows the spinner in place of its
    // label, and is off; the label comes back when it ends.
    void saveButtonTurnsItsSpinnerWhileSaving()
    {
        ConnectionSettingsServices services = settingsServices(_w);
        const auto patch = services.patch;
        services.patch
            = [patch](QString id, ConnectionStreamPatch changes) -> QCoro::Task<ConnectionStreamPatchResult> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(150));
            co_return co_await patch(std::move(id), std::move(changes));
        };
        ConnectionSettingsPage page(settingsArgs(false), services);
        page.resize(900, 700);
        page.show();
        QTRY_VERIFY(page.saveButton());
        page.viewModel()->setCadence(240);
        QVERIFY(page.saveButton()->isEnabled());
        page.viewModel()->save();
        QVERIFY(page.saveButton()->isBusy());
        QVERIFY(page.saveButton()->text().isEmpty());
        QVERIFY(!page.saveButton()->isEnabled());
        QCOMPARE(page.saveButton()->accessibleName(), QStringLiteral("Save changes"));
        QTRY_VERIFY(_w->calls.contains(QStringLiteral("finish")));
        QVERIFY(!page.saveButton()->isBusy());
        QCOMPARE(page.saveButton()->text(), QStringLiteral("Save changes"));
    }

    // The Details/Rules control stays where it is while the form scrolls
    // under it, and follows the chosen tab.
    void tabsStayAboveTheScrollingForm()
    {
        _w->stream = settingsStream("stream-1", "google_workspace");
        ConnectionSettingsPage page(settingsArgs(false), settingsServices(_w));
        page.resize(900, 420);
        page.show();
        QTRY_VERIFY(page.saveButton());
        QPointer<ElegantSegmentedControl> tabs = page.tabs();
        QVERIFY(tabs);
        QVERIFY(tabs->isVisible());
        QVERIFY(!page.scrollArea()->isAncestorOf(tabs));
        QScrollBar* bar = page.scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0); // the form is longer than the window
        const QPoint before = tabs->mapTo(&page, QPoint(0, 0));
        bar->setValue(bar->maximum());
        QCOMPARE(tabs->mapTo(&page, QPoint(0, 0)), before);
        QVERIFY(tabs->visibleRegion().boundingRect().height() == tabs->height());

        page.viewModel()->selectTab(ConnectionSettingsTab::rules);
        QTRY_VERIFY(page.tabs() && page.tabs() != tabs);
        QCOMPARE(page.tabs()->selectedValue().toInt(), int(ConnectionSettingsTab::rules));
        QVERIFY(!page.scrollArea()->isAncestorOf(page.tabs()));

        // First-time setup has no tabs: nothing stands above the list.
        ConnectionSettingsPage first(settingsArgs(true), settingsServices(_w));
        first.resize(900, 420);
        first.show();
        QTRY_VERIFY(first.saveButton());
        QVERIFY(!first.tabs());
        QVERIFY(!first.findChild<QWidget*>(QStringLiteral("settings-tabs-bar"))->isVisible());
    }

    // A custom cadence out of bounds reports nothing to the page, so the page
    // itself shows the field in error (also while it has the focus) and keeps
    // Save off, even after an in-range edit had turned it on.
    void pageMarksACustomCadenceOutOfRange()
    {
        _w->stream = settingsStream("stream-1", "zoho", "CLOCK");
        _w->stream->cadenceMinutes = 60;
        ConnectionSettingsPage page(settingsArgs(false), settingsServices(_w));
        page.resize(900, 700);
        page.show();
        QTRY_VERIFY(page.cadencePicker());
        QPointer<ManualCadencePicker> picker = page.cadencePicker();
        QTest::mouseClick(picker->chip(QStringLiteral("cadence-preset-custom")), Qt::LeftButton);
        ElegantTextField* field = picker->customField();
        auto* editor = field->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setFocus();
        QTRY_VERIFY(field->isEditorFocused());
        const QColor normalFocused = field->borderColour();

        const auto type = [&](const QString& text) {
            editor->selectAll();
            QTest::keyClicks(editor, text);
        };
        type(QStringLiteral("45"));
        QVERIFY(page.saveButton()->isEnabled());
        QVERIFY(field->errorText().isEmpty());
        for (const QString& out : { QStringLiteral("0"), QStringLiteral("14"), QStringLiteral("1441") }) {
            type(out);
            QVERIFY2(!page.saveButton()->isEnabled(), qPrintable(out));
            QCOMPARE(field->errorText(), QStringLiteral("15 minutes to 1 day"));
            QCOMPARE(field->borderColour(), QColor::fromRgba(AppTheme::errorRed));
            QVERIFY(field->borderColour() != normalFocused);
        }
        type(QStringLiteral("90"));
        QVERIFY(page.saveButton()->isEnabled());
        QVERIFY(field->errorText().isEmpty());
        QCOMPARE(field->borderColour(), normalFocused);
        QCOMPARE(page.viewModel()->state().editedSettings->cadenceMinutes, qint64(90));

        // A unit chosen alone can take the entry out of bounds (30 minutes
        // to 30 days) and back in (30 hours is still too long, 20 hours not).
        type(QStringLiteral("30"));
        QVERIFY(page.saveButton()->isEnabled());
        picker->chooseUnit(CadencePickerModel::Unit::days);
        QVERIFY(!page.saveButton()->isEnabled());
        QCOMPARE(field->errorText(), QStringLiteral("15 minutes to 1 day"));
        picker->chooseUnit(CadencePickerModel::Unit::hours);
        QVERIFY(!page.saveButton()->isEnabled());
        type(QStringLiteral("20"));
        QVERIFY(page.saveButton()->isEnabled());
        picker->chooseUnit(CadencePickerModel::Unit::minutes);
        QVERIFY(page.saveButton()->isEnabled());
        QVERIFY(field->errorText().isEmpty());
        QCOMPARE(page.viewModel()->state().editedSettings->cadenceMinutes, qint64(20));

        // A preset chosen while the entry is out of bounds stands for the
        // cadence again.
        type(QStringLiteral("0"));
        QVERIFY(!page.saveButton()->isEnabled());
        QTest::mouseClick(picker->chip(QStringLiteral("cadence-preset-240")), Qt::LeftButton);
        QVERIFY(page.saveButton()->isEnabled());
        QCOMPARE(page.viewModel()->state().editedSettings->cadenceMinutes, qint64(240));
        QCOMPARE(page.cadencePicker(), picker.data());
        QVERIFY(field->errorText().isEmpty());
    }

    // Choices carry their mark (a filled orange circle when chosen, an empty
    // grey one otherwise), the health line a glyph of its own for a failed
    // and a working stream, the location row its leading and trailing glyphs.
    void pageMarksChoicesAndStatusWithGlyphs_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("statusIcon");
        QTest::newRow("working") << QStringLiteral("ACTIVE") << int(KitIcon::checkCircle);
        QTest::newRow("failed") << QStringLiteral("FAILED") << int(KitIcon::alertTriangle);
    }
    void pageMarksChoicesAndStatusWithGlyphs()
    {
        QFETCH(QString, status);
        QFETCH(int, statusIcon);
        _w->stream = settingsStream("stream-1", "zoho");
        _w->stream->status = status;
        ConnectionSettingsPage page(settingsArgs(false), settingsServices(_w));
        page.resize(900, 700);
        page.show();
        QTRY_VERIFY(page.saveButton());
        const auto markIn = [&page](const QString& card) -> KitIconView* {
            auto* box = page.findChild<QWidget*>(card);
            return box ? box->findChild<KitIconView*>(QStringLiteral("settings-choice-mark")) : nullptr;
        };
        const auto checkMark = [](KitIconView* mark, bool chosen) {
            QVERIFY(mark);
            QCOMPARE(mark->icon(), chosen ? KitIcon::checkCircleFilled : KitIcon::circle);
            QCOMPARE(mark->colour() == QColor::fromRgba(AppTheme::accent), chosen);
        };
        checkMark(markIn(QStringLiteral("settings-mode-aggregated")), true);
        checkMark(markIn(QStringLiteral("settings-mode-realtime")), false);
        // In batches, a divider sets the window's field apart from the modes.
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("settings-window-divider")));
        const QList<TrackingSurface> surfaces = page.viewModel()->surfaceCatalog();
        QVERIFY(!surfaces.isEmpty());
        const QString surface = QStringLiteral("settings-surface-") + surfaces.first().key;
        const bool watched
            = page.viewModel()->state().editedSettings->watchedSurfaces.contains(surfaces.first().key);
        checkMark(markIn(surface), watched);
        page.viewModel()->toggleSurface(surfaces.first().key);
        QTRY_VERIFY(markIn(surface)
            && markIn(surface)->icon() == (watched ? KitIcon::circle : KitIcon::checkCircleFilled));
        checkMark(markIn(surface), !watched);

        auto* health = page.findChild<QWidget*>(QStringLiteral("settings-health"));
        QVERIFY(health);
        auto* statusMark = health->findChild<KitIconView*>(QStringLiteral("settings-status-mark"));
        QVERIFY(statusMark);
        QCOMPARE(int(statusMark->icon()), statusIcon);
        // Its buttons (a failed stream's Reconnect, beside Sync now for a
        // mailbox) fill the card's width between them.
        if (status == QLatin1String("FAILED")) {
            QVERIFY(health->findChildren<CleanButton*>().isEmpty());
            const QList<PrimaryButton*> buttons = health->findChildren<PrimaryButton*>();
            QCOMPARE(buttons.size(), 1);
            QTRY_VERIFY(buttons.first()->width() > health->width() * 3 / 4);
        }
    }

    // Choosing a watched thing or a delivery mode on the keyboard keeps the
    // focus on that choice, as the page rebuilds under it.
    void keyboardChoiceKeepsTheFocus_data()
    {
        QTest::addColumn<QStringList>("choices");
        QTest::newRow("watched thing, on and off") << QStringList { "surface", "surface" };
        QTest::newRow("delivery mode, one then the other")
            << QStringList { "settings-mode-realtime", "settings-mode-aggregated" };
    }
    void keyboardChoiceKeepsTheFocus()
    {
        QFETCH(QStringList, choices);
        _w->stream = settingsStream("stream-1", "zoho");
        ConnectionSettingsPage page(settingsArgs(false), settingsServices(_w));
        page.resize(900, 700);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTRY_VERIFY(page.saveButton());
        for (QString choice : choices) {
            if (choice == QLatin1String("surface"))
                choice = QStringLiteral("settings-surface-") + page.viewModel()->surfaceCatalog().first().key;
            auto* option = page.findChild<KitWidget*>(choice);
            QVERIFY(option);
            const QString before = page.viewModel()->state().editedSettings->watchedSurfaces.join(',')
                + page.viewModel()->state().editedSettings->webhookMode;
            option->setFocus(Qt::TabFocusReason);
            QTest::keyClick(option, Qt::Key_Space);
            QTRY_VERIFY(page.findChild<KitWidget*>(choice) != option);
            const QString after = page.viewModel()->state().editedSettings->watchedSurfaces.join(',')
                + page.viewModel()->state().editedSettings->webhookMode;
            QVERIFY(after != before);
            auto* again = page.findChild<KitWidget*>(choice);
            QVERIFY(again);
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(again));
        }
    }

    // A calendar stream shows its calendars; the section, with the leader's
    // unsaved choice, survives the page's rebuilds.
    void pageKeepsTheCalendarSectionAcrossRebuilds()
    {
        _w->stream = settingsStream("stream-cal", "google_workspace", "POLL");
        _w->stream->schemaTag = QStringLiteral("gcal_event");
        _w->stream->watchedSurfaces = QStringList { QStringLiteral("events") };
        ConnectionSettingsServices services = settingsServices(_w);
        QStringList asked;
        services.calendars.list = [&asked](QString id) -> QCoro::Task<QList<SelectableCalendar>> {
            asked << id;
            const QList<SelectableCalendar> calendars = CalendarSelectionService::parse(
                Json::parse(R"({"calendars":[{"vendorCalendarId":"a","displayName":"Work","selected":true},
                                             {"vendorCalendarId":"b","displayName":"Team"}]})"));
            co_return calendars;
        };
        ConnectionSettingsPage page(settingsArgs(false), services);
        page.resize(900, 700);
        page.show();
        QTRY_VERIFY(page.calendarSection());
        QPointer<CalendarSyncSection> section = page.calendarSection();
        QTRY_COMPARE(section->switches().size(), 2);
        section->viewModel()->setChosen(QStringLiteral("b"), true);
        page.viewModel()->selectTab(ConnectionSettingsTab::rules);
        page.viewModel()->selectTab(ConnectionSettingsTab::details);
        QTRY_VERIFY(page.calendarSection() && page.calendarSection()->isVisible());
        QCOMPARE(page.calendarSection(), section.data());
        QVERIFY(section->viewModel()->isDirty());
        QCOMPARE(asked, QStringList { QStringLiteral("conn-1") });
    }

    // After a first-time save with a drafted rule the page offers the review
    // and "Done"; back on that step finishes the wizard instead of leaving.
    void pageRulesStepAfterFirstTimeSave()
    {
        _w->pendingAnswers = { { QStringLiteral("conn-1") } };
        ConnectionSettingsPage page(settingsArgs(true), settingsServices(_w));
        page.resize(900, 700);
        page.show();
        QTRY_VERIFY(page.saveButton());
        QCOMPARE(page.saveButton()->text(), QStringLiteral("Next"));
        QVERIFY(page.saveButton()->isEnabled());
        page.viewModel()->save();
        QTRY_VERIFY(page.viewModel()->state().rulesStep);
        const auto buttonTexts = [&page] {
            QStringList texts;
            for (const PrimaryButton* b : page.findChildren<PrimaryButton*>())
                if (b->isVisibleTo(&page))
                    texts << QStringLiteral("primary:") + b->text();
            for (const CleanButton* b : page.findChildren<CleanButton*>())
                if (b->isVisibleTo(&page))
                    texts << (b->variant() == CleanButtonVariant::outline ? QStringLiteral("outline:")
                                                                          : QStringLiteral("clean:"))
                            + b->text();
            return texts;
        };
        QTRY_VERIFY(buttonTexts().contains(QStringLiteral("primary:Review suggested rules")));
        QCOMPARE(buttonTexts(),
            QStringList(
                { QStringLiteral("primary:Review suggested rules"), QStringLiteral("outline:Done") }));
    }
};

VESK_TEST_MAIN(TstConnectionSettings)
#include "tst_connection_settings.moc"
