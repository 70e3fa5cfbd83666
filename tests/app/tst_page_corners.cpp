// Corners of pages a signed-in person meets, in the real window against the
// stand-in: what a page's bar says after the page did something.

#include "config/env_config.h"
#include "features/business/business_pages.h"
#include "features/business/business_widgets.h"
#include "features/business/pipeline_page.h"
#include "features/dashboard/layout_tile_view.h"
#include "features/documents/documents_page.h"
#include "features/documents/documents_services.h"
#include "features/settings/settings_parts.h"
#include "ui/content/paginated_list_view.h"
#include "ui/kit/elegant_command_deck.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include "ui/kit/centered_list_view.h"
#include "ui/kit/elegant_card.h"
#include <QListView>

#include "navigation/page_chrome.h"
#include "navigation/router.h"
#include "support/signed_in_window.h"
#include "test_environment.h"
#include "ui/kit/elegant_card.h"
#include <QScrollBar>

#include <QApplication>
#include <QTest>

class TstPageCorners : public QObject {
    Q_OBJECT

    SignedInWindow _app;

    QString here() const { return _app.router() ? _app.router()->currentLocation() : QString(); }
    QString barTitle() const { return PageChromeRegistry::instance().current().title.value_or(QString()); }

    void visit(const QString& location)
    {
        _app.router()->go(location);
        QTRY_COMPARE(here(), location);
        for (int i = 0; i < 3; ++i)
            QTest::qWait(0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        EnvConfig::useEnvironment(Environment::local);
        QVERIFY(_app.open(QStringLiteral("owner@vesk.local")));
    }
    void cleanupTestCase() { _app.close(); }

    // A copy on Copy IDs keeps the page's own title in the bar: the
    // Diagnostics page built under it (never shown yet) stays out of the bar
    // when the copy's toast lays the window out.
    void copyIdsKeepsItsTitleAfterACopy()
    {
        visit(QStringLiteral("/settings/diagnostics/copy"));
        QTRY_COMPARE(barTitle(), QStringLiteral("Copy IDs"));
        int tapped = 0;
        for (settings_parts::SettingsRow* row : _app.window->findChildren<settings_parts::SettingsRow*>()) {
            if (!row->isVisible())
                continue;
            row->tap();
            ++tapped;
            QTest::qWait(400);
            QCOMPARE(barTitle(), QStringLiteral("Copy IDs"));
        }
        QVERIFY(tapped > 0);
    }

    // Opening and closing a row's panel leaves the rows where they were: the
    // composer hidden under the panel keeps its room, so the list's view
    // keeps its height and its scroll.
    void closingAPipelinePanelLeavesTheRowsInPlace()
    {
        _app.window->resize(QSize(1280, 800));
        visit(QStringLiteral("/pipeline"));
        PipelinePage* page = nullptr;
        QTRY_VERIFY((page = _app.window->findChild<PipelinePage*>()) && page->isVisible());
        CenteredListView* list = page->frame()->list();
        QTRY_VERIFY(list->isVisible());
        QList<ElegantCard*> rows;
        QTRY_VERIFY([&] {
            rows.clear();
            for (ElegantCard* card : list->findChildren<ElegantCard*>())
                if (card->isVisible() && card->isTappable())
                    rows << card;
            return rows.size() >= 2;
        }());
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QTest::qWait(50);
        ElegantCard* row = rows.at(rows.size() - 2);
        const auto at = [&] { return row->mapTo(_app.window.get(), QPoint(0, 0)); };
        const QPoint before = at();
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        QTest::qWait(600);
        QTRY_COMPARE(at(), before);
        QTest::keyClick(
            QApplication::focusWidget() ? QApplication::focusWidget() : _app.window.get(), Qt::Key_Escape);
        QTest::qWait(600);
        QTRY_COMPARE(at(), before);
    }

    // Opening a document from the list leaves the clicked row where it was,
    // although the page narrows beside the document and the command deck
    // above the list takes two lines; closing it leaves the row there too.
    void openingADocumentLeavesItsRowInPlace()
    {
        _app.window->resize(QSize(1280, 800));
        visit(QStringLiteral("/documents"));
        DocumentsPage* page = nullptr;
        QTRY_VERIFY((page = _app.window->findChild<DocumentsPage*>()) && page->isVisible());
        QListView* view = page->list()->listView();
        QTRY_VERIFY(view->isVisible() && view->model() && view->model()->rowCount() >= 2);
        QTest::qWait(200);
        const QModelIndex index = view->model()->index(1, 0);
        const QRect rect = view->visualRect(index);
        const auto at = [&] {
            return view->viewport()->mapTo(_app.window.get(), view->visualRect(index).topLeft()).y();
        };
        const int before = at();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 40, rect.center().y()));
        ArtifactPanelController* panel = DocumentsServices().panel();
        QTRY_VERIFY(panel->isShown());
        QTest::qWait(600);
        QTRY_COMPARE(at(), before);
        // And closing it leaves the row there too.
        panel->close();
        QTRY_VERIFY(!panel->isShown());
        QTest::qWait(600);
        QTRY_COMPARE(at(), before);
    }

    // An area's page ("with every row") shows every row of each tile and no
    // "and N more"; its suggestion opens where it says.
    void anAreaPageShowsEveryRowAndItsSuggestionsOpen()
    {
        _app.window->resize(QSize(1280, 800));
        visit(QStringLiteral("/insight/area.money"));
        // Read afresh each time: live updates of the sections build the
        // tiles anew.
        LayoutTileView* withSuggestion = nullptr;
        const auto problem = [&]() -> QString {
            withSuggestion = nullptr;
            QList<LayoutTileView*> tiles;
            for (LayoutTileView* tile : _app.window->findChildren<LayoutTileView*>())
                if (tile->isVisible() && tile->width() > 0)
                    tiles << tile;
            if (tiles.size() < 2)
                return QStringLiteral("no tiles yet");
            for (LayoutTileView* tile : tiles) {
                const WidgetTileLayout& layout = tile->tileLayout();
                const QString title = tile->inputs().widget.title;
                if (layout.shownRows().size()
                    != widget_tile::rows(tile->inputs().widget, INT_MAX).shown.size())
                    return title + QStringLiteral(" leaves rows out");
                for (const WidgetTileFocusTarget& place : tile->places())
                    if (place.hit.kind == WidgetTileHit::Kind::footer)
                        return title + QStringLiteral(" offers a footer");
                if (!withSuggestion && !layout.suggestions().isEmpty())
                    withSuggestion = tile;
            }
            return QString();
        };
        QTRY_COMPARE(problem(), QString());
        QTest::qWait(300); // the live updates of the sections
        QTRY_COMPARE(problem(), QString());
        QVERIFY(withSuggestion);
        const QString route = withSuggestion->tileLayout().suggestions().first().route;
        for (const WidgetTileFocusTarget& place : withSuggestion->places()) {
            if (place.hit.kind == WidgetTileHit::Kind::suggestion) {
                QTest::mouseClick(withSuggestion, Qt::LeftButton, {}, place.rect.center().toPoint());
                break;
            }
        }
        QTRY_COMPARE(here(), route);
    }
};

QTEST_MAIN(TstPageCorners)
#include "tst_page_corners.moc"
