#include "ui/chat_cards/resolved_interrupt_bar.h"

#include "base/async.h"
#include "base/json.h"
#include "base/month_names.h"
#include "data/chat/message.h"
#include "data/chat_payloads/chat_interrupt_resolution_kind.h"
#include "data/chat_payloads/chat_payload_kind.h"
#include "data/chat_payloads/interrupt_resolution_payloads.h"
#include "data/chat_records/question_card_payload.h"
#include "net/wire_enum.h"
#include "ui/chat_cards/chat_card_intents.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/style/fixed_colours.h"

#include <QBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPointer>

namespace {

using Content = ResolvedInterruptContent;

constexpr TextSpec barLabel { 13, 600, 0.2, 1.35 };
constexpr TextSpec barDetail { 12.5, 400, 0.2, 1.4 };
constexpr TextSpec barSmall { 11.5, 400, 0.2, 1.35 };
constexpr QRgb entityLinkColour = AppTheme::secondary;

char32_t iconGlyph(Content::IconGroup group)
{
    switch (group) {
    case Content::IconGroup::done:
        return 0xE07C; // circle check
    case Content::IconGroup::skipped:
        return 0xE0B6; // ellipsis
    case Content::IconGroup::declined:
        return 0xE084; // circle x
    case Content::IconGroup::refine:
        return 0xE1F9; // pencil
    case Content::IconGroup::expired:
        return 0xE03A; // alarm clock
    case Content::IconGroup::blocked:
        return 0xE10B; // lock
    }
    return 0xE07C;
}

Content::EntityLine linkLine(const QString& name, const char* label, const char* route)
{
    Content::EntityLine l;
    l.name = name;
    l.linkLabel = QLatin1String(label);
    l.route = QLatin1String(route);
    return l;
}

Content::EntityLine tagLine(const QString& name, const char* tag)
{
    Content::EntityLine l;
    l.name = name;
    l.tag = QLatin1String(tag);
    return l;
}

QStringList textElements(const Json& metadata, const char* key)
{
    QStringList out;
    const Json* list = json::find(metadata, key);
    if (!list || !list->is_array())
        return out;
    for (const Json& e : *list) {
        if (e.is_string())
            out << json::toQString(e.get<std::string>());
    }
    return out;
}

QString answerSummary(
    const QString& payloadKind, std::optional<ChatInterruptResolutionKind> kind, const Json& meta)
{
    const Json* resolution = json::find(meta, "resolutionPayload");
    if (!resolution || !resolution->is_object())
        return {};
    if (payloadKind == QLatin1String("question-card-v1") && kind == ChatInterruptResolutionKind::answered) {
        const QuestionCardResolutionPayload answer = QuestionCardResolutionPayload::fromJson(*resolution);
        QList<QuestionCardOption> options;
        if (const Json* payload = json::find(meta, "payload"); payload && payload->is_object()) {
            if (std::optional<QuestionCardPayloadV1> q = QuestionCardPayloadV1::fromJson(*payload))
                options = q->options;
        }
        QStringList parts;
        if (!answer.selectedValues.isEmpty()) {
            QStringList labels;
            for (const QString& v : answer.selectedValues) {
                QString shown = v;
                for (const QuestionCardOption& o : options) {
                    if (o.value == v) {
                        shown = o.label;
                        break;
                    }
                }
                labels << shown;
            }
            parts << labels.join(QStringLiteral(" \u2022 "));
        }
        if (answer.freeText && !answer.freeText->trimmed().isEmpty())
            parts << QLatin1Char('"') + answer.freeText->trimmed() + QLatin1Char('"');
        if (answer.confirmed)
            parts << (*answer.confirmed ? QStringLiteral("Confirmed") : QStringLiteral("Declined"));
        return parts.join(QStringLiteral(" \u2014 "));
    }
    if ((payloadKind == QLatin1String("strategy-draft-v1")
            || payloadKind == QLatin1String("strategy-draft-v2"))
        && kind == ChatInterruptResolutionKind::refining) {
        const StrategyDraftResolutionPayload draft = StrategyDraftResolutionPayload::fromJson(*resolution);
        if (draft.refinementNote && !draft.refinementNote->trimmed().isEmpty())
            return QLatin1Char('"') + draft.refinementNote->trimmed() + QLatin1Char('"');
    }
    return {};
}

std::optional<Content::EntityLine> entityLineFor(
    const QString& payloadKind, const QString& name, qsizetype index, const QStringList& ids)
{
    const QString& k = payloadKind;
    if (k == QLatin1String("goal-proposal-v1"))
        return linkLine(name, "Open in Goals", "/goals");
    if (k == QLatin1String("mandate-proposal-v1"))
        return linkLine(name, "Open in Decisions", "/decisions");
    if (k == QLatin1String("input-stream-proposal-v1"))
        return linkLine(name, "Open in Sources", "/input-streams");
    if (k == QLatin1String("widget-proposal-v1"))
        return tagLine(name, "Pinned");
    if (k == QLatin1String("subject-proposal-v1"))
        return tagLine(name, "Watching");
    if (k == QLatin1String("playbook-proposal-v1"))
        return linkLine(name, "Open in Playbooks", "/profile/playbooks");
    if (k == QLatin1String("subject-create-prerequisite-v1"))
        return tagLine(name, "Created");
    if (k == QLatin1String("source-adapter-prerequisite-v1")
        || k == QLatin1String("connection-prerequisite-v1"))
        return tagLine(name, "Connected");
    if (k == QLatin1String("routine-proposal-v1"))
        return tagLine(name, "Scheduled");
    if (k == QLatin1String("sequence-proposal-v1"))
        return tagLine(name, "Set up");
    if (k == QLatin1String("project-proposal-v1"))
        return linkLine(name, "Open in Projects", "/projects");
    if (k == QLatin1String("story-project-proposal-v1")) {
        Content::EntityLine l = linkLine(name, "Open studio", "/projects");
        l.studio = true;
        l.projectId = index < ids.size() ? ids.at(index) : QString();
        return l;
    }
    if (k == QLatin1String("manuscript-edit-proposal-v1")) {
        Content::EntityLine l;
        l.name = QStringLiteral("Updated \"") + name + QLatin1Char('"');
        l.plain = true;
        return l;
    }
    return std::nullopt;
}

QCoro::Task<> openStudio(QString projectId, QPointer<QWidget> link, QPointer<QWidget> spinner)
{
    QPointer<const QWidget> context(link.data());
    co_await ChatCardIntents::instance().openStudioProject(std::move(projectId), context);
    if (spinner)
        spinner->hide();
    if (link)
        link->show();
}

bool isKnownPayloadKind(const QString& kind)
{
    return fromWire<ChatPayloadKind>(kind).has_value();
}

} // namespace

