#include "ui/composer/floating_composer_host.h"

#include "base/after_frame.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "data/attachments/attachment_staging_controller.h"
#include "data/chat/chat_service.h"
#include "data/chat_payloads/messaging_composer_api.h"
#include "data/chat_payloads/pending_actions_for_thread_service.h"
#include "navigation/router.h"
#include "net/error_translator.h"
#include "ui/chat_cards/artifact_panel_port.h"
#include "ui/composer/composer.h"
#include "ui/composer/composer_requests.h"
#include "ui/composer/input_bar.h"
#include "ui/composer/suggestion_strip.h"
#include "ui/kit/overlays/modal_presence.h"
#include "ui/kit/overlays/toast.h"
#include "ui/style/app_theme.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/width_class_follower.h"
#include "ui/style/zoom_scope.h"
#include "workspace/app_state.h"
#include "workspace/floating_composer_metrics.h"
#include "workspace/floating_composer_policy.h"
#include "workspace/floating_composer_session.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int fadeHeight = 28;
constexpr int maxComposerWidth = 720;

// The host's own draft requests, else the installed ones; throws when neither is there.
auto draftRequest(const FloatingComposerHostServices& services)
{
    auto draft
        = services.draftForThread ? services.draftForThread : ComposerRequests::installed().draftForThread;
    if (!draft)
        throw std::runtime_error("no draft service installed");
    return draft;
}

auto regenerateRequest(const FloatingComposerHostServices& services)
{
    auto regenerate
        = services.regenerateDraft ? services.regenerateDraft : ComposerRequests::installed().regenerateDraft;
    if (!regenerate)
        throw std::runtime_error("no draft service installed");
    return regenerate;
}

QString pathOf(const QString& location)
{
    const qsizetype query = location.indexOf(QLatin1Char('?'));
    return query < 0 ? location : location.left(query);
}

// The strip over the page that fades into the composer's background.
// It lies among the host's siblings, just under the host, whose mask leaves
// the strip's rows out: clicks there reach the page under it.
class ComposerFadeStrip : public QWidget {
public:
    explicit ComposerFadeStrip(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedHeight(fadeHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QColor page = AppTheme::bg(this);
        QColor clear = page;
        clear.setAlphaF(0);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, clear);
        g.setColorAt(1, page);
        p.fillRect(rect(), g);
    }
};

} // namespace

AttachmentStagingController& FloatingComposerHost::applicationStaging()
{
    static auto* staging = new AttachmentStagingController;
    return *staging;
}

