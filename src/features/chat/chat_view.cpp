#include "features/chat/chat_view.h"

#include "base/after_frame.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "config/brand_config.h"
#include "data/attachments/attachment_staging_controller.h"
#include "data/chat/chat_service.h"
#include "data/chat_payloads/screen_snapshot.h"
#include "features/chat/conversation_data_source.h"
#include "features/chat/message_row.h"
#include "features/chat/transcript_view.h"
#include "features/chat/voice_mode_pane.h"
#include "platform/window_manager.h"
#include "ui/chat_cards/artifact_panel_port.h"
#include "ui/chat_cards/context_accordions.h"
#include "ui/composer/composer_texts.h"
#include "ui/composer/interaction_preset.h"
#include "ui/composer/prompt_suggestions.h"
#include "ui/composer/suggestion_strip.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"
#include "workspace/floating_composer_metrics.h"
#include "workspace/floating_composer_session.h"

#include <QAbstractButton>
#include <QCoro/QCoroTimer>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int jumpSize = 36;
constexpr int jumpMargin = 16;
constexpr int jumpGap = 8;
constexpr int emptyMonogram = 120;
// The engine's error for a conversation the server does not know.
const QString sessionNotFound = QStringLiteral("session_not_found");

// What a person reads for the engine's error: its code for a conversation the
// server no longer has is not a sentence.
QString errorMessage(const std::optional<QString>& error)
{
    if (!error)
        return QStringLiteral("Something went wrong");
    return chatErrorText(*error);
}

// The two placeholder exchanges shown while a conversation loads.
class ChatSkeleton : public KitWidget {
public:
    explicit ChatSkeleton(std::optional<int> maxWidth, QWidget* parent)
        : KitWidget(parent)
        , _maxWidth(maxWidth)
    {
        setObjectName(QStringLiteral("chatSkeleton"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), AppTheme::bg(this));
        const QColor fill = AppTheme::shimmerBg(this);
        const qreal full = width() - pxf(32);
        const qreal w = _maxWidth ? std::min<qreal>(full, pxf(*_maxWidth)) : full;
        const qreal left = (width() - w) / 2;
        qreal y = pxf(24);
        auto block = [&](qreal x, qreal bw, qreal h, qreal radius) {
            painter.fillPath(KitPaint::roundedRect(QRectF(x, y, bw, h), radius), fill);
        };
        const QList<QList<qreal>> exchanges = { { 0.42, 0.86, 0.70, 0.44 }, { 0.28, 0.78, 0.52 } };
        for (const QList<qreal>& exchange : exchanges) {
            block(left + w - w * exchange.at(0), w * exchange.at(0), pxf(44), pxf(22));
            y += pxf(44 + 28);
            block(left, pxf(96), pxf(10), pxf(5));
            y += pxf(10 + 14);
            for (qsizetype i = 1; i < exchange.size(); ++i) {
                block(left, w * exchange.at(i), pxf(13), pxf(6));
                y += pxf(13 + 10);
            }
            y += pxf(32);
        }
    }

private:
    std::optional<int> _maxWidth;
};

// The brand's monogram, faint, in the middle of an empty chat.
class ChatEmptyState : public KitWidget {
public:
    explicit ChatEmptyState(QWidget* parent)
        : KitWidget(parent)
    {
        setObjectName(QStringLiteral("chatEmpty"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), AppTheme::bg(this));
        const bool dark = AppTheme::isDark(this);
        const QColor tint = AppTheme::withAlpha(AppTheme::txtPrimary(this), dark ? 0.15 : 0.12);
        const qreal side = pxf(emptyMonogram);
        const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
        if (!KitIcons::paintSvg(painter, box, BrandConfig::asset(QStringLiteral("monogram.svg")), tint))
            KitIcons::paint(painter, box, KitIcon::sparkles, tint);
    }
};

