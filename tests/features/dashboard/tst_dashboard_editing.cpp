#include "data/dashboard/dashboard_areas.h"
#include "data/dashboard/dashboard_config.h"
#include "data/dashboard/dashboard_fixture.h"
#include "features/dashboard/handle_reorder_column.h"
#include "features/dashboard/reorder_widgets_sheet.h"
#include "features/dashboard/widget_catalog.h"
#include "features/dashboard/widget_catalog_drawer.h"
#include "features/dashboard/widget_settings_save.h"
#include "task_runner.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/primary_button.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

CatalogEntry entry(const char* shape, std::optional<QString> area = std::nullopt,
    CatalogGroup group = CatalogGroup::general, const char* title = nullptr, const char* module = "m")
{
    CatalogEntry e;
    e.shapeId = QString::fromLatin1(shape);
    e.moduleId = module ? std::optional<QString>(QString::fromLatin1(module)) : std::nullopt;
    e.title = QString::fromLatin1(title ? title : shape);
    e.group = group;
    e.areaKey = std::move(area);
    return e;
}

WidgetCustomization visible(const char* shape, int order)
{
    WidgetCustomization c;
    c.shapeId = QString::fromLatin1(shape);
    c.order = order;
    return c;
}

QStringList shapes(const QList<CatalogEntry>& entries)
{
    QStringList out;
    for (const CatalogEntry& e : entries)
        out << e.shapeId;
    return out;
}

Json customizationJson(const char* shape, int order, bool hidden = false)
{
    return Json { { "shapeId", shape }, { "order", order }, { "hidden", hidden } };
}

HomeWidget tileWith(const Json& metadata)
{
    HomeWidget w;
    w.id = QStringLiteral("t");
    w.metadata = metadata;
    return w;
}

} // namespace

class TstDashboardEditing : public QObject {
    Q_OBJECT
    std::unique_ptr<DashboardFixture> _f;
    std::unique_ptr<DashboardConfigViewModel> _config;

    // The configuration the fake host holds; a PATCH answers with what it
    // was sent unless `refuse` is set.
    void serveConfig(const Json& customizations, bool refuse = false)
    {
        _f->net.api.onJson("GET", "/dashboard/config", 200,
            Json { { "seedLayoutId", "seed" }, { "customizations", customizations }, { "canEdit", true } });
        _f->net.api.on(
            "PATCH", "/dashboard/config", [refuse](const FakeRequest& request, FakeResponder& responder) {
                if (refuse) {
                    responder.json(500, Json { { "message", "Config store is down" } });
                    return;
                }
                responder.json(200, Json { { "customizations", request.json()["customizations"] } });
            });
        runTask(_config->load(true));
    }

    QStringList lastPatchedShapes()
    {
        QStringList out;
        const Json body = _f->net.api.lastRequest("PATCH", "/dashboard/config").json();
        for (const Json& c : body["customizations"]) {
            if (!c["hidden"].get<bool>())
                out << json::toQString(c["shapeId"].get<std::string>());
        }
        return out;
    }

