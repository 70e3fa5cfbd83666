#include "ui/strategist/strategy_draft_wording.h"

#include "data/chat_payloads/strategy_draft_payload_v1.h"
#include "data/chat_payloads/strategy_draft_payload_v2.h"

#include <cmath>

namespace strategy_draft_wording {

QStringList coerceList(const Json* value)
{
    QStringList out;
    if (!value)
        return out;
    if (value->is_string()) {
        const QString one = json::toQString(value->get<std::string>()).trimmed();
        if (!one.isEmpty())
            out << one;
        return out;
    }
    if (!value->is_array())
        return out;
    for (const Json& item : *value) {
        if (!item.is_string())
            continue;
        const QString text = json::toQString(item.get<std::string>()).trimmed();
        if (!text.isEmpty())
            out << text;
    }
    return out;
}

QList<QPair<QString, QString>> allAccounts(const StrategyDraftPayloadV1& payload)
{
    QList<QPair<QString, QString>> out;
    for (const ProposedSubjectManifest& subject : payload.subjects) {
        if (!subject.identifiers)
            continue;
        for (const char* platform : { "twitter", "linkedin", "youtube", "website" }) {
            for (const QString& handle : coerceList(json::find(*subject.identifiers, platform)))
                out << qMakePair(handle, QString::fromLatin1(platform));
        }
    }
    return out;
}

QStringList allTopics(const StrategyDraftPayloadV1& payload)
{
    QStringList out;
    for (const ProposedSubjectManifest& subject : payload.subjects) {
        if (!subject.identifiers)
            continue;
        for (const QString& keyword : coerceList(json::find(*subject.identifiers, "keywords"))) {
            if (!out.contains(keyword))
                out << keyword;
        }
    }
    for (const ProposedDecisionManifest& decision : payload.decisions) {
        if (!decision.boundTo)
            continue;
        for (const QString& binding : *decision.boundTo) {
            const qsizetype colon = binding.indexOf(u':');
            if (colon < 0 || binding.left(colon) != u"keyword")
                continue;
            const QString topic = binding.mid(colon + 1).trimmed();
            if (!topic.isEmpty() && !out.contains(topic))
                out << topic;
        }
    }
    return out;
}

std::optional<QString> accountsReasoning(const StrategyDraftPayloadV1& payload)
{
    for (const ProposedSubjectManifest& subject : payload.subjects) {
        if (subject.reasoning && !subject.reasoning->trimmed().isEmpty())
            return subject.reasoning->trimmed();
    }
    return std::nullopt;
}

std::optional<QString> topicsReasoning(const StrategyDraftPayloadV1& payload)
{
    for (const ProposedDecisionManifest& decision : payload.decisions) {
        if (decision.reasoning && !decision.reasoning->trimmed().isEmpty())
            return decision.reasoning->trimmed();
    }
    return std::nullopt;
}

qint64 minCadenceMinutes(const StrategyDraftPayloadV1& payload)
{
    qint64 least = 0;
    for (const ProposedDecisionManifest& decision : payload.decisions) {
        const qint64 minutes = decision.cadence.clampedMinutes;
        if (minutes > 0 && (least == 0 || minutes < least))
            least = minutes;
    }
    return least;
}

QString cadenceWord(qint64 minutes)
{
    if (minutes <= 5)
        return QStringLiteral("in near real-time");
    if (minutes <= 60)
        return QStringLiteral("every hour");
    if (minutes <= 240)
        return QStringLiteral("every few hours");
    if (minutes <= 1440)
        return QStringLiteral("every day");
    if (minutes <= 10080)
        return QStringLiteral("every week");
    return QStringLiteral("occasionally");
}

QString subjectPhrase(bool accounts, bool topics)
{
    if (accounts && topics)
        return QStringLiteral("these accounts and topics");
    if (accounts)
        return QStringLiteral("these accounts");
    if (topics)
        return QStringLiteral("these topics");
    return QStringLiteral("these for you");
}

QString displayHandle(const QString& platform, const QString& handle)
{
    return platform == u"twitter" || platform == u"linkedin" ? u'@' + handle : handle;
}

QString summary(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return trimmed;
    const auto cutAt = [&trimmed](const QString& separator, int from) -> std::optional<QString> {
        const qsizetype at = trimmed.indexOf(separator);
        if (at >= from && at <= 90)
            return trimmed.left(at).trimmed();
        return std::nullopt;
    };
    if (auto cut = cutAt(QStringLiteral(". "), 1))
        return *cut;
    if (auto cut = cutAt(QStringLiteral(" — "), 1))
        return *cut;
    if (auto cut = cutAt(QStringLiteral(", "), 36))
        return *cut;
    if (trimmed.size() <= 90)
        return trimmed;
    return trimmed.left(87).trimmed() + QStringLiteral("…");
}

QList<Bullet> bullets(const StrategyDraftPayloadV1& payload)
{
    QList<Bullet> out;
    int index = 0;
    for (const ProposedDecisionManifest& decision : payload.decisions) {
        for (const ProposedActionManifest& action : decision.actions) {
            Bullet bullet;
            bullet.index = index++;
            bullet.headline = summary(action.prose);
            bullet.fullText = action.prose.trimmed();
            bullet.expandable = bullet.fullText != bullet.headline;
            out << bullet;
        }
    }
    for (const SpawnedRoutineManifest& routine : payload.routines) {
        Bullet bullet;
        bullet.index = index++;
        bullet.headline = routine.routineType;
        const QString description = routine.description.trimmed();
        bullet.fullText = description.isEmpty() ? routine.routineType : routine.description;
        bullet.caption = routine.cadence.trimmed();
        bullet.expandable = !description.isEmpty() && description != routine.routineType;
        out << bullet;
    }
    return out;
}

QPair<QString, QString> lockInValues(
    const StrategyDraftPayloadV2& payload, const QString& name, const QString& note)
{
    const QString trimmedName = name.trimmed();
    const QString trimmedNote = note.trimmed();
    return qMakePair(trimmedName.isEmpty() ? payload.proposedName.trimmed() : trimmedName,
        trimmedNote.isEmpty() ? payload.proposedNarrative.trimmed() : trimmedNote);
}

QString attachNotice(const StrategyDraftPayloadV2& payload)
{
    if (!payload.attachToStrategy)
        return {};
    QString text = payload.attachToStrategy->name
        + QStringLiteral(". Confirming adds this goal to that plan instead of starting a new one.");
    if (payload.attachToStrategyPaused)
        text += QStringLiteral(" That plan is paused right now, so this goal will wait until you resume it.");
    return text;
}

const QList<CadencePreset>& cadencePresets()
{
    static const QList<CadencePreset> presets { { QStringLiteral("Every 15 minutes"), 15 },
        { QStringLiteral("Hourly"), 60 }, { QStringLiteral("A few times a day"), 360 },
        { QStringLiteral("Once a day"), 1440 } };
    return presets;
}

QString displayLabelForMinutes(qint64 minutes)
{
    if (minutes < 1)
        return QStringLiteral("Not checking right now");
    for (const CadencePreset& preset : cadencePresets()) {
        if (preset.minutes == minutes)
            return preset.label;
    }
    if (minutes >= 60) {
        if (minutes % 60 == 0) {
            const qint64 hours = minutes / 60;
            return QStringLiteral("Every %1 hour%2")
                .arg(hours)
                .arg(hours == 1 ? QString() : QStringLiteral("s"));
        }
        return QStringLiteral("Every %1 minutes").arg(minutes);
    }
    return QStringLiteral("Every %1 minute%2")
        .arg(minutes)
        .arg(minutes == 1 ? QString() : QStringLiteral("s"));
}

QString humanise(qint64 minutes)
{
    if (minutes < 60)
        return QString::number(minutes) + u'm';
    if (minutes < 1440)
        return QString::number(std::llround(minutes / 60.0)) + u'h';
    return QString::number(std::llround(minutes / 1440.0)) + u'd';
}

QString pluralise(qint64 n, const QString& singular, const QString& plural)
{
    return QString::number(n) + u' ' + (n == 1 ? singular : plural);
}

QString restrategizePrompt(const std::optional<QString>& goalLabel)
{
    const QString label = goalLabel.value_or(QString()).trimmed();
    return label.isEmpty() ? QStringLiteral("I want to restrategize this strategy.")
                           : QStringLiteral("I want to restrategize my plan for: ") + label + u'.';
}

} // namespace strategy_draft_wording