// A full-width bar over the transcript: what failed, and "Retry".
class ChatErrorBar : public KitWidget {
public:
    ChatErrorBar(KitLabel** text, QWidget* parent, std::function<void()> onRetry)
        : KitWidget(parent)
    {
        setObjectName(QStringLiteral("chatErrorBar"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(px(16), px(8), px(8), px(8));
        row->setSpacing(px(8));
        *text = new KitLabel({}, KitText::small, ink(&AppTheme::txtPrimary), this);
        (*text)->setMaxLines(3);
        row->addWidget(*text, 1);
        _retry = new TextActionButton(QStringLiteral("Retry"), this);
        _retry->setObjectName(QStringLiteral("errorBarRetry"));
        connect(_retry, &TextActionButton::activated, this, std::move(onRetry));
        row->addWidget(_retry, 0, Qt::AlignVCenter);
    }

    void setRetryShown(bool shown) { _retry->setVisible(shown); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(KitPaint::roundedRect(QRectF(rect()), pxf(10)), AppTheme::errorBg(this));
    }

private:
    TextActionButton* _retry = nullptr;
};

// The round button that brings the reader back to the newest message.
class ChatJumpButton : public KitTapWidget {
public:
    ChatJumpButton(QWidget* parent, std::function<void()> onTap)
        : KitTapWidget(std::move(onTap), parent)
    {
        setObjectName(QStringLiteral("jumpToBottom"));
        setToolTip(QStringLiteral("Jump to the newest message"));
        setFixedSize(px(jumpSize), px(jumpSize));
        // Over the area that follows the zoom: it is sized again at every
        // zoom (it is made before the view joins the zoomed pane) and placed
        // again by the view after each.
        connect(_fade, &KitAnimation::finished, this, [this] {
            if (_fade->value() <= 0.0)
                hide();
        });
    }
    // Fades in or out over 150 ms; hidden once faded out.
    void setShown(bool shown)
    {
        // Asked again for what it is already doing: let the running fade go on.
        if (shown) {
            if (isHidden()) {
                _fade->jumpTo(0.0);
                show();
            } else if (_fade->target() >= 1.0) {
                return;
            }
            _fade->animateTo(1.0, fadeMs);
        } else if (!isHidden() && _fade->target() > 0.0) {
            _fade->animateTo(0.0, fadeMs);
            if (!_fade->isRunning())
                hide(); // already faded out: no transition will end
        }
    }
    bool isShownOrShowing() const { return !isHidden() && _fade->target() > 0.0; }
    qreal opacity() const { return _fade->value(); }
    std::function<void()> onResized;

protected:
    void zoomChanged() override
    {
        setFixedSize(px(jumpSize), px(jumpSize));
        KitTapWidget::zoomChanged();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        KitTapWidget::resizeEvent(event);
        if (onResized)
            onResized();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(_fade->value());
        const QRectF circle = QRectF(rect()).adjusted(pxf(1), pxf(1), -pxf(1), -pxf(2));
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withAlpha(QColor(AppTheme::shadowInk), 0.08));
        painter.drawEllipse(circle.translated(0, pxf(1)));
        painter.setBrush(AppTheme::bgCard(this));
        painter.setPen(QPen(AppTheme::withAlpha(AppTheme::bdrNeutral(this), 0.4), 0.5));
        painter.drawEllipse(circle);
        QPainterPath shape;
        shape.addEllipse(circle);
        KitPaint::stateOverlay(painter, this, shape, KitOverlay::iconButton);
        const qreal glyph = pxf(18);
        KitIcons::paint(painter,
            QRectF(circle.center().x() - glyph / 2, circle.center().y() - glyph / 2 + pxf(2), glyph, glyph),
            KitIcon::chevronDown, AppTheme::txtSecondary(this));
    }

private:
    static constexpr int fadeMs = 150;
    KitAnimation* _fade = new KitAnimation(this, 0.0);
};

} // namespace

