#include "features/pending_actions/decision_draft_detail.h"

#include "account_state/change_feed.h"
#include "base/async.h"
#include "base/url_utils.h"
#include "data/chat_payloads/decision_draft_action_api.h"
#include "data/contacts/contact_service.h"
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

// What each part of the draft is built from: values of the draft and of the
// component's own state (a compose or contact update running, its error,
// the answer picked, the transcript open).
struct SituationInputs {
    QString situation;
    bool operator==(const SituationInputs&) const = default;
};

struct PickInputs {
    bool hasConnectHint = false;
    QString connectRoute;
    QList<DecisionDraftChannelOption> options;
    bool enabled = false; // the channel buttons
    bool busy = false;
    std::optional<QString> error;
    bool operator==(const PickInputs&) const = default;
};

struct LinksInputs {
    QString title;
    QStringList ids;
    QStringList labels; // each id's, in order
    bool operator==(const LinksInputs&) const = default;
};

struct DeclineInputs {
    bool busy = false;
    bool operator==(const DeclineInputs&) const = default;
};

struct DraftCardInputs {
    QString channel;
    QString artifactKind;
    QString body;
    bool operator==(const DraftCardInputs&) const = default;
};

struct CallInputs {
    DecisionDraftCall call;
    bool stale = false;
    bool expanded = false;
    bool operator==(const CallInputs&) const = default;
};

struct AmbiguityInputs {
    QString question;
    QStringList answers;
    std::optional<QString> chosen;
    bool busy = false;
    bool operator==(const AmbiguityInputs&) const = default;
};

struct DecisionInputs {
    bool busy = false;
    bool canApprove = false;
    bool operator==(const DecisionInputs&) const = default;
};

QWidget* situationCard(const SituationInputs& inputs)
{
    return card({ text(QStringLiteral("Needs your direction"), KitText::title),
                    caption(QStringLiteral("What I am seeing")),
                    text(inputs.situation.isEmpty() ? QStringLiteral(
                             "I need to know how you'd like to reach out before I can draft anything.")
                                                    : inputs.situation,
                        KitText::body) },
        8, 6);
}

QWidget* draftCard(const DraftCardInputs& inputs)
{
    QList<QWidget*> chips;
    if (!inputs.channel.isEmpty())
        chips << chip({ inputs.channel.toUpper(), PendingTone::neutral });
    if (!inputs.artifactKind.isEmpty())
        chips << chip({ inputs.artifactKind, PendingTone::neutral });
    QList<QWidget*> draft;
    if (!chips.isEmpty())
        draft << draftWrap(chips);
    draft << text(inputs.body.isEmpty() ? QStringLiteral("No draft available yet")
                                        : QStringLiteral("Draft ready for your review"),
        KitText::title);
    draft << caption(QStringLiteral("How I would respond"));
    if (inputs.body.isEmpty()) {
        draft << new KitLabel(
            QStringLiteral("(no draft body)"), KitText::body.withItalic(), ink(&AppTheme::txtSecondary));
    } else {
        auto* markdown = new UnifiedMarkdownWidget(inputs.body, MarkdownWidgetVariant::conversation);
        markdown->setPadding({});
        draft << markdown;
    }
    return card(draft, 10, 6);
}

} // namespace

DecisionDraftDetail::DecisionDraftDetail(Options options, QWidget* parent)
    : QWidget(parent)
    , _options(std::move(options))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuildNow();
}

bool DecisionDraftDetail::canApprove() const
{
    return !_options.isBusy && ambiguityResolved() && !_options.view.draftBody.isEmpty();
}

QWidget* DecisionDraftDetail::part(const QString& id) const
{
    for (const ShownPart& shown : _parts) {
        if (shown.id == id)
            return shown.widget;
    }
    return nullptr;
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
    const QList<ReviewSection> next = _options.view.optionsPhase ? optionsSections() : draftedSections();
    bool sameParts = _content && next.size() == _parts.size();
    for (qsizetype i = 0; sameParts && i < next.size(); ++i)
        sameParts = next[i].id == _parts[i].id;
    if (sameParts) {
        for (qsizetype i = 0; i < next.size(); ++i) {
            if (!(next[i].inputs == _parts[i].inputs))
                replacePart(_parts[i], next[i]);
        }
    } else {
        if (_ask)
            _ask->setParent(this);
        delete _content;
        _parts.clear();
        QList<QWidget*> widgets;
        for (const ReviewSection& section : next) {
            QWidget* widget = section.build();
            widgets << widget;
            _parts << ShownPart { section.id, section.inputs, widget };
        }
        _content = reviewColumn(widgets);
        static_cast<QVBoxLayout*>(layout())->addWidget(_content);
    }
    // The recipient ask stays one widget: only its busy flag and its error
    // follow the component.
    if (_ask) {
        _ask->setBusy(_busy);
        _ask->setError(_recipientError.value_or(QString()));
    }
}

