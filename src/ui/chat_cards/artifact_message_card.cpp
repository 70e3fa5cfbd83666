#include "ui/chat_cards/artifact_message_card.h"

#include "base/async.h"
#include "base/link_classification.h"
#include "data/artifacts/document_format_detector.h"
#include "ui/chat_cards/artifact_panel_port.h"
#include "ui/chat_cards/card_parts.h"
#include "ui/chat_cards/chat_card_fetch.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/toast.h"
#include "ui/style/fixed_colours.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>

namespace {

constexpr TextSpec artifactTitleSpec { 16, 600, 0.1, 1.3 };
constexpr TextSpec artifactSecondSpec { 11, 400, 0.2, 1.35 };
constexpr CardStyle artifactCardStyle { KitInsets::symmetric(12, 8), 6, ElegantElevation::standard,
    ink(&AppTheme::bgCard), 1.0, 1 };

// The square chip with the kind's glyph.
class ArtifactKindChip : public KitWidget {
public:
    explicit ArtifactKindChip(QWidget* parent)
        : KitWidget(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return { px(34), px(34) }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(KitPaint::roundedRect(QRectF(rect()), pxf(9)),
            QColor::fromRgba(AppTheme::withAlpha8(AppTheme::accent, 0x1F)));
    }
};

} // namespace

namespace artifact_card {

QString prettifyFileName(const QString& fileName)
{
    QString s = fileName;
    s.remove(QRegularExpression(QStringLiteral(R"(\.[^.]+$)")));
    s.replace(QRegularExpression(QStringLiteral("[-_]+")), QStringLiteral(" "));
    s = s.trimmed();
    if (s.isEmpty())
        return fileName;
    QStringList words = s.split(QRegularExpression(QStringLiteral(R"(\s+)")), Qt::SkipEmptyParts);
    for (QString& w : words)
        w[0] = w[0].toUpper();
    return words.join(QLatin1Char(' '));
}

QString primaryTitle(const BoundArtifact& artifact)
{
    const QString summary = artifact.summary.value_or(QString()).trimmed();
    return summary.isEmpty() ? prettifyFileName(artifact.fileName) : summary;
}

QString extension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == fileName.size() - 1)
        return {};
    return fileName.mid(dot + 1);
}

QString descriptor(const QString& kind, const QString& fileName)
{
    const QString k = kind.toLower();
    const QString ext = extension(fileName).toUpper();
    const auto withExt = [&](const char* word) {
        return ext.isEmpty() ? QString(QLatin1String(word))
                             : QString(QLatin1String(word) + QStringLiteral(" \u00B7 ") + ext);
    };
    if (k == QLatin1String("markdown") || k == QLatin1String("md"))
        return QStringLiteral("Markdown document");
    if (k == QLatin1String("txt"))
        return QStringLiteral("Text document");
    if (k == QLatin1String("pdf"))
        return QStringLiteral("PDF document");
    if (k == QLatin1String("docx") || k == QLatin1String("doc"))
        return QStringLiteral("Word document");
    if (k == QLatin1String("csv") || k == QLatin1String("xlsx") || k == QLatin1String("xls"))
        return withExt("Spreadsheet");
    if (k == QLatin1String("deck") || k == QLatin1String("pptx") || k == QLatin1String("ppt"))
        return QStringLiteral("Presentation");
    if (k == QLatin1String("magazine"))
        return QStringLiteral("Magazine issue");
    if (k == QLatin1String("image"))
        return withExt("Image");
    if (k == QLatin1String("video"))
        return withExt("Video");
    if (k == QLatin1String("audio"))
        return withExt("Audio");
    return QStringLiteral("File");
}

QString secondLine(const BoundArtifact& artifact)
{
    QString line = descriptor(artifact.kind, artifact.fileName);
    const bool signedKind = artifact.kind == QLatin1String("pdf") || artifact.kind == QLatin1String("docx")
        || artifact.kind == QLatin1String("pptx");
    if (signedKind && artifact.downloadUrl && isSignedExpiringUrl(*artifact.downloadUrl))
        line += QStringLiteral("  \u00B7  Temporary link. Open to view or download.");
    return line;
}

