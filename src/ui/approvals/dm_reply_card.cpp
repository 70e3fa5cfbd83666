#include "ui/approvals/dm_reply_card.h"

#include "ui/kit/circular_loader.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

constexpr QRgb dmReplyAccent = AppTheme::accent;

// A 2-pixel bar on the left and the text 12 pixels right of it.
QWidget* dmQuoteBlock(const QString& text, const QColor& bar, const TextSpec& spec, const KitInk& colour,
    int maxLines, QWidget* parent)
{
    class QuoteBar : public QWidget {
    public:
        QuoteBar(QColor colour, QWidget* parent)
            : QWidget(parent)
            , _colour(colour)
        {
            Zoom::setFixedWidth(this, 2);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.fillRect(rect(), _colour);
        }

    private:
        QColor _colour;
    };
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("dmQuote"));
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(block, row, 12);
    row->addWidget(new QuoteBar(bar, block));
    auto* label = new KitLabel(text, spec, colour, block);
    label->setObjectName(QStringLiteral("dmDraftText"));
    if (maxLines > 0)
        label->setMaxLines(maxLines);
    // The label draws from its own edges: the room above and below the text is its column's.
    auto* textColumn = new QVBoxLayout;
    Zoom::setMargins(block, textColumn, 0, 4, 0, 4);
    textColumn->addWidget(label);
    row->addLayout(textColumn, 1);
    return block;
}

CleanButton* dmActionPill(const QString& label, bool primary, QWidget* parent)
{
    static constexpr CleanButtonStyle style { KitInsets::symmetric(16, 10), 20,
        TextSpec { 14, 500, 0.2, 1.2 } };
    auto* pill = new CleanButton(
        label, primary ? CleanButtonVariant::primary : CleanButtonVariant::outline, parent, style);
    Zoom::setFixedHeight(pill, 40);
    pill->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return pill;
}

} // namespace

