#include "connection_widget_util.h"
#include "data/connections/connector_catalog.h"
#include "fake_wait.h"
#include "test_environment.h"
#include "ui/connections/connector_glyph.h"
#include "ui/connections/oauth_asset_picker.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

Json pages(std::initializer_list<std::tuple<const char*, const char*, bool>> rows)
{
    Json list = Json::array();
    for (const auto& [id, name, attached] : rows)
        list.push_back(Json { { "id", id }, { "name", name }, { "attached", attached } });
    return Json { { "provider", "facebook" }, { "assets", list } };
}

} // namespace

class TstOAuthAssetPicker : public QObject {
    Q_OBJECT
    std::unique_ptr<ConnectWidgetFixture> _f;

    const char* assetsRoute = "/oauth/connections/:provider/available-assets";
    const char* attachRoute = "/oauth/connections/:provider/attach-assets";

private Q_SLOTS:
    void init()
    {
        _f = std::make_unique<ConnectWidgetFixture>();
        QVERIFY(_f->start());
    }
    void cleanup() { _f.reset(); }

    void loadsPicksAndAttaches()
    {
        _f->auth.onJson("GET", assetsRoute, 200,
            pages({ { "p1", "Corner Bakery", false }, { "p2", "Bakery Events", false },
                { "p3", "Founder", true } }));
        _f->auth.onJson("POST", attachRoute, 200, Json { { "attached", 2 }, { "attachedWithoutToken", 1 } });
        OAuthAssetPickerBody body(QStringLiteral("facebook"));
        QSignalSpy finished(&body, &OAuthAssetPickerBody::finished);
        QVERIFY(body.isLoading());
        QVERIFY(!body.primaryButton()->isEnabled());
        QTRY_VERIFY(!body.isLoading());
        QCOMPARE(_f->auth.lastRequest("GET", assetsRoute).param(QStringLiteral("provider")),
            QStringLiteral("facebook"));
        QCOMPARE(body.rows().size(), 3);
        QCOMPARE(body.rows().at(0)->objectName(), QStringLiteral("oauth-asset-row-p1"));
        QCOMPARE(body.subtitleText(),
            QStringLiteral("Pick the Facebook pages you want me to read and post from. You can add more "
                           "later from Settings."));
        QVERIFY(!body.primaryButton()->isEnabled()); // nothing picked yet

        body.toggle(QStringLiteral("p3")); // attached: inert
        body.toggle(QStringLiteral("p2"));
        body.toggle(QStringLiteral("p1"));
        QCOMPARE(body.selected(), (QStringList { "p2", "p1" }));
        body.toggle(QStringLiteral("p2"));
        body.toggle(QStringLiteral("p2"));
        QCOMPARE(body.selected(), (QStringList { "p1", "p2" }));
        QVERIFY(body.primaryButton()->isEnabled());

        body.attach();
        QVERIFY(body.isAttaching());
        QCOMPARE(body.primaryButton()->text(), QStringLiteral("Adding…"));
        QVERIFY(!body.skipButton()->isEnabled());
        body.skip(); // ignored while attaching
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().value<OAuthAssetPickerResult>(),
            (OAuthAssetPickerResult { OAuthAssetPickerOutcome::attached, 2, 1 }));
        QVERIFY(
            _f->auth.lastRequest("POST", attachRoute).json()["assetIds"] == (Json::array({ "p1", "p2" })));
    }

    void keyboardAndMouseToggleRows()
    {
        _f->auth.onJson("GET", assetsRoute, 200, pages({ { "p1", "A", false }, { "p2", "B", false } }));
        OAuthAssetPickerBody body(QStringLiteral("facebook"));
        body.resize(480, 400);
        body.show();
        QTRY_COMPARE(body.rows().size(), 2);
        OAuthAssetRow* first = body.rows().at(0);
        first->setFocus(Qt::TabFocusReason);
        QTest::keyClick(first, Qt::Key_Space);
        QCOMPARE(body.selected(), QStringList { "p1" });
        QVERIFY(first->isSelected());
        QTest::mouseClick(body.rows().at(1), Qt::LeftButton);
        QCOMPARE(body.selected(), (QStringList { "p1", "p2" }));
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(body.selected(), QStringList { "p2" });
        QVERIFY(!first->isSelected());
    }

    // The pages arrive after the footer is made; Tab still reaches them
    // before Skip and the main button, and passes over an added page.
    void tabReachesThePagesBeforeTheButtons()
    {
        SheetWindow window;
        QVERIFY(window.host());
        _f->auth.onJson("GET", assetsRoute, 200,
            pages({ { "p1", "A", false }, { "p2", "B", false }, { "p3", "C", true } }));
        auto dismissed = watchTask(presentOAuthAssetPicker(&window, QStringLiteral("facebook")));
        OAuthAssetPickerBody* body = nullptr;
        QTRY_VERIFY((body = window.findChild<OAuthAssetPickerBody*>()) && !body->isLoading());
        body->toggle(QStringLiteral("p1")); // the main button takes part once something is picked
        QTRY_VERIFY(body->primaryButton()->isEnabled());
        QTRY_VERIFY(QApplication::focusWidget());

        QStringList order;
        for (int step = 0; step < 12; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QString name = QApplication::focusWidget()->objectName();
            if (order.contains(name))
                break;
            order << name;
        }
        const auto at = [&order](const char* name) { return order.indexOf(QString::fromLatin1(name)); };
        QVERIFY2(at("oauth-asset-row-p1") >= 0, qPrintable(order.join(u' ')));
        QVERIFY2(at("oauth-asset-row-p1") < at("oauth-asset-row-p2"), qPrintable(order.join(u' ')));
        QVERIFY2(at("oauth-asset-row-p2") < at("oauthAssetSkip"), qPrintable(order.join(u' ')));
        QVERIFY2(at("oauthAssetSkip") < at("oauthAssetPrimary"), qPrintable(order.join(u' ')));
        QCOMPARE(at("oauth-asset-row-p3"), -1);
        QVERIFY(window.host()->handleBack());
        QTRY_VERIFY(dismissed->done);
    }

    void allAttachedOnlySkips()
    {
        _f->auth.onJson("GET", assetsRoute, 200, pages({ { "p1", "A", true }, { "p2", "B", true } }));
        OAuthAssetPickerBody body(QStringLiteral("linkedin"));
        QSignalSpy finished(&body, &OAuthAssetPickerBody::finished);
        QTRY_VERIFY(!body.isLoading());
        for (OAuthAssetRow* row : body.rows())
            QTest::mouseClick(row, Qt::LeftButton);
        QVERIFY(body.selected().isEmpty());
        QVERIFY(!body.primaryButton()->isEnabled());
        body.skip();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().value<OAuthAssetPickerResult>().outcome,
            OAuthAssetPickerOutcome::skipped);
    }

    void emptyAccountOffersDone()
    {
        _f->auth.onJson("GET", assetsRoute, 200, Json { { "assets", Json::array() } });
        OAuthAssetPickerBody body(QStringLiteral("facebook"));
        QSignalSpy finished(&body, &OAuthAssetPickerBody::finished);
        QTRY_VERIFY(!body.isLoading());
        QCOMPARE(body.messageText(),
            QStringLiteral("I didn't find any Facebook Pages you manage on this account. You can connect "
                           "again later if that changes."));
        QCOMPARE(body.primaryButton()->text(), QStringLiteral("Done"));
        QVERIFY(body.primaryButton()->isEnabled());
        QVERIFY(body.skipButton()->isHidden());
        Q_EMIT body.primaryButton()->activated();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().value<OAuthAssetPickerResult>(),
            (OAuthAssetPickerResult { OAuthAssetPickerOutcome::skipped, 0, 0 }));
    }

    void loadErrorsAndRetry()
    {
        _f->auth.onJson("GET", assetsRoute, 404, Json::object());
        OAuthAssetPickerBody body(QStringLiteral("facebook"));
        QTRY_VERIFY(!body.isLoading());
        QCOMPARE(body.loadError(),
            std::optional<QString>(QStringLiteral(
                "I couldn't find that account. Reconnect Facebook from Settings, then try again.")));

        _f->auth.onJson("GET", assetsRoute, 502, Json::object());
        Q_EMIT body.retryButton()->activated();
        QVERIFY(body.isLoading());
        QVERIFY(!body.loadError());
        QTRY_VERIFY(!body.isLoading());
        QCOMPARE(body.loadError(),
            std::optional<QString>(
                QStringLiteral("I couldn't reach Facebook to list your pages. Try again.")));

        _f->auth.onJson("GET", assetsRoute, 200, pages({ { "p1", "A", false } }));
        body.load();
        QTRY_VERIFY(!body.isLoading());
        QVERIFY(!body.loadError());
        QCOMPARE(body.rows().size(), 1);
    }

    void unreachableAndUnreadable()
    {
        // No answer at all (the host is gone), for a provider outside the table.
        _f->auth.stop();
        OAuthAssetPickerBody gone(QStringLiteral("tiktok"));
        QTRY_VERIFY(!gone.isLoading());
        QCOMPARE(gone.loadError(),
            std::optional<QString>(
                QStringLiteral("I couldn't reach this account to list your pages. Try again.")));
        QCOMPARE(gone.providerStyle().brandColour, QRgb(0xFF3D4A94));
        QVERIFY(gone.providerStyle().iconKey.isEmpty());
        QVERIFY(gone.subtitleText().contains(QStringLiteral("Pick the this account pages")));

        // Any other error.
        OAuthAssetSource broken;
        broken.fetch = [](QString) -> QCoro::Task<OAuthAvailableAssetsResult> {
            throw json::TypeError("assets", "array", Json(1));
            co_return OAuthAvailableAssetsResult {};
        };
        OAuthAssetPickerBody body(QStringLiteral("facebook"), broken);
        QTRY_VERIFY(!body.isLoading());
        QCOMPARE(body.loadError(),
            std::optional<QString>(QStringLiteral("Something went wrong loading your pages. Try again.")));
    }

    void attachFailureKeepsTheSelection()
    {
        _f->auth.onJson("GET", assetsRoute, 200, pages({ { "p1", "A", false } }));
        _f->auth.onJson("POST", attachRoute, 500, Json::object());
        OAuthAssetPickerBody body(QStringLiteral("facebook"));
        QSignalSpy finished(&body, &OAuthAssetPickerBody::finished);
        QTRY_VERIFY(!body.isLoading());
        body.toggle(QStringLiteral("p1"));
        body.attach();
        QTRY_VERIFY(!body.isAttaching());
        QVERIFY(finished.isEmpty());
        QCOMPARE(body.attachError(),
            std::optional<QString>(QStringLiteral("I couldn't add those pages. Try again.")));
        QCOMPARE(body.selected(), QStringList { "p1" });
        QVERIFY(body.primaryButton()->isEnabled());
    }

    void sheetResultsAndDismiss()
    {
        SheetWindow window;
        QVERIFY(window.host());
        _f->auth.onJson("GET", assetsRoute, 200, pages({ { "p1", "A", false } }));

        auto dismissed = watchTask(presentOAuthAssetPicker(&window, QStringLiteral("facebook")));
        QTRY_VERIFY(window.findChild<OAuthAssetPickerBody*>());
        QVERIFY(window.host()->handleBack()); // Esc
        QTRY_VERIFY(dismissed->done);
        QCOMPARE(*dismissed->value, (OAuthAssetPickerResult { OAuthAssetPickerOutcome::skipped, 0, 0 }));

        _f->auth.onJson("POST", attachRoute, 200, Json { { "attached", 1 } });
        OAuthConnectResult callback { { "status", "success" }, { "provider", "facebook" },
            { "pendingSelection", "true" } };
        auto picked = watchTask(maybePresentOAuthAssetPickerForResult(&window, callback));
        OAuthAssetPickerBody* body = nullptr;
        QTRY_VERIFY((body = window.findChild<OAuthAssetPickerBody*>()) && !body->isLoading());
        body->toggle(QStringLiteral("p1"));
        body->attach();
        QTRY_VERIFY(picked->done);
        QCOMPARE(*picked->value, (OAuthAssetPickerResult { OAuthAssetPickerOutcome::attached, 1, 0 }));
    }

    void pickerIsOfferedOnlyWhenAChoiceIsPending_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("pending"); // "-": absent
        QTest::newRow("twitter") << "twitter"
                                 << "true";
        QTest::newRow("false") << "facebook"
                               << "false";
        QTest::newRow("absent") << "linkedin"
                                << "-";
    }
    void pickerIsOfferedOnlyWhenAChoiceIsPending()
    {
        QFETCH(QString, provider);
        QFETCH(QString, pending);
        OAuthConnectResult callback { { "status", "success" }, { "provider", provider } };
        if (pending != QLatin1String("-"))
            callback.insert(QStringLiteral("pendingSelection"), pending);
        SheetWindow window;
        const OAuthAssetPickerResult result
            = runTask(maybePresentOAuthAssetPickerForResult(&window, callback));
        QCOMPARE(result, OAuthAssetPickerResult {});
        QCOMPARE(_f->auth.count(), 0);
    }

    void catalogueGlyphsAreInTheIconFont()
    {
        AppTheme::loadFonts();
        QVERIFY(QFontDatabase::hasFamily(AppTheme::iconFontFamily()));
        const QRawFont font = QRawFont::fromFont(QFont(AppTheme::iconFontFamily()));
        for (const QString& name : connector_catalog::glyphIconNames()) {
            const char32_t point = connectorGlyphCodePoint(name);
            QVERIFY2(point != 0 && font.supportsCharacter(uint(point)), qPrintable(name));
        }
        QCOMPARE(connectorGlyphCodePoint(QStringLiteral("youtube")), char32_t(0));
        // The cameras row's "target" picture ships no file: it is the icon
        // font's target glyph, not the row's initial.
        const auto drawn = [](const std::function<void(QPainter&, const QRectF&)>& paint) {
            QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            paint(painter, QRectF(2, 2, 20, 20));
            painter.end();
            return image;
        };
        const QImage target = drawn([](QPainter& painter, const QRectF& rect) {
            connectorGlyph(painter, nullptr, rect, QStringLiteral("target"), QStringLiteral("Cameras"));
        });
        QVERIFY(connectorGlyphDrawable(QStringLiteral("target")));
        QCOMPARE(target, drawn([](QPainter& painter, const QRectF& rect) {
            KitIcons::paint(painter, rect, KitIcon::target, AppTheme::txtPrimary(nullptr));
        }));
        // Every catalogue icon draws something: its glyph or the brand mark.
        for (const ConnectorCatalogEntry& entry : connector_catalog::entries()) {
            QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            connectorGlyph(painter, nullptr, QRectF(2, 2, 20, 20), entry.icon);
            painter.end();
            bool inked = false;
            for (int y = 0; y < 24 && !inked; ++y) {
                for (int x = 0; x < 24 && !inked; ++x)
                    inked = qAlpha(image.pixel(x, y)) > 0;
            }
            QVERIFY2(inked, qPrintable(entry.icon));
        }
    }

    // A retry overtakes a load still on its way: the older answer, arriving
    // last, neither replaces the pages nor clears the ticks.
    void overtakenLoadIsDropped()
    {
        QList<FakeResponder> held;
        _f->auth.on(
            "GET", assetsRoute, [&held](const FakeRequest&, FakeResponder& responder) { held << responder; });
        OAuthAssetPickerBody body(QStringLiteral("facebook"));
        QTRY_COMPARE(held.size(), 1);
        body.load();
        QTRY_COMPARE(held.size(), 2);
        held[1].json(200, pages({ { "p2", "Newer", false } }));
        QTRY_VERIFY(!body.isLoading());
        body.toggle(QStringLiteral("p2"));
        held[0].json(200, pages({ { "p1", "Older", false }, { "p3", "Older too", false } }));
        QVERIFY(fakeSettle());
        QCOMPARE(body.assets().size(), 1);
        QCOMPARE(body.assets().first().id, QStringLiteral("p2"));
        QCOMPARE(body.rows().size(), 1);
        QCOMPARE(body.selected(), QStringList({ "p2" }));
    }

    void closingWhileLoadingDropsTheAnswer()
    {
        _f->auth.on("GET", assetsRoute, [](const FakeRequest&, FakeResponder&) { /* never answers */ });
        SheetWindow window;
        auto result = watchTask(presentOAuthAssetPicker(&window, QStringLiteral("facebook")));
        QTRY_VERIFY(window.findChild<OAuthAssetPickerBody*>());
        QVERIFY(window.host()->handleBack());
        QTRY_VERIFY(result->done);
        QCOMPARE(result->value->outcome, OAuthAssetPickerOutcome::skipped);
    }
};

VESK_TEST_MAIN(TstOAuthAssetPicker)
#include "tst_oauth_asset_picker.moc"
