#include "shell/debug_console.h"

#include "base/after_frame.h"
#include "logging/console_log_service.h"
#include "navigation/shell_chrome_state.h"
#include "ui/kit/kit_icons.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The console's terminal palette.
constexpr QRgb brightGreen = ConsolePalette::bright;
constexpr QRgb midGreen = ConsolePalette::mid;
constexpr QRgb dimGreen = ConsolePalette::dim;
constexpr QRgb ruleGreen = ConsolePalette::rule;
constexpr QRgb toolbarBlack = ConsolePalette::toolbar;

QRgb tagColour(LogLevel level)
{
    switch (level) {
    case LogLevel::info:
        return ConsolePalette::info;
    case LogLevel::warning:
        return ConsolePalette::warning;
    case LogLevel::error:
        return ConsolePalette::error;
    }
    return midGreen;
}

QRgb messageColour(LogLevel level)
{
    return level == LogLevel::info ? brightGreen : tagColour(level);
}

int severity(LogLevel level)
{
    return static_cast<int>(level);
}

QString hex(QRgb rgb)
{
    return QColor::fromRgba(rgb).name(QColor::HexRgb);
}

QFont monoFont()
{
    QFont font;
    font.setFamilies(QStringList { QStringLiteral("Menlo") } + AppTheme::monoFontFamilies());
    font.setPixelSize(11);
    return font;
}

// The icon font's glyph as text, for the toolbar's buttons.
QString glyph(KitIcon icon)
{
    const char32_t cp = char32_t(icon);
    return QString::fromUcs4(&cp, 1);
}

constexpr int rowHeight = 18;
constexpr int tagCellWidth = 28;

} // namespace

// The rows shown, painted by RowDelegate: the time, the tag and the message.
class DebugConsole::RowsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setEntries(QList<ConsoleLogEntry> entries)
    {
        beginResetModel();
        _entries = std::move(entries);
        endResetModel();
    }
    const ConsoleLogEntry& entry(int row) const { return _entries.at(row); }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(_entries.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= _entries.size())
            return {};
        const ConsoleLogEntry& e = _entries.at(index.row());
        if (role == Qt::DisplayRole)
            return QString(DebugConsole::formatTime(e.timestamp) + QStringLiteral(" [")
                + DebugConsole::tagFor(e.level) + QStringLiteral("] ") + e.message);
        return {};
    }

private:
    QList<ConsoleLogEntry> _entries;
};

namespace {

class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(const std::function<const ConsoleLogEntry*(int)>& entryAt, QObject* parent)
        : QStyledItemDelegate(parent)
        , _entryAt(entryAt)
    { }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return { option.rect.width(), rowHeight };
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ConsoleLogEntry* e = _entryAt(index.row());
        if (!e)
            return;
        p->save();
        if (option.state & QStyle::State_Selected)
            p->fillRect(option.rect, QColor::fromRgba(ruleGreen));
        p->setFont(option.font);
        const QFontMetrics fm(option.font);
        QRect r = option.rect.adjusted(8, 0, -8, 0);
        const QString time = DebugConsole::formatTime(e->timestamp);
        p->setPen(QColor::fromRgba(dimGreen));
        p->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, time);
        r.setLeft(r.left() + fm.horizontalAdvance(time) + 6);
        p->setPen(QColor::fromRgba(tagColour(e->level)));
        p->drawText(QRect(r.left(), r.top(), tagCellWidth, r.height()), Qt::AlignCenter,
            DebugConsole::tagFor(e->level));
        r.setLeft(r.left() + tagCellWidth + 6);
        p->setPen(QColor::fromRgba(messageColour(e->level)));
        const QString line = e->message.section(QLatin1Char('\n'), 0, 0);
        p->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, fm.elidedText(line, Qt::ElideRight, r.width()));
        p->restore();
    }

private:
    std::function<const ConsoleLogEntry*(int)> _entryAt;
};

} // namespace

