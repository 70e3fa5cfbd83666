#include "features/onboarding_goals/embedded_setup_canvas.h"

#include "base/async.h"
#include "data/chat/chat_service.h"
#include "features/onboarding_goals/embedded_setup_session.h"
#include "features/onboarding_goals/embedded_setup_transcript.h"
#include "features/onboarding_goals/goals_beat_services.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/composer/composer.h"
#include "ui/composer/input_bar.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/shadow_underlay.h"
#include "ui/style/zoom_scope.h"

#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// One placeholder bubble whose fill pulses between 30 % and 70 %.
class EmbeddedSetupSkeletonBubble : public QWidget {
public:
    EmbeddedSetupSkeletonBubble(bool isUser, QWidget* parent = nullptr)
        : QWidget(parent)
        , _isUser(isUser)
    {
        setFixedHeight(ZoomScope::px(this, 36));
        _pulse = new QVariantAnimation(this);
        _pulse->setStartValue(0.3);
        _pulse->setEndValue(0.7);
        _pulse->setDuration(1000);
        _pulse->setEasingCurve(QEasingCurve::InOutQuad);
        connect(_pulse, &QVariantAnimation::valueChanged, this, [this] { update(); });
        connect(_pulse, &QVariantAnimation::finished, this, [this] {
            _pulse->setDirection(_pulse->direction() == QAbstractAnimation::Forward
                    ? QAbstractAnimation::Backward
                    : QAbstractAnimation::Forward);
            _pulse->start();
        });
        _pulse->start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int width = ZoomScope::px(this, _isUser ? 160 : 260);
        const int margin = ZoomScope::px(this, 48);
        QRect box(0, 0, qMin(width, this->width() - margin), height());
        if (_isUser)
            box.moveRight(this->width() - 1);
        QColor fill = AppTheme::bgCard(this);
        fill.setAlphaF(_pulse->currentValue().toReal());
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        const qreal radius = ZoomScope::px(this, 12);
        p.drawRoundedRect(box, radius, radius);
    }

private:
    bool _isUser;
    QVariantAnimation* _pulse = nullptr;
};

// The hairline between the transcript and the composer: 0.6 px of the warm
// subtle border at 35 %, drawn blended into the one device row it sits on.
class EmbeddedSetupDivider : public QWidget {
public:
    EmbeddedSetupDivider()
    {
        setObjectName(QStringLiteral("embedded-setup-divider"));
        Zoom::setFixedHeight(this, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(0, 0, width(), ZoomScope::factorAt(this) * 0.6),
            AppTheme::withAlpha(AppTheme::warmBorderSubtleClr(this), 0.35));
    }
};

} // namespace

EmbeddedSetupSessionCanvas::EmbeddedSetupSessionCanvas(
    Inputs inputs, const GoalsBeatServices& services, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("EmbeddedSetupSessionCanvas"));
    registerDefaultPayloadKinds();
    ChatService* chat = services.newChatService(nullptr);
    _session = new EmbeddedSetupSession(chat, _inputs.conversationId, _inputs.seedMessage, this);

    setAvailableHeight(_inputs.availableHeight);
    setMinimumHeight(ZoomScope::px(this, 200));

    auto* column = new QVBoxLayout(this);
    // Clear of the rounded top corners: the transcript paints its area.
    Zoom::setMargins(this, column, 1, 6, 1, 1);
    column->setSpacing(0);

    auto* area = new QWidget;
    _stack = new QStackedLayout(area);
    _stack->setStackingMode(QStackedLayout::StackOne);

    const GoalsBeatServices copy = services;
    _transcript = new EmbeddedSetupTranscript(
        chat, [copy](const Message& message, ChatService* owner, QWidget* parent) {
            return copy.interruptCardFor(message, owner, parent);
        });
    _stack->addWidget(_transcript);

    _skeleton = new QWidget;
    auto* skeleton = new QVBoxLayout(_skeleton);
    const int pad = ZoomScope::px(this, 16);
    skeleton->setContentsMargins(pad, pad, pad, pad);
    skeleton->setSpacing(ZoomScope::px(this, 12));
    for (int i = 0; i < 3; ++i)
        skeleton->addWidget(new EmbeddedSetupSkeletonBubble(i % 2 == 1));
    skeleton->addStretch(1);
    _stack->addWidget(_skeleton);

    _emptyLabel = new KitLabel(QStringLiteral("Starting your strategy session\u2026"), KitText::small,
        fixedInk(AppTheme::quietStatusGrey));
    _emptyLabel->setObjectName(QStringLiteral("embedded-setup-starting"));
    _emptyLabel->setAlignment(Qt::AlignCenter);
    _stack->addWidget(_emptyLabel);

    _error = new QWidget;
    auto* error = new QVBoxLayout(_error);
    const int errorPad = ZoomScope::px(this, 24);
    error->setContentsMargins(errorPad, errorPad, errorPad, errorPad);
    error->setSpacing(ZoomScope::px(this, 12));
    error->addStretch(1);
    _errorLabel = new KitLabel({}, KitText::small, ink(&AppTheme::txtTertiary));
    _errorLabel->setAlignment(Qt::AlignCenter);
    error->addWidget(_errorLabel);
    _retry = new TextActionButton(QStringLiteral("Try again"));
    error->addWidget(_retry, 0, Qt::AlignCenter);
    error->addStretch(1);
    _stack->addWidget(_error);
    // The transcript takes what the composer leaves, never the composer's room.
    area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    column->addWidget(area, 1);

    column->addWidget(new EmbeddedSetupDivider);

    _composer = new Composer;
    auto* composerHost = new QWidget;
    auto* composerLayout = new QVBoxLayout(composerHost);
    const int composerPad = ZoomScope::px(this, 8);
    composerLayout->setContentsMargins(composerPad, composerPad, composerPad, composerPad);
    composerLayout->addWidget(_composer);
    composerHost->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(composerHost);

    new ShadowUnderlay(this, [this] { return decoration(); });

    QPointer<EmbeddedSetupSession> session(_session);
    _composer->bar()->setSendHandler(
        [session](QString text, std::optional<QList<Attachment>>) -> QCoro::Task<bool> {
            if (!session)
                co_return false;
            co_return co_await session->send(std::move(text));
        });

    connect(_retry, &TextActionButton::activated, this, [this] {
        if (_inputs.onRetry)
            _inputs.onRetry();
    });
    connect(_session, &EmbeddedSetupSession::ratified, this, [this] {
        if (_inputs.onRatified)
            _inputs.onRatified();
    });
    connect(_session, &EmbeddedSetupSession::sessionLost, this, [this] {
        if (_inputs.onSessionNotFound)
            _inputs.onSessionNotFound();
    });
    connect(_session, &EmbeddedSetupSession::scrollToEnd, this, [this] { _transcript->scrollToEnd(); });
    connect(chat, &ChatService::changed, this, &EmbeddedSetupSessionCanvas::render);
    render();
    _session->start();
}

