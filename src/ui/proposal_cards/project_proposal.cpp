#include "ui/proposal_cards/project_proposal.h"

#include "base/month_names.h"
#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/batch_proposal_table.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/proposal_cards/proposal_cards.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

struct ProjectSingleState {
    QPointer<ProjectProposalCard> handle;
    ProjectProposalSpec spec;
};

struct ProjectBatchState {
    QString interruptKey;
    std::shared_ptr<QList<bool>> keepFlags;
    QList<ProjectProposalSpec> specs;
};

KitIcon memberKindIcon(const QString& memberKind)
{
    if (memberKind == QLatin1String("note"))
        return KitIcon::stickyNote;
    if (memberKind == QLatin1String("routine"))
        return KitIcon::alarmClock;
    if (memberKind == QLatin1String("sequence"))
        return KitIcon::workflow;
    if (memberKind == QLatin1String("subject"))
        return KitIcon::target;
    if (memberKind == QLatin1String("task"))
        return KitIcon::listChecks;
    return KitIcon::circle;
}

// A work item the project starts with: its glyph, name and kind.
class MemberChip : public QWidget {
public:
    MemberChip(const ProjectProposalMemberLink& link, QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("memberChip"));
        auto* row = new QHBoxLayout(this);
        Zoom::setMargins(this, row, 8, 4, 8, 4);
        Zoom::setSpacing(this, row, 4);
        row->addWidget(
            new KitIconView(memberKindIcon(link.memberKind), 12, ink(&AppTheme::txtSecondary), this));
        row->addWidget(
            new KitLabel(link.memberName, KitText::small.withWeight(500), ink(&AppTheme::txtPrimary), this));
        row->addWidget(new KitLabel(project_proposal::memberKindLabel(link.memberKind), KitText::small,
            ink(&AppTheme::txtTertiary), this));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = AppTheme::bdrNeutral(this);
        fill.setAlphaF(0.08);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect(), 4, 4);
    }
};

QList<ProjectProposalPayloadV1> parseProjectEntries(const Message& message)
{
    QList<ProjectProposalPayloadV1> result;
    for (const Json& entry : proposal_payload::entries(message)) {
        try {
            if (std::optional<ProjectProposalPayloadV1> payload = ProjectProposalPayloadV1::fromJson(entry))
                result.append(std::move(*payload));
        } catch (const std::exception&) {
            // An entry whose values have the wrong types is skipped.
        }
    }
    return result;
}

QWidget* renderProjectBody(QWidget* parent, const Message& message, HitlPayloadController& controller)
{
    const QList<ProjectProposalPayloadV1> payloads = parseProjectEntries(message);
    if (payloads.isEmpty()) {
        auto* label = new KitLabel(
            QStringLiteral("I drafted a project but couldn't load its details here. Please try again."),
            KitText::body.withSize(15), ink(&AppTheme::txtSecondary), parent);
        label->setObjectName(QStringLiteral("proposalApology"));
        return label;
    }
    const QString key = proposal_payload::interruptKey(message);
    if (payloads.size() == 1) {
        auto* card = new ProjectProposalCard(payloads[0].spec, payloads[0].reasoning, payloads[0].ambiguities,
            ProposalCard::memoryKeyOf(key, 0), parent);
        controller.slot = ProjectSingleState { card, payloads[0].spec };
        return card;
    }
    auto* kept = std::any_cast<ProjectBatchState>(&controller.slot);
    if (!kept || kept->interruptKey != key) {
        QList<ProjectProposalSpec> specs;
        for (const ProjectProposalPayloadV1& payload : payloads)
            specs.append(payload.spec);
        controller.slot
            = ProjectBatchState { key, BatchProposalTable::keepFlagsFor(key, specs.size()), specs };
        kept = std::any_cast<ProjectBatchState>(&controller.slot);
    }
    QList<BatchProposalRow> rows;
    for (const ProjectProposalSpec& spec : kept->specs)
        rows.append({ spec.name, std::nullopt, project_proposal::rowSubtitle(spec), {} });
    return new BatchProposalTable(
        QStringLiteral("Projects I'd start for you"), rows, kept->keepFlags, parent);
}

ResumeEventPtr composeProjectConfirm(const Message& message, HitlPayloadController& controller)
{
    if (const auto* single = std::any_cast<ProjectSingleState>(&controller.slot)) {
        const ProjectProposalSpec spec = single->handle ? single->handle->composeEditedSpec() : single->spec;
        return std::make_shared<ConfirmProposalEventV1>(resume_events::confirmOne(message, spec));
    }
    if (const auto* batch = std::any_cast<ProjectBatchState>(&controller.slot)) {
        const QList<qint64> dropped = BatchProposalTable::droppedOf(*batch->keepFlags);
        if (dropped.size() == batch->keepFlags->size())
            return std::make_shared<CancelProposalEventV1>(resume_events::cancelProposal(message));
        return std::make_shared<ConfirmProposalEventV1>(
            resume_events::confirmEdited(message, batch->specs, dropped));
    }
    return std::make_shared<ConfirmProposalEventV1>(resume_events::confirm(message));
}

} // namespace

