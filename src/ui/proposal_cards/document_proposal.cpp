#include "ui/proposal_cards/document_proposal.h"

#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/proposal_cards/card_controls.h"
#include "ui/proposal_cards/planned_media_card.h"
#include "ui/proposal_cards/proposal_cards.h"

#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using card_controls::Choice;

struct DocumentControllerState {
    QPointer<DocumentProposalCard> handle;
    DocumentProposalPayloadV1 payload;
};

const QList<Choice>& documentQualities()
{
    static const QList<Choice> choices = {
        { QStringLiteral("regular"), QStringLiteral("Regular"),
            QStringLiteral("Quickest, and uses the least of your allowance. Good for a first pass or "
                           "something internal.") },
        { QStringLiteral("good"), QStringLiteral("Good"),
            QStringLiteral("The balance most work wants — noticeably better writing, still quick.") },
        { QStringLiteral("best"), QStringLiteral("Best"),
            QStringLiteral("The most care taken over the writing, and the slowest. Worth it when the result "
                           "really matters.") },
    };
    return choices;
}

const QList<Choice>& documentRegisters()
{
    static const QList<Choice> choices = {
        { QStringLiteral("straightforward"), QStringLiteral("Straightforward"),
            QStringLiteral("Clear and explanatory — plain words, structure you can skim. Best when the job "
                           "is to be understood.") },
        { QStringLiteral("creative"), QStringLiteral("Creative"),
            QStringLiteral("Tighter and more persuasive. Leads with a hook and varies its rhythm, while "
                           "still saying the thing.") },
        { QStringLiteral("highly-creative"), QStringLiteral("Highly creative"),
            QStringLiteral("Takes an angle — an unexpected framing or a line worth quoting. Bolder, and less "
                           "predictable.") },
    };
    return choices;
}

QWidget* renderDocumentBody(QWidget* parent, const Message& message, HitlPayloadController& controller)
{
    const std::optional<DocumentProposalPayloadV1> payload
        = card_controls::parseFirst<DocumentProposalPayloadV1>(message);
    if (!payload)
        return card_controls::apology(
            QStringLiteral("I planned a document but couldn't load its details here. Please try again."),
            parent);
    auto* card = new DocumentProposalCard(*payload, parent);
    controller.slot = DocumentControllerState { card, *payload };
    return card;
}

ResumeEventPtr composeDocumentConfirm(const Message& message, HitlPayloadController& controller)
{
    const auto* state = std::any_cast<DocumentControllerState>(&controller.slot);
    if (!state)
        return std::make_shared<ConfirmProposalEventV1>(resume_events::confirm(message));
    return std::make_shared<ConfirmProposalEventV1>(
        resume_events::confirmOne(message, state->handle ? state->handle->composeEdited() : state->payload));
}

} // namespace

namespace document_proposal {

QList<qint64> wordOptions(qint64 current)
{
    QList<qint64> options = { 400, 900, 1500, 3000 };
    if (!options.contains(current))
        options.append(current);
    std::sort(options.begin(), options.end());
    return options;
}

QString lengthHint(qint64 words, const QString& documentKind)
{
    const bool script = documentKind.toLower().contains(QLatin1String("script"));
    const double minutes = double(words) / (script ? 150.0 : 250.0);
    const QString time = minutes >= 1 ? QStringLiteral("~%1 min").arg(qint64(std::round(minutes)))
                                      : QStringLiteral("under a minute");
    return QString::number(words) + QStringLiteral(" words · ") + time
        + (script ? QStringLiteral(" spoken") : QStringLiteral(" to read"));
}

} // namespace document_proposal

namespace proposal_cards {

void registerDocumentProposal(PayloadKindRegistry& registry)
{
    PayloadKindEntry entry;
    entry.render = renderDocumentBody;
    entry.confirmEvent = composeDocumentConfirm;
    // A draft holds the document as edited: laid back over the proposal.
    entry.restoreEdits = card_controls::mergeEntries;
    registry.registerKind(ChatPayloadKind::documentProposalV1, std::move(entry));
}

} // namespace proposal_cards

DocumentProposalCard::DocumentProposalCard(DocumentProposalPayloadV1 payload, QWidget* parent)
    : QWidget(parent)
    , _proposed(payload)
    , _edited(std::move(payload))
    , _title(_edited.title)
{
    setObjectName(QStringLiteral("documentProposalCard"));
    _box = new QVBoxLayout(this);
    _box->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

DocumentProposalPayloadV1 DocumentProposalCard::composeEdited() const
{
    DocumentProposalChanges changes;
    const QString title = _title.trimmed();
    changes.title = title.isEmpty() ? _proposed.title : title;
    return _edited.copyWith(changes);
}

void DocumentProposalCard::apply(const DocumentProposalChanges& changes)
{
    _edited = _edited.copyWith(changes);
    rebuild();
}

void DocumentProposalCard::rebuild()
{
    using namespace proposal_fields;
    planned_media::discard(_frame);
    FrameSpec frame;
    frame.headline = QStringLiteral("Here's the ") + _edited.documentKind + QStringLiteral(" I'd write");
    frame.heroTitle = _proposed.title;
    frame.fields.append({ QStringLiteral("brief"), QStringLiteral("What it covers"),
        QStringLiteral("My reading of what you asked for. Nothing has been written yet — if this is off, "
                       "decline and tell me."),
        card_controls::plainText(_edited.brief) });
    frame.fields.append({ QStringLiteral("title"), QStringLiteral("Title"), {},
        textField(&_title, QStringLiteral("Title"), 1, nullptr) });
    frame.fields.append({ QStringLiteral("quality"), QStringLiteral("Quality"),
        card_controls::descriptionOf(documentQualities(), _edited.quality),
        card_controls::segmented(
            documentQualities(), _edited.quality,
            [this](const QString& value) {
                DocumentProposalChanges changes;
                changes.quality = value;
                apply(changes);
            },
            QStringLiteral("qualityPicker")) });
    frame.fields.append({ QStringLiteral("register"), QStringLiteral("Writing"),
        card_controls::descriptionOf(documentRegisters(), _edited.register_),
        card_controls::segmented(
            documentRegisters(), _edited.register_,
            [this](const QString& value) {
                DocumentProposalChanges changes;
                changes.register_ = value;
                apply(changes);
            },
            QStringLiteral("registerPicker")) });
    QWidget* length = card_controls::countPicker(
        document_proposal::wordOptions(_edited.targetWords), _edited.targetWords,
        [](qint64 count) -> QString { return QString::number(count); },
        [](qint64 count) -> QString { return QString::number(count) + QStringLiteral(" words"); },
        [this](qint64 count) {
            DocumentProposalChanges changes;
            changes.targetWords = count;
            apply(changes);
        });
    frame.fields.append({ QStringLiteral("targetWords"), QStringLiteral("Length"),
        document_proposal::lengthHint(_edited.targetWords, _edited.documentKind), length });
    _frame = buildFrame(std::move(frame), this);
    _box->addWidget(_frame);
}
