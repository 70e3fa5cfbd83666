#pragma once

#include "features/chat/reasoning_text.h"
#include "ui/kit/kit_widget.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>

class QTimer;
class QVBoxLayout;
class ReasoningQuietRow;
class ReasoningTimelineRow;

// How the assistant arrived at a reply: one quiet line above it (a live
// status with the seconds elapsed while it works, a summary once settled)
// that a click unfolds into the timeline of reasoning, tool steps and
// sources. Its one-second clock runs only while the reply is live, and only
// this widget repaints on a tick. Its height follows its width.
class ReasoningBox : public KitWidget {
    Q_OBJECT
public:
    explicit ReasoningBox(QWidget* parent = nullptr);
    ~ReasoningBox() override;

    // Tests replace the clock.
    static void setClockForTesting(std::function<QDateTime()> clock);

    void setInputs(reasoning_text::Inputs inputs);
    const reasoning_text::Inputs& inputs() const { return _inputs; }

    bool isLive() const { return _inputs.isLive(); }
    bool isTicking() const;
    bool isExpanded() const { return _expanded; }
    bool isExpandable() const { return _inputs.hasTimeline() || _inputs.hasSources(); }
    void toggleExpanded();
    // The quiet row as shown now.
    QString quietText() const;
    // Identities of the timeline rows (while expanded).
    QStringList rowIdentities() const;
    // Rows still coming in (a step that joined a live timeline).
    QStringList enteringRows() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    void startElapsed();
    void stopElapsed();
    std::optional<qint64> elapsedSeconds() const;
    void tick();
    void rebuildTimeline();

    reasoning_text::Inputs _inputs;
    bool _expanded = false;
    std::optional<QDateTime> _start;
    QTimer* _ticker = nullptr;
    QVBoxLayout* _column;
    ReasoningQuietRow* _quiet;
    QWidget* _panel;
    QVBoxLayout* _panelColumn;
    QHash<QString, QPointer<ReasoningTimelineRow>> _rows;
};
