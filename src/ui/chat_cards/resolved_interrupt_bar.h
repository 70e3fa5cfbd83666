#pragma once

#include "ui/chat_cards/card_parts.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct Message;
class QVBoxLayout;

// What the compact bar of a decided interrupt shows.
struct ResolvedInterruptContent {
    enum class Tone { secondary, success, warning, declined };
    enum class IconGroup { done, skipped, declined, refine, expired, blocked };
    struct EntityLine {
        QString name;
        QString linkLabel; // "Open in Goals"; "" when the line has none
        QString route; // fixed list page of the link
        QString tag; // "Pinned", "Watching"...; "" when none
        bool studio = false; // "Open studio" for a story project
        QString projectId; // the studio project, "" when unknown
        bool plain = false; // a plain "Updated "name"" line
    };

    QString label = QStringLiteral("Resolved");
    Tone tone = Tone::secondary;
    IconGroup icon = IconGroup::done;
    QString decidedLine; // "Action expired (no response)" or "Approved by Dana"; "" when none
    QString timeLine; // "5 Mar 2026 at 3:07 PM"; "" when none
    QString summary; // the answer summary, "" when none
    bool hasEntityGap = false; // the small gap before the entity lines
    QList<EntityLine> entities;
    QString quote; // the interrupt's own text, "" when not shown

    // Reads the message's metadata. A wrong type under "resolvedAt",
    // "resolvedBy", "payloadKind" or "resolutionKind" throws json::TypeError.
    static ResolvedInterruptContent fromMessage(const Message& message);
    // "5 Mar 2026 at 3:07 PM" in local time; "" when the text does not parse.
    static QString decisionTime(const QString& resolvedAt);
};

// The one-line bar of a decided interrupt: an icon, the coloured outcome
// and a chevron; a click opens the detail lines below (closed at first).
class ResolvedInterruptBar : public KitWidget {
    Q_OBJECT
public:
    explicit ResolvedInterruptBar(const ResolvedInterruptContent& content, QWidget* parent = nullptr);
    void setContent(const ResolvedInterruptContent& content);
    const ResolvedInterruptContent& content() const { return _content; }
    bool isOpen() const { return _open; }
    void setOpen(bool open);

    static QColor toneColour(const QWidget* context, ResolvedInterruptContent::Tone tone);

private:
    void rebuildDetails();

    ResolvedInterruptContent _content;
    bool _open = false;
    class CardPressable* _header;
    class KitIconView* _icon;
    class KitLabel* _label;
    TurningChevron* _chevron;
    QWidget* _details;
    QVBoxLayout* _detailsLayout;
};
