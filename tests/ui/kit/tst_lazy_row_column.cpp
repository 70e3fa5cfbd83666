#include "test_environment.h"
#include "ui/kit/lazy_row_column.h"
#include "ui/style/zoom_scope.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// A column of a thousand rows in a page's scroll area: only the rows in view
// (and a margin) exist as widgets, the column is as tall as all of them,
// and rows that stay (a keyed list that changed, a list that grew) are not
// built again.
class TestLazyRowColumn : public QObject {
    Q_OBJECT

    struct Page {
        QScrollArea area;
        QWidget* content = new QWidget;
        LazyRowColumn* column = new LazyRowColumn;
        int builds = 0;

        Page()
        {
            auto* box = new QVBoxLayout(content);
            box->setContentsMargins(0, 0, 0, 0);
            box->addWidget(column);
            box->addStretch(1);
            area.setWidgetResizable(true);
            area.setWidget(content);
            area.resize(400, 600);
            area.show();
        }
        LazyRowColumn::Builder builder(const QStringList& names)
        {
            return [this, names](int index) {
                ++builds;
                auto* row = new QWidget;
                row->setObjectName(names.at(index));
                return row;
            };
        }
        static int height(int index, int) { return index % 2 ? 40 : 60; }
    };

    static QStringList names(int count, const QString& prefix = QStringLiteral("r"))
    {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out << prefix + QString::number(i);
        return out;
    }

private Q_SLOTS:
    void buildsOnlyTheRowsInView()
    {
        Page page;
        page.column->setRows(1000, page.builder(names(1000)), &Page::height);
        page.column->layoutNow();
        QCOMPARE(page.column->height(), 500 * 60 + 500 * 40);
        QTRY_VERIFY(!page.column->builtRows().isEmpty());
        // 600 in view and 400 below: about 20 rows of 50 on average.
        QVERIFY2(page.column->builtRows().size() <= 24,
            qPrintable(QString::number(page.column->builtRows().size())));
        QCOMPARE(page.column->builtRow(1)->geometry(), QRect(0, 60, page.column->width(), 40));

        QTRY_VERIFY(page.area.verticalScrollBar()->maximum() >= 25'000);
        page.area.verticalScrollBar()->setValue(25'000);
        QTRY_VERIFY(page.column->builtRow(500) != nullptr);
        QVERIFY(!page.column->builtRow(0));
        QCOMPARE(page.column->builtRow(500)->y(), page.column->rowTop(500));
    }

    // Zoomed at an unchanged width, the rows take their heights at the new
    // factor: the column and its built rows grow instead of clipping them.
    void rowsFollowTheZoomAtTheSameWidth()
    {
        ZoomScope scope;
        auto* column = new QVBoxLayout(&scope);
        column->setContentsMargins(0, 0, 0, 0);
        // Goes before the scope, taking its scroll area out of it.
        auto page = std::make_unique<Page>();
        page->area.setParent(&scope);
        page->area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        column->addWidget(&page->area);
        scope.resize(400, 600);
        scope.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scope));
        LazyRowColumn* rows = page->column;
        rows->setRows(100, page->builder(names(100)), [rows](int, int) { return ZoomScope::px(rows, 50); });
        rows->layoutNow();
        QCOMPARE(rows->height(), 100 * 50);
        QTRY_VERIFY(rows->builtRow(1));
        QCoreApplication::processEvents();
        const int width = rows->width();
        scope.setFactor(2.0);
        QTRY_COMPARE(rows->height(), 100 * 100);
        QCOMPARE(rows->width(), width);
        QTRY_VERIFY(rows->builtRow(1));
        QTRY_COMPARE(rows->builtRow(1)->geometry(), QRect(0, 100, width, 100));
    }

    void keyedRowsAndGrowthKeepTheirWidgets()
    {
        Page page;
        const QStringList first = names(50);
        page.column->setRows(50, page.builder(first), &Page::height, [first](int i) { return first.at(i); });
        page.column->layoutNow();
        QWidget* r0 = page.column->builtRow(0);
        QVERIFY(r0);
        const int built = page.builds;

        // One row comes in at the top: every row on show moves down one place, unbuilt.
        QStringList second = first;
        second.prepend(QStringLiteral("new"));
        page.column->setRows(
            51, page.builder(second), &Page::height, [second](int i) { return second.at(i); });
        page.column->layoutNow();
        QCOMPARE(page.column->builtRow(1), r0);
        QCOMPARE(page.builds, built + 1);

        // Unkeyed, every row is built again; growing at the end keeps what is there.
        const QStringList many = names(100, QStringLiteral("m"));
        page.column->setRows(50, page.builder(many), &Page::height);
        page.column->layoutNow();
        QWidget* top = page.column->builtRow(0);
        QCOMPARE(top->objectName(), QStringLiteral("m0"));
        const int height = page.column->height();
        page.column->growTo(100);
        page.column->layoutNow();
        QCOMPARE(page.column->builtRow(0), top);
        QCOMPARE(page.column->height(), height + 50 * 50);
    }

    // Tab walks the built rows top to bottom, each row's own control right
    // after it, however the rows came to be built: a row put in at the top
    // of a keyed list, rows built again after scrolling back up.
    void tabWalksTheRowsInTheirOrder()
    {
        Page page;
        // The window's focus is the area's, so that activating the window
        // late (a busy machine) does not focus a row and scroll to it.
        page.area.setFocusPolicy(Qt::StrongFocus);
        page.area.setFocus();
        const auto builder = [](const QStringList& names) {
            return [names](int index) {
                auto* row = new QWidget;
                row->setObjectName(names.at(index));
                row->setFocusPolicy(Qt::TabFocus);
                auto* action = new QWidget(row);
                action->setObjectName(names.at(index) + QStringLiteral(".action"));
                action->setFocusPolicy(Qt::TabFocus);
                return row;
            };
        };
        // The names the focus chain reaches from the first row, the first `count`.
        const auto walk = [&page](int count) {
            QStringList out;
            QWidget* w = page.column->builtRow(0);
            while (w && out.size() < count) {
                if (w->focusPolicy() & Qt::TabFocus && page.column->isAncestorOf(w))
                    out << w->objectName();
                w = w->nextInFocusChain();
            }
            return out;
        };
        const QStringList expected { QStringLiteral("new"), QStringLiteral("new.action"),
            QStringLiteral("r0"), QStringLiteral("r0.action"), QStringLiteral("r1"),
            QStringLiteral("r1.action") };

        const QStringList first = names(50);
        page.column->setRows(50, builder(first), &Page::height, [first](int i) { return first.at(i); });
        page.column->layoutNow();
        QStringList second = first;
        second.prepend(QStringLiteral("new"));
        page.column->setRows(51, builder(second), &Page::height, [second](int i) { return second.at(i); });
        page.column->layoutNow();
        QCOMPARE(walk(6), expected);

        QTRY_VERIFY(page.area.verticalScrollBar()->maximum() >= 1'500);
        page.area.verticalScrollBar()->setValue(1'500);
        QTRY_VERIFY(!page.column->builtRow(0));
        page.area.verticalScrollBar()->setValue(0);
        QTRY_VERIFY(page.column->builtRow(0));
        QCOMPARE(walk(6), expected);
    }
};

VESK_TEST_MAIN(TestLazyRowColumn)
#include "tst_lazy_row_column.moc"
