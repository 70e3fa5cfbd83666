#include "features/profile/rule_preview.h"

#include "features/profile/profile_store.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>

#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb ruleActiveColour = AppTheme::checkGreen;
constexpr QRgb ruleOtherColour = AppTheme::warningAmber;
// The condition's lead in the secondary purple, lightened on the dark card.
QColor ruleIfColour(const QWidget* context)
{
    return AppTheme::accentAdapted(context, QColor::fromRgba(AppTheme::secondary));
}

QWidget* ruleChip(const QString& text, const KitInk& colour, const KitInk& fill)
{
    CardStyle style;
    style.padding = KitInsets::symmetric(8, 2);
    style.radius = 6;
    style.elevation = ElegantElevation::flat;
    style.fill = fill;
    style.borderWidth = 0;
    auto* chip = new ElegantCard(style);
    chip->setChild(new KitLabel(text, KitText::captionSemiBold, colour));
    return chip;
}

QWidget* ruleLine(const QString& leadText, const KitInk& leadInk, const QString& text)
{
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* lead = new KitLabel(leadText, TextSpec { 14, 700, 0.2, 1.4 }, leadInk);
    row->addWidget(lead, 0, Qt::AlignTop);
    auto* body = new KitLabel(text, KitText::small, ink(&AppTheme::txtPrimary));
    body->setMaxLines(1);
    row->addWidget(body, 1);
    // One line each: the row is as tall as that line (a row of labels that
    // wrap by width would otherwise be given the lead's height only).
    line->setMinimumHeight(std::max(lead->sizeHint().height(), body->heightForWidth(QWIDGETSIZE_MAX)));
    return line;
}

} // namespace

RulePreview::RulePreview(const QList<Decision>& decisions, RulePreviewOptions options, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"rulePreview"_s);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new ElegantCard;
    outer->addWidget(card);
    const KitInk accent = fixedInk(AppTheme::accent);
    if (decisions.isEmpty()) {
        _empty = true;
        card->setTappable(true);
        card->setObjectName(u"rulePreviewEmpty"_s);
        connect(card, &ElegantCard::activated, this, &RulePreview::allOpened);
        auto* face = new QWidget;
        auto* column = new QVBoxLayout(face);
        Zoom::setMargins(face, column, 0, 8, 0, 8);
        column->addWidget(
            new KitIconView(KitIcon::workflow, 28, ink(&AppTheme::txtSecondary)), 0, Qt::AlignHCenter);
        auto* none = new KitLabel(options.emptyTitle, KitText::subtitle);
        none->setAlignment(Qt::AlignHCenter);
        column->addWidget(none);
        if (!options.emptyLink.isEmpty()) {
            auto* line = new KitLabel(options.emptyLine, KitText::small, ink(&AppTheme::txtSecondary));
            line->setAlignment(Qt::AlignHCenter);
            column->addWidget(line);
            Zoom::addSpacing(face, column, 6);
            _link = options.emptyLink;
        }
        auto* add = new QHBoxLayout;
        add->addStretch(1);
        add->addWidget(new KitLabel(options.emptyLink.isEmpty() ? options.emptyLine : options.emptyLink,
            options.emptyLink.isEmpty() ? KitText::captionSemiBold : TextSpec { 14, 600, 0.2, 1.4 }, accent));
        add->addWidget(new KitIconView(KitIcon::plus, 14, accent));
        add->addStretch(1);
        column->addLayout(add);
        card->setChild(face);
        return;
    }
    auto* face = new QWidget;
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(face, column, 8);
    const int count = std::min<int>(options.shown, decisions.size());
    for (int i = 0; i < count; ++i) {
        const Decision& rule = decisions.at(i);
        if (i > 0)
            column->addWidget(new ElegantDivider);
        auto* preview = new ElegantCard([] {
            CardStyle plain;
            plain.padding = KitInsets::all(4);
            plain.elevation = ElegantElevation::flat;
            plain.fill = ink(&AppTheme::bgCard);
            plain.borderWidth = 0;
            return plain;
        }());
        preview->setObjectName(u"rulePreviewItem"_s);
        preview->setTappable(true);
        const QString id = rule.id;
        connect(preview, &ElegantCard::activated, this, [this, id] { Q_EMIT ruleOpened(id); });
        auto* lines = new QWidget;
        auto* body = new QVBoxLayout(lines);
        body->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(lines, body, 4);
        auto* chips = new QHBoxLayout;
        Zoom::setSpacing(lines, chips, 6);
        const KitInk status
            = fixedInk(rule.status == DecisionStatus::ACTIVE ? ruleActiveColour : ruleOtherColour);
        chips->addWidget(ruleChip(
            profile_store::statusText(rule.status), status, status.withAlpha(options.statusFillAlpha)));
        chips->addWidget(ruleChip(profile_store::priorityText(rule.priority), ink(&AppTheme::txtSecondary),
            ink(&AppTheme::txtSecondary, 0.08)));
        chips->addStretch(1);
        chips->addWidget(new KitIconView(KitIcon::chevronRight, 16, ink(&AppTheme::txtSecondary, 0.4)));
        body->addLayout(chips);
        if (!rule.description.isEmpty()) {
            auto* description = new KitLabel(rule.description, KitText::small, ink(&AppTheme::txtSecondary));
            description->setMaxLines(1);
            body->addWidget(description);
        }
        body->addWidget(ruleLine(options.ifLabel, ink(&ruleIfColour), rule.conditionPreview()));
        body->addWidget(ruleLine(u"THEN "_s, accent, rule.actionPreview()));
        preview->setChild(lines);
        column->addWidget(preview);
        ++_previews;
    }
    column->addWidget(new ElegantDivider);
    _link = linkFor(decisions.size(), options);
    // The link: its text and then its icon, in the accent colour.
    CardStyle linkStyle;
    linkStyle.padding = KitInsets::symmetric(12, 6);
    linkStyle.elevation = ElegantElevation::flat;
    linkStyle.fill = ink(&AppTheme::bgCard);
    linkStyle.borderWidth = 0;
    auto* link = new ElegantCard(linkStyle);
    link->setObjectName(u"rulePreviewLink"_s);
    link->setTappable(true);
    auto* linkFace = new QWidget;
    auto* linkRow = new QHBoxLayout(linkFace);
    linkRow->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(linkFace, linkRow, 6);
    linkRow->addWidget(new KitLabel(_link, TextSpec { 14, 600, 0.2, 1.4 }, accent));
    linkRow->addWidget(new KitIconView(options.linkIcon, 16, accent));
    link->setChild(linkFace);
    connect(link, &ElegantCard::activated, this, &RulePreview::allOpened);
    column->addWidget(link, 0, Qt::AlignHCenter);
    card->setChild(face);
}
