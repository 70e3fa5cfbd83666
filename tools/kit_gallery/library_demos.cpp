#include "library_demos.h"

#include "base/async.h"
#include "data/planning/note_repository.h"
#include "net/dio_client.h"
#include "ui/content/playbook_book_view.h"
#include "ui/content/template_library_scaffold.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"

#include <QCoro/QCoroTimer>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

namespace {

struct DemoTemplate {
    QString name;
    QString summary;
    QString category;
    int steps = 0;
};

QList<DemoTemplate> demoTemplates()
{
    return {
        { QStringLiteral("Welcome a new customer"),
            QStringLiteral("Three friendly messages over the first week, ending with a review request."),
            QStringLiteral("onboarding"), 3 },
        { QStringLiteral("Win back a quiet customer"),
            QStringLiteral("A short note after 60 days of silence, then an offer if there is no answer."),
            QStringLiteral("re_engagement"), 2 },
        { QStringLiteral("Follow up after a quote"),
            QStringLiteral("Checks in two and five days after a quote."), QStringLiteral("lead_follow-up"),
            2 },
        { QStringLiteral("Thank a first-time donor"), QString(), QStringLiteral("onboarding"), 1 },
        { QStringLiteral("Weekly team check-in with a title long enough to wrap onto a second line"),
            QStringLiteral("Asks every member what they finished, what is next and what is in the way, then "
                           "summarises the answers for you."),
            QString(), 4 },
        { QStringLiteral("Event reminder"), QStringLiteral("A reminder a day before and an hour before."),
            QStringLiteral("events"), 2 },
    };
}

TemplateLibraryScaffold<DemoTemplate>::Accessors demoAccessors(QWidget* page)
{
    TemplateLibraryScaffold<DemoTemplate>::Accessors a;
    a.titleOf = [](const DemoTemplate& t) { return t.name; };
    a.descriptionOf = [](const DemoTemplate& t) { return t.summary; };
    a.categoryOf = [](const DemoTemplate& t) { return t.category; };
    a.metaBuilder = [](const DemoTemplate& t) -> QWidget* {
        return new KitLabel(
            QStringLiteral("%1 steps").arg(t.steps), KitText::captionLight, ink(&AppTheme::txtTertiary));
    };
    a.trailingBuilder
        = [](const DemoTemplate&) -> QWidget* { return new TextActionButton(QStringLiteral("Preview")); };
    a.onOpen = [page](const DemoTemplate& t) { showInfo(page, QStringLiteral("Opened"), t.name); };
    return a;
}

TemplateLibrarySettings demoSettings()
{
    return { QStringLiteral("Follow-up plans"), QStringLiteral("Ready-made plans to start from."),
        QStringLiteral("gallery.library"), QStringLiteral("Search follow-up plans"), KitIcon::send };
}

const char* kPlaybook = R"(# Opening week playbook

How we run the first week after opening a new shop. Keep every chapter short.

## Before the doors open

- Check the **till** and the card reader.
- Put the opening hours on the door and online.

## The first morning

Greet every customer. Ask how they heard of us and note it on the sheet.

> Smile first, sell second.

## Closing up

1. Count the till with a second person.
2. Lock the back door.
3. Send the day's numbers to the team.

## Looking back

At the end of the week, write down three things that worked and one to change.
)";

// Stands in for the server: the first save fails, the next ones succeed.
class DemoNoteRepository : public NoteRepository {
public:
    DemoNoteRepository()
        : NoteRepository(&DioClient::instance())
    { }

    QCoro::Task<std::optional<Note>> updateNote(
        QString id, QString title, QString content, QStringList tags, bool isPrivate) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(700));
        if (_attempts++ == 0)
            co_return std::nullopt;
        Note n;
        n.id = id;
        n.title = title;
        n.content = content;
        n.tags = tags;
        n.isPrivate = isPrivate;
        n.isPlaybook = true;
        co_return n;
    }

private:
    int _attempts = 0;
};

QList<QWidget*> demoChips()
{
    return { new ElegantToneChip(QStringLiteral("PLAYBOOK"), ElegantTone::info),
        new ElegantToneChip(QStringLiteral("4 CHAPTERS"), ElegantTone::neutral),
        new ElegantToneChip(QStringLiteral("UPDATED TODAY"), ElegantTone::success) };
}

QCoro::Task<> editPlaybook(std::shared_ptr<QPointer<PlaybookBookView>> holder, std::shared_ptr<Note> note,
    NoteRepository* repository)
{
    const QPointer<PlaybookBookView> view = *holder;
    const std::optional<Note> saved = co_await editOwnPlaybook(view.data(), *note, repository);
    if (!view || !saved)
        co_return;
    *note = *saved;
    view->setContent(saved->content);
}

