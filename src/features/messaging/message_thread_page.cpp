#include "features/messaging/message_thread_page.h"

#include "data/chat_payloads/pending_actions_for_thread_service.h"
#include "shell/app_scaffold.h"
#include "ui/composer/dm_thread_port.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/layout_breakpoint.h"
#include "ui/style/width_class_follower.h"
#include "ui/style/zoom_scope.h"
#include "workspace/floating_composer_metrics.h"
#include "workspace/floating_composer_session.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int maxThreadWidth = 920;

// The thread's avatar in the header: the first letter of its title in the
// accent colour on a light tint of it ("?" for an empty title).
class ThreadAvatar : public KitWidget {
public:
    explicit ThreadAvatar(const QString& title, QWidget* parent = nullptr)
        : KitWidget(parent)
    {
        const QString trimmed = title.trimmed();
        const qsizetype length
            = !trimmed.isEmpty() && trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
        _letter = trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(length).toUpper();
        setObjectName(QStringLiteral("threadAvatar"));
        setFixedSize(px(32), px(32));
    }
    QString letter() const { return _letter; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = QColor::fromRgba(AppTheme::accent);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::withAlpha(accent, 0.1));
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(accent);
        painter.setFont(KitPaint::font(this, TextSpec { 14, 600 }));
        painter.drawText(rect(), Qt::AlignCenter, _letter);
    }

private:
    QString _letter;
};

// The bar over the transcript: 56 high with a light rule under it, its
// content centred in at most 920 pixels.
class ThreadHeader : public KitWidget {
public:
    explicit ThreadHeader(QWidget* parent = nullptr)
        : KitWidget(parent)
    {
        setObjectName(QStringLiteral("threadHeader"));
        _row = new QHBoxLayout(this);
        _row->setSpacing(px(10));
        applyMetrics();
    }
    QHBoxLayout* row() const { return _row; }

protected:
    void zoomChanged() override
    {
        KitWidget::zoomChanged();
        _row->setSpacing(px(10));
        applyMetrics();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        KitWidget::resizeEvent(event);
        applyMetrics();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), AppTheme::bdrLight(this));
    }

private:
    void applyMetrics()
    {
        setFixedHeight(px(56));
        const int side = std::max(px(24), (width() - px(maxThreadWidth)) / 2);
        _row->setContentsMargins(side, 0, side, px(1));
    }

    QHBoxLayout* _row;
};

} // namespace

MessageThreadPage::MessageThreadPage(MessageThreadRoute route, MessagingServices services, QWidget* parent)
    : QWidget(parent)
    , _route(std::move(route))
    , _services(std::move(services))
{
    _pending = _services.newPendingActions(
        message_thread::canonicalPlatform(_route.platform), _route.conversationId, this);
    DmThreadKey key;
    key.threadId = _route.conversationId;
    key.platform = _route.platform;
    key.pageId = _route.pageId;
    key.igAccountId = _route.igAccountId;

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The shell's bar above already carries the back step and the title;
    // this bar adds the thread's avatar and, beside it, the channel.
    auto* header = new ThreadHeader;
    _channel = new KitLabel(message_thread::channelLabel(_route.platform), TextSpec { 11, 400, 0.2, 1.4 },
        ink(&AppTheme::txtSecondary));
    _channel->setObjectName(QStringLiteral("threadChannel"));
    header->row()->addWidget(new ThreadAvatar(message_thread::title(_route)), 0, Qt::AlignVCenter);
    header->row()->addWidget(_channel, 0, Qt::AlignVCenter);
    header->row()->addStretch(1);
    column->addWidget(header);

    auto* loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loading);
    Zoom::setMargins(loading, loadingColumn, 24, 16, 24, 16);
    for (int i = 0; i < 3; ++i)
        loadingColumn->addWidget(new ElegantRowSkeleton(2, { 0.45, 0.75 }));
    loadingColumn->addStretch(1);
    _loading = loading;
    _faces = new LoadFaces;
    _faces->setLoadingFace(_loading);
    _faces->setRetryLabel(QStringLiteral("Retry"));
    connect(_faces, &LoadFaces::retryRequested, this, &MessageThreadPage::retry);

    _transcript = _services.newThreadTranscript(key, _pending, nullptr);
    if (_transcript) {
        applyTranscriptMetrics();
        _faces->setContent(_transcript);
        connect(_transcript, &DmThreadTranscript::sourceChanged, this, &MessageThreadPage::onSourceChanged);
    }
    column->addWidget(_faces, 1);

    _composer = new ThreadComposerController(
        _services.composer(), _pending,
        [transcript = _transcript](bool dimmed) {
            if (transcript)
                transcript->setActivePaDimmed(dimmed);
        },
        this);

    AppScaffoldOptions options;
    options.showBack = true;
    options.fullBleed = true;
    options.onBack = [this] { _services.leaveThread(); };
    AppScaffold::fill(this, message_thread::title(_route), body, options);
    qApp->installEventFilter(this);
    connect(&_services.metrics(), &FloatingComposerMetrics::heightChanged, this,
        &MessageThreadPage::applyTranscriptMetrics);
    layout_breakpoint::followLayoutWidth(this, [this] { fitToWidth(); });
    onSourceChanged();
}

