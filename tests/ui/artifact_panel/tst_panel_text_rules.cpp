// The panel's text rules: titles from file names, column letters, menu
// placement, and the headings of a markdown document.

#include "test_environment.h"
#include "ui/artifact_panel/document_outline_rail.h"
#include "ui/artifact_panel/panel_text_rules.h"

#include <QtTest>

class TstPanelTextRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void prettifiesFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("joiners") << "quarterly_report-final.md"
                                 << "Quarterly report final";
        QTest::newRow("capital kept") << "Q3 Plan.docx"
                                      << "Q3 Plan";
        QTest::newRow("only an extension") << ".md"
                                           << ".md";
        QTest::newRow("last extension only") << "notes.backup.md"
                                             << "Notes.backup";
        QTest::newRow("digit after the dot") << "plan.2024"
                                             << "Plan.2024";
        QTest::newRow("runs of blanks") << "  a__b   c  "
                                        << "A b c";
        QTest::newRow("long suffix is not an extension") << "report.verylongext"
                                                         << "Report.verylongext";
    }
    void prettifiesFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QCOMPARE(panel_text::prettifyFileName(name), title);
    }

    void columnLetters_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("letters");
        QTest::newRow("first") << 0 << "A";
        QTest::newRow("z") << 25 << "Z";
        QTest::newRow("aa") << 26 << "AA";
        QTest::newRow("ab") << 27 << "AB";
        QTest::newRow("zz") << 701 << "ZZ";
        QTest::newRow("aaa") << 702 << "AAA";
        QTest::newRow("last sheet column") << 16383 << "XFD";
    }
    void columnLetters()
    {
        QFETCH(int, index);
        QFETCH(QString, letters);
        QCOMPARE(panel_text::columnLetter(index), letters);
    }

    void contextMenusStayInsideTheWindow_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QPoint>("origin");
        // 1,000 x 800: nine entries are estimated 358 high.
        QTest::newRow("bottom right") << QPoint(900, 700) << 9 << QPoint(772, 434);
        QTest::newRow("fits") << QPoint(100, 100) << 7 << QPoint(100, 100);
        QTest::newRow("top and left margins win") << QPoint(-50, -50) << 9 << QPoint(8, 8);
    }
    void contextMenusStayInsideTheWindow()
    {
        QFETCH(QPoint, point);
        QFETCH(int, entries);
        QFETCH(QPoint, origin);
        QCOMPARE(panel_text::contextMenuOrigin(point, QSize(1000, 800), 220, entries), origin);
        // A window too small for the menu: the top and left margin win.
        QCOMPARE(panel_text::contextMenuOrigin(QPoint(50, 50), QSize(100, 100), 220, 9), QPoint(8, 8));
    }

    void outlineSkipsFencesAndMalformedHeadings()
    {
        const QString text = QStringLiteral("# Title\n"
                                            "```\n"
                                            "# not a heading\n"
                                            "```\n"
                                            "## Chapter one\n"
                                            "#### too deep\n"
                                            "#hash\n"
                                            " # indented\n"
                                            "##   \n"
                                            "### Part\r\n"
                                            "~~~\n"
                                            "## hidden\n"
                                            "```\n"
                                            "### After\n");
        const QList<ManuscriptChapterHeading> outline = ManuscriptToc::parseOutline(text);
        QCOMPARE(outline.size(), 3);
        QCOMPARE(outline.at(0), (ManuscriptChapterHeading { "Title", 0, 1 }));
        QCOMPARE(
            outline.at(1), (ManuscriptChapterHeading { "Chapter one", int(text.indexOf("## Chapter")), 2 }));
        // "~~~" opened a fence that the backtick line closed.
        QCOMPARE(outline.at(2).title, QStringLiteral("After"));
        QCOMPARE(outline.at(2).offset, int(text.indexOf("### After")));

        // An unclosed fence hides everything after it.
        QCOMPARE(ManuscriptToc::parseOutline("# A\n```\n# B\n## C\n").size(), 1);
        // A tilde fence line still ending in a carriage return does not count.
        QCOMPARE(ManuscriptToc::parseOutline("~~~\r\n# A\n").size(), 1);

        const QList<ManuscriptChapterHeading> chapters
            = ManuscriptToc::parse("# T\n## One\n### Sub\n##Two\n## Three\n");
        QCOMPARE(chapters.size(), 2);
        QCOMPARE(chapters.at(1).title, QStringLiteral("Three"));
        QCOMPARE(chapters.at(1).level, 2);
    }

    void contentsLabels_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::newRow("symbols, enumeration and time")
            << QStringLiteral("🎯 Part 2 – Goals (03:15)") << QStringLiteral("🎯 Goals");
        QTest::newRow("only an enumeration") << "Chapter 1:"
                                             << "Chapter 1:";
        QTest::newRow("plain") << "Budget"
                               << "Budget";
        QTest::newRow("time range") << "Intro (0:00 - 1:30)"
                                    << "Intro";
        QTest::newRow("words in parentheses stay") << "Intro (part one)"
                                                   << "Intro (part one)";
    }
    void contentsLabels()
    {
        QFETCH(QString, title);
        QFETCH(QString, label);
        QCOMPARE(ManuscriptToc::displayLabel(title), label);
    }

    void railJumpsProportionally_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("outline");
        QTest::addColumn<int>("rendered");
        QTest::addColumn<int>("target");
        QTest::newRow("same count") << 3 << 5 << 5 << 3;
        QTest::newRow("more rendered") << 2 << 5 << 9 << 4;
        QTest::newRow("last") << 4 << 5 << 9 << 8;
        QTest::newRow("one heading") << 0 << 1 << 4 << 0;
        QTest::newRow("nothing rendered") << 1 << 3 << 0 << -1;
    }
    void railJumpsProportionally()
    {
        QFETCH(int, index);
        QFETCH(int, outline);
        QFETCH(int, rendered);
        QFETCH(int, target);
        QCOMPARE(DocumentOutlineRail::proportionalTarget(index, outline, rendered), target);
    }
};

VESK_TEST_MAIN(TstPanelTextRules)
#include "tst_panel_text_rules.moc"
