#pragma once

#include "base/json.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CleanButton;
class QVBoxLayout;

// An interrupt that asks for a decision on several actions at once: approve,
// decline or rework (with optional feedback) per item, or all at once, then
// one reply with every decision.
class MultiItemHitlCard : public QWidget {
    Q_OBJECT
public:
    using Submit = std::function<void(const QString& interruptId, const QString& reply)>;
    MultiItemHitlCard(QString interruptId, QList<Json> items, QString header, std::optional<Json> ruleContext,
        Submit submit, QWidget* parent = nullptr);

    void setDecision(const QString& itemId, const QString& decision);
    void setBlanket(const QString& decision);
    void setFeedback(const QString& itemId, const QString& text);
    bool allDecided() const;
    // The reply text: {"type":"multi_item_decisions","decisions":{...}}.
    QString replyText() const;
    void submit();

private:
    void rebuild();

    QString _interruptId;
    QList<Json> _items;
    QString _header;
    std::optional<Json> _ruleContext;
    Submit _submit;
    QStringList _order; // item ids in item order, once each
    QHash<QString, std::optional<QString>> _decisions;
    QHash<QString, QString> _feedback;
    QVBoxLayout* _column;
    QWidget* _body = nullptr;
};
