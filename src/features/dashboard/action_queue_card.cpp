#include "features/dashboard/action_queue_card.h"

#include "base/async.h"
#include "features/dashboard/action_queue_rows.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/overlays/feature_presenter.h"
#include "ui/kit/text_action_button.h"
#include "ui/recipient_ask/recipient_ask.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr KitIcon cardClockGlyph = KitIcon::alarmClock;
constexpr KitIcon cardUndoGlyph = KitIcon::refresh;
constexpr QRgb cardErrorRed = AppTheme::errorRed;
constexpr QRgb cardDoneGreen = AppTheme::checkGreen;

KitLabel* cardLabel(const QString& text, const TextSpec& spec, const KitInk& colour, int maxLines = 0)
{
    auto* label = new KitLabel(text, spec, colour);
    label->setMaxLines(maxLines);
    return label;
}

KitLabel* errorLine(const QString& text)
{
    return cardLabel(text, KitText::small.withSize(13), fixedInk(cardErrorRed));
}

QWidget* hbox(QWidget* parent, int spacing, QHBoxLayout** out)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(row, spacing));
    *out = layout;
    return row;
}

QWidget* vbox(QWidget* parent, const QMargins& margins, int spacing, QVBoxLayout** out)
{
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(margins);
    layout->setSpacing(ZoomScope::px(column, spacing));
    *out = layout;
    return column;
}

QWidget* spinner(const QColor& colour, int size)
{
    auto* loader = new CircularLoader;
    loader->setColour(colour);
    loader->setFixedSize(ZoomScope::px(loader, size), ZoomScope::px(loader, size));
    return loader;
}

TextActionButton* ghostAction(const QString& label, KitIcon icon)
{
    auto* button = new TextActionButton(label);
    button->setIcon(icon);
    return button;
}

} // namespace

ActionQueueCard::ActionQueueCard(
    ActionQueueCardState* state, QColor accent, OpenRoute onOpenRoute, QWidget* parent)
    : QWidget(parent)
    , _state(state)
    , _accent(std::move(accent))
    , _onOpenRoute(std::move(onOpenRoute))
{
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    if (_state) {
        _state->setFallbackConfirm(kitConfirm(this));
        connect(_state, &ActionQueueCardState::changed, this, &ActionQueueCard::scheduleRebuild);
        connect(_state, &ActionQueueCardState::toastRequested, this,
            [presenter = FeaturePresenter::kitOver(this)](const ActionQueueToast& toast) {
                switch (toast.kind) {
                case ActionQueueToast::Kind::success:
                    presenter.success(toast.title, toast.message);
                    break;
                case ActionQueueToast::Kind::warning:
                    presenter.warning(toast.title, toast.message);
                    break;
                case ActionQueueToast::Kind::error:
                    presenter.error(toast.title, toast.message);
                    break;
                }
            });
    }
    rebuildNow();
}

ActionQueueCardState::Confirm ActionQueueCard::kitConfirm(const QWidget* context)
{
    return [presenter = FeaturePresenter::kitOver(context)](
               QString title, QString body, QString confirm, QString cancel) {
        FeaturePresenter::Confirm request;
        request.title = std::move(title);
        request.body = std::move(body);
        request.confirmLabel = std::move(confirm);
        request.cancelLabel = std::move(cancel);
        return presenter.ask(std::move(request));
    };
}

void ActionQueueCard::scheduleRebuild()
{
    if (_rebuildPending)
        return;
    _rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        if (_rebuildPending)
            rebuildNow();
    });
}

void ActionQueueCard::openRoute(const QString& route) const
{
    if (!route.isEmpty() && _onOpenRoute)
        _onOpenRoute(route);
}

void ActionQueueCard::rebuildNow()
{
    _rebuildPending = false;
    // Keep the focused edit field's place across the redraw.
    QString focusedEdit;
    if (_body) {
        for (ElegantTextField* field : _body->findChildren<ElegantTextField*>()) {
            if (field->isEditorFocused())
                focusedEdit = field->objectName();
        }
        // Out of the tree at once (nothing finds it any more), deleted after
        // the event that may still be running in one of its buttons.
        _body->hide();
        _body->setParent(nullptr);
        _body->deleteLater();
    }
    QVBoxLayout* column = nullptr;
    _body = vbox(this, {}, 10, &column);
    _layout->addWidget(_body);
    if (!_state)
        return;

    const QList<ActionItem> visible = _state->visibleItems();
    if (visible.isEmpty()) {
        if (QWidget* empty = buildEmpty())
            column->addWidget(empty);
        _body->show();
        return;
    }
    for (const BulkOperator& op : _state->shownBulkOperators()) {
        auto* link = new QueueBulkLink(op, _accent);
        link->setObjectName(QStringLiteral("bulk-") + op.id);
        connect(link, &QueueBulkLink::activated, this, [this, op] {
            if (_state)
                runDetached(_state->confirmBulk(op));
        });
        column->addWidget(link);
    }
    for (const ActionItem& item : visible) {
        QWidget* row = item.phase ? buildReconciledRow(item) : buildLegacyRow(item);
        row->setObjectName(QStringLiteral("queue-row-") + item.id);
        column->addWidget(row);
    }
    _body->show();
    if (!focusedEdit.isEmpty()) {
        if (auto* field = _body->findChild<ElegantTextField*>(focusedEdit); field && field->editor())
            field->editor()->setFocus();
    }
}

