#include "test_environment.h"

#include "ui/markdown/copyable_code_block.h"
#include "ui/style/app_theme.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A shown window with one block at a given width.
struct Shown {
    Shown(const QString& code, int width = 400)
    {
        window.resize(width, 600);
        auto* layout = new QVBoxLayout(&window);
        block = new CopyableCodeBlock(code, QStringLiteral("Commands for what you ticked"), &window);
        layout->addWidget(block);
        layout->addStretch(1);
        window.show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
        QApplication::processEvents();
    }
    QWidget window;
    CopyableCodeBlock* block;
};

} // namespace

class TestCopyableCodeBlock : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppTheme::loadFonts(); }

    void copyPutsExactlyTheCodeOnTheClipboard()
    {
        const QString code = QStringLiteral("  aws iam attach-role-policy \\\n    --role-name vesk  \n\n");
        Shown shown(code);
        QCOMPARE(shown.block->buttonLabel(), QStringLiteral("Copy"));
        QWidget* button = shown.block->copyButton();
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        QCOMPARE(QGuiApplication::clipboard()->text(), code);
        QVERIFY(shown.block->isCopied());
        QCOMPARE(shown.block->buttonLabel(), QStringLiteral("Copied"));
        QTRY_VERIFY_WITH_TIMEOUT(!shown.block->isCopied(), 6000);
        QCOMPARE(shown.block->buttonLabel(), QStringLiteral("Copy"));
    }

    void codeAreaScrollsInsteadOfGrowing_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("lineLength");
        QTest::addColumn<bool>("capped");
        QTest::addColumn<bool>("sideways");
        QTest::newRow("short") << 3 << 10 << false << false;
        QTest::newRow("tall") << 60 << 10 << true << false;
        QTest::newRow("wide") << 3 << 200 << false << true;
    }

    void codeAreaScrollsInsteadOfGrowing()
    {
        QFETCH(int, lines);
        QFETCH(int, lineLength);
        QFETCH(bool, capped);
        QFETCH(bool, sideways);
        QStringList rows;
        for (int i = 0; i < lines; ++i)
            rows.append(QString(lineLength, QLatin1Char('a' + i % 26)));
        Shown shown(rows.join(QLatin1Char('\n')));
        QScrollArea* area = shown.block->codeArea();
        QCOMPARE(area->height() == 260, capped);
        QVERIFY(area->height() <= 260);
        QCOMPARE(area->verticalScrollBar()->maximum() > 0, capped);
        QCOMPARE(area->horizontalScrollBar()->maximum() > 0, sideways);
    }

    void closingDuringTheConfirmationIsHarmless()
    {
        CopyableCodeBlockStyle style = CopyableCodeBlockStyles::standard;
        style.confirmMs = 50;
        auto* block = new CopyableCodeBlock(QStringLiteral("x"), QStringLiteral("Caption"), nullptr, style);
        QPointer<CopyableCodeBlock> guard(block);
        block->copy();
        delete block;
        QTest::qWait(style.confirmMs + 100); // the confirmation's end passes
        QVERIFY(!guard);
    }
};

VESK_TEST_MAIN(TestCopyableCodeBlock)
#include "tst_copyable_code_block.moc"
