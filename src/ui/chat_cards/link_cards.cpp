#include "ui/chat_cards/link_cards.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "data/core/media_asset.h"
#include "ui/chat_cards/artifact_panel_port.h"
#include "ui/chat_cards/card_parts.h"
#include "ui/chat_cards/chat_card_intents.h"
#include "ui/chat_cards/entity_link_card.h"
#include "ui/chat_cards/remote_picture.h"
#include "ui/content/media_viewer.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/markdown/markdown_link_handler.h"
#include "ui/style/layout_breakpoint.h"

#include <QBoxLayout>
#include <QPointer>
#include <QUrl>

#include <exception>

namespace {

constexpr TextSpec linkTitleSpec { 16, 600, 0.1, 1.3 };
constexpr TextSpec linkSubtitleSpec { 12, 400, 0.2, 1.35 };
constexpr TextSpec plainLinkSpec { 16, 500, 0.2, 1.4 };
constexpr char32_t chevronGlyph = 0xE06F;
constexpr char32_t outsideGlyph = 0xE0B9;

QWidget* linkGlyphBox(char32_t glyph, QWidget* parent)
{
    auto* box = new CardPressable(
        PressableStyle { 4, ink(&AppTheme::txtSecondary, 0.08), {}, 0, 0, 0, false }, parent);
    box->setFixedSize(box->px(32), box->px(32));
    card_parts::row(box, 0)->addWidget(
        card_parts::glyph(glyph, 18, ink(&AppTheme::txtSecondary)), 0, Qt::AlignCenter);
    return box;
}

QString errorText()
{
    return describeException(std::current_exception());
}

} // namespace

// --- LinkCardRouter

