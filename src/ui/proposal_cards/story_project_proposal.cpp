#include "ui/proposal_cards/story_project_proposal.h"

#include "base/async.h"
#include "base/month_names.h"
#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/elegant_picker.h"
#include "ui/proposal_cards/card_controls.h"
#include "ui/proposal_cards/proposal_cards.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QDate>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr QRgb addChapterAccent = AppTheme::accent;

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
    const std::optional<StoryProjectProposalPayloadV1> payload
        = card_controls::parseFirst<StoryProjectProposalPayloadV1>(message);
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

QString formatDate(const QString& date)
{
    const QString trimmed = date.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QDate day = QDate::fromString(trimmed, Qt::ISODate);
    if (!day.isValid())
        return date;
    return QStringLiteral("%1 %2 %3").arg(day.day()).arg(month_names::shortName(day.month())).arg(day.year());
}

QDate pickerStart(const QString& date, const QDate& today)
{
    const QDate day = QDate::fromString(date.trimmed(), Qt::ISODate);
    return day.isValid() && day >= today ? day : today;
}

} // namespace story_project_proposal

StoryCardButton::StoryCardButton(
    KitIcon icon, const QString& text, KitInk iconInk, KitInk textInk, Look look, QWidget* parent)
    : KitWidget(parent)
    , _look(look)
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    Zoom::setSpacing(this, row, look == Look::box ? 8 : 4);
    if (look == Look::box)
        Zoom::setMargins(this, row, 12, 10, 12, 10);
    else
        Zoom::setMargins(
            this, row, text.isEmpty() ? 8 : 4, text.isEmpty() ? 8 : 4, 8, text.isEmpty() ? 8 : 4);
    row->addWidget(new KitIconView(icon, 16, iconInk, this), 0, Qt::AlignVCenter);
    if (!text.isEmpty()) {
        _label = new KitLabel(
            text, look == Look::box ? KitText::body : KitText::small.withWeight(600), textInk, this);
        row->addWidget(_label, look == Look::box ? 1 : 0, Qt::AlignVCenter);
    }
    setSizePolicy(look == Look::box ? QSizePolicy::Preferred : QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QString StoryCardButton::text() const
{
    return _label ? _label->text() : QString();
}

void StoryCardButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = KitPaint::roundedRect(box, pxf(_look == Look::box ? 10 : 4));
    if (_look == Look::box) {
        painter.fillPath(shape, AppTheme::bgCard(this));
        painter.setPen(QPen(AppTheme::withAlpha(AppTheme::bdrNeutral(this), 0.25), 0.5));
        painter.drawPath(shape);
    }
    KitPaint::stateOverlay(painter, this, shape);
}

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
    const QDate start = story_project_proposal::pickerStart(_targetDate, today);
    const std::optional<QDate> picked
        = co_await showElegantDatePicker(this, today, start, QDate(today.year() + 5, 1, 1));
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
            textField(&_title, QStringLiteral("What should I call it?"), 1, nullptr) });
        frame.fields.append({ QStringLiteral("premise"), QStringLiteral("Premise"), {},
            textField(&_premise, QStringLiteral("What is this about?"), 3, nullptr) });
        frame.fields.append({ QStringLiteral("characters"), QStringLiteral("Characters"), {},
            textField(&_characters, QStringLiteral("Who is in it?"), 3, nullptr) });
        frame.fields.append({ QStringLiteral("setting"), QStringLiteral("Setting"), {},
            textField(&_setting, QStringLiteral("Where and when does it happen?"), 2, nullptr) });
        frame.fields.append({ QStringLiteral("visualStyle"), QStringLiteral("Visual style"), {},
            textField(&_visualStyle, QStringLiteral("How should it look?"), 2, nullptr) });
        auto* chapters = new QWidget;
        chapters->setObjectName(QStringLiteral("chapterList"));
        auto* column = new QVBoxLayout(chapters);
        column->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(chapters, column, 8);
        for (qsizetype i = 0; i < _chapters.size(); ++i) {
            auto* row = new QHBoxLayout;
            Zoom::setSpacing(chapters, row, 6);
            row->addWidget(
                textField(_chapters[i].get(), QStringLiteral("Chapter %1 title").arg(i + 1), 1, chapters), 1);
            auto* remove = new StoryCardButton(
                KitIcon::close, {}, ink(&AppTheme::txtTertiary), {}, StoryCardButton::Look::plain, chapters);
            remove->setObjectName(QStringLiteral("removeChapter"));
            remove->setToolTip(QStringLiteral("Remove"));
            connect(remove, &StoryCardButton::activated, this, [this, i] { removeChapter(i); });
            row->addWidget(remove, 0, Qt::AlignVCenter);
            column->addLayout(row);
        }
        auto* add = new StoryCardButton(KitIcon::plus, QStringLiteral("Add chapter"),
            fixedInk(addChapterAccent), fixedInk(addChapterAccent), StoryCardButton::Look::plain, chapters);
        add->setObjectName(QStringLiteral("addChapter"));
        connect(add, &StoryCardButton::activated, this, [this] { addChapter(); });
        column->addWidget(add, 0, Qt::AlignLeft);
        frame.fields.append({ QStringLiteral("chapterPlan"), QStringLiteral("Chapters"),
            QStringLiteral("The planned reading order."), chapters });
        frame.fields.append({ QStringLiteral("cadence"), QStringLiteral("Cadence"),
            QStringLiteral("Optional \u2014 how often you'll add to it."),
            textField(&_cadence, QStringLiteral("e.g. \"One page every week\""), 1, nullptr) });
        const bool dateSet = !_targetDate.trimmed().isEmpty();
        auto* date = new StoryCardButton(KitIcon::calendar,
            dateSet ? story_project_proposal::formatDate(_targetDate) : QStringLiteral("Not set"),
            ink(&AppTheme::txtTertiary), dateSet ? ink(&AppTheme::txtPrimary) : ink(&AppTheme::txtTertiary),
            StoryCardButton::Look::box, nullptr);
        date->setObjectName(QStringLiteral("pickTargetDate"));
        connect(date, &StoryCardButton::activated, this, [this] { runDetached(pickTargetDate()); });
        frame.fields.append({ QStringLiteral("targetDate"), QStringLiteral("Target date"),
            QStringLiteral("Optional."), date });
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
            Zoom::setSpacing(chapters, column, 6);
            for (const QString& chapter : shown)
                column->addWidget(new ElegantBulletRow(chapter, chapters));
        }
        frame.fields.append({ QStringLiteral("chapterPlan"), QStringLiteral("Chapters"), {}, chapters });
        if (!_cadence.trimmed().isEmpty())
            frame.fields.append({ QStringLiteral("cadence"), QStringLiteral("Cadence"), {},
                readOnlyValue(_cadence, nullptr) });
        if (!_targetDate.trimmed().isEmpty())
            frame.fields.append({ QStringLiteral("targetDate"), QStringLiteral("Target date"), {},
                readOnlyValue(story_project_proposal::formatDate(_targetDate), nullptr) });
    }
    return proposal_fields::buildFrame(std::move(frame), this);
}
