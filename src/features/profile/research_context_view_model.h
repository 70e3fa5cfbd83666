#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "base/view_model.h"
#include "features/profile/profile_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// A thing research looked for and could not find.
struct ResearchGap {
    QString substepId;
    QString title;
    static ResearchGap fromJson(const Json& json);
};

struct ResearchContextState {
    QString text; // the editor's text
    QString savedText; // what counts as stored
    // The read of the stored text (set at once when the page opens with a
    // text); a failed read ends it quietly with the starting text.
    Loadable<QString> content;
    // The save on its way.
    LoadOnly submission;
    bool saving() const { return submission.isLoading(); }
    // A failed read shows no gaps.
    Loadable<QList<ResearchGap>> gaps;
};

// "About You": the research context in one editor, saved to the profile,
// and the gaps research left.
class ResearchContextViewModel : public StateViewModel<ResearchContextState> {
    Q_OBJECT
public:
    // An empty `initialText` reads the profile first.
    ResearchContextViewModel(QString initialText, ProfileServices services, QObject* parent = nullptr);

    // Starts the reads (the text only when none was given).
    void start();
    QCoro::Task<> fetchContent();
    QCoro::Task<> fetchGaps();
    void setText(const QString& text);
    // Compared exactly: an added space is a change.
    bool hasUnsavedChanges() const { return _state.text != _state.savedText; }
    // Save is offered only once the stored text is read (saving earlier
    // would write the starting text over it) and while no save runs.
    bool canSave() const { return _state.content.isSettled() && !_state.saving(); }
    // PUT "/user/profile" with {"researchContext": text}; true when stored.
    QCoro::Task<bool> save();
    // The interview of one gap, replacing this page (nothing is asked).
    void answerGap(const ResearchGap& gap);

    // The gaps of a reply: objects of its "data"."gaps" list, those without
    // a title (or with a blank one) left out, as a row with nothing to
    // answer would be.
    static QList<ResearchGap> gapsFrom(const Json& body);

private:
    ProfileServices _services;
};

// "/profile/research-context": reads the profile, then shows "About You"
// with the text it read.
QCoro::Task<QString> loadResearchContextText(ProfileServices services);
