#include "ui/chat_cards/bound_artifact_chips.h"

#include "base/async.h"
#include "data/artifacts/document_format_detector.h"
#include "net/error_translator.h"
#include "ui/chat_cards/artifact_panel_port.h"
#include "ui/chat_cards/card_parts.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/style/zoom_scope.h"

#include <QBoxLayout>
#include <QPointer>
#include <QScrollArea>

#include <exception>
#include <stdexcept>

namespace {

constexpr TextSpec chipName { 12, 500, 0.2, 1.3 };
constexpr TextSpec chipOpen { 10.5, 600, 0.2, 1.2 };
constexpr TextSpec moreSpec { 12, 600, 0.2, 1.3 };
constexpr TextSpec sheetCount { 14, 400, 0.2, 1.4 };
constexpr TextSpec rowName { 14, 500, 0.2, 1.35 };
constexpr TextSpec rowMeta { 12, 400, 0.2, 1.35 };
constexpr TextSpec rowAction { 12, 600, 0.2, 1.3 };

bound_artifacts::DocumentLookup& installedDocumentLookup()
{
    static bound_artifacts::DocumentLookup lookup;
    return lookup;
}

QCoro::Task<> openBoundArtifact(QString conversationId, BoundArtifact artifact)
{
    ArtifactPanelPort& panel = ArtifactPanelPort::instance();
    panel.beginLoading(artifact.fileName);
    try {
        if (artifact.downloadUrl && !artifact.downloadUrl->isEmpty()) {
            PanelOpenRequest request;
            request.url = *artifact.downloadUrl;
            request.title = artifact.fileName;
            request.formatHint = documentFormatFromKind(artifact.kind);
            if (!request.formatHint)
                request.formatHint = documentFormatFromUrl(*artifact.downloadUrl);
            request.backendArtifactId = artifact.artifactId;
            request.openedFromConversationId = conversationId;
            co_await panel.openFromUrl(request);
            co_return;
        }
        const bound_artifacts::DocumentLookup lookup = installedDocumentLookup();
        if (!lookup)
            throw std::runtime_error("no document lookup installed");
        QCoro::Task<std::optional<Document>> fetch = lookup(artifact.artifactId);
        const std::optional<Document> document = co_await std::move(fetch);
        if (!document || !document->documentUrl || document->documentUrl->isEmpty()) {
            panel.cancelLoading(QStringLiteral("This document is still processing. Try again in a moment."));
            co_return;
        }
        PanelOpenRequest request;
        request.url = *document->documentUrl;
        request.title = !document->fileName.isEmpty() ? document->fileName : artifact.fileName;
        request.formatHint = documentFormatFromKind(artifact.kind);
        request.backendArtifactId = artifact.artifactId;
        request.openedFromConversationId = conversationId;
        co_await panel.openFromUrl(request);
        co_return;
    } catch (...) {
        debugPrint(QStringLiteral("[BoundArtifactChips] open failed: ")
            + describeException(std::current_exception()));
        panel.cancelLoading(friendlyErrorMessage(std::current_exception()));
    }
}

// The small "Open" control of a chip.
CardPressable* openAffordance(QWidget* parent)
{
    auto* press
        = new CardPressable(PressableStyle { 4, fixedInk(AppTheme::accent, 0.06), {}, 0, 0.0, 0 }, parent);
    QBoxLayout* row = card_parts::row(press, 0);
    Zoom::setSpacing(press, row, 3);
    Zoom::setMargins(press, row, 8, 2, 8, 2);
    row->addWidget(card_parts::glyph(0xE434, 11, fixedInk(AppTheme::accent)));
    auto* label = card_parts::label(QStringLiteral("Open"), chipOpen, fixedInk(AppTheme::accent), 1);
    label->setFixedWidth(label->sizeHint().width());
    row->addWidget(label);
    press->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    press->setCursor(Qt::PointingHandCursor);
    QObject::connect(press, &KitWidget::hoverChanged, press, [press](bool hovered) {
        press->setPressableStyle(
            PressableStyle { 4, fixedInk(AppTheme::accent, hovered ? 0.14 : 0.06), {}, 0, 0.0, 0 });
    });
    return press;
}

CardPressable* detachControl(qreal glyphSize, int padding, QWidget* parent)
{
    auto* press = new CardPressable(PressableStyle { 4, {}, {}, 0, 0.06, 0 }, parent);
    QBoxLayout* row = card_parts::row(press, 0);
    Zoom::setMargins(press, row, padding, padding, padding, padding);
    row->addWidget(card_parts::glyph(0xE1B2, glyphSize, ink(&AppTheme::txtTertiary)));
    press->setToolTip(QStringLiteral("Detach"));
    press->setCursor(Qt::PointingHandCursor);
    return press;
}

PressableStyle chipSurface()
{
    return PressableStyle { 6, {}, ink(&AppTheme::bdrNeutral), 0.5, 0.08, 0.04 };
}

} // namespace