ResolvedInterruptContent ResolvedInterruptContent::fromMessage(const Message& message)
{
    const Json& meta = message.metadataOrEmpty();
    const json::Reader r(meta);
    const std::optional<QString> resolvedAt = r.optString("resolvedAt");
    const std::optional<QString> resolvedBy = r.optString("resolvedBy");
    const QString payloadKind = r.string("payloadKind");
    const std::optional<ChatInterruptResolutionKind> kind
        = fromWire<ChatInterruptResolutionKind>(r.optString("resolutionKind"));
    const QString status = r.string("interruptStatus");

    Content c;
    using K = ChatInterruptResolutionKind;
    struct Outcome {
        const char* label;
        Tone tone;
        IconGroup icon;
    };
    // An interrupt that ran out reads as expired even when the server named
    // no resolution kind.
    Outcome o = status == QLatin1String("EXPIRED")
        ? Outcome { "Expired", Tone::secondary, IconGroup::expired }
        : Outcome { "Resolved", Tone::secondary, IconGroup::done };
    if (kind) {
        switch (*kind) {
        case K::answered:
            o = { "Answered", Tone::success, IconGroup::done };
            break;
        case K::skipped:
            o = { "Skipped", Tone::secondary, IconGroup::skipped };
            break;
        case K::approved:
            o = { "Approved", Tone::success, IconGroup::done };
            break;
        case K::declined:
            o = { "Declined", Tone::declined, IconGroup::declined };
            break;
        case K::refined:
            o = { "Refined", Tone::secondary, IconGroup::refine };
            break;
        case K::finalized:
            o = { "Finalized", Tone::success, IconGroup::done };
            break;
        case K::refining:
            o = { "Refining", Tone::warning, IconGroup::refine };
            break;
        case K::expired:
            o = { "Expired", Tone::secondary, IconGroup::expired };
            break;
        case K::superseded:
            o = { "Overridden", Tone::secondary, IconGroup::expired };
            break;
        case K::blocked:
            o = { "Blocked", Tone::secondary, IconGroup::blocked };
            break;
        }
    }
    c.label = QLatin1String(o.label);
    c.tone = o.tone;
    c.icon = o.icon;

    if (status == QLatin1String("EXPIRED")) {
        c.decidedLine = QStringLiteral("Action expired (no response)");
    } else {
        if (resolvedBy)
            c.decidedLine = c.label + QStringLiteral(" by ") + *resolvedBy;
        if (resolvedAt)
            c.timeLine = decisionTime(*resolvedAt);
    }
    c.summary = answerSummary(payloadKind, kind, meta);

    const QStringList ids = textElements(meta, "resolvedEntityIds");
    const QStringList names = textElements(meta, "resolvedEntityNames");
    if (!payloadKind.isEmpty() && isKnownPayloadKind(payloadKind) && (!ids.isEmpty() || !names.isEmpty())) {
        c.hasEntityGap = true;
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (std::optional<EntityLine> line = entityLineFor(payloadKind, names.at(i), i, ids))
                c.entities.append(*line);
        }
    }
    if (!message.content.isEmpty() && !message.content.startsWith(QStringLiteral("\u23F0")))
        c.quote = message.content;
    return c;
}

