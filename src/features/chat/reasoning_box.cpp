#include "features/chat/reasoning_box.h"

#include "features/chat/reply_text_parts.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/shimmer_text.h"
#include "ui/markdown/unified_markdown_widget.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int timelineEntranceMs = 180;
constexpr int timelinePanelFadeMs = 200;
constexpr int timelineDetailsFadeMs = 180;
// A row coming in starts this share of its own height below its place.
constexpr qreal timelineEntranceRise = 0.3;
constexpr int reasoningSourceLines = 2;

constexpr TextSpec reasoningQuietSpec { 13, 400, 0.1, 1.4 };
constexpr TextSpec reasoningRowSpec { 12.5, 400, 0.1, 1.4 };
constexpr int reasoningIconColumn = 20;
constexpr int reasoningQuietHeight = 24;
constexpr int reasoningRowHeight = 22;
constexpr TextSpec reasoningCaptionSpec { 11, 500, 0.3, 1.3 };
constexpr TextSpec reasoningDigestSpec { 12, 400, 0, 1.4, false, true };
constexpr int reasoningDigestMaxHeight = 90;
constexpr int reasoningGlyphSize = 10;

// Fades `widget` in (ease-out) through an opacity effect that lives only
// while it comes in: it draws the widget through an offscreen copy.
void reasoningFadeIn(QWidget* widget, int ms)
{
    if (widget->graphicsEffect())
        return;
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0.0);
    widget->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(ms);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<QWidget> target(widget);
    QObject::connect(fade, &QPropertyAnimation::finished, widget, [target, effect] {
        // Not from inside the effect's own animation.
        QMetaObject::invokeMethod(
            target,
            [target, effect] {
                if (target && target->graphicsEffect() == effect)
                    target->setGraphicsEffect(nullptr);
            },
            Qt::QueuedConnection);
    });
    fade->start();
}

// A column's height at `width`, also when nothing in it wraps.
int reasoningColumnHeight(const QLayout* column, int width)
{
    return column->hasHeightForWidth() ? column->totalHeightForWidth(width)
                                       : column->totalSizeHint().height();
}

std::function<QDateTime()>& reasoningClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime reasoningNow()
{
    return reasoningClock() ? reasoningClock()() : QDateTime::currentDateTime();
}

KitIcon reasoningIconFor(const QString& name)
{
    static const QHash<QString, char32_t> table = {
        { QStringLiteral("thinking"), 0xE412 },
        { QStringLiteral("search"), 0xE151 },
        { QStringLiteral("social"), 0xE0EF },
        { QStringLiteral("profile"), 0xE461 },
        { QStringLiteral("team"), 0xE1A4 },
        { QStringLiteral("post"), 0xE152 },
        { QStringLiteral("calendar"), 0xE063 },
        { QStringLiteral("analytics"), 0xE2A3 },
        { QStringLiteral("task"), 0xE4C3 },
        { QStringLiteral("contact"), 0xE116 },
        { QStringLiteral("news"), 0xE348 },
        { QStringLiteral("settings"), 0xE154 },
    };
    return static_cast<KitIcon>(table.value(name, 0xE154));
}

} // namespace

// The one line of the box: live (shimmering) or settled text and, when the
// box unfolds, a chevron; the whole row takes the click.
class ReasoningQuietRow : public KitWidget, public SelectableTextSource {
public:
    explicit ReasoningQuietRow(ReasoningBox* box)
        : KitWidget(box)
        , _box(box)
    {
        _shimmer = new ShimmerText({}, this);
        _shimmer->setTextSpec(reasoningQuietSpec);
        _shimmer->hide();
        setFixedHeight(px(reasoningQuietHeight));
    }

