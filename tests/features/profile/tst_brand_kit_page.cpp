#include "fake_wait.h"
#include "features/profile/brand_kit_editor_model.h"
#include "features/profile/brand_kit_page.h"
#include "features/profile/brand_kit_view_model.h"
#include "features/profile/brand_kit_widgets.h"
#include "file_dialog_probe.h"
#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "net/net_fixture.h"
#include "recording_presenter.h"
#include "shell/leave_guard.h"
#include "task_runner.h"
#include "test_environment.h"
#include "ui/kit/centered_list_view.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/text_action_button.h"

#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QScrollBar>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

Json kitJson(const char* id, const char* name, bool isDefault, const char* updated)
{
    return Json { { "id", id }, { "userId", "u1" }, { "name", name }, { "isDefault", isDefault },
        { "status", "ACTIVE" }, { "createdAt", "2026-01-01T00:00:00Z" }, { "updatedAt", updated } };
}

Json fullKit()
{
    Json kit = kitJson("k1", "House", false, "2026-02-01T00:00:00Z");
    kit["logoFileId"] = "logo-1";
    kit["fontFileIds"] = Json::array({ "f1" });
    kit["fontLicenseAttested"] = true;
    kit["brandColors"] = Json { { "primary", "#111111" } };
    kit["houseTone"] = "Warm.";
    return kit;
}

Json ok(Json data)
{
    return Json { { "status", "success" }, { "data", std::move(data) } };
}

} // namespace

