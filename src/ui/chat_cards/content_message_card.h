#pragma once

#include "base/json.h"
#include "ui/kit/elegant_card.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class CardPressable;
class TurningChevron;
class QWidget;

// The facts a content card reads from its metadata (every value of an
// unexpected type counts as absent).
namespace content_card {

enum class ScoreBand { critical, warning, low };
struct MandateRow {
    QString title;
    std::optional<QString> reasoning;
    friend bool operator==(const MandateRow&, const MandateRow&) = default;
};
struct ReplyContext {
    QString author; // "" when none; "@" added in front when shown
    QString text; // trimmed
};

std::optional<double> score(const Json& metadata);
ScoreBand scoreBand(double score);
QString scoreText(double score); // "8 / 10", "7.5 / 10"
// "Mar 7, 2025, 9:05 AM" of an ISO-8601 text, as written (a zone gives UTC);
// "" when it does not parse.
QString formatDate(const QString& isoText);
QString dateText(const Json& metadata, const QDateTime& createdAt);
std::optional<QString> principalSummary(const Json& metadata);
std::optional<QString> smartBrevitySummary(const Json& metadata);
std::optional<QString> personalSynthesis(const Json& metadata);
std::optional<QString> principalText(const Json& metadata);
bool showsExtendedSummary(const Json& metadata);
bool showsWhyThisMatters(const Json& metadata);
std::optional<QString> explicitPlatform(const Json& metadata);
std::optional<QString> effectivePlatform(const Json& metadata);
bool isStoryUpdate(const Json& metadata);
// The SVG of the explicit platform's header icon, "" for other platforms.
QString platformIcon(const Json& metadata);
std::optional<QString> tweetText(const Json& metadata, const QString& content);
std::optional<QString> tweetAuthorHandle(const Json& metadata);
QStringList tweetImageUrls(const Json& metadata);
std::optional<ReplyContext> replyContext(const Json& metadata);
std::optional<QString> articleHeadline(const Json& metadata);
std::optional<QString> videoTitle(const Json& metadata, const QString& content);
std::optional<QString> firstMeaningfulLine(const QString& text);
QList<MandateRow> mandateRows(const Json& metadata);

// Which body the card shows.
enum class Zone { markdown, tweet, news, youtube, leadLine };
Zone zone(const Json& metadata, const QString& content);

} // namespace content_card

// A reply about outside content (an article, a post, a video, a rule match)
// shown as a card: a header band with the source, score and date (and the
// matched rules), the body or the source material, the principal summary
// and the two expandable sections. Fetches nothing; its only outside action
// is opening the source link (http, https or mailto only).
class ContentMessageCard : public ElegantCard {
    Q_OBJECT
public:
    ContentMessageCard(
        const QString& content, const Json& metadata, const QDateTime& createdAt, QWidget* parent = nullptr);

    const QString& content() const { return _content; }
    const Json& metadata() const { return _metadata; }

    bool rulesOpen() const { return _rulesOpen; }
    bool extendedOpen() const { return _extendedOpen; }
    bool whyOpen() const { return _whyOpen; }
    void toggleRules();
    void toggleExtended();
    void toggleWhy();

private:
    void build();
    QWidget* buildHeaderBand(QWidget* parent);
    QWidget* buildZone(content_card::Zone zone, QWidget* parent);
    CardPressable* buildToggleRow(const QString& label, TurningChevron** chevron, QWidget* parent);
    void openSource();

    QString _content;
    Json _metadata;
    QDateTime _createdAt;
    bool _rulesOpen = false;
    bool _extendedOpen = false;
    bool _whyOpen = false;
    QWidget* _rulesList = nullptr;
    QWidget* _extendedBody = nullptr;
    QWidget* _whyBody = nullptr;
    TurningChevron* _rulesChevron = nullptr;
    TurningChevron* _extendedChevron = nullptr;
    TurningChevron* _whyChevron = nullptr;
    CardPressable* _extendedRow = nullptr;
    CardPressable* _whyRow = nullptr;
    QWidget* _rulesToggle = nullptr;
};
