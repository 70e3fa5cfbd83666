#include "base/provider_icon_assets.h"
#include "data/pending_actions/pending_action_fields.h"
#include "data/pending_actions/post_review_reading.h"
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

// The theme role a post's platform is drawn in: its brand colour, else the
// reviews' indigo.
ThemeColor postPlatformColour(const QString& platform)
{
    const QString key = platform.toLower();
    if (key == u"twitter")
        return &AppTheme::brandTwitter;
    if (key == u"instagram")
        return &AppTheme::brandInstagram;
    if (key == u"facebook")
        return &AppTheme::brandFacebook;
    if (key == u"linkedin")
        return &AppTheme::brandLinkedIn;
    if (key == u"youtube")
        return &AppTheme::brandYouTube;
    return &AppTheme::reviewIndigo;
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

// The request card: the platform pill, who asks, the summary, the
// reconnect hint and the expiry.
QWidget* postRequestCard(const PostRequestValues& values, PendingActionDetailViewModel* vm)
{
    const ThemeColor colour = postPlatformColour(values.platform);
    auto* pill = new ReviewPanel(
        ReviewPanel::Look { ink(colour, 0.10), KitInk {}, 16, KitInsets::symmetric(10, 6) });
    {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(ZoomScope::px(row, 6));
        layout->addWidget(postPlatformGlyph(values.platform, ink(colour), 16));
        layout->addWidget(new KitLabel(values.platformName, KitText::captionSemiBold, ink(colour)));
        pill->add(row);
    }
    auto* pillRow = new QWidget;
    auto* pillLayout = new QHBoxLayout(pillRow);
    pillLayout->setContentsMargins(0, 0, 0, 0);
    pillLayout->addWidget(pill);
    pillLayout->addStretch(1);

    QList<QWidget*> request { pillRow, text(values.headline, KitText::title) };
    if (!values.summary.isEmpty())
        request << secondary(values.summary, KitText::small);
    if (values.needsReconnect) {
        request << secondary(
            QStringLiteral("This account isn't connected, so I can't send this yet."), KitText::small);
        auto* link = new TextActionButton(QStringLiteral("Reconnect it in Accounts & Connections"));
        QObject::connect(link, &TextActionButton::activated, vm,
            [vm] { vm->openRoute(QStringLiteral("/settings/accounts")); });
        request << link;
    }
    if (!values.expiresAt.isEmpty())
        request << iconLine(KitIcon::alarmClock, QStringLiteral("Expires: ") + values.expiresAt);
    return card(request, 8, 6);
}

// "Content Preview": the text, the image and video strips and the
// documents.
QWidget* postPreviewCard(const PostPreviewValues& preview)
{
    QList<QWidget*> parts { caption(QStringLiteral("Content Preview")) };
    if (!preview.body.isEmpty())
        parts << boxed(preview.body);
    if (!preview.images.isEmpty())
        parts << secondary(QStringLiteral("Images (%1)").arg(preview.images.size()), KitText::small)
              << postStrip(preview.images, KitIcon::image, false);
    if (!preview.videos.isEmpty())
        parts << secondary(QStringLiteral("Videos (%1)").arg(preview.videos.size()), KitText::small)
              << postStrip(preview.videos, KitIcon::play, true);
    if (!preview.documents.isEmpty()) {
        parts << secondary(QStringLiteral("Documents (%1)").arg(preview.documents.size()), KitText::small);
        for (int i = 0; i < preview.documents.size(); ++i) {
            QString name = pending_fields::text(preview.documents[i], "filename");
            if (name.isEmpty())
                name = QStringLiteral("Document %1").arg(i + 1);
            parts << iconLine(KitIcon::fileText, name);
        }
    }
    return card(parts, 12, 6);
}

// What the decision card is built from: the post's values and the page's
// two busy flags.
struct PostDecisionInputs {
    PostReviewValues post;
    bool isProcessing = false;
    bool isDownloading = false;
    bool operator==(const PostDecisionInputs&) const = default;
};

// The processed card, "Decline" and "Post Now", or the manual send with
// its downloads.
QWidget* postDecisionCard(const PostDecisionInputs& inputs, const ReviewContext& context)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    const PostReviewValues& post = inputs.post;
    if (post.processed)
        return processedCard(post.status);
    if (post.postsThroughApi) {
        const bool busy = inputs.isProcessing;
        auto* decline = new CleanButton(QStringLiteral("Decline"), CleanButtonVariant::outline);
        auto* postNow = new PrimaryButton(busy ? QStringLiteral("Posting...") : QStringLiteral("Post Now"));
        decline->setEnabled(!busy);
        postNow->setEnabled(!busy);
        QObject::connect(decline, &CleanButton::activated, vm, [vm] { vm->declineBroadcast(); });
        QObject::connect(postNow, &PrimaryButton::activated, vm, [vm] { vm->approveBroadcast(); });
        return card({ buttonRow({ decline, postNow }) }, 12, 6);
    }
    const bool downloading = inputs.isDownloading;
    QList<QWidget*> extras;
    auto addDownload = [&](const QList<Json>& items, const QString& label, const QString& word) {
        if (items.isEmpty())
            return;
        extras << pending_reviews::actionButton(QStringLiteral("%1 (%2)").arg(label).arg(items.size()),
            downloading, !downloading, [vm, items, word] { vm->downloadAll(items, word); });
    };
    addDownload(post.preview.images, QStringLiteral("Download Images"), QStringLiteral("images"));
    addDownload(post.preview.videos, QStringLiteral("Download Videos"), QStringLiteral("videos"));
    addDownload(post.preview.documents, QStringLiteral("Download Documents"), QStringLiteral("documents"));
    const QString& name = post.request.platformName;
    const QString hint = name.isEmpty()
        ? QStringLiteral("Once you have posted this on the platform, mark it done here so I can track it.")
        : QStringLiteral("Once you have posted this on ") + name
            + QStringLiteral(", mark it done here so I can track it.");
    return card(
        { pending_reviews::manualSendBlock(context, hint, post.preview.body, extras, true, true) }, 12, 6);
}

} // namespace

namespace pending_reviews {

QList<ReviewSection> postSections(const ReviewContext& context)
{
    PendingActionDetailViewModel* vm = context.viewModel;
    const PostReviewValues post = pending_fields::readPostReview(vm->record());
    QList<ReviewSection> parts;
    parts << ReviewSection { QStringLiteral("request"), ReviewInputs::of(post.request),
        [request = post.request, vm] { return postRequestCard(request, vm); } };
    if (!post.preview.isEmpty())
        parts << ReviewSection { QStringLiteral("preview"), ReviewInputs::of(post.preview),
            [preview = post.preview] { return postPreviewCard(preview); } };
    const PostDecisionInputs decision { post, vm->state().isProcessing, vm->state().isDownloading };
    parts << ReviewSection { QStringLiteral("decision"), ReviewInputs::of(decision),
        [decision, context] { return postDecisionCard(decision, context); } };
    return parts;
}

QWidget* post(const ReviewContext& context)
{
    QList<QWidget*> column;
    for (const ReviewSection& part : postSections(context))
        column << part.build();
    return reviewColumn(column);
}

} // namespace pending_reviews
