#include "ui/proposal_cards/story_project_proposal.h"

#include "base/async.h"
#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/overlays/elegant_picker.h"
#include "ui/proposal_cards/card_controls.h"
#include "ui/proposal_cards/proposal_cards.h"

#include <QDate>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

struct StoryControllerState {
    QPointer<StoryProjectProposalCard> handle;
    StoryProjectProposalPayloadV1 payload;
};

const QStringList& workKindLabels()
{
    static const QStringList labels = { QStringLiteral("Comic"), QStringLiteral("Book"),
        QStringLiteral("Story"), QStringLiteral("Course") };
    return labels;
}

QWidget* renderStoryBody(QWidget* parent, const Message& message, HitlPayloadController& controller)
{
    std::optional<StoryProjectProposalPayloadV1> payload;
    const QList<Json> entries = proposal_payload::entries(message);
    try {
        if (!entries.isEmpty())
            payload = StoryProjectProposalPayloadV1::fromJson(entries.first());
    } catch (const std::exception&) {
        payload.reset();
    }
    if (!payload)
        return card_controls::apology(
            QStringLiteral("I drafted something but couldn't load its details here. Please try again."),
            parent);
    auto* card = new StoryProjectProposalCard(
        *payload, ProposalCard::memoryKeyOf(proposal_payload::interruptKey(message), 0), parent);
    controller.slot = StoryControllerState { card, *payload };
    return card;
}

ResumeEventPtr composeStoryConfirm(const Message& message, HitlPayloadController& controller)
{
    const auto* state = std::any_cast<StoryControllerState>(&controller.slot);
    if (!state)
        return std::make_shared<ConfirmProposalEventV1>(resume_events::confirm(message));
    return std::make_shared<ConfirmProposalEventV1>(resume_events::confirmOne(
        message, state->handle ? state->handle->composeEditedSpec() : state->payload));
}

// A saved plan goes back over the first entry; a cadence or date the leader
// cleared is cleared again.
Message restoreStoryPlan(const Message& message, const QList<Json>& edits)
{
    if (edits.isEmpty() || !edits.first().is_object())
        return message;
    Json edit = edits.first();
    for (const char* key : { "cadence", "targetDate" }) {
        if (!edit.contains(key))
            edit[key] = nullptr;
    }
    return card_controls::mergeEntries(message, { edit });
}

} // namespace

namespace story_project_proposal {

QString placeholderTitle(StoryWorkKind kind)
{
    switch (kind) {
    case StoryWorkKind::comic:
        return QStringLiteral("New comic");
    case StoryWorkKind::book:
        return QStringLiteral("New book");
    case StoryWorkKind::story:
        break;
    case StoryWorkKind::course:
        return QStringLiteral("New course");
    }
    return QStringLiteral("New story");
}

} // namespace story_project_proposal

namespace proposal_cards {

void registerStoryProjectProposal(PayloadKindRegistry& registry)
{
    PayloadKindEntry entry;
    entry.render = renderStoryBody;
    entry.confirmEvent = composeStoryConfirm;
    entry.restoreEdits = restoreStoryPlan;
    registry.registerKind(ChatPayloadKind::storyProjectProposalV1, std::move(entry));
}

} // namespace proposal_cards

StoryProjectProposalCard::StoryProjectProposalCard(
    StoryProjectProposalPayloadV1 payload, QString memoryKey, QWidget* parent)
    : ProposalCard(std::move(memoryKey), parent)
    , _payload(std::move(payload))
    , _workKind(_payload.workKind)
    , _title(_payload.title)
    , _premise(_payload.premise)
    , _characters(_payload.characters)
    , _setting(_payload.setting)
    , _visualStyle(_payload.visualStyle)
    , _cadence(_payload.cadence.value_or(QString()))
    , _targetDate(_payload.targetDate.value_or(QString()))
{
    setObjectName(QStringLiteral("storyProjectProposalCard"));
    for (const QString& chapter : _payload.chapterPlan)
        _chapters.append(std::make_shared<QString>(chapter));
    rebuild();
}

