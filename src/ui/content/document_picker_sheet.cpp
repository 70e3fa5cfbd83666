#include "ui/content/document_picker_sheet.h"

#include "base/async.h"
#include "data/core/format_utils.h"
#include "net/error_translator.h"
#include "ui/content/content_fonts.h"
#include "ui/content/framed_dialog.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/load_faces.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kChipMs = 80;
constexpr int kRowHoverMs = 80;
const QStringList kFormatGroups { QStringLiteral("documents"), QStringLiteral("data") };

struct KindChipSpec {
    const char* kind;
    const char* label;
};
constexpr KindChipSpec kKindChips[] = { { "markdown", "Markdown" }, { "csv", "CSV" }, { "xlsx", "Excel" } };

using ContentFonts::pixelFont;

KitIcon kindIcon(const QString& kind)
{
    if (kind == QLatin1String("csv"))
        return KitIcon::hash;
    if (kind == QLatin1String("xlsx"))
        return KitIcon::barChart;
    return KitIcon::fileText;
}

} // namespace

// ---- DocumentKindChip ------------------------------------------------------

DocumentKindChip::DocumentKindChip(const QString& kind, const QString& label, QWidget* parent)
    : KitWidget(parent)
    , _kind(kind)
    , _label(label)
    , _selection(new KitAnimation(this))
{
    setClickable(true);
    setObjectName(QStringLiteral("kindChip_") + kind);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DocumentKindChip::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    _selection->animateTo(selected ? 1.0 : 0.0, kChipMs);
}

QSize DocumentKindChip::sizeHint() const
{
    const QFontMetrics fm(pixelFont(12, QFont::DemiBold));
    const int spacing = qRound(0.6 * _label.size());
    return QSize(fm.horizontalAdvance(_label) + spacing + 20, qCeil(12 * 1.4) + 10);
}

void DocumentKindChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = _selection->value();
    const QColor accent = QColor::fromRgba(AppTheme::accent);
    const QColor fill = AppTheme::mix(Qt::transparent, AppTheme::withAlpha(accent, 0.12), t);
    const QColor border = AppTheme::mix(AppTheme::bdrNeutral(this), AppTheme::withAlpha(accent, 0.40), t);
    const QColor text = AppTheme::mix(AppTheme::txtSecondary(this), accent, t);
    const QRectF r = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    p.setPen(QPen(border, 0.5));
    p.setBrush(fill);
    p.drawRoundedRect(r, 4, 4);
    QFont f = pixelFont(12, t >= 0.5 ? QFont::DemiBold : QFont::Medium);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    p.setFont(f);
    p.setPen(text);
    p.drawText(rect(), Qt::AlignCenter, _label);
}

// ---- DocumentPickerRow -----------------------------------------------------

DocumentPickerRow::DocumentPickerRow(DocumentPickerEntry entry, const QDateTime& now, QWidget* parent)
    : KitWidget(parent)
    , _entry(std::move(entry))
    , _age(DocumentPickerSheet::formattedAge(_entry.document.createdAt, now))
    , _hover(new KitAnimation(this))
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("documentRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize DocumentPickerRow::sizeHint() const
{
    const QFontMetrics name(pixelFont(14, QFont::Medium));
    int h = name.height();
    if (_entry.document.summary && !_entry.document.summary->isEmpty())
        h += 2 + QFontMetrics(pixelFont(12, QFont::Light)).height();
    return QSize(200, std::max(h, 14) + 16);
}

void DocumentPickerRow::interactionChanged()
{
    _hover->animateTo(isHovered() ? 1.0 : 0.0, kRowHoverMs);
    update();
}

void DocumentPickerRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_hover->value() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::subtleOverlay(this, 0.06 * _hover->value()));
        p.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    const QRect inner = rect().adjusted(10, 8, -10, -8);
    KitIcons::paint(p, QRectF(inner.left(), inner.center().y() - 7 + 1, 14, 14), kindIcon(_entry.kind),
        AppTheme::txtSecondary(this));

    const QFont ageFont = pixelFont(12, QFont::Normal);
    const int ageWidth = QFontMetrics(ageFont).horizontalAdvance(_age);
    const int textLeft = inner.left() + 14 + 10;
    const int textRight = inner.right() - ageWidth - 8;
    const int textWidth = std::max(0, textRight - textLeft);

    const QFont nameFont = pixelFont(14, QFont::Medium);
    const QFontMetrics nameFm(nameFont);
    const QString summary = _entry.document.summary.value_or(QString());
    const QFont summaryFont = pixelFont(12, QFont::Light);
    const QFontMetrics summaryFm(summaryFont);
    const int blockHeight = nameFm.height() + (summary.isEmpty() ? 0 : 2 + summaryFm.height());
    int y = inner.top() + (inner.height() - blockHeight) / 2;

    p.setFont(nameFont);
    p.setPen(AppTheme::txtPrimary(this));
    p.drawText(QRect(textLeft, y, textWidth, nameFm.height()), Qt::AlignLeft | Qt::AlignVCenter,
        nameFm.elidedText(_entry.document.fileName, Qt::ElideRight, textWidth));
    if (!summary.isEmpty()) {
        y += nameFm.height() + 2;
        p.setFont(summaryFont);
        p.setPen(AppTheme::txtTertiary(this));
        p.drawText(QRect(textLeft, y, textWidth, summaryFm.height()), Qt::AlignLeft | Qt::AlignVCenter,
            summaryFm.elidedText(summary, Qt::ElideRight, textWidth));
    }
    p.setFont(ageFont);
    p.setPen(AppTheme::txtTertiary(this));
    p.drawText(QRect(inner.right() - ageWidth, inner.top(), ageWidth, inner.height()),
        Qt::AlignRight | Qt::AlignVCenter, _age);
}

