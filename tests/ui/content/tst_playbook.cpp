#include "data/planning/note_repository.h"
#include "data/planning/playbook_chapters.h"
#include "net/net_fixture.h"
#include "ui/content/document_sheet.h"
#include "ui/content/playbook_book_view.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/toast_stack.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/markdown/unified_markdown_widget.h"

#include "fake_wait.h"
#include "test_environment.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

QString chapterLines(const QList<PlaybookChapterContent>& chapters)
{
    QStringList out;
    for (const auto& c : chapters)
        out << c.title + QLatin1Char('|') + c.body;
    return out.join(QLatin1String(" / "));
}

// A playbook whose chapters are long enough to scroll past one another.
QString longPlaybook(int chapters)
{
    QString text = QStringLiteral("# Book\n\nThe introduction.\n");
    for (int i = 1; i <= chapters; ++i) {
        text += QStringLiteral("\n## Chapter %1\n\n").arg(i);
        for (int line = 0; line < 12; ++line)
            text += QStringLiteral("Paragraph %1 of chapter %2.\n\n").arg(line).arg(i);
    }
    return text;
}

// A book view filling a window of the given size.
struct Book {
    QWidget window;
    PlaybookBookView* view;
    Book(const QString& content, int width, int height = 700, std::function<void()> onEdit = {})
    {
        window.resize(width, height);
        OverlayHost::install(&window);
        view = new PlaybookBookView(
            QStringLiteral("Opening week"), content, {}, std::move(onEdit), nullptr, &window);
        view->setGeometry(0, 0, width, height);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    void resizeTo(int width)
    {
        window.resize(width, window.height());
        view->setGeometry(0, 0, width, window.height());
    }
    QScrollBar* bar() const { return view->sheet()->verticalScrollBar(); }
    int topOf(int chapter) const
    {
        return view->chapterSections().at(chapter)->mapTo(&window, QPoint(0, 0)).y();
    }
    // Scrolls so that the chapter's top lies `y` pixels below the window's top.
    void putChapterAt(int chapter, int y) { bar()->setValue(bar()->value() + topOf(chapter) - y); }
};

QStringList toasts(const QWidget* context)
{
    QStringList out;
    OverlayHost* host = OverlayHost::of(context);
    if (!host || !host->hasToastStack())
        return out;
    for (AnimatedToast* toast : host->toastStack()->toasts())
        out << toast->item().title;
    return out;
}

Note storedNote()
{
    Note n;
    n.id = QStringLiteral("n/1");
    n.title = QStringLiteral("Opening week");
    n.content = QStringLiteral("## One\nold text\n");
    n.tags = { QStringLiteral("shop"), QStringLiteral("week") };
    n.isPrivate = true;
    n.isPlaybook = true;
    return n;
}

} // namespace

class TestPlaybook : public QObject {
    Q_OBJECT
    std::unique_ptr<NetFixture> _net;

private slots:
    void cleanup() { _net.reset(); }

