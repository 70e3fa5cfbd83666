#include "shell/compact_assistant_page.h"

#include "base/after_frame.h"
#include "base/async.h"
#include "config/brand_config.h"
#include "data/chat/chat_service.h"
#include "data/chat/message.h"
#include "net/dio_client.h"
#include "platform/window_manager.h"
#include "shell/compact_mode_controller.h"
#include "shell/shell_icon_button.h"
#include "ui/composer/composer.h"
#include "ui/composer/input_bar.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"
#include "workspace/floating_composer_session.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int monogramSize = 18;
constexpr int bubbleMaxWidth = 320;
constexpr qreal bubbleRadius = 6;
constexpr qreal stripBorderOpacity = 0.12;

// The top strip: a drag area of the window on the card colour.
class CompactTopStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::bgCard(this));
        QColor border = AppTheme::bdrNeutral(this);
        border.setAlphaF(stripBorderOpacity);
        painter.fillRect(QRect(0, height() - 1, width(), 1), border);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            event->accept();
            WindowManager::instance().startDragging();
            return;
        }
        QWidget::mousePressEvent(event);
    }
};

// One message: plain text on a rounded bubble at most 320 pixels wide.
class CompactBubble : public KitWidget {
public:
    CompactBubble(const QString& text, bool fromUser, QWidget* parent)
        : KitWidget(parent)
        , _fromUser(fromUser)
    {
        setObjectName(fromUser ? QStringLiteral("userBubble") : QStringLiteral("assistantBubble"));
        auto* box = new QVBoxLayout(this);
        Zoom::setMargins(this, box, 12, 8, 12, 8);
        _label = new KitLabel(text, KitText::small, ink(&AppTheme::txtPrimary), this);
        box->addWidget(_label);
        setMaximumWidth(bubbleMaxWidth);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_fromUser ? AppTheme::chatBubbleUser(this) : AppTheme::bgCard(this));
        painter.drawPath(KitPaint::roundedRect(QRectF(rect()), pxf(bubbleRadius)));
    }

private:
    bool _fromUser;
    KitLabel* _label;
};

} // namespace

CompactAssistantPage::CompactAssistantPage(Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , _hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("compactAssistantPage"));
    if (!_hooks.createChatService)
        _hooks.createChatService
            = [](QObject* owner) { return new ChatService(&DioClient::instance(), owner); };
    if (!_hooks.expand)
        _hooks.expand
            = [](QWidget* context) { runDetached(CompactModeController::instance().exit(context)); };
    if (!_hooks.closeWindow)
        _hooks.closeWindow = [] { WindowManager::instance().close(); };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _strip = new CompactTopStrip(this);
    _strip->setObjectName(QStringLiteral("compactTopStrip"));
    _strip->setFixedHeight(stripHeight);
    auto* strip = new QHBoxLayout(_strip);
    Zoom::setMargins(this, strip, 10, 0, 6, 1);
    Zoom::setSpacing(this, strip, 6);
    auto* monogram = new KitIconView(KitIcon::sparkles, monogramSize, ink(&AppTheme::txtPrimary), _strip);
    monogram->setSvg(BrandConfig::asset(QStringLiteral("monogram.svg")));
    strip->addWidget(monogram);
    if (_hooks.statusChip) {
        if (QWidget* chip = _hooks.statusChip(_strip))
            strip->addWidget(chip);
    }
    strip->addStretch(1);
    auto* expand = new ShellIconButton(
        KitIcon::maximize, QStringLiteral("Expand to full window"), ShellIconButtonStyles::strip, _strip);
    connect(expand, &ShellIconButton::activated, this, [this] { _hooks.expand(this); });
    strip->addWidget(expand);
    auto* close = new ShellIconButton(KitIcon::close, QStringLiteral("Close ") + BrandConfig::appName(),
        ShellIconButtonStyles::strip, _strip);
    connect(close, &ShellIconButton::activated, this, [this] { _hooks.closeWindow(); });
    strip->addWidget(close);
    column->addWidget(_strip);

    _transcript = new QWidget(this);
    _transcript->setObjectName(QStringLiteral("compactTranscript"));
    _transcriptColumn = new QVBoxLayout(_transcript);
    Zoom::setMargins(this, _transcriptColumn, 12, 12, 12, 8);
    Zoom::setSpacing(this, _transcriptColumn, 8);
    column->addWidget(_transcript, 1);

    _composer = new Composer(nullptr, this);
    {
        ComposerInputs inputs;
        inputs.defaultHint = hint;
        inputs.showDisclaimer = false;
        inputs.wide = false;
        _composer->setInputs(inputs);
    }
    QPointer<CompactAssistantPage> self(this);
    _composer->bar()->setSendHandler(
        [self](QString text, std::optional<QList<Attachment>> attachments) -> QCoro::Task<bool> {
            if (!self)
                co_return false;
            co_return co_await self->sendTurn(std::move(text), attachments.value_or(QList<Attachment>()));
        });
    _composer->bar()->setStopHandler([this] {
        if (_chat)
            runDetached(_chat->stopGeneration());
    });
    auto* composerBox = new QHBoxLayout;
    Zoom::setMargins(
        this, composerBox, CompactAssistantPage::composerInset, 0, CompactAssistantPage::composerInset, 8);
    composerBox->addWidget(_composer);
    column->addLayout(composerBox);

    rebuildTranscript();
    afterFrame(this, [this] { start(); });
}

