#include "features/onboarding_goals/goals_beat_page.h"

#include "features/onboarding_goals/connect_beat_parts.h"
#include "shell/onboarding_chrome_shell.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/kit/turning_chevron.h"
#include "ui/onboarding/onboarding_progress_strip.h"
#include "ui/onboarding/plan_check_box.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// A rounded box with a fill and an optional border, that can be clicked.
// The colours are read when it paints, so a change of theme shows at once;
// restyle() blends from the colours it showed to the new ones.
class GoalsBeatBox : public QWidget {
public:
    using Colour = std::function<QColor(const QWidget* box)>;
    std::function<void()> onClick;
    Colour fill;
    Colour border;

    explicit GoalsBeatBox(QWidget* parent = nullptr)
        : QWidget(parent)
    { }

    // Takes new colours over `durationMs` (0: at once).
    void restyle(Colour newFill, Colour newBorder, int durationMs)
    {
        _fromFill = shownFill();
        _fromBorder = shownBorder();
        fill = std::move(newFill);
        border = std::move(newBorder);
        if (!_blend) {
            _blend = new QVariantAnimation(this);
            _blend->setObjectName(QStringLiteral("goals-box-restyle"));
            _blend->setStartValue(0.0);
            _blend->setEndValue(1.0);
            connect(_blend, &QVariantAnimation::valueChanged, this, [this] { update(); });
        }
        _blend->stop();
        _blend->setDuration(durationMs);
        if (durationMs > 0)
            _blend->start();
        update();
    }
    bool restyling() const { return _blend && _blend->state() != QAbstractAnimation::Stopped; }
    QColor shownFill() const { return shown(_fromFill, fill); }
    QColor shownBorder() const { return shown(_fromBorder, border); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor inside = shownFill();
        const QColor edge = shownBorder();
        p.setBrush(inside);
        p.setPen(edge.alpha() > 0 ? QPen(edge, 1) : Qt::NoPen);
        const qreal r = ZoomScope::px(this, 8);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (onClick && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onClick();
    }

private:
    QColor shown(const QColor& from, const Colour& to) const
    {
        QColor now = to ? to(this) : QColor(Qt::transparent);
        if (!now.isValid())
            now = Qt::transparent;
        if (!restyling())
            return now;
        // From a clear colour only the alpha moves, so the blend does not
        // pass through black.
        QColor start = from.alpha() ? from : QColor(now.red(), now.green(), now.blue(), 0);
        const QColor end = now.alpha() ? now : QColor(start.red(), start.green(), start.blue(), 0);
        return AppTheme::mix(start, end, _blend->currentValue().toReal());
    }

    QColor _fromFill = Qt::transparent;
    QColor _fromBorder = Qt::transparent;
    QVariantAnimation* _blend = nullptr;
};

QHBoxLayout* goalsBeatRow(QWidget* host, int gap, int pad)
{
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(pad, pad, pad, pad);
    row->setSpacing(ZoomScope::px(host, gap));
    return row;
}

QColor goalsBeatOrange(const QWidget* context, qreal alpha)
{
    return AppTheme::withAlpha(AppTheme::accentText(context, QColor(AppTheme::accent)), alpha);
}

// The page's dark orange, adapted to the theme: the links and the picked
// count.
QColor goalsBeatDarkOrange(const QWidget* context)
{
    return AppTheme::accentText(context, QColor(AppTheme::accentGradientEnd));
}

TextActionButtonStyle goalsBeatLinkStyle()
{
    TextActionButtonStyle style = TextActionButtonStyles::accent;
    style.content = ink(&goalsBeatDarkOrange);
    return style;
}

GoalsBeatBox::Colour goalsBeatOrangeAt(qreal alpha)
{
    return [alpha](const QWidget* box) { return goalsBeatOrange(box, alpha); };
}

GoalsBeatBox::Colour goalsBeatThemed(QColor (*colour)(const QWidget*))
{
    return [colour](const QWidget* box) { return colour(box); };
}

GoalsBeatBox::Colour goalsBeatFixed(QColor colour)
{
    return [colour](const QWidget*) { return colour; };
}

// A band of the page with its gap below it: shown and hidden with the
// band, so a hidden band leaves no gap behind.
QWidget* goalsBeatBand(QWidget* band, int gapBelowPx, const QString& name)
{
    auto* host = new QWidget;
    host->setObjectName(name);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, gapBelowPx);
    layout->setSpacing(0);
    layout->addWidget(band);
    return host;
}

} // namespace

