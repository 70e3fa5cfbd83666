#include "theme/ui/shell/debug_console.h"

#include "services/logging/console_log_service.h"
#include "theme/app_theme.h"
#include "utils/after_frame.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The console's terminal palette.
constexpr QRgb brightGreen = 0xFF00FF00;
constexpr QRgb midGreen = 0xFF00AA00;
constexpr QRgb dimGreen = 0xFF006600;
constexpr QRgb ruleGreen = 0xFF003300;
constexpr QRgb toolbarBlack = 0xFF0A0A0A;

QRgb tagColour(LogLevel level)
{
    switch (level) {
    case LogLevel::info:
        return 0xFF00CC66;
    case LogLevel::warning:
        return 0xFFFFB74D;
    case LogLevel::error:
        return 0xFFEF5350;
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
        _copyButton->setText(QStringLiteral("⧉"));
        _copyButton->setToolTip(QStringLiteral("Copy all"));
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 7, 0, 0); // 1-pixel top border + 6-pixel resize handle
    column->setSpacing(0);
    auto* toolbar = new QWidget(this);
    toolbar->setFixedHeight(32);
    toolbar->setStyleSheet(QStringLiteral("background: %1; border-bottom: 1px solid %2;")
                               .arg(hex(toolbarBlack), hex(ruleGreen)));
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(6);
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
        _chips << chip;
        row->addWidget(chip);
    }
    _filterField = new QLineEdit(toolbar);
    _filterField->setPlaceholderText(QStringLiteral("Filter..."));
    _filterField->setFixedHeight(22);
    _filterField->setFont(monoFont());
    _filterField->setStyleSheet(QStringLiteral("background: black; color: %1; border: 1px solid %2;")
                                    .arg(hex(brightGreen), hex(ruleGreen)));
    connect(_filterField, &QLineEdit::textChanged, this, &DebugConsole::setFilterText);
    row->addWidget(_filterField, 1);
    auto button = [&](const QString& glyph, const QString& tip, std::function<void()> action) {
        auto* b = new QToolButton(toolbar);
        b->setText(glyph);
        b->setToolTip(tip);
        b->setObjectName(tip);
        b->setFixedSize(24, 24);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QToolButton::clicked, this, std::move(action));
        row->addWidget(b);
        return b;
    };
    _autoButton = button(QStringLiteral("↧"), QStringLiteral("Auto-scroll"), [this] {
        toggleAutoScroll();
        refreshChips();
    });
    _copyButton = button(QStringLiteral("⧉"), QStringLiteral("Copy all"), [this] { copyAll(); });
    button(QStringLiteral("⌫"), QStringLiteral("Clear"), [this] { clear(); });
    button(QStringLiteral("✕"), QStringLiteral("Close"), [this] {
        if (_onClose)
            _onClose();
    });
    column->addWidget(toolbar);

    _listWidget = new QListWidget(this);
    _listWidget->setUniformItemSizes(true);
    _listWidget->setFont(monoFont());
    _listWidget->setFrameShape(QFrame::NoFrame);
    _listWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    _listWidget->setStyleSheet(
        QStringLiteral("QListWidget { background: black; color: %1; } QListWidget::item { height: 18px; }")
            .arg(hex(brightGreen)));
    column->addWidget(_listWidget, 1);

    service().subscribe(this, [this](const ConsoleLogEntry&) {
        applyFilter();
        if (_autoScroll)
            afterFrame(this, [this] { _listWidget->scrollToBottom(); });
    });
    applyFilter();
    refreshChips();
    afterFrame(this, [this] { _listWidget->scrollToBottom(); });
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
    _listWidget->clear();
    if (_shown.isEmpty()) {
        auto* empty = new QListWidgetItem(QStringLiteral("No logs yet"), _listWidget);
        empty->setTextAlignment(Qt::AlignCenter);
        empty->setForeground(QColor::fromRgba(dimGreen));
        empty->setFlags(Qt::NoItemFlags);
        return;
    }
    for (const ConsoleLogEntry& entry : _shown) {
        auto* item = new QListWidgetItem(formatTime(entry.timestamp) + QStringLiteral(" ")
                + tagFor(entry.level).leftJustified(3) + QStringLiteral("  ")
                + entry.message.section(QLatin1Char('\n'), 0, 0),
            _listWidget);
        item->setForeground(QColor::fromRgba(messageColour(entry.level)));
    }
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
    _copyButton->setText(QStringLiteral("✓"));
    _copyButton->setToolTip(QStringLiteral("Copied!"));
    _copiedTimer->start();
}

void DebugConsole::clear()
{
    service().clear();
    applyFilter();
}

void DebugConsole::refreshChips()
{
    for (QToolButton* chip : _chips) {
        const QString label = chip->text();
        std::optional<LogLevel> level;
        if (label == QLatin1String("INF"))
            level = LogLevel::info;
        else if (label == QLatin1String("WRN"))
            level = LogLevel::warning;
        else if (label == QLatin1String("ERR"))
            level = LogLevel::error;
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
    const QString active = hex(_autoScroll ? brightGreen : dimGreen);
    _autoButton->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; border: none; background: transparent; }").arg(active));
}

void DebugConsole::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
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
