#include "gallery_window.h"

#include "platform/memory_preferences_store.h"
#include "ui/kit/bound_rules_table.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/clean_chat_list_item.h"
#include "ui/kit/clean_notification_list_item.h"
#include "ui/kit/clean_update_list_item.h"
#include "ui/kit/elegant_accordion.h"
#include "ui/kit/elegant_advisory_card.h"
#include "ui/kit/elegant_banner.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_command_deck.h"
#include "ui/kit/elegant_dropdown_button.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_filter_bar.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/elegant_list_section_card.h"
#include "ui/kit/elegant_page_table.h"
#include "ui/kit/elegant_progress_ring.h"
#include "ui/kit/elegant_radio_row.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_segmented_control.h"
#include "ui/kit/elegant_select.h"
#include "ui/kit/elegant_stat_tile.h"
#include "ui/kit/elegant_switch.h"
#include "ui/kit/elegant_table.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/elegant_waveform.h"
#include "ui/kit/friendly_error_view.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/page_intro_card.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/shimmer_text.h"
#include "ui/kit/surface_verdict_row.h"
#include "ui/kit/tarvenix_card.h"
#include "ui/kit/text_action_button.h"
#include "ui/kit/tracking_surface_tile.h"
#include "ui/kit/walkthrough_step.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include "chat_card_demos.h"
#include "content_demos.h"
#include "library_demos.h"
#include "markdown_demos.h"
#include "overlay_demos.h"
#include "task_demos.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Fills the page with the theme's ground colour.
class PageGround : public KitWidget {
public:
    using KitWidget::KitWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::bg(this));
    }
};

struct Person {
    QString name;
    QString role;
    int tasks;
};

QWidget* flow(std::initializer_list<QWidget*> items, int spacing = 12)
{
    auto* holder = new QWidget;
    auto* layout = new KitFlowLayout(holder, spacing, spacing);
    for (QWidget* w : items)
        layout->addWidget(w);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    holder->setSizePolicy(policy);
    return holder;
}

QWidget* column(std::initializer_list<QWidget*> items, int spacing = 12)
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* w : items)
        layout->addWidget(w);
    return holder;
}

QWidget* twoColumns(QWidget* left, QWidget* right)
{
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    layout->addWidget(left, 1, Qt::AlignTop);
    layout->addWidget(right, 1, Qt::AlignTop);
    return holder;
}

MemoryPreferencesStore& galleryPreferences()
{
    static MemoryPreferencesStore store;
    return store;
}

} // namespace

