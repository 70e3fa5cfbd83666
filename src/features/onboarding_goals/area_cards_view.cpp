#include "features/onboarding_goals/area_cards_view.h"

#include "features/onboarding_goals/area_cards_view_model.h"
#include "ui/kit/elegant_accordion.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_tooltip.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/plan_check_box.h"
#include "ui/onboarding/plan_tap_line.h"
#include "ui/onboarding/plan_wording.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace area_cards_view {
QString sourcesLabel(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 source") : QString::number(count) + QStringLiteral(" sources");
}

QString rulesLabel(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 rule") : QString::number(count) + QStringLiteral(" rules");
}

QString researchSentence(const QStringList& kinds)
{
    static const QHash<QString, QString> names { { QStringLiteral("news"), QStringLiteral("news") },
        { QStringLiteral("twitter"), QStringLiteral("X") },
        { QStringLiteral("youtube"), QStringLiteral("YouTube") },
        { QStringLiteral("keyword"), QStringLiteral("keywords") },
        { QStringLiteral("instagram"), QStringLiteral("Instagram") },
        { QStringLiteral("facebook"), QStringLiteral("Facebook") },
        { QStringLiteral("linkedin"), QStringLiteral("LinkedIn") },
        { QStringLiteral("reddit"), QStringLiteral("Reddit") },
        { QStringLiteral("calendar"), QStringLiteral("calendar") } };
    QStringList shown;
    for (const QString& kind : kinds) {
        const QString name = names.value(kind, kind);
        if (!shown.contains(name))
            shown << name;
    }
    const QString start = QStringLiteral("Still looking for ");
    if (shown.isEmpty())
        return QStringLiteral("Still looking for more sources…");
    if (shown.size() == 1)
        return start + shown.first() + QStringLiteral(" sources…");
    if (shown.size() <= 3)
        return start + shown.mid(0, shown.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ")
            + shown.last() + QStringLiteral(" sources…");
    return start + shown.mid(0, 3).join(QStringLiteral(", ")) + QStringLiteral(" and ")
        + QString::number(shown.size() - 3) + QStringLiteral(" more…");
}

QString goalsLine(qsizetype goals)
{
    if (goals == 0)
        return {};
    return goals == 1
        ? QStringLiteral("Kept for one of your goals")
        : QStringLiteral("Kept for ") + QString::number(goals) + QStringLiteral(" of your goals");
}

QString ruleHeaderLine(const CardDecision& rule)
{
    return rule.requiresApproval ? rule.description + QStringLiteral(" — I will ask you first")
                                 : rule.description;
}

bool ruleExpandable(const CardDecision& rule)
{
    return (rule.conditionDetail && !rule.conditionDetail->trimmed().isEmpty()) || !rule.actions.isEmpty();
}

QString actionChipText(const QList<CardDecisionAction>& actions)
{
    if (actions.isEmpty())
        return {};
    if (actions.size() == 1)
        return actions.first().label;
    return actions.first().label + QStringLiteral(" +") + QString::number(actions.size() - 1);
}

QString thinNote(const QString& areaTitle)
{
    return QStringLiteral("I could not find much for ") + areaTitle
        + QStringLiteral(" yet. Add anything you already watch and I will keep looking.");
}

QString emptyRowsText(bool warming)
{
    return warming ? QStringLiteral("Still looking for sources here.")
                   : QStringLiteral("Nothing here yet. Pick a goal below and I will find what to watch.");
}

ResearchLine researchLineFor(const std::optional<ResearchingStatus>& researching, const QString& cardKey,
    bool autoStartRequested, bool startStalled)
{
    if (!researching || researching->kindsFor(cardKey).isEmpty())
        return ResearchLine::none;
    if (researching->health == ResearchHealth::failed)
        return ResearchLine::failed;
    if (researching->health == ResearchHealth::notStarted && !autoStartRequested)
        return ResearchLine::gettingStarted;
    if (researching->health == ResearchHealth::notStarted && startStalled)
        return ResearchLine::stillStarting;
    return ResearchLine::researching;
}
} // namespace area_cards_view