ChatView::ChatView(ChatViewInputs inputs, ChatServices services, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _services(std::move(services))
{
    setObjectName(QStringLiteral("chatView"));
    // It fills all of itself (paintEvent): a change inside it paints nothing behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    _chat = _services.newChatService(this);
    _source = new ChatServiceConversationDataSource(_chat, this);
    // The context cards before the view model's state, as the page renders.
    connect(_chat, &ChatService::changed, this, &ChatView::onChatChanged);
    _model = new ChatViewModel(_chat, _inputs.conversationId, _inputs.presets, _services, this);
    _model->setAppState(WindowManager::instance().lifecycleState());
    _rowContext = std::make_shared<MessageRowContext>();
    _rowContext->chat = _chat;
    _rowContext->currentUserId = _services.userId();
    _rowContext->copyText = _services.copyText;
    _rowContext->interruptCard = _services.interruptCard;
    buildWidgets();
    connect(_model, &ChatViewModel::changed, this, &ChatView::render);
    connect(_model, &ChatViewModel::conversationIdChanged, this, &ChatView::conversationIdChanged);
    connect(_model, &ChatViewModel::scrollToBottomRequested, this, [this] { _transcript->scrollToBottom(); });
    connect(_chat, &ChatService::artifactsArrived, this, &ChatView::onArtifactsArrived);
    // A file a tool started to make: the panel shows its loading state under
    // the file's name until the file arrives.
    connect(_chat, &ChatService::artifactPreOpenRequested, this,
        [this](const ArtifactPreOpenSignal& signal) { _services.panel().beginLoad(signal.fileName); });
    connect(
        &_services.metrics(), &FloatingComposerMetrics::heightChanged, this, &ChatView::updateBottomPadding);
    connect(&WindowManager::instance(), &WindowManager::lifecycleStateChanged, this, [this] {
        _model->appStateChanged(WindowManager::instance().lifecycleState(), QDateTime::currentDateTime());
    });
    render();
}

ChatView::~ChatView()
{
    _model->refreshTimer()->stop();
    detachSession();
    if (_transcript)
        _transcript->setSource(nullptr, nullptr);
    if (_source)
        _source->dispose();
    if (_chat)
        _chat->dispose();
}

void ChatView::buildWidgets()
{
    _modes = new QStackedLayout(this);
    _modes->setContentsMargins(0, 0, 0, 0);
    _chatPage = new QWidget(this);
    _chatPage->setObjectName(QStringLiteral("chatPage"));
    _modes->addWidget(_chatPage);
    _column = new QVBoxLayout(_chatPage);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _warning = _services.warningBanner ? _services.warningBanner(this) : new ChatWarningBanner(true, this);
    if (_warning)
        _column->addWidget(_warning);
    _contextBox = new QVBoxLayout;
    Zoom::setMargins(_chatPage, _contextBox, 16, 8, 16, 0);
    Zoom::setSpacing(_chatPage, _contextBox, 8);
    _column->addLayout(_contextBox);
    _errorBar = new ChatErrorBar(&_errorBarText, this, [this] { retry(); });
    _errorBar->hide();
    auto* barBox = new QHBoxLayout;
    Zoom::setMargins(_chatPage, barBox, 16, 8, 16, 0);
    barBox->addWidget(_errorBar);
    _column->addLayout(barBox);

    // The area holds the faces and, over them, the jump button.
    _area = new QWidget(this);
    auto* areaBox = new QVBoxLayout(_area);
    areaBox->setContentsMargins(0, 0, 0, 0);
    _transcript = new TranscriptView(_area);
    _transcript->setMaxContentWidth(_inputs.maxContentWidth);
    _transcript->setSource(_source, _rowContext);
    _faces = new LoadFaces(_transcript, _area);
    _faces->setLoadingFace(new ChatSkeleton(_inputs.maxContentWidth, _faces));
    _faces->setEmptyFace(new ChatEmptyState(_faces));
    _faces->setRetryLabel(QStringLiteral("Retry"));
    connect(_faces, &LoadFaces::retryRequested, this, &ChatView::retry);
    areaBox->addWidget(_faces);
    _column->addWidget(_area, 1);

    auto* jump = new ChatJumpButton(_area, [this] { jumpToBottom(); });
    jump->onResized = [this] { placeOverlays(); };
    _jump = jump;
    _jump->hide();

    _prompts = new QWidget(this);
    _prompts->setObjectName(QStringLiteral("chatPrompts"));
    _promptsColumn = new QVBoxLayout(_prompts);
    Zoom::setMargins(_prompts, _promptsColumn, 16, 0, 16, 8);
    Zoom::setSpacing(_prompts, _promptsColumn, 6);
    _column->addWidget(_prompts);
    _prompts->hide();

    connect(_transcript, &TranscriptView::scrolled, this, &ChatView::onScrolled);
    connect(_transcript, &TranscriptView::nearTop, this, [this] {
        if (_chat && _chat->hasMoreMessages() && !_chat->isLoadingOlder() && !_older.isLoading())
            runDetached(doLoadOlder());
    });
    updateBottomPadding();
}

// --- Set-up and life cycle -------------------------------------------------------

void ChatView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    _model->setOnScreen(true);
    if (!_started) {
        _started = true;
        start();
        return;
    }
    // Put back on the screen: take the composer and the panel again after
    // the frame, unless another chat took the composer meanwhile.
    _deactivated = false;
    QPointer<ChatView> guard(this);
    afterFrame(this, [guard] {
        if (!guard || !guard->isVisible() || guard->_deactivated || guard->inVoiceMode())
            return;
        ChatService* bound = guard->_services.composer().chatService();
        if (bound && bound != guard->_chat)
            return;
        // A new chat has its conversation by now.
        ChatService* chat = guard->_chat;
        guard->_services.panel().setActiveConversation(
            chat && chat->conversationId() ? chat->conversationId() : guard->_inputs.conversationId);
        guard->attachSession();
    });
}