QWidget* ActionQueueCard::buildEmpty()
{
    const ActionQueue& queue = _state->queue();
    QVBoxLayout* layout = nullptr;
    QWidget* box = vbox(nullptr, QMargins(16, 12, 16, 16), 8, &layout);
    if (!queue.suppressed) {
        if (queue.synthesisOnEmpty.isEmpty())
            return box;
        layout->addWidget(cardLabel(
            queue.synthesisOnEmpty, KitText::small.withSize(13).withItalic(), ink(&AppTheme::txtSecondary)));
        return box;
    }
    const ActionQueueSuppression suppression = *queue.suppressed;
    layout->addWidget(
        cardLabel(suppression.message, KitText::small.withItalic(), ink(&AppTheme::txtSecondary)));
    QHBoxLayout* line = nullptr;
    QWidget* lineBox = hbox(box, 6, &line);
    if (_state->reopened()) {
        line->addWidget(new KitIconView(KitIcon::check, 14, fixedInk(cardDoneGreen)));
        line->addWidget(cardLabel(QStringLiteral("Brought back. Check again shortly."),
            KitText::small.withSize(13), fixedInk(cardDoneGreen)));
    } else if (_state->reopening()) {
        line->addWidget(spinner(_accent, 12));
        line->addWidget(cardLabel(QStringLiteral("Bringing this back…"), KitText::small.withSize(13),
            ink(&AppTheme::txtSecondary)));
    } else if (_state->canDecide()) {
        auto* bringBack = ghostAction(QStringLiteral("Bring this back"), cardUndoGlyph);
        bringBack->setObjectName(QStringLiteral("bring-back"));
        const QString id = suppression.pendingActionId;
        connect(bringBack, &TextActionButton::activated, this, [this, id] {
            if (_state)
                runDetached(_state->reopenSuppressed(id));
        });
        line->addWidget(bringBack);
    }
    line->addStretch(1);
    layout->addWidget(lineBox);
    if (const std::optional<QString> error = _state->reopenError())
        layout->addWidget(errorLine(*error));
    return box;
}

QWidget* ActionQueueCard::trailingIndicator(const ActionItem& item, bool busy, bool expandable)
{
    const ActionItemPhase phase = _state->phase(item.id);
    if (busy || phase == ActionItemPhase::sending)
        return spinner(_accent, 14);
    if (phase == ActionItemPhase::sent) {
        if (action_queue_card::canPlaceCall(item)) {
            QHBoxLayout* line = nullptr;
            QWidget* calling = hbox(nullptr, 4, &line);
            line->addWidget(new QueueGlyph(KitIcon::none, true, 14, QColor::fromRgba(cardDoneGreen)));
            line->addWidget(cardLabel(QStringLiteral("Calling now"),
                KitText::small.withSize(13).withWeight(600), fixedInk(cardDoneGreen)));
            return calling;
        }
        return new KitIconView(KitIcon::check, 16, fixedInk(cardDoneGreen));
    }
    if (!expandable)
        return nullptr;
    return new KitIconView(_state->isExpanded(item.id) ? KitIcon::chevronUp : KitIcon::chevronDown, 16,
        ink(&AppTheme::txtSecondary));
}