OnboardingGoalsPage::OnboardingGoalsPage(GoalsBeatServices services, const QString&, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("OnboardingGoalsPage"));
    _services.presenter = _services.presenter.orKitOver(this);
    _vm = new GoalsBeatViewModel(_services, _services.navigationFor(this), this);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The page's own skeleton, 24 pixels down: still blocks in the outline
    // of the title, the sections and their cards.
    auto* skeleton = new QWidget;
    skeleton->setObjectName(QStringLiteral("goals-skeleton"));
    auto* skeletonLayout = new QVBoxLayout(skeleton);
    skeletonLayout->setContentsMargins(0, ZoomScope::px(this, 24), 0, 0);
    skeletonLayout->setSpacing(ZoomScope::px(this, 12));
    const auto skeletonLine = [this, skeletonLayout](int width, int height) {
        auto* line = new GoalsBeatBox;
        line->fill = goalsBeatThemed(&AppTheme::bgSecondary);
        line->setFixedSize(ZoomScope::px(this, width), ZoomScope::px(this, height));
        skeletonLayout->addWidget(line, 0, Qt::AlignLeft);
    };
    const auto skeletonCards = [this, skeletonLayout](int count) {
        for (int i = 0; i < count; ++i) {
            auto* card = new GoalsBeatBox;
            card->fill
                = [](const QWidget* box) { return AppTheme::withAlpha(AppTheme::bgSecondary(box), 0.6); };
            card->border = goalsBeatThemed(&AppTheme::bdrLight);
            card->setFixedHeight(ZoomScope::px(this, 96));
            skeletonLayout->addWidget(card);
        }
    };
    skeletonLine(280, 28);
    skeletonLine(400, 14);
    skeletonLine(140, 14);
    skeletonCards(3);
    skeletonLine(120, 14);
    skeletonCards(2);
    _skeleton = skeleton;

    // The waiting state while proposals are personalised.
    _crafting = new QWidget;
    auto* crafting = new QVBoxLayout(_crafting);
    crafting->setContentsMargins(0, ZoomScope::px(this, 40), 0, ZoomScope::px(this, 40));
    crafting->setSpacing(ZoomScope::px(this, 24));
    auto* craftingText
        = new KitLabel(QStringLiteral("Reading everything I have learned about you to draft goals "
                                      "worth chasing. Give me a moment."),
            KitText::title, ink(&AppTheme::txtPrimary));
    craftingText->setAlignment(Qt::AlignCenter);
    crafting->addWidget(craftingText);
    auto* bar = new ShimmerLoader(4);
    bar->setBlockWidth(200);
    bar->setBorderRadius(2);
    crafting->addWidget(bar, 0, Qt::AlignCenter);

    // Both wait in the loading face: the skeleton while the state is read,
    // the crafting line while the proposals are drafted.
    auto* waiting = new QWidget;
    auto* waitingColumn = new QVBoxLayout(waiting);
    waitingColumn->setContentsMargins(0, 0, 0, 0);
    waitingColumn->setSpacing(0);
    waitingColumn->addWidget(_skeleton);
    waitingColumn->addWidget(_crafting);
    waitingColumn->addStretch(1);

    // The proposals.
    _body = new QWidget;
    auto* body = new QVBoxLayout(_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    _title = new KitLabel({}, KitText::heading, ink(&AppTheme::txtPrimary));
    body->addWidget(_title);
    body->addSpacing(ZoomScope::px(this, 6));
    body->addWidget(
        new KitLabel(QStringLiteral("These are based on what you told me. Pick the ones that matter "
                                    "to you, and add any of your own at the bottom."),
            KitText::small, ink(&AppTheme::txtSecondary)));
    body->addSpacing(ZoomScope::px(this, 24));

    auto* banner = new GoalsBeatBox;
    banner->fill = goalsBeatThemed(&AppTheme::bgSecondary);
    auto* bannerRow = goalsBeatRow(banner, 8, ZoomScope::px(this, 12));
    bannerRow->addWidget(new KitIconView(KitIcon::sparkles, 16, ink(&AppTheme::txtTertiary)));
    bannerRow->addWidget(new KitLabel(QStringLiteral("Starting points while I keep working on yours."),
                             KitText::small, ink(&AppTheme::txtTertiary)),
        1);
    _banner = goalsBeatBand(banner, ZoomScope::px(this, 12), QStringLiteral("goals-banner"));
    body->addWidget(_banner);

    auto* fresh = new GoalsBeatBox;
    fresh->fill = goalsBeatFixed(AppTheme::withAlpha(QColor(AppTheme::accent), 0.08));
    fresh->border = goalsBeatFixed(AppTheme::withAlpha(QColor(AppTheme::accent), 0.20));
    auto* freshRow = goalsBeatRow(fresh, 8, ZoomScope::px(this, 12));
    freshRow->addWidget(new KitIconView(KitIcon::sparkles, 16, ink(&goalsBeatDarkOrange)));
    freshRow->addWidget(new KitLabel(QStringLiteral("Fresher suggestions are ready."), KitText::small,
                            ink(&AppTheme::txtSecondary)),
        1);
    auto* showThem = new TextActionButton(QStringLiteral("Show them"), nullptr, goalsBeatLinkStyle());
    connect(showThem, &TextActionButton::activated, _vm, &GoalsBeatViewModel::applyFreshSuggestions);
    freshRow->addWidget(showThem);
    _fresh = goalsBeatBand(fresh, ZoomScope::px(this, 16), QStringLiteral("goals-fresh"));
    body->addWidget(_fresh);

    auto* empty = new ElegantCard(CardStyles::standard);
    empty->bodyLayout()->setSpacing(ZoomScope::px(this, 6));
    empty->bodyLayout()->addWidget(new KitIconView(KitIcon::target, 20, ink(&AppTheme::txtTertiary)));
    empty->bodyLayout()->addWidget(new KitLabel(QStringLiteral("No suggestions yet"), KitText::title));
    empty->bodyLayout()->addWidget(
        new KitLabel(QStringLiteral("Add your own goals below and we will get started."), KitText::small,
            ink(&AppTheme::txtSecondary)));
    auto* emptyHost = new QWidget;
    auto* emptyLayout = new QVBoxLayout(emptyHost);
    emptyLayout->setContentsMargins(0, 0, 0, ZoomScope::px(this, 16));
    emptyLayout->addWidget(empty);
    _emptyNote = emptyHost;
    body->addWidget(_emptyNote);

    _sections = new QWidget;
    _sectionsLayout = new QVBoxLayout(_sections);
    _sectionsLayout->setContentsMargins(0, 0, 0, 0);
    _sectionsLayout->setSpacing(0);
    body->addWidget(_sections);

    _customRows = new QWidget;
    _customLayout = new QVBoxLayout(_customRows);
    _customLayout->setContentsMargins(0, 0, 0, ZoomScope::px(this, 8));
    _customLayout->setSpacing(ZoomScope::px(this, 8));
    body->addWidget(_customRows);

    auto* add = new GoalsBeatBox;
    add->fill = goalsBeatThemed(&AppTheme::bgSecondary);
    add->border = goalsBeatThemed(&AppTheme::bdrLight);
    auto* addRow = goalsBeatRow(add, 8, ZoomScope::px(this, 8));
    addRow->addWidget(new KitIconView(KitIcon::plus, 16, ink(&AppTheme::txtTertiary)));
    _addInput = new ElegantTextField;
    _addInput->setHint(QStringLiteral("Add your own goal in plain words"));
    addRow->addWidget(_addInput, 1);
    auto* addButton = new TextActionButton(QStringLiteral("Add"), nullptr, goalsBeatLinkStyle());
    addRow->addWidget(addButton);
    connect(_addInput, &ElegantTextField::textChanged, _vm, &GoalsBeatViewModel::setCustomText);
    connect(_addInput, &ElegantTextField::submitted, _vm, &GoalsBeatViewModel::addCustomItem);
    connect(addButton, &TextActionButton::activated, _vm, &GoalsBeatViewModel::addCustomItem);
    _addField = goalsBeatBand(add, ZoomScope::px(this, 16), QStringLiteral("goals-add"));
    body->addWidget(_addField);

    auto* cap = new GoalsBeatBox;
    cap->fill = goalsBeatThemed(&AppTheme::bgSecondary);
    auto* capRow = goalsBeatRow(cap, 8, ZoomScope::px(this, 12));
    capRow->addWidget(new KitIconView(KitIcon::info, 16, ink(&AppTheme::txtTertiary)));
    capRow->addWidget(
        new KitLabel(QStringLiteral("Starting with a few focused goals works better. You can add more "
                                    "once we get going."),
            KitText::small, ink(&AppTheme::txtSecondary)),
        1);
    _softCap = goalsBeatBand(cap, ZoomScope::px(this, 12), QStringLiteral("goals-soft-cap"));
    body->addWidget(_softCap);

    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("goals-footer"));
    auto* footerRow = goalsBeatRow(footer, 12, 0);
    _status = new KitLabel({}, KitText::small, ink(&AppTheme::txtTertiary));
    footerRow->addWidget(_status, 1, Qt::AlignVCenter);
    _continue = new PrimaryButton(QStringLiteral("Continue"));
    connect(_continue, &PrimaryButton::activated, _vm, &GoalsBeatViewModel::onContinue);
    footerRow->addWidget(_continue, 0, Qt::AlignVCenter);
    body->addWidget(footer);
    body->addSpacing(ZoomScope::px(this, 24));
    _faces = new LoadFaces(_body);
    _faces->setLoadingFace(waiting);
    _faces->setFailedTitle(QStringLiteral("We couldn't load your goal suggestions."));
    _faces->setRetryLabel(QStringLiteral("Retry"));
    connect(_faces, &LoadFaces::retryRequested, _vm, &GoalsBeatViewModel::retry);
    column->addWidget(_faces);
    column->addStretch(1);

    OnboardingProgressStrip::Options strip;
    strip.api = _services.walkerApi();
    strip.userName = _services.currentUserName();
    strip.beatId = QStringLiteral("goal-proposal");
    _strip = new OnboardingProgressStrip(strip);
    OnboardingChromeShell::Options frame;
    frame.progressStrip = _strip;
    frame.showBack = true;
    frame.showSkipAction = true;
    // Back steps to the beat before (the walker would only open the current
    // beat again, a later page).
    frame.beatId = QStringLiteral("goal-proposal");
    connect_parts::mountInChrome(this, content, frame);

    connect(_vm, &ViewModel::changed, this, &OnboardingGoalsPage::render);
    render();
    _vm->start();
}