GalleryWindow::GalleryWindow(QWidget* parent)
    : QWidget(parent)
    , _scope(new ZoomScope)
    , _scroll(new QScrollArea)
{
    setWindowTitle(QStringLiteral("Kit gallery"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new PageGround;
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 10, 16, 10);
    barLayout->addWidget(new KitLabel(QStringLiteral("Kit gallery"), TextSpec { 18, 600, 0.2, 1.4 }));
    barLayout->addStretch(1);
    auto* theme = new ElegantSegmentedControl(
        { { false, QStringLiteral("Light") }, { true, QStringLiteral("Dark") } });
    theme->setSelectedValue(false);
    connect(theme, &ElegantSegmentedControl::valueChosen, this, [this, theme](const QVariant& v) {
        theme->setSelectedValue(v);
        setDark(v.toBool());
    });
    auto* zoom = new ElegantSegmentedControl({ { 1.0, QStringLiteral("100 %") },
        { 1.25, QStringLiteral("125 %") }, { 1.5, QStringLiteral("150 %") } });
    zoom->setSelectedValue(1.0);
    connect(zoom, &ElegantSegmentedControl::valueChosen, this, [this, zoom](const QVariant& v) {
        zoom->setSelectedValue(v);
        setZoom(v.toDouble());
    });
    barLayout->addWidget(theme);
    barLayout->addSpacing(12);
    barLayout->addWidget(zoom);
    outer->addWidget(bar);

    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    auto* scopeLayout = new QVBoxLayout(_scope);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    scopeLayout->addWidget(_scroll);
    outer->addWidget(_scope, 1);
    buildPage();
}

void GalleryWindow::setZoom(qreal factor)
{
    _scope->setFactor(factor);
    // Rebuilt so that every size taken at construction follows the factor.
    buildPage();
}

void GalleryWindow::setDark(bool dark)
{
    ThemeController::instance().setDark(dark);
}

void GalleryWindow::buildPage()
{
    if (_page)
        _scroll->takeWidget()->deleteLater();
    _page = new PageGround;
    _page->setParent(_scope); // so constructors see the zoom in force
    auto* page = new QVBoxLayout(_page);
    const int m = ZoomScope::px(_scope, 24);
    page->setContentsMargins(m, m, m, m);
    page->setSpacing(ZoomScope::px(_scope, 14));
    auto section = [&](const QString& title) {
        page->addSpacing(ZoomScope::px(_scope, 12));
        page->addWidget(new ElegantSectionLabel(title.toUpper()));
    };

    if (chatCardsOnly()) {
        section(QStringLiteral("Chat cards"));
        addChatCardDemos(_page, page);
        page->addStretch(1);
        _scroll->setWidget(_page);
        return;
    }

    // Buttons
    section(QStringLiteral("Buttons"));
    auto* save = new PrimaryButton(QStringLiteral("Save changes"));
    auto* send = new PrimaryButton(QStringLiteral("Send"));
    send->setIcon(KitIcon::send);
    auto* saving = new PrimaryButton(QStringLiteral("Saving…"));
    saving->setEnabled(false);
    auto* disabledText = new TextActionButton(QStringLiteral("Disabled"));
    disabledText->setEnabled(false);
    auto* loading = new CleanButton(QStringLiteral("Connect"));
    loading->setLoading(true);
    auto* cleanDisabled = new CleanButton(QStringLiteral("Disabled"), CleanButtonVariant::secondary);
    cleanDisabled->setEnabled(false);
    auto* active = new ElegantIconButton(KitIcon::filter, QStringLiteral("Filter"));
    active->setActive(true);
    active->setShowDot(true);
    auto* iconOff = new ElegantIconButton(KitIcon::download, QStringLiteral("Download"));
    iconOff->setEnabled(false);
    page->addWidget(flow({ save, send, saving, PrimaryButton::topBar(QStringLiteral("New rule")),
        new TextActionButton(QStringLiteral("Back")),
        new TextActionButton(QStringLiteral("Clear filters"), nullptr, TextActionButtonStyles::accent),
        disabledText }));
    page->addWidget(flow({ new CleanButton(QStringLiteral("Primary")),
        new CleanButton(QStringLiteral("Secondary"), CleanButtonVariant::secondary),
        new CleanButton(QStringLiteral("Outline"), CleanButtonVariant::outline),
        new CleanButton(QStringLiteral("Ghost"), CleanButtonVariant::ghost), loading, cleanDisabled,
        new ElegantIconButton(KitIcon::search, QStringLiteral("Search")), active, iconOff }));

    // Loaders
    section(QStringLiteral("Loaders and progress"));
    auto* ring0 = new ElegantProgressRing;
    ring0->setLabel(QStringLiteral("Not started"));
    auto* ring1 = new ElegantProgressRing;
    ring1->setValue(0.35);
    ring1->setLabel(QStringLiteral("35 % ready"));
    ring1->setRingTooltip(QStringLiteral("7 of 20 steps"));
    auto* ring2 = new ElegantProgressRing;
    ring2->setValue(1.4);
    ring2->setRingColour(QColor::fromRgba(AppTheme::successGreen));
    ring2->setLabel(QStringLiteral("Done"));
    auto* circle = new ShimmerLoader(40);
    circle->setBlockWidth(40);
    circle->setShape(ShimmerLoader::Shape::circle);
    auto* block = new ShimmerLoader(16);
    block->setBlockWidth(220);
    auto* sheen = new ShimmerText(QStringLiteral("Reading your last 30 days of posts…"));
    page->addWidget(flow({ new CircularLoader, ring0, ring1, ring2, circle, block, sheen }, 20));
    auto* wave = new ElegantWaveform;
    wave->setFixedHeight(ZoomScope::px(_scope, 240));
    wave->setActive(true);
    page->addWidget(twoColumns(column({ new ElegantRowSkeleton(2), new ElegantRowSkeleton(4) }), wave));

    // Surfaces
    section(QStringLiteral("Surfaces and cards"));
    auto* plain = new ElegantCard(
        new KitLabel(QStringLiteral("A standard card holds any content.")), CardStyles::standard, nullptr);
    auto* accent
        = new ElegantCard(new KitLabel(QStringLiteral("Tappable, with an accent border and a footer.")),
            CardStyles::lifted, nullptr);
    accent->setAccentColour(QColor::fromRgba(AppTheme::accent));
    accent->setTappable(true);
    accent->setFooter(
        new KitLabel(QStringLiteral("Updated 2m ago"), KitText::captionLight, ink(&AppTheme::txtTertiary)));
    auto* hitl = new ElegantHitlCard(
        column({ new KitLabel(QStringLiteral("Post this reply to @maria?"), TextSpec { 16, 600, 0.2, 1.4 }),
                   new KitLabel(QStringLiteral("I drafted it from your last three answers."), KitText::small,
                       ink(&AppTheme::txtSecondary)) },
            6));
    page->addWidget(twoColumns(column({ plain, accent }), hitl));
    page->addWidget(
        new ElegantStatsRow({ new ElegantStatTile(QStringLiteral("128"), QStringLiteral("Open tasks")),
            new ElegantStatTile(QStringLiteral("12"), QStringLiteral("Due today"), ElegantTone::warning),
            new ElegantStatTile(QStringLiteral("3"), QStringLiteral("Blocked"), ElegantTone::critical),
            new ElegantStatTile(QStringLiteral("94 %"), QStringLiteral("On time"), ElegantTone::success) }));
    page->addWidget(flow({ new ElegantToneChip(QStringLiteral("NEUTRAL"), ElegantTone::neutral),
                             new ElegantToneChip(QStringLiteral("INFO"), ElegantTone::info),
                             new ElegantToneChip(QStringLiteral("SUCCESS"), ElegantTone::success),
                             new ElegantToneChip(QStringLiteral("WARNING"), ElegantTone::warning),
                             new ElegantToneChip(QStringLiteral("CRITICAL"), ElegantTone::critical),
                             new ElegantToneChip(QStringLiteral("SOLID"), ElegantTone::success, true),
                             new ElegantToneChip(QStringLiteral("URGENT"), ElegantTone::critical, true) },
        8));
    page->addWidget(twoColumns(
        column({ new ElegantAdvisoryCard(QStringLiteral("Heads up"),
                     QStringLiteral("Two scheduled posts go out within five minutes."), ElegantTone::warning),
            new ElegantBanner(QStringLiteral("Syncing your calendar can take a minute.")),
            new ElegantBulletRow(QStringLiteral("Replies to reviews within a day")),
            new ElegantBulletRow(QStringLiteral("Flags anything that mentions a refund")) }),
        new ElegantListSectionCard(QStringLiteral("SETUP"),
            { { QStringLiteral("assets/icons/rules.svg"), QStringLiteral("Standing rules"), 4 },
                { QStringLiteral("assets/icons/goals.svg"), QStringLiteral("Goals and strategies"),
                    std::nullopt, true },
                { QStringLiteral("assets/icons/team.svg"), QStringLiteral("Team members") } })));
    TarvenixCard::Content person { QStringLiteral("Maria Gonzales"), QStringLiteral("Volunteer lead"),
        QStringLiteral("Joined in March. Runs the Saturday canvass and the phone bank.") };
    person.actions = { { QStringLiteral("Message"), KitIcon::messageSquare, [] {} },
        { QStringLiteral("Call"), KitIcon::none, [] {} }, { QStringLiteral("Assign"), KitIcon::none, [] {} },
        { QStringLiteral("Remove"), KitIcon::none, [] {} } };
    auto* avatar = new ElegantIconButton(KitIcon::user, QStringLiteral("Maria"));
    page->addWidget(twoColumns(new TarvenixCard(person, avatar),
        new ElegantEmptyState({ QStringLiteral("No documents yet"),
                                  QStringLiteral("Upload a CSV or ask me to draft one."), KitIcon::fileText },
            new PrimaryButton(QStringLiteral("Upload")))));
    page->addWidget(new FriendlyErrorView({ QStringLiteral("Couldn't load your rules"),
        QStringLiteral("The connection dropped. Nothing was lost."), FriendlyErrorAction::retry }));
    galleryPreferences().remove(PageIntroCard::prefsKey(QStringLiteral("gallery")));
    page->addWidget(new PageIntroCard(
        { QStringLiteral("gallery"), QStringLiteral("Documents"),
            QStringLiteral("Everything I wrote for you, ready to edit or share."),
            QStringLiteral("What are your"), QStringLiteral("briefs, reports, price lists") },
        false, nullptr, &galleryPreferences()));
    page->addWidget(new PageIntroCard(
        { QStringLiteral("gallery.sheet"), QStringLiteral("Standing rules"),
            QStringLiteral("The rules I follow without asking."), {}, QStringLiteral("reply to reviews") },
        true, nullptr, &galleryPreferences()));

    // Forms
    section(QStringLiteral("Form controls"));
    auto* name = new ElegantTextField;
    name->setLabel(QStringLiteral("Business name"));
    name->setHint(QStringLiteral("e.g. Corner Bakery"));
    name->setHelperText(QStringLiteral("Shown on your public card."));
    auto* email = new ElegantTextField;
    email->setLabel(QStringLiteral("E-mail"));
    email->setPrefixIcon(KitIcon::mail);
    email->setText(QStringLiteral("not-an-address"));
    email->setErrorText(QStringLiteral("Enter a valid e-mail address"));
    auto* notes = new ElegantTextField;
    notes->setLabel(QStringLiteral("Notes"));
    notes->setLines(3, 5);
    notes->setHint(QStringLiteral("Anything I should know"));
    auto* locked = new ElegantTextField;
    locked->setLabel(QStringLiteral("Workspace id"));
    locked->setText(QStringLiteral("ws_48213"));
    locked->setEnabled(false);
    auto* switchOn = new ElegantSwitch(true, QStringLiteral("Send me a daily digest"));
    connect(switchOn, &ElegantSwitch::toggled, switchOn, &ElegantSwitch::setValue);
    auto* switchOff = new ElegantSwitch(false, QStringLiteral("Weekend alerts"));
    connect(switchOff, &ElegantSwitch::toggled, switchOff, &ElegantSwitch::setValue);
    auto* switchDisabled = new ElegantSwitch(true, QStringLiteral("Managed by your team"));
    switchDisabled->setEnabled(false);
    auto* weekly = new ElegantRadioRow(QStringLiteral("Weekly"), true);
    auto* monthly = new ElegantRadioRow(QStringLiteral("Monthly"));
    connect(weekly, &ElegantRadioRow::activated, this, [weekly, monthly] {
        weekly->setSelected(true);
        monthly->setSelected(false);
    });
    connect(monthly, &ElegantRadioRow::activated, this, [weekly, monthly] {
        weekly->setSelected(false);
        monthly->setSelected(true);
    });
    auto* select = new TypedElegantSelect<QString>({ { QStringLiteral("en"), QStringLiteral("English") },
        { QStringLiteral("es"), QStringLiteral("Spanish") },
        { QStringLiteral("fr"), QStringLiteral("French") } });
    select->setPlaceholder(QStringLiteral("Language"));
    select->setOnChanged([select](const QString& language) { select->setValue(language); });
    auto* segmented = new ElegantSegmentedControl(
        { { 0, QStringLiteral("Day") }, { 1, QStringLiteral("Week") }, { 2, QStringLiteral("Month") } });
    segmented->setSelectedValue(1);
    connect(segmented, &ElegantSegmentedControl::valueChosen, segmented,
        &ElegantSegmentedControl::setSelectedValue);
    auto* filterBar = new ElegantFilterBar;
    auto* channel = new ElegantDropdownButton(QStringLiteral("All channels"));
    channel->setIcon(KitIcon::hash);
    filterBar->addControl(channel);
    filterBar->addControl(new ElegantDropdownButton(QStringLiteral("Last 30 days")));
    filterBar->row()->addStretch(1);
    page->addWidget(twoColumns(column({ name, email, notes, locked }),
        column({ switchOn, switchOff, switchDisabled, weekly, monthly, flow({ select, segmented }),
            filterBar })));

    // List items
    section(QStringLiteral("List items"));
    const QDateTime now = QDateTime::currentDateTime();
    CleanUpdateListItem::Content story { QStringLiteral("City council approves the new market hall"),
        QStringLiteral("The vote passed 7–2. Construction starts in spring and vendors can apply from May."),
        QStringLiteral("news"), QStringLiteral("Mar 3"), {}, QStringLiteral("Local Ledger") };
    story.importance = 9.2;
    story.relevanceReason = QStringLiteral("Your stall is on the shortlist");
    story.developmentCount = 4;
    CleanUpdateListItem::Content video { QStringLiteral("Interview: the bakery that sells out by 9am"),
        QStringLiteral("A short film about the early shift."), QStringLiteral("youtube"),
        QStringLiteral("Feb 27"), QUrl(QStringLiteral("https://example.invalid/thumb.jpg")) };
    video.isVideo = true;
    video.importance = 6.5;
    page->addWidget(
        twoColumns(column({ new CleanChatListItem({ QStringLiteral("Plan the spring launch"),
                                QStringLiteral("I drafted three post ideas and a budget for the ads."),
                                QStringLiteral("assets/icons/conversation.svg"), now.addSecs(-300) }),
                              new CleanNotificationListItem({ QStringLiteral("New review on Google"),
                                  QStringLiteral("“Best croissant in town, friendly staff.”"),
                                  now.addSecs(-7200), false, QStringLiteral("RESPONSE_SUGGESTION") }),
                              new CleanNotificationListItem({ QStringLiteral("Weekly digest is ready"),
                                  QStringLiteral("12 mentions, 3 need a reply."), now.addDays(-3), true,
                                  QStringLiteral("DIGEST_READY") }) },
                       0),
            column({ new CleanUpdateListItem(story), new CleanUpdateListItem(video) })));

    // Tables
    section(QStringLiteral("Tables"));
    auto* table = new ElegantTableOf<Person>;
    table->setTableColumns({ { QStringLiteral("Name"), [](const Person& p) { return p.name; },
                                 [](const Person& p) { return QVariant(p.name); },
                                 ElegantColumnSize::flex(2) },
        { QStringLiteral("Role"), [](const Person& p) { return p.role; }, {}, ElegantColumnSize::content() },
        { QStringLiteral("Open tasks"), [](const Person& p) { return QString::number(p.tasks); },
            [](const Person& p) { return QVariant(p.tasks); }, ElegantColumnSize::fixed(120),
            Qt::AlignRight } });
    QList<Person> people;
    const QStringList roles { QStringLiteral("Owner"), QStringLiteral("Manager"), QStringLiteral("Volunteer"),
        QStringLiteral("Editor") };
    for (int i = 0; i < 1000; ++i)
        people.append(
            { QStringLiteral("Member %1").arg(i + 1, 4, 10, QLatin1Char('0')), roles[i % 4], (i * 37) % 23 });
    table->setItems(people);
    table->setSort(ElegantTableSort { 2, ElegantSortDirection::descending });
    table->applySort(table->sort());
    table->setFixedHeight(ZoomScope::px(_scope, 300));
    auto* pageTable = new ElegantPageTable;
    for (const QString& row :
        { QStringLiteral("Invoices"), QStringLiteral("Bookings"), QStringLiteral("Customers") })
        pageTable->addRow(new KitLabel(row));
    page->addWidget(twoColumns(table,
        column({ pageTable,
            new BoundRulesTable(
                { { QStringLiteral("r1"), QStringLiteral("Reply to every 5-star review with thanks"),
                      QStringLiteral("Reviews"), false },
                    { QStringLiteral("r2"), QStringLiteral("Hide messages that look like spam"),
                        QStringLiteral("Inbox"), true } },
                QStringLiteral("No rules yet.")) })));

    // List controls
    section(QStringLiteral("List controls"));
    auto* search = new KitTextController(_page);
    ElegantListControls::Settings bar;
    bar.searchController = search;
    bar.searchHint = QStringLiteral("Search rules");
    ListControlsDropdown status { QStringLiteral("Any status"),
        { { QStringLiteral("all"), QStringLiteral("Any status"), KitIcon::none, true },
            { QStringLiteral("active"), QStringLiteral("Active") },
            { QStringLiteral("paused"), QStringLiteral("Paused") } } };
    status.icon = KitIcon::filter;
    ListControlsDropdown sort { QStringLiteral("Newest first"),
        { { QStringLiteral("new"), QStringLiteral("Newest first"), KitIcon::none, true },
            { QStringLiteral("old"), QStringLiteral("Oldest first") } } };
    bar.filters = { status };
    bar.sort = sort;
    bar.primaryAction = new PrimaryButton(QStringLiteral("New rule"));
    bar.primaryAction->setIcon(KitIcon::plus);
    page->addWidget(new ElegantListControls(bar));
    auto* deckSearch = new KitTextController(_page);
    ElegantCommandDeck::Settings deck;
    deck.stats = { { QStringLiteral("24"), QStringLiteral("Pending") },
        { QStringLiteral("6"), QStringLiteral("Due today"), QColor::fromRgba(AppTheme::accent) },
        { QStringLiteral("91 %"), QStringLiteral("Approved"), std::nullopt, [] {} } };
    deck.searchController = deckSearch;
    deck.inlineSearch = true;
    deck.filters = { status, sort };
    deck.filtersActive = true;
    deck.actions = { { KitIcon::refresh, QStringLiteral("Refresh"), [] {} },
        { KitIcon::bell, QStringLiteral("Alerts"), [] {}, true } };
    deck.primaryAction = new PrimaryButton(QStringLiteral("Review all"));
    page->addWidget(new ElegantCommandDeck(deck));

    // Layout pieces
    section(QStringLiteral("Accordion and walkthrough"));
    auto* closed
        = new ElegantAccordion(new KitLabel(QStringLiteral("Business hours"), TextSpec { 16, 600, 0.2, 1.4 }),
            new KitLabel(QStringLiteral("Mon–Fri 7:00–18:00, Sat 8:00–14:00")));
    auto* open = new ElegantAccordion(
        new KitLabel(QStringLiteral("What I check before posting"), TextSpec { 16, 600, 0.2, 1.4 }),
        column({ new ElegantBulletRow(QStringLiteral("Spelling and links")),
            new ElegantBulletRow(QStringLiteral("That it matches your tone")) }),
        std::nullopt);
    open->toggle();
    open->setAccentColour(QColor::fromRgba(AppTheme::accent));
    open->setTrailing(new ElegantToneChip(QStringLiteral("2 checks"), ElegantTone::info));
    auto* steps = column(
        { new WalkthroughStep(
              { 1, QStringLiteral("Open the cloud console"), QStringLiteral("console.example.com/iam"),
                  QStringLiteral("Sign in with the account that owns the bucket.") },
              false),
            new WalkthroughStep(
                { 2, QStringLiteral("Create an access key"), {}, QStringLiteral("Give it read access only."),
                    QStringLiteral("You can revoke it at any time.") },
                false),
            new WalkthroughStep(
                { 3, QStringLiteral("Paste the key here"), {}, QStringLiteral("I check it right away.") },
                true) },
        0);
    auto* tiles = column(
        { new TrackingSurfaceTile(
              { QStringLiteral("Storage bucket"), QStringLiteral("invoices-2024"),
                  { QStringLiteral("eu-west-1"), QString(), QStringLiteral("1.2k files") },
                  QStringLiteral("read only") },
              true),
            new TrackingSurfaceTile(
                { QStringLiteral("Event queue"), QStringLiteral("orders"), { QStringLiteral("us-east-1") } },
                false),
            new SurfaceVerdictRow(QStringLiteral("Key accepted"), SurfaceVerdictStatus::passed,
                QStringLiteral("Read access confirmed")),
            new SurfaceVerdictRow(QStringLiteral("Bucket listing"), SurfaceVerdictStatus::failed,
                QStringLiteral("Access denied on invoices-2024")) },
        0);
    page->addWidget(twoColumns(column({ closed, open }), twoColumns(steps, tiles)));

    section(QStringLiteral("Overlays"));
    addOverlayDemos(_page, page);
    section(QStringLiteral("Markdown"));
    addMarkdownDemos(_page, page);
    section(QStringLiteral("Content"));
    addContentDemos(_page, page);
    section(QStringLiteral("Libraries and playbooks"));
    addLibraryDemos(_page, page);
    section(QStringLiteral("Task chips, leader card and icon grid"));
    addTaskDemos(_page, page);
    section(QStringLiteral("Live camera"));
    addCameraDemos(_page, page);
    section(QStringLiteral("Chat cards"));
    addChatCardDemos(_page, page);
    page->addStretch(1);
    _scroll->setWidget(_page);
}

QImage GalleryWindow::renderPage(int width)
{
    _page->setFixedWidth(width);
    // The page settles over several turns of the event loop (markdown lays
    // out in steps, lists load their first page, reveal boxes animate): wait
    // until its height has held still for a while before rendering.
    const auto naturalHeight = [this, width] {
        const int forWidth = _page->heightForWidth(width);
        return forWidth > 0 ? forWidth : _page->sizeHint().height();
    };
    int height = -1;
    int stillPasses = 0;
    QElapsedTimer settling;
    settling.start();
    while (stillPasses < 5 && settling.elapsed() < 5000) {
        _page->adjustSize();
        const int now = naturalHeight();
        if (now != height) {
            height = now;
            _page->resize(width, height);
            stillPasses = 0;
        } else {
            ++stillPasses;
        }
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(40);
    }
    QImage image(_page->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(AppTheme::bg(_page));
    _page->render(&image);
    _page->setMinimumWidth(0);
    _page->setMaximumWidth(QWIDGETSIZE_MAX);
    return image;
}