FloatingComposerHost::FloatingComposerHost(
    UnboundSend onUnboundSend, FloatingComposerHostServices services, QWidget* parent)
    : QWidget(parent)
    , _onUnboundSend(std::move(onUnboundSend))
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("floatingComposerHost"));
    if (!_services.activeArtifact) {
        _services.activeArtifact = [](const std::optional<QString>& conversationId)
            -> std::optional<std::pair<QString, std::optional<QString>>> {
            const ArtifactPanelPort& panel = ArtifactPanelPort::instance();
            if (!conversationId || panel.activeConversationId() != conversationId)
                return std::nullopt;
            const std::optional<QString> open = panel.openBackendArtifactId();
            if (!open)
                return std::nullopt;
            return std::make_pair(*open, std::optional<QString>());
        };
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    _surface = new QWidget(this);
    _surface->setObjectName(QStringLiteral("floatingComposerSurface"));
    outer->addWidget(_surface);
    auto* column = new QVBoxLayout(_surface);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The fade strip's room at the top of the surface; the strip itself
    // lies outside the host (see placeFade).
    _fadeRoom = new QWidget(_surface);
    _fadeRoom->setAttribute(Qt::WA_TransparentForMouseEvents);
    _fadeRoom->setFixedHeight(fadeHeight);
    _fadeRoom->hide();
    column->addWidget(_fadeRoom);

    auto* area = new QWidget(_surface);
    area->setObjectName(QStringLiteral("floatingComposerArea"));
    area->setAutoFillBackground(false);
    auto* centre = new QHBoxLayout(area);
    _centre = centre;
    Zoom::setMargins(area, centre, 16, 4, 16, 4);
    centre->addStretch(0);
    auto* inner = new QWidget(area);
    _inner = inner;
    Zoom::setMaximumWidth(inner, maxComposerWidth);
    auto* stack = new QVBoxLayout(inner);
    stack->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(inner, stack, 6);
    _suggestions = new LiveSuggestionStrip(inner);
    _suggestions->setTapHandler([this](const QString& prompt) { handleSuggestionTap(prompt); });
    stack->addWidget(_suggestions);
    AttachmentStagingController* staging = _services.staging ? _services.staging : &applicationStaging();
    _composer = new Composer(staging, inner);
    stack->addWidget(_composer);
    centre->addWidget(inner, 1);
    centre->addStretch(0);
    column->addWidget(area);

    InputBar* bar = _composer->bar();
    QPointer<FloatingComposerHost> self(this);
    bar->setSendHandler(
        [self](QString text, std::optional<QList<Attachment>> attachments) -> QCoro::Task<bool> {
            if (!self)
                co_return false;
            co_return co_await self->handleComposerSend(std::move(text), std::move(attachments));
        });
    bar->setStopHandler([this] {
        if (_chat)
            runDetached(_chat->stopGeneration());
    });
    _composer->setModeHandler([this](ComposerMode mode) { runDetached(handleModeChange(mode)); });
    connect(bar->field(), &QPlainTextEdit::textChanged, this, [this] {
        if (_linked)
            session().setDraft(_composer->bar()->text());
    });
    connect(&ModalPresence::instance(), &ModalPresence::changed, this, &FloatingComposerHost::sync);
    // Files bound or detached change the strip above the input, and so the height.
    connect(&ArtifactPanelPort::instance(), &ArtifactPanelPort::changed, this,
        &FloatingComposerHost::reportHeight);
    if (!_services.currentPath) {
        if (Router* router = appRouter())
            connect(router, &Router::locationChanged, this, &FloatingComposerHost::sync);
    }

    // The field and the session are linked once the first frame is done.
    afterFrame(this, [self] {
        if (!self)
            return;
        FloatingComposerSession& s = self->session();
        const QString typed = self->_composer->bar()->text();
        if (!s.draft().isEmpty() && s.draft() != typed)
            self->_composer->bar()->setText(s.draft());
        else if (s.draft().isEmpty() && !typed.isEmpty())
            s.setDraft(typed); // typed before the link: the session takes it, the field keeps it
        self->_linked = true;
        connect(&s, &FloatingComposerSession::changed, self, &FloatingComposerHost::onSessionChanged);
        connect(&s, &FloatingComposerSession::focusRequestsChanged, self, [self] {
            if (self && self->isVisible())
                self->_composer->bar()->field()->setFocus(Qt::OtherFocusReason);
        });
        self->onSessionChanged();
    });
    // Docked or floating follows the composer's form, by a resize or a change
    // of zoom.
    layout_breakpoint::followWidthClass(_composer, [this] {
        applyDocking();
        reportHeight();
    });
    sync();
}

FloatingComposerHost::~FloatingComposerHost()
{
    disconnect(_chatWatch);
    delete _fade.data();
}

FloatingComposerSession& FloatingComposerHost::session() const
{
    return _services.session ? *_services.session : AppState::composerSession();
}

bool FloatingComposerHost::wide() const
{
    return _services.wide ? *_services.wide : layout_breakpoint::isExpanded(this);
}

void FloatingComposerHost::setOverlaid(bool overlaid)
{
    if (overlaid == _overlaid)
        return;
    _overlaid = overlaid;
    _fadeRoom->setVisible(overlaid);
    applyMask();
    placeFade();
    reportHeight();
}

bool FloatingComposerHost::showsSurface() const
{
    return !_surface->isHidden();
}

