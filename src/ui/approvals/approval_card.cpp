#include "ui/approvals/approval_card.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/json_object_builder.h"
#include "data/chat/chat_resume_event.h"
#include "data/chat/chat_service.h"
#include "data/chat_payloads/hitl_draft_cache.h"
#include "ui/approvals/proposal_card.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/approvals/reply_guard.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/toast.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr TextSpec approvalHeaderText { 12, 600, 1.2, 1.3 };

// The 0.5-pixel rule between the body and the action area.
class ApprovalSeparator : public QWidget {
public:
    explicit ApprovalSeparator(QWidget* parent)
        : QWidget(parent)
    {
        Zoom::setFixedHeight(this, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QPen pen(AppTheme::hitlSeparatorColor(this));
        pen.setWidthF(0.5);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    }
};

CleanButton* pillButton(const QString& label, bool primary, QWidget* parent)
{
    auto* button
        = new CleanButton(label, primary ? CleanButtonVariant::primary : CleanButtonVariant::outline, parent);
    Zoom::setFixedHeight(button, 40);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

HitlInterruptCard::HitlInterruptCard(
    const Message& message, ChatPayloadKind kind, ChatService* chat, QWidget* parent)
    : QWidget(parent)
    , promptForInstructions(&HitlInterruptCard::defaultPrompt)
    , _message(message)
    , _kind(kind)
    , _chat(chat)
{
    setObjectName(QStringLiteral("hitlInterruptCard"));
    auto* outer = new QVBoxLayout(this);
    Zoom::setMargins(this, outer, 0, 0, 0, 12);
    outer->setSpacing(0);

    if (!entry()) {
        auto* line = new KitLabel(QStringLiteral("(unhandled payload kind: %1)").arg(toWire(kind)),
            KitText::small.withItalic(), ink(&AppTheme::txtTertiary), this);
        line->setObjectName(QStringLiteral("unhandledKind"));
        // The label draws from its own edges: the room above and below is the column's.
        Zoom::addSpacing(this, outer, 8);
        outer->addWidget(line);
        Zoom::addSpacing(this, outer, 8);
        return;
    }

    auto* column = new QWidget;
    _column = new QVBoxLayout(column);
    Zoom::setMargins(column, _column, 2, 2, 2, 0);
    _column->setSpacing(0);
    _header = new KitLabel(QString(), approvalHeaderText, ink(&AppTheme::hitlHeaderColor), column);
    _header->setObjectName(QStringLiteral("approvalHeader"));
    _column->addWidget(_header);
    Zoom::addSpacing(column, _column, 12);
    _bodyBox = new QVBoxLayout;
    _bodyBox->setContentsMargins(0, 0, 0, 0);
    _column->addLayout(_bodyBox);
    // The rule between body and actions; hidden for a body with its own controls.
    _rule = new QWidget(column);
    auto* rule = new QVBoxLayout(_rule);
    Zoom::setMargins(_rule, rule, 0, 14, 0, 14);
    rule->addWidget(new ApprovalSeparator(_rule));
    _column->addWidget(_rule);

    _surface = new ElegantHitlCard(column, this);
    outer->addWidget(_surface);

    restoreDraft();
    buildBody();
    refreshChrome();

    if (_chat)
        connect(_chat, &ChatService::changed, this, &HitlInterruptCard::refreshChrome);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationInactive || state == Qt::ApplicationSuspended
            || state == Qt::ApplicationHidden)
            saveDraft(true);
    });
}

HitlInterruptCard::~HitlInterruptCard()
{
    // The transcript makes the card afresh when it refreshes or polls, so
    // the edits are read here too: nothing the leader typed is lost. The
    // proposal cards are children and still alive at this point.
    if (entry())
        saveDraft(true);
}

const PayloadKindEntry* HitlInterruptCard::entry() const
{
    return PayloadKindRegistry::instance().lookup(_kind);
}

void HitlInterruptCard::logMissingEntry() const
{
    debugPrint(QStringLiteral("[HITLInterruptCard] No registry entry for ") + toWire(_kind));
}

QString HitlInterruptCard::draftKey() const
{
    return proposal_payload::interruptKey(_message);
}

std::optional<QString> HitlInterruptCard::resumeAddress() const
{
    std::optional<QString> address = proposal_payload::text(_message.metadataOrEmpty(), "resumeAddress");
    if (address && address->isEmpty())
        return std::nullopt;
    return address;
}

std::optional<QString> HitlInterruptCard::operatorNote() const
{
    const QString note = _note.trimmed();
    return note.isEmpty() ? std::nullopt : std::optional<QString>(note);
}

