#include "ui/proposal_cards/broadcast_batch_approval.h"

#include "base/debug_print.h"
#include "data/chat/chat_resume_event.h"
#include "data/chat/message.h"
#include "data/chat_payloads/resume_event_builders.h"
#include "ui/approvals/payload_kind_registry.h"
#include "ui/approvals/proposal_payload.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/provider_icons.h"
#include "ui/kit/text_action_button.h"
#include "ui/proposal_cards/card_controls.h"
#include "ui/proposal_cards/media_thumbnails.h"
#include "ui/proposal_cards/proposal_cards.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

broadcast_batch::SagaReviewOpener& sagaReviewOpener()
{
    static broadcast_batch::SagaReviewOpener opener;
    return opener;
}

QString unitOf(const QString& platform)
{
    const QString key = platform.toLower();
    if (key == QLatin1String("voice"))
        return QStringLiteral("call");
    if (key == QLatin1String("twitter") || key == QLatin1String("x"))
        return QStringLiteral("post");
    if (key == QLatin1String("whatsapp") || key == QLatin1String("email"))
        return QStringLiteral("message");
    return QStringLiteral("item");
}

ElegantTone stateTone(const QString& reviewState)
{
    if (reviewState == QLatin1String(BroadcastBatchApprovalPayloadV1::awaitingReview))
        return ElegantTone::warning;
    if (reviewState == QLatin1String(BroadcastBatchApprovalPayloadV1::partiallyReleased)
        || reviewState == QLatin1String(BroadcastBatchApprovalPayloadV1::inProgress))
        return ElegantTone::info;
    if (reviewState == QLatin1String(BroadcastBatchApprovalPayloadV1::completed))
        return ElegantTone::success;
    return ElegantTone::neutral;
}

// The platform's mark, tinted in the secondary colour.
class PlatformMark : public QWidget {
public:
    PlatformMark(QString platform, QWidget* parent)
        : QWidget(parent)
        , _platform(std::move(platform))
    {
        Zoom::setFixedSize(this, 14, 14);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ProviderIcons::paint(painter, QRectF(rect()), _platform.toLower(), AppTheme::txtSecondary(this));
    }

private:
    QString _platform;
};

QWidget* singleItemPreview(const BroadcastSingleItemPreview& preview, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("singleItemPreview"));
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, AppTheme::bgSecondary(parent));
    box->setPalette(palette);
    auto* column = new QVBoxLayout(box);
    Zoom::setMargins(box, column, 12, 12, 12, 12);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    Zoom::setSpacing(box, header, 8);
    if (!preview.platform.isEmpty())
        header->addWidget(new PlatformMark(preview.platform, box), 0, Qt::AlignVCenter);
    const QString target = preview.targetLabel.value_or(QString());
    auto* heading = new KitLabel(broadcast_batch::platformLabel(preview.platform)
            + (target.isEmpty() ? QString() : QStringLiteral(" · To ") + target),
        KitText::small.withWeight(600), ink(&AppTheme::txtSecondary), box);
    heading->setMaxLines(1);
    header->addWidget(heading, 1);
    column->addLayout(header);
    if (!preview.text.isEmpty()) {
        Zoom::addSpacing(box, column, 8);
        auto* text = new KitLabel(preview.text, KitText::body, ink(&AppTheme::txtPrimary), box);
        text->setObjectName(QStringLiteral("previewText"));
        text->setMaxLines(6);
        column->addWidget(text);
    }
    if (!preview.media.isEmpty()) {
        Zoom::addSpacing(box, column, 12);
        auto* strip = new QWidget;
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 0);
        Zoom::setSpacing(box, row, 8);
        for (const BroadcastSingleItemMedia& media : preview.media)
            row->addWidget(new BroadcastMediaChip(media, strip));
        row->addStretch(1);
        auto* scroll = new QScrollArea(box);
        scroll->setObjectName(QStringLiteral("mediaStrip"));
        scroll->setFrameShape(QFrame::NoFrame);
        Zoom::setFixedHeight(scroll, 56);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidgetResizable(true);
        scroll->setWidget(strip);
        scroll->viewport()->setAutoFillBackground(false);
        strip->setAutoFillBackground(false);
        column->addWidget(scroll);
    }
    return box;
}

QWidget* renderBroadcastBody(QWidget* parent, const Message& message, HitlPayloadController&)
{
    const Json* payload = json::find(message.metadataOrEmpty(), "payload");
    const std::optional<BroadcastBatchApprovalPayloadV1> batch
        = payload ? broadcast_batch::parse(*payload) : std::nullopt;
    if (!batch)
        return card_controls::apology(
            QStringLiteral("I put a batch together for you to review but couldn't load "
                           "its details here. Please try again."),
            parent);
    return new BroadcastBatchApprovalBody(
        *batch, message.conversationId, proposal_payload::interruptKey(message), parent);
}