void DecisionDraftDetail::replacePart(ShownPart& shown, const ReviewSection& section)
{
    QWidget* old = shown.widget;
    QWidget* widget = section.build();
    shown.inputs = section.inputs;
    if (widget == old) // the recipient ask, kept
        return;
    delete _content->layout()->replaceWidget(old, widget);
    widget->show();
    old->hide();
    if (old == _ask.data()) {
        old->setParent(this);
    } else {
        old->setParent(nullptr);
        old->deleteLater();
    }
    shown.widget = widget;
}

ReviewSection DecisionDraftDetail::linksSection(const QString& title)
{
    LinksInputs inputs { title, _options.view.decisionIds, {} };
    for (const QString& id : inputs.ids)
        inputs.labels << decision_draft_wording::decisionLinkLabel(id, _options.decisionLabels);
    return ReviewSection { QStringLiteral("links"), ReviewInputs::of(inputs),
        [this, inputs] {
            QList<QWidget*> rows { text(inputs.title, KitText::subtitle) };
            for (qsizetype i = 0; i < inputs.ids.size(); ++i) {
                auto* link = new TextActionButton(inputs.labels[i]);
                link->setIcon(KitIcon::chevronRight);
                const PendingActionsServices services = _options.services;
                connect(link, &TextActionButton::activated, this, [services, id = inputs.ids[i]] {
                    services.open(QStringLiteral("/decisions/") + url_utils::pathSegment(id));
                });
                rows << link;
            }
            return card(rows, 8, 6);
        } };
}

QList<ReviewSection> DecisionDraftDetail::optionsSections()
{
    const DecisionDraftView& view = _options.view;
    QList<ReviewSection> parts;
    const SituationInputs situation { view.situation };
    parts << ReviewSection { QStringLiteral("situation"), ReviewInputs::of(situation),
        [situation] { return situationCard(situation); } };

    const PickInputs pick { view.hasConnectHint, view.connectRoute, view.options,
        _options.isActionable && !_options.isBusy && !_busy, _busy, _error };
    parts << ReviewSection { QStringLiteral("pick"), ReviewInputs::of(pick),
        [this, pick] {
            QList<QWidget*> rows { caption(QStringLiteral("Pick how to reach out")) };
            if (pick.hasConnectHint) {
                rows << text(QStringLiteral("Connect an account to act on this."), KitText::body);
                if (!pick.connectRoute.isEmpty()) {
                    auto* go = new TextActionButton(QStringLiteral("Go to settings"));
                    const QString route = pick.connectRoute;
                    const PendingActionsServices services = _options.services;
                    connect(go, &TextActionButton::activated, this, [services, route] {
                        if (pending_links::isAllowedInAppRoute(route))
                            services.open(route);
                    });
                    go->setEnabled(pending_links::isAllowedInAppRoute(route));
                    rows << go;
                }
            } else if (!pick.options.isEmpty()) {
                QList<QWidget*> buttons;
                for (const DecisionDraftChannelOption& option : pick.options) {
                    auto* button = new CleanButton(
                        option.label.isEmpty() ? option.channel : option.label, CleanButtonVariant::outline);
                    button->setEnabled(pick.enabled);
                    connect(button, &CleanButton::activated, this,
                        [this, option] { runDetached(pickChannel(option)); });
                    buttons << button;
                }
                rows << draftWrap(buttons);
            } else {
                rows << new KitLabel(QStringLiteral("Nothing lined up to act on yet. Check "
                                                    "back once there's a way to reach out."),
                    KitText::small.withItalic(), ink(&AppTheme::txtTertiary));
            }
            if (pick.busy)
                rows << draftSpinnerLine(QStringLiteral("Putting together a reply…"));
            else if (pick.error)
                rows << text(*pick.error, KitText::small, fixedInk(AppTheme::errorRed));
            return card(rows, 10, 6);
        } };
    if (!view.decisionIds.isEmpty())
        parts << linksSection(QStringLiteral("Rules behind this"));
    if (_options.isActionable) {
        const DeclineInputs decline { _options.isBusy };
        parts << ReviewSection { QStringLiteral("decline"), ReviewInputs::of(decline), [this, decline] {
                                    auto* button = new TextActionButton(QStringLiteral("Decline"));
                                    button->setEnabled(!decline.busy);
                                    auto onDecline = _options.onDecline;
                                    connect(button, &TextActionButton::activated, this, [onDecline] {
                                        if (onDecline)
                                            onDecline();
                                    });
                                    return buttonRow({ button });
                                } };
    }
    return parts;
}