OnboardingGoalsPage::~OnboardingGoalsPage() = default;

void OnboardingGoalsPage::styleCountPill(QWidget* pill, int picked, int total)
{
    auto* box = static_cast<GoalsBeatBox*>(pill);
    box->fill = picked > 0 ? GoalsBeatBox::Colour(
                    [](const QWidget* b) { return AppTheme::accentBgTint(b, QColor(AppTheme::accent)); })
                           : goalsBeatThemed(&AppTheme::bgSecondary);
    auto* text = box->findChild<KitLabel*>();
    text->setText(
        picked > 0 ? QStringLiteral("%1 of %2 picked").arg(picked).arg(total) : QString::number(total));
    text->setInk(picked > 0 ? ink(&goalsBeatDarkOrange) : ink(&AppTheme::txtTertiary));
    box->update();
}

QWidget* OnboardingGoalsPage::sectionHeader(const QString& label, int total, int picked, bool expanded,
    bool wasExpanded, std::function<void()> toggle)
{
    auto* header = new GoalsBeatBox;
    header->onClick = std::move(toggle);
    header->setCursor(Qt::PointingHandCursor);
    auto* row = goalsBeatRow(header, 8, ZoomScope::px(this, 4));
    row->addWidget(
        new KitLabel(label, KitText::captionSemiBold.withWeight(700), ink(&AppTheme::txtSecondary)));
    // The count's pill: orange once something in the section is picked.
    auto* pill = new GoalsBeatBox;
    pill->setObjectName(QStringLiteral("goals-section-count"));
    auto* pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(
        ZoomScope::px(this, 8), ZoomScope::px(this, 2), ZoomScope::px(this, 8), ZoomScope::px(this, 2));
    pillRow->addWidget(new KitLabel({}, KitText::captionSemiBold));
    styleCountPill(pill, picked, total);
    row->addWidget(pill);
    row->addStretch(1);
    // Down while open, a quarter turn back (pointing right) while shut; a
    // section just toggled swings from where it was.
    const auto turnFor = [](bool open) { return open ? 0.0 : -90.0; };
    auto* chevron
        = new TurningChevron({ KitIcon::chevronDown, 16 }, ink(&AppTheme::txtTertiary), turnFor(wasExpanded));
    chevron->setObjectName(QStringLiteral("goals-section-chevron"));
    chevron->turnTo(turnFor(expanded), wasExpanded != expanded);
    row->addWidget(chevron);
    return header;
}