void ChatView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    _model->setOnScreen(false);
    if (!_started)
        return;
    // A spoken conversation does not go on off the screen.
    leaveVoiceMode();
    _deactivated = true;
    _services.panel().setActiveConversation(std::nullopt);
    detachSession();
}

void ChatView::start()
{
    runDetached(initializeChat());
    QPointer<ChatView> guard(this);
    afterFrame(this, [guard] {
        if (!guard || !guard->isVisible())
            return;
        guard->_services.panel().setActiveConversation(guard->_inputs.conversationId);
        guard->attachSession();
        if (guard->_inputs.initialDraft && !guard->_inputs.initialDraft->isEmpty()
            && guard->_services.composer().chatService() == guard->_chat)
            guard->_services.composer().prefill(*guard->_inputs.initialDraft);
    });
}

QCoro::Task<> ChatView::initializeChat()
{
    QPointer<ChatView> guard(this);
    QPointer<ChatService> chat = _chat;
    if (!chat)
        co_return;
    if (!_inputs.conversationId) {
        chat->initializeNewChat();
        if (_inputs.initialScreenSnapshot)
            chat->seedScreenSnapshot(_inputs.initialScreenSnapshot);
        _model->beginNewChat(_inputs.initialDraft && !_inputs.initialDraft->trimmed().isEmpty());
        applyAutoSend(true);
        co_return;
    }
    co_await chat->initializeConversation(*_inputs.conversationId);
    if (!guard || !chat)
        co_return;
    _model->markRefreshed();
    _model->startRefreshLoop();
    // A reader who scrolled while the load finished keeps the place.
    if (!chat->messages().isEmpty() && _transcript->isStuckToBottom())
        _transcript->scrollToBottom(false);
    if (chat->messages().isEmpty())
        applyAutoSend(false);
}

void ChatView::applyAutoSend(bool newChat)
{
    bool due = _inputs.initialQuery && !_inputs.initialQuery->isEmpty();
    for (const Attachment& attachment : std::as_const(_inputs.initialAttachments))
        due = due || attachment.isUploaded();
    if (!due)
        return;
    QPointer<ChatView> guard(this);
    QTimer::singleShot(_services.autoSendDelayMs, this, [guard, newChat] {
        if (!guard || !guard->_chat)
            return;
        std::optional<Json> snapshot;
        if (newChat) {
            snapshot = guard->_inputs.initialScreenSnapshot;
            QString described = QStringLiteral("NULL");
            if (snapshot && snapshot->is_object()) {
                const Json modules = snapshot->value("modules", Json::array());
                described = json::toQString(snapshot->value("source", std::string())) + QLatin1Char('/')
                    + QString::number(modules.is_array() ? modules.size() : 0) + QStringLiteral(" modules");
            }
            debugPrint(
                QStringLiteral("[SnapshotDebug] ChatWidget: auto-firing initialQuery with screenSnapshot=")
                + described);
        }
        guard->handleSendMessage(
            guard->_inputs.initialQuery.value_or(QString()), guard->_inputs.initialAttachments, snapshot);
    });
}

void ChatView::handleSendMessage(
    const QString& text, const QList<Attachment>& attachments, std::optional<Json> screenSnapshot)
{
    _model->retireWarning();
    // The spoken conversation takes no typed turns: the send only retires
    // the caution there too.
    if (_voice) {
        _voice->retireWarning();
        return;
    }
    runDetached(doSend(text, attachments, std::move(screenSnapshot)));
}

QCoro::Task<> ChatView::doSend(
    QString text, QList<Attachment> attachments, std::optional<Json> screenSnapshot)
{
    QPointer<ChatView> guard(this);
    QPointer<ChatService> chat = _chat;
    if (!chat)
        co_return;
    ChatSendOptions options;
    options.attachments = std::move(attachments);
    options.screenSnapshot = std::move(screenSnapshot);
    if (const auto& open = _services.panel().openArtifact())
        options.activeArtifactId = open->id;
    const bool sent = co_await chat->sendMessage(text, std::move(options));
    if (!guard || !sent)
        co_return;
    _model->markRefreshed();
    _transcript->scrollToBottom();
}

