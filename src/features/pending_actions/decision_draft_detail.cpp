#include "features/pending_actions/decision_draft_detail.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/chat_payloads/decision_draft_action_api.h"
#include "data/core/contact_service.h"
#include "features/pending_actions/review_parts.h"
#include "net/dio_client.h"
#include "net/http_error.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/recipient_ask/recipient_ask.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using namespace review_parts;

namespace {

QWidget* draftSpinnerLine(const QString& value)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(row, 8));
    auto* spinner = new CircularLoader(row);
    spinner->setFixedSize(ZoomScope::px(row, 14), ZoomScope::px(row, 14));
    layout->addWidget(spinner);
    layout->addWidget(secondary(value, KitText::small), 1);
    return row;
}

QWidget* draftWrap(const QList<QWidget*>& items)
{
    auto* row = new QWidget;
    auto* flow = new KitFlowLayout(row, ZoomScope::px(row, 8), ZoomScope::px(row, 8));
    for (QWidget* item : items)
        flow->addWidget(item);
    return row;
}

QString draftDioMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& http) {
        if (http.response() && http.response()->hasObjectBody()) {
            const Json* message = json::find(http.response()->body(), "message");
            if (message && message->is_string()) {
                const QString trimmed = json::toQString(message->get<std::string>()).trimmed();
                if (!trimmed.isEmpty())
                    return trimmed;
            }
        }
    } catch (...) { }
    return QStringLiteral("Something went wrong. Try again.");
}

} // namespace

DecisionDraftDetail::DecisionDraftDetail(Options options, QWidget* parent)
    : QWidget(parent)
    , _options(std::move(options))
    , _view(DecisionDraftView::fromPayload(_options.payload))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuildNow();
}

bool DecisionDraftDetail::canApprove() const
{
    return !_options.isBusy && ambiguityResolved() && !_view.draftBody.isEmpty();
}

void DecisionDraftDetail::chooseAnswer(const QString& answer)
{
    if (_options.isBusy)
        return;
    _chosenOption = answer;
    rebuild();
}

// Deferred to after the current event: a rebuild deletes the buttons, and
// the one that was tapped is still emitting.
void DecisionDraftDetail::rebuild()
{
    if (_rebuildQueued)
        return;
    _rebuildQueued = true;
    QTimer::singleShot(0, this, [this] {
        _rebuildQueued = false;
        rebuildNow();
    });
}

void DecisionDraftDetail::rebuildNow()
{
    if (_ask)
        _ask->setParent(this);
    delete _content;
    _content = _view.optionsPhase ? buildOptionsPhase() : buildDraftedPhase();
    static_cast<QVBoxLayout*>(layout())->addWidget(_content);
}

QWidget* DecisionDraftDetail::buildDecisionLinks(const QString& title)
{
    QList<QWidget*> rows { text(title, KitText::subtitle) };
    for (const QString& id : _view.decisionIds) {
        auto* link
            = new TextActionButton(decision_draft_wording::decisionLinkLabel(id, _options.decisionLabels));
        link->setIcon(KitIcon::chevronRight);
        const PendingActionsServices services = _options.services;
        connect(link, &TextActionButton::activated, this,
            [services, id] { services.open(QStringLiteral("/decisions/") + url_utils::pathSegment(id)); });
        rows << link;
    }
    return card(rows, 8, 6);
}