namespace bound_artifacts {

void install(DocumentLookup lookup)
{
    installedDocumentLookup() = std::move(lookup);
}

void open(const QString& conversationId, const BoundArtifact& artifact)
{
    runDetached(openBoundArtifact(conversationId, artifact));
}

void detach(const QString& conversationId, const QString& artifactId)
{
    ArtifactPanelPort::instance().unbindFromConversation(conversationId, artifactId);
}

} // namespace bound_artifacts

BoundArtifactChipStrip::BoundArtifactChipStrip(const QString& conversationId, QWidget* parent)
    : KitWidget(parent)
    , _conversationId(conversationId)
{
    auto* outer = card_parts::column(this, 0);
    Zoom::setMargins(this, outer, 32, 4, 32, 0);
    // One line that scrolls sideways when the chips are wider than the strip.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    Zoom::setFixedHeight(scroll, 34);
    scroll->viewport()->setAutoFillBackground(false);
    auto* line = new QWidget(scroll);
    line->setAutoFillBackground(false);
    _row = static_cast<QHBoxLayout*>(card_parts::row(line, 0));
    Zoom::setSpacing(this, _row, 8);
    scroll->setWidget(line);
    outer->addWidget(scroll);
    connect(
        &ArtifactPanelPort::instance(), &ArtifactPanelPort::changed, this, &BoundArtifactChipStrip::rebuild);
    rebuild();
}

