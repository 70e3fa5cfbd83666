#include "data/chat_payloads/hitl_draft_cache.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "net/dio_client.h"
#include "net/session_terminator.h"
#include "platform/preferences_store.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>

namespace {

QPointer<DioClient>& clientSlot()
{
    static QPointer<DioClient> client;
    return client;
}

std::function<qint64()>& clockSlot()
{
    static std::function<qint64()> clock;
    return clock;
}

qint64 nowMs()
{
    const std::function<qint64()>& clock = clockSlot();
    return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

void logFailure(const char* operation, const QString& key, const QString& error)
{
    debugPrint(QStringLiteral("[HitlDraftCache] ") + QString::fromLatin1(operation)
        + QStringLiteral(" failed for ") + key + QStringLiteral(": ") + error);
}

// The signed-in account and the leader it acts for ("" when it acts for
// itself), each percent-encoded; nothing while nobody is signed in.
std::optional<QString> draftOwnerSegment()
{
    try {
        DioClient* client = clientSlot();
        if (!client)
            return std::nullopt;
        const std::shared_ptr<SessionTerminator> session = client->sessionTerminator();
        const std::optional<QString> userId = session ? session->sessionUserId() : std::nullopt;
        if (!userId || userId->isEmpty())
            return std::nullopt;
        QString actingFor
            = PreferencesStore::instance().getString(QStringLiteral("lastLeaderId")).value_or(QString());
        if (actingFor == *userId)
            actingFor.clear();
        const auto encoded = [](const QString& part) {
            return QString::fromLatin1(QUrl::toPercentEncoding(part, QByteArray(), QByteArrayLiteral("~")));
        };
        return encoded(*userId) + u'~' + encoded(actingFor) + u'~';
    } catch (const std::exception& error) {
        debugPrint(QStringLiteral("[HitlDraftCache] could not read the signed-in account: ")
            + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

} // namespace

QString HitlDraftCache::storageKey(const QString& interruptKey)
{
    return QString::fromLatin1(keyPrefix) + draftOwnerSegment().value_or(QString()) + interruptKey;
}

QString HitlDraftCache::interruptKeyOf(const std::optional<QString>& interruptId, const QString& messageId)
{
    return interruptId && !interruptId->isEmpty() ? *interruptId : messageId;
}

void HitlDraftCache::setClient(DioClient* client)
{
    clientSlot() = client;
}

void HitlDraftCache::setClockForTesting(std::function<qint64()> clock)
{
    clockSlot() = std::move(clock);
}

void HitlDraftCache::save(const QString& interruptKey, const HitlDraft& draft)
{
    try {
        PreferencesStore& store = PreferencesStore::instance();
        if (draft.isEmpty()) {
            store.remove(storageKey(interruptKey));
            return;
        }
        Json entry = draft.toJson();
        entry["savedAt"] = nowMs();
        store.setString(storageKey(interruptKey), QString::fromUtf8(json::dump(entry)));
    } catch (...) {
        logFailure("save", interruptKey, describeException(std::current_exception()));
    }
}

std::optional<HitlDraft> HitlDraftCache::load(const QString& interruptKey)
{
    try {
        PreferencesStore& store = PreferencesStore::instance();
        const std::optional<QString> text = store.getString(storageKey(interruptKey));
        if (!text)
            return std::nullopt;
        const std::optional<Json> entry = json::parse(*text);
        if (!entry) {
            logFailure("load", interruptKey, QStringLiteral("the stored entry is not JSON"));
            return std::nullopt;
        }
        if (!entry->is_object())
            return std::nullopt;
        auto savedAt = entry->find("savedAt");
        if (savedAt != entry->end() && savedAt->is_number_integer()) {
            if (nowMs() - savedAt->get<qint64>() > maxAgeMs) {
                store.remove(storageKey(interruptKey));
                return std::nullopt;
            }
        }
        HitlDraft draft = HitlDraft::fromJson(*entry);
        if (draft.isEmpty())
            return std::nullopt;
        return draft;
    } catch (...) {
        logFailure("load", interruptKey, describeException(std::current_exception()));
    }
    return std::nullopt;
}

void HitlDraftCache::clear(const QString& interruptKey)
{
    try {
        PreferencesStore::instance().remove(storageKey(interruptKey));
    } catch (...) {
        logFailure("clear", interruptKey, describeException(std::current_exception()));
    }
}