QWidget* ActionQueueCard::buildLegacyRow(const ActionItem& item)
{
    const ActionItemPhase phase = _state->phase(item.id);
    QVBoxLayout* layout = nullptr;
    QWidget* row = vbox(nullptr, {}, 6, &layout);
    QHBoxLayout* top = nullptr;
    QWidget* topBox = hbox(row, 8, &top);
    QueueRowLine::Spec spec;
    spec.dot = phase == ActionItemPhase::sent ? QColor::fromRgba(cardDoneGreen) : _accent;
    spec.title = item.source;
    spec.badges = action_queue_rows::legacyBadges(item, _accent, AppTheme::txtSecondary(this));
    spec.time = action_queue_card::relativeTime(item.sourceTimestamp, QDateTime::currentDateTime());
    // Open, the expansion shows the context in full.
    if (!_state->isExpanded(item.id) || phase != ActionItemPhase::idle)
        spec.context = item.context.value_or(QString());
    spec.toggleable = phase == ActionItemPhase::idle;
    auto* line = new QueueRowLine(spec);
    const QString id = item.id;
    connect(line, &QueueRowLine::activated, this, [this, id] {
        if (_state)
            _state->toggleExpand(id);
    });
    top->addWidget(line, 1);
    if (QWidget* trailing = trailingIndicator(item, false, true))
        top->addWidget(trailing, 0, Qt::AlignTop);
    layout->addWidget(topBox);
    if (_state->isExpanded(id) && phase == ActionItemPhase::idle)
        layout->addWidget(buildLegacyExpansion(item));
    return row;
}

QWidget* ActionQueueCard::buildLegacyExpansion(const ActionItem& item)
{
    QVBoxLayout* layout = nullptr;
    QWidget* box = vbox(nullptr, QMargins(14, 0, 0, 4), 8, &layout);
    if (!item.context.value_or(QString()).isEmpty())
        layout->addWidget(
            cardLabel(*item.context, KitText::small.withItalic(), ink(&AppTheme::txtSecondary)));
    if (const QString note = action_queue_rows::contextNote(item); !note.isEmpty())
        layout->addWidget(
            cardLabel(note, KitText::small.withSize(13).withItalic(), ink(&AppTheme::txtTertiary)));
    if (!item.draft.value_or(QString()).isEmpty())
        layout->addWidget(cardLabel(*item.draft, KitText::small, ink(&AppTheme::txtPrimary)));
    if (const std::optional<QString> error = _state->sendError(item.id))
        layout->addWidget(errorLine(*error));
    QHBoxLayout* buttons = nullptr;
    QWidget* buttonRow = hbox(box, 8, &buttons);
    const QString pagePath = item.id.isEmpty() ? QString() : QStringLiteral("/pending-action/") + item.id;
    if (!pagePath.isEmpty() && _onOpenRoute) {
        auto* edit = ghostAction(QStringLiteral("Edit"), KitIcon::pencil);
        connect(edit, &TextActionButton::activated, this, [this, pagePath] { openRoute(pagePath); });
        buttons->addWidget(edit);
    }
    buttons->addStretch(1);
    const bool opens = item.primaryAction.label == u"Open";
    if ((opens && !pagePath.isEmpty() && _onOpenRoute)
        || (!opens && _state->canSend() && !item.id.isEmpty())) {
        auto* primary = new QueueAccentAction(item.primaryAction.label, _accent, KitIcon::none);
        primary->setObjectName(QStringLiteral("primary-") + item.id);
        connect(primary, &QueueAccentAction::activated, this, [this, item, opens, pagePath] {
            if (opens)
                openRoute(pagePath);
            else if (_state)
                runDetached(_state->approveLegacy(item));
        });
        buttons->addWidget(primary);
    }
    layout->addWidget(buttonRow);
    return box;
}

QWidget* ActionQueueCard::buildHoldAction(const ActionItem& item)
{
    const bool busy = _state->isHolding(item.id);
    auto* hold
        = ghostAction(busy ? QStringLiteral("Putting off...") : QStringLiteral("Put off"), cardClockGlyph);
    hold->setObjectName(QStringLiteral("hold-") + item.id);
    hold->setEnabled(!busy);
    connect(hold, &TextActionButton::activated, this, [this, hold, item] {
        QList<ElegantPopupItem<qint64>> entries;
        for (const action_queue_rows::HoldChoice& choice : action_queue_rows::holdChoices())
            entries << ElegantPopupItem<qint64> { choice.seconds, choice.label };
        ElegantPopupOptions options;
        options.menuWidth = 200;
        options.align = PopupAlign::end;
        QPointer<ActionQueueCard> self(this);
        showElegantPopup<qint64>(
            hold, entries,
            [self, item](const qint64& seconds) {
                if (self && self->_state)
                    runDetached(self->_state->holdItem(item, seconds));
            },
            options);
    });
    return hold;
}