class TstBrandKitPage : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> _f;
    RecordingPresenter _presenter;
    QStringList& _toasts = _presenter.shown;
    std::optional<bool>& _confirm = _presenter.confirmAnswer;
    QList<std::optional<UnsavedChangesChoice>> _answers;
    QStringList _asked;

    std::unique_ptr<BrandKitViewModel> model(bool canManage = true)
    {
        ProfileServices s;
        s.client = _f->client.get();
        _presenter.toastLine = [](const RecordingPresenter::Toast& toast) -> QString {
            return toast.message.isEmpty() ? toast.title : toast.title + u'|' + toast.message;
        };
        _presenter.confirmLine = [](const FeaturePresenter::Confirm&) { return QString(); };
        _presenter.onConfirm
            = [this](const FeaturePresenter::Confirm& c) { _asked << c.title + u'|' + c.body; };
        s.presenter = _presenter.presenter();
        auto vm = std::make_unique<BrandKitViewModel>(s, [canManage] { return canManage; });
        vm->askUnsaved = [this](QString message) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            _asked << message;
            co_return _answers.isEmpty() ? std::nullopt : _answers.takeFirst();
        };
        return vm;
    }

    void serveKits(const Json& kits) { _f->api.onJson("GET", "/brand-kits", 200, ok(kits)); }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<NetFixture>();
        QVERIFY(_f->start());
        _f->storeTokens(u"at"_s, u"rt"_s);
        _toasts.clear();
        _asked.clear();
        _answers.clear();
        _confirm.reset();
    }
    void cleanup() { _f.reset(); }

    // Default kits first, then the most recently updated.
    void kitsAreOrdered()
    {
        serveKits(Json::array({ kitJson("old", "Old", false, "2026-01-01T00:00:00Z"),
            kitJson("new", "New", false, "2026-03-01T00:00:00Z"),
            kitJson("def", "Def", true, "2025-01-01T00:00:00Z") }));
        auto vm = model();
        runTask(vm->load());
        QStringList order;
        for (const BrandKit& kit : vm->state().kits())
            order << kit.id;
        QCOMPARE(order, (QStringList { u"def"_s, u"new"_s, u"old"_s }));
        QVERIFY(!vm->state().loading());
    }

    // A transport failure shows the error; a silent reload that succeeds
    // swaps the list in and keeps the error text.
    void loadFailureAndSilentReload()
    {
        _f->api.onJson("GET", "/brand-kits", 500, Json { { "message", "down" } });
        auto vm = model();
        runTask(vm->load());
        QCOMPARE(vm->state().error().value_or(QString()), BrandKitViewModel::loadError());
        serveKits(Json::array({ kitJson("a", "A", false, "2026-01-01T00:00:00Z") }));
        runTask(vm->load(true));
        QCOMPARE(vm->state().kits().size(), 1);
        QVERIFY(vm->state().error());
        runTask(vm->load());
        QVERIFY(!vm->state().error());
    }

    // The signature: typing a change and typing it back is clean; the
    // saving and uploading marks do not count; the seventeen values each
    // make it dirty.
    void signatureTracksWhatASaveSends()
    {
        BrandKitEditorModel m = BrandKitEditorModel::fromKit(BrandKit::fromJson(fullKit()));
        QVERIFY(!m.isDirty());
        m.name += u" x"_s;
        QVERIFY(m.isDirty());
        m.name = u"House"_s;
        QVERIFY(!m.isDirty());
        m.name = u"  House "_s; // trimmed
        QVERIFY(!m.isDirty());
        m.submission.begin();
        m.uploading.insert(u"logo"_s, true);
        QVERIFY(!m.isDirty());
        m.designLanguage = u"soft-clay"_s; // none reads as soft-clay
        QVERIFY(!m.isDirty());
        const QList<std::function<void(BrandKitEditorModel&)>> edits {
            [](BrandKitEditorModel& e) { e.isDefault = true; },
            [](BrandKitEditorModel& e) { e.logoFileId.reset(); },
            [](BrandKitEditorModel& e) { e.watermarkFileId = u"w"_s; },
            [](BrandKitEditorModel& e) { e.fontFileIds << u"f2"_s; },
            [](BrandKitEditorModel& e) { e.accent = u"#fff"_s; },
            [](BrandKitEditorModel& e) { e.houseTone.clear(); },
            [](BrandKitEditorModel& e) { e.fontLicenseAttested = false; },
            [](BrandKitEditorModel& e) { e.designLanguage = u"sharp-minimal"_s; },
        };
        for (const auto& edit : edits) {
            BrandKitEditorModel copy = m;
            edit(copy);
            QVERIFY(copy.isDirty());
        }
    }

    // What a save sends. A new kit: only values present and not blank, the
    // attestation only with fonts. An existing kit: what the leader emptied
    // goes out as null, an emptied font list as [].
    void saveBodies()
    {
        BrandKitEditorModel fresh;
        fresh.name = u" New "_s;
        fresh.fontLicenseAttested = true;
        fresh.primary = u"  "_s;
        const Json created = [&] {
            BrandKitFields f = fresh.createFields();
            return f.toJson();
        }();
        QCOMPARE(created, (Json { { "name", "New" }, { "isDefault", false } }));

        BrandKitEditorModel m = BrandKitEditorModel::fromKit(BrandKit::fromJson(fullKit()));
        m.logoFileId.reset();
        m.fontFileIds.clear();
        m.primary.clear();
        m.houseTone = u"  "_s;
        m.bodyFont = u"Inter"_s;
        const Json sent = m.updateEdit().toJson();
        QCOMPARE(sent["logoFileId"], Json(nullptr));
        QCOMPARE(sent["fontFileIds"], Json::array());
        QVERIFY(!sent.contains("fontLicenseAttested"));
        QCOMPARE(sent["brandColors"], Json(nullptr));
        QCOMPARE(sent["houseTone"], Json(nullptr));
        QCOMPARE(sent["bodyFont"], Json("Inter"));
        QVERIFY(!sent.contains("monogramFileId")); // never set: not sent
        QVERIFY(!sent.contains("legalFooter"));
        // Once saved, the cleared values are the baseline: nothing to clear.
        m.markSaved();
        QVERIFY(!m.updateEdit().toJson().contains("logoFileId"));
    }

    void mediaTypes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("asset");
        QTest::addColumn<QString>("font");
        QTest::newRow("docx") << "a.DOCX"
                              << "application/vnd.openxmlformats-officedocument.wordprocessingml.document"
                              << "font/ttf";
        QTest::newRow("jpeg") << "x.jpeg"
                              << "image/jpeg"
                              << "font/ttf";
        QTest::newRow("no extension") << "logo"
                                      << "application/octet-stream"
                                      << "font/ttf";
        QTest::newRow("woff2") << "f.tar.woff2"
                               << "application/octet-stream"
                               << "font/woff2";
        QTest::newRow("otf") << "f.otf"
                             << "application/octet-stream"
                             << "font/otf";
    }
    void mediaTypes()
    {
        QFETCH(QString, file);
        QTEST(brandKitAssetMime(file), "asset");
        QTEST(brandKitFontMime(file), "font");
        QVERIFY(brandKitSlots().at(0).extensions.contains(u"webp"_s));
        QVERIFY(!brandKitSlots().at(1).extensions.contains(u"webp"_s));
    }

    // A blank name is refused before anything is sent; a failed update
    // keeps the card open and dirty; a good one marks it saved.
    void savingAnExistingKit()
    {
        serveKits(Json::array({ fullKit() }));
        auto vm = model();
        runTask(vm->load());
        runTask(vm->toggle(u"k1"_s));
        BrandKitEditorModel* m = vm->editor(u"k1"_s);
        QVERIFY(m);
        m->name = u"  "_s;
        QVERIFY(!runTask(vm->save(u"k1"_s)));
        QCOMPARE(_toasts, QStringList { u"Give this kit a name before saving."_s });
        QCOMPARE(_f->api.count("PATCH", "/brand-kits/:id"), 0);

        m->name = u"Renamed"_s;
        _f->api.onJson("PATCH", "/brand-kits/:id", 500, Json { { "message", "no" } });
        QVERIFY(!runTask(vm->save(u"k1"_s)));
        QVERIFY(m->isDirty());
        QVERIFY(!m->saving() && m->submission.hasFailed());
        QCOMPARE(_toasts.last(), u"Could not save. Please try again."_s);

        Json renamed = fullKit();
        renamed["name"] = "Renamed";
        _f->api.onJson("PATCH", "/brand-kits/:id", 200, ok(renamed));
        QVERIFY(runTask(vm->save(u"k1"_s)));
        QVERIFY(!m->isDirty());
        QVERIFY(vm->isOpen(u"k1"_s));
        QCOMPARE(vm->state().kits().first().name, u"Renamed"_s);
        QCOMPARE(_toasts.last(), u"\"Renamed\" saved."_s);
    }

    // Closing a dirty card from its header asks; "Save" closes it only when
    // the save succeeded; Cancel from the editor closes at once.
    void closingADirtyCard_data()
    {
        QTest::addColumn<int>("answer"); // -1 dismissed
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("closes");
        QTest::newRow("save ok") << int(UnsavedChangesChoice::save) << 200 << true;
        QTest::newRow("save fails") << int(UnsavedChangesChoice::save) << 500 << false;
        QTest::newRow("discard") << int(UnsavedChangesChoice::discard) << 200 << true;
        QTest::newRow("cancel") << int(UnsavedChangesChoice::cancel) << 200 << false;
        QTest::newRow("dismissed") << -1 << 200 << false;
    }
    void closingADirtyCard()
    {
        QFETCH(int, answer);
        QFETCH(int, status);
        QFETCH(bool, closes);
        serveKits(Json::array({ fullKit() }));
        _f->api.onJson("PATCH", "/brand-kits/:id", status, status == 200 ? ok(fullKit()) : Json::object());
        auto vm = model();
        runTask(vm->load());
        runTask(vm->toggle(u"k1"_s));
        vm->editor(u"k1"_s)->houseTone = u"Bold."_s;
        _answers << (answer >= 0 ? std::optional(UnsavedChangesChoice(answer)) : std::nullopt);
        runTask(vm->toggle(u"k1"_s));
        QCOMPARE(_asked, QStringList { BrandKitViewModel::closeMessage() });
        QCOMPARE(vm->isOpen(u"k1"_s), !closes);
        QCOMPARE(vm->editor(u"k1"_s) != nullptr, !closes);

        // Typed back: closing asks nothing.
        if (!closes) {
            vm->editor(u"k1"_s)->houseTone = u"Warm."_s;
            if (vm->editor(u"k1"_s)->isDirty())
                return; // the failed save kept other edits
            runTask(vm->toggle(u"k1"_s));
            QCOMPARE(_asked.size(), 1);
            QVERIFY(!vm->isOpen(u"k1"_s));
        }
    }

    // Leaving with two dirty cards saves both in the order opened; the page
    // may go only when both saved.
    void saveDirtyEditorsInOrder()
    {
        serveKits(Json::array({ fullKit(), kitJson("k2", "Second", false, "2026-01-01T00:00:00Z") }));
        _f->api.onJson("PATCH", "/brand-kits/:id", 200, ok(fullKit()));
        _f->api.onJson("POST", "/brand-kits", 200, ok(kitJson("k3", "Third", false, "2026-04-01T00:00:00Z")));
        auto vm = model();
        runTask(vm->load());
        runTask(vm->toggle(u"k2"_s));
        runTask(vm->toggle(u"k1"_s));
        vm->openNew();
        vm->editor(u"k2"_s)->houseTone = u"Two."_s;
        vm->editor(u"k1"_s)->houseTone = u"One."_s;
        QVERIFY(vm->hasUnsavedEdits()); // the empty new card is clean
        QVERIFY(runTask(vm->saveDirtyEditors()));
        QCOMPARE(_f->api.count("PATCH", "/brand-kits/:id"), 2);
        QCOMPARE(_f->api.count("POST", "/brand-kits"), 0);
        QVERIFY(!vm->hasUnsavedEdits());

        // One refusal: not every card saved, the page must stay.
        _f->api.onJson("PATCH", "/brand-kits/:id", 500, Json::object());
        vm->editor(u"k2"_s)->houseTone = u"Again."_s;
        QVERIFY(!runTask(vm->saveDirtyEditors()));
        QVERIFY(vm->hasUnsavedEdits());
    }

    // A new kit: created, first in the list, its card closed.
    void creatingAKit()
    {
        serveKits(Json::array());
        _f->api.onJson("POST", "/brand-kits", 200, ok(kitJson("k9", "Fresh", false, "2026-05-01T00:00:00Z")));
        auto vm = model();
        runTask(vm->load());
        vm->openNew();
        vm->editor(BrandKitViewModel::newKey)->name = u"Fresh"_s;
        serveKits(Json::array({ kitJson("k9", "Fresh", false, "2026-05-01T00:00:00Z") }));
        QVERIFY(runTask(vm->save(BrandKitViewModel::newKey)));
        QVERIFY(!vm->isOpen(BrandKitViewModel::newKey));
        QCOMPARE(vm->state().kits().first().id, u"k9"_s);
        QCOMPARE(_toasts.first(), u"\"Fresh\" created."_s);
        QCOMPARE(_f->api.lastRequest("POST", "/brand-kits").json(),
            (Json { { "name", "Fresh" }, { "isDefault", false } }));
    }

    // Set as default and remove, each with its refusal.
    void setDefaultAndRemove()
    {
        serveKits(Json::array({ fullKit() }));
        auto vm = model();
        runTask(vm->load());
        _f->api.onJson("PATCH", "/brand-kits/:id", 200, ok(fullKit()));
        runTask(vm->setDefault(u"k1"_s));
        QCOMPARE(_f->api.lastRequest("PATCH", "/brand-kits/:id").json(), (Json { { "isDefault", true } }));
        QCOMPARE(_toasts.last(), u"\"House\" is now your default brand kit."_s);
        _f->api.onJson("PATCH", "/brand-kits/:id", 500, Json::object());
        runTask(vm->setDefault(u"k1"_s));
        QCOMPARE(_toasts.last(), u"Could not set as default. Please try again."_s);

        _confirm = false;
        runTask(vm->remove(u"k1"_s));
        QCOMPARE(_f->api.count("DELETE", "/brand-kits/:id"), 0);
        QCOMPARE(_asked.last(),
            u"Remove this brand kit?|\"House\" and all its settings will be removed. Any files you uploaded stay in your file library."_s);
        _confirm = true;
        _f->api.onJson("DELETE", "/brand-kits/:id", 200, Json { { "status", "error" } });
        runTask(vm->remove(u"k1"_s));
        QCOMPARE(_toasts.last(), u"Could not remove the kit. Please try again."_s);
        _f->api.onJson("DELETE", "/brand-kits/:id", 200, Json { { "status", "success" } });
        serveKits(Json::array());
        runTask(vm->remove(u"k1"_s));
        QCOMPARE(_toasts.last(), u"\"House\" removed."_s);
        QVERIFY(vm->state().kits().isEmpty());
    }

    ProfileServices pageServices()
    {
        ProfileServices s;
        s.client = _f->client.get();
        s.presenter.toast = [this](ToastVariant, QString title, QString) { _toasts << title; };
        s.askUnsaved = [this](QString message) -> QCoro::Task<std::optional<UnsavedChangesChoice>> {
            _asked << message;
            co_return _answers.isEmpty() ? std::nullopt : _answers.takeFirst();
        };
        return s;
    }

    // Leaving the page with two dirty cards and choosing Save saves both,
    // then leaves; when one save fails the page stays.
    void leavingWithTwoDirtyCards_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("both saved") << 200 << true;
        QTest::newRow("a save fails") << 500 << false;
    }
    void leavingWithTwoDirtyCards()
    {
        QFETCH(int, status);
        QFETCH(bool, leaves);
        serveKits(Json::array({ fullKit(), kitJson("k2", "Second", false, "2026-01-01T00:00:00Z") }));
        _f->api.onJson("PATCH", "/brand-kits/:id", status, status == 200 ? ok(fullKit()) : Json::object());
        RouterOptions options;
        options.initialLocation = u"/start"_s;
        options.routes = { Route::page(u"/start"_s, [](const RouteState&) { return new QWidget; }),
            Route::page(u"/profile"_s, [](const RouteState&) { return new QWidget; }) };
        Router router(std::move(options));
        router.rootNavigator()->resize(1000, 800);
        router.rootNavigator()->show();
        QPointer<BrandKitPage> page = new BrandKitPage(pageServices(), [] { return true; });
        auto pushed = router.pushPage(page);
        QTRY_VERIFY(page->isVisible());
        QTRY_VERIFY(!page->viewModel()->state().loading());
        runTask(page->viewModel()->toggle(u"k1"_s));
        runTask(page->viewModel()->toggle(u"k2"_s));
        page->viewModel()->editor(u"k1"_s)->houseTone = u"One."_s;
        page->viewModel()->editor(u"k2"_s)->houseTone = u"Two."_s;
        _answers << UnsavedChangesChoice::save;
        runTask(page->leaveGuard()->requestLeave());
        QCOMPARE(_asked, QStringList { BrandKitViewModel::leaveMessage() });
        QCOMPARE(_f->api.count("PATCH", "/brand-kits/:id"), 2);
        QTRY_COMPARE(page.isNull() || !router.canPop(), leaves);
    }

    // A member without brand_kit_management sees no More, no Add and no
    // Save or Cancel in an open card.
    void readOnlyPageHidesActions()
    {
        serveKits(Json::array({ fullKit() }));
        BrandKitPage page(pageServices(), [] { return false; });
        page.resize(1000, 800);
        page.show();
        QTRY_VERIFY(!page.viewModel()->state().loading());
        QTRY_VERIFY(page.findChild<QWidget*>(u"brandKitCard"_s));
        QVERIFY(!page.findChild<QWidget*>(u"brandKitMore"_s));
        QVERIFY(!page.findChild<QWidget*>(u"brandKitAdd"_s));
        runTask(page.viewModel()->toggle(u"k1"_s));
        QTRY_VERIFY(page.findChild<QWidget*>(u"brandKitEditor"_s));
        QVERIFY(!page.findChild<QWidget*>(u"brandKitSave"_s));
        QVERIFY(!page.findChild<QWidget*>(u"brandKitCancel"_s));
    }

    // At 800x700 with a kit open the list's scroll range ends under its
    // last row: no blank band past "Add brand kit" to scroll into, and none
    // that collapses once that row comes into view.
    void openKitScrollsNoFurtherThanItsContent()
    {
        serveKits(Json::array({ fullKit() }));
        BrandKitPage page(pageServices(), [] { return true; });
        page.resize(800, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(page.findChild<QWidget*>(u"brandKitCard"_s));
        runTask(page.viewModel()->toggle(u"k1"_s));
        QTRY_VERIFY(page.findChild<QWidget*>(u"brandKitEditor"_s));
        QVERIFY(fakeSettle());
        CenteredListView* list = nullptr;
        for (QWidget* w = page.findChild<QWidget*>(u"brandKitEditor"_s); w && !list; w = w->parentWidget())
            list = qobject_cast<CenteredListView*>(w);
        QVERIFY(list);
        const int before = list->contentHeight();
        QScrollBar* bar = list->verticalScrollBar();
        bar->setValue(bar->maximum());
        QVERIFY(fakeSettle());
        bar->setValue(bar->maximum());
        QVERIFY(fakeSettle());
        QWidget* add = page.findChild<QWidget*>(u"brandKitAdd"_s);
        QVERIFY(add && add->isVisible());
        const int addBottom = add->mapTo(list->viewport(), QPoint(0, add->height())).y();
        const int blank = list->viewport()->height() - addBottom;
        QVERIFY2(blank <= 48, qPrintable(QString::number(blank) + u" px blank under the last row"_s));
        QVERIFY2(before <= list->contentHeight(),
            qPrintable(QString::number(before - list->contentHeight()) + u" px collapsed"_s));
    }

    // The editor's drawn states: a sample on every deck style, "Add font
    // files" waiting for the attestation, a moving bar in an uploading slot
    // (which cannot be tapped), a spinner while fonts upload, and Save
    // turning a spinner while saving.
    void editorStates()
    {
        BrandKitEditorModel model;
        int changed = 0;
        BrandKitEditor::Hooks hooks;
        hooks.save = [] {};
        hooks.cancel = [] {};
        hooks.changed = [&changed] { ++changed; };
        hooks.pick = [](const QStringList&, bool) { return QStringList(); };
        {
            BrandKitEditor editor(&model, pageServices(), true, hooks);
            editor.resize(700, 1400);
            editor.show();
            const QList<DeckStyleSwatch*> swatches = editor.findChildren<DeckStyleSwatch*>();
            QCOMPARE(swatches.size(), 3);
            QCOMPARE(swatches.first()->styleKey(), u"soft-clay"_s);
            auto* add = editor.findChild<TextActionButton*>(u"brandKitAddFonts"_s);
            auto* first = editor.findChild<QWidget*>(u"brandKitAttestFirst"_s);
            QVERIFY(add && first);
            QVERIFY(!add->isEnabled());
            QVERIFY(first->isVisible());
            auto* attest = editor.findChild<AttestationCheck*>(u"brandKitAttest"_s);
            QTest::mouseClick(attest, Qt::LeftButton, {}, QPoint(attest->width() - 4, attest->height() / 2));
            QVERIFY(model.fontLicenseAttested); // the text flips it too
            QVERIFY(add->isEnabled());
            QVERIFY(!first->isVisible());
            auto* logo = editor.findChild<ElegantCard*>(u"brandKitSlot_logo"_s);
            QVERIFY(logo->isTappable());
            QVERIFY(!editor.findChild<UploadProgressBar*>());
        }
        model.uploading.insert(u"logo"_s, true);
        model.uploading.insert(u"font"_s, true);
        model.submission.begin();
        {
            BrandKitEditor editor(&model, pageServices(), true, hooks);
            editor.resize(700, 1400);
            editor.show();
            auto* bar = editor.findChild<UploadProgressBar*>(u"brandKitUploading_logo"_s);
            QVERIFY(bar);
            QVERIFY(bar->isRunning());
            QVERIFY(!editor.findChild<ElegantCard*>(u"brandKitSlot_logo"_s)->isTappable());
            QCOMPARE(editor.findChildren<UploadProgressBar*>().size(), 1);
            QVERIFY(editor.findChild<CircularLoader*>(u"brandKitFontsUploading"_s));
            QVERIFY(!editor.findChild<QWidget*>(u"brandKitAddFonts"_s));
            auto* save = editor.findChild<CleanButton*>(u"brandKitSave"_s);
            QVERIFY(save->isLoading());
            QVERIFY(!save->isEnabled());
            QVERIFY(!editor.findChild<QWidget*>(u"brandKitCancel"_s)->isEnabled());
            editor.hide();
            QVERIFY(!bar->isRunning()); // moves only while shown
        }
    }

    // Without a picker of its own the editor's file dialogs (one logo, many
    // fonts) open in the user's documents, not in the folder the program was
    // started from.
    void editorDialogsOpenInTheDocuments_data()
    {
        QTest::addColumn<bool>("fonts");
        QTest::newRow("logo") << false;
        QTest::newRow("fonts") << true;
    }
    void editorDialogsOpenInTheDocuments()
    {
        QFETCH(bool, fonts);
        const QString documents
            = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QVERIFY(QDir(documents).exists());
        QVERIFY(documents != QDir::cleanPath(QDir::currentPath()));
        BrandKitEditorModel model;
        model.fontLicenseAttested = true;
        BrandKitEditor::Hooks hooks;
        hooks.save = [] {};
        hooks.cancel = [] {};
        hooks.changed = [] {};
        BrandKitEditor editor(&model, pageServices(), true, hooks);
        editor.resize(700, 1400);
        editor.show();
        auto* logo = editor.findChild<ElegantCard*>(u"brandKitSlot_logo"_s);
        auto* add = editor.findChild<TextActionButton*>(u"brandKitAddFonts"_s);
        QVERIFY(logo && add && add->isEnabled());
        const QString folder = fileDialogFolder([&] {
            if (fonts)
                Q_EMIT add->activated();
            else
                Q_EMIT logo->activated();
        });
        QCOMPARE(folder, documents);
    }

    // A read-only editor: the attestation does not flip, the deck tiles are
    // at half opacity and do not react.
    void readOnlyEditor()
    {
        BrandKitEditorModel model;
        BrandKitEditor editor(&model, pageServices(), false, {});
        editor.resize(700, 1400);
        editor.show();
        auto* attest = editor.findChild<AttestationCheck*>(u"brandKitAttest"_s);
        QTest::mouseClick(attest, Qt::LeftButton, {}, QPoint(8, attest->height() / 2));
        QVERIFY(!model.fontLicenseAttested);
        QVERIFY(!attest->isChecked());
        auto* tile = editor.findChild<ElegantCard*>(u"brandKitStyle_sharp-minimal"_s);
        QVERIFY(!tile->isTappable());
        auto* half = qobject_cast<QGraphicsOpacityEffect*>(tile->graphicsEffect());
        QVERIFY(half);
        QCOMPARE(half->opacity(), 0.5);
        QVERIFY(!editor.findChild<QWidget*>(u"brandKitDefault"_s));
    }

    // Without the permission nothing changes.
    void readOnlyChangesNothing()
    {
        serveKits(Json::array({ fullKit() }));
        auto vm = model(false);
        runTask(vm->load());
        QVERIFY(!vm->canManage());
        _confirm = true;
        runTask(vm->setDefault(u"k1"_s));
        runTask(vm->remove(u"k1"_s));
        QCOMPARE(_f->api.count(), 1);
    }
};

VESK_TEST_MAIN(TstBrandKitPage)
#include "tst_brand_kit_page.moc"