ComposerCapabilities::Ptr FloatingComposerHost::effectiveCapabilities() const
{
    const FloatingComposerSession& s = session();
    ComposerCapabilities::Ptr caps = s.capabilities() ? s.capabilities() : ComposerCapabilities::aiOnly();
    const bool bound = s.activePaId().has_value();
    if (caps->paPending() == bound)
        return caps;
    ComposerCapabilities::Options options = caps->toOptions();
    options.paPending = bound;
    return ComposerCapabilities::create(options);
}

AiStatusRowState FloatingComposerHost::aiStatus() const
{
    const FloatingComposerSession& s = session();
    const bool binding = s.capabilities() && s.capabilities()->literalBinding();
    if (s.mode() == ComposerMode::aiRegen && binding && !s.activePaId())
        return AiStatusRowState::drafting;
    return AiStatusRowState::idle;
}

void FloatingComposerHost::onSessionChanged()
{
    FloatingComposerSession& s = session();
    if (s.isDisposed())
        return;
    if (_linked && s.draft() != _composer->bar()->text())
        _composer->bar()->setText(s.draft());
    if (s.chatService() != _chat)
        watchChat(s.chatService());
    _composer->bar()->setPickFromLibrary(s.onPickFromLibrary()
            ? std::function<void()>([pick = s.onPickFromLibrary()] { (*pick)(); })
            : std::function<void()>());
    sync();
}

void FloatingComposerHost::watchChat(ChatService* chat)
{
    disconnect(_chatWatch);
    _chat = chat;
    // A chat changes with every streamed piece of a reply, and the composer
    // reads only whether it sends or streams: it is given its inputs again
    // when one of the two flips.
    if (_chat)
        _chatWatch = connect(_chat, &ChatService::changed, this, [this] {
            if (_chat && std::pair(_chat->isSending(), _chat->isStreaming()) != _chatState)
                sync();
        });
    _suggestions->setChatService(chat);
}

void FloatingComposerHost::sync()
{
    QString path;
    if (_services.currentPath) {
        path = _services.currentPath();
    } else if (Router* router = appRouter()) {
        path = pathOf(router->currentLocation());
    }
    if (_lastPath && *_lastPath != path) {
        // Leaving a route drops the screen's binding; never inside this pass.
        QPointer<FloatingComposerHost> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->isVisible())
                self->session().resetCapabilities();
        });
    }
    _lastPath = path;
    // A prefill made on another route does not follow the person here.
    session().followRoute(path);
    // A modal over the window hides the whole host (the shell's business),
    // the surface keeping its size meanwhile, so that the page under the
    // modal keeps its room and its rows stay where they were.
    const bool show = policyForRoute(path) == FloatingComposerPolicy::always && !session().isHeldBack();
    _surface->setVisible(show);
    applyMask();
    placeFade();

    const FloatingComposerSession& s = session();
    ComposerInputs inputs = _composer->inputs();
    inputs.isSending = _chat && _chat->isSending();
    inputs.isStreaming = _chat && _chat->isStreaming();
    _chatState = { inputs.isSending, inputs.isStreaming };
    inputs.mode = s.mode();
    inputs.capabilities = effectiveCapabilities();
    inputs.aiStatus = aiStatus();
    inputs.boundConversationId = s.conversationId();
    inputs.wide = _services.wide;
    _composer->setInputs(inputs);
    applyDocking();
    reportHeight();
}

void FloatingComposerHost::applyDocking()
{
    const bool docked = !_composer->isWide() && !_composer->showsStatusRow();
    if (docked == _docked)
        return;
    _docked = docked;
    if (docked) {
        Zoom::setMargins(_centre->parentWidget(), _centre, 0, 4, 0, 0);
        Zoom::setMaximumWidth(_inner, QWIDGETSIZE_MAX);
    } else {
        Zoom::setMargins(_centre->parentWidget(), _centre, 16, 4, 16, 4);
        Zoom::setMaximumWidth(_inner, maxComposerWidth);
    }
}

