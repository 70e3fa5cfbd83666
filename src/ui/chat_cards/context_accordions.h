#pragma once

#include "base/json.h"
#include "data/chat/conversation.h"
#include "data/chat_payloads/screen_snapshot.h"
#include "ui/kit/elegant_card.h"

#include <QDateTime>
#include <QStringList>

class KitAnimation;
class QGraphicsOpacityEffect;
class TurningChevron;

namespace snapshot_accordion {
// The words after "Started from " for a page id ("tasks snapshot", "this task").
QString sourceLabel(const QString& source);
// "just now", "today, 14:05", "yesterday, 09:40", "03 Mar 09:40", or the
// text itself when it is no time.
QString formatTimestamp(const QString& capturedAt, const QDateTime& now);
// The preview lines of a module's envelope.
QStringList previewItemTitles(const Json& envelope);
QString headerText(const ScreenSnapshot& snapshot, const QDateTime& now);
// "Tasks  ·  1 item".
QString moduleTitleLine(const ScreenSnapshotModule& module);
} // namespace snapshot_accordion

namespace setup_accordion {
QString originLabel(const std::optional<QString>& originHint);
// "From dashboard · Strategy · Grow repeat bookings".
QString headerText(const SetupSessionContext& context);
struct Row {
    QString label;
    QString value;
};
QList<Row> rows(const SetupSessionContext& context);
} // namespace setup_accordion

// A collapsed card above the transcript: a header line with a leading glyph
// and a chevron that opens the body below a divider.
class ContextAccordionCard : public ElegantCard {
    Q_OBJECT
public:
    bool isExpanded() const { return _expanded; }
    void toggle();
    QString headerText() const { return _header; }

protected:
    ContextAccordionCard(char32_t glyph, const QString& header, QWidget* body, QWidget* parent);

private:
    QString _header;
    bool _expanded = false;
    TurningChevron* _chevron;
    QWidget* _divider;
    QWidget* _body;
};

// The page snapshot a conversation started from, one short section per
// module when opened.
class ScreenSnapshotAccordion : public ContextAccordionCard {
    Q_OBJECT
public:
    explicit ScreenSnapshotAccordion(const ScreenSnapshot& snapshot, QWidget* parent = nullptr);
};

// The setup facts of a setup conversation (kind, origin, goal, strategy).
class SetupSessionContextAccordion : public ContextAccordionCard {
    Q_OBJECT
public:
    explicit SetupSessionContextAccordion(const SetupSessionContext& context, QWidget* parent = nullptr);
};

// The caution at the top of a new chat: "<brand> AI can make mistakes...".
// Fades in and out over 300 ms; hidden it takes no height. Once the chat
// view clears the flag it should not set it again.
class ChatWarningBanner : public KitWidget {
    Q_OBJECT
public:
    explicit ChatWarningBanner(bool visible = true, QWidget* parent = nullptr);
    void setVisibleFlag(bool visible);
    bool visibleFlag() const { return _visible; }
    QString text() const;
    // 0 hidden ... 1 shown (the fade's current value).
    qreal shownFraction() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncFade();

    bool _visible;
    QGraphicsOpacityEffect* _opacity;
    KitAnimation* _fade;
    QWidget* _content;
};