QWidget* ActionQueueCard::buildReconciledRow(const ActionItem& item)
{
    const ActionItemPhase phase = _state->phase(item.id);
    const bool busy = _state->isComposing(item.id) || phase == ActionItemPhase::sending;
    const bool hasOptions = item.options && !item.options->isEmpty();
    const bool showsChannels = item.phase == u"options" && !item.connectHint && hasOptions;
    const bool expandable = item.phase == u"drafted" || item.connectHint.has_value()
        || (item.phase == u"options" && !hasOptions);
    const std::optional<ActionComposeIssue> issue = _state->composeIssue(item.id);

    QVBoxLayout* layout = nullptr;
    QWidget* row = vbox(nullptr, {}, 6, &layout);
    QHBoxLayout* top = nullptr;
    QWidget* topBox = hbox(row, 4, &top);
    QueueRowLine::Spec spec;
    spec.dot = phase == ActionItemPhase::sent ? QColor::fromRgba(cardDoneGreen) : _accent;
    const QString situation = item.situation.value_or(QString()).trimmed();
    spec.title = situation.isEmpty() ? item.source : situation;
    spec.time = action_queue_card::relativeTime(item.sourceTimestamp, QDateTime::currentDateTime());
    spec.toggleable = !busy && phase == ActionItemPhase::idle && expandable;
    if (!busy && phase == ActionItemPhase::idle && !showsChannels && item.phase == u"drafted")
        spec.badges << QueueBadge { action_queue_card::isCallNote(item) ? QStringLiteral("Ready to call")
                                                                        : QStringLiteral("Ready to send"),
            _accent };
    auto* line = new QueueRowLine(spec);
    const QString id = item.id;
    connect(line, &QueueRowLine::activated, this, [this, id] {
        if (_state)
            _state->toggleExpand(id);
    });
    top->addWidget(line, 1);
    if (busy || phase != ActionItemPhase::idle) {
        top->addWidget(trailingIndicator(item, busy, expandable), 0, Qt::AlignTop);
    } else if (showsChannels) {
        // Picking a channel composes the item; without the right to send
        // there is nothing to pick.
        if (_state->canSend()) {
            for (const ActionOption& option : *item.options) {
                const bool disabled = issue && issue->channel == option.channel && !issue->retryable;
                const bool highlighted = issue && issue->fallbackChannel == option.channel;
                auto* button = new QueueChannelButton(option, _accent, disabled, highlighted);
                button->setObjectName(QStringLiteral("channel-") + option.channel);
                connect(button, &QueueChannelButton::activated, this, [this, item, option] {
                    if (_state)
                        runDetached(_state->pickOption(item, option));
                });
                top->addWidget(button, 0, Qt::AlignTop);
            }
        }
        if (_state->canDecide())
            top->addWidget(buildHoldAction(item), 0, Qt::AlignTop);
    } else if (QWidget* trailing = trailingIndicator(item, false, expandable)) {
        top->addWidget(trailing, 0, Qt::AlignTop);
    }
    layout->addWidget(topBox);
    if (issue && showsChannels && !busy)
        layout->addWidget(errorLine(issue->message));
    if (const std::optional<QString> holdError = _state->holdError(item.id))
        layout->addWidget(errorLine(*holdError));
    if (_state->isExpanded(id) && phase == ActionItemPhase::idle && expandable && !busy)
        layout->addWidget(buildReconciledExpansion(item));
    return row;
}

QWidget* ActionQueueCard::buildReconciledExpansion(const ActionItem& item)
{
    if (item.connectHint) {
        QVBoxLayout* layout = nullptr;
        QWidget* box = vbox(nullptr, QMargins(14, 0, 0, 4), 8, &layout);
        layout->addWidget(cardLabel(QStringLiteral("Connect an account to act on this."), KitText::small,
            ink(&AppTheme::txtSecondary)));
        const QString route = item.connectHint->connectRoute;
        if (!route.isEmpty() && _onOpenRoute) {
            QHBoxLayout* buttons = nullptr;
            QWidget* buttonRow = hbox(box, 8, &buttons);
            auto* connectButton = new QueueAccentAction(
                action_queue_rows::connectLabel(item.connectHint->channel), _accent, KitIcon::none);
            connect(connectButton, &QueueAccentAction::activated, this, [this, route] { openRoute(route); });
            buttons->addWidget(connectButton);
            buttons->addStretch(1);
            layout->addWidget(buttonRow);
        }
        return box;
    }
    if (item.phase == u"options") {
        QVBoxLayout* layout = nullptr;
        QWidget* box = vbox(nullptr, QMargins(14, 0, 0, 4), 8, &layout);
        layout->addWidget(cardLabel(QStringLiteral("Nothing lined up to act on yet."),
            KitText::small.withSize(13).withItalic(), ink(&AppTheme::txtTertiary)));
        return box;
    }
    return buildDraftedPhase(item);
}