bool HitlInterruptCard::isQueued() const
{
    return !_submitting && !_connecting && _chat && (_chat->isSending() || _chat->isStreaming());
}

void HitlInterruptCard::setNoteText(const QString& text)
{
    _note = text;
    if (_actions)
        buildActionArea();
}

void HitlInterruptCard::setNoteOpen(bool open)
{
    _noteOpen = open;
    if (_actions)
        buildActionArea();
}

Message HitlInterruptCard::overlayEdits(const Message& message, const QList<Json>& edits)
{
    const Json* payload = json::find(message.metadataOrEmpty(), "payload");
    if (edits.isEmpty() || !payload || payload->empty() || !(payload->is_array() || payload->is_object()))
        return message;
    // Each saved edit is laid key by key over the "spec" of the payload entry
    // at its position. A single-map payload is entry 0: its edits come back
    // too, so a card made afresh shows what the leader had typed.
    const auto overlaid = [](const Json& element, const Json& edit) {
        if (!element.is_object() || !edit.is_object())
            return element;
        Json copy = element;
        Json spec
            = element.contains("spec") && element["spec"].is_object() ? element["spec"] : Json::object();
        copy["spec"] = json::overlaid(spec, edit);
        return copy;
    };
    Json next;
    if (payload->is_object()) {
        next = overlaid(*payload, edits.first());
    } else {
        next = Json::array();
        for (std::size_t i = 0; i < payload->size(); ++i) {
            const Json& element = (*payload)[i];
            next.push_back(qsizetype(i) < edits.size() ? overlaid(element, edits[qsizetype(i)]) : element);
        }
    }
    Json metadata = message.metadataOrEmpty();
    metadata["payload"] = std::move(next);
    MessageChanges changes;
    changes.metadata = std::move(metadata);
    return message.copyWith(std::move(changes));
}

Message HitlInterruptCard::messageWithRestoredEdits() const
{
    if (!_restoredEdits)
        return _message;
    if (const PayloadKindEntry* kindEntry = entry(); kindEntry && kindEntry->restoreEdits)
        return kindEntry->restoreEdits(_message, *_restoredEdits);
    return overlayEdits(_message, *_restoredEdits);
}

void HitlInterruptCard::restoreDraft()
{
    const std::optional<HitlDraft> draft = HitlDraftCache::load(draftKey());
    if (!draft)
        return;
    if (draft->note && !draft->note->trimmed().isEmpty() && _note.isEmpty()) {
        _note = *draft->note;
        _noteOpen = true;
    }
    _restoredEdits = draft->editedPayload;
}

void HitlInterruptCard::saveDraft(bool canReadEdits)
{
    if (_submitting || !entry())
        return;
    std::optional<QList<Json>> edits;
    if (canReadEdits) {
        try {
            const ResumeEventPtr event = entry()->confirmEvent(messageWithRestoredEdits(), _controller);
            if (const auto* confirm = dynamic_cast<const ConfirmProposalEventV1*>(event.get()))
                edits = confirm->editedPayload;
            // A prerequisite's edits (a subject's name and kind, the picked
            // source) are kept as a list of one.
            else if (const auto* prerequisite = dynamic_cast<const ConfirmPrerequisiteEventV1*>(event.get());
                     prerequisite && prerequisite->editedPayload)
                edits = QList<Json> { *prerequisite->editedPayload };
        } catch (const std::exception& error) {
            debugPrint(QStringLiteral("[HITLInterruptCard] draft snapshot skipped: ")
                + QString::fromUtf8(error.what()));
        }
    }
    if (!edits) {
        if (const std::optional<HitlDraft> saved = HitlDraftCache::load(draftKey()))
            edits = saved->editedPayload;
    }
    HitlDraftCache::save(draftKey(), HitlDraft { _note, edits });
}

void HitlInterruptCard::setMessage(const Message& message)
{
    if (!entry()) {
        _message = message;
        return;
    }
    const QString previousKey = draftKey();
    _message = message;
    if (draftKey() != previousKey)
        _controller.slot.reset();
    const Json* payload = json::find(_message.metadataOrEmpty(), "payload");
    const Json next = payload ? *payload : Json();
    if (next != _renderedPayload) {
        // A different proposal: keep what the leader typed so far by taking
        // it into the restored edits before the cards are made afresh.
        saveDraft(true);
        if (const std::optional<HitlDraft> draft = HitlDraftCache::load(draftKey()))
            _restoredEdits = draft->editedPayload;
        buildBody();
    }
    refreshChrome();
}