namespace project_proposal {

QString memberKindLabel(const QString& memberKind)
{
    if (memberKind == QLatin1String("note"))
        return QStringLiteral("Note");
    if (memberKind == QLatin1String("routine"))
        return QStringLiteral("Scheduled check-in");
    if (memberKind == QLatin1String("sequence"))
        return QStringLiteral("Follow-up plan");
    if (memberKind == QLatin1String("subject"))
        return QStringLiteral("Tracked topic");
    if (memberKind == QLatin1String("task"))
        return QStringLiteral("Task");
    return memberKind;
}

QString targetDateText(const QString& targetDate)
{
    const QString trimmed = targetDate.trimmed();
    QDate day = QDate::fromString(trimmed, Qt::ISODate);
    if (!day.isValid()) {
        const QDateTime moment = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
        if (moment.isValid())
            day = moment.date();
    }
    if (!day.isValid())
        return targetDate;
    return QStringLiteral("%1 %2 %3").arg(day.day()).arg(month_names::shortName(day.month())).arg(day.year());
}

std::optional<QString> rowSubtitle(const ProjectProposalSpec& spec)
{
    if (!spec.brief || spec.brief->isEmpty())
        return std::nullopt;
    if (spec.brief->size() > 80)
        return spec.brief->left(77) + QStringLiteral("...");
    return spec.brief;
}

} // namespace project_proposal

namespace proposal_cards {

void registerProjectProposal(PayloadKindRegistry& registry)
{
    PayloadKindEntry entry;
    entry.render = renderProjectBody;
    entry.confirmEvent = composeProjectConfirm;
    registry.registerKind(ChatPayloadKind::projectProposalV1, std::move(entry));
}

} // namespace proposal_cards

ProjectProposalCard::ProjectProposalCard(ProjectProposalSpec spec, std::optional<QString> reasoning,
    QList<ProjectProposalAmbiguity> ambiguities, QString memoryKey, QWidget* parent)
    : ProposalCard(std::move(memoryKey), parent)
    , _spec(std::move(spec))
    , _reasoning(std::move(reasoning))
    , _ambiguities(std::move(ambiguities))
    , _name(_spec.name)
{
    setObjectName(QStringLiteral("projectProposalCard"));
    rebuild();
}

ProjectProposalSpec ProjectProposalCard::composeEditedSpec() const
{
    return _spec.copyWith(_name.trimmed());
}

QWidget* ProjectProposalCard::buildFrame()
{
    using namespace proposal_fields;
    FrameSpec frame;
    frame.headline = QStringLiteral("Here's a project I'd set up for you");
    frame.trailing = editToggle();
    if (isEditing()) {
        frame.reasoning = _reasoning.value_or(QString());
        frame.fields.append(
            { QStringLiteral("name"), QStringLiteral("Name"), QStringLiteral("What to call this project."),
                textField(&_name, QStringLiteral("e.g. \"Q3 website refresh\""), 1, nullptr) });
    } else {
        frame.heroTitle = _name.trimmed();
    }
    if (_spec.brief && !_spec.brief->trimmed().isEmpty())
        frame.fields.append({ QStringLiteral("brief"), QStringLiteral("What it is"), {},
            supportingText(_spec.brief->trimmed(), nullptr) });
    if (_spec.targetDate && !_spec.targetDate->trimmed().isEmpty())
        frame.fields.append({ QStringLiteral("targetDate"), QStringLiteral("Target date"), {},
            readOnlyValue(project_proposal::targetDateText(*_spec.targetDate), nullptr) });
    if (!_spec.initialMemberLinks.isEmpty()) {
        auto* chips = new QWidget;
        chips->setObjectName(QStringLiteral("memberChips"));
        auto* flow = new KitFlowLayout(chips, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const ProjectProposalMemberLink& link : _spec.initialMemberLinks)
            flow->addWidget(new MemberChip(link, chips));
        frame.fields.append({ QStringLiteral("members"), QStringLiteral("Starting with"), {}, chips });
    }
    if (!_ambiguities.isEmpty()) {
        auto* questions = new QWidget;
        questions->setObjectName(QStringLiteral("clarifyingQuestions"));
        auto* column = new QVBoxLayout(questions);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(new ElegantSectionLabel(QStringLiteral("I'd like to clarify"), questions));
        Zoom::addSpacing(questions, column, 6);
        for (const ProjectProposalAmbiguity& ambiguity : _ambiguities) {
            column->addWidget(new ElegantBulletRow(ambiguity.question, questions));
            Zoom::addSpacing(questions, column, 6);
        }
        frame.afterFields = questions;
    }
    return proposal_fields::buildFrame(std::move(frame), this);
}