QString ResolvedInterruptContent::decisionTime(const QString& resolvedAt)
{
    const std::optional<QDateTime> parsed = json::parseDateTime(resolvedAt.trimmed());
    if (!parsed || !parsed->isValid())
        return {};
    const QDateTime t = parsed->toLocalTime();
    const int hour = t.time().hour();
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1 %2 %3 at %4:%5 %6")
        .arg(t.date().day())
        .arg(month_names::shortName(t.date().month()))
        .arg(t.date().year())
        .arg(h12)
        .arg(t.time().minute(), 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QColor ResolvedInterruptBar::toneColour(const QWidget* context, ResolvedInterruptContent::Tone tone)
{
    switch (tone) {
    case ResolvedInterruptContent::Tone::success:
        return AppTheme::successClr(context);
    case ResolvedInterruptContent::Tone::warning:
        return AppTheme::warningClr(context);
    case ResolvedInterruptContent::Tone::declined:
        return QColor::fromRgba(AppTheme::criticalRed);
    case ResolvedInterruptContent::Tone::secondary:
        break;
    }
    return AppTheme::txtSecondary(context);
}

ResolvedInterruptBar::ResolvedInterruptBar(const ResolvedInterruptContent& content, QWidget* parent)
    : KitWidget(parent)
    , _content(content)
{
    QBoxLayout* outer = card_parts::column(this, 0);
    outer->setContentsMargins(0, px(4), 0, px(4));
    PressableStyle headerStyle;
    headerStyle.radius = 6;
    _header = new CardPressable(headerStyle, this);
    QBoxLayout* line = card_parts::row(_header, px(8));
    line->setContentsMargins(px(8), px(6), px(8), px(6));
    _icon = card_parts::glyph(iconGlyph(content.icon), 14, ink(&AppTheme::txtSecondary));
    _label = card_parts::label(content.label, barLabel, ink(&AppTheme::txtSecondary), 1);
    _chevron = new TurningChevron(
        { KitIcon::chevronDown, 14, 160, QEasingCurve::OutCubic }, ink(&AppTheme::txtTertiary));
    line->addWidget(_icon);
    line->addWidget(_label, 1);
    line->addWidget(_chevron);
    outer->addWidget(_header);
    _details = new QWidget(this);
    _detailsLayout = static_cast<QVBoxLayout*>(card_parts::column(_details, px(4)));
    _detailsLayout->setContentsMargins(px(30), px(2), px(8), px(6));
    outer->addWidget(_details);
    _details->setVisible(false);
    connect(_header, &CardPressable::activated, this, [this] { setOpen(!_open); });
    setContent(content);
}

void ResolvedInterruptBar::setContent(const ResolvedInterruptContent& content)
{
    _content = content;
    _icon->setIcon(static_cast<KitIcon>(iconGlyph(content.icon)));
    _label->setText(content.label);
    // The tone colours are theme roles, resolved at paint time.
    switch (content.tone) {
    case Content::Tone::success:
        _icon->setInk(ink(&AppTheme::successClr));
        _label->setInk(ink(&AppTheme::successClr));
        break;
    case Content::Tone::warning:
        _icon->setInk(ink(&AppTheme::warningClr));
        _label->setInk(ink(&AppTheme::warningClr));
        break;
    case Content::Tone::declined:
        _icon->setInk(fixedInk(AppTheme::criticalRed));
        _label->setInk(fixedInk(AppTheme::criticalRed));
        break;
    case Content::Tone::secondary:
        _icon->setInk(ink(&AppTheme::txtSecondary));
        _label->setInk(ink(&AppTheme::txtSecondary));
        break;
    }
    rebuildDetails();
}

void ResolvedInterruptBar::setOpen(bool open)
{
    _open = open;
    _chevron->turnTo(open ? 180 : 0);
    _details->setVisible(open);
    card_parts::relayout(_details);
}

void ResolvedInterruptBar::rebuildDetails()
{
    while (QLayoutItem* item = _detailsLayout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    KitInk toneInk = ink(&AppTheme::txtSecondary, 0.85);
    switch (_content.tone) {
    case Content::Tone::success:
        toneInk = ink(&AppTheme::successClr, 0.85);
        break;
    case Content::Tone::warning:
        toneInk = ink(&AppTheme::warningClr, 0.85);
        break;
    case Content::Tone::declined:
        toneInk = fixedInk(AppTheme::criticalRed, 0.85);
        break;
    case Content::Tone::secondary:
        break;
    }
    if (!_content.decidedLine.isEmpty())
        _detailsLayout->addWidget(card_parts::label(_content.decidedLine, barDetail, toneInk));
    if (!_content.timeLine.isEmpty())
        _detailsLayout->addWidget(
            card_parts::label(_content.timeLine, barSmall, ink(&AppTheme::txtTertiary)));
    if (!_content.summary.isEmpty())
        _detailsLayout->addWidget(
            card_parts::label(_content.summary, barDetail.withItalic(), ink(&AppTheme::txtSecondary)));
    if (_content.hasEntityGap)
        _detailsLayout->addSpacing(px(4));
    for (const Content::EntityLine& e : _content.entities) {
        auto* w = new QWidget(_details);
        QBoxLayout* line = card_parts::row(w, px(8));
        line->addWidget(card_parts::label(e.name, barDetail, ink(&AppTheme::txtPrimary), 1), 1);
        if (!e.linkLabel.isEmpty()) {
            PressableStyle linkStyle;
            linkStyle.radius = 4;
            auto* link = new CardPressable(linkStyle, w);
            QBoxLayout* l = card_parts::row(link, px(4));
            l->setContentsMargins(px(4), px(1), px(4), px(1));
            l->addWidget(
                card_parts::label(e.linkLabel, barSmall.withWeight(600), fixedInk(entityLinkColour), 1));
            l->addWidget(card_parts::glyph(0xE06F, 11, fixedInk(entityLinkColour)));
            line->addWidget(link);
            const Content::EntityLine entity = e;
            if (entity.studio)
                link->setObjectName(QStringLiteral("studioLink"));
            if (entity.studio && !entity.projectId.isEmpty()) {
                // While the project is fetched a spinner stands in the link's
                // place and takes no taps; it gives the link back when done.
                auto* spinner = new CircularLoader(w, CircularLoaderStyle { 11, 1.5, entityLinkColour });
                spinner->setObjectName(QStringLiteral("studioOpening"));
                spinner->hide();
                line->addWidget(spinner, 0, Qt::AlignVCenter);
                QPointer<QWidget> linkGuard(link);
                QPointer<QWidget> spinnerGuard(spinner);
                connect(link, &CardPressable::activated, this, [entity, linkGuard, spinnerGuard] {
                    if (!linkGuard || linkGuard->isHidden())
                        return;
                    linkGuard->hide();
                    if (spinnerGuard)
                        spinnerGuard->show();
                    runDetached(openStudio(entity.projectId, linkGuard, spinnerGuard));
                });
            } else {
                connect(link, &CardPressable::activated, this,
                    [entity] { ChatCardIntents::instance().openPage(entity.route); });
            }
        } else if (!e.tag.isEmpty()) {
            line->addWidget(card_parts::label(e.tag, barSmall.withItalic(), ink(&AppTheme::txtTertiary), 1));
        }
        _detailsLayout->addWidget(w);
    }
    if (!_content.quote.isEmpty()) {
        _detailsLayout->addSpacing(px(4));
        auto* quote = new CardPressable(PressableStyle { 0, {}, {}, 0, 0, 0, false }, _details);
        QBoxLayout* q = card_parts::row(quote, px(8));
        auto* rule
            = new CardPressable(PressableStyle { 0, ink(&AppTheme::bdrMedium), {}, 0, 0, 0, false }, quote);
        rule->setFixedWidth(px(2));
        q->addWidget(rule);
        q->addWidget(card_parts::label(_content.quote, barSmall, ink(&AppTheme::txtTertiary), 5), 1);
        _detailsLayout->addWidget(quote);
    }
}