QString LinkCardRouter::fallbackName(const QString& url, const QString& fallback, bool pdfName)
{
    const QUrl parsed(url);
    if (!parsed.isValid())
        return fallback;
    const QStringList segments = parsed.path().split(QLatin1Char('/'));
    for (auto it = segments.crbegin(); it != segments.crend(); ++it) {
        if (it->isEmpty())
            continue;
        if (pdfName && it->compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("PDF document");
        return *it;
    }
    return fallback;
}

QWidget* LinkCardRouter::buildLinkCard(const QString& linkTarget, const QString& linkText, QWidget* parent)
{
    const LinkClassification c = classifyLink(linkTarget);
    if (c.isEntity() && c.entityId && !c.entityId->isEmpty())
        return new EntityLinkCard(c.kind, *c.entityId, linkTarget, linkText, parent);
    const QString label = linkText.isEmpty() ? c.fileName.value_or(QString()) : linkText;
    switch (c.kind) {
    case LinkKind::image:
        return new ImageLinkCard(linkTarget, label, parent);
    case LinkKind::video:
        return new VideoLinkCard(linkTarget, label, parent);
    case LinkKind::pdf:
    case LinkKind::doc:
    case LinkKind::spreadsheet:
        return new FileLinkCard(c.kind, linkTarget, label, c.extension.value_or(QString()), parent);
    default:
        break;
    }
    return new PlainHyperlink(linkTarget, linkText, parent);
}

void LinkCardRouter::install(MarkdownLinkHandler& handler)
{
    handler.setLinkCardBuilder([](const QString& url, const QString& label, QWidget* parent) {
        return buildLinkCard(url, label, parent);
    });
}

// --- PlainHyperlink

PlainHyperlink::PlainHyperlink(const QString& target, const QString& text, QWidget* parent)
    : QWidget(parent)
    , _target(target)
{
    QBoxLayout* col = card_parts::column(this, 0);
    auto* link = new CardLinkText(
        text.isEmpty() ? target : text, plainLinkSpec, fixedInk(AppTheme::accent), true, true, this);
    col->setContentsMargins(0, link->px(4), 0, link->px(4));
    col->addWidget(link);
    connect(link, &CardLinkText::activated, this, &PlainHyperlink::open);
}

void PlainHyperlink::open()
{
    if (_target.startsWith(QLatin1Char('/'))) {
        const LinkClassification c = classifyLink(_target);
        if (c.isEntity() && ChatCardIntents::instance().openEntity(c.kind, c.entityId.value_or(QString())))
            return;
        // Any other in-app link follows the one rule of markdown links: the
        // page it names opens, or the person is told why not.
        MarkdownLinkHandler::instance().handle(_target, this);
        return;
    }
    if (!ChatCardIntents::instance().openExternal(QUrl(_target)))
        debugPrint(QStringLiteral("[LinkCardRouter] launch failed for ") + url_utils::loggable(QUrl(_target))
            + QStringLiteral(": cannot be opened outside"));
}

// --- FileLinkCardBase

FileLinkCardBase::FileLinkCardBase(const QString& url, qreal padding, QWidget* parent)
    : ElegantCard(CardStyle { KitInsets::all(padding), 6, ElegantElevation::standard }, parent)
    , _url(url)
{
    setTappable(true);
    setCursor(Qt::PointingHandCursor);
    setContentsMargins(0, px(4), 0, px(4));
}

void FileLinkCardBase::buildRow(QWidget* leading, const QString& title, const QString& subtitle)
{
    _title = title;
    _subtitle = subtitle;
    auto* body = new QWidget(this);
    body->setAttribute(Qt::WA_TransparentForMouseEvents);
    QBoxLayout* row = card_parts::row(body, 0);
    leading->setParent(body);
    row->addWidget(leading, 0, Qt::AlignVCenter);
    row->addSpacing(px(12));
    auto* texts = new QWidget(body);
    QBoxLayout* col = card_parts::column(texts, px(2));
    col->addWidget(card_parts::label(title, linkTitleSpec, ink(&AppTheme::txtPrimary), 1));
    col->addWidget(card_parts::label(subtitle, linkSubtitleSpec, ink(&AppTheme::txtSecondary), 1));
    row->addWidget(texts, 1);
    row->addSpacing(px(8));
    _trailing = card_parts::glyph(chevronGlyph, 16, ink(&AppTheme::txtTertiary));
    row->addWidget(_trailing, 0, Qt::AlignVCenter);
    setChild(body);
    syncTrailing();
}

void FileLinkCardBase::showEvent(QShowEvent* event)
{
    ElegantCard::showEvent(event);
    syncTrailing();
}

void FileLinkCardBase::syncTrailing()
{
    _leaves = computeLeaves();
    if (_trailing)
        _trailing->setIcon(static_cast<KitIcon>(_leaves ? outsideGlyph : chevronGlyph));
}

void FileLinkCardBase::launch(const char* tag)
{
    if (!ChatCardIntents::instance().openExternal(QUrl(_url)))
        debugPrint(
            QStringLiteral("[%1] cannot launch ").arg(QLatin1String(tag)) + url_utils::loggable(QUrl(_url)));
}

QCoro::Task<> FileLinkCardBase::openInPanel(QString title, const char* tag, bool launchOnFailure)
{
    QPointer<FileLinkCardBase> self(this);
    ArtifactPanelPort& panel = ArtifactPanelPort::instance();
    PanelOpenRequest request;
    request.url = _url;
    request.title = title;
    request.formatHint = documentFormatFromUrl(_url);
    const QString url = _url;
    const QString name = QLatin1String(tag);
    QString error;
    int generation = 0;
    try {
        QCoro::Task<> open = panel.openFromUrl(request);
        generation = panel.generation();
        co_await std::move(open);
        co_return;
    } catch (...) {
        error = errorText();
    }
    debugPrint(QLatin1Char('[') + name + QStringLiteral("] openFromUrl failed: ") + error);
    panel.closeIfStillOnGeneration(generation);
    if (launchOnFailure && !ChatCardIntents::instance().openExternal(QUrl(url)))
        debugPrint(
            QLatin1Char('[') + name + QStringLiteral("] cannot launch ") + url_utils::loggable(QUrl(url)));
}

// --- ImageLinkCard

ImageLinkCard::ImageLinkCard(const QString& url, const QString& label, QWidget* parent)
    : FileLinkCardBase(url, 8, parent)
{
    auto* thumb = new RemotePicture(QSize(44, 44), 4, this);
    thumb->setFallbackGlyph(0xE0F6);
    thumb->setSource(url);
    buildRow(thumb, label.isEmpty() ? LinkCardRouter::fallbackName(url, QStringLiteral("Image")) : label,
        QStringLiteral("Image"));
    connect(this, &ElegantCard::activated, this, &ImageLinkCard::open);
}

void ImageLinkCard::open()
{
    if (layout_breakpoint::isExpanded(this)) {
        runDetached(openInPanel(_title, "ImageLinkCard", false));
        return;
    }
    QWidget* host = window();
    MediaViewerServices services;
    services.openExternal = [](const QString& url) { ChatCardIntents::instance().openExternal(QUrl(url)); };
    auto* viewer = new MediaViewer(
        { MediaAsset { MediaAssetType::image, _url, std::nullopt, std::nullopt } }, 0, services, host);
    viewer->setGeometry(host->rect());
    viewer->show();
    viewer->raise();
    viewer->setFocus();
    connect(viewer, &MediaViewer::closed, viewer, &QObject::deleteLater);
}

// --- VideoLinkCard

VideoLinkCard::VideoLinkCard(const QString& url, const QString& label, QWidget* parent)
    : FileLinkCardBase(url, 12, parent)
{
    buildRow(linkGlyphBox(0xE1A5, this),
        label.isEmpty() ? LinkCardRouter::fallbackName(url, QStringLiteral("Video")) : label,
        QStringLiteral("Video"));
    connect(this, &ElegantCard::activated, this, &VideoLinkCard::open);
}

bool VideoLinkCard::computeLeaves() const
{
    return !layout_breakpoint::isExpanded(this);
}

void VideoLinkCard::open()
{
    if (layout_breakpoint::isExpanded(this))
        runDetached(openInPanel(_title, "VideoLinkCard", true));
    else
        launch("VideoLinkCard");
}

// --- FileLinkCard

FileLinkCard::FileLinkCard(
    LinkKind kind, const QString& url, const QString& label, const QString& extension, QWidget* parent)
    : FileLinkCardBase(url, 12, parent)
    , _kind(kind)
{
    QString subtitle;
    if (kind == LinkKind::pdf && isSignedExpiringUrl(url))
        subtitle = QStringLiteral("PDF \u00B7 Temporary link. Open to view or download.");
    else if (!extension.isEmpty())
        subtitle = extension.toUpper();
    else
        subtitle = kind == LinkKind::pdf    ? QStringLiteral("PDF")
            : kind == LinkKind::doc         ? QStringLiteral("Document")
            : kind == LinkKind::spreadsheet ? QStringLiteral("Spreadsheet")
                                            : QStringLiteral("File");
    const char32_t glyph = kind == LinkKind::spreadsheet   ? 0xE326
        : (kind == LinkKind::pdf || kind == LinkKind::doc) ? 0xE0CC
                                                           : 0xE0C0;
    buildRow(linkGlyphBox(glyph, this),
        label.isEmpty() ? LinkCardRouter::fallbackName(url, QStringLiteral("File"), true) : label, subtitle);
    connect(this, &ElegantCard::activated, this, &FileLinkCard::open);
}

bool FileLinkCard::panelWouldOpen() const
{
    return layout_breakpoint::isExpanded(this) && documentFormatFromUrl(_url).has_value();
}

void FileLinkCard::open()
{
    if (panelWouldOpen())
        runDetached(openInPanel(_title, "FileLinkCard", true));
    else
        launch("FileLinkCard");
}