namespace {

// A link's mark tells its state once the pointer has rested on it; kit marks
// let the pointer through, so this one is made to see it arrive (presses
// still reach the row under it).
void tipAfterARest(QWidget* mark)
{
    mark->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    KitTooltip::setDelay(mark, area_cards_view::verificationTipMs);
}
QColor areaCardsIndigo(const QWidget* context)
{
    return AppTheme::accentAdapted(context, QColor::fromRgba(AppTheme::primary));
}

// The small shimmering dot of a link being checked or of research under way.
// It is drawn in the tertiary ink, the highlight at full strength over a
// faint fill, so it stays in sight on the card in both themes between two
// sweeps (the theme's shimmer colours are for grey blocks and all but vanish
// on a dark card).
ShimmerLoader* areaCardsPulseDot(qreal size, QWidget* parent)
{
    auto* dot = new ShimmerLoader(size, parent);
    dot->setShape(ShimmerLoader::Shape::circle);
    dot->setBlockWidth(size);
    dot->setFixedSize(ZoomScope::px(parent, size), ZoomScope::px(parent, size));
    dot->setInks(
        ink(&AppTheme::txtTertiary, area_cards_view::pulseDotRestAlpha), ink(&AppTheme::txtTertiary));
    return dot;
}

// A tappable strip: a row tile, or the cadence chip, shaded or not; its tap
// runs after the click's or key's event, as a plan line's does.
class AreaCardsTapStrip : public PlanTapLine {
public:
    AreaCardsTapStrip(std::function<void()> onTap, bool shaded, QWidget* parent)
        : PlanTapLine({}, parent)
        , _shaded(shaded)
    {
        setOnTap(std::move(onTap));
    }

    // Without a tap of its own the strip takes no press, so a tap on a chip
    // without choices still reaches the row under it.
    void setOnTap(std::function<void()> onTap)
    {
        PlanTapLine::setOnTap(std::move(onTap));
        applyFocusPolicy();
    }
    // A strip whose tap nothing else on the row offers (the cadence menu, a
    // gap to answer) is a Tab stop: Enter, Return or Space tap it, and it
    // shows the kit's ring while the keyboard brought the focus. Any other
    // strip leaves the row's stop to its check box.
    void setKeyboardReachable()
    {
        _keyboardReachable = true;
        applyFocusPolicy();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!_shaded)
            return;
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::bgSecondary(this));
    }

private:
    void applyFocusPolicy()
    {
        setFocusPolicy(isTappable() && _keyboardReachable ? Qt::StrongFocus : Qt::NoFocus);
    }

    bool _shaded;
    bool _keyboardReachable = false;
};

class AreaCardsBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::bgSecondary(this));
        const qreal radius = ZoomScope::px(this, 8);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

QWidget* areaCardsStateChip(const CardRow& row,
    const std::function<void(const CardRow&, const CardCadenceChoice&)>& onCadenceChanged, QWidget* parent)
{
    const bool needsYou = row.state == CardRowState::needsYou;
    const bool pickable = !row.cadenceOptions.isEmpty() && !needsYou;
    QColor colour = needsYou || pickable ? areaCardsIndigo(parent)
        : row.ticked                     ? AppTheme::txtSecondary(parent)
                                         : AppTheme::txtTertiary(parent);
    auto* chip = new AreaCardsTapStrip({}, false, parent);
    if (pickable) {
        // The menu hangs from this very chip.
        QPointer<QWidget> anchor(chip);
        chip->setOnTap([anchor, row, onCadenceChanged] {
            if (!anchor)
                return;
            QList<ElegantPopupItem<int>> items;
            for (int i = 0; i < row.cadenceOptions.size(); ++i) {
                ElegantPopupItem<int> item;
                item.value = i;
                item.label = row.cadenceOptions.at(i).label;
                item.selected = row.cadenceMinutes == row.cadenceOptions.at(i).value;
                items << item;
            }
            showElegantPopup<int>(anchor.data(), items, [row, onCadenceChanged](const int& index) {
                if (onCadenceChanged && index >= 0 && index < row.cadenceOptions.size())
                    onCadenceChanged(row, row.cadenceOptions.at(index));
            });
        });
        chip->setObjectName(QStringLiteral("area-cadence-") + row.rowId);
        chip->setKeyboardReachable();
        chip->setAccessibleName(row.detail);
    }
    auto* line = new QHBoxLayout(chip);
    // Room inside the chip so the keyboard's ring stands clear of its text;
    // every chip has it, so the chips of a card end on one line.
    Zoom::setMargins(chip, line, 6, 2, 6, 2);
    Zoom::setSpacing(chip, line, 2);
    line->addWidget(new KitLabel(row.detail, KitText::small, fixedInk(colour.rgba()), chip));
    if (needsYou)
        line->addWidget(new KitIconView(KitIcon::chevronRight, 14, fixedInk(colour.rgba()), chip));
    else if (pickable)
        line->addWidget(new KitIconView(KitIcon::chevronDown, 14, fixedInk(colour.rgba()), chip));
    return chip;
}

