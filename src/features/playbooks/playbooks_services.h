#pragma once

#include "data/planning/note.h"
#include "data/planning/playbook.h"
#include "navigation/route_extra.h"
#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <any>
#include <functional>
#include <optional>

class DioClient;
class NoteRepository;
class QWidget;

// The playbooks feature's seam: a default-constructed value uses the
// application's services; tests replace single members. forPage() fills
// the page-bound members.
struct PlaybooksServices {
    DioClient* client = nullptr; // unset: the shared client
    FeaturePresenter presenter;
    // Stacks a location over the page and completes with what it popped with.
    std::function<QCoro::Task<std::any>(QString location, RouteExtra extra)> push;
    // Takes the page off, handing `result` to its opener.
    std::function<void(std::any result)> pop;
    // The floating composer takes focus with its draft seeded.
    std::function<void(QString seed)> focusComposer;
    // The "Edit playbook" sheet: the saved note, or nothing.
    std::function<QCoro::Task<std::optional<Note>>(Note note, NoteRepository* repository)> editSheet;

    DioClient* http() const;
    QCoro::Task<std::any> open(QString location, RouteExtra extra = {}) const;
    void leave(std::any result) const;
    void summonComposer(const QString& seed) const;
    QCoro::Task<std::optional<Note>> edit(Note note, NoteRepository* repository) const;
    PlaybooksServices forPage(QWidget* page) const;
};