    void setState(const QString& text, bool live, bool expandable, bool expanded)
    {
        const bool same
            = text == _text && live == _live && expandable == _expandable && expanded == _expanded;
        _text = text;
        _live = live;
        _expandable = expandable;
        _expanded = expanded;
        setClickable(expandable);
        setCursor(expandable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        _shimmer->setVisible(live);
        if (live)
            _shimmer->setText(text);
        placeShimmer();
        // The box sets its state at every update of a live reply, mostly
        // unchanged; a change repaints the span the row paints, its text and
        // chevron, not the empty rest of its width.
        if (same)
            return;
        const int paintedBefore = _paintedWidth;
        _paintedWidth = paintedWidth();
        update(0, 0, std::max(paintedBefore, _paintedWidth), height());
    }
    QString text() const { return _text; }
    QList<Text> selectableTexts() const override
    {
        const qreal line = KitPaint::lineHeight(this, reasoningQuietSpec);
        return { Text { _text, reasoningQuietSpec, QPointF(0, (height() - line) / 2), textRoom(), 1 } };
    }

protected:
    void resizeEvent(QResizeEvent*) override { placeShimmer(); }
    void clicked() override
    {
        if (_expandable)
            _box->toggleExpanded();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal line = KitPaint::lineHeight(this, reasoningQuietSpec);
        const qreal y = (height() - line) / 2;
        if (!_live)
            KitPaint::drawText(painter, this, reasoningQuietSpec, _text, QPointF(0, y), textRoom(),
                AppTheme::txtTertiary(this), 1);
        if (_expandable) {
            const qreal chevron = chevronSize();
            const QRectF icon(textUsed() + pxf(4), (height() - chevron) / 2, chevron, chevron);
            KitIcons::paint(painter, icon, _expanded ? KitIcon::chevronUp : KitIcon::chevronDown,
                AppTheme::txtTertiary(this));
        }
        _paintedWidth = paintedWidth();
    }

private:
    qreal chevronSize() const { return _expandable ? pxf(14) : 0; }
    // The width the text may take, left of the chevron.
    qreal textRoom() const { return std::max<qreal>(0, width() - chevronSize() - pxf(4)); }
    // The width the text takes; the chevron follows it.
    qreal textUsed() const
    {
        return std::min(textRoom(), KitPaint::textWidth(this, reasoningQuietSpec, _text));
    }
    // How far from the left the row paints (its settled text and chevron),
    // with a few pixels for the glyphs' and the chevron's antialiased edges.
    int paintedWidth() const
    {
        const qreal chevron = _expandable ? pxf(4) + chevronSize() : 0;
        return std::min(width(), int(std::ceil(textUsed() + chevron + pxf(4))));
    }

    void placeShimmer()
    {
        const int chevron = _expandable ? px(18) : 0;
        const int w = std::max(0,
            std::min(width() - chevron, int(KitPaint::textWidth(this, reasoningQuietSpec, _text)) + px(2)));
        const int h = _shimmer->heightForWidth(w);
        _shimmer->setGeometry(0, (height() - h) / 2, w, h);
    }

    ReasoningBox* _box;
    ShimmerText* _shimmer;
    QString _text;
    bool _live = false;
    bool _expandable = false;
    bool _expanded = false;
    // paintedWidth() as the row was last painted: what a change repaints
    // over, whatever size and zoom it was painted at.
    int _paintedWidth = 0;
};

// A digest value: monospace text that scrolls inside at most 90 pixels.
class ReasoningDigestValue : public QScrollArea {
public:
    ReasoningDigestValue(const QString& value, QWidget* parent)
        : QScrollArea(parent)
        , _text(new KitLabel(value, reasoningDigestSpec, ink(&AppTheme::warmTextBodyClr)))
    {
        setObjectName(QStringLiteral("digestValue"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        setWidget(_text);
        _text->setAutoFillBackground(false); // setWidget() turned it on
        // A thin bar without arrows, as the markdown's code boxes have.
        const QColor handle = AppTheme::withAlpha(AppTheme::txtSecondary(this), 0.35);
        verticalScrollBar()->setStyleSheet(
            QStringLiteral("QScrollBar:vertical{background:transparent;width:%1px;margin:0;border:none;}"
                           "QScrollBar::handle:vertical{background:%2;border-radius:%3px;min-height:16px;}"
                           "QScrollBar::add-line,QScrollBar::sub-line{width:0;height:0;}"
                           "QScrollBar::add-page,QScrollBar::sub-page{background:transparent;}")
                .arg(ZoomScope::px(this, 6))
                .arg(handle.name(QColor::HexArgb))
                .arg(ZoomScope::px(this, 3)));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        return std::min(_text->heightForWidth(width), ZoomScope::px(this, reasoningDigestMaxHeight));
    }
    QSize sizeHint() const override { return { 200, heightForWidth(300) }; }
    QSize minimumSizeHint() const override { return { 0, 0 }; }

private:
    KitLabel* _text;
};

// A settled step's digest on a muted panel: the request and the result (a
// caption over the value), how long it took, and one line per progress
// source with its status glyph.
class ReasoningDigestBlock : public KitWidget {
public:
    ReasoningDigestBlock(const ThinkingStep& step, bool settled, QWidget* parent)
        : KitWidget(parent)
    {
        setObjectName(QStringLiteral("digestBlock"));
        _column = new QVBoxLayout(this);
        _column->setContentsMargins(px(10), px(8), px(10), px(8));
        _column->setSpacing(px(4));
        if (step.argsDigest && !step.argsDigest->isEmpty())
            addDigestLine(QStringLiteral("Request"), *step.argsDigest);
        if (step.resultDigest && !step.resultDigest->isEmpty())
            addDigestLine(QStringLiteral("Result"), *step.resultDigest);
        if (step.durationMs) {
            _column->addWidget(
                new KitLabel(QStringLiteral("Took ") + reasoning_text::formatDurationMs(*step.durationMs),
                    reasoningCaptionSpec, ink(&AppTheme::warmTextMutedClr, 0.6), this));
        }
        for (const Json& source : step.progressSources)
            addSourceLine(source, settled);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool isEmpty() const { return _column->count() == 0; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return reasoningColumnHeight(layout(), width); }
    QSize sizeHint() const override { return { px(200), heightForWidth(px(300)) }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(KitPaint::roundedRect(QRectF(rect()), pxf(8)),
            AppTheme::withAlpha(AppTheme::warmSurfaceMutedClr(this), 0.6));
    }

private:
    void addDigestLine(const QString& caption, const QString& value)
    {
        _column->addWidget(
            new KitLabel(caption, reasoningCaptionSpec, ink(&AppTheme::warmTextMutedClr), this));
        _column->addWidget(new ReasoningDigestValue(value, this));
    }
    void addSourceLine(const Json& source, bool settled)
    {
        auto* line = new QWidget(this);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(px(6));
        const std::optional<QString> status = reasoning_text::sourceLineStatus(source);
        const KitInk muted = ink(&AppTheme::warmTextMutedClr, 0.5);
        QWidget* glyph = nullptr;
        if (!status && !settled) {
            auto* spinner = new CircularLoader(line, CircularLoaderStyle { reasoningGlyphSize, 1.2 });
            spinner->setColour(muted.resolve(this));
            glyph = spinner;
        } else if (!status) {
            glyph = new QWidget(line);
            glyph->setFixedSize(px(reasoningGlyphSize), px(reasoningGlyphSize));
        } else {
            const bool error = *status == QLatin1String("error");
            glyph = new KitIconView(error ? KitIcon::close : KitIcon::check, reasoningGlyphSize,
                error ? muted : ink(&AppTheme::warmTextMutedClr), line);
        }
        row->addWidget(glyph, 0, Qt::AlignVCenter);
        const bool failed = status && *status == QLatin1String("error");
        auto* text = new KitLabel(reasoning_text::sourceLineText(source), reasoningDigestSpec,
            failed ? ink(&AppTheme::warmTextMutedClr, 0.6) : ink(&AppTheme::warmTextBodyClr), line);
        text->setMaxLines(1);
        row->addWidget(text, 1);
        _column->addWidget(line);
    }

    QVBoxLayout* _column;
};

// One row of the unfolded timeline: an icon, one line, and for reasoning,
// batches and steps with details a chevron that shows them below.
class ReasoningTimelineRow : public KitWidget, public SelectableTextSource {
public:
    explicit ReasoningTimelineRow(QWidget* parent)
        : KitWidget(parent)
    {
        // The details sit under the line, placed by hand: a layout of the
        // row's own would answer for its height instead of heightForWidth().
        _details = new QWidget(this);
        _detailsColumn = new QVBoxLayout(_details);
        _detailsColumn->setContentsMargins(0, 0, 0, px(4));
        _detailsColumn->setSpacing(px(2));
        _details->hide();
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void setEntry(const reasoning_text::TimelineEntry& entry, bool live)
    {
        using Kind = reasoning_text::TimelineEntry::Kind;
        _entry = entry;
        _live = live;
        switch (entry.kind) {
        case Kind::reasoning:
            _icon = reasoningIconFor(QStringLiteral("thinking"));
            _title = reasoning_text::firstLine(entry.text);
            _expandable = true;
            break;
        case Kind::soloStep: {
            const ThinkingStep& step = entry.steps.first();
            _icon = reasoningIconFor(step.icon.value_or(QStringLiteral("settings")));
            _title = step.message;
            _expandable = reasoning_text::hasDigest(step);
            // A step still running spins while the reply is live.
            showSpinner(live && reasoning_text::isInFlight(step));
            break;
        }
        case Kind::batch: {
            bool inFlight = false;
            for (const ThinkingStep& step : entry.steps)
                inFlight = inFlight || reasoning_text::isInFlight(step);
            _icon = reasoningIconFor(QStringLiteral("settings"));
            _title = live && inFlight ? reasoning_text::liveBatchLabel(entry.steps)
                                      : reasoning_text::settledBatchLabel(entry.steps);
            _expandable = true;
            // A live batch shows that it works on.
            showSpinner(live && inFlight);
            break;
        }
        }
        placeSpinner();
        setClickable(_expandable);
        if (_expanded)
            fillDetails();
        updateGeometry();
        update();
    }
    // Every row but the last of its list has the connector.
    void setConnector(bool connector)
    {
        if (_connector == connector)
            return;
        _connector = connector;
        update();
    }
    // A source log row: up to two lines, the latest source's shimmering
    // while the reply is live.
    void setSourceRow(const QString& text, bool shimmer)
    {
        _sourceRow = true;
        _icon = reasoningIconFor(QStringLiteral("settings"));
        _title = text;
        _expandable = false;
        setClickable(false);
        if (shimmer && !_shimmer) {
            _shimmer = new ShimmerText({}, this);
            _shimmer->setObjectName(QStringLiteral("sourceShimmer"));
            _shimmer->setTextSpec(reasoningRowSpec);
            _shimmer->setMaxLines(reasoningSourceLines);
            _shimmer->setColour(ink(&AppTheme::warmTextMutedClr));
        }
        if (_shimmer) {
            _shimmer->setText(text);
            _shimmer->setVisible(shimmer);
            placeShimmer();
        }
        updateGeometry();
        update();
    }
    bool isShimmering() const { return _shimmer && !_shimmer->isHidden(); }
    // A row that joins a live timeline fades in and rises from 30 % of its
    // height below its place.
    void enter()
    {
        if (!_entrance)
            _entrance = new KitAnimation(this, 0.0);
        _entrance->jumpTo(0.0);
        _entrance->animateTo(1.0, timelineEntranceMs);
    }
    qreal entrance() const { return _entrance ? _entrance->value() : 1.0; }

    QList<Text> selectableTexts() const override
    {
        const qreal line = KitPaint::lineHeight(this, reasoningRowSpec);
        return { Text { _title, reasoningRowSpec,
            QPointF(pxf(reasoningIconColumn), (pxf(reasoningRowHeight) - line) / 2), titleWidth(),
            _sourceRow ? reasoningSourceLines : 1 } };
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        if (_sourceRow) {
            const qreal line = KitPaint::lineHeight(this, reasoningRowSpec);
            const qreal text = KitPaint::measureText(
                this, reasoningRowSpec, _title, titleWidthAt(width), reasoningSourceLines)
                                   .height();
            return std::max(px(reasoningRowHeight), int(std::ceil(pxf(reasoningRowHeight) - line + text)));
        }
        const int line = px(reasoningRowHeight);
        if (_details->isHidden())
            return line;
        return line + reasoningColumnHeight(_detailsColumn, std::max(0, width - px(reasoningIconColumn)));
    }
    QSize sizeHint() const override { return { px(200), heightForWidth(px(300)) }; }

protected:
    bool event(QEvent* event) override
    {
        // The details changed their size: this row's height follows.
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            placeDetails();
        }
        return KitWidget::event(event);
    }
    void resizeEvent(QResizeEvent*) override
    {
        placeDetails();
        placeSpinner();
        placeShimmer();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // A batch unfolds from its label line only, not from its listed steps.
        if (_entry.kind == reasoning_text::TimelineEntry::Kind::batch && !_sourceRow
            && event->position().y() >= pxf(reasoningRowHeight)) {
            event->ignore();
            return;
        }
        KitWidget::mousePressEvent(event);
    }
    void clicked() override
    {
        if (!_expandable)
            return;
        _expanded = !_expanded;
        if (_expanded)
            fillDetails();
        _details->setVisible(_expanded);
        if (_expanded)
            reasoningFadeIn(_details, timelineDetailsFadeMs);
        updateGeometry();
        placeDetails();
        update();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (const qreal shown = entrance(); shown < 1.0) {
            painter.setOpacity(shown);
            painter.translate(0, timelineEntranceRise * height() * (1.0 - shown));
        }
        const QColor muted = AppTheme::withAlpha(AppTheme::warmTextMutedClr(this), 0.45);
        const qreal rowH = pxf(reasoningRowHeight);
        const qreal iconSize = pxf(13);
        KitIcons::paint(painter, QRectF(0, (rowH - iconSize) / 2, iconSize, iconSize), _icon, muted);
        if (_connector) {
            // A tick under the icon leads to the next row.
            painter.setPen(QPen(AppTheme::withAlpha(AppTheme::warmBorderSubtleClr(this), 0.5), pxf(1)));
            const qreal x = iconSize / 2;
            painter.drawLine(QPointF(x, (rowH + iconSize) / 2 + pxf(1)), QPointF(x, height()));
        }
        const qreal chevron = _expandable ? pxf(12) : 0;
        const qreal glyph = statusGlyphWidth();
        const qreal textW = titleWidth();
        const qreal line = KitPaint::lineHeight(this, reasoningRowSpec);
        if (!isShimmering())
            KitPaint::drawText(painter, this, reasoningRowSpec, _title,
                QPointF(pxf(reasoningIconColumn), (rowH - line) / 2), textW, AppTheme::warmTextMutedClr(this),
                _sourceRow ? reasoningSourceLines : 1);
        qreal x = pxf(reasoningIconColumn)
            + std::min(textW, KitPaint::textWidth(this, reasoningRowSpec, _title)) + pxf(4);
        if (glyph > 0) {
            const ThinkingStep& step = _entry.steps.first();
            const bool error = step.status == QLatin1String("error");
            if (!reasoning_text::isInFlight(step) || error)
                KitIcons::paint(painter, QRectF(x, (rowH - pxf(11)) / 2, pxf(11), pxf(11)),
                    error ? KitIcon::close : KitIcon::check, AppTheme::warmTextMutedClr(this));
            x += glyph;
        }
        if (_expandable)
            KitIcons::paint(painter, QRectF(x, (rowH - chevron) / 2, chevron, chevron),
                _expanded ? KitIcon::chevronUp : KitIcon::chevronDown, muted);
    }

private:
    void showSpinner(bool spinning)
    {
        if (spinning && !_spinner) {
            _spinner = new CircularLoader(this, CircularLoaderStyle { reasoningGlyphSize, 1.2 });
            _spinner->setObjectName(_entry.kind == reasoning_text::TimelineEntry::Kind::batch
                    ? QStringLiteral("batchSpinner")
                    : QStringLiteral("stepSpinner"));
            _spinner->setColour(AppTheme::withAlpha(AppTheme::warmTextMutedClr(this), 0.5));
        }
        if (_spinner)
            _spinner->setVisible(spinning);
    }
    void placeShimmer()
    {
        if (!_shimmer || _shimmer->isHidden())
            return;
        const qreal line = KitPaint::lineHeight(this, reasoningRowSpec);
        const int w = int(titleWidth());
        _shimmer->setGeometry(px(reasoningIconColumn), int(std::round((pxf(reasoningRowHeight) - line) / 2)),
            w, _shimmer->heightForWidth(w));
    }
    void placeSpinner()
    {
        if (!_spinner || _spinner->isHidden())
            return;
        const int size = px(reasoningGlyphSize);
        const qreal x = pxf(reasoningIconColumn)
            + std::min(titleWidth(), KitPaint::textWidth(this, reasoningRowSpec, _title)) + pxf(4);
        _spinner->setGeometry(int(std::round(x)), (px(reasoningRowHeight) - size) / 2, size, size);
    }
    void placeDetails()
    {
        if (_details->isHidden())
            return;
        const int left = px(reasoningIconColumn);
        const int top = px(reasoningRowHeight);
        _details->setGeometry(left, top, std::max(0, width() - left), std::max(0, height() - top));
    }
    qreal titleWidth() const { return titleWidthAt(width()); }
    qreal titleWidthAt(int width) const
    {
        const qreal chevron = _expandable ? pxf(12) : 0;
        return std::max<qreal>(0, width - pxf(reasoningIconColumn) - chevron - statusGlyphWidth() - pxf(8));
    }
    qreal statusGlyphWidth() const
    {
        const bool soloGlyph
            = _entry.kind == reasoning_text::TimelineEntry::Kind::soloStep && !_entry.steps.isEmpty();
        return soloGlyph || (_spinner && !_spinner->isHidden()) ? pxf(15) : 0;
    }
    void clearDetails()
    {
        while (QLayoutItem* item = _detailsColumn->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        _children.clear();
    }
    // A batch lists its steps as rows of their own (icon, connector, status,
    // digest), each keeping its unfolded state by identity while the reply
    // streams on; they do not come in.
    void fillChildren()
    {
        QHash<QString, QPointer<ReasoningTimelineRow>> kept;
        while (QLayoutItem* item = _detailsColumn->takeAt(0)) {
            auto* row = dynamic_cast<ReasoningTimelineRow*>(item->widget());
            if (!row || _children.key(row).isEmpty())
                delete item->widget();
            delete item;
        }
        for (qsizetype i = 0; i < _entry.steps.size(); ++i) {
            const ThinkingStep& step = _entry.steps.at(i);
            QString identity = QStringLiteral("child_") + step.toolCallId.value_or(step.message);
            for (int n = 1; kept.contains(identity); ++n)
                identity = QStringLiteral("child_") + step.toolCallId.value_or(step.message)
                    + QLatin1Char('#') + QString::number(n);
            ReasoningTimelineRow* child = _children.value(identity);
            if (!child) {
                child = new ReasoningTimelineRow(_details);
                child->setObjectName(identity);
            }
            reasoning_text::TimelineEntry solo;
            solo.kind = reasoning_text::TimelineEntry::Kind::soloStep;
            solo.round = _entry.round;
            solo.steps = { step };
            solo.identity = identity;
            child->setEntry(solo, _live);
            child->setConnector(i + 1 < _entry.steps.size());
            _detailsColumn->addWidget(child);
            child->show();
            kept.insert(identity, child);
        }
        for (auto it = _children.begin(); it != _children.end(); ++it) {
            if (!kept.contains(it.key()) && it.value())
                it.value()->deleteLater();
        }
        _children = kept;
    }
    void addLine(const QString& text, bool mono = false)
    {
        TextSpec spec = reasoningRowSpec;
        spec.mono = mono;
        auto* label = new KitLabel(text, spec, ink(&AppTheme::warmTextMutedClr), _details);
        _detailsColumn->addWidget(label);
    }
    void fillDetails()
    {
        using Kind = reasoning_text::TimelineEntry::Kind;
        if (_entry.kind == Kind::batch) {
            fillChildren();
            return;
        }
        clearDetails();
        if (_entry.kind == Kind::reasoning) {
            if (_live) {
                addLine(_entry.text);
            } else {
                auto* markdown
                    = new UnifiedMarkdownWidget(_entry.text, MarkdownWidgetVariant::reasoning, _details);
                markdown->setTextColor(AppTheme::warmTextMutedClr(this));
                _detailsColumn->addWidget(markdown);
            }
            return;
        }
        for (const ThinkingStep& step : _entry.steps) {
            if (_entry.kind == Kind::soloStep) {
                auto* block = new ReasoningDigestBlock(step, !_live, _details);
                if (block->isEmpty())
                    delete block;
                else
                    _detailsColumn->addWidget(block);
            }
        }
    }

    reasoning_text::TimelineEntry _entry;
    bool _live = false;
    KitIcon _icon = KitIcon::none;
    QString _title;
    bool _expandable = false;
    bool _expanded = false;
    QWidget* _details;
    QVBoxLayout* _detailsColumn;
    KitAnimation* _entrance = nullptr;
    CircularLoader* _spinner = nullptr;
    ShimmerText* _shimmer = nullptr;
    bool _sourceRow = false;
    bool _connector = false;
    QHash<QString, QPointer<ReasoningTimelineRow>> _children; // a batch's step rows
};

void ReasoningBox::setClockForTesting(std::function<QDateTime()> clock)
{
    reasoningClock() = std::move(clock);
}

ReasoningBox::ReasoningBox(QWidget* parent)
    : KitWidget(parent)
{
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, px(4));
    _column->setSpacing(0);
    _quiet = new ReasoningQuietRow(this);
    _column->addWidget(_quiet);
    _panel = new QWidget(this);
    _panel->setObjectName(QStringLiteral("timelinePanel"));
    _panelColumn = new QVBoxLayout(_panel);
    _panelColumn->setContentsMargins(0, px(2), 0, px(4));
    _panelColumn->setSpacing(0);
    _column->addWidget(_panel);
    _panel->hide();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

ReasoningBox::~ReasoningBox() = default;

void ReasoningBox::setInputs(reasoning_text::Inputs inputs)
{
    const bool wasLive = _inputs.isLive();
    _inputs = std::move(inputs);
    const bool live = _inputs.isLive();
    if (!wasLive && live)
        startElapsed();
    if (wasLive && !live) {
        stopElapsed();
        _expanded = false;
    }
    // A box made live starts its clock at once.
    if (live && !_start)
        startElapsed();
    rebuildTimeline();
}

bool ReasoningBox::isTicking() const
{
    return _ticker && _ticker->isActive();
}

void ReasoningBox::toggleExpanded()
{
    if (!isExpandable())
        return;
    _expanded = !_expanded;
    rebuildTimeline();
}

QString ReasoningBox::quietText() const
{
    return reasoning_text::quietRowText(_inputs, elapsedSeconds());
}

QStringList ReasoningBox::rowIdentities() const
{
    QStringList ids;
    if (!_expanded)
        return ids;
    for (int i = 0; i < _panelColumn->count(); ++i) {
        if (auto* row = _panelColumn->itemAt(i)->widget())
            ids << row->objectName();
    }
    return ids;
}

QStringList ReasoningBox::enteringRows() const
{
    QStringList ids;
    for (auto it = _rows.begin(); it != _rows.end(); ++it) {
        if (it.value() && it.value()->entrance() < 1.0)
            ids << it.key();
    }
    return ids;
}

int ReasoningBox::heightForWidth(int width) const
{
    return reasoningColumnHeight(_column, width);
}

QSize ReasoningBox::sizeHint() const
{
    return { px(300), heightForWidth(px(300)) };
}

void ReasoningBox::startElapsed()
{
    if (!_start)
        _start = reasoningNow();
    if (!_ticker) {
        _ticker = new QTimer(this);
        _ticker->setInterval(1000);
        connect(_ticker, &QTimer::timeout, this, &ReasoningBox::tick);
    }
    _ticker->start();
}

void ReasoningBox::stopElapsed()
{
    if (_ticker)
        _ticker->stop();
    _start.reset();
}

std::optional<qint64> ReasoningBox::elapsedSeconds() const
{
    if (!_start || !_inputs.isLive())
        return std::nullopt;
    return _start->msecsTo(reasoningNow()) / 1000;
}

void ReasoningBox::tick()
{
    _quiet->setState(quietText(), _inputs.isLive(), isExpandable(), _expanded);
}

void ReasoningBox::rebuildTimeline()
{
    const bool live = _inputs.isLive();
    _quiet->setState(quietText(), live, isExpandable(), _expanded);
    const bool showPanel = _expanded && isExpandable();
    if (!showPanel) {
        if (_panel->isVisible()) {
            _panel->hide();
            updateGeometry();
        }
        return;
    }
    // Rows keep their own unfolded state by identity across updates.
    const bool panelWasShown = !_panel->isHidden();
    QHash<QString, QPointer<ReasoningTimelineRow>> kept;
    while (QLayoutItem* item = _panelColumn->takeAt(0))
        delete item;
    auto rowFor = [&](const QString& identity, bool animates) {
        ReasoningTimelineRow* row = _rows.value(identity);
        if (!row) {
            row = new ReasoningTimelineRow(_panel);
            row->setObjectName(identity);
            // Rows that arrive while the reply is live come in; a timeline opened later just shows.
            if (animates && panelWasShown)
                row->enter();
        }
        kept.insert(identity, row);
        _panelColumn->addWidget(row);
        row->show();
        return row;
    };
    const QList<reasoning_text::TimelineEntry> entries = reasoning_text::timelineEntries(_inputs.rounds);
    if (entries.isEmpty()) {
        // While live, the rows of the latest source come in and shimmer.
        const std::optional<qsizetype> latest = reasoning_text::latestSourceIndex(_inputs.sources);
        const std::optional<QString> latestKey
            = latest ? reasoning_text::sourceKey(_inputs.sources.at(*latest)) : std::nullopt;
        for (qsizetype i = 0; i < _inputs.sources.size(); ++i) {
            const Json& source = _inputs.sources.at(i);
            const std::optional<QString> key = reasoning_text::sourceKey(source);
            const bool current = live && (key ? key == latestKey : latest == i && !latestKey);
            rowFor(QStringLiteral("source_log_") + key.value_or(QString::number(i)), current)
                ->setSourceRow(reasoning_text::sourceRowText(source), current);
        }
    } else {
        for (const reasoning_text::TimelineEntry& entry : entries)
            rowFor(entry.identity, reasoning_text::entryAnimatesIn(entry, live))->setEntry(entry, live);
    }
    for (int i = 0; i < _panelColumn->count(); ++i) {
        if (auto* row = static_cast<ReasoningTimelineRow*>(_panelColumn->itemAt(i)->widget()))
            row->setConnector(i + 1 < _panelColumn->count());
    }
    for (auto it = _rows.begin(); it != _rows.end(); ++it) {
        if (!kept.contains(it.key()) && it.value())
            it.value()->deleteLater();
    }
    _rows = kept;
    if (!panelWasShown)
        reasoningFadeIn(_panel, timelinePanelFadeMs);
    _panel->show();
    updateGeometry();
}
