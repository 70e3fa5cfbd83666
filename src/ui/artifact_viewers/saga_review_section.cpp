#include "ui/artifact_viewers/saga_review_section.h"

#include "base/async.h"
#include "base/json.h"
#include "config/brand_config.h"
#include "data/artifacts/saga_review_artifact.h"
#include "ui/artifact_viewers/saga_review_labels.h"
#include "ui/artifact_viewers/saga_review_row.h"
#include "ui/kit/elegant_bullet_row.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

const QRegularExpression& placeholderPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\{\{\s*[\w.]+\s*\}\})"));
    return pattern;
}

QWidget* flowTree(const Json& flow, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(box, column, 4);
    const Json* prompts = json::find(flow, "prompts");
    if (prompts && prompts->is_array()) {
        for (const Json& prompt : *prompts) {
            if (!prompt.is_object())
                continue;
            QString text = json::printedAt(prompt, "text").value_or(QString());
            if (!json::find(prompt, "text"))
                text = json::printedAt(prompt, "prompt").value_or(QString());
            column->addWidget(new ElegantBulletRow(text, box));
        }
        return box;
    }
    for (auto it = flow.begin(); it != flow.end(); ++it) {
        column->addWidget(
            new KitLabel(json::toQString(it.key()) + QStringLiteral(": ") + json::printed(it.value()),
                KitText::small, ink(&AppTheme::txtPrimary), box));
    }
    return box;
}

QWidget* briefSummary(const Json& brief, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(box, column, 6);
    const auto part = [&](const char* key, const QString& label) {
        if (const auto text = json::printedAt(brief, key)) {
            column->addWidget(new ElegantSectionLabel(label, box));
            column->addWidget(new KitLabel(*text, KitText::small, ink(&AppTheme::txtPrimary), box));
        }
    };
    part("persona", QStringLiteral("How ") + BrandConfig::shortName() + QStringLiteral(" will sound"));
    part("goal", QStringLiteral("What this call is for"));
    const Json* guardrails = json::find(brief, "guardrails");
    if (guardrails && guardrails->is_array() && !guardrails->empty()) {
        column->addWidget(new ElegantSectionLabel(QStringLiteral("Boundaries"), box));
        for (const Json& rule : *guardrails)
            column->addWidget(new ElegantBulletRow(json::printed(rule), box));
    }
    return box;
}

} // namespace

SagaReviewScriptView::SagaReviewScriptView(const QString& script, QWidget* parent)
    : QWidget(parent)
    , _script(script)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(KitPaint::font(this, KitText::small));
    label->setText(html());
    layout->addWidget(label);
}

QList<QPair<QString, bool>> SagaReviewScriptView::pieces(const QString& script)
{
    QList<QPair<QString, bool>> parts;
    qsizetype at = 0;
    auto it = placeholderPattern().globalMatch(script);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() > at)
            parts << qMakePair(script.mid(at, match.capturedStart() - at), false);
        parts << qMakePair(match.captured(), true);
        at = match.capturedEnd();
    }
    if (at < script.size())
        parts << qMakePair(script.mid(at), false);
    return parts;
}

QString SagaReviewScriptView::html() const
{
    QString html;
    const QString accent = QColor(AppTheme::accent).name();
    for (const auto& [text, placeholder] : pieces(_script)) {
        QString escaped = text.toHtmlEscaped();
        escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        if (placeholder)
            html += QStringLiteral("<span style=\"color:%1;font-weight:600\">%2</span>").arg(accent, escaped);
        else
            html += escaped;
    }
    return html;
}

SagaReviewCanaryBanner::SagaReviewCanaryBanner(
    SagaReviewGridArtifact* artifact, int readyCount, QString unit, QWidget* parent)
    : QWidget(parent)
    , _artifact(artifact)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget;
    auto* line = new QHBoxLayout(inner);
    line->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(inner, line, 10);
    line->addWidget(
        new KitIconView(KitIcon::alertTriangle, 18, fixedInk(AppTheme::accent), inner), 0, Qt::AlignTop);
    _text = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtPrimary), inner);
    line->addWidget(_text, 1);
    _button = new TextActionButton(QString(), inner, TextActionButtonStyles::accent);
    connect(_button, &TextActionButton::activated, this, &SagaReviewCanaryBanner::send);
    line->addWidget(_button, 0, Qt::AlignVCenter);
    auto* card = new ElegantCard(inner, CardStyles::standard, this);
    card->setAccentColour(QColor(AppTheme::accent));
    outer->addWidget(card);
    setReadyCount(readyCount, unit);
}

void SagaReviewCanaryBanner::setReadyCount(int readyCount, const QString& unit)
{
    _count = std::min(SagaReviewSectionBlock::canarySize, readyCount);
    _unit = unit;
    _text->setText(QStringLiteral("That's a big batch. Send ") + QString::number(_count)
        + QStringLiteral(" first and hold the rest until you've checked how they land."));
    _button->setText(saga_review_labels::canaryButtonLabel(_count, _unit));
    sync();
}

void SagaReviewCanaryBanner::setAllowed(bool allowed)
{
    _allowed = allowed;
    sync();
}