DmReplyHitlCard::DmReplyHitlCard(PendingActionSnapshot snapshot, std::function<void()> onApprove,
    std::function<void()> onDecline, bool dimmed, QWidget* parent)
    : QWidget(parent)
    , _snapshot(std::move(snapshot))
    , _onApprove(std::move(onApprove))
    , _onDecline(std::move(onDecline))
    , _dimmed(dimmed)
{
    setObjectName(QStringLiteral("dmReplyHitlCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    rebuild();
}

void DmReplyHitlCard::setSnapshot(PendingActionSnapshot snapshot, bool dimmed)
{
    const bool wasPending = isPendingLook();
    _snapshot = std::move(snapshot);
    const bool dimChanged = dimmed != _dimmed;
    _dimmed = dimmed;
    // A row that has just been decided starts collapsed.
    if (wasPending || isPendingLook())
        _expanded = false;
    rebuild();
    if (dimChanged && isPendingLook() && _fade)
        fadeTo(targetOpacity());
}

bool DmReplyHitlCard::isPendingLook() const
{
    return _snapshot.status == QLatin1String("PENDING");
}

qreal DmReplyHitlCard::targetOpacity() const
{
    return isPendingLook() && _dimmed ? 0.55 : 1.0;
}

QString DmReplyHitlCard::resolvedGlyph(const QString& status)
{
    if (status == QLatin1String("APPROVED"))
        return QStringLiteral("✅");
    if (status == QLatin1String("REJECTED"))
        return QStringLiteral("—");
    if (status == QLatin1String("EXPIRED"))
        return QStringLiteral("⏰");
    if (status == QLatin1String("SUPERSEDED"))
        return QStringLiteral("↻");
    return QStringLiteral("ℹ️");
}

QString DmReplyHitlCard::resolvedText(const PendingActionSnapshot& snapshot)
{
    const QString& status = snapshot.status;
    if (status == QLatin1String("APPROVED")) {
        return QStringLiteral("Approved — sent to ") + snapshot.recipientDisplay() + QStringLiteral(" on ")
            + snapshot.channelDisplay();
    }
    if (status == QLatin1String("REJECTED"))
        return QStringLiteral("Declined");
    if (status == QLatin1String("EXPIRED"))
        return QStringLiteral("Expired — window closed");
    if (status == QLatin1String("SUPERSEDED"))
        return QStringLiteral("Updated by a fresher draft");
    return status;
}

void DmReplyHitlCard::setExpanded(bool expanded)
{
    if (_expanded == expanded || isPendingLook())
        return;
    _expanded = expanded;
    rebuild();
}

void DmReplyHitlCard::rebuild()
{
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    if (_content) {
        layout->removeWidget(_content);
        _content->hide();
        _content->setParent(nullptr);
        _content->deleteLater();
        _content = nullptr;
    }
    _content = isPendingLook() ? buildPending() : buildResolved();
    layout->addWidget(_content);
    if (isPendingLook()) {
        _fade = new QGraphicsOpacityEffect(_content);
        _fade->setOpacity(targetOpacity());
        _content->setGraphicsEffect(_fade);
    } else {
        _fade = nullptr;
    }
}

void DmReplyHitlCard::fadeTo(qreal opacity)
{
    // Starts from the opposite end so the change is seen (the new card was
    // just made at its target).
    _fade->setOpacity(opacity < 1 ? 1.0 : 0.55);
    auto* animation = new QPropertyAnimation(_fade, "opacity", _fade);
    animation->setDuration(180);
    animation->setEndValue(opacity);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QWidget* DmReplyHitlCard::buildPending()
{
    auto* outer = new QWidget(this);
    auto* outerLayout = new QVBoxLayout(outer);
    Zoom::setMargins(outer, outerLayout, 0, 8, 0, 8);
    CardStyle style = CardStyles::standard;
    style.padding = KitInsets::all(16);
    style.accentBorderAlpha = 1.0;
    auto* card = new ElegantCard(style, outer);
    card->setObjectName(QStringLiteral("dmPendingCard"));
    card->setAccentColour(QColor::fromRgba(dmReplyAccent));
    outerLayout->addWidget(card);
    QVBoxLayout* column = card->bodyLayout();
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    Zoom::setSpacing(card, header, 8);
    header->addWidget(new ElegantSectionLabel(QStringLiteral("Proposed reply"), card), 1);
    auto* chip = new ElegantToneChip(
        _snapshot.recipientDisplay() + QStringLiteral(" · ") + _snapshot.channelDisplay(),
        ElegantTone::neutral, false, card);
    chip->setObjectName(QStringLiteral("dmRecipientChip"));
    header->addWidget(chip, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(header);
    Zoom::addSpacing(card, column, 12);
    const QString draft = _snapshot.draftText().value_or(QString()).trimmed();
    if (!draft.isEmpty()) {
        column->addWidget(dmQuoteBlock(draft, AppTheme::withAlpha(QColor::fromRgba(dmReplyAccent), 0.35),
            KitText::body, ink(&AppTheme::txtPrimary, 0.88), 0, card));
    }
    // Without a draft the two gaps meet: the pills stand 24 pixels below the header.
    Zoom::addSpacing(card, column, 12);
    auto* pills = new QHBoxLayout;
    Zoom::setSpacing(card, pills, 8);
    auto* approve = dmActionPill(QStringLiteral("Approve"), true, card);
    approve->setObjectName(QStringLiteral("dmApprove"));
    auto* decline = dmActionPill(QStringLiteral("Decline"), false, card);
    decline->setObjectName(QStringLiteral("dmDecline"));
    approve->setEnabled(!_snapshot.sending);
    decline->setEnabled(!_snapshot.sending);
    connect(approve, &CleanButton::activated, this, [this] {
        if (_onApprove && !_snapshot.sending)
            _onApprove();
    });
    connect(decline, &CleanButton::activated, this, [this] {
        if (_onDecline && !_snapshot.sending)
            _onDecline();
    });
    pills->addWidget(approve, 1);
    pills->addWidget(decline, 1);
    column->addLayout(pills);
    if (_snapshot.sending) {
        Zoom::addSpacing(card, column, 8);
        auto* footer = new QHBoxLayout;
        Zoom::setSpacing(card, footer, 6);
        CircularLoaderStyle loaderStyle;
        loaderStyle.size = 12;
        loaderStyle.stroke = 1.5;
        auto* loader = new CircularLoader(card, loaderStyle);
        loader->setColour(AppTheme::withAlpha(QColor::fromRgba(dmReplyAccent), 0.7));
        footer->addWidget(loader);
        auto* sending = new KitLabel(
            QStringLiteral("Sending…"), KitText::small.withSize(12), ink(&AppTheme::txtSecondary), card);
        sending->setObjectName(QStringLiteral("dmSending"));
        footer->addWidget(sending);
        footer->addStretch(1);
        column->addLayout(footer);
    }
    return outer;
}

QWidget* DmReplyHitlCard::buildResolved()
{
    const QString draft = _snapshot.draftText().value_or(QString()).trimmed();
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("dmResolvedRow"));
    auto* column = new QVBoxLayout(box);
    Zoom::setMargins(box, column, 12, 4, 12, 4);
    column->setSpacing(0);
    // Tapping the header opens or closes the draft.
    auto* header
        = new KitTapWidget(draft.isEmpty() ? std::function<void()>()
                                           : std::function<void()>([this] { setExpanded(!_expanded); }),
            box);
    auto* row = new QHBoxLayout(header);
    Zoom::setMargins(header, row, 0, 6, 0, 6);
    Zoom::setSpacing(header, row, 16);
    row->addWidget(
        new KitLabel(resolvedGlyph(_snapshot.status), KitText::body, ink(&AppTheme::txtSecondary), header));
    auto* status
        = new KitLabel(resolvedText(_snapshot), KitText::small, ink(&AppTheme::txtSecondary), header);
    status->setObjectName(QStringLiteral("dmResolvedText"));
    row->addWidget(status, 1);
    if (!draft.isEmpty()) {
        row->addWidget(new KitLabel(_expanded ? QStringLiteral("▴") : QStringLiteral("▾"), KitText::small,
            ink(&AppTheme::txtTertiary), header));
    }
    column->addWidget(header);
    if (_expanded && !draft.isEmpty()) {
        auto* indent = new QWidget(box);
        auto* indentLayout = new QVBoxLayout(indent);
        Zoom::setMargins(indent, indentLayout, 36, 0, 0, 8);
        indentLayout->addWidget(dmQuoteBlock(draft, AppTheme::withAlpha(AppTheme::txtTertiary(this), 0.4),
            KitText::small, ink(&AppTheme::txtTertiary), 5, indent));
        column->addWidget(indent);
    }
    return box;
}
