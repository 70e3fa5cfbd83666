#include "base/provider_icon_assets.h"
#include "data/pending_actions/pending_action_fields.h"
#include "features/pending_actions/pending_action_detail_view_model.h"
#include "features/pending_actions/pending_reviews.h"
#include "features/pending_actions/review_parts.h"
#include "ui/content/media_tile.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>

using namespace review_parts;

namespace {

QRgb postPlatformColour(const QString& platform)
{
    const QString key = platform.toLower();
    if (key == u"twitter")
        return 0xFF1DA1F2;
    if (key == u"instagram")
        return 0xFFE4405F;
    if (key == u"facebook")
        return 0xFF1877F2;
    if (key == u"linkedin")
        return 0xFF0A66C2;
    if (key == u"youtube")
        return 0xFFFF0000;
    return review_parts::indigo;
}

QWidget* postPlatformGlyph(const QString& platform, const KitInk& colour, qreal size)
{
    auto* view = new KitIconView(KitIcon::globe, size, colour);
    const std::optional<QString> asset = providerIconAsset(platform);
    if (asset && KitIcons::svgExists(*asset))
        view->setSvg(*asset);
    return view;
}

// The media strip: each tile the picture of its thumbnail (an image also
// its url; a video's url is never shown as a picture), the placeholder when
// there is none or it fails, a play badge on videos.
QWidget* postStrip(const QList<Json>& items, KitIcon, bool video)
{
    auto* strip = new QWidget;
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(strip, 8));
    for (const Json& item : items) {
        MediaAsset asset;
        asset.type = video ? MediaAssetType::video : MediaAssetType::image;
        const QString thumbnail = pending_fields::text(item, "thumbnailUrl");
        if (!thumbnail.isEmpty())
            asset.thumbnailUrl = thumbnail;
        if (!video)
            asset.url = thumbnail.isEmpty() ? pending_fields::text(item, "url") : thumbnail;
        layout->addWidget(new MediaTile(asset, QSize(100, 100)));
    }
    layout->addStretch(1);
    return strip;
}

} // namespace

namespace pending_reviews {

QWidget* post(const ReviewContext& context)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    const Json& record = vm->record();
    const QString platform = pending_fields::text(record, "platform");
    const QRgb colour = postPlatformColour(platform);
    const QString status = pending_fields::text(record, "status");

    // The request card.
    auto* pill = new ReviewPanel(
        ReviewPanel::Look { fixedInk(colour, 0.10), KitInk {}, 16, KitInsets::symmetric(10, 6) });
    {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(ZoomScope::px(row, 6));
        layout->addWidget(postPlatformGlyph(platform, fixedInk(colour), 16));
        layout->addWidget(
            new KitLabel(pending_fields::platformName(record), KitText::captionSemiBold, fixedInk(colour)));
        pill->add(row);
    }
    auto* pillRow = new QWidget;
    auto* pillLayout = new QHBoxLayout(pillRow);
    pillLayout->setContentsMargins(0, 0, 0, 0);
    pillLayout->addWidget(pill);
    pillLayout->addStretch(1);

    const QString requester = json::find(record, "leaderName")
        ? pending_fields::text(record, "leaderName")
        : pending_fields::text(record, "invokingUserId");
    QList<QWidget*> request { pillRow,
        text(requester.isEmpty() ? QStringLiteral("Approval requested")
                                 : requester + QStringLiteral(" is requesting your approval"),
            KitText::title) };
    QStringList summary;
    for (const QString& part : { pending_fields::text(record, "action").toUpper(),
             pending_fields::text(record, "campaignName"), status }) {
        if (!part.isEmpty())
            summary << part;
    }
    if (!summary.isEmpty())
        request << secondary(summary.join(QStringLiteral(" • ")), KitText::small);
    if (pending_fields::text(record, "reason") == u"no_oauth_credentials") {
        request << secondary(
            QStringLiteral("This account isn't connected, so I can't send this yet."), KitText::small);
        auto* link = new TextActionButton(QStringLiteral("Reconnect it in Accounts & Connections"));
        QObject::connect(link, &TextActionButton::activated, vm,
            [vm] { vm->openRoute(QStringLiteral("/settings/accounts")); });
        request << link;
    }
    const QString expires = pending_fields::text(record, "expiresAt");
    if (!expires.isEmpty())
        request << iconLine(KitIcon::alarmClock, QStringLiteral("Expires: ") + expires);
    QList<QWidget*> column { card(request, 8, 6) };