QWidget* OnboardingGoalsPage::proposalCard(const GoalProposalItem& item, const QString& key, bool shaded)
{
    auto* card = new GoalsBeatBox;
    card->setCursor(Qt::PointingHandCursor);
    card->setProperty("shaded", shaded);
    QPointer<GoalsBeatViewModel> vm(_vm);
    card->onClick = [vm, key] {
        if (vm)
            vm->toggleKey(key);
    };
    auto* row = goalsBeatRow(card, 12, ZoomScope::px(this, 12));
    auto* box = new PlanCheckBox;
    connect(box, &PlanCheckBox::toggled, _vm, [vm, key] {
        if (vm)
            vm->toggleKey(key);
    });
    row->addWidget(box, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ZoomScope::px(this, 4));
    texts->addWidget(new KitLabel(item.title, KitText::subtitle.withWeight(600), ink(&AppTheme::txtPrimary)));
    if (item.rationale && !item.rationale->isEmpty())
        texts->addWidget(new KitLabel(*item.rationale, KitText::small, ink(&AppTheme::txtSecondary)));
    if (item.metric && !item.metric->isEmpty()) {
        auto* metric = new QWidget;
        metric->setObjectName(QStringLiteral("metric"));
        auto* line = new QHBoxLayout(metric);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(ZoomScope::px(this, 6));
        line->addWidget(
            new KitIconView(KitIcon::target, 14, ink(&AppTheme::txtTertiary)), 0, Qt::AlignVCenter);
        line->addWidget(new KitLabel(QStringLiteral("Measured by ") + *item.metric, KitText::small,
                            ink(&AppTheme::txtTertiary)),
            1);
        texts->addWidget(metric);
    }
    row->addLayout(texts, 1);
    _cards.append({ key, box, card });
    return card;
}