void HitlInterruptCard::buildBody()
{
    const Message shown = messageWithRestoredEdits();
    // The proposal as sent, which setMessage compares the next one with.
    const Json* payload = json::find(_message.metadataOrEmpty(), "payload");
    _renderedPayload = payload ? *payload : Json();
    if (_body) {
        _bodyBox->removeWidget(_body);
        _body->hide();
        _body->setParent(nullptr);
        _body->deleteLater();
        _body = nullptr;
    }
    QWidget* host = _surface ? _surface->child() : this;
    try {
        _body = entry()->render(host, shown, _controller);
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[HITLInterruptCard] body failed: ") + QString::fromUtf8(error.what()));
        _body = nullptr;
    }
    if (!_body) {
        _body = new KitLabel(
            QStringLiteral("I drafted something but couldn't load its details here. Please try again."),
            KitText::body.withSize(15), ink(&AppTheme::txtSecondary), host);
    }
    _bodyBox->addWidget(_body);
    _body->show();
    ++_bodyBuilds;
}

void HitlInterruptCard::refreshChrome()
{
    if (!_header)
        return;
    const bool queued = isQueued();
    _header->setText(queued ? QStringLiteral("NEXT UP") : QStringLiteral("APPROVAL NEEDED"));
    if (queued) {
        auto* faded = qobject_cast<QGraphicsOpacityEffect*>(_surface->graphicsEffect());
        if (!faded) {
            faded = new QGraphicsOpacityEffect(_surface);
            faded->setOpacity(0.45);
            _surface->setGraphicsEffect(faded);
        }
    } else if (_surface->graphicsEffect()) {
        _surface->setGraphicsEffect(nullptr);
    }
    buildActionArea();
}

void HitlInterruptCard::buildActionArea()
{
    // Only the area itself is remade; an open note keeps its text in _note.
    if (_actions) {
        _column->removeWidget(_actions);
        _actions->hide();
        _actions->setParent(nullptr);
        _actions->deleteLater();
    }
    _actions = new QWidget(_surface->child());
    _actions->setObjectName(QStringLiteral("approvalActions"));
    auto* area = new QVBoxLayout(_actions);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    _column->addWidget(_actions);

    const PayloadKindEntry* rowEntry = entry();
    const ApprovalActionRow rowKind
        = rowEntry ? rowEntry->actionRowFor(_message) : ApprovalActionRow::standard;
    _rule->setVisible(rowKind != ApprovalActionRow::bodyOnly);
    if (rowKind == ApprovalActionRow::bodyOnly) {
        _actions->hide();
        return;
    }

    if (isQueued()) {
        auto* waiting
            = new KitLabel(QStringLiteral("Finishing the last one. This will be ready in a moment."),
                KitText::small.withItalic(), ink(&AppTheme::txtTertiary), _actions);
        waiting->setObjectName(QStringLiteral("queuedLine"));
        area->addWidget(waiting);
        return;
    }

    // The note to the assistant.
    if (_noteOpen) {
        auto* field = new ElegantTextField(_actions);
        field->setObjectName(QStringLiteral("noteField"));
        field->setHint(QStringLiteral("Anything I should keep in mind on this one?"));
        field->setKeyboard(ElegantTextField::Keyboard::multiline);
        field->setLines(2, 4);
        field->setMaxLength(2000);
        field->setText(_note);
        field->setReadOnly(_submitting);
        connect(field, &ElegantTextField::textChanged, this, [this](const QString& text) { _note = text; });
        area->addWidget(field);
        Zoom::addSpacing(_actions, area, 4);
        auto* hide = new TextLinkButton(QStringLiteral("Hide note"), _actions, 13);
        hide->setObjectName(QStringLiteral("noteToggle"));
        hide->setEnabled(!_submitting);
        connect(hide, &TextLinkButton::activated, this, [this] { setNoteOpen(false); });
        area->addWidget(hide, 0, Qt::AlignLeft);
    } else {
        auto* open
            = new TextLinkButton(_note.trimmed().isEmpty() ? QStringLiteral("✎  Add a note")
                                                           : QStringLiteral("✎  Note added — tap to edit"),
                _actions, 14);
        open->setObjectName(QStringLiteral("noteToggle"));
        open->setEnabled(!_submitting);
        connect(open, &TextLinkButton::activated, this, [this] { setNoteOpen(true); });
        area->addWidget(open, 0, Qt::AlignLeft);
    }
    Zoom::addSpacing(_actions, area, 12);

    if (rowKind == ApprovalActionRow::connect) {
        buildConnectRow(area);
        return;
    }

    const bool sendHold = rowKind == ApprovalActionRow::sendHold;
    auto* row = new QHBoxLayout;
    Zoom::setSpacing(_actions, row, 10);
    auto* approve = pillButton(sendHold ? QStringLiteral("Send") : QStringLiteral("Approve"), true, _actions);
    approve->setObjectName(QStringLiteral("approveButton"));
    approve->setLoading(_submitting);
    auto* decline
        = pillButton(sendHold ? QStringLiteral("Hold") : QStringLiteral("Decline"), false, _actions);
    decline->setObjectName(QStringLiteral("declineButton"));
    decline->setEnabled(!_submitting);
    connect(approve, &CleanButton::activated, this, [this] {
        if (!_submitting)
            runDetached(handleApprove());
    });
    connect(decline, &CleanButton::activated, this, [this] {
        if (!_submitting)
            runDetached(handleReject());
    });
    row->addWidget(approve, 1);
    row->addWidget(decline, 1);
    area->addLayout(row);

    const PayloadKindEntry* kindEntry = entry();
    if (kindEntry && kindEntry->offersRefine(_message)) {
        Zoom::addSpacing(_actions, area, 10);
        auto* refine = new TextLinkButton(kindEntry->refineLabel, _actions, 13);
        refine->setObjectName(QStringLiteral("refineButton"));
        refine->setEnabled(!_submitting);
        connect(refine, &TextLinkButton::activated, this, [this] {
            if (!_submitting)
                runDetached(handleRefine());
        });
        area->addWidget(refine, 0, Qt::AlignHCenter);
    }
}