// ---- DocumentPickerSheet ---------------------------------------------------

QString DocumentPickerSheet::kindOf(const Document& document)
{
    const QString name = document.fileName.toLower();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? name : name.mid(dot + 1);
    if (ext == QLatin1String("md") || ext == QLatin1String("markdown") || ext == QLatin1String("txt")
        || ext == QLatin1String("text"))
        return QStringLiteral("markdown");
    if (ext == QLatin1String("csv"))
        return QStringLiteral("csv");
    if (ext == QLatin1String("xlsx"))
        return QStringLiteral("xlsx");
    if (!document.mimeType)
        return {};
    const QString mime = document.mimeType->toLower();
    if (mime == QLatin1String("text/csv") || mime == QLatin1String("application/csv"))
        return QStringLiteral("csv");
    if (mime == QLatin1String("text/markdown") || mime == QLatin1String("text/x-markdown")
        || mime == QLatin1String("text/plain"))
        return QStringLiteral("markdown");
    if (mime == QLatin1String("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")
        || mime == QLatin1String("application/vnd.ms-excel"))
        return QStringLiteral("xlsx");
    return {};
}

QList<DocumentPickerEntry> DocumentPickerSheet::visible(
    const QList<Document>& documents, const QString& searchText, const QSet<QString>& kinds)
{
    QList<DocumentPickerEntry> out;
    for (const Document& d : documents) {
        DocumentPickerEntry entry { d, kindOf(d) };
        if (matches(entry, searchText, kinds))
            out.append(std::move(entry));
    }
    return out;
}

bool DocumentPickerSheet::matches(
    const DocumentPickerEntry& entry, const QString& searchText, const QSet<QString>& kinds)
{
    if (entry.kind.isEmpty())
        return false;
    if (!kinds.isEmpty() && !kinds.contains(entry.kind))
        return false;
    const QString query = searchText.trimmed().toLower();
    const Document& d = entry.document;
    return query.isEmpty() || d.fileName.toLower().contains(query)
        || d.summary.value_or(QString()).toLower().contains(query);
}

BoundArtifact DocumentPickerSheet::toBoundArtifact(const DocumentPickerEntry& entry)
{
    BoundArtifact a;
    a.artifactId = entry.document.id;
    a.kind = entry.kind;
    a.fileName = entry.document.fileName;
    a.role = BoundArtifactRole::referenced;
    a.downloadUrl = entry.document.documentUrl;
    return a;
}

QString DocumentPickerSheet::formattedAge(const QDateTime& createdAt, const QDateTime& now)
{
    return formatRelativeTime(createdAt, now, RelativeTimeStyle::recent);
}