QWidget* DecisionDraftDetail::buildOptionsPhase()
{
    QList<QWidget*> column;
    column << card({ text(QStringLiteral("Needs your direction"), KitText::title),
                       caption(QStringLiteral("What I am seeing")),
                       text(_view.situation.isEmpty() ? QStringLiteral(
                                "I need to know how you'd like to reach out before I can draft anything.")
                                                      : _view.situation,
                           KitText::body) },
        8, 6);
    QList<QWidget*> pick { caption(QStringLiteral("Pick how to reach out")) };
    if (_view.hasConnectHint) {
        pick << text(QStringLiteral("Connect an account to act on this."), KitText::body);
        if (!_view.connectRoute.isEmpty()) {
            auto* go = new TextActionButton(QStringLiteral("Go to settings"));
            const QString route = _view.connectRoute;
            const PendingActionsServices services = _options.services;
            connect(go, &TextActionButton::activated, this, [services, route] {
                if (pending_links::isAllowedInAppRoute(route))
                    services.open(route);
            });
            go->setEnabled(pending_links::isAllowedInAppRoute(route));
            pick << go;
        }
    } else if (!_view.options.isEmpty()) {
        QList<QWidget*> buttons;
        for (const DecisionDraftChannelOption& option : _view.options) {
            auto* button = new CleanButton(
                option.label.isEmpty() ? option.channel : option.label, CleanButtonVariant::outline);
            button->setEnabled(_options.isActionable && !_options.isBusy && !_busy);
            connect(
                button, &CleanButton::activated, this, [this, option] { runDetached(pickChannel(option)); });
            buttons << button;
        }
        pick << draftWrap(buttons);
    } else {
        pick << new KitLabel(
            QStringLiteral("Nothing lined up to act on yet. Check back once there's a way to reach out."),
            KitText::small.withItalic(), ink(&AppTheme::txtTertiary));
    }
    if (_busy)
        pick << draftSpinnerLine(QStringLiteral("Putting together a reply…"));
    else if (_error)
        pick << text(*_error, KitText::small, fixedInk(AppTheme::errorRed));
    column << card(pick, 10, 6);
    if (!_view.decisionIds.isEmpty())
        column << buildDecisionLinks(QStringLiteral("Rules behind this"));
    if (_options.isActionable) {
        auto* decline = new TextActionButton(QStringLiteral("Decline"));
        decline->setEnabled(!_options.isBusy);
        auto onDecline = _options.onDecline;
        connect(decline, &TextActionButton::activated, this, [onDecline] {
            if (onDecline)
                onDecline();
        });
        column << buttonRow({ decline });
    }
    return reviewColumn(column);
}

QWidget* DecisionDraftDetail::buildCallCard(const DecisionDraftCall& call)
{
    const bool stale = decision_draft_wording::isStaleDialing(call);
    const PendingTone tone = decision_draft_wording::callTone(call, stale);
    auto* panel = new ReviewPanel(ReviewPanel::Look { ink(&AppTheme::bgCard),
        fixedInk(ElegantSurface::toneColour(toKitTone(tone)).rgba()), 6, KitInsets::all(20) });
    panel->add(caption(decision_draft_wording::callSectionLabel(call, stale)));
    if (call.status == u"dialing" && !stale)
        panel->add(draftSpinnerLine(
            QStringLiteral("We're calling now. You'll see the outcome here once the call ends.")));
    else if (stale)
        panel->add(text(QStringLiteral("We have not heard back about this call."), KitText::body));
    else if (const QString summary = decision_draft_wording::callSummary(call); !summary.isEmpty())
        panel->add(text(summary, KitText::body));
    const QString diagnostic = decision_draft_wording::callDiagnostic(call, stale);
    if (!diagnostic.isEmpty())
        panel->add(new KitLabel(diagnostic, KitText::small, ink(&AppTheme::txtTertiary)));
    if (!call.transcriptSnippet.isEmpty()) {
        auto* toggle = new TextActionButton(_transcriptExpanded ? QStringLiteral("Hide what was said")
                                                                : QStringLiteral("Show what was said"));
        toggle->setIcon(_transcriptExpanded ? KitIcon::chevronUp : KitIcon::chevronDown);
        connect(toggle, &TextActionButton::activated, this, [this] {
            _transcriptExpanded = !_transcriptExpanded;
            rebuild();
        });
        panel->add(toggle);
        if (_transcriptExpanded)
            panel->add(secondary(call.transcriptSnippet, KitText::small));
    }
    return panel;
}

