#pragma once

#include "base/json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

struct StrategyDraftPayloadV1;
struct StrategyDraftPayloadV2;

// What the strategy-draft cards derive from their payloads, as pure
// functions.
namespace strategy_draft_wording {

// A list's string items trimmed, blanks dropped; a text as a one-item list.
QStringList coerceList(const Json* value);
// (handle, platform) for each subject's twitter, linkedin, youtube and
// website identifiers, in that order; duplicates kept.
QList<QPair<QString, QString>> allAccounts(const StrategyDraftPayloadV1& payload);
// Subjects' keywords, then decisions' "keyword:" bindings; each once.
QStringList allTopics(const StrategyDraftPayloadV1& payload);
std::optional<QString> accountsReasoning(const StrategyDraftPayloadV1& payload);
std::optional<QString> topicsReasoning(const StrategyDraftPayloadV1& payload);
qint64 minCadenceMinutes(const StrategyDraftPayloadV1& payload);
QString cadenceWord(qint64 minutes);
QString subjectPhrase(bool accounts, bool topics);
QString displayHandle(const QString& platform, const QString& handle);
// The closed headline of an action's prose.
QString summary(const QString& text);

struct Bullet {
    int index = 0;
    QString headline;
    QString fullText;
    QString caption;
    bool expandable = false;
};
QList<Bullet> bullets(const StrategyDraftPayloadV1& payload);

// The name and note a second-version draft locks in with: the edited ones,
// or the proposed ones when cleared.
QPair<QString, QString> lockInValues(
    const StrategyDraftPayloadV2& payload, const QString& name, const QString& note);
QString attachNotice(const StrategyDraftPayloadV2& payload); // "" without a plan to fold into

// The cadence picker of a committed stream.
struct CadencePreset {
    QString label;
    int minutes;
};
const QList<CadencePreset>& cadencePresets();
QString displayLabelForMinutes(qint64 minutes);

// The strategy proposal card.
QString humanise(qint64 minutes); // "45m", "2h", "2d"
QString pluralise(qint64 n, const QString& singular, const QString& plural);
QString restrategizePrompt(const std::optional<QString>& goalLabel);

} // namespace strategy_draft_wording