CompactAssistantPage::~CompactAssistantPage()
{
    if (_chat) {
        disconnect(_chat, nullptr, this, nullptr);
        if (_ownsChat) {
            _chat->dispose();
            delete _chat.data();
        }
    }
}

void CompactAssistantPage::start()
{
    if (_started)
        return;
    _started = true;
    FloatingComposerSession* session = _hooks.session ? _hooks.session() : nullptr;
    if (ChatService* bound = session ? session->chatService() : nullptr) {
        _chat = bound;
        _ownsChat = false;
    } else {
        _chat = _hooks.createChatService(this);
        _ownsChat = true;
    }
    if (_chat)
        connect(_chat, &ChatService::changed, this, &CompactAssistantPage::onChatChanged);
    _composer->bar()->field()->setFocus(Qt::OtherFocusReason);
    onChatChanged();
}

void CompactAssistantPage::onChatChanged()
{
    ComposerInputs inputs = _composer->inputs();
    inputs.isSending = _chat && _chat->isSending();
    inputs.isStreaming = _chat && _chat->isStreaming();
    _composer->setInputs(inputs);
    rebuildTranscript();
}

void CompactAssistantPage::rebuildTranscript()
{
    KitLayouts::clear(_transcriptColumn);
    _shownTexts.clear();
    if (!_chat)
        return;
    const QList<Message>& messages = _chat->messages();
    if (messages.isEmpty()) {
        _transcriptColumn->addStretch(1);
        auto* empty = new KitLabel(emptyText, KitText::small, ink(&AppTheme::txtTertiary), _transcript);
        empty->setObjectName(QStringLiteral("compactEmptyText"));
        empty->setAlignment(Qt::AlignHCenter);
        _transcriptColumn->addWidget(empty);
        _transcriptColumn->addStretch(1);
        return;
    }
    _transcriptColumn->addStretch(1);
    for (qsizetype i = std::max<qsizetype>(0, messages.size() - shownMessages); i < messages.size(); ++i) {
        const Message& message = messages.at(i);
        // The user's own turns are OUTBOUND.
        const bool fromUser = message.direction == MessageDirection::OUTBOUND;
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        if (fromUser)
            row->addStretch(1);
        row->addWidget(new CompactBubble(message.content, fromUser, _transcript), 0);
        _shownTexts << message.content;
        if (!fromUser)
            row->addStretch(1);
        _transcriptColumn->addLayout(row);
    }
}

QStringList CompactAssistantPage::shownTexts() const
{
    return _shownTexts;
}

bool CompactAssistantPage::showsEmptyText() const
{
    return _transcript->findChild<KitLabel*>(QStringLiteral("compactEmptyText")) != nullptr;
}

void CompactAssistantPage::handleSend(const QString& text, const QList<Attachment>& attachments)
{
    QPointer<CompactAssistantPage> self(this);
    runDetached([](QPointer<CompactAssistantPage> self, QString text,
                    QList<Attachment> attachments) -> QCoro::Task<> {
        if (!self)
            co_return;
        const bool sent = co_await self->sendTurn(text, attachments);
        if (sent && self && self->_composer->bar()->text().trimmed() == text.trimmed())
            self->_composer->bar()->setText(QString());
    }(self, text, attachments));
}

QCoro::Task<bool> CompactAssistantPage::sendTurn(QString text, QList<Attachment> attachments)
{
    const QString trimmed = text.trimmed();
    const bool anyUploaded = std::any_of(
        attachments.begin(), attachments.end(), [](const Attachment& a) { return a.isUploaded(); });
    if ((trimmed.isEmpty() && !anyUploaded) || !_chat)
        co_return false;
    ChatSendOptions options;
    options.attachments = attachments;
    QPointer<ChatService> chat = _chat;
    // Refused while a reply streams, or failed: the field keeps the text.
    co_return co_await chat->sendMessage(trimmed, options);
}

void CompactAssistantPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::bg(this));
}
