#include "test_environment.h"

#include "base/link_classification.h"
#include "ui/markdown/markdown_pre_pass.h"

#include <QApplication>
#include <QTest>

Q_DECLARE_METATYPE(LinkKind)

namespace {

// "md:<text>", "rating:<text>", "why:<text>", "card:<url>|<label>", "url:<url>"
QStringList describe(const ProcessedContent& content)
{
    QStringList out;
    for (const MarkdownSection& s : content.sections) {
        switch (s.kind) {
        case MarkdownSection::Kind::markdown:
            out.append(QStringLiteral("md:") + s.text);
            break;
        case MarkdownSection::Kind::ratingBox:
            out.append(QStringLiteral("rating:") + s.text);
            break;
        case MarkdownSection::Kind::whyBox:
            out.append(QStringLiteral("why:") + s.text);
            break;
        case MarkdownSection::Kind::linkCard:
            out.append(QStringLiteral("card:") + s.url + QLatin1Char('|') + s.label);
            break;
        case MarkdownSection::Kind::urlBox:
            out.append(QStringLiteral("url:") + s.url);
            break;
        }
    }
    return out;
}

} // namespace

class TestMarkdownPrePass : public QObject {
    Q_OBJECT

private slots:
    void sections_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("suppressed");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("special");

        QTest::newRow("plain text stays one section")
            << "Hello\n\n- a\n- b" << QStringList {} << QStringList { "md:Hello\n\n- a\n- b\n" } << false;
        QTest::newRow("rating between paragraphs")
            << "First.\n**Relevance**: 8/10\nSecond." << QStringList {}
            << QStringList { "md:First.\n", "rating:**Relevance**: 8/10", "md:Second.\n" } << true;
        QTest::newRow("rating label with more words")
            << "**Relevance to you** 7" << QStringList {} << QStringList { "rating:**Relevance to you** 7" }
            << true;
        QTest::newRow("rating inside a fence stays code")
            << "```\n**Relevance**: 8/10\n```" << QStringList {}
            << QStringList { "md:```\n**Relevance**: 8/10\n```\n" } << false;
        QTest::newRow("tilde fence too") << "~~~ text\n**Source**: x\n~~~" << QStringList {}
                                         << QStringList { "md:~~~ text\n**Source**: x\n~~~\n" } << false;
        QTest::newRow("source in any case anywhere")
            << "See the **sOuRcE** here" << QStringList {} << QStringList { "rating:See the **sOuRcE** here" }
            << true;
        QTest::newRow("relevance without a number is text")
            << "**Relevance**: high" << QStringList {} << QStringList { "md:**Relevance**: high\n" } << false;
        QTest::newRow("zero-width space before a fence still opens it")
            << QStringLiteral("\u200B```\n**Relevance**: 9/10\n```") << QStringList {}
            << QStringList { QStringLiteral("md:\u200B```\n**Relevance**: 9/10\n```\n") } << false;
        QTest::newRow("four-space fence is no fence")
            << "    ```\n**Relevance**: 9/10" << QStringList {}
            << QStringList { "md:    ```\n", "rating:**Relevance**: 9/10" } << true;
        QTest::newRow("why block runs to a blank line")
            << "**Why This Matters**: one\ntwo\nthree\n\nafter" << QStringList {}
            << QStringList { "why:**Why This Matters**: one\ntwo\nthree", "md:\nafter\n" } << true;
        QTest::newRow("why block ends before a rating line")
            << "**why this matters** x\n**Relevance**: 3/5" << QStringList {}
            << QStringList { "why:**why this matters** x", "rating:**Relevance**: 3/5" } << true;
        QTest::newRow("why block ends before another why line")
            << "**Why This Matters** a\n**Why This Matters** b" << QStringList {}
            << QStringList { "why:**Why This Matters** a", "why:**Why This Matters** b" } << true;
        QTest::newRow("entity link alone becomes a card")
            << "Intro\n\n[Q3 goal](/goals/42)\n\nOutro" << QStringList {}
            << QStringList { "md:Intro\n\n", "card:/goals/42|Q3 goal", "md:\nOutro\n" } << true;
        QTest::newRow("entity link at the very start")
            << "[Task](/tasks/7)" << QStringList {} << QStringList { "card:/tasks/7|Task" } << true;
        QTest::newRow("file link becomes a card")
            << "[Deck](https://cdn.test/q3/deck.pdf)" << QStringList {}
            << QStringList { "card:https://cdn.test/q3/deck.pdf|Deck" } << true;
        QTest::newRow("link right under text stays inline")
            << "Intro\n[Q3 goal](/goals/42)\n"
            << QStringList {} << QStringList { "md:Intro\n[Q3 goal](/goals/42)\n\n" } << false;
        QTest::newRow("link with text after stays inline")
            << "[Q3 goal](/goals/42)\nmore" << QStringList {}
            << QStringList { "md:[Q3 goal](/goals/42)\nmore\n" } << false;
        QTest::newRow("suppressed url stays inline")
            << "[Export](https://cdn.test/export.csv)" << QStringList { "https://cdn.test/export.csv" }
            << QStringList { "md:[Export](https://cdn.test/export.csv)\n" } << false;
        QTest::newRow("web page link is a url box showing the address")
            << "Before\n\n[A site](https://example.com/page)\n\nAfter" << QStringList {}
            << QStringList { "md:Before\n\n", "url:https://example.com/page", "md:\nAfter\n" } << true;
        QTest::newRow("labelled url line") << "**URL**: https://example.com/a." << QStringList {}
                                           << QStringList { "url:https://example.com/a." } << true;
        QTest::newRow("url inside a sentence stays text")
            << "Read https://example.com today" << QStringList {}
            << QStringList { "md:Read https://example.com today\n" } << false;
        QTest::newRow("whitespace only") << "  \n\t\n" << QStringList {} << QStringList {} << false;
    }

    void sections()
    {
        QFETCH(QString, data);
        QFETCH(QStringList, suppressed);
        QFETCH(QStringList, expected);
        QFETCH(bool, special);
        const ProcessedContent content = MarkdownPrePass::processSpecialSections(
            data, QSet<QString>(suppressed.begin(), suppressed.end()));
        QCOMPARE(describe(content), expected);
        QCOMPARE(content.hasSpecialSections, special);
    }

    void longLinesAreNotTested()
    {
        const QString line = QStringLiteral("**Relevance**: 8/10 ")
            + QString(MarkdownPrePass::maxSpecialLineLength, QLatin1Char('x'));
        const ProcessedContent content = MarkdownPrePass::processSpecialSections(line);
        QCOMPARE(content.hasSpecialSections, false);
        QCOMPARE(content.sections.size(), size_t(1));
    }

    void formatDisplayUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        const QString fifty = QStringLiteral("https://example.com/") + QString(30, QLatin1Char('a'));
        QTest::newRow("50 characters whole") << fifty << fifty;
        const QString fiftyOne = QStringLiteral("https://example.com/abcdefghijklmnopqrstuvwxyz0123");
        QCOMPARE(fiftyOne.size(), 50);
        const QString long51 = fiftyOne + QLatin1Char('Z');
        QTest::newRow("51 characters shortened")
            << long51 << long51.left(27) + QStringLiteral("...") + long51.right(20);
        QTest::newRow("short") << "https://a.b"
                               << "https://a.b";
    }

    void formatDisplayUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QCOMPARE(MarkdownPrePass::formatDisplayUrl(url), shown);
    }

    void extractUrl_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("url");
        QTest::newRow("markdown link") << "[x](https://a.test/c)"
                                       << "https://a.test/c";
        QTest::newRow("labelled") << "**URL**: http://a.test/p?q=1."
                                  << "http://a.test/p?q=1.";
        QTest::newRow("no address") << "  just text  "
                                    << "just text";
    }

    void extractUrl()
    {
        QFETCH(QString, line);
        QFETCH(QString, url);
        QCOMPARE(MarkdownPrePass::extractUrl(line), url);
    }

    void classifyLink_data()
    {
        using K = LinkKind;
        QTest::addColumn<QString>("link");
        QTest::addColumn<K>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("extension");
        QTest::newRow("task with query") << "/tasks/7?tab=notes" << K::task << "7"
                                         << ""
                                         << "";
        QTest::newRow("task prefix alone") << "/tasks/" << K::external << ""
                                           << ""
                                           << "";
        QTest::newRow("task blank id") << "/tasks/ /x" << K::external << ""
                                       << ""
                                       << "";
        QTest::newRow("team member with more path") << "/team/member/m1/edit" << K::teamMember << "m1"
                                                    << ""
                                                    << "";
        QTest::newRow("calendar event") << " /calendar/e9#top " << K::calendarEvent << "e9"
                                        << ""
                                        << "";
        QTest::newRow("web address with entity path") << "https://x.test/tasks/7" << K::external << ""
                                                      << ""
                                                      << "";
        QTest::newRow("upper-case pdf with sig") << "https://cdn.test/A/REPORT.PDF?sig=abc" << K::pdf << ""
                                                 << "REPORT.PDF"
                                                 << "pdf";
        QTest::newRow("heic image") << "photo.heic" << K::image << ""
                                    << "photo.heic"
                                    << "heic";
        QTest::newRow("two dots unknown") << "archive.tar.gz" << K::external << ""
                                          << ""
                                          << "";
        QTest::newRow("bare md file") << "notes.md" << K::doc << ""
                                      << "notes.md"
                                      << "md";
        QTest::newRow("spreadsheet with query") << "https://x.test/d/q.csv?dl=1" << K::spreadsheet << ""
                                                << "q.csv"
                                                << "csv";
        QTest::newRow("signed pdf segment") << "https://cdn.test/files/123/pdf?sig=s" << K::pdf << ""
                                            << ""
                                            << "pdf";
        QTest::newRow("exp and uid sign too") << "https://cdn.test/files/123/PDF?exp=1&uid=2" << K::pdf << ""
                                              << ""
                                              << "pdf";
        QTest::newRow("only exp is unsigned") << "https://cdn.test/files/123/pdf?exp=1" << K::external << ""
                                              << ""
                                              << "";
        QTest::newRow("dot in a directory") << "/a.b/readme" << K::external << ""
                                            << ""
                                            << "";
        QTest::newRow("blank") << "   " << K::external << ""
                               << ""
                               << "";
    }

    void classifyLink()
    {
        QFETCH(QString, link);
        QFETCH(LinkKind, kind);
        QFETCH(QString, id);
        QFETCH(QString, fileName);
        QFETCH(QString, extension);
        const auto c = ::classifyLink(link);
        QCOMPARE(c.kind, kind);
        QCOMPARE(c.entityId.value_or(QString()), id);
        QCOMPARE(c.fileName.value_or(QString()), fileName);
        QCOMPARE(c.extension.value_or(QString()), extension);
    }
};

VESK_TEST_MAIN(TestMarkdownPrePass)
#include "tst_markdown_pre_pass.moc"
