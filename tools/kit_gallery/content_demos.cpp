#include "content_demos.h"

#include "base/async.h"
#include "shell/rejection_indicator.h"
#include "ui/content/add_widget_entry_point.h"
#include "ui/content/calendar_event_card.h"
#include "ui/content/document_picker_sheet.h"
#include "ui/content/elegant_calendar_widget.h"
#include "ui/content/loading_placeholders.h"
#include "ui/content/media_carousel.h"
#include "ui/content/paginated_list_view.h"
#include "ui/content/pagination_footer.h"
#include "ui/content/question_card.h"
#include "ui/content/widget_settings_sheet.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"

#include <QCoro/QCoroTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <chrono>

void addContentDemos(QWidget* page, QVBoxLayout* layout)
{
    // A paged list over a simulated server of 120 rows, 25 per page.
    auto fetch = [](int pageNumber, int limit) -> QCoro::Task<PaginatedResponse<QString>> {
        QTimer delay;
        delay.setSingleShot(true);
        delay.start(std::chrono::milliseconds(400));
        co_await delay;
        PaginatedResponse<QString> r;
        const int first = (pageNumber - 1) * limit;
        for (int i = first; i < qMin(first + limit, 120); ++i)
            r.items.append(QStringLiteral("Row %1").arg(i + 1));
        r.pagination.page = pageNumber;
        r.pagination.limit = limit;
        r.pagination.total = 120;
        r.pagination.hasNext = first + limit < 120;
        co_return r;
    };
    auto paint
        = [page](QPainter& p, const QRect& rect, const QString& item, int, const PagedRowState& state) {
              if (state.hovered)
                  p.fillRect(rect, page->palette().midlight());
              p.setPen(page->palette().text().color());
              p.drawText(rect.adjusted(16, 0, -16, 0), Qt::AlignVCenter, item);
          };
    auto list = new PaginatedListView<QString>(fetch, paint, [](const QString&, int, int) { return 44; });
    list->setEmptyState(new QLabel(QStringLiteral("Nothing yet")));
    list->setMinimumHeight(320);
    layout->addWidget(list);

    auto footer = new PaginationFooter(4, 20, page);
    QObject::connect(footer, &PaginationFooter::pageSelected, footer,
        [footer](int selected) { footer->setPages(selected, 20); });
    layout->addWidget(footer);
    layout->addWidget(new ShimmerListItem(3, page));
    layout->addWidget(new TrackerItemSkeleton(page));

    QuestionCardSpec multi;
    multi.kind = QuestionCardKind::multiSelect;
    multi.question = QStringLiteral("Which channels should I watch?");
    multi.rationale = QStringLiteral("Pick the ones you use most.");
    multi.options
        = { { QStringLiteral("x"), QStringLiteral("X") }, { QStringLiteral("yt"), QStringLiteral("YouTube") },
              { QStringLiteral("news"), QStringLiteral("News") } };
    multi.maxSelections = 2;
    multi.allowFreeText = true;
    layout->addWidget(new QuestionCard(multi, {}, page));
    QuestionCardSpec confirm;
    confirm.kind = QuestionCardKind::confirmation;
    confirm.question = QStringLiteral("Send the summary now?");
    layout->addWidget(new QuestionCard(confirm, {}, page));

    // Month calendar with a few events, and one event card.
    QList<TrackedEvent> events;
    const QDateTime now = QDateTime::currentDateTime();
    const EventType types[]
        = { EventType::meeting, EventType::deadline, EventType::religious, EventType::contentPost };
    for (int i = 0; i < 6; ++i) {
        TrackedEvent e;
        e.id = QString::number(i);
        e.title = QStringLiteral("Demo event %1").arg(i + 1);
        e.date = now.addDays(i % 3);
        e.type = types[i % 4];
        events.append(e);
    }
    layout->addWidget(new ElegantCalendarWidget({ now, events, {}, {}, std::nullopt, std::nullopt }, page));
    TrackedEvent cardEvent = events.first();
    cardEvent.description = QStringLiteral("Quarterly planning with the team.");
    layout->addWidget(new CalendarEventCard(cardEvent, {}, page));

    // A media strip of a picture, a broken picture and a video.
    layout->addWidget(new MediaCarousel(
        { { MediaAssetType::image, QStringLiteral(":/missing.png"), {}, {} },
            { MediaAssetType::image, QString(), {}, {} },
            { MediaAssetType::video, QStringLiteral("https://example.invalid/v.mp4"), {}, {} } },
        {}, QSize(48, 48), 8, page));

    // The document picker over a simulated library, the widget settings
    // sheet over a simulated server (it fails once, then saves) and the
    // add-widget entry with a stand-in chat.
    auto row = new QHBoxLayout;
    auto pickButton = new PrimaryButton(QStringLiteral("Bring a document"), page);
    QObject::connect(pickButton, &PrimaryButton::activated, page, [page] {
        DocumentFetch library = [](QStringList) -> QCoro::Task<QList<Document>> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(400));
            QList<Document> docs;
            const QDateTime now = QDateTime::currentDateTime();
            const char* names[] = { "q3-report.csv", "Plan.MD", "budget.xlsx", "deck.pptx", "notes.txt" };
            for (int i = 0; i < 5; ++i) {
                Document d;
                d.id = QString::number(i);
                d.fileName = QString::fromLatin1(names[i]);
                d.createdAt = now.addSecs(-i * 5000);
                if (i == 2)
                    d.summary = QStringLiteral("Holds the Q3 numbers");
                docs.append(d);
            }
            co_return docs;
        };
        runDetached(DocumentPickerSheet::show(
            page, library, [](const BoundArtifact& a) { qInfo("picked %s", qPrintable(a.fileName)); }));
    });
    row->addWidget(pickButton);
    auto tuneButton = new PrimaryButton(QStringLiteral("Tune a widget"), page);
    QObject::connect(tuneButton, &PrimaryButton::activated, page, [page] {
        auto attempts = std::make_shared<int>(0);
        WidgetSave server = [attempts](QString, Json) -> QCoro::Task<WidgetSaveReply> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(600));
            if ((*attempts)++ == 0)
                co_return WidgetSaveReply { 422, Json { { "message", "Focus is too vague" } } };
            co_return WidgetSaveReply { 200, Json::object() };
        };
        WidgetSettings settings { QStringLiteral("demo"), QStringLiteral("spikes in mortality"), std::nullopt,
            WidgetSubject { QStringLiteral("s1"), QStringLiteral("Shed 4") } };
        if (page->window()->width() >= 600)
            runDetached(WidgetSettingsSheet::showOnDesktop(page, settings, server));
        else
            runDetached(WidgetSettingsSheet::showOnMobile(page, settings, server));
    });
    row->addWidget(tuneButton);
    row->addWidget(new AddWidgetEntryPoint(
        [](const AddWidgetChatOptions& options) -> QWidget* {
            auto label = new QLabel(options.composerHint);
            label->setAlignment(Qt::AlignCenter);
            return label;
        },
        [] { qInfo("add-widget modal closed"); }, page));
    row->addStretch(1);
    layout->addLayout(row);

    // The rejection mark of an ad row: hover for the reason, click for the details.
    auto* rejected = new QHBoxLayout;
    rejected->setSpacing(8);
    rejected->addWidget(new KitLabel(
        QStringLiteral("Spring sale \u2014 carousel"), KitText::small, ink(&AppTheme::txtPrimary), page));
    AdRejection rejection;
    rejection.plainEnglish = QStringLiteral("The headline makes a claim the platform does not allow.");
    rejection.suggestedAction = QStringLiteral("Say what the product does, not what it cures.");
    rejection.platformReason = QStringLiteral("AD_POLICY_HEALTH_CLAIM");
    rejected->addWidget(new RejectionIndicator(rejection, page), 0, Qt::AlignVCenter);
    rejected->addStretch(1);
    layout->addLayout(rejected);
}
