#pragma once

#include "base/json.h"
#include "ui/kit/kit_widget.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class KitLabel;
class TextActionButton;
class ElegantIconButton;
class TrackedSourceAvatar;

// The fields a news card shows of a tracked feed (the first key present
// wins: "feedName"/"name", "feedUrl"/"url", "feedType"/"type",
// "feedLanguage"/"language"); a feed without a name is "Unknown Feed".
struct NewsFeedFields {
    QString name;
    QString url;
    QString type;
    QString language;
};
NewsFeedFields newsFeedFields(const Json& feed);

// One tracked news feed: a badge, the name (two lines), its type and
// language chips (upper-cased, each only when given), the address, and a
// "Remove" button. Outside text is shown as plain text.
class NewsCard : public QWidget {
    Q_OBJECT
public:
    NewsCard(const Json& feed, std::function<void()> onRemove, QWidget* parent = nullptr);

    const NewsFeedFields& fields() const { return _fields; }
    // The chips' texts, in order.
    QStringList chipTexts() const { return _chips; }
    ElegantIconButton* removeButton() const { return _remove; }

private:
    NewsFeedFields _fields;
    QStringList _chips;
    ElegantIconButton* _remove = nullptr;
};

// The platforms a tracked social profile comes from; a member's name is also
// its provider key.
enum class SocialPlatform { facebook, instagram, twitter, youtube, reddit };
std::optional<SocialPlatform> socialPlatformFromKey(const QString& key);
QString socialPlatformKey(SocialPlatform platform);

// A tracked profile in the display fields every platform maps to.
struct NormalizedSocialProfile {
    QString title;
    std::optional<QString> subtitle;
    QString description;
    QString imageUrl;
    std::optional<QString> statsLine;
    std::optional<QString> platformIcon; // SVG asset path
};
NormalizedSocialProfile normalizeSocialProfile(const Json& profile, SocialPlatform platform);

// The header's figures: "Followers", then "Fans" (Facebook) or "Posts"
// (Instagram), each only when its key is present. Whole numbers above 0 go
// through formatCount; anything else is written as it is.
struct SocialHeaderStat {
    QString value;
    QString label;
};
QList<SocialHeaderStat> socialHeaderStats(const Json& profile, SocialPlatform platform);

// Facebook and Instagram descriptions fold; one is long (gets "more") above
// 120 characters or with a line break.
bool socialDescriptionFolds(SocialPlatform platform, const QString& description);
bool socialDescriptionIsLong(const QString& description);

// The avatar's letter: the title's first character upper-cased; none for an
// empty title (the platform icon or a person icon stands in).
std::optional<QString> socialAvatarLetter(const QString& title);

// A round avatar: the picture (http(s) only) covering the circle once it
// loads, else the letter, else the platform's icon, else a person icon.
class TrackedSourceAvatar : public KitWidget {
    Q_OBJECT
public:
    TrackedSourceAvatar(
        qreal diameter, bool header, const NormalizedSocialProfile& profile, QWidget* parent = nullptr);

    std::optional<QString> letter() const { return _letter; }
    bool hasPicture() const { return !_picture.isNull(); }
    // What shows without a picture: "letter", "platform" or "person".
    QString fallbackKind() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal _diameter;
    bool _header;
    std::optional<QString> _letter;
    QImage _picture;
    QWidget* _icon = nullptr;
};

// One tracked social profile as a list card (tappable only with onTap, a
// "Remove" button only with onRemove) or, in header mode, as the head of its
// page with the figures spread across the width.
class SocialProfileCard : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onTap;
        std::function<void()> onRemove;
        bool headerMode = false;
    };

    SocialProfileCard(
        const Json& profile, SocialPlatform platform, Options options, QWidget* parent = nullptr);

    const NormalizedSocialProfile& normalized() const { return _normalized; }
    bool isExpanded() const { return _expanded; }
    // The "more"/"less" link; null when the description has none.
    TextActionButton* moreLink() const { return _more; }
    KitLabel* descriptionLabel() const { return _description; }
    // The subtitle line under the title; null when none shows.
    KitLabel* subtitleLabel() const { return _subtitle; }
    QList<SocialHeaderStat> shownStats() const { return _stats; }
    ElegantIconButton* removeButton() const { return _remove; }
    TrackedSourceAvatar* avatar() const { return _avatar; }
    void toggleExpanded();

Q_SIGNALS:
    void tapped();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildDescription(bool header);
    QWidget* buildAvatar(qreal diameter, bool header);

    NormalizedSocialProfile _normalized;
    SocialPlatform _platform;
    Options _options;
    bool _expanded = false;
    QList<SocialHeaderStat> _stats;
    KitLabel* _description = nullptr;
    KitLabel* _subtitle = nullptr;
    TextActionButton* _more = nullptr;
    ElegantIconButton* _remove = nullptr;
    TrackedSourceAvatar* _avatar = nullptr;
};
