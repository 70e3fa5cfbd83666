#include "base/link_classification.h"
#include "test_environment.h"

#include <QApplication>
#include <QTest>

Q_DECLARE_METATYPE(LinkKind)

// Web addresses are assembled at run time: the meta-object compiler misreads a
// "//" inside the test tables' string literals.
namespace {
const QString web = QStringLiteral("https:") + QStringLiteral("//");
}

class TstLinkClassification : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void classify_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<LinkKind>("kind");
        QTest::addColumn<QString>("entityId"); // "-" for absent
        QTest::addColumn<QString>("fileName"); // "-" for absent
        QTest::addColumn<QString>("extension"); // "-" for absent

        QTest::newRow("task with a query") << "/tasks/t42?tab=notes" << LinkKind::task << "t42"
                                           << "-"
                                           << "-";
        QTest::newRow("task with a fragment") << "/tasks/t42#c" << LinkKind::task << "t42"
                                              << "-"
                                              << "-";
        QTest::newRow("blanks around the link") << "  /goals/g1  " << LinkKind::goal << "g1"
                                                << "-"
                                                << "-";
        QTest::newRow("task prefix alone") << "/tasks/" << LinkKind::external << "-"
                                           << "-"
                                           << "-";
        QTest::newRow("task prefix, blank, slash") << "/tasks/ /more" << LinkKind::external << "-"
                                                   << "-"
                                                   << "-";
        QTest::newRow("team member with more path")
            << "/team/member/u7/activity" << LinkKind::teamMember << "u7"
            << "-"
            << "-";
        QTest::newRow("input stream") << "/input-streams/s1" << LinkKind::inputStream << "s1"
                                      << "-"
                                      << "-";
        QTest::newRow("calendar event") << "/calendar/e1" << LinkKind::calendarEvent << "e1"
                                        << "-"
                                        << "-";
        QTest::newRow("broadcast") << "/broadcast/b1" << LinkKind::broadcast << "b1"
                                   << "-"
                                   << "-";
        QTest::newRow("prefixes are case sensitive") << "/Tasks/t1" << LinkKind::external << "-"
                                                     << "-"
                                                     << "-";
        QTest::newRow("entity prefix wins over a file extension")
            << "/notes/readme.md" << LinkKind::note << "readme.md"
            << "-"
            << "-";
        QTest::newRow("web address with an entity path is not an in-app route")
            << web + "app.example/tasks/t1" << LinkKind::external << "-"
            << "-"
            << "-";
        QTest::newRow("web address with an entity path and a file")
            << web + "app.example/tasks/plan.xlsx" << LinkKind::spreadsheet << "-"
            << "plan.xlsx"
            << "xlsx";
        QTest::newRow("upper-case PDF with a signature")
            << web + "cdn.example/f/REPORT.PDF?sig=abc" << LinkKind::pdf << "-"
            << "REPORT.PDF"
            << "pdf";
        QTest::newRow("query never counts toward the extension")
            << web + "cdn.example/view?file=a.png" << LinkKind::external << "-"
            << "-"
            << "-";
        QTest::newRow("heic image") << web + "cdn.example/p/IMG_1.heic" << LinkKind::image << "-"
                                    << "IMG_1.heic"
                                    << "heic";
        QTest::newRow("video") << "clip.MOV" << LinkKind::video << "-"
                               << "clip.MOV"
                               << "mov";
        QTest::newRow("bare markdown file") << "notes.md" << LinkKind::doc << "-"
                                            << "notes.md"
                                            << "md";
        QTest::newRow("two dots, unknown last extension") << "report.final.v2" << LinkKind::external << "-"
                                                          << "-"
                                                          << "-";
        QTest::newRow("signed link ending in a pdf segment")
            << web + "files.example/download/pdf?sig=x" << LinkKind::pdf << "-"
            << "-"
            << "pdf";
        QTest::newRow("signed by exp and uid, trailing slash")
            << web + "files.example/a/PDF/?exp=1&uid=2" << LinkKind::pdf << "-"
            << "-"
            << "pdf";
        QTest::newRow("pdf segment with only exp is not signed")
            << web + "files.example/download/pdf?exp=1" << LinkKind::external << "-"
            << "-"
            << "-";
        QTest::newRow("dot only in a folder name") << "/files/v1.2/readme" << LinkKind::external << "-"
                                                   << "-"
                                                   << "-";
        QTest::newRow("dot as the last character") << "archive." << LinkKind::external << "-"
                                                   << "-"
                                                   << "-";
        QTest::newRow("empty") << "" << LinkKind::external << "-"
                               << "-"
                               << "-";
        QTest::newRow("blank") << "   " << LinkKind::external << "-"
                               << "-"
                               << "-";
    }
    void classify()
    {
        QFETCH(QString, link);
        QFETCH(LinkKind, kind);
        QFETCH(QString, entityId);
        QFETCH(QString, fileName);
        QFETCH(QString, extension);
        auto opt = [](const QString& s) {
            return s == QLatin1String("-") ? std::nullopt : std::optional<QString>(s);
        };
        const LinkClassification c = classifyLink(link);
        QCOMPARE(c.kind, kind);
        QCOMPARE(c.entityId, opt(entityId));
        QCOMPARE(c.fileName, opt(fileName));
        QCOMPARE(c.extension, opt(extension));
    }

    void signedExpiringLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("isSigned");
        QTest::newRow("sig") << web + "a.example/f?sig=1" << true;
        QTest::newRow("exp and uid") << web + "a.example/f?uid=u&exp=9" << true;
        QTest::newRow("exp alone") << web + "a.example/f?exp=9" << false;
        QTest::newRow("uid alone") << web + "a.example/f?uid=u" << false;
        QTest::newRow("signature in the fragment only") << web + "a.example/f#sig=1" << false;
        QTest::newRow("no query") << web + "a.example/f" << false;
        QTest::newRow("does not parse") << web + "a b.example/f?sig=1" << false;
    }
    void signedExpiringLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, isSigned);
        QCOMPARE(isSignedExpiringUrl(link), isSigned);
    }
};

VESK_TEST_MAIN(TstLinkClassification)
#include "tst_link_classification.moc"
