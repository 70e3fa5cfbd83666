#pragma once

#include "data/planning/memory_api.h"
#include "data/planning/note.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DioClient;
class QWidget;

// What the "Note Details" dialog asks and answers.
struct NoteDetails {
    QString title;
    QStringList tags;
    bool isPrivate = false;
};

enum class MemoryDecision { kept, discarded };

// The notes feature's seam: a default-constructed value uses the
// application's services; tests replace single members.
struct NotesServices {
    DioClient* client = nullptr; // unset: the shared client
    // The signed-in user's id for the history requests; unset: the session's.
    MemoryUserIdSource userId;
    // Opens an in-app location on top of the current page; replaces the
    // current location. Unset: the router of the page.
    std::function<void(QString location)> push;
    std::function<void(QString location)> replace;
    // Pops the page when something is below it, else goes to `fallback`.
    std::function<void(QString fallback)> leave;
    FeaturePresenter presenter;
    std::function<QCoro::Task<std::optional<UnsavedChangesChoice>>(QString title, QString message)>
        unsavedChanges;
    // The "Note Details" dialog; nothing when cancelled.
    std::function<QCoro::Task<std::optional<NoteDetails>>(NoteDetails start)> askNoteDetails;
    // The memory sheets: "Keep this?" (a decision or nothing), the rule sheet
    // (true after a save or a forget), the brief and the earlier versions.
    std::function<QCoro::Task<std::optional<MemoryDecision>>(MemoryNote item)> reviewCapture;
    std::function<QCoro::Task<bool>(MemoryNote item)> editRule;
    std::function<QCoro::Task<>(MemoryNote item)> showBrief;
    std::function<QCoro::Task<>(MemoryNote item)> showHistory;
    std::function<QDateTime()> now; // unset: the clock

    DioClient* http() const;
    QDateTime currentTime() const;
    QCoro::Task<std::optional<UnsavedChangesChoice>> askUnsaved(QString title, QString message) const;
    QCoro::Task<std::optional<NoteDetails>> details(NoteDetails start) const;
};