QWidget* areaCardsRowTile(
    const CardRow& row, bool shaded, const AreaCardView::Inputs& inputs, QWidget* parent)
{
    const bool failed = row.verification && row.verification->state == CardVerificationState::failed;
    std::function<void()> onTap;
    if (row.state == CardRowState::needsYou) {
        auto answer = inputs.onAnswerGap;
        onTap = [answer, row] {
            if (answer)
                answer(row);
        };
    } else if (row.state != CardRowState::looking && !row.automatic && !failed) {
        auto toggle = inputs.onToggleRow;
        onTap = [toggle, row] {
            if (toggle)
                toggle(row);
        };
    }
    auto* tile = new AreaCardsTapStrip(onTap, shaded, parent);
    tile->setObjectName(QStringLiteral("area-row-") + row.rowId);
    if (row.state == CardRowState::needsYou) {
        tile->setKeyboardReachable(); // no check box: the tile is the way to the question
        tile->setAccessibleName(row.label);
    }
    auto* line = new QHBoxLayout(tile);
    Zoom::setMargins(tile, line, 12, 10, 12, 10);
    Zoom::setSpacing(tile, line, 10);
    if (row.state == CardRowState::looking) {
        line->addWidget(new ShimmerLoader(12, tile), 1);
        line->addWidget(new KitLabel(row.detail, KitText::small, ink(&AppTheme::txtTertiary), tile));
        return tile;
    }
    if (row.state != CardRowState::needsYou && !row.automatic) {
        auto* tick = new PlanCheckBox(tile);
        tick->setState(failed ? false : row.ticked, failed);
        auto toggle = inputs.onToggleRow;
        QObject::connect(tick, &PlanCheckBox::toggled, tile, [toggle, row] {
            if (toggle)
                toggle(row);
        });
        line->addWidget(tick, 0, Qt::AlignTop);
    }
    auto* text = new QVBoxLayout;
    Zoom::setSpacing(tile, text, 2);
    auto* label = new KitLabel(row.label, row.ticked ? KitText::small.withWeight(600) : KitText::small,
        ink(&AppTheme::txtPrimary), tile);
    label->setMaxLines(1);
    text->addWidget(label);
    if (row.subtitle && !row.subtitle->isEmpty()) {
        auto* subtitle = new KitLabel(*row.subtitle, KitText::small, ink(&AppTheme::txtTertiary), tile);
        subtitle->setMaxLines(1);
        text->addWidget(subtitle);
    }
    if (row.state == CardRowState::needsYou && !row.why.isEmpty()) {
        auto* why = new KitLabel(row.why, KitText::small, ink(&AppTheme::txtTertiary), tile);
        why->setMaxLines(2);
        text->addWidget(why);
    }
    if (const QString goals = area_cards_view::goalsLine(row.requiredByGoalIds.size()); !goals.isEmpty())
        text->addWidget(new KitLabel(goals, KitText::small, fixedInk(areaCardsIndigo(tile).rgba()), tile));
    if (failed) {
        if (const QString reason = row.verification->displayReason(); !reason.isEmpty())
            text->addWidget(new KitLabel(reason, KitText::small, fixedInk(AppTheme::errorRed), tile));
    }
    line->addLayout(text, 1);
    line->addWidget(areaCardsStateChip(row, inputs.onCadenceChanged, tile), 0, Qt::AlignVCenter);
    if (row.verification) {
        switch (row.verification->state) {
        case CardVerificationState::verified: {
            auto* mark = new KitIconView(KitIcon::check, 16, fixedInk(AppTheme::checkGreen), tile);
            mark->setToolTip(QStringLiteral("I checked this link and it works"));
            tipAfterARest(mark);
            line->addWidget(mark, 0, Qt::AlignVCenter);
            break;
        }
        case CardVerificationState::failed: {
            auto* mark = new KitIconView(KitIcon::close, 16, fixedInk(AppTheme::errorRed), tile);
            mark->setToolTip(QStringLiteral("I couldn't reach this one"));
            tipAfterARest(mark);
            line->addWidget(mark, 0, Qt::AlignVCenter);
            break;
        }
        case CardVerificationState::pending: {
            auto* dot = areaCardsPulseDot(10, tile);
            dot->setToolTip(QStringLiteral("I'm checking this link works"));
            tipAfterARest(dot);
            line->addWidget(dot, 0, Qt::AlignVCenter);
            break;
        }
        case CardVerificationState::unknown:
            break;
        }
    }
    return tile;
}

