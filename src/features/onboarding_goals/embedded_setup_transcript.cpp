#include "features/onboarding_goals/embedded_setup_transcript.h"

#include "data/chat/chat_service.h"
#include "ui/kit/kit_label.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// One plain text bubble.
class EmbeddedSetupBubble : public QWidget {
public:
    EmbeddedSetupBubble(const QString& text, bool mine, QWidget* parent = nullptr)
        : QWidget(parent)
        , _mine(mine)
    {
        auto* layout = new QVBoxLayout(this);
        const int h = ZoomScope::px(this, 12);
        const int v = ZoomScope::px(this, 8);
        layout->setContentsMargins(h, v, h, v);
        _label = new KitLabel(text, KitText::small, ink(&AppTheme::txtPrimary));
        layout->addWidget(_label);
    }
    void setText(const QString& text) { _label->setText(text); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_mine ? AppTheme::chatBubbleUser(this) : AppTheme::bgSecondary(this));
        const qreal r = ZoomScope::px(this, 12);
        p.drawRoundedRect(QRectF(rect()), r, r);
    }

private:
    bool _mine;
    KitLabel* _label;
};

} // namespace

EmbeddedSetupTranscript::EmbeddedSetupTranscript(
    ChatService* chat, InterruptCard interruptCard, QWidget* parent)
    : QScrollArea(parent)
    , _chat(chat)
    , _interruptCard(std::move(interruptCard))
{
    setObjectName(QStringLiteral("EmbeddedSetupTranscript"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _column = new QWidget;
    _column->setAutoFillBackground(false);
    _layout = new QVBoxLayout(_column);
    const int pad = ZoomScope::px(this, 12);
    _layout->setContentsMargins(pad, pad, pad, pad);
    _layout->setSpacing(ZoomScope::px(this, 8));
    _layout->addStretch(1);
    setWidget(_column);
    viewport()->setAutoFillBackground(false);
    QScrollBar* bar = verticalScrollBar();
    _glide = new QPropertyAnimation(bar, "value", this);
    _glide->setDuration(300);
    _glide->setEasingCurve(QEasingCurve::OutCubic);
    connect(_glide, &QPropertyAnimation::finished, this, [this] { _gliding = false; });
    // A taller transcript (a new bubble, a streamed line, a card laid out)
    // is followed while the end is being followed.
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (_followEnd)
            glideToEnd();
    });
    // The leader scrolling up stops the following; back at the end resumes it.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (!_gliding)
            _followEnd = value >= bar->maximum() - ZoomScope::px(this, 4);
    });
    if (_chat)
        connect(_chat, &ChatService::changed, this, &EmbeddedSetupTranscript::refresh);
    refresh();
}

QWidget* EmbeddedSetupTranscript::makeRow(const Message& message)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    if (message.isInterrupt() && _interruptCard) {
        if (QWidget* card = _interruptCard(message, _chat, row)) {
            layout->addWidget(card, 1);
            return row;
        }
    }
    const bool mine = message.role() == u"user";
    auto* bubble = new EmbeddedSetupBubble(message.content, mine);
    bubble->setMaximumWidth(ZoomScope::px(this, 520));
    if (mine)
        layout->addStretch(1);
    layout->addWidget(bubble, 0);
    if (!mine)
        layout->addStretch(1);
    return row;
}

void EmbeddedSetupTranscript::refresh()
{
    if (!_chat)
        return;
    QStringList order;
    QHash<QString, Row> kept;
    for (const Message& message : _chat->messages()) {
        const QString key = message.id.isEmpty() ? QString::number(order.size()) : message.id;
        order << key;
        Row row = _rows.take(key);
        const bool interrupt = message.isInterrupt();
        if (row.widget && (row.content != message.content || row.interrupt != interrupt)) {
            if (!interrupt && !row.interrupt) {
                if (auto* bubble = row.widget->findChild<EmbeddedSetupBubble*>())
                    bubble->setText(message.content);
            } else {
                delete row.widget;
                row.widget = nullptr;
            }
        }
        if (!row.widget)
            row.widget = makeRow(message);
        row.content = message.content;
        row.interrupt = interrupt;
        kept.insert(key, row);
    }
    for (const Row& gone : std::as_const(_rows))
        delete gone.widget;
    _rows = std::move(kept);
    if (order != _order) {
        // A message that was not there before (a reply, a draft card) is
        // brought into view.
        if (!order.isEmpty() && !_order.contains(order.last()))
            _followEnd = true;
        for (const QString& key : std::as_const(order))
            _layout->removeWidget(_rows[key].widget);
        for (int i = 0; i < order.size(); ++i)
            _layout->insertWidget(i, _rows[order[i]].widget);
        _order = order;
    }
}

void EmbeddedSetupTranscript::scrollToEnd()
{
    _followEnd = true;
    glideToEnd();
}

void EmbeddedSetupTranscript::glideToEnd()
{
    QScrollBar* bar = verticalScrollBar();
    if (bar->value() == bar->maximum() && !_gliding)
        return;
    _glide->stop();
    _gliding = true;
    _glide->setStartValue(bar->value());
    _glide->setEndValue(bar->maximum());
    _glide->start();
}
