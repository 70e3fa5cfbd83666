#include "features/chat/conversation_page.h"

#include "auth/navigation_context.h"
#include "auth/permission_utils.h"
#include "auth/role_based_navigation.h"
#include "base/async.h"
#include "data/chat/chat_service.h"
#include "data/chat/conversation_wording.h"
#include "features/chat/message_actions.h"
#include "navigation/back_step.h"
#include "navigation/route_state.h"
#include "navigation/router.h"
#include "shell/app_drawer.h"
#include "shell/shell_narrow_bar.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"
#include "workspace/conversation_handoff.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int headerHeight = 56;
constexpr int expandMs = 300;
constexpr int chatColumnWidth = 920;

// The header's title and chevron: one line, a click folds the details.
class ConversationTitleButton : public KitTapWidget {
public:
    ConversationTitleButton(QWidget* parent, std::function<void()> onTap)
        : KitTapWidget(std::move(onTap), parent)
    {
        // It takes clicks once it shows the chevron (setState).
        setClickable(false);
        setObjectName(QStringLiteral("conversationTitle"));
        _label = new KitLabel({}, KitText::subtitle, ink(&AppTheme::txtPrimary), this);
        _label->setMaxLines(1);
        _label->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(this, row, 4);
        row->addWidget(_label, 0, Qt::AlignVCenter);
        _chevron = new KitIconView(KitIcon::chevronDown, 16, ink(&AppTheme::txtSecondary), this);
        _chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(_chevron, 0, Qt::AlignVCenter);
        row->addStretch(1);
    }
    void setState(const QString& title, bool chevron, bool expanded)
    {
        _label->setText(title);
        _chevron->setVisible(chevron);
        _chevron->setIcon(expanded ? KitIcon::chevronUp : KitIcon::chevronDown);
        setClickable(chevron);
        setCursor(chevron ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QString text() const { return _label->text(); }

private:
    KitLabel* _label;
    KitIconView* _chevron;
};

// A header bar with a thin rule under it.
class ConversationHeaderBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::bg(this));
        painter.fillRect(QRect(0, height() - 1, width(), 1), AppTheme::bdrHairline(this));
    }
};

class ConversationDetailsPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::bgCard(this));
        painter.fillRect(QRect(0, height() - 1, width(), 1), AppTheme::bdrHairline(this));
    }
};

} // namespace

ConversationPage::Inputs ConversationPage::Inputs::fromRoute(const RouteState& state)
{
    Inputs inputs;
    const QString id = state.pathParameter(QStringLiteral("id"));
    if (!id.isEmpty() && id != QLatin1String("new"))
        inputs.conversationId = id;
    inputs.from = state.queryValue(QStringLiteral("from"));
    inputs.query = state.queryValue(QStringLiteral("query"));
    const ConversationHandoff handoff = ConversationHandoff::fromExtra(state.extra);
    inputs.draft = handoff.draftText;
    if (handoff.attachments)
        inputs.attachments = *handoff.attachments;
    if (handoff.screenSnapshot)
        inputs.screenSnapshot = handoff.screenSnapshot->toJson();
    return inputs;
}

QList<ChatPreset> ConversationPage::presets()
{
    return {
        { QStringLiteral("generate_tweet"), QStringLiteral("Generate a Tweet"),
            QStringLiteral(
                "Generate an appropriate tweet abiding by my narrative and emulating my writing style.") },
        { QStringLiteral("get_supporters"), QStringLiteral("Get Supporters List"),
            QStringLiteral("Get the list of my supporters and show them in a tabular format.") },
        { QStringLiteral("assign_task"), QStringLiteral("Assign task to"),
            QStringLiteral("Assign a task to my team member.") },
    };
}

QString ConversationPage::truncateTitle(const QString& title)
{
    return conversation_wording::truncateTitle(title);
}

QString ConversationPage::formatDate(const std::optional<QDateTime>& date, const QDateTime& now)
{
    return conversation_wording::formatDate(date, now);
}