// A small filled dot: an action's bullet.
class AreaCardsDot : public QWidget {
public:
    AreaCardsDot(QColor colour, int size, QWidget* parent)
        : QWidget(parent)
        , _colour(std::move(colour))
    {
        setFixedSize(ZoomScope::px(this, size), ZoomScope::px(this, size));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_colour);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor _colour;
};

// The header of a rule: its importance, the header line and the actions chip.
QWidget* areaCardsRuleHeader(const CardDecision& rule, QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(header, line, 6);
    if (rule.severity && !rule.severity->trimmed().isEmpty()) {
        const QString matters = rule.severity->toLower();
        line->addWidget(new ElegantToneChip(plan_wording::importanceLabel(matters),
                            plan_wording::importanceTone(matters), false, header),
            0, Qt::AlignVCenter);
    }
    auto* headerLine = new KitLabel(
        area_cards_view::ruleHeaderLine(rule), KitText::small, ink(&AppTheme::txtPrimary), header);
    headerLine->setMaxLines(2);
    line->addWidget(headerLine, 1, Qt::AlignVCenter);
    if (!rule.actions.isEmpty())
        line->addWidget(new ElegantToneChip(area_cards_view::actionChipText(rule.actions),
                            ElegantTone::neutral, false, header),
            0, Qt::AlignVCenter);
    return header;
}

// What an open rule says: that it asks first, its condition, its actions.
QWidget* areaCardsRuleBody(const CardDecision& rule, QWidget* parent)
{
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(body, column, 6);
    if (rule.requiresApproval)
        column->addWidget(new KitLabel(QStringLiteral("I will ask you first before this happens."),
            KitText::small, ink(&AppTheme::txtSecondary), body));
    if (rule.conditionDetail && !rule.conditionDetail->trimmed().isEmpty())
        column->addWidget(
            new KitLabel(*rule.conditionDetail, KitText::small, ink(&AppTheme::txtSecondary), body));
    for (const CardDecisionAction& action : rule.actions) {
        auto* line = new QHBoxLayout;
        Zoom::setSpacing(body, line, 8);
        line->addWidget(new AreaCardsDot(areaCardsIndigo(body), 6, body), 0, Qt::AlignVCenter);
        line->addWidget(new KitLabel(action.label, KitText::small, ink(&AppTheme::txtSecondary), body), 1);
        column->addLayout(line);
    }
    return body;
}

QWidget* areaCardsRulesSection(const QString& title, const QString& scope, const QList<CardDecision>& rules,
    const std::function<bool(const CardDecision&)>& isTicked,
    const std::function<void(const CardDecision&)>& onToggle, const AreaRuleExpansion& expansion,
    QWidget* parent)
{
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(section, column, 6);
    auto* head = new QHBoxLayout;
    Zoom::setSpacing(section, head, 8);
    head->addWidget(new KitLabel(title, KitText::overline, ink(&AppTheme::txtSecondary), section));
    head->addWidget(
        new ElegantToneChip(area_cards_view::rulesLabel(rules.size()), ElegantTone::neutral, false, section));
    head->addStretch(1);
    column->addLayout(head);
    for (int i = 0; i < rules.size(); ++i) {
        const CardDecision& rule = rules.at(i);
        const QString name = QStringLiteral("area-rule-") + rule.id.value_or(QStringLiteral("none"));
        auto* tick = new PlanCheckBox;
        tick->setState(isTicked && isTicked(rule), !rule.isTickable());
        QObject::connect(tick, &PlanCheckBox::toggled, section, [onToggle, rule] {
            if (onToggle)
                onToggle(rule);
        });
        if (area_cards_view::ruleExpandable(rule)) {
            // The rule's id where it has one, so a fresh read that orders its
            // rules otherwise reopens the same rule.
            const QString key = scope + QLatin1Char(':') + rule.id.value_or(QString::number(i));
            const bool open = expansion.isOpen && expansion.isOpen(key);
            // Held open or shut by the page, so a redraw keeps what the
            // leader opened.
            auto* accordion = new ElegantAccordion(
                areaCardsRuleHeader(rule, nullptr), areaCardsRuleBody(rule, nullptr), open, section);
            accordion->setLeading(tick);
            accordion->setObjectName(name);
            const auto setOpen = expansion.setOpen;
            QObject::connect(accordion, &ElegantAccordion::expansionChanged, accordion,
                [accordion, setOpen, key](bool now) {
                    accordion->setControlledExpanded(now);
                    if (setOpen)
                        setOpen(key, now);
                });
            column->addWidget(accordion);
            continue;
        }
        auto* card = new ElegantCard(CardStyles::standard, section);
        card->setObjectName(name);
        card->setPadding(KitInsets::symmetric(16, 12));
        auto* line = new QHBoxLayout;
        Zoom::setSpacing(card, line, 12);
        line->addWidget(tick, 0, Qt::AlignVCenter);
        line->addWidget(areaCardsRuleHeader(rule, card), 1);
        card->bodyLayout()->addLayout(line);
        column->addWidget(card);
    }
    return section;
}

