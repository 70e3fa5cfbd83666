#pragma once

#include "data/core/tracked_event.h"
#include "ui/kit/kit_widget.h"

#include <QDateTime>

#include <functional>

class PaintedPartsFocus;

// One calendar event in a list: the type's icon tile, the title, the
// description (when not empty), a type chip and a time chip, and a footer of
// four quick actions ("Tweet", "Facebook Post", "Video", "Poster"). The card
// itself has no tap action; a quick action asks the caller to open the voice
// conversation page, with the action's label and a prompt about the event.
// Tab walks the quick actions (each shows the kit's ring), Enter or Space
// opens one.
class CalendarEventCard : public KitWidget {
    Q_OBJECT
public:
    using OpenVoice = std::function<void(const QString& label, const QString& prompt)>;

    explicit CalendarEventCard(TrackedEvent event, OpenVoice openVoice = {}, QWidget* parent = nullptr);
    // What a card made without its own `openVoice` calls: the voice page's
    // opener, installed once by the feature that holds that page.
    static void setVoiceOpener(OpenVoice opener);

    const TrackedEvent& event() const { return _event; }

    // The time chip's text for `event` seen at `now` (both local): whole days
    // between them, truncated towards zero: 0 gives "Today" for a 00:00 event
    // or "HH:mm", 1 "Tomorrow", 2..7 "Nd", -1 "Yesterday", else "05 Mar".
    static QString eventTimeDisplay(const TrackedEvent& event, const QDateTime& now);
    QString timeDisplay() const { return eventTimeDisplay(_event, QDateTime::currentDateTime()); }
    // The prompt handed to the voice page for a quick action.
    QString prefilledText(const QString& label) const;

    static QStringList actionLabels();
    QRectF actionRect(int index) const;
    bool showsDescription() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Layout {
        QRectF tile, title, description, typeChip, timeChip, footer;
        qreal height = 0;
    };
    Layout layoutFor(qreal width) const;
    void openAction(int index);

    TrackedEvent _event;
    OpenVoice _openVoice;
    PaintedPartsFocus* _keys = nullptr;
    QPointF _pointer { -1, -1 };
};
