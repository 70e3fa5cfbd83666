#pragma once

#include "logging/console_log_entry.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class ConsoleLogService;
class QLineEdit;
class QListView;
class QTimer;
class QToolButton;

// The in-app log viewer: the lines the console log service keeps, green on
// black, filtered by a minimum level and a text, with auto-scroll, copy,
// clear and close, and a handle that asks for a new height (120 to 600).
class DebugConsole : public QWidget {
    Q_OBJECT
public:
    static constexpr int minHeight = 120;
    static constexpr int maxHeight = 600;

    explicit DebugConsole(QWidget* parent = nullptr, ConsoleLogService* service = nullptr);

    void setOnClose(std::function<void()> onClose) { _onClose = std::move(onClose); }
    void setOnHeightChanged(std::function<void(int)> onHeight) { _onHeight = std::move(onHeight); }
    void setConsoleHeight(int height);

    // "09:05:07.042"
    static QString formatTime(const QDateTime& time);
    static QString tagFor(LogLevel level);
    static QList<ConsoleLogEntry> filter(
        const QList<ConsoleLogEntry>& entries, std::optional<LogLevel> level, const QString& text);
    // The height a drag of `dy` pixels (negative: up) asks for from `height`.
    static int draggedHeight(int height, int dy);

    void chooseLevel(std::optional<LogLevel> level); // a chip; the chosen one again: all
    void setFilterText(const QString& text);
    void copyAll();
    void clear();
    void toggleAutoScroll() { _autoScroll = !_autoScroll; }

    std::optional<LogLevel> chosenLevel() const { return _level; }
    bool autoScroll() const { return _autoScroll; }
    bool isCopied() const { return _copied; }
    QStringList shownLines() const; // "time [TAG] message"
    QListView* list() const { return _listView; }
    QLineEdit* filterField() const { return _filterField; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFilter();
    void refreshChips();
    ConsoleLogService& service() const;

    ConsoleLogService* _service;
    std::function<void()> _onClose;
    std::function<void(int)> _onHeight;
    QList<ConsoleLogEntry> _shown;
    QString _text;
    std::optional<LogLevel> _level;
    bool _autoScroll = true;
    bool _copied = false;
    QTimer* _copiedTimer;
    class RowsModel;
    RowsModel* _rows;
    QListView* _listView;
    class QLabel* _empty;
    QLineEdit* _filterField;
    // A level chip and the level it filters by (none: every level).
    struct LevelChip {
        QToolButton* button;
        std::optional<LogLevel> level;
    };
    QList<LevelChip> _chips;
    QToolButton* _copyButton;
    QToolButton* _autoButton;
    QList<QToolButton*> _plainButtons;
    int _height = 240;
    std::optional<int> _dragStartY;
    int _dragStartHeight = 0;
};
