#include "features/reports/report_page_parts.h"

#include "data/reports/report_lists.h"
#include "ui/kit/circular_loader.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace report_parts {

KitLabel* label(const QString& text, const TextSpec& spec, ThemeColor role, int maxLines)
{
    auto* l = new KitLabel(text, spec);
    l->setInk(ink(role));
    if (maxLines > 0)
        l->setMaxLines(maxLines);
    return l;
}

QWidget* columnHost(QVBoxLayout** column, int spacing)
{
    auto* host = new QWidget;
    auto* c = new QVBoxLayout(host);
    c->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(host, c, spacing);
    *column = c;
    return host;
}

PrimaryButton* busyButton(const QString& label, bool busy)
{
    auto* button = new PrimaryButton(busy ? QString() : label);
    button->setFillWidth(true);
    button->setEnabled(!busy);
    if (busy) {
        static constexpr CircularLoaderStyle white { 18, 2, AppTheme::inkOnFill, 1200 };
        auto* spinner = new CircularLoader(button, white);
        auto* centre = new QHBoxLayout(button);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(spinner, 0, Qt::AlignCenter);
    }
    return button;
}

QWidget* pageBody(QVBoxLayout** column)
{
    QWidget* host = columnHost(column, 0);
    Zoom::setMargins(host, *column, 16, 12, 16, 24);
    return host;
}

QWidget* highlightChips(const QList<ReportHighlight>& highlights)
{
    auto* host = new QWidget;
    auto* flow = new KitFlowLayout(host, 8, 8);
    for (const ReportHighlight& h : highlights) {
        auto* chip = new ElegantCard(softBox);
        auto* line = new QWidget;
        auto* r = new QHBoxLayout(line);
        r->setContentsMargins(0, 0, 0, 0);
        r->setSpacing(0);
        r->addWidget(label(h.label + QStringLiteral(": "), KitText::captionLight, &AppTheme::txtTertiary));
        r->addWidget(label(h.value, KitText::captionSemiBold));
        chip->setChild(line);
        flow->addWidget(chip);
    }
    return host;
}

QWidget* skeletonCards(int count, int lines)
{
    QVBoxLayout* c = nullptr;
    QWidget* host = columnHost(&c, 20);
    static const qreal widths[] = { 0.4, 0.75, 0.55, 0.9 };
    for (int i = 0; i < count; ++i) {
        auto* card = new ElegantCard(CardStyles::standard);
        QVBoxLayout* inner = nullptr;
        QWidget* body = columnHost(&inner, 10);
        for (int line = 0; line < lines; ++line) {
            auto* bar = new ShimmerLoader(line == 0 ? 16 : 12);
            bar->setBorderRadius(4);
            bar->setBlockWidth(widths[line % 4] * 560);
            inner->addWidget(bar);
        }
        card->setChild(body);
        c->addWidget(card);
    }
    c->addStretch(1);
    return host;
}

LoadFaces* reportFaces(QWidget* content, QWidget* loading)
{
    auto* faces = new LoadFaces(content);
    if (loading)
        faces->setLoadingFace(loading);
    faces->setRetryStyle(LoadFaces::RetryStyle::text);
    return faces;
}

WaitingFace::WaitingFace()
    : _heading(label(QString(), KitText::title))
    , _text(label(QString(), KitText::small, &AppTheme::txtTertiary))
{
    auto* c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, c, 8);
    Zoom::addSpacing(this, c, 48);
    c->addWidget(new CircularLoader, 0, Qt::AlignHCenter);
    for (KitLabel* line : { _heading, _text }) {
        line->setAlignment(Qt::AlignHCenter);
        line->hide();
        c->addWidget(line);
    }
    c->addStretch(1);
}

void WaitingFace::setLines(const QString& heading, const QString& text)
{
    _heading->setText(heading);
    _heading->setVisible(!heading.isEmpty());
    _text->setText(text);
    _text->setVisible(!text.isEmpty());
}

void KeyedRows::sync(const QList<Row>& rows)
{
    QHash<QString, QPointer<QWidget>> kept;
    QHash<QString, int> seen;
    QList<std::pair<QWidget*, Qt::Alignment>> order;
    for (const Row& row : rows) {
        // Rows that say the same thing twice each keep their own widget.
        const QString key = row.key + QLatin1Char('#') + QString::number(seen[row.key]++);
        QPointer<QWidget> widget = _rows.take(key);
        if (!widget)
            widget = row.build();
        kept.insert(key, widget);
        order.append({ widget.data(), row.alignment });
    }
    for (const QPointer<QWidget>& gone : std::as_const(_rows)) {
        if (gone) {
            gone->hide();
            gone->deleteLater();
        }
    }
    _rows = kept;
    while (QLayoutItem* item = _column->takeAt(0))
        delete item; // the widgets stay, laid out again below
    for (const auto& [widget, alignment] : order)
        _column->addWidget(widget, 0, alignment);
    _column->addStretch(1);
}

void setContent(QVBoxLayout* layout, QWidget* widget, bool topAligned)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    if (widget)
        layout->addWidget(widget);
    if (topAligned)
        layout->addStretch(1); // extra height stays below the content
}

QList<QPointer<QWidget>> pdfAndRefreshActions(bool pdf, KitIcon downloadIcon, const QObject* alive,
    std::function<void()> download, std::function<void()> refresh)
{
    QList<QPointer<QWidget>> actions;
    const QPointer<const QObject> guard(alive);
    const auto button = [&actions, guard](KitIcon icon, const QString& tooltip, std::function<void()> call) {
        auto* b = new ElegantIconButton(icon, tooltip);
        QObject::connect(b, &ElegantIconButton::activated, b, [guard, call = std::move(call)] {
            if (guard)
                call();
        });
        actions << b;
    };
    if (pdf)
        button(downloadIcon, QStringLiteral("Download PDF"), std::move(download));
    button(KitIcon::refresh, QStringLiteral("Refresh"), std::move(refresh));
    return actions;
}

} // namespace report_parts