DocumentPickerSheet::DocumentPickerSheet(DocumentFetch fetch, QWidget* parent)
    : KitWidget(parent)
    , _search(new QLineEdit)
    , _title(new QLabel(QStringLiteral("Bring a document into this conversation")))
    , _searchBox(new QWidget)
    , _scroll(new QScrollArea)
    , _rowsLayout(nullptr)
{
    setObjectName(QStringLiteral("DocumentPickerSheet"));
    auto column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 16, 12, 16, 12);
    column->setSpacing(0);

    auto header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    _title->setTextFormat(Qt::PlainText);
    _title->setFont(pixelFont(18, QFont::DemiBold));
    header->addWidget(_title, 1);
    auto close = new ElegantIconButton(
        KitIcon::close, QStringLiteral("Close"), nullptr, ElegantIconButtonStyle { 30, 18 });
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &ElegantIconButton::activated, this, &DocumentPickerSheet::closeRequested);
    header->addWidget(close);
    column->addLayout(header);
    Zoom::addSpacing(this, column, 10);

    _searchBox->setObjectName(QStringLiteral("searchBox"));
    auto searchRow = new QHBoxLayout(_searchBox);
    Zoom::setMargins(this, searchRow, 10, 2, 10, 2);
    Zoom::setSpacing(this, searchRow, 8);
    auto searchIcon = new QLabel;
    searchIcon->setObjectName(QStringLiteral("searchIcon"));
    Zoom::setFixedSize(searchIcon, 14, 14);
    searchRow->addWidget(searchIcon);
    _search->setObjectName(QStringLiteral("searchField"));
    _search->setPlaceholderText(QStringLiteral("Search documents"));
    _search->setFrame(false);
    _search->setFont(pixelFont(14, QFont::Light));
    searchRow->addWidget(_search, 1);
    column->addWidget(_searchBox);
    Zoom::addSpacing(this, column, 8);

    auto chips = new QHBoxLayout;
    chips->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, chips, 6);
    for (const KindChipSpec& spec : kKindChips) {
        auto chip = new DocumentKindChip(QString::fromLatin1(spec.kind), QString::fromLatin1(spec.label));
        connect(chip, &DocumentKindChip::toggled, this, &DocumentPickerSheet::toggleKind);
        chips->addWidget(chip);
        _chips.append(chip);
    }
    chips->addStretch(1);
    column->addLayout(chips);
    Zoom::addSpacing(this, column, 8);

    auto listArea = new QWidget;
    auto listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto rowsHost = new QWidget;
    _rowsLayout = new QVBoxLayout(rowsHost);
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(this, _rowsLayout, 4);
    _scroll->setWidget(rowsHost);
    _faces = new LoadFaces(_scroll);
    // The sheet offers no second load: it is closed and opened again.
    _faces->setRetryLabel(QString());
    _faces->setFailedTitle(QStringLiteral("Could not load documents."));
    listLayout->addWidget(_faces, 1);
    column->addWidget(listArea, 1);

    connect(_search, &QLineEdit::textChanged, this, [this] { rebuild(); });
    themeChanged();
    rebuild();
    runDetached(doLoad(std::move(fetch)));
}

QCoro::Task<> DocumentPickerSheet::doLoad(DocumentFetch fetch)
{
    QPointer<DocumentPickerSheet> self(this);
    const LoadState::Ticket ticket = _documents.begin();
    std::optional<QList<Document>> documents;
    std::optional<QString> error;
    try {
        if (!fetch)
            throw std::runtime_error("no document source");
        const QStringList formats = kFormatGroups;
        documents = co_await fetch(formats);
    } catch (...) {
        error = friendlyErrorMessage(std::current_exception());
    }
    if (!self || !_documents.isCurrent(ticket))
        co_return;
    if (documents)
        _documents.set(std::move(*documents));
    else
        _documents.fail(error.value_or(QString()));
    buildRows();
    rebuild();
}

void DocumentPickerSheet::toggleKind(const QString& kind)
{
    if (_kinds.contains(kind))
        _kinds.remove(kind);
    else
        _kinds.insert(kind);
    for (DocumentKindChip* chip : std::as_const(_chips))
        chip->setSelected(_kinds.contains(chip->kind()));
    rebuild();
}

QString DocumentPickerSheet::messageText() const
{
    return _messageText;
}

QList<DocumentPickerRow*> DocumentPickerSheet::rows() const
{
    QList<DocumentPickerRow*> shown;
    for (DocumentPickerRow* row : std::as_const(_rows)) {
        if (!row->isHidden())
            shown.append(row);
    }
    return shown;
}