void HitlInterruptCard::buildConnectRow(QVBoxLayout* area)
{
    const bool busy = _submitting || _connecting;
    auto* row = new QHBoxLayout;
    Zoom::setSpacing(_actions, row, 10);
    auto* connectButton = pillButton(QStringLiteral("Connect now"), true, _actions);
    connectButton->setObjectName(QStringLiteral("connectNowButton"));
    connectButton->setLoading(_connecting);
    connectButton->setEnabled(!busy);
    auto* save = pillButton(QStringLiteral("Save for later"), false, _actions);
    save->setObjectName(QStringLiteral("approveButton"));
    save->setLoading(_submitting);
    save->setEnabled(!busy);
    connect(connectButton, &CleanButton::activated, this, [this] {
        if (!_submitting && !_connecting)
            runDetached(handleConnectNow());
    });
    connect(save, &CleanButton::activated, this, [this] {
        if (!_submitting && !_connecting)
            runDetached(handleApprove());
    });
    row->addWidget(connectButton, 1);
    row->addWidget(save, 1);
    area->addLayout(row);
    Zoom::addSpacing(_actions, area, 10);
    auto* skip = new TextLinkButton(QStringLiteral("Skip this"), _actions, 13);
    skip->setObjectName(QStringLiteral("declineButton"));
    skip->setEnabled(!busy);
    connect(skip, &TextLinkButton::activated, this, [this] {
        if (!_submitting && !_connecting)
            runDetached(handleReject());
    });
    area->addWidget(skip, 0, Qt::AlignHCenter);
    QString waiting;
    if (_connecting)
        waiting = QStringLiteral("Finishing the connection in your browser. Come back when done.");
    else if (_sentToAccounts)
        waiting = QStringLiteral("I'll save this plan once you're back.");
    if (!waiting.isEmpty()) {
        Zoom::addSpacing(_actions, area, 8);
        auto* line
            = new KitLabel(waiting, KitText::small.withItalic(), ink(&AppTheme::txtTertiary), _actions);
        line->setObjectName(QStringLiteral("connectWaitingLine"));
        line->setAlignment(Qt::AlignHCenter);
        area->addWidget(line);
    }
}