bool ChatView::refreshMessages()
{
    return _model->refreshMessages();
}

QCoro::Task<> ChatView::doLoadOlder()
{
    QPointer<ChatView> guard(this);
    QPointer<ChatService> chat = _chat;
    _older.begin();
    // The transcript keeps its anchor row in place while the page is put above it.
    co_await chat->loadOlderMessages();
    if (!guard)
        co_return;
    _older.set({});
}

void ChatView::applicationResumed(qint64 awaySeconds)
{
    _model->applicationResumed(awaySeconds);
}

// --- The composer ----------------------------------------------------------------

void ChatView::attachSession()
{
    FloatingComposerSession& session = _services.composer();
    FloatingComposerSession::PickFromLibrary pick;
    session.attach(_chat, _inputs.conversationId, pick);
    if (!_sessionListening) {
        _sessionListening = true;
        _sessionConnection
            = connect(&session, &FloatingComposerSession::changed, this, &ChatView::onSessionChanged);
    }
    onSessionChanged();
}

void ChatView::detachSession()
{
    if (_sessionListening) {
        disconnect(_sessionConnection);
        _sessionListening = false;
    }
    if (_chat)
        _services.composer().detach(_chat);
}

void ChatView::onSessionChanged()
{
    _model->composerChanged();
}

void ChatView::handlePresetTap(const QString& prompt)
{
    // Nothing is sent: in a voice conversation the prompt goes into the
    // typed line, otherwise into the composer's draft.
    if (_voice)
        _voice->setTypedText(prompt);
    else
        _services.composer().prefill(prompt);
}

// --- Voice mode ------------------------------------------------------------------

void ChatView::enterVoiceMode()
{
    if (_voice)
        return;
    VoiceModePane::Parts parts;
    parts.warningBanner = [this](QWidget* parent) -> QWidget* {
        return _services.warningBanner ? _services.warningBanner(parent)
                                       : new ChatWarningBanner(true, parent);
    };
    parts.emptyState = [](QWidget* parent) -> QWidget* { return new ChatEmptyState(parent); };
    parts.warningVisible = _model->warningPending();
    _voice = new VoiceModePane(_services.speech(), std::move(parts), this);
    connect(_voice, &VoiceModePane::warningRetired, _model, &ChatViewModel::retireWarning);
    _voice->setMaxContentWidth(_inputs.maxContentWidth);
    connect(_voice, &VoiceModePane::leaveRequested, this, &ChatView::leaveVoiceMode);
    _modes->addWidget(_voice);
    _modes->setCurrentWidget(_voice);
    // The shell's composer would send into a chat that is not on the screen,
    // and the pane has its own field: one input shows.
    detachSession();
    _services.composer().holdBack(_voice);
    Q_EMIT voiceModeChanged(true);
}

void ChatView::leaveVoiceMode()
{
    if (!_voice)
        return;
    VoiceModePane* pane = _voice;
    _voice = nullptr;
    _services.composer().release(pane);
    _modes->setCurrentWidget(_chatPage);
    _modes->removeWidget(pane);
    // The surface ends a running conversation as it goes.
    pane->deleteLater();
    pane->hide();
    if (isVisible() && !_deactivated)
        attachSession();
    Q_EMIT voiceModeChanged(false);
}

// --- State -----------------------------------------------------------------------

void ChatView::retry()
{
    if (_chat)
        runDetached(retryTurn());
}

QCoro::Task<> ChatView::retryTurn()
{
    QPointer<ChatView> self(this);
    QPointer<ChatService> chat = _chat;
    const std::optional<QString> resent = chat->lastFailedSend()
        ? std::optional<QString>(chat->lastFailedSend()->text.trimmed())
        : std::nullopt;
    QStringList resentFiles;
    if (chat->lastFailedSend()) {
        for (const Attachment& a : chat->lastFailedSend()->attachments)
            resentFiles << a.id;
    }
    co_await chat->retry();
    if (!self || !chat || !resent)
        co_return;
    // Refused or failed again, the turn is on record (or its error still
    // shows) and the composer keeps it; gone out, it leaves the composer
    // (its text unless something else was typed there meanwhile, and the
    // files it carried).
    if (chat->lastFailedSend() || chat->error())
        co_return;
    FloatingComposerSession& composer = _services.composer();
    if (composer.draft().trimmed() == *resent)
        composer.clearDraft();
    AttachmentStagingController& staging = _services.staging();
    for (const QString& id : std::as_const(resentFiles))
        staging.remove(id);
}