void BoundArtifactChipStrip::rebuild()
{
    while (QLayoutItem* item = _row->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    const QList<BoundArtifact> bound = ArtifactPanelPort::instance().boundFor(_conversationId);
    _chips = int(std::min<qsizetype>(4, bound.size()));
    const qsizetype rest = bound.size() - _chips;
    _more = rest > 0 ? QStringLiteral("+%1 more").arg(rest) : QString();
    setVisible(!bound.isEmpty());
    if (bound.isEmpty()) {
        Zoom::setFixedHeight(this, 0);
        return;
    }
    Zoom::setFixedHeight(this, 38);
    QWidget* line = _row->parentWidget();
    for (int i = 0; i < _chips; ++i) {
        const BoundArtifact artifact = bound.at(i);
        auto* chip = new CardPressable(chipSurface(), line);
        Zoom::setFixedHeight(chip, 34);
        QBoxLayout* r = card_parts::row(chip, 0);
        Zoom::setMargins(chip, r, 8, 4, 4, 4);
        r->addWidget(card_parts::glyph(
            DocumentFormatDetector::iconForKind(artifact.kind), 13, ink(&AppTheme::txtSecondary)));
        Zoom::addSpacing(chip, r, 6);
        auto* name = card_parts::label(artifact.fileName, chipName, ink(&AppTheme::txtPrimary), 1);
        name->setFixedWidth(std::min(px(180), name->sizeHint().width()));
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        r->addWidget(name);
        Zoom::addSpacing(chip, r, 8);
        CardPressable* open = openAffordance(chip);
        r->addWidget(open);
        Zoom::addSpacing(chip, r, 2);
        CardPressable* detach = detachControl(11, 4, chip);
        r->addWidget(detach);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        const QString id = _conversationId;
        connect(
            chip, &CardPressable::activated, this, [id, artifact] { bound_artifacts::open(id, artifact); });
        connect(
            open, &CardPressable::activated, this, [id, artifact] { bound_artifacts::open(id, artifact); });
        connect(detach, &CardPressable::activated, this,
            [id, artifact] { bound_artifacts::detach(id, artifact.artifactId); });
        _row->addWidget(chip);
    }
    if (rest > 0) {
        auto* more = new CardPressable(chipSurface(), line);
        Zoom::setFixedHeight(more, 34);
        QBoxLayout* r = card_parts::row(more, 0);
        Zoom::setMargins(more, r, 10, 4, 10, 4);
        auto* moreLabel = card_parts::label(_more, moreSpec, ink(&AppTheme::txtSecondary), 1);
        moreLabel->setFixedWidth(moreLabel->sizeHint().width());
        r->addWidget(moreLabel, 0, Qt::AlignCenter);
        more->setCursor(Qt::PointingHandCursor);
        more->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(more, &CardPressable::activated, this, &BoundArtifactChipStrip::openSheet);
        _row->addWidget(more);
    }
    _row->addStretch(1);
}

void BoundArtifactChipStrip::openSheet()
{
    runDetached(BoundArtifactsSheet::show(this, _conversationId));
}

QWidget* BoundArtifactsSheet::createBody(const QString& conversationId, std::function<void()> close)
{
    auto* body = new QWidget;
    QBoxLayout* col = card_parts::column(body, 0);
    auto* count = card_parts::label(QString(), sheetCount, ink(&AppTheme::txtSecondary));
    col->addWidget(count);
    Zoom::addSpacing(body, col, 12);
    auto* list = new QWidget(body);
    QBoxLayout* rows = card_parts::column(list, 0);
    Zoom::setSpacing(body, rows, 4);
    col->addWidget(list, 1);
    auto rebuild = [=] {
        while (QLayoutItem* item = rows->takeAt(0)) {
            if (QWidget* w = item->widget())
                w->deleteLater();
            delete item;
        }
        const QList<BoundArtifact> bound = ArtifactPanelPort::instance().boundFor(conversationId);
        count->setText(QString::number(bound.size())
            + QStringLiteral(" bound \u2014 the agent has these in scope when it responds."));
        if (bound.isEmpty()) {
            auto* empty = card_parts::label(
                QStringLiteral("No documents bound yet."), sheetCount, ink(&AppTheme::txtSecondary));
            empty->setAlignment(Qt::AlignHCenter);
            rows->addWidget(empty);
            return;
        }
        for (const BoundArtifact& artifact : bound) {
            auto* row = new CardPressable(PressableStyle { 4, {}, {}, 0, 0.06, 0, false }, list);
            QBoxLayout* r = card_parts::row(row, 0);
            Zoom::setMargins(row, r, 10, 8, 10, 8);
            r->addWidget(card_parts::glyph(
                DocumentFormatDetector::iconForKind(artifact.kind), 14, ink(&AppTheme::txtSecondary)));
            Zoom::addSpacing(row, r, 10);
            auto* texts = new QWidget(row);
            QBoxLayout* t = card_parts::column(texts, 0);
            Zoom::setSpacing(row, t, 2);
            t->addWidget(card_parts::label(artifact.fileName, rowName, ink(&AppTheme::txtPrimary), 1));
            t->addWidget(card_parts::label(
                artifact.kind + QStringLiteral(" \u00B7 ") + toWire(artifact.role).toLower(), rowMeta,
                ink(&AppTheme::txtTertiary), 1));
            r->addWidget(texts, 1);
            Zoom::addSpacing(row, r, 8);
            auto* openButton = new CardPressable(
                PressableStyle { 4, fixedInk(AppTheme::accent, 0.06), {}, 0, 0.08, 0 }, row);
            QBoxLayout* o = card_parts::row(openButton, 0);
            Zoom::setMargins(openButton, o, 8, 4, 8, 4);
            o->addWidget(card_parts::label(QStringLiteral("Open"), rowAction, fixedInk(AppTheme::accent), 1));
            openButton->setCursor(Qt::PointingHandCursor);
            r->addWidget(openButton);
            Zoom::addSpacing(row, r, 4);
            CardPressable* detach = detachControl(13, 6, row);
            r->addWidget(detach);
            QObject::connect(openButton, &CardPressable::activated, row, [=] {
                close();
                bound_artifacts::open(conversationId, artifact);
            });
            QObject::connect(detach, &CardPressable::activated, row,
                [=] { bound_artifacts::detach(conversationId, artifact.artifactId); });
            rows->addWidget(row);
        }
        rows->addStretch(1);
    };
    rebuild();
    QObject::connect(&ArtifactPanelPort::instance(), &ArtifactPanelPort::changed, body, rebuild);
    return body;
}

QCoro::Task<> BoundArtifactsSheet::show(const QWidget* context, QString conversationId)
{
    ElegantSheetOptions options;
    options.title = QStringLiteral("Documents in this conversation");
    options.scrollable = true;
    const OverlayContent<bool> content = [conversationId](const OverlayCloser<bool>& closer) {
        return createBody(conversationId, [closer] { closer.dismiss(); });
    };
    co_await showElegantSheet<bool>(context, content, options);
}
