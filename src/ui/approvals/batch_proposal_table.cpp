#include "ui/approvals/batch_proposal_table.h"

#include "base/provider_icon_assets.h"
#include "ui/approvals/proposal_fields.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_tap_widget.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/provider_icons.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QHash<QString, std::shared_ptr<QList<bool>>>& keepMemory()
{
    static QHash<QString, std::shared_ptr<QList<bool>>> memory;
    return memory;
}

// A row with the accent tint of the odd positions.
class BatchRowBox : public QWidget {
public:
    BatchRowBox(bool tinted, QWidget* parent)
        : QWidget(parent)
        , _tinted(tinted)
    { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!_tinted)
            return;
        QPainter painter(this);
        QColor tint = QColor::fromRgba(AppTheme::accent);
        tint.setAlphaF(0.04);
        painter.fillRect(rect(), tint);
    }

private:
    bool _tinted;
};

// The keep chip: a tone chip that toggles the row.
class KeepChip : public KitTapWidget {
public:
    KeepChip(bool kept, std::function<void()> onTap, QWidget* parent)
        : KitTapWidget(std::move(onTap), parent)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ElegantToneChip(kept ? QStringLiteral("Keep") : QStringLiteral("Drop"),
            kept ? ElegantTone::success : ElegantTone::neutral, false, this));
    }
};

// A tappable text that opens or closes a row's detail lines.
class DetailToggleLink : public KitTapWidget {
public:
    DetailToggleLink(bool open, std::function<void()> onTap, QWidget* parent)
        : KitTapWidget(std::move(onTap), parent)
    {
        auto* layout = new QHBoxLayout(this);
        Zoom::setMargins(this, layout, 0, 2, 0, 0);
        layout->addWidget(new KitLabel(open ? QStringLiteral("Hide details") : QStringLiteral("Show details"),
            KitText::small.withSize(12).withWeight(500), ink(&AppTheme::txtSecondary), this));
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
};

// The detail lines of an open row in a monospace face, on the accent tint
// (6 % on a striped row, 2 % otherwise).
class BatchDetailSection : public QWidget {
public:
    BatchDetailSection(const QStringList& lines, bool striped, QWidget* parent)
        : QWidget(parent)
        , _striped(striped)
    {
        setObjectName(QStringLiteral("batchDetailSection"));
        auto* column = new QVBoxLayout(this);
        Zoom::setMargins(this, column, 12, 8, 12, 12);
        Zoom::setSpacing(this, column, 4);
        TextSpec monospace = KitText::small.withLineHeight(1.4);
        monospace.mono = true;
        for (const QString& line : lines)
            column->addWidget(new KitLabel(line, monospace, ink(&AppTheme::txtTertiary), this));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor tint = QColor::fromRgba(AppTheme::accent);
        tint.setAlphaF(_striped ? 0.06 : 0.02);
        painter.fillRect(rect(), tint);
    }

private:
    bool _striped;
};

} // namespace

BatchProposalTable::BatchProposalTable(const QString& title, QList<BatchProposalRow> rows,
    std::shared_ptr<QList<bool>> keepFlags, QWidget* parent)
    : QWidget(parent)
    , _rows(std::move(rows))
    , _keep(keepFlags ? std::move(keepFlags) : std::make_shared<QList<bool>>())
    , _rowsBox(new QWidget(this))
{
    setObjectName(QStringLiteral("batchProposalTable"));
    while (_keep->size() < _rows.size())
        _keep->append(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, column, 12);
    column->addWidget(new KitLabel(title, KitText::subtitle, ink(&AppTheme::txtPrimary), this));
    auto* rowsLayout = new QVBoxLayout(_rowsBox);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    column->addWidget(_rowsBox);
    rebuildRows();
}

std::shared_ptr<QList<bool>> BatchProposalTable::keepFlagsFor(const QString& interruptKey, qsizetype rows)
{
    auto& flags = keepMemory()[interruptKey];
    if (!flags || flags->size() != rows)
        flags = std::make_shared<QList<bool>>(rows, true);
    return flags;
}