QWidget* areaCardsResearchRow(const QString& text, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(row, line, 8);
    line->addWidget(areaCardsPulseDot(8, row), 0, Qt::AlignVCenter);
    line->addWidget(new KitLabel(text, KitText::small, ink(&AppTheme::txtTertiary), row), 1);
    return row;
}

QWidget* areaCardsFailedBanner(
    const QString& message, bool retrying, const std::function<void()>& onRetry, QWidget* parent)
{
    auto* box = new AreaCardsBox(parent);
    box->setObjectName(QStringLiteral("area-research-banner"));
    auto* line = new QHBoxLayout(box);
    Zoom::setMargins(box, line, 12, 8, 8, 8);
    line->addWidget(new KitLabel(message, KitText::small, ink(&AppTheme::txtSecondary), box), 1);
    auto* retry
        = new TextActionButton(retrying ? QStringLiteral("Retrying…") : QStringLiteral("Try again"), box);
    retry->setEnabled(!retrying);
    QObject::connect(retry, &TextActionButton::activated, box, [onRetry] {
        if (onRetry)
            onRetry();
    });
    line->addWidget(retry);
    return box;
}
} // namespace

AreaCardView::AreaCardView(Inputs inputs, QWidget* parent)
    : ConnectTileSurface(parent)
{
    setObjectName(QStringLiteral("area-card-") + inputs.card.key);
    const AreaCard& card = inputs.card;
    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 20, 16, 20, 16);
    Zoom::setSpacing(this, column, 10);
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    Zoom::setSpacing(this, titles, 2);
    titles->addWidget(new KitLabel(card.title, KitText::title, ink(&AppTheme::txtPrimary), this));
    if (!card.question.isEmpty())
        titles->addWidget(new KitLabel(card.question, KitText::small, ink(&AppTheme::txtSecondary), this));
    header->addLayout(titles, 1);
    header->addWidget(new KitLabel(area_cards_view::sourcesLabel(card.actionableRows().size()),
                          KitText::small, ink(&AppTheme::txtTertiary), this),
        0, Qt::AlignTop);
    column->addLayout(header);
    QList<CardRow> visible;
    for (const CardRow& row : card.rows) {
        if (row.state != CardRowState::connect)
            visible << row;
    }
    if (visible.isEmpty()) {
        column->addWidget(new KitLabel(
            area_cards_view::emptyRowsText(card.warming), KitText::small, ink(&AppTheme::txtTertiary), this));
    } else {
        const QList<AreaCardRowGroup> groups = area_cards::groupRows(visible);
        for (int g = 0; g < groups.size(); ++g) {
            const AreaCardRowGroup& group = groups.at(g);
            if (g > 0) {
                auto* divider = new QWidget(this);
                Zoom::setFixedHeight(divider, 1);
                divider->setAutoFillBackground(true);
                QPalette palette = divider->palette();
                palette.setColor(QPalette::Window, AppTheme::withAlpha(AppTheme::bdrLight(this), 0.22));
                divider->setPalette(palette);
                column->addWidget(divider);
            }
            if (group.label) {
                auto* caption = new QHBoxLayout;
                caption->addWidget(new KitLabel(*group.label, KitText::small.withWeight(600),
                                       ink(&AppTheme::txtSecondary), this),
                    1);
                caption->addWidget(new KitLabel(area_cards_view::sourcesLabel(group.rows.size()),
                    KitText::small, ink(&AppTheme::txtTertiary), this));
                column->addLayout(caption);
            }
            auto* rows = new QVBoxLayout;
            rows->setSpacing(0);
            for (int i = 0; i < group.rows.size(); ++i)
                rows->addWidget(areaCardsRowTile(group.rows.at(i), i % 2 == 1, inputs, this));
            column->addLayout(rows);
        }
    }
    if (card.thin)
        column->addWidget(new KitLabel(
            area_cards_view::thinNote(card.title), KitText::small, ink(&AppTheme::txtTertiary), this));
    switch (area_cards_view::researchLineFor(
        inputs.researching, card.key, inputs.autoStartRequested, inputs.startStalled)) {
    case area_cards_view::ResearchLine::none:
        break;
    case area_cards_view::ResearchLine::failed:
        column->addWidget(areaCardsFailedBanner(QStringLiteral("I hit a problem while researching."),
            inputs.retrying, inputs.onRetryResearch, this));
        break;
    case area_cards_view::ResearchLine::gettingStarted:
        column->addWidget(areaCardsResearchRow(QStringLiteral("Getting research started"), this));
        break;
    case area_cards_view::ResearchLine::stillStarting:
        column->addWidget(areaCardsFailedBanner(QStringLiteral("I'm still trying to get this started."),
            inputs.retrying, inputs.onRetryResearch, this));
        break;
    case area_cards_view::ResearchLine::researching:
        column->addWidget(areaCardsResearchRow(
            area_cards_view::researchSentence(inputs.researching->kindsFor(card.key)), this));
        break;
    }
    if (!card.whatHappens.isEmpty()) {
        auto* box = new AreaCardsBox(this);
        auto* boxColumn = new QVBoxLayout(box);
        Zoom::setMargins(box, boxColumn, 12, 8, 12, 8);
        boxColumn->addWidget(
            new KitLabel(card.whatHappens, KitText::small, ink(&AppTheme::txtSecondary), box));
        column->addWidget(box);
    }
    if (!card.decisions.isEmpty())
        column->addWidget(areaCardsRulesSection(QStringLiteral("Rules I'll follow"), card.key, card.decisions,
            inputs.isRuleTicked, inputs.onToggleRule, inputs.ruleExpansion, this));
}