void MessageThreadPage::applyTranscriptMetrics()
{
    if (!_transcript)
        return;
    const bool expanded = layout_breakpoint::isExpanded(this);
    const int padding = message_thread::bottomPadding(expanded, _services.metrics().height());
    const std::optional<int> width = expanded ? std::optional<int>(maxThreadWidth) : std::nullopt;
    if (padding == _appliedPadding && width == _appliedWidth)
        return;
    _appliedPadding = padding;
    _appliedWidth = width;
    _transcript->setMaxContentWidth(width);
    _transcript->setBottomPadding(padding);
}

void MessageThreadPage::fitToWidth()
{
    applyTranscriptMetrics();
    // The placeholder rows take the transcript's column.
    const double logicalWidth = width() / ZoomScope::factorAt(this);
    const int side
        = layout_breakpoint::isExpanded(this) ? std::max(24, int((logicalWidth - maxThreadWidth) / 2)) : 24;
    if (side != _loadingSide) {
        _loadingSide = side;
        Zoom::setMargins(_loading, _loading->layout(), side, 16, side, 16);
    }
}

MessageThreadPage::~MessageThreadPage()
{
    qApp->removeEventFilter(this);
    // Composer first, then the transcript's source, then the drafts.
    _composer->detach();
    if (_transcript)
        _transcript->dispose();
    if (_pending)
        _pending->dispose();
}

QString MessageThreadPage::shownState() const
{
    switch (_faces->phase()) {
    case LoadFaces::Phase::loading:
        return QStringLiteral("loading");
    case LoadFaces::Phase::failed:
        return QStringLiteral("error");
    case LoadFaces::Phase::empty:
        return _transcript ? QStringLiteral("empty") : QStringLiteral("unavailable");
    case LoadFaces::Phase::content:
        break;
    }
    return QStringLiteral("transcript");
}

KitLabel* MessageThreadPage::errorLabel() const
{
    return _faces->phase() == LoadFaces::Phase::failed ? _faces->faceText() : nullptr;
}

void MessageThreadPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    _composer->setOnTop(true);
    if (_started || !_transcript)
        return;
    _started = true;
    // The first load waits for the first frame.
    QTimer::singleShot(0, this, [self = QPointer<MessageThreadPage>(this)] {
        if (!self || !self->_transcript)
            return;
        self->_sinceFetch.start();
        self->_transcript->start();
    });
}

void MessageThreadPage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    _composer->setOnTop(false);
}

bool MessageThreadPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ApplicationActivate && watched == qApp && _transcript && _started
        && isVisible()) {
        if (!_sinceFetch.isValid() || _sinceFetch.elapsed() >= refetchGapMs) {
            _sinceFetch.start();
            _transcript->resumed();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MessageThreadPage::retry()
{
    if (!_transcript)
        return;
    _sinceFetch.start();
    _transcript->refetch();
}

void MessageThreadPage::onSourceChanged()
{
    if (!_transcript) {
        _faces->setEmpty({ QStringLiteral("This conversation cannot be shown here."), {} });
        return;
    }
    const qsizetype messages = _transcript->messageCount();
    if (_transcript->isLoading() || (!_transcript->hasLoaded() && !_transcript->errorMessage())) {
        _faces->setLoading();
    } else if (messages == 0 && _transcript->errorMessage()) {
        _faces->setFailed(_transcript->errorMessage()->isEmpty() ? QStringLiteral("Failed to load messages")
                                                                 : *_transcript->errorMessage());
        if (auto* retryButton = _faces->currentFace()->findChild<PrimaryButton*>())
            retryButton->setObjectName(QStringLiteral("threadRetry"));
    } else if (messages == 0 && _transcript->cellCount() == 0) {
        _faces->setEmpty({ QStringLiteral("No messages in this conversation"), {} });
    } else {
        _faces->showContent();
    }
    if (!_didInitialScroll && _transcript->hasLoaded() && messages > 0) {
        _didInitialScroll = true;
        // After the layout that shows the rows.
        QTimer::singleShot(0, this, [self = QPointer<MessageThreadPage>(this)] {
            if (self && self->_transcript && self->isVisible())
                self->_transcript->scrollToBottom();
        });
    }
    tryBind();
}

void MessageThreadPage::tryBind()
{
    if (_composer->isBound() || !_transcript || !_transcript->hasLoaded())
        return;
    QPointer<MessageThreadPage> self(this);
    std::optional<LiteralSendBinding> binding = message_thread::bindingFor(
        _route, true, _transcript->participantIds(), [self](const QString& text) {
            if (self)
                self->appendOptimisticOutgoing(text);
        });
    if (binding)
        _composer->bind(std::move(*binding));
}

void MessageThreadPage::appendOptimisticOutgoing(const QString& text)
{
    if (!_transcript || !isVisible())
        return;
    _transcript->appendOptimisticOutgoing(text);
    QTimer::singleShot(0, this, [self = QPointer<MessageThreadPage>(this)] {
        if (self && self->_transcript)
            self->_transcript->scrollToBottom();
    });
}