void ChatView::jumpToBottom()
{
    _transcript->scrollToBottom(true);
}

void ChatView::onChatChanged()
{
    if (_chat)
        syncContextCards();
}

void ChatView::syncContextCards()
{
    if (_chat->screenSnapshot() != _shownSnapshot) {
        _shownSnapshot = _chat->screenSnapshot();
        delete _snapshotCard;
        _snapshotCard = nullptr;
        if (_shownSnapshot && _shownSnapshot->is_object()) {
            try {
                _snapshotCard = new ScreenSnapshotAccordion(ScreenSnapshot::fromJson(*_shownSnapshot), this);
                _contextBox->insertWidget(0, _snapshotCard);
            } catch (const std::exception&) {
                _snapshotCard = nullptr; // an unreadable snapshot shows no card
            }
        }
    }
    if (_chat->setupSessionContext() != _shownSetup) {
        _shownSetup = _chat->setupSessionContext();
        delete _setupCard;
        _setupCard = nullptr;
        if (_shownSetup) {
            _setupCard = new SetupSessionContextAccordion(*_shownSetup, this);
            _contextBox->addWidget(_setupCard);
        }
    }
}

void ChatView::onScrolled(int offset, int maxOffset)
{
    // A change of the wanted button renders; else the rows moved under a shown one.
    const bool before = _model->state().jumpWanted;
    _model->setScrollPosition(offset, maxOffset);
    if (before == _model->state().jumpWanted && before)
        placeOverlays();
}

void ChatView::onArtifactsArrived(const QList<BoundArtifact>& artifacts)
{
    if (artifacts.isEmpty())
        return;
    const std::optional<QString> target
        = _chat && _chat->conversationId() ? _chat->conversationId() : _inputs.conversationId;
    ArtifactPanelController& panel = _services.panel();
    if (target && !panel.activeConversationId())
        panel.setActiveConversation(target);
    _services.openProducedArtifact(artifacts.first(), target);
    // The files icon and the bound-file chips read the conversation's list again.
    ArtifactPanelPort::instance().bumpConversationArtifactsRefresh(target);
}

void ChatView::updateBottomPadding()
{
    const double composer = _services.metrics().height();
    const bool expanded = _services.isExpanded(this);
    _transcript->setBottomPadding(
        !expanded && composer > 0 ? int(composer) + 40 : TranscriptView::defaultBottomPadding);
}

LoadFaces::Phase ChatView::face() const
{
    return _faces->phase();
}

bool ChatView::showsErrorBar() const
{
    return _errorBar && !_errorBar->isHidden();
}

QString ChatView::errorText() const
{
    return _chat && _chat->error() ? *_chat->error() : QString();
}

bool ChatView::showsPrompts() const
{
    return _prompts && !_prompts->isHidden();
}

QStringList ChatView::promptLabels() const
{
    return showsPrompts() ? _promptLabels : QStringList();
}

void ChatView::render()
{
    if (!_chat)
        return;
    const ChatViewState& state = _model->state();
    if (state.load.hasFailed()) {
        // A conversation the server no longer has does not come back by
        // trying again: its face says so, without the retry.
        const bool gone = state.error == sessionNotFound;
        if (gone != _notFoundFace) {
            _notFoundFace = gone;
            _faces->setRetryLabel(gone ? QString() : QStringLiteral("Retry"));
        }
    }
    _faces->show(state.load, state.empty, LoadFaces::OverValue::content);
    const bool transcriptShown = _faces->phase() == LoadFaces::Phase::content;
    if (state.errorBar) {
        // Over a transcript already shown, a conversation that is gone says
        // so too, and trying again could not bring it back.
        _errorBarText->setText(errorMessage(state.error));
        static_cast<ChatErrorBar*>(_errorBar)->setRetryShown(state.error != sessionNotFound);
    }
    _errorBar->setVisible(state.errorBar);
    if (_warning)
        _warning->setVisible(state.warningShown);
    static_cast<ChatJumpButton*>(_jump)->setShown(state.jumpWanted && transcriptShown);
    rebuildPrompts();
    placeOverlays();
}