QCoro::Task<> HitlInterruptCard::handleConnectNow()
{
    const PayloadKindEntry* kindEntry = entry();
    if (!kindEntry) {
        logMissingEntry();
        co_return;
    }
    if (_submitting || _connecting)
        co_return;
    QPointer<HitlInterruptCard> self(this);
    if (!kindEntry->connectNow) {
        debugPrint(QStringLiteral("[HITLInterruptCard] No connect action for ") + toWire(_kind));
        co_return;
    }
    const auto connectNow = kindEntry->connectNow;
    _connecting = true;
    refreshChrome();
    ConnectNowOutcome outcome = ConnectNowOutcome::failed;
    try {
        outcome = co_await connectNow(this, _message);
    } catch (...) {
        if (self) {
            self->_connecting = false;
            self->refreshChrome();
        }
        throw;
    }
    if (!self)
        co_return;
    _connecting = false;
    if (outcome == ConnectNowOutcome::sentToAccounts)
        _sentToAccounts = true;
    refreshChrome();
    const auto snack = [this](const QString& text) {
        ToastOptions options;
        options.variant = ToastVariant::info;
        options.duration = std::chrono::seconds(4);
        showToast(this, text, options);
    };
    switch (outcome) {
    case ConnectNowOutcome::success: {
        const bool approved = co_await handleApprove();
        if (!approved && self)
            snack(QStringLiteral("Connected. Tap 'Save for later' to lock this plan in."));
        break;
    }
    case ConnectNowOutcome::failed:
        snack(QStringLiteral("Couldn't connect. Try again, or save this plan for later."));
        break;
    case ConnectNowOutcome::sentToAccounts:
    case ConnectNowOutcome::cancelled:
        break;
    }
}

void HitlInterruptCard::setSubmitting(bool submitting)
{
    _submitting = submitting;
    refreshChrome();
}

QCoro::Task<bool> HitlInterruptCard::send(const QString& action, ResumeEventPtr event)
{
    QPointer<HitlInterruptCard> self(this);
    QPointer<ChatService> chat = _chat;
    const QString key = draftKey();
    if (!approvals::mayAnswer(chat, key))
        co_return false;
    InterruptResponseOptions options;
    options.resumeEvent = std::move(event);
    options.resumeAddress = resumeAddress();
    options.operatorNote = operatorNote();
    setSubmitting(true);
    const bool handed = co_await chat->sendInterruptResponse(key, action, options);
    if (handed) {
        HitlDraftCache::clear(key);
        ProposalCard::forgetInterrupt(key);
    }
    if (self)
        self->setSubmitting(false);
    co_return handed;
}

QCoro::Task<bool> HitlInterruptCard::handleApprove()
{
    const PayloadKindEntry* kindEntry = entry();
    if (!kindEntry) {
        logMissingEntry();
        co_return false;
    }
    if (_submitting)
        co_return false;
    ResumeEventPtr event = kindEntry->confirmEvent(messageWithRestoredEdits(), _controller);
    co_return co_await send(QStringLiteral("APPROVE"), std::move(event));
}

QCoro::Task<> HitlInterruptCard::handleReject()
{
    const PayloadKindEntry* kindEntry = entry();
    if (!kindEntry) {
        logMissingEntry();
        co_return;
    }
    if (_submitting)
        co_return;
    // A decline the engine refused or failed keeps the draft and the note
    // (the leader can try again); only a handed-over reply clears it.
    saveDraft(true);
    ResumeEventPtr event = kindEntry->cancelEvent(messageWithRestoredEdits(), _controller);
    co_await send(QStringLiteral("REJECT"), std::move(event));
}

QCoro::Task<> HitlInterruptCard::handleRefine()
{
    const PayloadKindEntry* kindEntry = entry();
    if (!kindEntry || !kindEntry->refineEvent || _submitting)
        co_return;
    QPointer<HitlInterruptCard> self(this);
    const std::optional<QString> instructions = co_await promptForInstructions(this);
    if (!self || !instructions || instructions->trimmed().isEmpty())
        co_return;
    saveDraft(true);
    ResumeEventPtr event
        = kindEntry->refineEvent(messageWithRestoredEdits(), _controller, instructions->trimmed());
    co_await send(QStringLiteral("REJECT"), std::move(event));
}

QCoro::Task<std::optional<QString>> HitlInterruptCard::defaultPrompt(QWidget* context)
{
    auto text = std::make_shared<QString>();
    auto* field = new ElegantTextField;
    field->setHint(QStringLiteral("e.g. warmer colours, a bolder headline"));
    field->setKeyboard(ElegantTextField::Keyboard::multiline);
    field->setLines(3, 6);
    field->setAutofocus(true);
    QObject::connect(
        field, &ElegantTextField::textChanged, field, [text](const QString& value) { *text = value; });
    ElegantConfirmOptions options;
    options.bodyWidget = field;
    options.cancelLabel = QStringLiteral("Cancel");
    const std::optional<bool> confirmed = co_await showElegantConfirm(context,
        QStringLiteral("What would you like different?"), QStringLiteral("Send"), std::move(options));
    const QString trimmed = text->trimmed();
    if (!confirmed || !*confirmed || trimmed.isEmpty())
        co_return std::nullopt;
    co_return trimmed;
}