QWidget* sharedRulesSection(const QList<CardDecision>& rules,
    std::function<bool(const CardDecision&)> isTicked, std::function<void(const CardDecision&)> onToggle,
    AreaRuleExpansion expansion, QWidget* parent)
{
    if (rules.isEmpty())
        return nullptr;
    auto* surface = new ConnectTileSurface(parent);
    surface->setObjectName(QStringLiteral("area-shared-rules"));
    auto* column = new QVBoxLayout(surface);
    Zoom::setMargins(surface, column, 20, 16, 20, 16);
    column->addWidget(areaCardsRulesSection(QStringLiteral("Everything I track"), QStringLiteral("shared"),
        rules, isTicked, onToggle, expansion, surface));
    return surface;
}

QWidget* planNoteCard(const PlanNote& note, QWidget* parent)
{
    auto* surface = new ConnectTileSurface(parent);
    surface->setObjectName(QStringLiteral("area-plan-note"));
    auto* column = new QVBoxLayout(surface);
    Zoom::setMargins(surface, column, 20, 16, 20, 16);
    Zoom::setSpacing(surface, column, 6);
    column->addWidget(new KitLabel(QStringLiteral("What I make of this"), KitText::small.withWeight(600),
        ink(&AppTheme::txtSecondary), surface));
    column->addWidget(new KitLabel(note.summary, KitText::body, ink(&AppTheme::txtPrimary), surface));
    if (!note.cadenceNote.trimmed().isEmpty())
        column->addWidget(
            new KitLabel(note.cadenceNote, KitText::small, ink(&AppTheme::txtSecondary), surface));
    if (!note.weakness.trimmed().isEmpty()) {
        column->addWidget(new KitLabel(QStringLiteral("Where this could fall short"), KitText::small,
            ink(&AppTheme::txtTertiary), surface));
        column->addWidget(new KitLabel(note.weakness, KitText::small, ink(&AppTheme::txtSecondary), surface));
    }
    return surface;
}