RecipientAsk* DecisionDraftDetail::recipientAsk(const QString& missing)
{
    if (!_ask) {
        RecipientAsk::Options ask;
        ask.missingField = missing;
        ask.recipientName = _options.view.recipientName;
        for (const DecisionDraftSuggestion& suggestion : _options.view.suggestions)
            ask.suggestions << RecipientAskSuggestion { suggestion.source, suggestion.label, suggestion.email,
                suggestion.phone };
        _ask = new RecipientAsk(ask, this);
        connect(_ask, &RecipientAsk::saved, this, [this](const RecipientAskAnswer& answer) {
            runDetached(supplyRecipient(answer.adoptedFrom, answer.email, answer.phone));
        });
        connect(_ask, &RecipientAsk::cancelled, this, [this] { runDetached(cancelRecipient()); });
    }
    _ask->show();
    return _ask;
}

QList<ReviewSection> DecisionDraftDetail::draftedSections()
{
    const DecisionDraftView& view = _options.view;
    QList<ReviewSection> parts;
    const DraftCardInputs draft { view.channel, view.artifactKind, view.draftBody };
    parts << ReviewSection { QStringLiteral("draft"), ReviewInputs::of(draft),
        [draft] { return draftCard(draft); } };

    if (const QString missing = view.missingRecipientField(); !missing.isEmpty())
        parts << ReviewSection { QStringLiteral("recipient"), ReviewInputs::of(missing),
            [this, missing]() -> QWidget* { return recipientAsk(missing); } };

    if (view.call) {
        const CallInputs call { *view.call, decision_draft_wording::isStaleDialing(*view.call),
            _transcriptExpanded };
        parts << ReviewSection { QStringLiteral("call"), ReviewInputs::of(call),
            [this, call] {
                const PendingTone tone = decision_draft_wording::callTone(call.call, call.stale);
                auto* panel = new ReviewPanel(ReviewPanel::Look { ink(&AppTheme::bgCard),
                    fixedInk(ElegantSurface::toneColour(toKitTone(tone)).rgba()), 6, KitInsets::all(20) });
                panel->add(caption(decision_draft_wording::callSectionLabel(call.call, call.stale)));
                if (call.call.status == u"dialing" && !call.stale)
                    panel->add(draftSpinnerLine(QStringLiteral(
                        "We're calling now. You'll see the outcome here once the call ends.")));
                else if (call.stale)
                    panel->add(
                        text(QStringLiteral("We have not heard back about this call."), KitText::body));
                else if (const QString summary = decision_draft_wording::callSummary(call.call);
                         !summary.isEmpty())
                    panel->add(text(summary, KitText::body));
                const QString diagnostic = decision_draft_wording::callDiagnostic(call.call, call.stale);
                if (!diagnostic.isEmpty())
                    panel->add(new KitLabel(diagnostic, KitText::small, ink(&AppTheme::txtTertiary)));
                if (!call.call.transcriptSnippet.isEmpty()) {
                    auto* toggle = new TextActionButton(call.expanded ? QStringLiteral("Hide what was said")
                                                                      : QStringLiteral("Show what was said"));
                    toggle->setIcon(call.expanded ? KitIcon::chevronUp : KitIcon::chevronDown);
                    connect(toggle, &TextActionButton::activated, this, [this] {
                        _transcriptExpanded = !_transcriptExpanded;
                        rebuild();
                    });
                    panel->add(toggle);
                    if (call.expanded)
                        panel->add(secondary(call.call.transcriptSnippet, KitText::small));
                }
                return panel;
            } };
    }

    if (view.hasAmbiguity && !view.ambiguityQuestion.isEmpty()) {
        const AmbiguityInputs ambiguity { view.ambiguityQuestion, view.ambiguityOptions, _chosenOption,
            _options.isBusy };
        parts << ReviewSection { QStringLiteral("ambiguity"), ReviewInputs::of(ambiguity),
            [this, ambiguity] {
                auto* panel = new ReviewPanel(ReviewPanel::Look {
                    ink(&AppTheme::bgCard), fixedInk(AppTheme::accent), 6, KitInsets::all(16) });
                panel->add(caption(QStringLiteral("A quick check first")));
                panel->add(text(ambiguity.question, KitText::body));
                if (ambiguity.answers.isEmpty()) {
                    panel->add(new KitLabel(QStringLiteral("(no options provided)"),
                        KitText::small.withItalic(), ink(&AppTheme::txtSecondary)));
                } else {
                    QList<QWidget*> answers;
                    for (const QString& answer : ambiguity.answers) {
                        const bool selected = ambiguity.chosen == answer;
                        auto* button = new CleanButton(
                            answer, selected ? CleanButtonVariant::primary : CleanButtonVariant::outline);
                        button->setEnabled(!ambiguity.busy);
                        connect(
                            button, &CleanButton::activated, this, [this, answer] { chooseAnswer(answer); });
                        answers << button;
                    }
                    panel->add(draftWrap(answers));
                }
                return panel;
            } };
    }
    if (!view.decisionIds.isEmpty())
        parts << linksSection(QStringLiteral("Rules behind this draft"));
    if (_options.isActionable) {
        const DecisionInputs decision { _options.isBusy, canApprove() };
        parts << ReviewSection { QStringLiteral("decision"), ReviewInputs::of(decision), [this, decision] {
                                    auto* decline = new TextActionButton(QStringLiteral("Decline"));
                                    auto* refine = new TextActionButton(QStringLiteral("Refine"));
                                    auto* approve = new PrimaryButton(QStringLiteral("Approve"));
                                    decline->setEnabled(!decision.busy);
                                    refine->setEnabled(!decision.busy);
                                    approve->setEnabled(decision.canApprove);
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
                                    return buttonRow({ decline, refine, approve });
                                } };
    }
    return parts;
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
    if (_busy || _options.view.recipientContactId.isEmpty())
        co_return;
    _busy = true;
    _recipientError.reset();
    rebuild();
    QPointer<DecisionDraftDetail> self(this);
    std::exception_ptr failure;
    try {
        if (_options.updateContact) {
            auto update = _options.updateContact;
            co_await update(_options.view.recipientContactId, email, phone, adoptedFrom);
        } else {
            ContactUpdate update;
            update.email = email;
            update.phone = phone;
            if (adoptedFrom) {
                Json metadata = Json::object();
                metadata["adoptedFrom"] = json::toStd(*adoptedFrom);
                update.metadata = std::move(metadata);
            }
            const ContactService contacts(
                _options.services.client ? _options.services.client : &DioClient::instance());
            co_await contacts.updateContact(_options.view.recipientContactId, update);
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
    // The contact's pages, Customers and Pipeline show the new detail.
    ChangeFeed::current().publish(
        ChangeKind::contact, _options.view.recipientContactId, ChangeWhat::updated, this);
    rebuild();
    const QString channel = _options.view.resolvedChannel();
    if (channel.isEmpty())
        co_return;
    const DecisionDraftChannelOption option { channel, _options.view.artifactKind, channel };
    co_await pickChannel(option);
}

QCoro::Task<> DecisionDraftDetail::cancelRecipient()
{
    QPointer<DecisionDraftDetail> self(this);
    FeaturePresenter::Confirm confirm;
    confirm.title = QStringLiteral("Drop this follow-up?");
    confirm.body = QStringLiteral("I won't bring this up again unless the amount or the invoices change.");
    confirm.confirmLabel = QStringLiteral("Drop it");
    confirm.destructive = true;
    confirm.cancelLabel = QStringLiteral("Not now");
    const std::optional<bool> answer = co_await _options.services.presenter.ask(confirm);
    if (!self || answer != true)
        co_return;
    if (_options.onDecline)
        _options.onDecline();
}