void EmbeddedSetupSessionCanvas::setAvailableHeight(int logical)
{
    _inputs.availableHeight = logical;
    setMaximumHeight(ZoomScope::px(this, qMax(200, logical - _inputs.bottomInset)));
}

EmbeddedSetupSessionCanvas::~EmbeddedSetupSessionCanvas()
{
    if (_session && _session->chat())
        disconnect(_session->chat(), nullptr, this, nullptr);
}

QString EmbeddedSetupSessionCanvas::shownView() const
{
    QWidget* current = _stack->currentWidget();
    if (current == _skeleton)
        return QStringLiteral("skeleton");
    if (current == _emptyLabel)
        return QStringLiteral("empty");
    if (current == _error)
        return _retry->isHidden() ? QStringLiteral("refreshing") : QStringLiteral("error");
    return QStringLiteral("transcript");
}

void EmbeddedSetupSessionCanvas::render()
{
    ChatService* chat = _session->chat();
    if (!chat)
        return;
    if (chat->error()) {
        const bool lost = *chat->error() == embedded_setup::sessionNotFound;
        _errorLabel->setText(lost ? QStringLiteral("Refreshing your session\u2026")
                                  : QStringLiteral("Could not load the session. Please try again."));
        _retry->setVisible(!lost);
        _stack->setCurrentWidget(_error);
    } else if (chat->isLoading() && chat->messages().isEmpty()) {
        _stack->setCurrentWidget(_skeleton);
    } else if (chat->messages().isEmpty()) {
        _stack->setCurrentWidget(_emptyLabel);
    } else {
        _stack->setCurrentWidget(_transcript);
    }
    ComposerInputs inputs;
    inputs.defaultHint = QStringLiteral("Reply to the strategist\u2026");
    inputs.enabled = _session->composerEnabled();
    inputs.isSending = chat->isSending();
    inputs.isStreaming = chat->isStreaming();
    inputs.showAttachButton = false;
    inputs.showDisclaimer = false;
    inputs.mode = ComposerMode::youPlusAiRefine;
    _composer->setInputs(inputs);
}

BoxDecoration EmbeddedSetupSessionCanvas::decoration() const
{
    const qreal zoom = ZoomScope::factorAt(this);
    BoxDecoration d;
    d.fill = AppTheme::bg(this);
    d.border = AppTheme::withAlpha(QColor(AppTheme::accent), 0.25);
    d.borderWidth = 1;
    d.setRadius(16 * zoom);
    d.shadows
        = { BoxShadow { QColor::fromRgba(AppTheme::faintPanelShadow), QPointF(0, 3 * zoom), 12 * zoom } };
    return d;
}

void EmbeddedSetupSessionCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    BoxDecoration d = decoration();
    d.shadows.clear(); // the underlay casts them outside the panel
    paintDecoration(p, rect(), d);
}