QWidget* ActionQueueCard::buildDraftedPhase(const ActionItem& item)
{
    QVBoxLayout* layout = nullptr;
    QWidget* box = vbox(nullptr, QMargins(14, 0, 0, 4), 8, &layout);
    const std::optional<QString> missing = action_queue_card::effectiveMissingInfo(item);
    const bool callNote = action_queue_card::isCallNote(item);
    const bool templateRequired = item.messageMode() == u"template-required";
    if (!missing) {
        if (const QString to = action_queue_rows::toLine(item); !to.isEmpty())
            layout->addWidget(cardLabel(to, KitText::small.withSize(13), ink(&AppTheme::txtSecondary), 1));
    }
    if (!item.draftSubject.value_or(QString()).isEmpty())
        layout->addWidget(
            cardLabel(*item.draftSubject, KitText::small.withWeight(600), ink(&AppTheme::txtPrimary)));
    if (templateRequired)
        layout->addWidget(
            cardLabel(QStringLiteral("Template"), KitText::captionSemiBold, ink(&AppTheme::txtSecondary)));
    if (callNote)
        layout->addWidget(cardLabel(QStringLiteral("Talking points for your call"),
            KitText::small.withItalic(), ink(&AppTheme::txtSecondary)));
    const QString id = item.id;
    if (_state->isEditing(id) && !callNote && !templateRequired) {
        auto* field = new ElegantTextField;
        field->setObjectName(QStringLiteral("draft-edit-") + id);
        field->setLines(3, 12);
        field->setText(_state->editText(id));
        connect(field, &ElegantTextField::textChanged, this, [this, id](const QString& text) {
            if (_state)
                _state->setEditText(id, text);
        });
        layout->addWidget(field);
    } else {
        layout->addWidget(
            cardLabel(item.draft.value_or(QString()), KitText::small, ink(&AppTheme::txtPrimary)));
    }
    if (missing && _state->canSend()) {
        RecipientAsk::Options options;
        options.missingField = *missing;
        options.recipientName = item.recipientName.value_or(QString());
        for (const RecipientSuggestion& s : item.recipientSuggestions.value_or(QList<RecipientSuggestion>()))
            options.suggestions << RecipientAskSuggestion { s.source, s.label, s.email, s.phone };
        options.busy = _state->isComposing(id);
        options.error = _state->recipientNotice(id).value_or(QString());
        auto* ask = new RecipientAsk(options);
        ask->setObjectName(QStringLiteral("recipient-ask-") + id);
        if (const QString typed = _askTexts.value(id); !typed.isEmpty())
            ask->field()->setText(typed);
        connect(ask->field(), &ElegantTextField::textChanged, this,
            [this, id](const QString& text) { _askTexts[id] = text; });
        connect(ask, &RecipientAsk::saved, this, [this, item](const RecipientAskAnswer& answer) {
            if (_state)
                runDetached(_state->supplyRecipient(item, answer.email, answer.phone, answer.adoptedFrom));
        });
        connect(ask, &RecipientAsk::cancelled, this, [this, item] {
            if (_state)
                runDetached(_state->cancelEffort(item));
        });
        layout->addWidget(ask);
    }
    if (const std::optional<QString> error = _state->sendError(id))
        layout->addWidget(errorLine(*error));
    QHBoxLayout* buttons = nullptr;
    QWidget* buttonRow = hbox(box, 8, &buttons);
    if (!callNote && !templateRequired) {
        const bool editing = _state->isEditing(id);
        auto* edit = ghostAction(editing ? QStringLiteral("Cancel") : QStringLiteral("Edit"),
            editing ? KitIcon::close : KitIcon::pencil);
        edit->setObjectName(QStringLiteral("edit-") + id);
        connect(edit, &TextActionButton::activated, this, [this, item] {
            if (_state)
                _state->toggleEdit(item);
        });
        buttons->addWidget(edit);
    }
    buttons->addStretch(1);
    if (_state->canSend()) {
        const bool call = action_queue_card::canPlaceCall(item);
        auto* send = new QueueAccentAction(
            action_queue_rows::sendLabel(item), _accent, KitIcon::none, nullptr, call);
        send->setObjectName(QStringLiteral("send-") + id);
        connect(send, &QueueAccentAction::activated, this, [this, item] { handleSendTap(item); });
        buttons->addWidget(send);
    }
    layout->addWidget(buttonRow);
    return box;
}

void ActionQueueCard::handleSendTap(const ActionItem& item)
{
    if (_state)
        runDetached(_state->sendTap(item));
}