void FloatingComposerHost::applyMask()
{
    // Over the page the fade strip's rows are the page's, not the host's.
    const bool fade = _overlaid && !_surface->isHidden() && height() > fadeHeight;
    const QRegion area = fade ? QRegion(0, fadeHeight, width(), height() - fadeHeight) : QRegion();
    if (area != mask())
        setMask(area);
}

void FloatingComposerHost::placeFade()
{
    QWidget* parent = parentWidget();
    if (!_overlaid || !parent || !isVisible() || _surface->isHidden()) {
        if (_fade)
            _fade->hide();
        return;
    }
    if (!_fade)
        _fade = new ComposerFadeStrip(parent);
    else if (_fade->parentWidget() != parent)
        _fade->setParent(parent);
    const QRect place(pos(), QSize(width(), std::min(height(), fadeHeight)));
    if (_fade->geometry() != place)
        _fade->setGeometry(place);
    // Over the page, and under the host (which draws nothing there).
    const QObjectList& siblings = parent->children();
    const qsizetype at = siblings.indexOf(this);
    if (at < 1 || siblings.at(at - 1) != _fade)
        _fade->stackUnder(this);
    _fade->show();
}

void FloatingComposerHost::reportHeight()
{
    // One measurement per turn of the event loop, however many asked, and
    // an announcement only when the height moved or the host's own height
    // differs from it: whoever places the host on an announcement must not
    // hear of it again when nothing changed.
    if (_heightQueued)
        return;
    _heightQueued = true;
    QPointer<FloatingComposerHost> self(this);
    afterFrame(this, [self] {
        if (!self)
            return;
        self->_heightQueued = false;
        self->announceHeight();
    });
}

void FloatingComposerHost::announceHeight()
{
    if (!isVisible())
        return;
    if (_surface->isHidden()) {
        // Showing nothing, the host asks for no room, so that over the page
        // it takes none of the page's clicks. The metrics keep the last
        // measured height for when it shows again.
        if (_reportedHeight != 0 || height() != 0) {
            _reportedHeight = 0;
            Q_EMIT surfaceHeightChanged(0);
        }
        return;
    }
    const int height = _surface->sizeHint().height();
    if (height <= 0)
        return;
    FloatingComposerMetrics& metrics
        = _services.metrics ? *_services.metrics : FloatingComposerMetrics::instance();
    metrics.setHeight(height);
    // Announced again when the host is not as tall as it should be (placed
    // while it was hidden, for one); placing it then ends this.
    if (_reportedHeight == height && height == this->height())
        return;
    _reportedHeight = height;
    Q_EMIT surfaceHeightChanged(height);
}

bool FloatingComposerHost::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange: {
        const bool handled = QWidget::event(event);
        placeFade();
        return handled;
    }
    default:
        break;
    }
    // The content's size hint changed (the field grew, a strip came or
    // went): over the page nothing resizes the host, so it is measured and
    // announced at once, for its placer to move it before the frame that
    // shows the change is painted.
    if (event->type() != QEvent::LayoutRequest)
        return QWidget::event(event);
    const bool handled = QWidget::event(event);
    announceHeight();
    return handled;
}

void FloatingComposerHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyMask();
    placeFade();
    applyDocking();
    reportHeight();
}

void FloatingComposerHost::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!_services.currentPath && appRouter())
        connect(
            appRouter(), &Router::locationChanged, this, &FloatingComposerHost::sync, Qt::UniqueConnection);
    sync();
}

void FloatingComposerHost::paintEvent(QPaintEvent*)
{
    if (_surface->isHidden())
        return;
    QPainter p(this);
    const int top = _fadeRoom->isVisible() ? fadeHeight : 0;
    p.fillRect(QRect(0, top, width(), height() - top), AppTheme::bg(this));
}

void FloatingComposerHost::clearInputAfterSuccess()
{
    _composer->bar()->setText(QString());
    session().clearDraft();
    _composer->bar()->field()->clearFocus();
}