void SagaReviewCanaryBanner::sync()
{
    _button->setEnabled(!_busy && _allowed);
}

void SagaReviewCanaryBanner::send()
{
    if (_busy || !_allowed || !_artifact)
        return;
    _busy = true;
    sync();
    runDetached([](QPointer<SagaReviewCanaryBanner> self, QPointer<SagaReviewGridArtifact> artifact,
                    int count, QString unit) -> QCoro::Task<> {
        const bool ok = co_await artifact->release(QStringLiteral("all-unflagged"), count);
        if (!self)
            co_return;
        self->_busy = false;
        self->sync();
        if (ok)
            showSuccess(self, saga_review_labels::canarySentLabel(count, unit));
        else
            showError(self, QStringLiteral("Couldn't send those — try again."));
    }(this, _artifact, _count, _unit));
}

SagaReviewSectionBlock::SagaReviewSectionBlock(SagaReviewGridArtifact* artifact, QWidget* parent)
    : QWidget(parent)
    , _artifact(artifact)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, column, 10);
    auto* heading = new QHBoxLayout;
    Zoom::setSpacing(this, heading, 8);
    _title = new KitLabel(QString(), KitText::title, ink(&AppTheme::txtPrimary), this);
    heading->addWidget(_title, 0);
    _chip = new ElegantToneChip(QString(), ElegantTone::neutral, false, this);
    heading->addWidget(_chip, 0, Qt::AlignVCenter);
    heading->addStretch(1);
    column->addLayout(heading);
    _headerSlot = new QVBoxLayout;
    _headerSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_headerSlot);
    _banner = new SagaReviewCanaryBanner(artifact, 0, QStringLiteral("item"), this);
    _banner->setVisible(false);
    column->addWidget(_banner);
    auto* rowsBox = new QWidget(this);
    rowsBox->setObjectName(QStringLiteral("reviewRows"));
    rowsBox->setAutoFillBackground(true);
    _rows = new QVBoxLayout(rowsBox);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(0);
    column->addWidget(rowsBox);
}

void SagaReviewSectionBlock::setSection(const SagaReviewSection& section, bool mayRelease)
{
    const bool headerChanged = !_headerKnown || section.header.script != _section.header.script
        || section.header.flow != _section.header.flow || section.header.brief != _section.header.brief;
    _section = section;
    _title->setText(saga_review_labels::channelLabel(section.channel));
    _chip->setText(QString::number(section.rows.size()));
    _chip->setTone(section.flaggedCount() > 0 ? ElegantTone::warning : ElegantTone::neutral);
    if (headerChanged)
        rebuildHeader(section.header);
    int ready = 0;
    for (const SagaReviewRow& row : section.rows)
        ready += row.isReady() ? 1 : 0;
    const QString unit = section.channel.toLower() == QLatin1String("voice") ? QStringLiteral("call")
                                                                             : QStringLiteral("item");
    _banner->setVisible(ready > canaryThreshold);
    _banner->setReadyCount(ready, unit);
    _banner->setAllowed(mayRelease);

    // Tiles by post id: a tile stays with its row wherever the row moves.
    QHash<QString, SagaReviewRowTile*> kept;
    QStringList order;
    for (qsizetype i = 0; i < section.rows.size(); ++i) {
        const SagaReviewRow& row = section.rows[i];
        if (kept.contains(row.postId))
            continue;
        SagaReviewRowTile* tile = _tiles.take(row.postId);
        if (!tile)
            tile = new SagaReviewRowTile(_artifact, row, _rows->parentWidget());
        tile->setRow(row, i % 2 == 1);
        kept.insert(row.postId, tile);
        order << row.postId;
    }
    for (SagaReviewRowTile* gone : std::as_const(_tiles))
        gone->deleteLater();
    for (SagaReviewRowTile* gone : std::as_const(_tiles))
        gone->hide();
    _tiles = kept;
    if (order != _order) {
        while (_rows->count() > 0)
            delete _rows->takeAt(0);
        for (const QString& id : order)
            _rows->addWidget(_tiles.value(id));
        _order = order;
    }
}

void SagaReviewSectionBlock::syncSelection()
{
    for (SagaReviewRowTile* tile : std::as_const(_tiles))
        tile->syncSelection();
}

QString SagaReviewSectionBlock::heading() const
{
    return _title->text();
}

QList<SagaReviewRowTile*> SagaReviewSectionBlock::tiles() const
{
    QList<SagaReviewRowTile*> list;
    for (const QString& id : _order)
        list << _tiles.value(id);
    return list;
}

void SagaReviewSectionBlock::rebuildHeader(const SagaReviewHeader& header)
{
    _headerKnown = true;
    KitLayouts::clear(_headerSlot);
    _headerCard = nullptr;
    QWidget* content = nullptr;
    if (header.script)
        content = new SagaReviewScriptView(*header.script);
    else if (header.flow)
        content = flowTree(*header.flow, nullptr);
    else if (header.brief)
        content = briefSummary(*header.brief, nullptr);
    if (!content)
        return;
    auto* card = new ElegantCard(content, CardStyles::standard, this);
    card->setElevation(ElegantElevation::standard);
    _headerCard = card;
    _headerSlot->addWidget(card);
}
