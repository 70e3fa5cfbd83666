#pragma once

#include "base/json.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

struct ArtifactOpenRequest;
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
    void toggleExpanded(const QString& itemId);
    bool isExpanded(const QString& itemId) const { return _expandedIds.contains(itemId); }

    // The number of actions all items stand for: an item's "count", else its
    // number of posts, else 1.
    qint64 computeTotalActions() const;
    // The first non-empty "csvUrl" of the item payloads.
    std::optional<QString> findCsvUrl() const;
    // The review-file banner shows on an expanded window (840 logical
    // pixels and more) when an item has posts and a review file exists.
    bool showsReviewBanner() const;
    // Follows the window's width from when the card is first shown; tests
    // set it directly.
    void setWideWindow(bool wide);
    // Opens the review file in the artifact panel; a failure is logged, the
    // panel closed when nothing newer opened meanwhile, and a toast shown.
    QCoro::Task<> openCsvInPanel(QString url);
    // Replaced by tests; unset: the chat cards' port to the artifact panel.
    std::function<QCoro::Task<>(ArtifactOpenRequest request)> openReviewFile;
    // The reply text: {"type":"multi_item_decisions","decisions":{...}}.
    QString replyText() const;
    void submit();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    QWidget* postsList(const QList<Json>& posts, QWidget* parent) const;

    QString _interruptId;
    QList<Json> _items;
    QString _header;
    std::optional<Json> _ruleContext;
    Submit _submit;
    QStringList _order; // item ids in item order, once each
    QHash<QString, std::optional<QString>> _decisions;
    QHash<QString, QString> _feedback;
    QSet<QString> _expandedIds;
    bool _wideWindow = false;
    QPointer<QWidget> _watchedWindow;
    QVBoxLayout* _column;
    QWidget* _body = nullptr;
};
