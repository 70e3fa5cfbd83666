#include "ui/composer/suggestion_strip.h"

#include "base/after_frame.h"
#include "data/chat/chat_service.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// A chip: the prompt's label on a rounded pill.
class SuggestionChipPill : public QAbstractButton {
public:
    SuggestionChipPill(const QString& label, QWidget* parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("suggestionChip"));
        setText(label);
        setCursor(Qt::PointingHandCursor);
        // As wide as the label: the row scrolls rather than squeezing chips.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        QFont f = font();
        f.setWeight(QFont::Medium);
        Zoom::setFont(this, f, 14);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics m(font());
        return QSize(
            std::min(ZoomScope::px(this, 360), m.horizontalAdvance(text()) + ZoomScope::px(this, 36)),
            m.height() + ZoomScope::px(this, 16));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(AppTheme::warmBorderSubtleClr(this), 0.5));
        p.setBrush(underMouse() ? AppTheme::bgSecondary(this) : AppTheme::bgCard(this));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setPen(AppTheme::warmTextNearBlackClr(this));
        const int inset = ZoomScope::px(this, 16);
        p.drawText(r.adjusted(inset, 0, -inset, 0), Qt::AlignCenter,
            fontMetrics().elidedText(text(), Qt::ElideRight, int(r.width() - 2 * inset)));
    }
    void enterEvent(QEnterEvent* e) override
    {
        QAbstractButton::enterEvent(e);
        update();
    }
    void leaveEvent(QEvent* e) override
    {
        QAbstractButton::leaveEvent(e);
        update();
    }
};

// The two fading bands over the row's edges; they take no pointer input.
class StripFades : public QWidget {
public:
    StripFades(SuggestionStrip* strip)
        : QWidget(strip)
        , _strip(strip)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor page = AppTheme::bg(this);
        QColor clear = page;
        clear.setAlphaF(0);
        constexpr int band = 28;
        if (_strip->fadesLeft()) {
            QLinearGradient g(0, 0, band, 0);
            g.setColorAt(0, page);
            g.setColorAt(1, clear);
            p.fillRect(QRect(0, 0, band, height()), g);
        }
        if (_strip->fadesRight()) {
            QLinearGradient g(width() - band, 0, width(), 0);
            g.setColorAt(0, clear);
            g.setColorAt(1, page);
            p.fillRect(QRect(width() - band, 0, band, height()), g);
        }
    }

private:
    SuggestionStrip* _strip;
};

} // namespace

SuggestionStrip::SuggestionStrip(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("suggestionStrip"));
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidgetResizable(true);
    _scroll->viewport()->setAutoFillBackground(false);
    _row = new QWidget;
    _row->setAutoFillBackground(false);
    _layout = new QHBoxLayout(_row);
    Zoom::setMargins(this, _layout, 20, 0, 20, 0);
    Zoom::setSpacing(this, _layout, 8);
    _layout->addStretch(1);
    _scroll->setWidget(_row);
    // QScrollArea fills the widget it is given; the chips sit on the page.
    _row->setAutoFillBackground(false);
    box->addWidget(_scroll);
    _fades = new StripFades(this);
    Zoom::setFixedHeight(this, 44);
    connect(_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, &SuggestionStrip::updateFades);
    connect(_scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &SuggestionStrip::updateFades);
    hide();
}

void SuggestionStrip::setChips(const QList<composer_texts::SuggestionChip>& chips)
{
    _chips = chips;
    // A turn hides the strip and its reply often brings the same prompts
    // back: the chips are kept while hidden and made again only for new texts.
    if (chips.isEmpty()) {
        hide();
        return;
    }
    if (chips != _built) {
        _built = chips;
        while (_layout->count() > 1) {
            QLayoutItem* item = _layout->takeAt(0);
            delete item->widget();
            delete item;
        }
        for (qsizetype i = 0; i < chips.size(); ++i) {
            auto* chip = new SuggestionChipPill(chips.at(i).label, _row);
            const QString prompt = chips.at(i).prompt;
            connect(chip, &QAbstractButton::clicked, this, [this, prompt] {
                if (_onTap)
                    _onTap(prompt);
            });
            _layout->insertWidget(int(i), chip, 0, Qt::AlignVCenter);
        }
    } else if (!isHidden()) {
        return;
    }
    show();
    QPointer<SuggestionStrip> guard(this);
    afterFrame(this, [guard] {
        if (guard)
            guard->updateFades();
    });
}

void SuggestionStrip::updateFades()
{
    const QScrollBar* bar = _scroll->horizontalScrollBar();
    const bool scrolls = bar->maximum() > bar->minimum();
    const bool left = scrolls && bar->value() > bar->minimum() + 0.5;
    const bool right = scrolls && bar->value() < bar->maximum() - 0.5;
    if (left == _fadeLeft && right == _fadeRight)
        return;
    _fadeLeft = left;
    _fadeRight = right;
    _fades->update();
}

void SuggestionStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _fades->setGeometry(rect());
    _fades->raise();
    updateFades();
}

LiveSuggestionStrip::LiveSuggestionStrip(QWidget* parent)
    : SuggestionStrip(parent)
{ }

void LiveSuggestionStrip::setChatService(ChatService* chat)
{
    if (chat == _chat)
        return;
    disconnect(_watch);
    _chat = chat;
    if (_chat)
        _watch = connect(_chat, &ChatService::changed, this, &LiveSuggestionStrip::sync);
    sync();
}

void LiveSuggestionStrip::sync()
{
    if (!_chat || _chat->isSending() || _chat->isStreaming() || _chat->isLoading()) {
        setChips({});
        return;
    }
    setChips(composer_texts::resolveChips(_chat->messages()));
}

ChatService* LiveSuggestionStrip::chatService() const
{
    return _chat;
}
