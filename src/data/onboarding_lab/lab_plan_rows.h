#pragma once

#include "base/json.h"

#include <QString>
#include <QStringList>

#include <optional>

// The typed rows a rehearsal builds from its seed, with the JSON forms its
// plan answers carry. Each fromSeed reads one string-keyed map and throws
// onboarding_lab::LabTypeError naming the key when a required field is
// missing or a field is of another kind; `where` names the map in the error.
namespace onboarding_lab {

struct LabGoal {
    QString goalId;
    QString title;
    QString intent;
    QString metric;
    QString rationale;
    QString lane; // "WATCH", "MACHINERY" or another text
    bool picked = true;

    static LabGoal fromSeed(const Json& map, const QString& where = {});
};

struct LabPlanSheet {
    QString sheetId;
    QString templateName;
    QString title;
    QStringList goalIds;
    QString strategyId;
    Json rows = Json::array();
    Json questions = Json::array();
    bool approved = false;
    std::optional<QString> approvedAt;

    static LabPlanSheet fromSeed(const Json& map, const QString& where = {});
    Json toJson() const;
};

struct LabRulesFlagRow {
    QString key;
    QString condition;
    QString matters;
    QStringList streams;
    QString action;
    bool selected = true;

    static LabRulesFlagRow fromSeed(const Json& map, const QString& where = {});
    Json toJson() const;
};

struct LabRulesSkipRow {
    QString key;
    QString condition;
    QStringList streams;
    bool selected = true;

    static LabRulesSkipRow fromSeed(const Json& map, const QString& where = {});
    Json toJson() const;
};

// One row of a tracking section: a source row, or a date row in the section
// keyed "dates".
struct LabTrackingRow {
    QString rowId;
    QString source;
    std::optional<QString> identifier;
    std::optional<qint64> cadenceMinutes;
    Json cadenceOptions = Json::array();
    QString why;
    bool ticked = true;
    bool automatic = false;
    std::optional<QString> title;
    std::optional<QString> date;
    QString recurrence = QStringLiteral("one-time");

    static LabTrackingRow fromSeed(const Json& map, bool isDateRow, const QString& where = {});
    Json toJson(bool isDateRow) const;
};

struct LabTrackingSection {
    QString key;
    QString title;
    QStringList helpsWithGoalIds;
    QString helpsWithLine;
    std::optional<QString> connectMode;
    Json connectProviders = Json::array();
    QList<LabTrackingRow> rows;
    std::optional<QString> addKind;
    std::optional<QString> addPlaceholder;

    bool isDates() const { return key == QLatin1String("dates"); }
    static LabTrackingSection fromSeed(const Json& map, const QString& where = {});
    Json toJson() const;
};

struct LabDecisionRow {
    QString rowKey;
    QString condition;
    QString severity = QStringLiteral("routine");
    QStringList streams;
    QStringList actions;
    bool ticked = true;
    bool editable = true;

    static LabDecisionRow fromSeed(const Json& map, const QString& where = {});
    Json toJson() const;
};

struct LabDecisionGroup {
    QString key;
    QString title;
    QList<LabDecisionRow> rows;

    static LabDecisionGroup fromSeed(const Json& map, const QString& where = {});
    Json toJson() const;
};

Json jsonOfTexts(const QStringList& texts);
QStringList textsOfJson(const Json& list);

} // namespace onboarding_lab