ConversationPage::ConversationPage(Inputs inputs, ChatServices services, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _services(std::move(services))
{
    // Narrow, the page's own header leads back; wide, the shell's bar does.
    back_step::offer(
        this, [this] { goBack(); }, [this] { return showsHeader(); });
    setObjectName(QStringLiteral("conversationPage"));
    _headerService = _services.newChatService(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _header = new ConversationHeaderBar(this);
    _header->setObjectName(QStringLiteral("conversationHeader"));
    // Narrow, the header is the page's one bar: the shell draws none over it.
    page_bar::mark(_header);
    Zoom::setFixedHeight(_header, headerHeight);
    auto* headerRow = new QHBoxLayout(_header);
    Zoom::setMargins(_header, headerRow, 8, 0, 8, 0);
    Zoom::setSpacing(_header, headerRow, 4);
    auto* back = new MessageActionButton(KitIcon::chevronLeft, QStringLiteral("Back"), _header);
    back->setObjectName(QStringLiteral("conversationBack"));
    connect(back, &MessageActionButton::activated, this, [this] { back_step::request(this); });
    headerRow->addWidget(back, 0, Qt::AlignVCenter);
    // The navigation drawer, as every narrow page's bar opens it.
    auto* menu = new MessageActionButton(KitIcon::menu, QStringLiteral("Menu"), _header);
    menu->setObjectName(QStringLiteral("conversationMenu"));
    // A click leaves the focus where it was, as the shell's menu button does.
    menu->setFocusPolicy(Qt::TabFocus);
    connect(menu, &MessageActionButton::activated, this, [this] { runDetached(openAppDrawer(this)); });
    headerRow->addWidget(menu, 0, Qt::AlignVCenter);
    auto* title = new ConversationTitleButton(_header, [this] { toggleExpanded(); });
    _titleButton = title;
    headerRow->addWidget(title, 1);
    auto* voice = new MessageActionButton(KitIcon::mic, QStringLiteral("Voice conversation"), _header);
    voice->setObjectName(QStringLiteral("conversationVoice"));
    connect(voice, &MessageActionButton::activated, this, &ConversationPage::toggleVoiceMode);
    headerRow->addWidget(voice, 0, Qt::AlignVCenter);
    _voiceButton = voice;
    // The bar runs under the window's caption buttons: its end stays clear of them.
    headerRow->addSpacerItem(new CaptionStripSpacer(_header));
    column->addWidget(_header);
    auto* chromeVoice = new MessageActionButton(KitIcon::mic, QStringLiteral("Voice conversation"), this);
    chromeVoice->setObjectName(QStringLiteral("conversationChromeVoice"));
    chromeVoice->hide(); // the top bar shows it while this page's chrome is current
    connect(chromeVoice, &MessageActionButton::activated, this, &ConversationPage::toggleVoiceMode);
    _chromeVoiceButton = chromeVoice;

    _details = new ConversationDetailsPanel(this);
    _details->setObjectName(QStringLiteral("conversationDetails"));
    auto* detailsColumn = new QVBoxLayout(_details);
    Zoom::setMargins(_details, detailsColumn, 16, 16, 16, 16);
    detailsColumn->setSpacing(0);
    _detailsTitle = new KitLabel({}, KitText::subtitle, ink(&AppTheme::txtPrimary), _details);
    detailsColumn->addWidget(_detailsTitle);
    Zoom::addSpacing(_details, detailsColumn, 12);
    _detailsSource = new KitLabel({}, KitText::small, ink(&AppTheme::txtSecondary), _details);
    detailsColumn->addWidget(_detailsSource);
    Zoom::addSpacing(_details, detailsColumn, 8);
    _detailsCreated = new KitLabel({}, KitText::small, ink(&AppTheme::txtSecondary), _details);
    detailsColumn->addWidget(_detailsCreated);
    _details->setMaximumHeight(0);
    column->addWidget(_details);

    _expand = new QVariantAnimation(this);
    _expand->setDuration(expandMs);
    _expand->setEasingCurve(QEasingCurve::InOutCubic);
    connect(_expand, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const QLayout* column = _details->layout();
        const int full = column->hasHeightForWidth() ? column->totalHeightForWidth(std::max(1, width()))
                                                     : column->totalSizeHint().height();
        _details->setMaximumHeight(int(full * value.toDouble()));
    });

    ChatViewInputs chatInputs;
    chatInputs.conversationId = _inputs.conversationId;
    chatInputs.initialQuery = _inputs.query;
    chatInputs.initialDraft = _inputs.draft;
    chatInputs.initialAttachments = _inputs.attachments;
    chatInputs.initialScreenSnapshot = _inputs.screenSnapshot;
    chatInputs.presets = presets();
    _chat = new ChatView(std::move(chatInputs), _services, this);
    column->addWidget(_chat, 1);
    connect(_chat, &ChatView::voiceModeChanged, this, &ConversationPage::syncVoiceButtons);
    renderHeader();
}

ConversationPage::~ConversationPage()
{
    if (_chrome)
        PageChromeRegistry::instance().pop(_chrome);
    delete _chromeVoiceButton.data();
    if (_headerService)
        _headerService->dispose();
}

void ConversationPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!_loadStarted) {
        _loadStarted = true;
        runDetached(loadConversation());
    }
    renderHeader();
}

void ConversationPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    renderHeader();
}

QCoro::Task<> ConversationPage::loadConversation()
{
    if (!_inputs.conversationId)
        co_return;
    QPointer<ConversationPage> guard(this);
    QPointer<ChatService> service = _headerService;
    co_await service->initializeConversation(*_inputs.conversationId);
    if (!guard || !service || service->messages().isEmpty())
        co_return;
    Loaded loaded;
    loaded.title = service->conversationTitle().value_or(*_inputs.conversationId);
    loaded.source = QStringLiteral("OTHERS");
    loaded.createdAt = QDateTime::currentDateTime();
    _loaded = loaded;
    // Only the title was wanted; the chat view holds the messages.
    service->dispose();
    renderHeader();
}

QString ConversationPage::title() const
{
    if (_loaded)
        return _loaded->title;
    return _inputs.conversationId ? QStringLiteral("Chat") : QStringLiteral("New Chat");
}

QString ConversationPage::sourceText() const
{
    return QStringLiteral("Source: ") + (_loaded ? _loaded->source : QStringLiteral("Direct message"));
}

QString ConversationPage::createdText() const
{
    return QStringLiteral("Created: ")
        + formatDate(_loaded ? std::optional<QDateTime>(_loaded->createdAt) : std::nullopt,
            QDateTime::currentDateTime());
}

bool ConversationPage::showsHeader() const
{
    return !_header->isHidden();
}

void ConversationPage::toggleExpanded()
{
    if (!_inputs.conversationId)
        return;
    _expanded = !_expanded;
    _expand->stop();
    _expand->setStartValue(_expanded ? 0.0 : 1.0);
    _expand->setEndValue(_expanded ? 1.0 : 0.0);
    _expand->start();
    renderHeader();
}

void ConversationPage::goBack()
{
    Router* router = appRouter();
    if (!router)
        return;
    // With nothing to go back to, the list the chat belongs to; for a
    // member who may not open the conversations' list, the home page (a
    // plain Back never shows an access error).
    QString fallback = _inputs.from == QLatin1String("notifications") ? QStringLiteral("/notifications")
                                                                      : QStringLiteral("/content");
    const std::optional<QString> needed = PermissionUtils::getRequiredPermission(fallback);
    if (needed && !PermissionUtils::hasPermission(*needed))
        fallback = RoleBasedNavigation::getHomeRouteSync(NavigationContext::forWidget(this));
    router->backOr(fallback);
}

void ConversationPage::renderHeader()
{
    const bool expandedWindow = _services.isExpanded(this);
    _chat->setMaxContentWidth(expandedWindow ? std::optional<int>(chatColumnWidth) : std::nullopt);
    _header->setVisible(!expandedWindow);
    if (expandedWindow) {
        _details->setMaximumHeight(0);
        _details->hide();
    } else {
        _details->show();
    }
    if (auto* button = static_cast<ConversationTitleButton*>(_titleButton))
        button->setState(truncateTitle(title()), _inputs.conversationId.has_value(), _expanded);
    _detailsTitle->setText(this->title());
    _detailsSource->setText(sourceText());
    _detailsCreated->setText(createdText());
    publishChrome();
}

void ConversationPage::toggleVoiceMode()
{
    if (_chat->inVoiceMode())
        _chat->leaveVoiceMode();
    else
        _chat->enterVoiceMode();
}

void ConversationPage::syncVoiceButtons()
{
    const bool on = _chat->inVoiceMode();
    const QString tip = on ? QStringLiteral("Back to chat") : QStringLiteral("Voice conversation");
    for (QWidget* widget : { _voiceButton, _chromeVoiceButton.data() }) {
        if (!widget)
            continue;
        auto* button = static_cast<MessageActionButton*>(widget);
        button->setIcon(on ? KitIcon::messageSquare : KitIcon::mic);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
    }
}

void ConversationPage::publishChrome()
{
    if (!isVisible())
        return;
    const bool expandedWindow = _services.isExpanded(this);
    PageChrome chrome;
    if (expandedWindow) {
        chrome.title = truncateTitle(title());
        if (_chromeVoiceButton)
            chrome.actions.append(_chromeVoiceButton);
    }
    if (!_chrome)
        _chrome = PageChromeRegistry::instance().push(chrome);
    else
        PageChromeRegistry::instance().replace(_chrome, chrome);
}
