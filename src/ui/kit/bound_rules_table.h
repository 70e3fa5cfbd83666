#pragma once

#include <QWidget>

class ElegantPageTable;

// One standing rule bound to a connection, as the table shows it.
struct BoundRuleRow {
    QString id;
    QString summary;
    QString scope;
    std::optional<bool> filtersOut;
};

// The rules bound to one connection: a page table of one row per rule (an
// optional "Filters out" / "Decides & acts" chip, the summary, the scope chip
// and a chevron), or the empty text; then the "See every rule I follow"
// link. A row asks for "/decisions/<id>" (the id percent-encoded as one path
// segment) and the link for "/decisions" through navigationRequested.
class BoundRulesTable : public QWidget {
    Q_OBJECT
public:
    BoundRulesTable(const QList<BoundRuleRow>& rules, const QString& emptyText, QWidget* parent = nullptr);

    static QString ruleLocation(const QString& id);
    ElegantPageTable* table() const { return _table; }
    QWidget* seeAllLink() const { return _link; }

Q_SIGNALS:
    void navigationRequested(const QString& location);

private:
    ElegantPageTable* _table;
    QWidget* _link;
};