void FloatingComposerHost::handleSuggestionTap(const QString& prompt)
{
    if (!_chat) {
        if (_onUnboundSend)
            _onUnboundSend(prompt, std::nullopt);
        return;
    }
    QPointer<FloatingComposerHost> self(this);
    QPointer<ChatService> chat = _chat;
    runDetached(
        [](QPointer<FloatingComposerHost> self, QPointer<ChatService> chat, QString prompt) -> QCoro::Task<> {
            ChatSendOptions options;
            if (self) {
                const auto active = self->_services.activeArtifact
                    ? self->_services.activeArtifact(self->session().conversationId())
                    : std::nullopt;
                if (active) {
                    options.activeArtifactId = active->first;
                    options.activeArtifactFingerprint = active->second;
                }
            }
            const bool sent = co_await chat->sendMessage(prompt, options);
            // A tapped prompt replaces nothing typed unless it went out.
            if (sent && self) {
                self->session().clearDraft();
                self->_composer->bar()->setText(QString());
            }
        }(self, chat, prompt));
}

QCoro::Task<bool> FloatingComposerHost::handleComposerSend(
    QString rawText, std::optional<QList<Attachment>> attachments)
{
    const QString text = rawText.trimmed();
    const bool usable = attachments
        && std::any_of(
            attachments->begin(), attachments->end(), [](const Attachment& a) { return a.isUploaded(); });
    if (text.isEmpty() && !usable)
        co_return false;
    FloatingComposerSession& s = session();
    QPointer<FloatingComposerHost> self(this);
    switch (s.mode()) {
    case ComposerMode::you: {
        const auto binding = s.capabilities() ? s.capabilities()->literalBinding() : std::nullopt;
        if (!binding) {
            showError(this, QStringLiteral("Cannot send — You mode lost its target."));
            co_return false;
        }
        const std::optional<QString> replacedDraft = s.activePaId();
        QPointer<PendingActionsForThreadService> threads = s.pendingActionsService();
        try {
            const auto send
                = _services.literalSend ? _services.literalSend : ComposerRequests::installed().literalSend;
            if (!send)
                throw std::runtime_error("no send installed");
            co_await send(*binding, text);
        } catch (const std::exception& e) {
            // The text stays in the bar and the draft it would replace stays pending.
            if (self)
                showError(self, QStringLiteral("Failed to send"), friendlyErrorMessage(e));
            co_return false;
        }
        if (replacedDraft && threads) {
            runDetached([](QPointer<PendingActionsForThreadService> threads, QString id) -> QCoro::Task<> {
                try {
                    if (threads)
                        co_await threads->decline(id, QStringLiteral("user-sent-own-message"));
                } catch (const std::exception& e) {
                    debugPrint(QStringLiteral("[FloatingComposerHost] decline after take-over failed: ")
                        + QString::fromUtf8(e.what()));
                }
            }(threads, *replacedDraft));
        }
        if (self)
            self->clearInputAfterSuccess();
        co_return true;
    }
    case ComposerMode::youPlusAiRefine:
        co_return co_await dispatchComposerCall(std::move(attachments), text);
    case ComposerMode::aiRegen:
        co_return co_await dispatchComposerCall(std::move(attachments), std::nullopt);
    }
    co_return false;
}