    DashboardServices services()
    {
        DashboardServices s;
        s.config = _config.get();
        return s;
    }

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<DashboardFixture>();
        QVERIFY(_f->start());
        _config = std::make_unique<DashboardConfigViewModel>(_f->net.client.get());
        DashboardAreaRegistry::resetForTesting();
    }
    void cleanup()
    {
        _config.reset();
        _f.reset();
    }

    void catalogBandsFollowTheAreasAndTheDashboardOrder()
    {
        const QList<CatalogEntry> entries = { entry("zed", "money", CatalogGroup::available, "Zed"),
            entry("runs"), entry("ant", "money", CatalogGroup::available, "Ant"),
            entry("cash", "money", CatalogGroup::operating, "Cash"),
            entry("bee", "money", CatalogGroup::available, "Bee"),
            entry("weird", QStringLiteral("zz_custom")), entry("bank", "money") };
        // "ghost" is visible but has no entry: it shows nowhere.
        const QList<CatalogBand> bands
            = widget_catalog::bands(entries, { visible("bank", 0), visible("ghost", 1), visible("runs", 2) });
        QCOMPARE(bands.size(), 3);
        QCOMPARE(bands.at(0).areaKey, std::optional<QString>(QStringLiteral("money")));
        QCOMPARE(shapes(bands.at(0).on), QStringList { "bank" });
        // Off entries: by group (operating first), then by title.
        QCOMPARE(shapes(bands.at(0).off), (QStringList { "cash", "ant", "bee", "zed" }));
        QCOMPARE(bands.at(0).heading, tile_ordering::widgetAreaLabel(QStringLiteral("money")));
        QCOMPARE(bands.at(1).areaKey, std::optional<QString>(QStringLiteral("zz_custom")));
        QCOMPARE(bands.at(2).heading, QStringLiteral("What I run for you"));
        QCOMPARE(shapes(bands.at(2).on), QStringList { "runs" });

        // A band's own label wins over the registry's.
        CatalogEntry labelled = entry("x", QStringLiteral("money"));
        labelled.areaLabel = QStringLiteral("Cash and bills");
        QCOMPARE(widget_catalog::bands({ entry("y", "money"), labelled }, {}).at(0).heading,
            QStringLiteral("Cash and bills"));
    }

    void onlyEntriesOfRegisteredModulesAreListed()
    {
        const QList<CatalogEntry> kept
            = widget_catalog::keepRegistered({ entry("a", {}, CatalogGroup::general, nullptr, "tasks"),
                                                 entry("b", {}, CatalogGroup::general, nullptr, nullptr),
                                                 entry("c", {}, CatalogGroup::general, nullptr, "unknown"),
                                                 entry("d", {}, CatalogGroup::general, nullptr, "") },
                { QStringLiteral("tasks") });
        QCOMPARE(shapes(kept), QStringList { "a" });
    }

    void rowsMoveAndBandsSpliceIntoTheFullOrder_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        // m1..m3 are one band, o1/o2 another, interleaved in the dashboard order.
        QTest::newRow("second to the end") << 1 << 3 << QStringList { "m1", "o1", "m3", "o2", "m2" };
        QTest::newRow("first to the end") << 0 << 3 << QStringList { "m2", "o1", "m3", "o2", "m1" };
        QTest::newRow("last to the top") << 2 << 0 << QStringList { "m3", "o1", "m1", "o2", "m2" };
        QTest::newRow("dropped in place") << 1 << 2 << QStringList { "m1", "o1", "m2", "o2", "m3" };
    }
    void rowsMoveAndBandsSpliceIntoTheFullOrder()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        const QList<CatalogEntry> entries = { entry("m1", "money"), entry("m2", "money"),
            entry("m3", "money"), entry("o1", "sales"), entry("o2", "sales") };
        const QList<WidgetCustomization> shown
            = { visible("m1", 0), visible("o1", 1), visible("m2", 2), visible("o2", 3), visible("m3", 4) };
        const QList<CatalogBand> bands = widget_catalog::bands(entries, shown);
        QCOMPARE(shapes(bands.at(0).on), (QStringList { "m1", "m2", "m3" }));
        QCOMPARE(
            widget_catalog::reorderWithinBand(widget_catalog::onOrder(entries, shown), bands.at(0), from, to),
            order);
    }

    void theDrawerLoadsSwitchesAndReportsRefusals()
    {
        serveConfig(Json::array({ customizationJson("a", 0), customizationJson("b", 1, true) }));
        int changes = 0;
        WidgetCatalogSources sources;
        sources.catalog = []() -> QCoro::Task<QList<CatalogEntry>> {
            co_return QList<CatalogEntry> { entry("a", "money"), entry("b", "money"), entry("c") };
        };
        sources.providerModules = []() -> QCoro::Task<QStringList> { co_return QStringList { "m" }; };
        WidgetCatalogDrawer drawer(
            services(), WidgetCatalogDrawer::Presentation::sideDrawer, [&changes] { ++changes; }, sources);
        QVERIFY(fakeWaitFor([&] { return drawer.bodyState() == u"bands"; }));
        QCOMPARE(shapes(drawer.currentBands().at(0).off), QStringList { "b" });
        QVERIFY(drawer.findChild<QWidget*>(QStringLiteral("on-a")));
        // Switching a hidden shape on puts it at the end of the dashboard order.
        drawer.toggle(QStringLiteral("b"), true);
        QVERIFY(fakeWaitFor([&] { return changes == 1; }));
        QCOMPARE(lastPatchedShapes(), (QStringList { "a", "b" }));
        QCOMPARE(shapes(drawer.currentBands().at(0).on), (QStringList { "a", "b" }));
        drawer.togglePin(QStringLiteral("a"));
        QVERIFY(fakeWaitFor([&] { return changes == 2; }));
        QVERIFY(_config->isSticky(QStringLiteral("a")));

        // A refused change rolls back and does not count as a change.
        serveConfig(Json::array({ customizationJson("a", 0) }), true);
        drawer.toggle(QStringLiteral("c"), true);
        QVERIFY(fakeWaitFor([&] { return _f->net.api.count("PATCH", "/dashboard/config") == 3; }));
        QVERIFY(fakeSettle());
        QCOMPARE(changes, 2);
        QCOMPARE(shapes(drawer.currentBands().last().off), QStringList { "c" });
    }

    void theDrawerShowsItsFailedAndEmptyStates()
    {
        WidgetCatalogSources failing;
        failing.catalog = []() -> QCoro::Task<QList<CatalogEntry>> {
            throw std::runtime_error("offline");
            co_return QList<CatalogEntry> {};
        };
        WidgetCatalogDrawer failed(services(), WidgetCatalogDrawer::Presentation::bottomSheet, {}, failing);
        QVERIFY(fakeWaitFor([&] { return !failed.isLoading(); }));
        QCOMPARE(failed.bodyState(), QStringLiteral("failed"));
        QCOMPARE(failed.error(),
            std::optional<QString>(
                QStringLiteral("Something went wrong on my end. Give it another try in a moment.")));

        WidgetCatalogSources unregistered;
        unregistered.catalog
            = []() -> QCoro::Task<QList<CatalogEntry>> { co_return QList<CatalogEntry> { entry("a") }; };
        unregistered.providerModules = []() -> QCoro::Task<QStringList> { co_return QStringList {}; };
        WidgetCatalogDrawer empty(
            services(), WidgetCatalogDrawer::Presentation::bottomSheet, {}, unregistered);
        QVERIFY(fakeWaitFor([&] { return !empty.isLoading(); }));
        QCOMPARE(empty.bodyState(), QStringLiteral("empty"));
    }

    // What the drawer's body shows for each state: the failure (nothing to
    // retry from here), the empty text, or the bands.
    void theDrawerSaysItsStateOnItsFaces_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("text");
        QTest::newRow("failed") << "failed" << int(LoadFaces::Phase::failed)
                                << WidgetCatalogDrawer::loadFailedText();
        QTest::newRow("empty") << "empty" << int(LoadFaces::Phase::empty) << WidgetCatalogDrawer::emptyText();
        QTest::newRow("bands") << "bands" << int(LoadFaces::Phase::content) << QString();
    }
    void theDrawerSaysItsStateOnItsFaces()
    {
        QFETCH(QString, state);
        QFETCH(int, phase);
        QFETCH(QString, text);
        serveConfig(Json::array({ customizationJson("a", 0) }));
        WidgetCatalogSources sources;
        sources.catalog = [state]() -> QCoro::Task<QList<CatalogEntry>> {
            if (state == u"failed")
                throw std::runtime_error("offline");
            co_return QList<CatalogEntry> { entry("a") };
        };
        sources.providerModules = [state]() -> QCoro::Task<QStringList> {
            co_return state == u"empty" ? QStringList {} : QStringList { "m" };
        };
        WidgetCatalogDrawer drawer(services(), WidgetCatalogDrawer::Presentation::sideDrawer, {}, sources);
        auto* faces = drawer.findChild<LoadFaces*>();
        QVERIFY(faces);
        QVERIFY(fakeWaitFor([&] { return !drawer.isLoading(); }));
        QCOMPARE(drawer.bodyState(), state);
        QCOMPARE(int(faces->phase()), phase);
        QStringList texts;
        for (const KitLabel* label : faces->currentFace()->findChildren<KitLabel*>())
            texts << label->text();
        if (!text.isEmpty())
            QVERIFY2(texts.contains(text), qPrintable(texts.join(u'|')));
        QVERIFY(!faces->currentFace()->findChild<PrimaryButton*>());
        if (state == u"bands")
            QVERIFY(faces->currentFace()->findChild<QWidget*>(QStringLiteral("on-a")));
    }

    void theReorderSheetSavesItsDraft()
    {
        serveConfig(
            Json::array({ customizationJson("a", 0), customizationJson("b", 1), customizationJson("c", 2) }));
        ReorderWidgetsSheet sheet(*_config, { { QStringLiteral("a"), QStringLiteral("Tasks") } });
        QCOMPARE(sheet.titleFor(QStringLiteral("a")), QStringLiteral("Tasks"));
        QCOMPARE(sheet.titleFor(QStringLiteral("b")), QStringLiteral("b"));
        QSignalSpy closed(&sheet, &ReorderWidgetsSheet::closeRequested);
        // Saving an unchanged order still sends it.
        sheet.save();
        QVERIFY(closed.wait());
        QCOMPARE(closed.takeFirst().at(0).toBool(), true);
        QCOMPARE(lastPatchedShapes(), (QStringList { "a", "b", "c" }));
        sheet.moveRow(0, 3);
        QCOMPARE(sheet.draftOrder(), (QStringList { "b", "c", "a" }));
        // Nothing is sent until Save.
        QCOMPARE(_f->net.api.count("PATCH", "/dashboard/config"), 1);
        sheet.save();
        QVERIFY(sheet.isSaving());
        QVERIFY(closed.wait());
        QCOMPARE(lastPatchedShapes(), (QStringList { "b", "c", "a" }));

        // A refused save closes with false.
        serveConfig(Json::array({ customizationJson("a", 0), customizationJson("b", 1) }), true);
        ReorderWidgetsSheet refused(*_config, {});
        QList<ToastVariant> toasts;
        FeaturePresenter recorder;
        recorder.toast = [&toasts](ToastVariant variant, QString, QString) { toasts << variant; };
        refused.setPresenter(recorder);
        QSignalSpy refusedClosed(&refused, &ReorderWidgetsSheet::closeRequested);
        refused.moveRow(1, 0);
        refused.save();
        QVERIFY(refusedClosed.wait());
        QCOMPARE(refusedClosed.takeFirst().at(0).toBool(), false);
        QCOMPARE(toasts, QList<ToastVariant> { ToastVariant::error }); // the failure is shown once
        QCOMPARE(_config->visibleCustomizations().first().shapeId, QStringLiteral("a"));
    }

    void theEmptyReorderSheetOffersTheCatalogUnlessTheLoadFailed()
    {
        serveConfig(Json::array());
        ReorderWidgetsSheet empty(*_config, {});
        QCOMPARE(empty.message()->text(), ReorderWidgetsSheet::emptyText());
        QVERIFY(!empty.editButton()->isHidden());
        QStringList order;
        connect(&empty, &ReorderWidgetsSheet::closeRequested, this, [&order] { order << "closed"; });
        connect(&empty, &ReorderWidgetsSheet::openCatalogRequested, this, [&order] { order << "catalog"; });
        empty.editWidgets();
        QCOMPARE(order, (QStringList { "closed", "catalog" }));

        DashboardConfigViewModel failing(_f->net.client.get());
        _f->net.api.onJson("GET", "/dashboard/config", 500, Json { { "message", "down" } });
        runTask(failing.load(true));
        QVERIFY(failing.error());
        ReorderWidgetsSheet failed(failing, {});
        QVERIFY(failed.showsLoadFailure());
        QCOMPARE(failed.message()->text(), ReorderWidgetsSheet::loadFailedText());
        QVERIFY(failed.editButton()->isHidden());
    }

    void aTileOffersSettingsOnlyWithAWidgetInstance_data()
    {
        QTest::addColumn<QString>("metadata");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("subjectName");
        QTest::addColumn<bool>("hasFocus");
        QTest::newRow("none") << R"({})" << false << "" << false;
        QTest::newRow("empty id") << R"({"widgetInstanceId":""})" << false << "" << false;
        QTest::newRow("number id") << R"({"widgetInstanceId":7})" << false << "" << false;
        QTest::newRow("full")
            << R"({"widgetInstanceId":"w1","synthesisFocus":"spikes","subject":{"id":"s","name":"North"}})"
            << true << "North" << true;
        QTest::newRow("subject without id")
            << R"({"widgetInstanceId":"w1","subject":{"id":"","name":"N"},"synthesisFocus":3})" << true << ""
            << false;
        QTest::newRow("subject not a map")
            << R"({"widgetInstanceId":"w1","subject":"s"})" << true << "" << false;
    }
    void aTileOffersSettingsOnlyWithAWidgetInstance()
    {
        QFETCH(QString, metadata);
        QFETCH(bool, offered);
        QFETCH(QString, subjectName);
        QFETCH(bool, hasFocus);
        const std::optional<WidgetSettings> settings
            = widget_settings::settingsFor(tileWith(*json::parse(metadata)));
        QCOMPARE(settings.has_value(), offered);
        if (!settings)
            return;
        QCOMPARE(settings->subject ? settings->subject->name : QString(), subjectName);
        QCOMPARE(settings->synthesisFocus.has_value(), hasFocus);
    }

    void settingsSaveSendsTheChangedKeysToTheEncodedInstance()
    {
        _f->net.api.onJson("PATCH", "/dashboard/widget-instance/*", 200, Json { { "status", "success" } });
        const WidgetSave save = widget_settings::saveOver(_f->net.client.get());
        const WidgetSaveReply reply
            = runTask(save(QStringLiteral("w/1?x"), Json { { "actionPolicy", "ping me" } }));
        QCOMPARE(reply.status, 200);
        const FakeRequest request = _f->net.api.lastRequest();
        QCOMPARE(request.method, QByteArray("PATCH"));
        QVERIFY(request.rawPath.endsWith("/dashboard/widget-instance/w%2F1%3Fx"));
        QCOMPARE(json::printed(request.json()), QStringLiteral(R"({"actionPolicy":"ping me"})"));

        // A refused save carries the server's message to the sheet.
        _f->net.api.onJson(
            "PATCH", "/dashboard/widget-instance/*", 422, Json { { "message", "Focus is too vague" } });
        QString shown;
        try {
            runTask(save(QStringLiteral("w1"), Json { { "synthesisFocus", nullptr } }));
        } catch (const WidgetSaveError& e) {
            shown = WidgetSettingsSheet::saveErrorText(e.body(), QString::fromUtf8(e.what()));
        }
        QCOMPARE(shown, QStringLiteral("Focus is too vague"));
    }

    void theDrawerSitsAtTheRightEdgeOfWideWindowsAndIsASheetOtherwise_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("side");
        QTest::newRow("wide") << 1280 << true;
        QTest::newRow("narrow") << 800 << false;
    }
    void theDrawerSitsAtTheRightEdgeOfWideWindowsAndIsASheetOtherwise()
    {
        QFETCH(int, width);
        QFETCH(bool, side);
        _f->net.api.onJson("GET", "/dashboard/widget-catalog", 200, Json { { "entries", Json::array() } });
        QWidget window;
        window.resize(width, 800);
        OverlayHost::install(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DashboardServices s = services();
        s.orchestrator = []() -> QCoro::Task<WidgetOrchestrator*> { co_return nullptr; };
        bool closed = false;
        [](QWidget* context, DashboardServices services, bool* done) -> QCoro::Task<> {
            const std::function<void()> noChange;
            co_await showWidgetCatalogDrawer(context, noChange, services);
            *done = true;
        }(&window, s, &closed);
        WidgetCatalogDrawer* drawer = nullptr;
        QVERIFY(fakeWaitFor([&] { return (drawer = window.findChild<WidgetCatalogDrawer*>()) != nullptr; }));
        QVERIFY(fakeWaitFor([&] { return !drawer->isLoading(); }));
        const auto rect = [&] { return QRect(drawer->mapTo(&window, QPoint(0, 0)), drawer->size()); };
        if (side) {
            QTRY_COMPARE(rect().right(), width - 1); // the slide in
            QCOMPARE(rect().width(), 380);
            QCOMPARE(rect().height(), 800);
        } else {
            QTRY_COMPARE(rect().height(), 600);
        }
        if (side) {
            // A tap beside the drawer leaves it open.
            QTest::mouseClick(drawer->parentWidget()->parentWidget(), Qt::LeftButton, {}, QPoint(20, 400));
            QVERIFY(fakeSettle());
            QVERIFY(!closed);
        }
        auto* close = drawer->findChild<QWidget*>(QStringLiteral("catalogClose"));
        QVERIFY(close);
        QMetaObject::invokeMethod(drawer, "closeRequested");
        QVERIFY(fakeWaitFor([&] { return closed; }));
    }

    void theHandleColumnReportsDropsCountingTheOldPlace()
    {
        HandleReorderColumn column;
        QList<QWidget*> handles;
        for (int i = 0; i < 3; ++i) {
            auto* row = new QWidget;
            row->setFixedHeight(40);
            auto* handle = new QWidget(row);
            handle->setGeometry(0, 0, 20, 40);
            handles << handle;
            column.addRow(row, handle);
        }
        column.resize(300, 200);
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));
        QSignalSpy moved(&column, &HandleReorderColumn::moved);
        const int bottom = column.rowAt(2)->geometry().bottom();
        QTest::mousePress(handles.at(1), Qt::LeftButton, {}, QPoint(5, 5));
        QMouseEvent move(QEvent::MouseMove, QPointF(5, bottom + 10 - column.rowAt(1)->y()), QPointF(),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handles.at(1), &move);
        QTest::mouseRelease(handles.at(1), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.at(0).at(0).toInt(), 1);
        QCOMPARE(moved.at(0).at(1).toInt(), 3);
    }
};

QTEST_MAIN(TstDashboardEditing)
#include "tst_dashboard_editing.moc"
