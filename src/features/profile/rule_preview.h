#pragma once

#include "data/planning/decision.h"
#include "ui/kit/kit_icons.h"

#include <QList>
#include <QString>
#include <QWidget>

// How a rule preview reads where it is used.
struct RulePreviewOptions {
    QString ifLabel = QStringLiteral("IF ");
    qreal statusFillAlpha = 0.15; // the status chip's fill: its colour at this opacity
    int shown = 3; // how many rules show
    QString moreLink = QStringLiteral("View all decisions"); // more rules than shown
    QString allLink = QStringLiteral("Manage decisions"); // every rule shown
    QString emptyTitle = QStringLiteral("No automations yet");
    QString emptyLine = QStringLiteral("Add a decision");
    KitIcon linkIcon = KitIcon::arrowRight; // after the link's text
    // Set: without rules the card's line is plain text and this link (with a
    // plus) follows it; unset: the line itself reads as the link.
    QString emptyLink;
};

// The leader's first rules in one card: per rule its status and priority
// chips, the description, "IF " + the condition and "THEN " + the action;
// then the link to every rule. Without rules: "No automations yet" / "Add a
// decision". Rule texts are plain text.
class RulePreview : public QWidget {
    Q_OBJECT
public:
    RulePreview(const QList<Decision>& decisions, RulePreviewOptions options, QWidget* parent = nullptr);

    int previewCount() const { return _previews; }
    QString linkText() const { return _link; }
    bool isEmptyCard() const { return _empty; }

    static QString linkFor(int rules, const RulePreviewOptions& options)
    {
        return rules > options.shown ? options.moreLink : options.allLink;
    }

Q_SIGNALS:
    void ruleOpened(const QString& id);
    void allOpened();

private:
    int _previews = 0;
    QString _link;
    bool _empty = false;
};
