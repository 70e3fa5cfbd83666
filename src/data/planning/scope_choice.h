#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// How the rule pages read a rule's scope tags: as short labels ("chips"),
// and as one of six choices in the scope picker, written back as tags. Tags
// the picker does not understand survive every save unchanged. Pure.
namespace scope_choice {

enum class ScopeMode { everywhere, messaging, engagement, tracking, business, subject };

// The labels of a tag list, never empty ("Everywhere" when nothing reads).
QStringList chipLabels(const QStringList& tags);

// The same distinct tags on both sides.
bool sameTagSet(const QStringList& a, const QStringList& b);

// The picker's state over one opened tag list.
class ScopeChoice {
public:
    static ScopeChoice read(const QStringList& tags);

    ScopeMode mode() const { return _mode; }
    // Keeps every selection made so far.
    void selectMode(ScopeMode mode) { _mode = mode; }

    const QStringList& messagingChannels() const { return _messagingChannels; }
    const QStringList& engagementPlatforms() const { return _engagementPlatforms; }
    const QStringList& trackingPipelines() const { return _trackingPipelines; }
    const QStringList& businessVendors() const { return _businessVendors; }
    const QStringList& subjectIds() const { return _subjectIds; }
    const QStringList& unknownTags() const { return _unknownTags; }
    bool trackingEverything() const { return _trackingEverything; }
    bool trackingKeep() const { return _trackingKeep; }
    bool initiallyHad(ScopeMode category) const;

    // Adds the value to the category's selection, or takes it out. The
    // tracking category takes pipeline names.
    void toggle(ScopeMode category, const QString& value);
    bool isSelected(ScopeMode category, const QString& value) const;
    // Turning it on clears the pipeline selection.
    void setTrackingEverything(bool on);
    void setTrackingKeep(bool keep) { _trackingKeep = keep; }

    bool canSave() const;
    // The current mode's tags, then the unrecognised ones. Tracking tags
    // whose choice was left as it was opened are written as they were (so a
    // mix of kept and skipped pipelines stays mixed).
    QStringList tags() const;
    // What a save in the current mode drops of what was there at opening.
    QStringList droppedCategoryLabels() const;
    // "Saving will remove: News, X replies." or empty.
    QString droppedWarning() const;
    // The tags to save, or none when they equal the opened list.
    std::optional<QStringList> submit() const;

private:
    struct TrackingState {
        QStringList pipelines;
        bool everything = false;
        bool keep = true;
        bool operator==(const TrackingState&) const = default;
    };
    TrackingState trackingState() const { return { _trackingPipelines, _trackingEverything, _trackingKeep }; }
    QStringList* selection(ScopeMode category);
    const QStringList* selection(ScopeMode category) const;

    ScopeMode _mode = ScopeMode::everywhere;
    QStringList _messagingChannels;
    QStringList _engagementPlatforms;
    QStringList _trackingPipelines;
    QStringList _businessVendors;
    QStringList _subjectIds;
    bool _trackingEverything = false;
    bool _trackingKeep = true;
    QStringList _unknownTags;
    bool _initial[6] = {};
    QStringList _opened;
    QStringList _openedTrackingTags; // as written
    TrackingState _openedTracking;
};

} // namespace scope_choice