    void parseChapters_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("intro");
        QTest::addColumn<QString>("chapters");
        QTest::newRow("no chapters") << "Just text\n\nmore"
                                     << "Just text\n\nmore"
                                     << "";
        QTest::newRow("leading title removed, chapters split") << "# Title\nIntro\n## One\na\n## Two\nb"
                                                               << "Intro"
                                                               << "One|a / Two|b";
        QTest::newRow("title after blank lines") << "\n  \n# Title\nBody"
                                                 << "Body"
                                                 << "";
        QTest::newRow("only a title") << "# Title"
                                      << ""
                                      << "";
        QTest::newRow("a later first-level heading stays") << "Intro\n# Later"
                                                           << "Intro\n# Later"
                                                           << "";
        QTest::newRow("third level does not split") << "## One\n### Sub\ntext"
                                                    << ""
                                                    << "One|### Sub\ntext";
        QTest::newRow("no blank after the marks") << "#Title\n##Two\n## Three"
                                                  << "#Title\n##Two"
                                                  << "Three|";
        QTest::newRow("windows and old mac line ends") << "Intro\r\n## One\r\na\rb\r\n"
                                                       << "Intro"
                                                       << "One|a\nb";
        QTest::newRow("titles and bodies trimmed") << "##   Spaced  \n\n  body  \n\n## \ntext"
                                                   << ""
                                                   << "Spaced|body / |text";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void parseChapters()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, intro);
        QFETCH(QString, chapters);
        const ParsedPlaybookContent parsed = parsePlaybookChapters(markdown);
        QCOMPARE(parsed.intro, intro);
        QCOMPARE(chapterLines(parsed.chapters), chapters);
    }

    void chapterNumbers()
    {
        QCOMPARE(playbook_book::chapterNumber(0), QStringLiteral("01"));
        QCOMPARE(playbook_book::chapterNumber(9), QStringLiteral("10"));
        QCOMPARE(playbook_book::chapterNumber(99), QStringLiteral("100"));
    }

    void pageShowsIntroAndNumberedChapters()
    {
        Book book(QStringLiteral("# Title\nIntro\n## One\na\n## Two\nb"), 700);
        auto* intro = book.view->findChild<UnifiedMarkdownWidget*>(QStringLiteral("playbookIntro"));
        QVERIFY(intro);
        QCOMPARE(intro->data(), QStringLiteral("Intro"));
        QVERIFY(intro->paperStyle());
        const auto sections = book.view->chapterSections();
        QCOMPARE(sections.size(), 2);
        QStringList labels;
        for (ChapterSection* s : sections) {
            labels << s->findChild<KitLabel*>(QStringLiteral("chapterLabel"))->text() + QLatin1Char(' ')
                    + s->findChild<KitLabel*>(QStringLiteral("chapterTitle"))->text() + QLatin1Char(' ')
                    + s->findChild<UnifiedMarkdownWidget*>()->data();
        }
        QCOMPARE(labels, QStringList({ "CHAPTER 01 One a", "CHAPTER 02 Two b" }));
        // The "# Title" line is nowhere on the page.
        for (auto* md : book.view->findChildren<UnifiedMarkdownWidget*>())
            QVERIFY(!md->data().contains(QLatin1String("Title")));
        QCOMPARE(book.view->findChild<KitLabel*>(QStringLiteral("playbookTitle"))->text(),
            QStringLiteral("Opening week"));
        QVERIFY(!book.view->editButton());
    }

    void withoutChaptersNoContents_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain text") << "# Rules\n\nBe kind."
                                    << "Be kind.";
        QTest::newRow("only a title line") << "  # Rules  \n"
                                           << "# Rules";
    }
    void withoutChaptersNoContents()
    {
        QFETCH(QString, content);
        QFETCH(QString, shown);
        Book book(content, 1000);
        QVERIFY(fakeSettle());
        QVERIFY(!book.view->hasChapters());
        QVERIFY(!book.view->chaptersButton());
        QVERIFY(!book.view->marginToc());
        QVERIFY(!book.view->isRailShown());
        QCOMPARE(book.view->sheet()->targetLeftInset(), 0.0);
        QCOMPARE(
            book.view->findChild<UnifiedMarkdownWidget*>(QStringLiteral("playbookIntro"))->data(), shown);
    }

    void railFollowsThePaneWidth()
    {
        Book book(longPlaybook(3), 779);
        QTRY_VERIFY(book.view->chaptersButton() && book.view->chaptersButton()->isVisible());
        QVERIFY(!book.view->marginToc()->isVisible());
        QCOMPARE(book.view->sheet()->targetLeftInset(), 0.0);

        book.resizeTo(780);
        // Applied after the frame in which the pane crossed the line.
        QVERIFY(!book.view->isRailShown());
        QTRY_VERIFY(book.view->isRailShown());
        QVERIFY(book.view->marginToc()->isVisible());
        QVERIFY(!book.view->chaptersButton()->isVisible());
        QCOMPARE(book.view->sheet()->targetLeftInset(), 172.0);
        QCOMPARE(book.view->marginToc()->width(), 180);

        book.resizeTo(779);
        QTRY_VERIFY(!book.view->isRailShown());
        QVERIFY(book.view->chaptersButton()->isVisible());
        QVERIFY(!book.view->marginToc()->isVisible());
        QCOMPARE(book.view->sheet()->targetLeftInset(), 0.0);
    }

    void activeChapterFollowsTheScroll()
    {
        Book book(longPlaybook(5), 1000, 700);
        QTRY_VERIFY(book.view->isRailShown());
        QTRY_COMPARE(book.view->activeChapter(), std::optional<int>(0));
        // Nothing scrolled: the first chapter starts well below the line and is still active.
        QCOMPARE(book.bar()->value(), 0);
        QVERIFY(book.topOf(0) > 160);

        book.putChapterAt(1, 160);
        QCOMPARE(book.topOf(1), 160);
        QCOMPARE(book.view->activeChapter(), std::optional<int>(1));
        book.putChapterAt(1, 161);
        QCOMPARE(book.view->activeChapter(), std::optional<int>(0));

        book.putChapterAt(2, 100);
        QCOMPARE(book.view->activeChapter(), std::optional<int>(2));
        const auto rows = book.view->marginToc()->rows();
        QCOMPARE(rows.size(), 5);
        QVERIFY(rows.at(0)->isRead() && !rows.at(0)->isActive());
        QVERIFY(rows.at(1)->isRead());
        QVERIFY(rows.at(2)->isActive() && !rows.at(2)->isRead());
        QVERIFY(!rows.at(3)->isRead() && !rows.at(3)->isActive());
        QCOMPARE(rows.at(0)->numberColour(), AppTheme::txtPrimary(rows.at(0)));
        QCOMPARE(rows.at(3)->numberColour(), AppTheme::txtSecondary(rows.at(3)));
        QCOMPARE(
            rows.at(2)->titleColour(), AppTheme::accentText(rows.at(2), QColor::fromRgba(AppTheme::accent)));
    }

    void tappingARailRowScrollsToItsChapter()
    {
        Book book(longPlaybook(6), 1000, 700);
        QTRY_VERIFY(book.view->isRailShown());
        // Once the text has moved aside for the contents.
        QTRY_COMPARE(book.view->sheet()->leftInset(), 172.0);
        TocRow* third = book.view->marginToc()->rows().at(2);
        QTest::mouseClick(third, Qt::LeftButton);
        // Active at once, before the text has moved.
        QCOMPARE(book.view->activeChapter(), std::optional<int>(2));
        QTest::qWait(100); // the text is still on its way meanwhile: it glides, not jumps
        QVERIFY(book.view->chapterSections().at(2)->mapTo(book.view->sheet()->viewport(), QPoint()).y() > 0);
        QTRY_COMPARE(
            book.view->chapterSections().at(2)->mapTo(book.view->sheet()->viewport(), QPoint()).y(), 0);
        QCOMPARE(book.view->activeChapter(), std::optional<int>(2));
    }

    void navigationOutsideTheChaptersIsIgnored()
    {
        Book book(longPlaybook(3), 1000);
        QTRY_COMPARE(book.view->activeChapter(), std::optional<int>(0));
        book.view->navigate(-1);
        book.view->navigate(3);
        QVERIFY(fakeSettle());
        QCOMPARE(book.bar()->value(), 0);
        QCOMPARE(book.view->activeChapter(), std::optional<int>(0));
    }

    void chaptersSheetNavigates()
    {
        Book book(longPlaybook(4), 700, 700);
        QTRY_COMPARE(book.view->activeChapter(), std::optional<int>(0));
        ElegantIconButton* button = book.view->chaptersButton();
        QVERIFY(button->isVisible());
        QCOMPARE(button->toolTip(), QStringLiteral("Chapters"));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(book.window.findChild<ChaptersSheetBody*>());
        auto* body = book.window.findChild<ChaptersSheetBody*>();
        QCOMPARE(body->rows().size(), 4);
        QTRY_VERIFY(body->rows().at(3)->isVisible());
        QTest::mouseClick(body->rows().at(3), Qt::LeftButton);
        QTRY_VERIFY(!book.window.findChild<ChaptersSheetBody*>());
        QCOMPARE(book.view->activeChapter(), std::optional<int>(3));
        QTRY_VERIFY(book.bar()->value() > 0);
    }

    void newContentIsSplitAgain()
    {
        Book book(longPlaybook(3), 1000);
        auto* chip = new KitLabel(QStringLiteral("chip"));
        auto* view
            = new PlaybookBookView(QStringLiteral("T"), longPlaybook(3), { chip }, {}, nullptr, &book.window);
        delete book.view;
        book.view = view;
        view->setGeometry(0, 0, 1000, 700);
        view->show();
        QTRY_VERIFY(book.view->isRailShown());
        book.putChapterAt(2, 10);
        QCOMPARE(book.view->activeChapter(), std::optional<int>(2));
        book.view->setContent(QStringLiteral("## Only\ntext"));
        QVERIFY(!book.view->activeChapter());
        QCOMPARE(book.view->parsed().chapters.size(), 1);
        QTRY_COMPARE(book.view->chapterSections().size(), 1);
        QTRY_COMPARE(book.view->activeChapter(), std::optional<int>(0));
        QCOMPARE(book.view->marginToc()->rows().size(), 1);
        // The chips stay with the view and are shown on the new page.
        QTRY_VERIFY(chip->isVisible());
        QCOMPARE(chip->parentWidget()->objectName(), QStringLiteral("metaChips"));
    }

    void editButtonRunsTheAction()
    {
        int edits = 0;
        Book book(QStringLiteral("Text"), 700, 500, [&edits] { ++edits; });
        QVERIFY(book.view->editButton());
        QCOMPARE(book.view->editButton()->toolTip(), QStringLiteral("Edit"));
        QTest::mouseClick(book.view->editButton(), Qt::LeftButton);
        QCOMPARE(edits, 1);
    }

    // ---- The edit sheet against a loopback server ----------------------------

    void saveSendsTheUpdateAndClosesWithTheNote()
    {
        _net = std::make_unique<NetFixture>();
        QVERIFY(_net->start());
        _net->api.onJson("PUT", "/notes/:id", 200,
            Json { { "status", "success" },
                { "data",
                    { { "id", "n/1" }, { "title", "Opening week" }, { "content", "## One\nnew text" },
                        { "tags", { "shop", "week" } }, { "isPrivate", true }, { "isPlaybook", true },
                        { "createdAt", "2026-01-01T00:00:00Z" },
                        { "updatedAt", "2026-01-02T00:00:00Z" } } } });
        NoteRepository repository(_net->client.get());
        QWidget window;
        window.resize(1000, 800);
        OverlayHost::install(&window);
        window.show();

        std::optional<std::optional<Note>> result;
        const Note note = storedNote();
        auto run
            = [&]() -> QCoro::Task<> { result = co_await showPlaybookEditSheet(&window, note, &repository); };
        auto task = run();
        QTRY_VERIFY(window.findChild<PlaybookEditForm*>());
        auto* form = window.findChild<PlaybookEditForm*>();
        QCOMPARE(form->text(), storedNote().content);
        QTRY_VERIFY(form->editor()->hasFocus());
        QCOMPARE(form->editor()->placeholderText(), QStringLiteral("Keep it short and durable."));
        form->setText(QStringLiteral("  ## One\nnew text  \n"));
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QVERIFY(form->isSaving());
        QVERIFY(!form->editor()->isEnabled());
        QVERIFY(!form->cancelButton()->isEnabled());
        QVERIFY(form->saveButton()->text().isEmpty());
        QTRY_VERIFY(result.has_value());
        QVERIFY(result->has_value());
        QCOMPARE((*result)->content, QStringLiteral("## One\nnew text"));

        const FakeRequest request = _net->api.lastRequest("PUT", "/notes/:id");
        QCOMPARE(request.rawPath, QStringLiteral("/notes/n%2F1"));
        QCOMPARE(request.params.value(QStringLiteral("id")), QStringLiteral("n/1"));
        QCOMPARE(request.json().dump(),
            std::string(
                R"({"title":"Opening week","content":"## One\nnew text","tags":["shop","week"],"isPrivate":true})"));
    }

    void ownPlaybookEditConfirmsTheSave()
    {
        _net = std::make_unique<NetFixture>();
        QVERIFY(_net->start());
        _net->api.onJson("PUT", "/notes/:id", 200,
            Json { { "status", "success" },
                { "data",
                    { { "id", "n/1" }, { "content", "new" }, { "createdAt", "2026-01-01T00:00:00Z" },
                        { "updatedAt", "2026-01-02T00:00:00Z" } } } });
        NoteRepository repository(_net->client.get());
        QWidget window;
        window.resize(1000, 800);
        OverlayHost::install(&window);
        window.show();
        for (bool save : { false, true }) {
            std::optional<std::optional<Note>> result;
            const Note note = storedNote();
            auto run
                = [&]() -> QCoro::Task<> { result = co_await editOwnPlaybook(&window, note, &repository); };
            auto task = run();
            QTRY_VERIFY(window.findChild<PlaybookEditForm*>());
            auto* form = window.findChild<PlaybookEditForm*>();
            if (save) {
                form->setText(QStringLiteral("new"));
                form->save();
            } else {
                QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
            }
            QTRY_VERIFY(result.has_value());
            QCOMPARE(result->has_value(), save);
            if (save)
                QTRY_COMPARE(toasts(&window), QStringList { "Playbook updated." });
            else
                QVERIFY(fakeSettle());
            QCOMPARE(toasts(&window), save ? QStringList { "Playbook updated." } : QStringList {});
            QTRY_VERIFY(!window.findChild<PlaybookEditForm*>());
        }
    }

    void failedSaveKeepsTheText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("logged");
        QTest::newRow("server error") << 500 << R"({"message":"boom"})" << true;
        QTest::newRow("not a success") << 200 << R"({"status":"error","data":{}})" << false;
        QTest::newRow("unreadable note") << 200 << R"({"status":"success","data":{"title":5}})" << true;
    }
    void failedSaveKeepsTheText()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, logged);
        _net = std::make_unique<NetFixture>();
        QVERIFY(_net->start());
        const QByteArray bytes = body.toUtf8();
        _net->api.on("PUT", "/notes/:id", [status, bytes](const FakeRequest&, FakeResponder& r) {
            r.reply(status, { { "Content-Type", "application/json" } }, bytes);
        });
        NoteRepository repository(_net->client.get());
        QWidget window;
        window.resize(1000, 800);
        OverlayHost::install(&window);
        window.show();
        bool finished = false;
        const Note note = storedNote();
        auto run = [&]() -> QCoro::Task<> {
            co_await showPlaybookEditSheet(&window, note, &repository);
            finished = true;
        };
        auto task = run();
        QTRY_VERIFY(window.findChild<PlaybookEditForm*>());
        auto* form = window.findChild<PlaybookEditForm*>();
        form->setText(QStringLiteral("## One\nmy edit"));
        form->save();
        QTRY_VERIFY(!form->isSaving());
        QCOMPARE(_net->api.count("PUT", "/notes/:id"), 1);
        QTRY_COMPARE(toasts(&window), QStringList { "Could not save the playbook. Try again." });
        QCOMPARE(form->text(), QStringLiteral("## One\nmy edit"));
        QVERIFY(form->editor()->isEnabled());
        QCOMPARE(form->saveButton()->text(), QStringLiteral("Save"));
        QVERIFY(fakeSettle());
        QVERIFY(!finished);
        QCOMPARE(_net->debugLines.join(QLatin1Char('\n'))
                     .contains(QLatin1String("[NoteRepository] Failed to update note n/1: ")),
            logged);
        form->cancelButton()->setFocus();
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(finished);
    }

    void saveWithoutAChange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("closes");
        QTest::newRow("blank does nothing") << "  \n " << false;
        QTest::newRow("same text but for blanks closes") << "\n## One\nold text   " << true;
    }
    void saveWithoutAChange()
    {
        QFETCH(QString, text);
        QFETCH(bool, closes);
        _net = std::make_unique<NetFixture>();
        QVERIFY(_net->start());
        NoteRepository repository(_net->client.get());
        QWidget window;
        window.resize(1000, 800);
        OverlayHost::install(&window);
        window.show();
        std::optional<std::optional<Note>> result;
        const Note note = storedNote();
        auto run
            = [&]() -> QCoro::Task<> { result = co_await showPlaybookEditSheet(&window, note, &repository); };
        auto task = run();
        QTRY_VERIFY(window.findChild<PlaybookEditForm*>());
        auto* form = window.findChild<PlaybookEditForm*>();
        form->setText(text);
        form->save();
        QVERIFY(!form->isSaving());
        if (closes) {
            QTRY_VERIFY(result.has_value());
            QVERIFY(!result->has_value());
        } else {
            QVERIFY(fakeSettle());
            QVERIFY(!result.has_value());
        }
        QCOMPARE(_net->api.count(), 0);
    }
};

VESK_TEST_MAIN(TestPlaybook)
#include "tst_playbook.moc"