QCoro::Task<bool> FloatingComposerHost::dispatchComposerCall(
    std::optional<QList<Attachment>> attachments, std::optional<QString> guidance)
{
    FloatingComposerSession& s = session();
    QPointer<FloatingComposerHost> self(this);
    const auto binding = s.capabilities() ? s.capabilities()->literalBinding() : std::nullopt;
    if (!binding) {
        const QString text = guidance.value_or(QString());
        const bool usable = attachments
            && std::any_of(
                attachments->begin(), attachments->end(), [](const Attachment& a) { return a.isUploaded(); });
        if (text.trimmed().isEmpty() && !usable)
            co_return false;
        QPointer<ChatService> chat = _chat;
        if (!chat) {
            const bool taken = _onUnboundSend && _onUnboundSend(text, attachments);
            if (taken && self)
                self->clearInputAfterSuccess();
            co_return taken;
        }
        ChatSendOptions options;
        options.attachments = attachments.value_or(QList<Attachment>());
        const auto active
            = _services.activeArtifact ? _services.activeArtifact(s.conversationId()) : std::nullopt;
        if (active) {
            options.activeArtifactId = active->first;
            options.activeArtifactFingerprint = active->second;
        }
        // Refused (a reply still streams) or failed: the bar keeps it all.
        const bool sent = co_await chat->sendMessage(text, options);
        if (sent && self)
            self->clearInputAfterSuccess();
        co_return sent;
    }
    const std::optional<QString> thread = composer_texts::threadIdOf(*binding);
    if (!thread) {
        showError(this, QStringLiteral("Cannot reach this conversation."));
        co_return false;
    }
    const QString platform = composer_texts::platformForBindingKind(binding->kind);
    const std::optional<QString> account = composer_texts::platformAccountIdFor(*binding);
    QPointer<PendingActionsForThreadService> threads = s.pendingActionsService();
    const std::optional<QString> activePa = s.activePaId();
    try {
        PendingActionSnapshot snapshot;
        if (activePa) {
            const auto regenerate = regenerateRequest(_services);
            auto request = regenerate(*activePa, guidance);
            snapshot = co_await std::move(request);
        } else {
            const auto draft = draftRequest(_services);
            auto request = draft(*thread, platform, account, guidance);
            snapshot = co_await std::move(request);
        }
        if (!self)
            co_return false;
        if (threads)
            threads->upsertSnapshot(snapshot);
        self->clearInputAfterSuccess();
        co_return true;
    } catch (const ColdStartNoSeedError&) {
        if (self)
            showError(self, QStringLiteral("No conversation to draft from"),
                QStringLiteral("Type your reply directly."));
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[FloatingComposerHost] composer dispatch failed: ")
            + QString::fromUtf8(e.what()));
        if (self)
            showError(self, QStringLiteral("Could not draft the reply"),
                QStringLiteral("Please try again in a moment."));
    }
    co_return false;
}

QCoro::Task<> FloatingComposerHost::handleModeChange(ComposerMode mode)
{
    FloatingComposerSession& s = session();
    const ComposerMode previous = s.mode();
    try {
        s.setMode(mode);
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[FloatingComposerHost] mode refused: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    const auto binding = s.capabilities() ? s.capabilities()->literalBinding() : std::nullopt;
    if (mode != ComposerMode::aiRegen || !binding || s.activePaId() || _drafting) {
        sync();
        co_return;
    }
    const std::optional<QString> thread = composer_texts::threadIdOf(*binding);
    if (!thread) {
        showError(this, QStringLiteral("Cannot reach this conversation."));
        s.setMode(previous);
        co_return;
    }
    QPointer<FloatingComposerHost> self(this);
    QPointer<PendingActionsForThreadService> threads = s.pendingActionsService();
    _drafting = true;
    sync();
    try {
        const QString platform = composer_texts::platformForBindingKind(binding->kind);
        const auto account = composer_texts::platformAccountIdFor(*binding);
        PendingActionSnapshot snapshot;
        const auto draft = draftRequest(_services);
        const std::optional<QString> noGuidance;
        auto request = draft(*thread, platform, account, noGuidance);
        snapshot = co_await std::move(request);
        if (!self)
            co_return;
        if (threads)
            threads->upsertSnapshot(snapshot);
    } catch (const ColdStartNoSeedError&) {
        if (!self)
            co_return;
        showError(self, QStringLiteral("No conversation to draft from yet — type your first reply."));
        self->session().setMode(previous);
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        debugPrint(QStringLiteral("[FloatingComposerHost] autonomous AI draft failed: ")
            + QString::fromUtf8(e.what()));
        showError(self, QStringLiteral("Could not draft the reply"),
            QStringLiteral("Please try again in a moment."));
        self->session().setMode(previous);
    }
    if (self) {
        self->_drafting = false;
        self->sync();
    }
}