QWidget* DecisionDraftDetail::buildDraftedPhase()
{
    QList<QWidget*> column;
    QList<QWidget*> chips;
    if (!_view.channel.isEmpty())
        chips << chip({ _view.channel.toUpper(), PendingTone::neutral });
    if (!_view.artifactKind.isEmpty())
        chips << chip({ _view.artifactKind, PendingTone::neutral });
    QList<QWidget*> draft;
    if (!chips.isEmpty())
        draft << draftWrap(chips);
    draft << text(_view.draftBody.isEmpty() ? QStringLiteral("No draft available yet")
                                            : QStringLiteral("Draft ready for your review"),
        KitText::title);
    draft << caption(QStringLiteral("How I would respond"));
    if (_view.draftBody.isEmpty()) {
        draft << new KitLabel(
            QStringLiteral("(no draft body)"), KitText::body.withItalic(), ink(&AppTheme::txtSecondary));
    } else {
        auto* markdown = new UnifiedMarkdownWidget(_view.draftBody, MarkdownWidgetVariant::conversation);
        markdown->setPadding({});
        draft << markdown;
    }
    column << card(draft, 10, 6);

    const QString missing = _view.missingRecipientField();
    if (!missing.isEmpty()) {
        if (!_ask) {
            RecipientAsk::Options ask;
            ask.missingField = missing;
            ask.recipientName = _view.recipientName;
            for (const DecisionDraftSuggestion& suggestion : _view.suggestions)
                ask.suggestions << RecipientAskSuggestion { suggestion.source, suggestion.label,
                    suggestion.email, suggestion.phone };
            _ask = new RecipientAsk(ask, this);
            connect(_ask, &RecipientAsk::saved, this, [this](const RecipientAskAnswer& answer) {
                runDetached(supplyRecipient(answer.adoptedFrom, answer.email, answer.phone));
            });
            connect(_ask, &RecipientAsk::cancelled, this, [this] { runDetached(cancelRecipient()); });
        }
        _ask->setBusy(_busy);
        _ask->setError(_recipientError.value_or(QString()));
        _ask->show();
        column << _ask;
    }
    if (_view.call)
        column << buildCallCard(*_view.call);
    if (_view.hasAmbiguity && !_view.ambiguityQuestion.isEmpty()) {
        auto* panel = new ReviewPanel(
            ReviewPanel::Look { ink(&AppTheme::bgCard), fixedInk(AppTheme::accent), 6, KitInsets::all(16) });
        panel->add(caption(QStringLiteral("A quick check first")));
        panel->add(text(_view.ambiguityQuestion, KitText::body));
        if (_view.ambiguityOptions.isEmpty()) {
            panel->add(new KitLabel(QStringLiteral("(no options provided)"), KitText::small.withItalic(),
                ink(&AppTheme::txtSecondary)));
        } else {
            QList<QWidget*> answers;
            for (const QString& answer : _view.ambiguityOptions) {
                const bool selected = _chosenOption == answer;
                auto* button = new CleanButton(
                    answer, selected ? CleanButtonVariant::primary : CleanButtonVariant::outline);
                button->setEnabled(!_options.isBusy);
                connect(button, &CleanButton::activated, this, [this, answer] { chooseAnswer(answer); });
                answers << button;
            }
            panel->add(draftWrap(answers));
        }
        column << panel;
    }
    if (!_view.decisionIds.isEmpty())
        column << buildDecisionLinks(QStringLiteral("Rules behind this draft"));
    if (_options.isActionable) {
        auto* decline = new TextActionButton(QStringLiteral("Decline"));
        auto* refine = new TextActionButton(QStringLiteral("Refine"));
        auto* approve = new PrimaryButton(QStringLiteral("Approve"));
        decline->setEnabled(!_options.isBusy);
        refine->setEnabled(!_options.isBusy);
        approve->setEnabled(canApprove());
        auto onDecline = _options.onDecline;
        auto onRefine = _options.onRefine;
        connect(decline, &TextActionButton::activated, this, [onDecline] {
            if (onDecline)
                onDecline();
        });
        connect(refine, &TextActionButton::activated, this, [onRefine] {
            if (onRefine)
                onRefine();
        });
        connect(approve, &PrimaryButton::activated, this, [this] {
            if (canApprove() && _options.onApprove)
                _options.onApprove(_chosenOption);
        });
        column << buttonRow({ decline, refine, approve });
    }
    return reviewColumn(column);
}