StoryProjectProposalPayloadV1 StoryProjectProposalCard::composeEditedSpec() const
{
    StoryProjectProposalPayloadV1 plan = _payload;
    plan.workKind = _workKind;
    plan.title = _title.trimmed();
    plan.premise = _premise.trimmed();
    plan.characters = _characters.trimmed();
    plan.setting = _setting.trimmed();
    plan.visualStyle = _visualStyle.trimmed();
    plan.chapterPlan.clear();
    for (const std::shared_ptr<QString>& chapter : _chapters) {
        const QString text = chapter->trimmed();
        if (!text.isEmpty())
            plan.chapterPlan.append(text);
    }
    const QString cadence = _cadence.trimmed();
    plan.cadence = cadence.isEmpty() ? std::nullopt : std::optional<QString>(cadence);
    plan.targetDate = _targetDate.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(_targetDate);
    return plan;
}

void StoryProjectProposalCard::setWorkKind(StoryWorkKind kind)
{
    _workKind = kind;
    rebuild();
}

void StoryProjectProposalCard::setChapterText(qsizetype index, const QString& text)
{
    if (index >= 0 && index < _chapters.size())
        *_chapters[index] = text;
}

void StoryProjectProposalCard::addChapter()
{
    _chapters.append(std::make_shared<QString>());
    rebuild();
}

void StoryProjectProposalCard::removeChapter(qsizetype index)
{
    if (index < 0 || index >= _chapters.size())
        return;
    _chapters.removeAt(index);
    rebuild();
}

void StoryProjectProposalCard::setTargetDate(const QString& date)
{
    _targetDate = date;
    rebuild();
}

QCoro::Task<> StoryProjectProposalCard::pickTargetDate()
{
    QPointer<StoryProjectProposalCard> self(this);
    const QDate today = QDate::currentDate();
    const QDate current = QDate::fromString(_targetDate, Qt::ISODate);
    const std::optional<QDate> picked = co_await showElegantDatePicker(
        this, today, current.isValid() ? current : today, QDate(today.year() + 5, 1, 1));
    if (self && picked)
        self->setTargetDate(picked->toString(QStringLiteral("yyyy-MM-dd")));
}