PlaybookBookView* editableBook(QWidget* page, std::shared_ptr<Note> note)
{
    static DemoNoteRepository repository;
    // The edit action needs the view, which is made with the action.
    auto holder = std::make_shared<QPointer<PlaybookBookView>>();
    auto* view = new PlaybookBookView(
        note->title, note->content, demoChips(),
        [holder, note] { runDetached(editPlaybook(holder, note, &repository)); }, nullptr, page);
    *holder = view;
    return view;
}

} // namespace

void addLibraryDemos(QWidget* page, QVBoxLayout* layout)
{
    auto caption = [&](const QString& text) {
        layout->addSpacing(16);
        layout->addWidget(new KitLabel(text, KitText::captionSemiBold, ink(&AppTheme::txtSecondary), page));
    };

    caption(QStringLiteral("Template library"));
    auto* library = new TemplateLibraryScaffold<DemoTemplate>(demoSettings(), demoAccessors(page), page);
    library->setEntries(demoTemplates());
    library->setFixedHeight(760);
    QPointer<TemplateLibraryScaffold<DemoTemplate>> libraryGuard(library);
    auto libraryLoad = std::make_shared<LoadOnly>();
    libraryLoad->set({});
    library->show(*libraryLoad);
    library->setRefresh([libraryGuard, libraryLoad]() -> QCoro::Task<> {
        if (!libraryGuard)
            co_return;
        const LoadState::Ticket ticket = libraryLoad->begin();
        libraryGuard->show(*libraryLoad);
        co_await QCoro::sleepFor(std::chrono::milliseconds(800));
        if (!libraryGuard || !libraryLoad->isCurrent(ticket))
            co_return;
        libraryLoad->set({});
        libraryGuard->setEntries(demoTemplates());
        libraryGuard->show(*libraryLoad);
    });
    layout->addWidget(library);

    caption(QStringLiteral("Template library: empty and failed"));
    auto* states = new QWidget(page);
    auto* statesRow = new QHBoxLayout(states);
    statesRow->setContentsMargins(0, 0, 0, 0);
    statesRow->setSpacing(24);
    auto* empty = new TemplateLibraryScaffold<DemoTemplate>(demoSettings(), demoAccessors(page));
    empty->setFixedHeight(420);
    statesRow->addWidget(empty, 1);
    auto* failed = new TemplateLibraryScaffold<DemoTemplate>(demoSettings(), demoAccessors(page));
    auto failedLoad = std::make_shared<LoadOnly>();
    failedLoad->fail(QStringLiteral("I couldn't load the plans just now."));
    failed->show(*failedLoad);
    QPointer<TemplateLibraryScaffold<DemoTemplate>> failedGuard(failed);
    failed->setRefresh([failedGuard, failedLoad]() -> QCoro::Task<> {
        if (!failedGuard)
            co_return;
        failedLoad->set({});
        failedGuard->setEntries(demoTemplates());
        failedGuard->show(*failedLoad);
        co_return;
    });
    failed->setFixedHeight(420);
    statesRow->addWidget(failed, 1);
    layout->addWidget(states);

    auto note = std::make_shared<Note>();
    note->id = QStringLiteral("n1");
    note->title = QStringLiteral("Opening week");
    note->content = QString::fromUtf8(kPlaybook);
    note->isPlaybook = true;

    caption(QStringLiteral("Playbook book view: wide pane with margin contents and Edit"));
    auto* wide = editableBook(page, note);
    wide->setFixedSize(1100, 640);
    layout->addWidget(wide);

    caption(QStringLiteral("Playbook book view: narrow pane with the Chapters button and a footer"));
    auto* footer = new QWidget;
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(16, 12, 16, 12);
    footerRow->addStretch(1);
    footerRow->addWidget(new PrimaryButton(QStringLiteral("Use this playbook")));
    auto* narrow = new PlaybookBookView(note->title, note->content,
        { new ElegantToneChip(QStringLiteral("LIBRARY"), ElegantTone::neutral) }, {}, footer, page);
    narrow->setFixedSize(700, 560);
    layout->addWidget(narrow);

    caption(QStringLiteral("Playbook without chapters"));
    auto* plain = new PlaybookBookView(QStringLiteral("House rules"),
        QStringLiteral("# House rules\n\nBe kind, be quick, write things down."), {}, {}, nullptr, page);
    plain->setFixedSize(700, 300);
    layout->addWidget(plain);
}