DebugConsole::DebugConsole(QWidget* parent, ConsoleLogService* logService)
    : QWidget(parent)
    , _service(logService)
    , _copiedTimer(new QTimer(this))
{
    setFixedHeight(_height);
    setFont(monoFont());
    _copiedTimer->setSingleShot(true);
    _copiedTimer->setInterval(1500);
    connect(_copiedTimer, &QTimer::timeout, this, [this] {
        _copied = false;
        _copyButton->setText(glyph(KitIcon::copy));
        _copyButton->setToolTip(QStringLiteral("Copy all"));
        refreshChips();
    });

    auto* column = new QVBoxLayout(this);
    Zoom::setMargins(this, column, 0, 7, 0, 0); // 1-pixel top border + 6-pixel resize handle
    column->setSpacing(0);
    auto* toolbar = new QWidget(this);
    Zoom::setFixedHeight(toolbar, 32);
    toolbar->setStyleSheet(QStringLiteral("background: %1; border-bottom: 1px solid %2;")
                               .arg(hex(toolbarBlack), hex(ruleGreen)));
    auto* row = new QHBoxLayout(toolbar);
    Zoom::setMargins(this, row, 8, 0, 8, 0);
    Zoom::setSpacing(this, row, 6);
    auto* title = new QLabel(QStringLiteral("Console"), toolbar);
    QFont titleFont = monoFont();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(hex(brightGreen)));
    row->addWidget(title);
    const QList<std::pair<QString, std::optional<LogLevel>>> chips { { QStringLiteral("ALL"), std::nullopt },
        { QStringLiteral("INF"), LogLevel::info }, { QStringLiteral("WRN"), LogLevel::warning },
        { QStringLiteral("ERR"), LogLevel::error } };
    for (const auto& [label, level] : chips) {
        auto* chip = new QToolButton(toolbar);
        chip->setText(label);
        chip->setObjectName(label);
        chip->setFont(monoFont());
        chip->setCursor(Qt::PointingHandCursor);
        const std::optional<LogLevel> chosen = level;
        connect(chip, &QToolButton::clicked, this, [this, chosen] {
            if (!chosen)
                _level.reset();
            else
                chooseLevel(chosen);
            applyFilter();
            refreshChips();
        });
        _chips << LevelChip { chip, level };
        row->addWidget(chip);
    }
    _filterField = new QLineEdit(toolbar);
    _filterField->setPlaceholderText(QStringLiteral("Filter..."));
    Zoom::setFixedHeight(_filterField, 22);
    _filterField->setFont(monoFont());
    _filterField->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid %3;")
                                    .arg(hex(ConsolePalette::ground), hex(brightGreen), hex(ruleGreen)));
    connect(_filterField, &QLineEdit::textChanged, this, &DebugConsole::setFilterText);
    row->addWidget(_filterField, 1);
    auto button = [&](const QString& glyph, const QString& tip, std::function<void()> action) {
        auto* b = new QToolButton(toolbar);
        b->setText(glyph);
        b->setToolTip(tip);
        b->setObjectName(tip);
        Zoom::setFixedSize(b, 24, 24);
        QFont iconFont(AppTheme::iconFontFamily());
        iconFont.setPixelSize(14);
        b->setFont(iconFont);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QToolButton::clicked, this, std::move(action));
        row->addWidget(b);
        _plainButtons << b;
        return b;
    };
    _autoButton = button(glyph(KitIcon::arrowDownToLine), QStringLiteral("Auto-scroll"), [this] {
        toggleAutoScroll();
        refreshChips();
    });
    _copyButton = button(glyph(KitIcon::copy), QStringLiteral("Copy all"), [this] { copyAll(); });
    button(glyph(KitIcon::trash2), QStringLiteral("Clear"), [this] { clear(); });
    button(glyph(KitIcon::close), QStringLiteral("Close"), [this] {
        if (_onClose)
            _onClose();
    });
    column->addWidget(toolbar);

    _rows = new RowsModel(this);
    _listView = new QListView(this);
    _listView->setModel(_rows);
    _listView->setUniformItemSizes(true);
    _listView->setFont(monoFont());
    _listView->setFrameShape(QFrame::NoFrame);
    _listView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    _listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _listView->setItemDelegate(new RowDelegate(
        [this](int row) -> const ConsoleLogEntry* { return row < _shown.size() ? &_shown.at(row) : nullptr; },
        _listView));
    _listView->setStyleSheet(
        QStringLiteral("QListView { background: %3; color: %1; }"
                       "QScrollBar:vertical { background: %3; width: 8px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %2; min-height: 24px; border-radius: 3px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(hex(brightGreen), hex(dimGreen), hex(ConsolePalette::ground)));
    _empty = new QLabel(QStringLiteral("No logs yet"), _listView->viewport());
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(hex(dimGreen)));
    _listView->viewport()->installEventFilter(this);
    // Rows picked with the pointer copy as text.
    auto* copySelected = new QShortcut(QKeySequence::Copy, _listView, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copySelected, &QShortcut::activated, this, [this] {
        QModelIndexList picked = _listView->selectionModel()->selectedRows();
        std::sort(picked.begin(), picked.end());
        QStringList lines;
        for (const QModelIndex& index : picked)
            lines << index.data().toString();
        if (!lines.isEmpty())
            QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
    });
    column->addWidget(_listView, 1);

    service().subscribe(this, [this](const ConsoleLogEntry&) {
        applyFilter();
        if (_autoScroll)
            afterFrame(this, [this] { _listView->scrollToBottom(); });
    });
    applyFilter();
    refreshChips();
    afterFrame(this, [this] { _listView->scrollToBottom(); });
}

ConsoleLogService& DebugConsole::service() const
{
    return _service ? *_service : ConsoleLogService::instance();
}

