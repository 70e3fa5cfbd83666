#pragma once

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The tone a review line or chip is drawn in; the widgets map it onto the
// kit's tones.
enum class PendingTone { neutral, info, success, warning, critical };

struct PendingChip {
    QString text;
    PendingTone tone = PendingTone::neutral;
    bool operator==(const PendingChip&) const = default;
};

// The texts the pending-action reviews and list cards show, as pure
// functions of the record's values (no state, no I/O).
namespace pending_wording {

// --- money -------------------------------------------------------------
// The symbol an amount in `currency` is written with: "$" for USD, "€",
// "£", "¥" and a few more for their codes, else the code and a blank.
// An empty code has no prefix.
QString currencyPrefix(const QString& currency);
// "1,234,567" (a non-negative whole number).
QString withThousandsSeparators(qint64 value);
// A daily budget in the account's currency: prefix, sign, the amount
// (cents only when it has some) and "/day".
QString formatBudget(const QString& currency, double amount);
// A number, or a text holding one; anything else 0.
double toDouble(const Json* value);
// Longer than 80 characters: the first 79, trailing blanks removed, and "…".
QString truncate80(const QString& text);
// "Meta Ads"... for the upper-cased platform, the value itself otherwise.
QString adPlatformLabel(const QString& upperPlatform);
QString adSetLabel(const QString& name, const QString& id);
// The change chip of a shift row: a percentage of the current amount, or
// the change itself in the account's currency when nothing was spent.
PendingChip shiftChip(const QString& currency, double current, double proposed);
PendingChip adSpendChip(double current, double proposed);
QString budgetKindLabel(const QString& kind);

// --- replies -----------------------------------------------------------
// "3d ago", "5h ago", "12m ago", "just now", or the local date as
// yyyy-MM-dd from a week on; a text that is no date as it stands.
QString humanizeReviewDate(const QString& text, const QDateTime& now = QDateTime::currentDateTime());
QString humanizeEmailClassification(const QString& text);
QString composeEmailSenderLine(const QString& name, const QString& organization);
std::optional<qint64> intFrom(const Json* value);
std::optional<double> confidenceFrom(const Json* value); // clamped to 0..1
QString threadCountLine(qint64 count); // "" for 0 or less
QString stars(std::optional<qint64> rating); // "★★★★☆", "—" without a rating
QString reviewProviderLabel(const QString& provider);
QString reviewSurfaceLabel(const QString& surface); // "iOS", "Android" or ""
QString sendModeLabel(const QString& mode);
// The commenter: the name, " · @handle" unless the handle is empty, the name
// itself or digits only.
QString commentAuthorLine(const QString& name, const QString& handle);
// "(no payload)", the text, "key: value" lines of an object, or the JSON.
QString stringifyPayload(const Json* payload);

// --- calendar ----------------------------------------------------------
PendingChip suggestedActionChip(const QString& suggestedAction);
struct ConflictEvent {
    QString title;
    QString organizer;
    QString when;
    QString duration;
    bool operator==(const ConflictEvent&) const = default;
};
ConflictEvent conflictEvent(const Json* value, const QString& fallbackTitle = QStringLiteral("Event"));
ConflictEvent existingConflictEvent(const Json& payload);
QStringList conflictTitles(const Json* value);
QString conflictsChipText(const QStringList& titles); // "" when none
struct CalendarActionTexts {
    QString headerTitle;
    QString titleFallback;
    PendingChip advisory;
    QString primaryLabel;
    QString reasoningFallback;
};
CalendarActionTexts calendarActionTexts(const QString& upperType);
// The invite's primary button: "Send proposal", "Send decline" or "Accept".
QString rsvpPrimaryLabel(const QString& suggestedAction);
bool suggestsProposal(const QString& suggestedAction);

// --- recipients --------------------------------------------------------
QString recipientIdOf(const Json& recipient);
QString recipientNameOf(const Json& recipient);
QString recipientCountLine(int count, int approved);
QString formatChannelMix(const Json& mix);
QString approveAllConfirmBody(qint64 total);

// --- lists -------------------------------------------------------------
// "Just now", "12m ago", "5h ago", "3d ago", or d/M/yyyy of the time as
// written from a week on; an unparsable text as it stands.
QString relativeAge(const QString& iso, const QDateTime& now = QDateTime::currentDateTimeUtc());
// The assistant composer's seed for "Edit".
QString editSeed(const QString& title, const QString& body);
struct BulkOutcome {
    QString title;
    QString message;
    PendingTone tone = PendingTone::neutral; // success, warning or critical
};
// `data` of a bulk answer; `doneKey` is approvedActionIds or rejectedActionIds.
BulkOutcome bulkOutcome(const Json& data, const char* doneKey, const QString& verb);

} // namespace pending_wording