    // The preview.
    const Json* content = json::find(record, "content");
    QString body;
    QList<Json> media;
    QList<Json> documents;
    if (content && content->is_object()) {
        body = pending_fields::firstOr(*content, { "text", "caption" });
        media = pending_fields::objectsAt(*content, "media");
        documents = pending_fields::objectsAt(*content, "documents");
    } else if (content) {
        body = pending_fields::text(record, "content");
    }
    QList<Json> images;
    QList<Json> videos;
    for (const Json& item : media) {
        const QString type = pending_fields::text(item, "type");
        if (type == u"IMAGE")
            images << item;
        else if (type == u"VIDEO")
            videos << item;
    }
    if (!body.isEmpty() || !images.isEmpty() || !videos.isEmpty() || !documents.isEmpty()) {
        QList<QWidget*> preview { caption(QStringLiteral("Content Preview")) };
        if (!body.isEmpty())
            preview << boxed(body);
        if (!images.isEmpty())
            preview << secondary(QStringLiteral("Images (%1)").arg(images.size()), KitText::small)
                    << postStrip(images, KitIcon::image, false);
        if (!videos.isEmpty())
            preview << secondary(QStringLiteral("Videos (%1)").arg(videos.size()), KitText::small)
                    << postStrip(videos, KitIcon::play, true);
        if (!documents.isEmpty()) {
            preview << secondary(QStringLiteral("Documents (%1)").arg(documents.size()), KitText::small);
            for (int i = 0; i < documents.size(); ++i) {
                QString name = pending_fields::text(documents[i], "filename");
                if (name.isEmpty())
                    name = QStringLiteral("Document %1").arg(i + 1);
                preview << iconLine(KitIcon::fileText, name);
            }
        }
        column << card(preview, 12, 6);
    }

    // The decision.
    if (pending_fields::isProcessedStatus(status)) {
        column << processedCard(status);
    } else if (pending_fields::supportsApiPosting(record)) {
        const bool busy = vm->state().isProcessing;
        auto* decline = new CleanButton(QStringLiteral("Decline"), CleanButtonVariant::outline);
        auto* postNow = new PrimaryButton(busy ? QStringLiteral("Posting...") : QStringLiteral("Post Now"));
        decline->setEnabled(!busy);
        postNow->setEnabled(!busy);
        QObject::connect(decline, &CleanButton::activated, vm, [vm] { vm->declineBroadcast(); });
        QObject::connect(postNow, &PrimaryButton::activated, vm, [vm] { vm->approveBroadcast(); });
        column << card({ buttonRow({ decline, postNow }) }, 12, 6);
    } else {
        const bool downloading = vm->state().isDownloading;
        QList<QWidget*> extras;
        auto addDownload = [&](const QList<Json>& items, const QString& label, const QString& word) {
            if (items.isEmpty())
                return;
            extras << actionButton(QStringLiteral("%1 (%2)").arg(label).arg(items.size()), downloading,
                !downloading, [vm, items, word] { vm->downloadAll(items, word); });
        };
        addDownload(images, QStringLiteral("Download Images"), QStringLiteral("images"));
        addDownload(videos, QStringLiteral("Download Videos"), QStringLiteral("videos"));
        addDownload(documents, QStringLiteral("Download Documents"), QStringLiteral("documents"));
        const QString name = pending_fields::platformName(record);
        const QString hint = name.isEmpty()
            ? QStringLiteral(
                "Once you have posted this on the platform, mark it done here so I can track it.")
            : QStringLiteral("Once you have posted this on ") + name
                + QStringLiteral(", mark it done here so I can track it.");
        column << card({ manualSendBlock(context, hint, body, extras, true, true) }, 12, 6);
    }
    return reviewColumn(column);
}

} // namespace pending_reviews