QCoro::Task<> DecisionDraftDetail::pickChannel(DecisionDraftChannelOption option)
{
    if (_busy)
        co_return;
    _busy = true;
    _error.reset();
    rebuild();
    QPointer<DecisionDraftDetail> self(this);
    enum class Outcome { done, composeError, other } outcome = Outcome::done;
    QString reason;
    try {
        if (_options.compose) {
            auto compose = _options.compose;
            co_await compose(_options.pendingActionId, option.channel);
        } else {
            const DecisionDraftActionApi api(
                _options.services.client ? _options.services.client : &DioClient::instance());
            co_await api.compose(_options.pendingActionId, option.channel);
        }
    } catch (const DecisionComposeError& error) {
        // Without the server's own code the reason is the network layer's.
        outcome = error.isNetworkError() ? Outcome::other : Outcome::composeError;
        reason = error.reason().trimmed();
    } catch (...) {
        outcome = Outcome::other;
    }
    if (!self)
        co_return;
    if (outcome == Outcome::done && _options.onReload) {
        try {
            auto reload = _options.onReload;
            co_await reload();
        } catch (...) {
            outcome = Outcome::other;
        }
        if (!self)
            co_return;
    }
    _busy = false;
    if (outcome == Outcome::composeError)
        _error = reason.isEmpty() ? QStringLiteral("That didn't work. Try again.") : reason;
    else if (outcome == Outcome::other)
        _error = QStringLiteral("Something went wrong. Try again.");
    rebuild();
}

QCoro::Task<> DecisionDraftDetail::supplyRecipient(
    std::optional<QString> adoptedFrom, std::optional<QString> email, std::optional<QString> phone)
{
    if (_busy || _view.recipientContactId.isEmpty())
        co_return;
    _busy = true;
    _recipientError.reset();
    rebuild();
    QPointer<DecisionDraftDetail> self(this);
    std::exception_ptr failure;
    try {
        if (_options.updateContact) {
            auto update = _options.updateContact;
            co_await update(_view.recipientContactId, email, phone, adoptedFrom);
        } else {
            ContactUpdate update { email, phone, std::nullopt };
            if (adoptedFrom) {
                Json metadata = Json::object();
                metadata["adoptedFrom"] = json::toStd(*adoptedFrom);
                update.metadata = std::move(metadata);
            }
            const ContactService contacts(
                _options.services.client ? _options.services.client : &DioClient::instance());
            co_await contacts.updateContact(_view.recipientContactId, update);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    _busy = false;
    if (failure) {
        _recipientError = draftDioMessage(failure);
        rebuild();
        co_return;
    }
    rebuild();
    const QString channel = _view.resolvedChannel();
    if (channel.isEmpty())
        co_return;
    const DecisionDraftChannelOption option { channel, _view.artifactKind, channel };
    co_await pickChannel(option);
}

QCoro::Task<> DecisionDraftDetail::cancelRecipient()
{
    QPointer<DecisionDraftDetail> self(this);
    FeaturePresenter::Confirm confirm;
    confirm.title = QStringLiteral("Drop this follow-up?");
    confirm.body = QStringLiteral("I won't bring this up again unless the amount or the invoices change.");
    confirm.confirmLabel = QStringLiteral("Drop it");
    confirm.cancelLabel = QStringLiteral("Not now");
    const std::optional<bool> answer = co_await _options.services.presenter.ask(confirm);
    if (!self || answer != true)
        co_return;
    if (_options.onDecline)
        _options.onDecline();
}