void ChatView::rebuildPrompts()
{
    const QList<ChatPrompt>& prompts = _model->state().prompts;
    QStringList labels;
    for (const ChatPrompt& prompt : prompts)
        labels << prompt.label;
    if (labels == _promptLabels && _prompts->isVisible() == !labels.isEmpty())
        return;
    _promptLabels = labels;
    while (QLayoutItem* item = _promptsColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto onTap = [this](const QString& prompt) { handlePresetTap(prompt); };
    if (!prompts.isEmpty() && _model->state().promptsAsCards) {
        // An empty chat: the presets as cards.
        QList<InteractionPreset> cards;
        for (const ChatPrompt& prompt : prompts)
            cards.append(InteractionPreset { QString(), prompt.label, prompt.prompt });
        auto* grid = new ChatPresetGrid(cards, _prompts);
        grid->setTapHandler(onTap);
        _promptsColumn->addWidget(grid);
    } else if (!prompts.isEmpty()) {
        QList<composer_texts::SuggestionChip> chips;
        for (const ChatPrompt& prompt : prompts)
            chips.append(composer_texts::SuggestionChip { prompt.label, prompt.prompt });
        auto* strip = new SuggestionStrip(_prompts);
        strip->setChips(chips);
        strip->setTapHandler(onTap);
        _promptsColumn->addWidget(strip);
    }
    _prompts->setVisible(!prompts.isEmpty());
}

void ChatView::placeOverlays()
{
    if (!_jump || !_area)
        return;
    const int side = _jump->width();
    const int gap = ZoomScope::px(this, jumpGap);
    const int margin = ZoomScope::px(this, jumpMargin);
    QRect spot(_area->width() - margin - side, _area->height() - margin - side, side, side);
    if (_model->state().jumpWanted && _faces->phase() == LoadFaces::Phase::content) {
        const QRect column
            = _transcript->columnRect().translated(_transcript->viewport()->mapTo(_area, QPoint()));
        const int room = _area->width() - (column.x() + column.width());
        if (room >= side + 2 * gap) {
            // Beside the column: it covers none of the rows.
            spot.moveLeft(std::max(column.x() + column.width() + gap, _area->width() - margin - side));
            spot.moveLeft(std::min(spot.x(), _area->width() - gap - side));
        } else {
            // Over the column: up past every control it would cover.
            const QList<QRect> controls = transcriptControls();
            for (int guard = 0; guard < 32; ++guard) {
                const QRect around = spot.adjusted(-gap, -gap, gap, gap);
                auto hit = std::find_if(controls.begin(), controls.end(),
                    [&](const QRect& control) { return control.intersects(around); });
                if (hit == controls.end())
                    break;
                spot.moveBottom(hit->top() - gap - 1);
            }
            if (spot.top() < gap)
                spot.moveTop(_area->height() - margin - side); // nowhere free: the corner
        }
    }
    _jump->move(spot.topLeft());
    _jump->raise();
}

QList<QRect> ChatView::transcriptControls() const
{
    // What a click in the transcript does something on: buttons, tappable
    // cards and chips, links and fields, as they are on screen.
    QList<QRect> controls;
    QWidget* viewport = _transcript->viewport();
    const QRect shown = viewport->rect();
    const QList<QWidget*> widgets = viewport->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(viewport) || !w->isEnabled())
            continue;
        auto* kit = qobject_cast<KitWidget*>(w);
        const bool control = (kit && kit->isClickable()) || (w->focusPolicy() & Qt::TabFocus)
            || qobject_cast<QAbstractButton*>(w);
        if (!control)
            continue;
        const QRect r = QRect(w->mapTo(viewport, QPoint()), w->size()).intersected(shown);
        if (!r.isEmpty())
            controls << r.translated(viewport->mapTo(_area, QPoint()));
    }
    return controls;
}

void ChatView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateBottomPadding();
    placeOverlays();
}

void ChatView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::bg(this));
}

ChatService* ChatView::chatService() const
{
    return _chat.data();
}

void ChatView::setMaxContentWidth(std::optional<int> width)
{
    _inputs.maxContentWidth = width;
    _transcript->setMaxContentWidth(width);
    if (_voice)
        _voice->setMaxContentWidth(width);
}
