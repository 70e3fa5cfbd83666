#include "fake_wait.h"
#include "kit_test_helpers.h"
#include "test_environment.h"

#include "platform/memory_preferences_store.h"
#include "ui/kit/centered_list_view.h"
#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/centered_scroll_view.h"
#include "ui/kit/clean_update_list_item.h"
#include "ui/kit/elegant_accordion.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_swipe.h"
#include "ui/kit/page_width_band.h"
#include "ui/kit/refresh_keys.h"
#include "ui/kit/setup_list_page.h"
#include "ui/kit/surface_meta_line.h"
#include "ui/kit/walkthrough_step.h"
#include "ui/style/shadow_underlay.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

namespace {
// A widget that counts the mouse releases and wheel turns that reach it.
class InputCount : public QWidget {
public:
    using QWidget::QWidget;
    int releases = 0;
    int wheels = 0;

protected:
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
    void wheelEvent(QWheelEvent*) override { ++wheels; }
};

// Each visible shadow sits directly under a visible built row, around it.
bool underlaysSitUnderTheirRows(const CenteredListView* list)
{
    const QObjectList& siblings = list->viewport()->children();
    for (QObject* child : siblings) {
        auto* underlay = qobject_cast<ShadowUnderlay*>(child);
        if (!underlay || !underlay->isVisible())
            continue;
        auto* target = qobject_cast<QWidget*>(siblings.value(siblings.indexOf(underlay) + 1));
        if (!target || !target->isVisible() || !underlay->geometry().contains(target->geometry()))
            return false;
    }
    return true;
}
} // namespace

class TestKitLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { PreferencesStore::setInstance(std::make_shared<MemoryPreferencesStore>()); }
    void init() { useTheme(false); }

    // Pages make a part, show or hide it, and put it in its column after:
    // the part opens no window of its own meanwhile, and in the page it
    // shows as the last call said, whether the page was on screen first or
    // not.
    void aPartShowsWithThePageItGoesInto_data()
    {
        QTest::addColumn<QList<bool>>("calls");
        QTest::addColumn<bool>("shownInPage");
        QTest::newRow("shown") << QList<bool> { true } << true;
        QTest::newRow("hidden") << QList<bool> { false } << false;
        QTest::newRow("hidden, then shown") << QList<bool> { false, true } << true;
        QTest::newRow("shown, then hidden") << QList<bool> { true, false } << false;
    }
    void aPartShowsWithThePageItGoesInto()
    {
        QFETCH(QList<bool>, calls);
        QFETCH(bool, shownInPage);
        for (const bool pageFirst : { false, true }) {
            auto* part = new QLabel(QStringLiteral("part"));
            for (const bool shown : calls)
                KitLayouts::setShown(part, shown);
            QVERIFY(!part->isVisible());
            QVERIFY(!part->windowHandle());

            QWidget page;
            auto* column = new QVBoxLayout(&page);
            if (pageFirst)
                page.show();
            column->addWidget(part);
            page.show();
            QCoreApplication::processEvents();
            QCOMPARE(part->isVisible(), shownInPage);
            QCOMPARE(part->window(), &page);

            // Placed, it follows each call at once.
            KitLayouts::setShown(part, !shownInPage);
            QCOMPARE(part->isVisible(), !shownInPage);
        }
    }

    // Emptying a layout takes nested rows and their widgets too; the
    // deferred form hides the widgets at once and deletes them on the next turn.
    void clearingALayout_data()
    {
        QTest::addColumn<bool>("later");
        QTest::newRow("now") << false;
        QTest::newRow("later") << true;
    }
    void clearingALayout()
    {
        QFETCH(bool, later);
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        QPointer<QWidget> top = new QLabel(QStringLiteral("top"));
        column->addWidget(top);
        auto* row = new QHBoxLayout;
        QPointer<QWidget> left = new QLabel(QStringLiteral("left"));
        QPointer<QWidget> right = new QLabel(QStringLiteral("right"));
        row->addWidget(left);
        row->addWidget(right);
        column->addLayout(row);
        column->addStretch(1);
        host.show();
        KitLayouts::clear(column, later ? KitLayouts::Removal::later : KitLayouts::Removal::now);
        QCOMPARE(column->count(), 0);
        if (later) {
            QVERIFY(top && left && right);
            QVERIFY(!top->isVisible() && !left->isVisible() && !right->isVisible());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(!top && !left && !right);
        KitLayouts::clear(nullptr); // nothing to do
    }

    // A rebuilt column gives the focus back to the widget at the same place
    // (the names on the way down, unnamed levels aside); when that widget is
    // gone or disabled, to the next named control that followed it, and a
    // further rebuild before the focus moved on gives it back to the first
    // place; a place with nothing after it, an unnamed focus or focus outside
    // the root leave the focus where it is. Each step is "rebuilt=>focus
    // after": the cards rebuilt (a trailing "!" builds the button disabled)
    // and where the focus stands then.
    void focusComesBackToTheRebuiltWidget_data()
    {
        QTest::addColumn<QString>("focused"); // "" : the focus outside the root
        QTest::addColumn<QStringList>("steps");
        const QString same = QStringLiteral("card-a/go,card-b/go");
        QTest::newRow("same place") << "card-b/go" << QStringList { same + "=>card-b/go" };
        QTest::newRow("first of two") << "card-a/go" << QStringList { same + "=>card-a/go" };
        QTest::newRow("place gone") << "card-b/go" << QStringList { "card-a/go=>outside" };
        QTest::newRow("gone: the next one") << "card-a/go" << QStringList { "card-b/go=>card-b/go" };
        QTest::newRow("disabled: the next one, then back")
            << "card-a/go"
            << QStringList { "card-a/go!,card-b/go=>card-b/go", "card-a/go!,card-b/go=>card-b/go",
                   "card-a/go,card-b/go=>card-a/go" };
        QTest::newRow("gone, next disabled: the one after")
            << "card-a/go" << QStringList { "card-b/go!,card-c/go=>card-c/go" };
        QTest::newRow("nothing after it enabled")
            << "card-a/go" << QStringList { "card-a/go!,card-b/go!=>outside" };
        QTest::newRow("unnamed focus") << "card-b/" << QStringList { same + "=>outside" };
        QTest::newRow("focus outside") << "" << QStringList { same + "=>outside" };
    }
    void focusComesBackToTheRebuiltWidget()
    {
        QFETCH(QString, focused);
        QFETCH(QStringList, steps);
        QWidget window;
        auto* outer = new QVBoxLayout(&window);
        auto* outside = new QPushButton(QStringLiteral("outside"), &window);
        outside->setObjectName(QStringLiteral("outside"));
        outer->addWidget(outside);
        auto* root = new QWidget(&window);
        outer->addWidget(root);
        auto* column = new QVBoxLayout(root);
        // Each entry "card/button": a named card holding one button (named or not).
        const auto build = [column](const QStringList& names) {
            auto* body = new QWidget;
            auto* rows = new QVBoxLayout(body);
            for (const QString& entry : names) {
                auto* card = new QWidget(body);
                card->setObjectName(entry.section(u'/', 0, 0));
                auto* inner = new QVBoxLayout(card);
                QString name = entry.section(u'/', 1);
                const bool disabled = name.endsWith(u'!');
                name.remove(u'!');
                auto* button = new QPushButton(entry.section(u'/', 0, 0) + u'/' + name, card);
                button->setObjectName(name);
                button->setEnabled(!disabled);
                inner->addWidget(button);
                rows->addWidget(card);
            }
            column->addWidget(body);
        };
        build({ "card-a/go", "card-b/go", "card-b/", "card-c/go" });
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* start = outside;
        for (QPushButton* button : root->findChildren<QPushButton*>()) {
            if (button->text() == focused)
                start = button;
        }
        start->setFocus(Qt::TabFocusReason);
        QVERIFY(start->hasFocus());

        for (const QString& step : std::as_const(steps)) {
            const QString focusAfter = step.section(QStringLiteral("=>"), 1);
            QWidget* before = QApplication::focusWidget();
            const KitLayouts::FocusPlace place(root);
            KitLayouts::clear(column, KitLayouts::Removal::later);
            outside->setFocus(Qt::OtherFocusReason); // where Qt might have moved it
            build(step.section(QStringLiteral("=>"), 0, 0).split(u','));
            place.restore();
            if (focusAfter == QLatin1String("outside")) {
                QVERIFY(fakeSettle());
                QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(outside));
                continue;
            }
            QTRY_VERIFY(QApplication::focusWidget() != outside && QApplication::focusWidget() != before);
            QWidget* now = QApplication::focusWidget();
            QCOMPARE(now->parentWidget()->objectName() + u'/' + now->objectName(), focusAfter);
            QVERIFY(root->isAncestorOf(now));
        }
    }

    // The Tab order follows the layouts however late their controls were
    // made: a card built before it joined the window (its add field made
    // before its rows), a row added while the window shows, a grid filled
    // out of order and a scroll area's content; a field around its line edit
    // is one stop, a popup under the window keeps out of the order, and the
    // walk back is the walk forth reversed.
    void tabsFollowTheLayouts()
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        const auto button = [](const char* name, QWidget* parent = nullptr) {
            auto* made = new QPushButton(QLatin1String(name), parent);
            made->setObjectName(QLatin1String(name));
            return made;
        };
        column->addWidget(button("top"));
        auto* grid = new QGridLayout;
        grid->addWidget(button("grid-b"), 0, 1);
        grid->addWidget(button("grid-c"), 1, 0);
        grid->addWidget(button("grid-a"), 0, 0);
        column->addLayout(grid);
        auto* card = new QWidget; // joins the window once it is built
        auto* cardColumn = new QVBoxLayout(card);
        auto* rows = new QVBoxLayout;
        cardColumn->addLayout(rows);
        auto* add = new ElegantTextField(card);
        add->setObjectName(QStringLiteral("add"));
        cardColumn->addWidget(add);
        rows->addWidget(button("row-1", card));
        column->insertWidget(1, card);
        auto* content = new QWidget;
        auto* inner = new QVBoxLayout(content);
        inner->addWidget(button("deep"));
        column->addWidget(new CenteredScrollView(content, 300));
        column->addWidget(button("end"));
        auto* popup = new QWidget(&window, Qt::Popup);
        button("in-popup", popup);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* late = button("row-2", card); // while it shows
        rows->addWidget(late);
        QTRY_VERIFY(late->isVisible());
        KitLayouts::orderTabsByLayout(&window);

        const auto walk = [&window](Qt::Key key, const char* from) {
            window.findChild<QWidget*>(QLatin1String(from))->setFocus(Qt::TabFocusReason);
            QStringList names;
            for (int step = 0; step < 9; ++step) {
                const QWidget* at = QApplication::focusWidget();
                while (at && at->objectName().isEmpty())
                    at = at->parentWidget();
                names << (at ? at->objectName() : QStringLiteral("?"));
                QTest::keyClick(QApplication::focusWidget(), key);
            }
            return names;
        };
        const QStringList forth { "top", "row-1", "row-2", "add", "grid-a", "grid-b", "grid-c", "deep",
            "end" };
        QCOMPARE(walk(Qt::Key_Tab, "top"), forth);
        QStringList back = forth;
        std::reverse(back.begin(), back.end());
        QCOMPARE(walk(Qt::Key_Backtab, "end"), back);

        // A control holding the focus without being a Tab stop (a spinner
        // while its action runs), made last, takes its place as well: Tab
        // goes on to the stop shown after it, not round to the top.
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("holder"));
        holder->setFocusPolicy(Qt::ClickFocus);
        holder->setMinimumSize(10, 10);
        rows->insertWidget(0, holder);
        QTRY_VERIFY(holder->isVisible());
        holder->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), holder);
        KitLayouts::orderTabsByLayout(&window);
        QTest::keyClick(holder, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("row-1"));
    }

    // Focus arriving in a scrolled body from outside it (Tab from the page's
    // chrome) brings the focused control into view.
    void focusFromOutsideScrollsTheBodyToIt()
    {
        QWidget window;
        window.resize(400, 300);
        auto* outer = new QVBoxLayout(&window);
        auto* outside = new QPushButton(QStringLiteral("Back"), &window);
        outer->addWidget(outside);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* top = new QPushButton(QStringLiteral("top"), content);
        column->addWidget(top);
        column->addSpacing(1200);
        auto* bottom = new QPushButton(QStringLiteral("Continue"), content);
        column->addWidget(bottom);
        auto* view = new CenteredScrollView(content, 360);
        outer->addWidget(view, 1);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(view->verticalScrollBar()->value(), 0);
        QCOMPARE(view->focusPolicy(), Qt::NoFocus); // the body is no stop of its own
        outside->setFocus(Qt::TabFocusReason);
        QTest::keyClick(outside, Qt::Key_Backtab); // backwards from the chrome: the body's last control
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(bottom));
        QTRY_VERIFY(view->verticalScrollBar()->value() > 0);
        QVERIFY(!bottom->visibleRegion().isEmpty());
        top->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(view->verticalScrollBar()->value(), 0);
    }

    // A page opens at its top: the focus Qt hands on when the focused
    // control of the page that was left is hidden does not scroll the new
    // page down to its one control at the end.
    void theFocusOfAHiddenPageLeavesTheNewOneAtItsTop()
    {
        QWidget window;
        window.resize(400, 300);
        auto* outer = new QVBoxLayout(&window);
        auto* left = new QPushButton(QStringLiteral("Row of the page that was left"), &window);
        outer->addWidget(left);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->addSpacing(1200);
        auto* link = new QPushButton(QStringLiteral("Read the full privacy policy"), content);
        column->addWidget(link);
        auto* view = new CenteredScrollView(content, 360);
        outer->addWidget(view, 1);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        left->setFocus(Qt::MouseFocusReason);
        left->hide();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(link));
        QTest::qWait(50);
        QCOMPARE(view->verticalScrollBar()->value(), 0);
    }

    void aPressOnAHalfShownControlKeepsItWhereItIs()
    {
        QWidget window;
        window.resize(400, 300);
        auto* outer = new QVBoxLayout(&window);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* outside = new QPushButton(QStringLiteral("Back"), &window);
        outer->addWidget(outside);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* above = new QWidget(content);
        above->setFixedHeight(200);
        column->addWidget(above);
        auto* save = new QPushButton(QStringLiteral("Save and continue"), content);
        save->setMinimumHeight(60);
        column->addWidget(save);
        column->addSpacing(600);
        auto* view = new CenteredScrollView(content, 360);
        outer->addWidget(view, 1);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The button's top 20 px in view, the rest below the fold.
        above->setFixedHeight(
            above->height() + view->viewport()->height() - 20 - save->mapTo(view->viewport(), QPoint()).y());
        QTRY_COMPARE(save->mapTo(view->viewport(), QPoint()).y(), view->viewport()->height() - 20);
        const int top = save->mapTo(view->viewport(), QPoint()).y();
        QVERIFY(top + 8 < view->viewport()->height()); // its top shows,
        QVERIFY(top + save->height() > view->viewport()->height()); // its bottom is cut
        outside->setFocus(Qt::OtherFocusReason);
        const QPoint inView(save->width() / 2, 4);
        QSignalSpy clicked(save, &QPushButton::clicked);
        QTest::mouseClick(save, Qt::LeftButton, {}, inView);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(save));
        QCOMPARE(view->verticalScrollBar()->value(), 0);
        QCOMPARE(clicked.count(), 1);
    }

    // The band keeps its place when the vertical bar comes or goes, whether
    // it is held at its width and centred or fills the width, and the bar
    // never covers it.
    void theBandStaysPutWhenTheBarComesOrGoes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("maxWidth");
        QTest::addColumn<bool>("tallFirst"); // the bar shows from the start
        QTest::newRow("centred band") << 900 << 360.0 << false;
        QTest::newRow("band filling the width") << 420 << 600.0 << false;
        QTest::newRow("centred band, the bar from the start") << 900 << 360.0 << true;
        QTest::newRow("band filling the width, the bar from the start") << 420 << 600.0 << true;
    }
    void theBandStaysPutWhenTheBarComesOrGoes()
    {
        QFETCH(int, width);
        QFETCH(qreal, maxWidth);
        QFETCH(bool, tallFirst);
        const int shortHeight = 100, tallHeight = 900;
        QWidget window;
        window.resize(width, 300);
        auto* outer = new QVBoxLayout(&window);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* card = new QWidget;
        auto* cardColumn = new QVBoxLayout(card);
        auto* filler = new QWidget(card);
        filler->setFixedHeight(tallFirst ? tallHeight : shortHeight);
        cardColumn->addWidget(filler);
        auto* view = new CenteredScrollView(card, maxWidth, KitInsets { 0, 8, 0, 8 });
        outer->addWidget(view, 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(card->width() > 0);
        QScrollBar* bar = view->verticalScrollBar();
        QTRY_COMPARE(bar->isVisible(), tallFirst);
        QCoreApplication::processEvents();
        // The band's left edge and width in the window.
        const auto band = [&] { return std::pair(card->mapTo(&window, QPoint()).x(), card->width()); };
        const auto first = band();
        QCOMPARE(2 * first.first + first.second, width); // centred in the window
        for (const bool tall :
            { !tallFirst, tallFirst }) { // the bar comes (or goes), and goes (or comes) again
            filler->setFixedHeight(tall ? tallHeight : shortHeight);
            QTRY_COMPARE(bar->isVisible(), tall);
            QCoreApplication::processEvents();
            QCOMPARE(band(), first);
            if (tall)
                QVERIFY(first.first + first.second <= bar->mapTo(&window, QPoint()).x());
        }
    }

    void bandWidth_data()
    {
        QTest::addColumn<qreal>("available");
        QTest::addColumn<qreal>("width");
        QTest::newRow("1000") << 1000.0 << 808.0;
        QTest::newRow("2000") << 2000.0 << 1280.0;
        QTest::newRow("150") << 150.0 << 1280.0; // nothing left after the margins
    }
    void bandWidth()
    {
        QFETCH(qreal, available);
        QFETCH(qreal, width);
        QCOMPARE(KitCenteredLayout::bandWidth(available, 1280, 96), width);
    }

    // Five 50 x 20 items, 10 px apart: lines wrap where the next item would
    // pass the width; centred, the widest line sits in the middle and a
    // shorter last line starts under its left edge.
    void flowLinesAndTheCentredBlock_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<QString>("placed"); // each item's top left
        QTest::addColumn<int>("height");
        QTest::newRow("one line, left") << 300 << false << "0,0 60,0 120,0 180,0 240,0" << 20;
        QTest::newRow("one line, centred") << 300 << true << "5,0 65,0 125,0 185,0 245,0" << 20;
        QTest::newRow("two lines, left") << 200 << false << "0,0 60,0 120,0 0,30 60,30" << 50;
        QTest::newRow("two lines, centred") << 200 << true << "15,0 75,0 135,0 15,30 75,30" << 50;
        QTest::newRow("a line each, centred") << 70 << true << "10,0 10,30 10,60 10,90 10,120" << 140;
    }
    void flowLinesAndTheCentredBlock()
    {
        QFETCH(int, width);
        QFETCH(bool, centred);
        QFETCH(QString, placed);
        QFETCH(int, height);
        QWidget box;
        auto* flow = new KitFlowLayout(&box, 10, 10);
        flow->setBlockCentred(centred);
        QList<QWidget*> items;
        for (int i = 0; i < 5; ++i) {
            auto* item = new QWidget(&box);
            item->setFixedSize(50, 20);
            flow->addWidget(item);
            items << item;
        }
        QCOMPARE(flow->heightForWidth(width), height);
        flow->setGeometry(QRect(0, 0, width, height));
        QStringList got;
        for (const QWidget* item : items)
            got << QStringLiteral("%1,%2").arg(item->x()).arg(item->y());
        QCOMPARE(got.join(QLatin1Char(' ')), placed);
    }

    void centeredListRowsOnExpandedWindows_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("row");
        QTest::newRow("1000") << 1000 << 808;
        QTest::newRow("2000") << 2000 << 1280;
        QTest::newRow("narrow 700") << 700 << 700 - 32;
    }
    void centeredListRowsOnExpandedWindows()
    {
        QFETCH(int, window);
        QFETCH(int, row);
        KitHost host(window, 600);
        auto* list = new CenteredListView;
        list->setPadding({ 16, 16, 16, 32 });
        list->setItems(50, [](int i) { return new KitLabel(QStringLiteral("Row %1").arg(i)); });
        host.column->addWidget(list, 1);
        host.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
        QTRY_VERIFY(list->rowWidget(0));
        QCOMPARE(list->rowWidget(0)->width(), row);
        // Lazily built: far rows do not exist.
        QVERIFY(!list->rowWidget(49));
        list->scrollToRow(49);
        QTRY_VERIFY(list->rowWidget(49));
        QVERIFY(!list->rowWidget(0));
    }

    // Rows the list lets go of are not painted (nor shown at the origin)
    // while they wait for deletion; rows whose shadows paint beside them
    // keep those shadows in step while scrolling.
    void centeredListShowsOnlyItsRowsWhileScrolling()
    {
        KitHost host(1000, 500);
        auto* list = new CenteredListView;
        // Built before the list has its size: the first pass drops some rows again.
        list->setItems(300, [](int i) -> QWidget* {
            CleanUpdateListItem::Content c;
            c.title = QStringLiteral("Update %1").arg(i);
            c.summary = QStringLiteral("Summary");
            return new CleanUpdateListItem(c);
        });
        host.column->addWidget(list, 1);
        host.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
        QApplication::processEvents();
        QScrollBar* bar = list->verticalScrollBar();
        for (int step = 0; step < 40; ++step) {
            bar->setValue(bar->value() + 97);
            QApplication::processEvents();
            const QList<int> built = list->builtRows();
            for (QObject* child : list->viewport()->children()) {
                auto* row = qobject_cast<CleanUpdateListItem*>(child);
                if (!row || !row->isVisible())
                    continue;
                const bool isBuilt = std::any_of(
                    built.begin(), built.end(), [&](int i) { return list->rowWidget(i) == row; });
                QVERIFY2(isBuilt, qPrintable(row->accessibleName()));
            }
            QVERIFY(underlaysSitUnderTheirRows(list));
        }
    }

    // Keyed items: a row whose key the new items still have is the same
    // widget, moved to its new place with its shadow; the others are built,
    // and rows no key asks for any more are hidden, waiting for their key to
    // come back (a row shown and let go of over and over is not built again),
    // as many as keptRows, the longest unused being deleted first.
    void centeredListKeepsRowsByKey()
    {
        KitHost host(1000, 500);
        auto* list = new CenteredListView;
        QStringList keys;
        for (int i = 0; i < 40; ++i)
            keys << QStringLiteral("k%1").arg(i);
        int builds = 0;
        const auto builder = [&keys, &builds](int i) -> QWidget* {
            ++builds;
            CleanUpdateListItem::Content c;
            c.title = keys.at(i);
            c.summary = QStringLiteral("Summary");
            return new CleanUpdateListItem(c);
        };
        const auto keyOf = [&keys](int i) { return keys.at(i); };
        list->setItems(int(keys.size()), builder, keyOf);
        host.column->addWidget(list, 1);
        host.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
        QApplication::processEvents();
        QPointer<QWidget> third = list->rowWidget(3);
        QPointer<QWidget> first = list->rowWidget(0);
        QVERIFY(third && first);
        const int top = list->rowWidget(0)->y();

        // A filter: k3 moves to the top, k0 is gone, "fresh" is new.
        keys = { QStringLiteral("k3"), QStringLiteral("fresh"), QStringLiteral("k1") };
        builds = 0;
        list->setItems(int(keys.size()), builder, keyOf);
        QCOMPARE(list->rowWidget(0), third.data());
        QCOMPARE(list->rowWidget(0)->y(), top);
        QCOMPARE(builds, 1);
        QVERIFY(first && !first->isVisible());
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first && first->isHidden());
        QVERIFY(third);
        QCOMPARE(list->builtRows(), QList<int>({ 0, 1, 2 }));
        QVERIFY(underlaysSitUnderTheirRows(list));

        // k0 comes back: the waiting row is shown in its place, nothing built.
        keys = { QStringLiteral("k0"), QStringLiteral("k3") };
        builds = 0;
        list->setItems(int(keys.size()), builder, keyOf);
        QApplication::processEvents();
        QCOMPARE(builds, 0);
        QCOMPARE(list->rowWidget(0), first.data());
        QVERIFY(first->isVisible());
        QCOMPARE(first->geometry(), list->rowWidget(1)->geometry().translated(0, -first->height()));
        QVERIFY(underlaysSitUnderTheirRows(list));

        // Rows scrolled away wait as well, and come back as they were.
        keys.clear();
        for (int i = 0; i < 40; ++i)
            keys << QStringLiteral("k%1").arg(i);
        list->setItems(int(keys.size()), builder, keyOf);
        QApplication::processEvents();
        QPointer<QWidget> top0 = list->rowWidget(0);
        const QRect top0At = top0->geometry();
        QScrollBar* bar = list->verticalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        QVERIFY(top0 && top0->isHidden() && !list->builtRows().contains(0));
        builds = 0;
        bar->setValue(0);
        QApplication::processEvents();
        QCOMPARE(list->rowWidget(0), top0.data());
        QCOMPARE(top0->geometry(), top0At);
        QCOMPARE(builds, 0);

        // Only so many wait: a run of new keys lets the longest unused go.
        for (int round = 0; round < 3; ++round) {
            keys.clear();
            for (int i = 0; i < CenteredListView::keptRows; ++i)
                keys << QStringLiteral("new%1-%2").arg(round).arg(i);
            list->setItems(int(keys.size()), builder, keyOf);
            bar->setValue(bar->maximum());
            QApplication::processEvents();
            bar->setValue(0);
            QApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(!top0);
        int waiting = 0;
        for (QObject* child : list->viewport()->children()) {
            if (auto* row = qobject_cast<CleanUpdateListItem*>(child); row && row->isHidden())
                ++waiting;
        }
        QVERIFY2(waiting > 0 && waiting <= CenteredListView::keptRows, qPrintable(QString::number(waiting)));

        // Without keys every row is built again, and no row waits any more.
        keys = { QStringLiteral("k3"), QStringLiteral("fresh"), QStringLiteral("k1") };
        list->setItems(int(keys.size()), builder, keyOf);
        QPointer<QWidget> keyed = list->rowWidget(0);
        builds = 0;
        list->setItems(int(keys.size()), builder);
        QCOMPARE(builds, 3);
        QVERIFY(list->rowWidget(0) != keyed.data());
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!keyed);
        for (QObject* child : list->viewport()->children()) {
            if (auto* row = qobject_cast<CleanUpdateListItem*>(child))
                QVERIFY(row->isVisible());
        }
    }

    void scrollGuttersForwardWheel()
    {
        KitHost host(1400, 500);
        auto* list = new CenteredListView;
        list->setItems(200, [](int i) { return new KitLabel(QStringLiteral("Row %1").arg(i)); });
        auto* band = new PageWidthBand(list);
        host.column->addWidget(band, 1);
        host.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
        QApplication::processEvents();
        QCOMPARE(ScrollGutters::findDescendantScrollable(band), list);
        QVERIFY(list->width() <= 1280);
        QScrollBar* bar = list->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        // Over the gutter (left of the band): forwarded.
        const QPoint gutter = band->mapToGlobal(QPoint(10, 100));
        QVERIFY(band->forward(60, gutter));
        QCOMPARE(bar->value(), 60);
        // Over the list itself: left to the list.
        QVERIFY(!band->forward(60, list->mapToGlobal(list->rect().center())));
        QCOMPARE(bar->value(), 60);
        // Held within the range; no move at the end.
        bar->setValue(bar->maximum());
        QVERIFY(!band->forward(60, gutter));
        QCOMPARE(bar->value(), bar->maximum());
    }

    void accordionUncontrolled()
    {
        KitHost host(500, 500);
        auto* body = new KitLabel(QStringLiteral("Body text"));
        auto* acc = host.add(new ElegantAccordion(new KitLabel(QStringLiteral("Details")), body));
        host.show();
        QSignalSpy spy(acc, &ElegantAccordion::expansionChanged);
        QVERIFY(!acc->isExpanded());
        QCOMPARE(acc->bodyRegion()->height(), 0);
        click(acc->headerArea());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().first().toBool(), true);
        QTRY_COMPARE(acc->chevronTurn(), 1.0);
        QVERIFY(acc->bodyRegion()->height() > 0);
        click(acc->headerArea());
        QCOMPARE(spy.last().first().toBool(), false);
        QTRY_COMPARE(acc->bodyRegion()->height(), 0);
    }

    void accordionControlled()
    {
        KitHost host(500, 500);
        auto* acc = host.add(new ElegantAccordion(
            new KitLabel(QStringLiteral("Details")), new KitLabel(QStringLiteral("Body")), false));
        host.show();
        QSignalSpy spy(acc, &ElegantAccordion::expansionChanged);
        click(acc->headerArea());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().first().toBool(), true);
        QTest::qWait(AccordionStyles::standard.durationMs + 80); // past an opening's length: none ran
        QVERIFY(!acc->isExpanded());
        QCOMPARE(acc->bodyRegion()->height(), 0);
        acc->setControlledExpanded(true);
        QTRY_COMPARE(acc->progress(), 1.0);
        acc->setControlledExpanded(true); // same value: no restart
        QCOMPARE(acc->progress(), 1.0);

        ElegantAccordion open(new QWidget, new QWidget, true);
        QCOMPARE(open.progress(), 1.0); // open from the first frame
    }

    void metaLineDropsBlanks_data()
    {
        QTest::addColumn<QStringList>("meta");
        QTest::addColumn<QString>("text");
        QTest::newRow("mixed") << QStringList { QString(), QStringLiteral("   "),
            QStringLiteral("eu-west-1") }
                               << QStringLiteral("eu-west-1");
        QTest::newRow("two") << QStringList { QStringLiteral("a"), QStringLiteral("b") }
                             << QStringLiteral("a  \u00B7  b");
        QTest::newRow("none") << QStringList { QString(), QString() } << QString();
    }
    void metaLineDropsBlanks()
    {
        QFETCH(QStringList, meta);
        QFETCH(QString, text);
        QWidget card;
        const auto* line = new SurfaceMetaLine(meta, &card);
        QCOMPARE(line->text(), text);
        QCOMPARE(line->isHidden(), text.isEmpty());
    }

    void walkthroughLastStepHasNoConnectorOrGap()
    {
        WalkthroughStep step(
            { 1, QStringLiteral("Open the console"), {}, QStringLiteral("Sign in.") }, false);
        WalkthroughStep last({ 2, QStringLiteral("Copy the key"), {}, QStringLiteral("Paste it.") }, true);
        QVERIFY(step.hasConnector());
        QVERIFY(!last.hasConnector());
        QCOMPARE(step.layout()->contentsMargins().bottom(), 16);
        QCOMPARE(last.layout()->contentsMargins().bottom(), 0);
    }

    void setupListPageStates()
    {
        KitHost host(1000, 700);
        auto* page = new SetupListPage(QStringLiteral("Rules"),
            { QStringLiteral("rules"), QStringLiteral("Rules"), QStringLiteral("What I follow.") });
        ElegantListControls::Settings s;
        ListControlsDropdown sort;
        sort.label = QStringLiteral("Newest");
        s.sort = sort;
        page->setControls(new ElegantListControls(s));
        page->setItems(3, [](int i) { return new KitLabel(QStringLiteral("Rule %1").arg(i)); });
        host.column->addWidget(page, 1);
        host.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
        QCOMPARE(page->phase(), LoadFaces::Phase::content);
        QVERIFY(page->controlsShown());
        LoadOnly load;
        load.begin();
        page->show(load);
        QCOMPARE(page->phase(), LoadFaces::Phase::loading);
        QVERIFY(!page->controlsShown());
        load.fail(QStringLiteral("Could not load rules."));
        page->show(load);
        QCOMPARE(page->phase(), LoadFaces::Phase::failed);
        QVERIFY(!page->controlsShown());
        QVERIFY(page->errorView());
        load.set({});
        page->show(load);
        QVERIFY(page->controlsShown());

        QSignalSpy refresh(page, &SetupListPage::refreshRequested);
        page->setFocus();
        QTest::keyClick(page, Qt::Key_F5);
        QCOMPARE(refresh.count(), 1);
    }

    // A view model's load state shown in one call: the skeleton until the
    // newest load settles (a quiet reload keeps what stands), the failure
    // with its text, else the list with its bar.
    void setupListPageShowsALoadState_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("shown");
        QTest::newRow("before any load") << QStringList {} << int(LoadFaces::Phase::loading);
        QTest::newRow("loading") << QStringList { "begin" } << int(LoadFaces::Phase::loading);
        QTest::newRow("loaded") << QStringList { "begin", "set" } << int(LoadFaces::Phase::content);
        QTest::newRow("failed") << QStringList { "begin", "fail" } << int(LoadFaces::Phase::failed);
        QTest::newRow("quiet reload over the list")
            << QStringList { "begin", "set", "quiet" } << int(LoadFaces::Phase::content);
        QTest::newRow("quiet reload over a failure")
            << QStringList { "begin", "fail", "quiet" } << int(LoadFaces::Phase::failed);
        QTest::newRow("reload over the list")
            << QStringList { "begin", "set", "begin" } << int(LoadFaces::Phase::loading);
        QTest::newRow("reload after a failure")
            << QStringList { "begin", "fail", "begin", "set" } << int(LoadFaces::Phase::content);
    }
    void setupListPageShowsALoadState()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, shown);
        KitHost host(1000, 700);
        auto* page = new SetupListPage(QStringLiteral("Rules"),
            { QStringLiteral("rules"), QStringLiteral("Rules"), QStringLiteral("What I follow.") });
        ElegantListControls::Settings s;
        s.searchHint = QStringLiteral("Search rules");
        page->setControls(new ElegantListControls(s));
        page->setItems(3, [](int i) { return new KitLabel(QStringLiteral("Rule %1").arg(i)); });
        host.column->addWidget(page, 1);
        host.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
        LoadOnly load;
        for (const QString& step : steps) {
            if (step == u"begin")
                load.begin();
            else if (step == u"quiet")
                load.begin(LoadRun::quiet);
            else if (step == u"set")
                load.set({});
            else
                load.fail(QStringLiteral("Could not load rules."));
            page->show(load);
        }
        page->show(load);
        QCOMPARE(int(page->phase()), shown);
        QCOMPARE(page->controlsShown(), shown == int(LoadFaces::Phase::content));
        if (shown == int(LoadFaces::Phase::failed)) {
            QStringList texts;
            for (const KitLabel* label : page->errorView()->findChildren<KitLabel*>())
                texts << label->text();
            QVERIFY2(texts.contains(QStringLiteral("Could not load rules.")), qPrintable(texts.join(u'|')));
        }
    }

    // F5 and Ctrl+R reach the page from any widget inside it, and from
    // outside every page while it is the one page with the keys shown;
    // another page's widget never refreshes it; the keys go with the page.
    void refreshKeysReachTheShownPage()
    {
        KitHost host(600, 400);
        auto* page = new QWidget;
        auto* field = new QLineEdit(page);
        auto* outside = new QLineEdit;
        host.column->addWidget(page, 1);
        host.column->addWidget(outside);
        int refreshes = 0;
        KitKeys::installRefreshKeys(page, [&refreshes] { ++refreshes; });
        host.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));

        field->setFocus();
        QTest::keyClick(field, Qt::Key_F5);
        QTest::keyClick(field, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(refreshes, 2);
        QTest::keyClick(field, Qt::Key_R);
        QCOMPARE(refreshes, 2);

        outside->setFocus();
        QTest::keyClick(outside, Qt::Key_F5);
        QCOMPARE(refreshes, 3);
        outside->clearFocus();
        QTest::keyClick(host.window.get(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(refreshes, 4);

        // A second page with the keys beside it: each refreshes from
        // inside only, and from outside neither does.
        auto* other = new QWidget;
        auto* otherField = new QLineEdit(other);
        host.column->addWidget(other, 1);
        other->show();
        int otherRefreshes = 0;
        KitKeys::installRefreshKeys(other, [&otherRefreshes] { ++otherRefreshes; });
        otherField->setFocus();
        QTest::keyClick(otherField, Qt::Key_F5);
        QCOMPARE(otherRefreshes, 1);
        QCOMPARE(refreshes, 4);
        outside->setFocus();
        QTest::keyClick(outside, Qt::Key_F5);
        QCOMPARE(otherRefreshes, 1);
        QCOMPARE(refreshes, 4);
        // Hidden, it is no longer shown: the first page is the one again.
        other->hide();
        QTest::keyClick(outside, Qt::Key_F5);
        QCOMPARE(refreshes, 5);
        QCOMPARE(otherRefreshes, 1);
        delete other;
        refreshes = 2;

        delete page;
        QTest::keyClick(outside, Qt::Key_F5);
        QCOMPARE(refreshes, 2);
    }

    // The bar's side margins follow the window's width class when the window
    // is resized after the list has shown: bare at the page's 16-pixel margins
    // on narrower windows, in its own centred card on expanded ones.
    void setupListPageBarFollowsTheWindowWidth_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("left");
        QTest::newRow("expanded to medium") << 1280 << 800 << 16;
        QTest::newRow("medium to expanded") << 800 << 1280 << 0;
        QTest::newRow("expanded to compact") << 1000 << 500 << 16;
    }
    void setupListPageBarFollowsTheWindowWidth()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, left);
        KitHost host(from, 700);
        auto* page = new SetupListPage(QStringLiteral("Plans"),
            { QStringLiteral("plans"), QStringLiteral("Plans"), QStringLiteral("Who I follow up with.") });
        ElegantListControls::Settings s;
        s.searchHint = QStringLiteral("Search plans");
        auto* controls = new ElegantListControls(s);
        page->setControls(controls);
        LoadOnly load;
        load.begin();
        page->show(load);
        host.column->addWidget(page, 1);
        host.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
        // The rows arrive at the first width, the window changes after.
        page->setItems(3, [](int i) { return new KitLabel(QStringLiteral("Plan %1").arg(i)); });
        load.set({});
        page->show(load);
        host.window->resize(to, 700);
        QTRY_COMPARE(page->width(), to);
        QTRY_COMPARE(controls->mapTo(page, QPoint(0, 0)).x(), left);
        QTRY_COMPARE(controls->width(), to - 2 * left);
        QTRY_COMPARE(controls->hasFrame(), left == 0);
    }

    // A drag over the area (or a widget inside it) at least 60 pixels
    // sideways and more sideways than upright is one step, handed over
    // after the event; its release does not reach the widget under it. A
    // shorter or more upright drag is no swipe and releases as usual.
    void aDragSwipesOnceItIsWideEnough_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("step");
        QTest::newRow("left: next") << -80 << 10 << 1;
        QTest::newRow("right: previous") << 80 << -10 << -1;
        QTest::newRow("short") << -59 << 0 << 0;
        QTest::newRow("more upright than wide") << -80 << 90 << 0;
    }
    void aDragSwipesOnceItIsWideEnough()
    {
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(int, step);
        QWidget area;
        area.resize(400, 300);
        auto* inside = new InputCount(&area);
        inside->setGeometry(area.rect());
        InputCount outside;
        outside.resize(400, 300);
        QList<int> steps;
        new KitSwipe(&area, [&steps](int s) { steps << s; });
        area.show();
        outside.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QTest::mousePress(inside, Qt::LeftButton, {}, QPoint(200, 100));
        QTest::mouseRelease(inside, Qt::LeftButton, {}, QPoint(200 + dx, 100 + dy));
        QVERIFY(steps.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(steps, step ? QList<int> { step } : QList<int> {});
        QCOMPARE(inside->releases, step ? 0 : 1);
        // The same drag over a widget outside the area is its own.
        QTest::mousePress(&outside, Qt::LeftButton, {}, QPoint(200, 100));
        QTest::mouseRelease(&outside, Qt::LeftButton, {}, QPoint(200 + dx, 100 + dy));
        QCoreApplication::processEvents();
        QCOMPARE(steps.size(), step ? 1 : 0);
        QCOMPARE(outside.releases, 1);
    }

    // Two notches of a sideways scroll are one swipe (a turn to the left
    // goes on to the next page); an upright scroll scrolls as usual.
    void twoSidewaysNotchesSwipeOnce()
    {
        QWidget area;
        area.resize(400, 300);
        auto* inside = new InputCount(&area);
        inside->setGeometry(area.rect());
        QList<int> steps;
        new KitSwipe(&area, [&steps](int s) { steps << s; });
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        const auto turn = [inside](QPoint angle) {
            const QPointF at(100, 100);
            QWheelEvent wheel(at, inside->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QApplication::sendEvent(inside, &wheel);
            QCoreApplication::processEvents();
        };
        turn(QPoint(-120, 0));
        QVERIFY(steps.isEmpty());
        turn(QPoint(-120, 0));
        QCOMPARE(steps, QList<int> { 1 });
        turn(QPoint(0, -120));
        turn(QPoint(120, 0));
        turn(QPoint(120, 0));
        QCOMPARE(steps, QList<int>({ 1, -1 }));
        QCOMPARE(inside->wheels, 1);
    }
};

VESK_TEST_MAIN(TestKitLayout)
#include "tst_kit_layout.moc"
