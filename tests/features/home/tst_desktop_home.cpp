#include "fake_wait.h"
#include "features/home/desktop_home_page.h"
#include "features/home/home_module.h"
#include "navigation/route_registry.h"
#include "shell/app_scaffold.h"
#include "test_environment.h"
#include "ui/composer/prompt_suggestions.h"
#include "ui/kit/page_width_band.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"
#include "workspace/app_state.h"
#include "workspace/floating_composer_session.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

QStringList labels(const DesktopHomePage& page)
{
    QStringList out;
    for (const PromptTile* tile : page.tiles())
        out << tile->preset().label;
    return out;
}

void hover(QWidget* widget, bool inside)
{
    QHoverEvent event(inside ? QEvent::HoverEnter : QEvent::HoverLeave, QPointF(5, 5), QPointF(5, 5),
        inside ? QPointF(-1, -1) : QPointF(5, 5));
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TstDesktopHome : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { ThemeController::instance().setDark(false, false); }

    void tilesShowTheStandardPresets()
    {
        DesktopHomePage page;
        QCOMPARE(labels(page),
            (QStringList { "What is happening on Social Media?", "What's my team doing?",
                "Get me analytics from last week", "How is our supporter base doing?" }));
        for (const InteractionPreset& preset : standardInteractionPresets())
            QCOMPARE(preset.prompt, preset.label);
        QCOMPARE(standardInteractionPresets().at(1).id, QStringLiteral("team_review"));
    }

    void aTapReplacesTheComposerDraftOnce()
    {
        FloatingComposerSession session;
        session.setDraft(QStringLiteral("half a thought"));
        QCoreApplication::processEvents();
        DesktopHomePage page(HomeServices { &session });
        page.resize(1200, 900);
        page.show();
        QSignalSpy changed(&session, &FloatingComposerSession::changed);
        PromptTile* team = page.tiles().at(1);
        QTest::mouseClick(team, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QCOMPARE(session.draft(), QStringLiteral("What's my team doing?"));
        QTRY_COMPARE(changed.count(), 1);
        QTest::mouseClick(team, Qt::LeftButton);
        QVERIFY(fakeSettle());
        QCOMPARE(changed.count(), 1); // the same text again: nobody is told
        QCOMPARE(session.draft(), QStringLiteral("What's my team doing?"));
        // Nothing else happens: no conversation, no focus request.
        QCOMPARE(session.focusRequests(), 0);
    }

    void theApplicationSessionByDefault()
    {
        DesktopHomePage page;
        page.resize(1200, 900);
        page.show();
        QTest::mouseClick(page.tiles().at(2), Qt::LeftButton);
        QCOMPARE(AppState::composerSession().draft(), QStringLiteral("Get me analytics from last week"));
        AppState::composerSession().clearDraft();
    }

    void layout_data()
    {
        QTest::addColumn<QSize>("pageSize");
        QTest::addColumn<qreal>("gridWidth");
        QTest::newRow("wide: the grid's own limit") << QSize(1200, 900) << qreal(680);
        QTest::newRow("narrower than the grid") << QSize(600, 700) << qreal(600 - 64);
    }
    void layout()
    {
        QFETCH(QSize, pageSize);
        QFETCH(qreal, gridWidth);
        DesktopHomePage page;
        page.resize(pageSize);
        page.show();
        const QSizeF tile = DesktopHomePage::tileSizeFor(gridWidth);
        QCOMPARE(tile.width() / tile.height(), 3.8);
        const QList<PromptTile*>& tiles = page.tiles();
        const QRect first = tiles.at(0)->geometry();
        QVERIFY(qAbs(first.width() - tile.width()) <= 1);
        QVERIFY(qAbs(first.height() - tile.height()) <= 1);
        // Two columns 16 apart, two rows 14 apart, centred.
        QVERIFY(qAbs(tiles.at(1)->geometry().left() - first.right() - 1 - 16) <= 1);
        QCOMPARE(tiles.at(1)->geometry().top(), first.top());
        QVERIFY(qAbs(tiles.at(2)->geometry().top() - first.bottom() - 1 - 14) <= 1);
        QCOMPARE(tiles.at(2)->geometry().left(), first.left());
        QVERIFY(qAbs(first.left() + tiles.at(1)->geometry().right() + 1 - pageSize.width()) <= 1);
        // The monogram 96 px, 56 px above the grid, the free height split 3 : 2.
        const QRect mono = page.monogram()->geometry();
        QCOMPARE(mono.size(), QSize(96, 96));
        QVERIFY(qAbs(first.top() - mono.bottom() - 1 - 56) <= 1);
        const int above = mono.top();
        const int below = pageSize.height() - tiles.at(3)->geometry().bottom() - 1;
        QVERIFY(qAbs(above * 2 - below * 3) <= 3);
    }

    // A large zoom wraps the labels: a row grows to its tallest label rather
    // than cutting it, the tiles of a row stay level and the rows apart.
    void tilesKeepTheirLabelsWhole_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<QSize>("pageSize");
        QTest::newRow("2.0") << 2.0 << QSize(864, 700);
        QTest::newRow("1.0 narrow") << 1.0 << QSize(420, 700);
        QTest::newRow("0.6") << 0.6 << QSize(800, 600);
    }
    void tilesKeepTheirLabelsWhole()
    {
        QFETCH(qreal, zoom);
        QFETCH(QSize, pageSize);
        ZoomScope scope;
        scope.setFactor(zoom);
        auto* page = new DesktopHomePage({}, &scope);
        scope.resize(pageSize);
        page->resize(pageSize);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        const QList<PromptTile*>& tiles = page->tiles();
        QCOMPARE(tiles.size(), 4);
        for (const PromptTile* tile : tiles)
            QVERIFY2(tile->height() >= tile->heightForLabel(tile->width()),
                qPrintable(QStringLiteral("%1: %2 px for %3")
                               .arg(tile->preset().label)
                               .arg(tile->height())
                               .arg(tile->heightForLabel(tile->width()))));
        for (int row = 0; row < 2; ++row) {
            const QRect left = tiles.at(2 * row)->geometry();
            const QRect right = tiles.at(2 * row + 1)->geometry();
            QCOMPARE(right.top(), left.top());
            QCOMPARE(right.height(), left.height());
        }
        QVERIFY(tiles.at(2)->geometry().top() > tiles.at(0)->geometry().bottom());
    }

    void hoverRaisesTheBorderAndTheShadow()
    {
        DesktopHomePage page;
        page.resize(1200, 900);
        page.show();
        PromptTile* tile = page.tiles().first();
        QCOMPARE(tile->borderOpacity(), 0.10);
        const BoxShadow rest = *tile->shadow();
        QCOMPARE(rest.offset, QPointF(0, 1));
        QCOMPARE(rest.blur, 6.0);
        hover(tile, true);
        QTRY_COMPARE_WITH_TIMEOUT(tile->hoverProgress(), 1.0, 400);
        QCOMPARE(tile->borderOpacity(), 0.20);
        const BoxShadow raised = *tile->shadow();
        QCOMPARE(raised.offset, QPointF(0, 3));
        QCOMPARE(raised.blur, 16.0);
        QCOMPARE(raised.color, AppTheme::subtleOverlay(tile, 0.07));
        hover(tile, false);
        QTRY_COMPARE_WITH_TIMEOUT(tile->hoverProgress(), 0.0, 400);
        QCOMPARE(tile->borderOpacity(), 0.10);

        ThemeController::instance().setDark(true, false);
        QVERIFY(!tile->shadow());
    }

    void unifiedHomeChoice_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("choice");
        using C = unified_home::Choice;
        QTest::newRow("wide, no conversation") << true << "/unified-home" << int(C::desktopHome);
        QTest::newRow("wide, other query") << true << "/unified-home?from=rail" << int(C::desktopHome);
        QTest::newRow("wide, a conversation")
            << true << "/unified-home?conversationId=c1&from=x" << int(C::conversation);
        QTest::newRow("narrow") << false << "/unified-home" << int(C::narrowHome);
        QTest::newRow("narrow with a conversation")
            << false << "/unified-home?conversationId=c1" << int(C::narrowHome);
    }
    void unifiedHomeChoice()
    {
        QFETCH(bool, expanded);
        QFETCH(QString, location);
        QFETCH(int, choice);
        QCOMPARE(int(unified_home::choose(expanded, RouteState::forLocation(location))), choice);
    }

    // The home built before its window has a width (as the first page of a
    // window that shows afterwards is) takes the form of the width the window
    // shows at, and follows the window across the expanded width either way.
    void unifiedHomeFollowsTheWindowsWidth()
    {
        unified_home::setNarrowPageBuilder([](const RouteState&) {
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("narrow"));
            return page;
        });
        const auto reset = qScopeGuard([] { unified_home::setNarrowPageBuilder({}); });
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* page = new unified_home::Page(RouteState::forLocation(QStringLiteral("/unified-home")));
        // Built with no width to go by: the desktop home the window opens with.
        QCOMPARE(int(page->choice()), int(unified_home::Choice::desktopHome));
        layout->addWidget(page);
        window.resize(800, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto shown = [page] {
            return page->current()
                ? (page->current()->findChild<DesktopHomePage*>() ? QStringLiteral("desktop")
                                                                  : page->current()->objectName())
                : QStringLiteral("nothing");
        };
        QTRY_COMPARE(shown(), QStringLiteral("narrow"));
        QVERIFY(page->current()->isVisible());
        window.resize(1280, 800);
        QTRY_COMPARE(shown(), QStringLiteral("desktop"));
        QVERIFY(page->current()->isVisible());
        window.resize(800, 700);
        QTRY_COMPARE(shown(), QStringLiteral("narrow"));
    }

    void unifiedHomePages()
    {
        const RouteState home = RouteState::forLocation(QStringLiteral("/unified-home"));
        std::unique_ptr<QWidget> wide(unified_home::build(home, true));
        QVERIFY(qobject_cast<PageWidthBand*>(wide.get()));
        QVERIFY(wide->findChild<DesktopHomePage*>());

        // The conversation page is another feature's: until it is installed
        // the router shows its error page.
        const RouteState conversation
            = RouteState::forLocation(QStringLiteral("/unified-home?conversationId=c%2F1&from=push"));
        QVERIFY(!unified_home::build(conversation, true));
        QString seenId;
        unified_home::setConversationPageBuilder([&](const RouteState& state) {
            seenId = state.queryParameter(QStringLiteral("conversationId"));
            return new QWidget;
        });
        std::unique_ptr<QWidget> opened(unified_home::build(conversation, true));
        QVERIFY(opened);
        QCOMPARE(seenId, QStringLiteral("c/1"));
        unified_home::setConversationPageBuilder({});

        unified_home::setNarrowPageBuilder([](const RouteState&) {
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("narrow"));
            return page;
        });
        std::unique_ptr<QWidget> narrow(unified_home::build(home, false));
        QCOMPARE(narrow->objectName(), QStringLiteral("narrow"));
        unified_home::setNarrowPageBuilder({});

        // Without the narrow home, a narrow window still gets a way to
        // navigate: the narrow scaffold's app bar, whose button opens the drawer.
        QWidget window;
        window.resize(800, 700);
        auto* fallback = unified_home::build(home, false);
        fallback->setParent(&window);
        auto* scaffold = qobject_cast<AppScaffold*>(fallback);
        QVERIFY(scaffold);
        QVERIFY(scaffold->findChild<DesktopHomePage*>());
        // There the presets come as the shared pills rather than tiles.
        QVERIFY(scaffold->findChild<DesktopHomePage*>()->tiles().isEmpty());
        QVERIFY(scaffold->findChild<PromptSuggestions*>());
        window.show();
        QTRY_VERIFY(!scaffold->isExpandedLayout());
        QVERIFY(scaffold->appBar());
        QVERIFY(scaffold->leadingButton());

        RouteRegistry::clearForTesting();
        homeModule().registerRoutes();
        QVERIFY(RouteRegistry::hasPage(QStringLiteral("/unified-home")));
    }

    // On narrow windows the presets are pills that fade in; a pill, like a
    // tile, only fills the composer's draft.
    void pillsFadeInAndFillTheDraft()
    {
        FloatingComposerSession session;
        DesktopHomePage page(HomeServices { &session }, nullptr, DesktopHomePage::PromptLook::pills);
        page.resize(600, 700);
        page.show();
        PromptSuggestions* pills = page.pills();
        QVERIFY(pills);
        QCOMPARE(pills->presets().size(), standardInteractionPresets().size());
        QVERIFY(pills->fade() < 1.0);
        QTRY_COMPARE(pills->fade(), 1.0);
        // Below the monogram, across the page.
        QVERIFY(pills->geometry().top() > page.monogram()->geometry().bottom());
        QCOMPARE(pills->width(), 600);
        QTest::mouseClick(pills->pills().at(1), Qt::LeftButton);
        QCOMPARE(session.draft(), QStringLiteral("What's my team doing?"));
    }
};

VESK_TEST_MAIN(TstDesktopHome)
#include "tst_desktop_home.moc"
