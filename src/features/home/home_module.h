#pragma once

#include "account_state/feature_module.h"
#include "navigation/route.h"
#include "navigation/route_state.h"

#include <QWidget>

class QWidget;

// What "/unified-home" shows, decided each time the route is built: on an
// expanded window the desktop home without a "conversationId" query
// parameter and the conversation with one; on a narrower window the unified
// home page.
namespace unified_home {

enum class Choice { desktopHome, conversation, narrowHome };

Choice choose(bool windowExpanded, const RouteState& state);

// The pages of the other two choices, given the route's state (they read
// "conversationId" and "from"). Installed by the features that own them.
void setConversationPageBuilder(Route::Builder builder);
void setNarrowPageBuilder(Route::Builder builder);

// The page for `state`. Without a conversation page the conversation choice
// builds nothing (the router shows its error page); without a narrow page
// narrow windows get the desktop home in the narrow scaffold (its app bar
// and drawer). The desktop home is shown in the
// page-width band.
QWidget* build(const RouteState& state, bool windowExpanded);

// The page of "/unified-home": the page build() gives for `state` and the
// width of the window showing it, built again whenever the window's width
// calls for another choice (when it is shown and whenever it is resized), so
// that a page built before its window had its width, or a window resized
// across the expanded width, shows the home of the width it has.
class Page : public QWidget {
    Q_OBJECT
public:
    explicit Page(RouteState state, QWidget* parent = nullptr);

    Choice choice() const { return _choice; }
    QWidget* current() const { return _current; }

protected:
    bool event(QEvent* event) override;

private:
    void follow();
    void rebuild(Choice choice);

    RouteState _state;
    Choice _choice = Choice::desktopHome;
    QWidget* _current = nullptr;
};

} // namespace unified_home

// The home feature: "/unified-home" (the choice above). It keeps nothing of
// an account: the prompt tiles only fill the shared composer's draft.
FeatureModule homeModule();