QWidget* StoryProjectProposalCard::buildFrame()
{
    using namespace proposal_fields;
    FrameSpec frame;
    frame.headline = QStringLiteral("Here's what I'd start for you");
    const QString title = _title.trimmed();
    frame.heroTitle = title.isEmpty() ? story_project_proposal::placeholderTitle(_workKind) : title;
    frame.trailing = editToggle();
    const int kind = int(_workKind);
    if (isEditing()) {
        auto* kinds = new ChipPicker(workKindLabels(), kind);
        kinds->setObjectName(QStringLiteral("workKindPicker"));
        connect(kinds, &ChipPicker::picked, this, [this](int index) { setWorkKind(StoryWorkKind(index)); });
        frame.fields.append({ QStringLiteral("workKind"), QStringLiteral("Type"), {}, kinds });
        frame.fields.append({ QStringLiteral("title"), QStringLiteral("Title"), {},
            textField(&_title, QStringLiteral("What to call it"), 1, nullptr) });
        frame.fields.append({ QStringLiteral("premise"), QStringLiteral("Premise"), {},
            textField(&_premise, QStringLiteral("What it's about"), 4, nullptr) });
        frame.fields.append({ QStringLiteral("characters"), QStringLiteral("Characters"), {},
            textField(&_characters, QStringLiteral("Who's in it"), 4, nullptr) });
        frame.fields.append({ QStringLiteral("setting"), QStringLiteral("Setting"), {},
            textField(&_setting, QStringLiteral("Where and when"), 3, nullptr) });
        frame.fields.append({ QStringLiteral("visualStyle"), QStringLiteral("Visual style"), {},
            textField(&_visualStyle, QStringLiteral("How it looks"), 3, nullptr) });
        auto* chapters = new QWidget;
        chapters->setObjectName(QStringLiteral("chapterList"));
        auto* column = new QVBoxLayout(chapters);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        for (qsizetype i = 0; i < _chapters.size(); ++i) {
            auto* row = new QHBoxLayout;
            row->setSpacing(6);
            row->addWidget(
                textField(_chapters[i].get(), QStringLiteral("Chapter %1").arg(i + 1), 2, chapters), 1);
            auto* remove = new TextLinkButton(QStringLiteral("Remove"), chapters, 12);
            remove->setObjectName(QStringLiteral("removeChapter"));
            connect(remove, &TextLinkButton::activated, this, [this, i] { removeChapter(i); });
            row->addWidget(remove, 0, Qt::AlignVCenter);
            column->addLayout(row);
        }
        auto* add = new TextLinkButton(QStringLiteral("+ Add a chapter"), chapters, 13);
        add->setObjectName(QStringLiteral("addChapter"));
        connect(add, &TextLinkButton::activated, this, [this] { addChapter(); });
        column->addWidget(add, 0, Qt::AlignLeft);
        frame.fields.append({ QStringLiteral("chapterPlan"), QStringLiteral("Chapters"), {}, chapters });
        frame.fields.append({ QStringLiteral("cadence"), QStringLiteral("Cadence"), {},
            textField(&_cadence, QStringLiteral("e.g. a chapter a week"), 1, nullptr) });
        auto* date = new QWidget;
        auto* dateRow = new QHBoxLayout(date);
        dateRow->setContentsMargins(0, 0, 0, 0);
        dateRow->addWidget(readOnlyValue(_targetDate, date));
        auto* pick = new TextLinkButton(
            _targetDate.isEmpty() ? QStringLiteral("Pick a date") : QStringLiteral("Change"), date, 13);
        pick->setObjectName(QStringLiteral("pickTargetDate"));
        connect(pick, &TextLinkButton::activated, this, [this] { runDetached(pickTargetDate()); });
        dateRow->addWidget(pick);
        dateRow->addStretch(1);
        frame.fields.append({ QStringLiteral("targetDate"), QStringLiteral("Target date"), {}, date });
    } else {
        frame.fields.append({ QStringLiteral("workKind"), QStringLiteral("Type"), {},
            readOnlyValue(workKindLabels().value(kind), nullptr) });
        frame.fields.append(
            { QStringLiteral("premise"), QStringLiteral("Premise"), {}, supportingText(_premise, nullptr) });
        frame.fields.append({ QStringLiteral("characters"), QStringLiteral("Characters"), {},
            supportingText(_characters, nullptr) });
        frame.fields.append(
            { QStringLiteral("setting"), QStringLiteral("Setting"), {}, supportingText(_setting, nullptr) });
        frame.fields.append({ QStringLiteral("visualStyle"), QStringLiteral("Visual style"), {},
            supportingText(_visualStyle, nullptr) });
        QStringList shown;
        for (const std::shared_ptr<QString>& chapter : _chapters) {
            if (!chapter->trimmed().isEmpty())
                shown.append(chapter->trimmed());
        }
        QWidget* chapters = nullptr;
        if (shown.isEmpty()) {
            chapters = readOnlyValue(QString(), nullptr);
        } else {
            chapters = new QWidget;
            auto* column = new QVBoxLayout(chapters);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(6);
            for (const QString& chapter : shown)
                column->addWidget(new ElegantBulletRow(chapter, chapters));
        }
        frame.fields.append({ QStringLiteral("chapterPlan"), QStringLiteral("Chapters"), {}, chapters });
        if (!_cadence.trimmed().isEmpty())
            frame.fields.append({ QStringLiteral("cadence"), QStringLiteral("Cadence"), {},
                readOnlyValue(_cadence, nullptr) });
        if (!_targetDate.trimmed().isEmpty())
            frame.fields.append({ QStringLiteral("targetDate"), QStringLiteral("Target date"), {},
                readOnlyValue(_targetDate, nullptr) });
    }
    return proposal_fields::buildFrame(std::move(frame), this);
}