void OnboardingGoalsPage::rebuildSections()
{
    _cards.clear();
    _pills.clear();
    while (QLayoutItem* item = _sectionsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    while (QLayoutItem* item = _customLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const GoalsBeatState& s = _vm->state();
    QPointer<GoalsBeatViewModel> vm(_vm);
    const auto addSection = [&](const QString& label, const QList<GoalProposalItem>& items, int group,
                                bool expanded, bool wasExpanded, std::function<void()> toggle, auto keyOf) {
        auto* section = new QWidget;
        auto* layout = new QVBoxLayout(section);
        layout->setContentsMargins(0, 0, 0, ZoomScope::px(this, 16));
        layout->setSpacing(ZoomScope::px(this, 8));
        QWidget* header
            = sectionHeader(label, int(items.size()), 0, expanded, wasExpanded, std::move(toggle));
        _pills.append({ group, header->findChild<QWidget*>(QStringLiteral("goals-section-count")) });
        layout->addWidget(header);
        if (expanded) {
            for (int i = 0; i < items.size(); ++i)
                layout->addWidget(proposalCard(items[i], keyOf(i), i % 2 == 1));
        }
        _sectionsLayout->addWidget(section);
    };
    // Sections keep their positions while only their open state changes.
    const bool sameGroups = _built && _builtGroups.size() == s.groups.size();
    for (int g = 0; g < s.groups.size(); ++g) {
        const bool open = !s.collapsedGroups.contains(g);
        addSection(
            s.groups[g].subjectLabel, s.groups[g].proposals, g, open,
            sameGroups ? !_builtCollapsed.contains(g) : open,
            [vm, g] {
                if (vm)
                    vm->toggleGroupCollapsed(g);
            },
            [g](int i) { return goals_beat::groupKey(g, i); });
    }
    if (!s.ungrouped.isEmpty()) {
        addSection(
            QStringLiteral("For you"), s.ungrouped, -1, !s.ungroupedCollapsed,
            _built && !_builtUngrouped.isEmpty() ? !_builtUngroupedCollapsed : !s.ungroupedCollapsed,
            [vm] {
                if (vm)
                    vm->toggleUngroupedCollapsed();
            },
            [](int i) { return goals_beat::ungroupedKey(i); });
    }
    for (int i = 0; i < s.custom.size(); ++i) {
        auto* row = new GoalsBeatBox;
        row->fill = goalsBeatOrangeAt(0.06);
        row->border = goalsBeatOrangeAt(0.24);
        auto* layout = goalsBeatRow(row, 12, ZoomScope::px(this, 12));
        auto* box = new PlanCheckBox;
        box->setState(true, true);
        layout->addWidget(box, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->addWidget(new KitLabel(s.custom[i], KitText::subtitle.withWeight(600)));
        texts->addWidget(
            new KitLabel(QStringLiteral("Added by you"), KitText::captionLight, ink(&AppTheme::txtTertiary)));
        layout->addLayout(texts, 1);
        auto* remove = new TextActionButton(QString());
        remove->setIcon(KitIcon::close);
        remove->setAccessibleName(QStringLiteral("Remove"));
        connect(remove, &TextActionButton::activated, _vm, [vm, i] {
            if (vm)
                vm->removeCustomItem(i);
        });
        layout->addWidget(remove, 0, Qt::AlignTop);
        _customLayout->addWidget(row);
    }
    _cardCount = int(_cards.size());
    _builtGroups = s.groups;
    _builtUngrouped = s.ungrouped;
    _builtCollapsed = s.collapsedGroups;
    _builtUngroupedCollapsed = s.ungroupedCollapsed;
    _builtCustom = s.custom;
    _built = true;
}

void OnboardingGoalsPage::render()
{
    const GoalsBeatState& s = _vm->state();
    const bool loading = !s.load.isSettled() || s.redirecting;
    const bool crafting = !loading && _vm->showsCrafting();
    const bool error = !loading && !crafting && _vm->showsError();
    const bool body = !loading && !crafting && !error;
    _skeleton->setVisible(loading);
    _crafting->setVisible(crafting);
    if (loading || crafting)
        _faces->setLoading();
    else if (error)
        _faces->setFailed(s.load.error());
    if (s.progress)
        _strip->setProgress(s.progress);
    if (!body)
        return;
    _faces->showContent();

    _title->setText(s.title);
    _banner->setVisible(s.personalizingBanner);
    _fresh->setVisible(s.freshAvailable);
    _emptyNote->setVisible(s.groups.isEmpty() && s.ungrouped.isEmpty());
    if (!_built || _builtGroups != s.groups || _builtUngrouped != s.ungrouped
        || _builtCollapsed != s.collapsedGroups || _builtUngroupedCollapsed != s.ungroupedCollapsed
        || _builtCustom != s.custom)
        rebuildSections();
    // Only the cards whose tick changed are drawn again.
    for (CardBinding& card : _cards) {
        const bool selected = s.selected.contains(card.key);
        if (card.shown == int(selected))
            continue;
        const bool firstDrawing = card.shown < 0;
        card.shown = int(selected);
        card.box->setState(selected, false);
        auto* box = static_cast<GoalsBeatBox*>(card.card);
        const bool shaded = box->property("shaded").toBool();
        // A first drawing is at once; a tick blends over 150 ms.
        box->restyle(selected ? goalsBeatOrangeAt(0.06)
                : shaded
                ? GoalsBeatBox::Colour([](const QWidget* b) { return AppTheme::subtleOverlay(b, 0.04); })
                : GoalsBeatBox::Colour(),
            selected ? goalsBeatOrangeAt(0.24) : GoalsBeatBox::Colour(),
            firstDrawing ? 0 : proposalRestyleMs);
        if (QWidget* metric = box->findChild<QWidget*>(QStringLiteral("metric"))) {
            const KitInk colour = selected ? ink(&goalsBeatDarkOrange) : ink(&AppTheme::txtTertiary);
            metric->findChild<KitIconView*>()->setInk(colour);
            metric->findChild<KitLabel*>()->setInk(colour);
        }
    }
    for (const PillBinding& pill : std::as_const(_pills)) {
        if (!pill.pill)
            continue;
        const int total
            = pill.group < 0 ? int(s.ungrouped.size()) : int(s.groups[pill.group].proposals.size());
        const int picked = pill.group < 0 ? _vm->selectedInUngrouped() : _vm->selectedInGroup(pill.group);
        styleCountPill(pill.pill, picked, total);
    }
    if (_addInput->text() != s.customText)
        _addInput->setText(s.customText);
    _addField->setVisible(s.allowCustom);
    _softCap->setVisible(_vm->showsSoftCap());
    _status->setText(_vm->footerStatus());
    const bool emphasised = _vm->canContinue() && !s.submitting();
    _status->setInk(emphasised ? ink(&AppTheme::txtSecondary) : ink(&AppTheme::txtTertiary));
    _status->setTextSpec(emphasised ? KitText::small.withWeight(500) : KitText::small);
    _continue->setText(s.submitting() ? QStringLiteral("Saving...") : QStringLiteral("Continue"));
    _continue->setBusy(s.submitting());
    // A focused button that is disabled hands its focus on down the chain,
    // and the scroll view would jump to wherever that lands (the top of the
    // page): let go of the focus first, so the page stays where it is.
    if (!_vm->canContinue() && _continue->hasFocus())
        _continue->clearFocus();
    _continue->setEnabled(_vm->canContinue());
}