// The batch the events name: its saga id, even when the rest does not parse.
BroadcastBatchApprovalPayloadV1 sagaOf(const Message& message)
{
    BroadcastBatchApprovalPayloadV1 batch;
    const QList<Json> entries = proposal_payload::entries(message);
    if (!entries.isEmpty())
        batch.sagaId = proposal_payload::text(entries.first(), "sagaId").value_or(QString());
    return batch;
}

} // namespace

namespace broadcast_batch {

std::optional<BroadcastBatchApprovalPayloadV1> parse(const Json& payload)
{
    const Json* first = &payload;
    if (payload.is_array()) {
        if (payload.empty())
            return std::nullopt;
        first = &payload[0];
    }
    if (!first->is_object())
        return std::nullopt;
    try {
        return BroadcastBatchApprovalPayloadV1::fromJson(*first);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool isSingleSend(const BroadcastBatchApprovalPayloadV1& batch)
{
    return batch.totalPosts == 1 && batch.flaggedCount == 0 && batch.singleItemPreview.has_value();
}

QString summaryLine(const BroadcastBatchApprovalPayloadV1& batch)
{
    QStringList parts;
    for (const BroadcastChannelSummary& channel : batch.channelSummary)
        parts << QString::number(channel.count) + u' ' + unitOf(channel.platform)
                + (channel.count == 1 ? QString() : QStringLiteral("s"));
    QString line = parts.isEmpty() ? QString::number(batch.totalPosts)
            + (batch.totalPosts == 1 ? QStringLiteral(" item") : QStringLiteral(" items"))
                                   : parts.join(QStringLiteral(" · "));
    if (batch.flaggedCount >= 1)
        line += QStringLiteral(" — ") + QString::number(batch.flaggedCount) + QStringLiteral(" need a fix");
    return line;
}

QString stateLabel(const QString& reviewState)
{
    if (reviewState == QLatin1String(BroadcastBatchApprovalPayloadV1::awaitingReview))
        return QStringLiteral("Waiting for your review");
    if (reviewState == QLatin1String(BroadcastBatchApprovalPayloadV1::partiallyReleased))
        return QStringLiteral("Partly sent");
    if (reviewState == QLatin1String(BroadcastBatchApprovalPayloadV1::inProgress))
        return QStringLiteral("Sending");
    if (reviewState == QLatin1String(BroadcastBatchApprovalPayloadV1::completed))
        return QStringLiteral("Done");
    if (reviewState == QLatin1String(BroadcastBatchApprovalPayloadV1::abandoned))
        return QStringLiteral("Held back");
    return QStringLiteral("Needs a look");
}

QString platformLabel(const QString& platform)
{
    const QString key = platform.toLower();
    if (key == QLatin1String("twitter") || key == QLatin1String("x"))
        return QStringLiteral("X (Twitter)");
    static const QList<std::pair<const char*, const char*>> names = { { "facebook", "Facebook" },
        { "instagram", "Instagram" }, { "linkedin", "LinkedIn" }, { "youtube", "YouTube" },
        { "whatsapp", "WhatsApp" }, { "email", "Email" }, { "voice", "Voice call" } };
    for (const auto& [wire, label] : names) {
        if (key == QLatin1String(wire))
            return QString::fromLatin1(label);
    }
    if (platform.isEmpty())
        return QStringLiteral("This channel");
    return platform.left(1).toUpper() + platform.mid(1);
}

void setSagaReviewOpener(SagaReviewOpener opener)
{
    sagaReviewOpener() = std::move(opener);
}

} // namespace broadcast_batch

namespace proposal_cards {

void registerBroadcastBatchApproval(PayloadKindRegistry& registry)
{
    PayloadKindEntry entry;
    entry.render = renderBroadcastBody;
    entry.confirmEvent = [](const Message& message, HitlPayloadController&) -> ResumeEventPtr {
        return std::make_shared<ReleaseBroadcastEventV1>(
            resume_events::releaseBroadcast(message, sagaOf(message)));
    };
    entry.cancelEvent = [](const Message& message, HitlPayloadController&) -> ResumeEventPtr {
        return std::make_shared<CancelBroadcastEventV1>(
            resume_events::cancelBroadcast(message, sagaOf(message)));
    };
    entry.actionRow = [](const Message& message) {
        const Json* payload = json::find(message.metadataOrEmpty(), "payload");
        const std::optional<BroadcastBatchApprovalPayloadV1> batch
            = payload ? broadcast_batch::parse(*payload) : std::nullopt;
        return batch && broadcast_batch::isSingleSend(*batch) ? ApprovalActionRow::sendHold
                                                              : ApprovalActionRow::bodyOnly;
    };
    registry.registerKind(ChatPayloadKind::broadcastBatchApprovalV1, std::move(entry));
}

} // namespace proposal_cards

BroadcastBatchApprovalBody::BroadcastBatchApprovalBody(
    const BroadcastBatchApprovalPayloadV1& batch, QString conversationId, QString proposalId, QWidget* parent)
    : QWidget(parent)
    , _batch(batch)
    , _conversationId(std::move(conversationId))
    , _proposalId(std::move(proposalId))
{
    setObjectName(QStringLiteral("broadcastBatchBody"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    Zoom::setSpacing(this, top, 8);
    top->addWidget(
        new KitLabel(_batch.title, KitText::subtitle.withWeight(600), ink(&AppTheme::txtPrimary), this), 1);
    auto* state = new ElegantToneChip(
        broadcast_batch::stateLabel(_batch.reviewState), stateTone(_batch.reviewState), false, this);
    state->setObjectName(QStringLiteral("reviewStateChip"));
    top->addWidget(state, 0, Qt::AlignTop);
    column->addLayout(top);
    Zoom::addSpacing(this, column, 4);
    auto* summary = new KitLabel(
        broadcast_batch::summaryLine(_batch), KitText::small, ink(&AppTheme::txtTertiary), this);
    summary->setObjectName(QStringLiteral("batchSummary"));
    column->addWidget(summary);
    Zoom::addSpacing(this, column, 12);
    if (_batch.totalPosts != 1 || !_batch.singleItemPreview) {
        auto* review = new PrimaryButton(QStringLiteral("Review ") + QString::number(_batch.totalPosts)
                + (_batch.totalPosts == 1 ? QStringLiteral(" item") : QStringLiteral(" items"))
                + QStringLiteral(" →"),
            this);
        review->setObjectName(QStringLiteral("reviewButton"));
        Zoom::setFixedHeight(review, 44);
        review->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(review, &PrimaryButton::activated, this, [this] { openReview(); });
        column->addWidget(review);
    } else {
        column->addWidget(singleItemPreview(*_batch.singleItemPreview, this));
        Zoom::addSpacing(this, column, 8);
        auto* edit = new TextActionButton(QStringLiteral("Review & edit"), this);
        edit->setObjectName(QStringLiteral("reviewButton"));
        connect(edit, &TextActionButton::activated, this, [this] { openReview(); });
        column->addWidget(edit, 0, Qt::AlignLeft);
    }
}

void BroadcastBatchApprovalBody::openReview() const
{
    if (!sagaReviewOpener()) {
        debugPrint(QStringLiteral("[ProposalCards] no review grid to open the batch in"));
        return;
    }
    sagaReviewOpener()(_conversationId, _proposalId, _batch.sagaId, _batch.title);
}

BroadcastMediaChip::BroadcastMediaChip(const BroadcastSingleItemMedia& media, QWidget* parent)
    : QWidget(parent)
    , _type(media.type.toLower())
{
    setObjectName(QStringLiteral("mediaChip"));
    Zoom::setFixedSize(this, 56, 56);
    if (_type != QLatin1String("image") && _type != QLatin1String("video"))
        return;
    const QString address = media.thumbnailUrl.value_or(QString()).isEmpty() ? media.url.value_or(QString())
                                                                             : *media.thumbnailUrl;
    if (address.isEmpty())
        return;
    QPointer<BroadcastMediaChip> self(this);
    media_thumbnails::load(QUrl(address, QUrl::StrictMode), this, [self](const QImage& image) {
        if (!self)
            return;
        self->_picture = image;
        self->update();
    });
}

void BroadcastMediaChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 6, 6);
    painter.setClipPath(clip);
    if (!_picture.isNull()) {
        const QSizeF scaled = QSizeF(_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
            scaled.height());
        painter.drawImage(target, _picture);
        if (_type == QLatin1String("video")) {
            const QRectF disc(width() / 2.0 - 12, height() / 2.0 - 12, 24, 24);
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppTheme::shade(115));
            painter.drawEllipse(disc);
            KitIcons::paint(painter, disc.adjusted(4, 4, -4, -4), KitIcon::play, QColor(AppTheme::inkOnFill));
        }
        return;
    }
    painter.fillRect(rect(), AppTheme::bgCard(this));
    KitIcon icon = KitIcon::files;
    if (_type == QLatin1String("video"))
        icon = KitIcon::circlePlay;
    else if (_type == QLatin1String("audio") || _type == QLatin1String("voice"))
        icon = KitIcon::mic;
    else if (_type == QLatin1String("document") || _type == QLatin1String("doc")
        || _type == QLatin1String("pdf"))
        icon = KitIcon::fileText;
    KitIcons::paint(painter, QRectF(18, 18, 20, 20), icon, AppTheme::txtTertiary(this));
}