void DebugConsole::setConsoleHeight(int height)
{
    _height = height;
    setFixedHeight(height);
}

QString DebugConsole::formatTime(const QDateTime& time)
{
    return time.toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString DebugConsole::tagFor(LogLevel level)
{
    switch (level) {
    case LogLevel::info:
        return QStringLiteral("INF");
    case LogLevel::warning:
        return QStringLiteral("WRN");
    case LogLevel::error:
        return QStringLiteral("ERR");
    }
    return QStringLiteral("DBG");
}

QList<ConsoleLogEntry> DebugConsole::filter(
    const QList<ConsoleLogEntry>& entries, std::optional<LogLevel> level, const QString& text)
{
    QList<ConsoleLogEntry> kept;
    const QString needle = text.toLower();
    for (const ConsoleLogEntry& entry : entries) {
        if (level && severity(entry.level) < severity(*level))
            continue;
        if (!needle.isEmpty() && !entry.message.toLower().contains(needle))
            continue;
        kept << entry;
    }
    return kept;
}

int DebugConsole::draggedHeight(int height, int dy)
{
    return std::clamp(height - dy, minHeight, maxHeight);
}

void DebugConsole::chooseLevel(std::optional<LogLevel> level)
{
    if (level && _level == level)
        _level.reset();
    else
        _level = level;
    applyFilter();
    refreshChips();
}

void DebugConsole::setFilterText(const QString& text)
{
    _text = text;
    applyFilter();
}

void DebugConsole::applyFilter()
{
    _shown = filter(service().logs(), _level, _text);
    _rows->setEntries(_shown);
    _empty->setVisible(_shown.isEmpty());
}

bool DebugConsole::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _listView->viewport() && event->type() == QEvent::Resize)
        _empty->setGeometry(_listView->viewport()->rect());
    return QWidget::eventFilter(watched, event);
}

QStringList DebugConsole::shownLines() const
{
    QStringList lines;
    for (const ConsoleLogEntry& entry : _shown)
        lines << formatTime(entry.timestamp) + QStringLiteral(" [") + tagFor(entry.level)
                + QStringLiteral("] ") + entry.message;
    return lines;
}

void DebugConsole::copyAll()
{
    QApplication::clipboard()->setText(shownLines().join(QLatin1Char('\n')));
    _copiedTimer->stop();
    _copied = true;
    _copyButton->setText(glyph(KitIcon::check));
    _copyButton->setToolTip(QStringLiteral("Copied!"));
    _copiedTimer->start();
    refreshChips();
}

void DebugConsole::clear()
{
    service().clear();
    applyFilter();
}

void DebugConsole::refreshChips()
{
    for (const auto& [chip, level] : _chips) {
        const bool chosen = level == _level;
        const QColor colour = QColor::fromRgba(level ? tagColour(*level) : midGreen);
        QColor fill = colour;
        fill.setAlphaF(0.15);
        QColor border = colour;
        border.setAlphaF(0.5);
        const QString text = chosen ? (level ? colour.name() : hex(brightGreen)) : hex(dimGreen);
        chip->setStyleSheet(chosen
                ? QStringLiteral(
                    "QToolButton { background: %1; border: 1px solid %2; color: %3; padding: 0 4px; }")
                      .arg(fill.name(QColor::HexArgb), border.name(QColor::HexArgb), text)
                : QStringLiteral("QToolButton { background: transparent; border: 1px solid %1; color: %2; "
                                 "padding: 0 4px; }")
                      .arg(hex(ruleGreen), text));
    }
    // Icon buttons: bright green while active (auto-scroll on, just copied), dim otherwise.
    for (QToolButton* b : _plainButtons) {
        const bool active = (b == _autoButton && _autoScroll) || (b == _copyButton && _copied);
        b->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; background: transparent; }")
                             .arg(hex(active ? brightGreen : dimGreen)));
    }
}

void DebugConsole::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(ConsolePalette::ground));
    p.fillRect(QRect(0, 0, width(), 1), QColor::fromRgba(midGreen));
    p.fillRect(QRect(width() / 2 - 20, 2, 40, 3), QColor::fromRgba(dimGreen));
}

void DebugConsole::mousePressEvent(QMouseEvent* event)
{
    if (event->position().y() <= 7 && event->button() == Qt::LeftButton) {
        _dragStartY = qRound(event->globalPosition().y());
        _dragStartHeight = _height;
    }
}

void DebugConsole::mouseMoveEvent(QMouseEvent* event)
{
    if (event->position().y() <= 7)
        setCursor(Qt::SizeVerCursor);
    else if (!_dragStartY)
        unsetCursor();
    if (_dragStartY && _onHeight)
        _onHeight(draggedHeight(_dragStartHeight, qRound(event->globalPosition().y()) - *_dragStartY));
}

void DebugConsole::mouseReleaseEvent(QMouseEvent*)
{
    _dragStartY.reset();
}