void DocumentPickerSheet::buildRows()
{
    // The library is loaded once: its rows are made once, and the search
    // and the kinds only show or hide them, so the list keeps its scroll.
    const QDateTime now = QDateTime::currentDateTime();
    for (const DocumentPickerEntry& entry : visible(_documents.valueOrEmpty(), {}, {})) {
        auto row = new DocumentPickerRow(entry, now);
        connect(row, &DocumentPickerRow::picked, this,
            [this](const DocumentPickerEntry& e) { Q_EMIT picked(toBoundArtifact(e)); });
        _rowsLayout->addWidget(row);
        _rows.append(row);
    }
    _rowsLayout->addStretch(1);
}

void DocumentPickerSheet::rebuild()
{
    _messageText.clear();
    if (isLoading()) {
        _faces->setLoading();
        return;
    }
    if (_documents.hasFailed()) {
        _messageText = QStringLiteral("Could not load documents.\n") + _documents.error();
        _faces->setFailed(_documents.error());
        return;
    }
    int shown = 0;
    for (DocumentPickerRow* row : std::as_const(_rows)) {
        const bool match = matches(row->entry(), _search->text(), _kinds);
        row->setVisible(match);
        shown += match ? 1 : 0;
    }
    if (shown > 0) {
        _faces->showContent();
        return;
    }
    // Any text counts here, blanks included: the user typed something.
    const bool filtered = !_search->text().isEmpty() || !_kinds.isEmpty();
    ElegantEmptyState::Content empty;
    if (filtered) {
        empty.title = QStringLiteral("No matches.");
        _messageText = empty.title;
    } else {
        empty.title = QStringLiteral("No supported documents in your library yet.");
        empty.body = QStringLiteral("Upload a CSV, Markdown, or Excel file via the Documents page.");
        _messageText = empty.title + u'\n' + empty.body;
    }
    _faces->setEmpty(empty);
}

void DocumentPickerSheet::themeChanged()
{
    QPalette pal = _title->palette();
    pal.setColor(QPalette::WindowText, AppTheme::txtPrimary(this));
    _title->setPalette(pal);
    QPalette fieldPal = _search->palette();
    fieldPal.setColor(QPalette::Base, Qt::transparent);
    fieldPal.setColor(QPalette::Text, AppTheme::txtPrimary(this));
    fieldPal.setColor(QPalette::PlaceholderText, AppTheme::txtTertiary(this));
    _search->setPalette(fieldPal);
    if (auto icon = _searchBox->findChild<QLabel*>(QStringLiteral("searchIcon"))) {
        QPixmap pm(14 * devicePixelRatio(), 14 * devicePixelRatio());
        pm.setDevicePixelRatio(devicePixelRatio());
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        KitIcons::paint(p, QRectF(0, 0, 14, 14), KitIcon::search, AppTheme::txtTertiary(this));
        p.end();
        icon->setPixmap(pm);
    }
    _searchBox->setStyleSheet(
        QStringLiteral("#searchBox { background: %1; border: 0.5px solid %2; border-radius: 6px; }")
            .arg(AppTheme::bg(this).name(QColor::HexArgb), AppTheme::bdrNeutral(this).name(QColor::HexArgb)));
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->widget()->setAutoFillBackground(false);
    if (!isLoading())
        rebuild();
    update();
}

void DocumentPickerSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::bgCard(this));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

QCoro::Task<> DocumentPickerSheet::show(
    const QWidget* context, DocumentFetch fetch, std::function<void(const BoundArtifact&)> onPicked)
{
    FramedDialogFrame frame;
    frame.insetX = 32;
    frame.insetY = 64;
    frame.maxWidth = 520;
    frame.maxHeight = 560;
    frame.fillHeight = true;
    frame.barrier = AppTheme::shadeF(0.25);
    OverlayContent<BoundArtifact> content = [fetch](const OverlayCloser<BoundArtifact>& closer) -> QWidget* {
        auto sheet = new DocumentPickerSheet(fetch);
        QObject::connect(sheet, &DocumentPickerSheet::picked, sheet,
            [closer](const BoundArtifact& artifact) { closer.close(artifact); });
        QObject::connect(sheet, &DocumentPickerSheet::closeRequested, sheet, [closer] { closer.dismiss(); });
        return sheet;
    };
    const std::optional<BoundArtifact> picked
        = co_await showFramedDialog<BoundArtifact>(context, content, frame);
    // The dialog has finished closing by now, so the caller is told after it.
    if (picked && onPicked)
        onPicked(*picked);
}