char32_t kindGlyph(const QString& kind)
{
    // The card shows a spreadsheet as a table and a slide file as a deck.
    const QString k = kind.toLower();
    if (k == QLatin1String("xlsx"))
        return DocumentFormatDetector::iconForKind(QStringLiteral("csv"));
    if (k == QLatin1String("pptx"))
        return DocumentFormatDetector::iconForKind(QStringLiteral("deck"));
    return DocumentFormatDetector::iconForKind(kind);
}

} // namespace artifact_card

ArtifactMessageCard::ArtifactMessageCard(const BoundArtifact& artifact, QWidget* parent)
    : ElegantCard(artifactCardStyle, parent)
{
    auto* body = new QWidget(this);
    body->setAttribute(Qt::WA_TransparentForMouseEvents);
    QBoxLayout* line = card_parts::row(body, 0);
    auto* chip = new ArtifactKindChip(body);
    QBoxLayout* chipLayout = card_parts::row(chip, 0);
    _chipGlyph = card_parts::glyph(0xE0C0, 16, fixedInk(AppTheme::accent));
    chipLayout->addWidget(_chipGlyph, 0, Qt::AlignCenter);
    line->addWidget(chip, 0, Qt::AlignVCenter);
    line->addSpacing(px(12));
    auto* texts = new QWidget(body);
    QBoxLayout* col = card_parts::column(texts, px(4));
    _title = card_parts::label(QString(), artifactTitleSpec, ink(&AppTheme::txtPrimary), 2);
    _second = card_parts::label(QString(), artifactSecondSpec, ink(&AppTheme::txtTertiary), 1);
    col->addWidget(_title);
    col->addWidget(_second);
    line->addWidget(texts, 1);
    line->addSpacing(px(8));
    line->addWidget(card_parts::glyph(0xE434, 16, ink(&AppTheme::txtTertiary)), 0, Qt::AlignVCenter);
    setChild(body);
    setTappable(true);
    setCursor(Qt::PointingHandCursor);
    connect(this, &ElegantCard::activated, this, &ArtifactMessageCard::open);
    connect(this, &KitWidget::hoverChanged, this, [this](bool hovered) {
        setElevation(hovered ? ElegantElevation::lifted : ElegantElevation::standard);
    });
    connect(
        &ArtifactPanelPort::instance(), &ArtifactPanelPort::changed, this, &ArtifactMessageCard::syncActive);
    setArtifact(artifact);
}

void ArtifactMessageCard::setArtifact(const BoundArtifact& artifact)
{
    _artifact = artifact;
    _title->setText(artifact_card::primaryTitle(artifact));
    _second->setText(artifact_card::secondLine(artifact));
    _chipGlyph->setIcon(static_cast<KitIcon>(artifact_card::kindGlyph(artifact.kind)));
    setToolTip(artifact.fileName);
    syncActive();
}

void ArtifactMessageCard::syncActive()
{
    const ArtifactPanelPort& panel = ArtifactPanelPort::instance();
    const bool active = panel.isShown() && !_artifact.artifactId.isEmpty()
        && panel.openBackendArtifactId() == _artifact.artifactId;
    if (active == _active)
        return;
    _active = active;
    setAccentColour(active ? std::optional<QColor>(QColor::fromRgba(AppTheme::accent)) : std::nullopt);
}

void ArtifactMessageCard::open()
{
    runDetached(doOpen(_artifact));
}

QCoro::Task<> ArtifactMessageCard::doOpen(BoundArtifact artifact)
{
    QPointer<ArtifactMessageCard> self(this);
    ArtifactPanelPort& panel = ArtifactPanelPort::instance();
    if (!artifact.downloadUrl || artifact.downloadUrl->isEmpty()) {
        std::optional<QString> link;
        if (artifact.refreshUrl)
            link = co_await ChatCardFetch::refreshVendorLink(*artifact.refreshUrl);
        else if (!artifact.artifactId.isEmpty())
            link = co_await panel.refreshSignedUrl(artifact.artifactId, std::nullopt);
        if (!self)
            co_return;
        if (!link || link->isEmpty()) {
            showInfo(this, QStringLiteral("This file's link timed out."),
                QStringLiteral("Couldn't refresh it right now. Try again in a moment."));
            Q_EMIT linkTimedOut();
            co_return;
        }
        artifact.downloadUrl = *link;
    }
    runDetached(panel.openFromBoundArtifact(artifact, panel.activeConversationId()));
}