QList<qint64> BatchProposalTable::droppedOf(const QList<bool>& keepFlags)
{
    QList<qint64> dropped;
    for (qsizetype i = 0; i < keepFlags.size(); ++i) {
        if (!keepFlags[i])
            dropped.append(i);
    }
    return dropped;
}

QList<qint64> BatchProposalTable::droppedIndices() const
{
    return droppedOf(*_keep);
}

bool BatchProposalTable::allDropped() const
{
    return droppedIndices().size() == _keep->size();
}

void BatchProposalTable::toggleKeep(qsizetype position)
{
    if (position < 0 || position >= _keep->size())
        return;
    (*_keep)[position] = !(*_keep)[position];
    rebuildRows();
}

void BatchProposalTable::rebuildRows()
{
    auto* layout = static_cast<QVBoxLayout*>(_rowsBox->layout());
    KitLayouts::clear(layout, KitLayouts::Removal::later);
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        const BatchProposalRow& row = _rows[i];
        const bool kept = _keep->value(i, true);
        auto* box = new BatchRowBox(i % 2 == 1, _rowsBox);
        box->setObjectName(QStringLiteral("batchRow_%1").arg(i));
        auto* rowLayout = new QHBoxLayout(box);
        Zoom::setMargins(box, rowLayout, 12, 16, 12, 16);
        Zoom::setSpacing(box, rowLayout, 8);
        auto* text = new QVBoxLayout;
        Zoom::setSpacing(box, text, 2);
        auto* titleRow = new QHBoxLayout;
        Zoom::setSpacing(box, titleRow, 6);
        auto* title = new KitLabel(row.title, KitText::subtitle, ink(&AppTheme::txtPrimary), box);
        title->setMaxLines(1);
        titleRow->addWidget(title, 1);
        if (row.tag)
            titleRow->addWidget(new ElegantToneChip(*row.tag, ElegantTone::neutral, false, box));
        text->addLayout(titleRow);
        if (row.subtitle) {
            auto* subtitle
                = new KitLabel(*row.subtitle, KitText::smallLight, ink(&AppTheme::txtTertiary), box);
            subtitle->setMaxLines(2);
            text->addWidget(subtitle);
        }
        auto* marks = new PlatformMarks(row.platforms, box);
        if (!marks->shownPlatforms().isEmpty())
            text->addWidget(marks);
        else
            delete marks;
        if (!row.detailItems.isEmpty()) {
            auto* toggle = new DetailToggleLink(
                isExpanded(i), [this, i] { toggleExpanded(i); }, box);
            toggle->setObjectName(QStringLiteral("detailToggle_%1").arg(i));
            text->addWidget(toggle);
        }
        rowLayout->addLayout(text, 1);
        auto* chip = new KeepChip(
            kept, [this, i] { toggleKeep(i); }, box);
        chip->setObjectName(QStringLiteral("keepChip_%1").arg(i));
        rowLayout->addWidget(chip, 0, Qt::AlignVCenter);
        if (!kept) {
            auto* faded = new QGraphicsOpacityEffect(box);
            faded->setOpacity(0.45);
            box->setGraphicsEffect(faded);
        }
        layout->addWidget(box);
        if (isExpanded(i) && !row.detailItems.isEmpty())
            layout->addWidget(new BatchDetailSection(row.detailItems, i % 2 == 1, _rowsBox));
    }
}

void BatchProposalTable::toggleExpanded(qsizetype position)
{
    if (position < 0 || position >= _rows.size())
        return;
    if (!_expanded.remove(position))
        _expanded.insert(position);
    rebuildRows();
}

PlatformMarks::PlatformMarks(const QStringList& platforms, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("platformMarks"));
    for (const QString& platform : platforms) {
        if (isKnownProviderIconKey(platform))
            _shown.append(platform);
    }
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize PlatformMarks::sizeHint() const
{
    if (_shown.isEmpty())
        return QSize(0, 0);
    return QSize(int(_shown.size()) * 14 + int(_shown.size() - 1) * 6, 14);
}

void PlatformMarks::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = AppTheme::txtSecondary(this);
    qreal left = 0;
    for (const QString& platform : _shown) {
        ProviderIcons::paint(painter, QRectF(left, 0, 14, 14), platform, colour);
        left += 14 + 6;
    }
}
