#pragma once

#include "base/loadable.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/page_intro_card.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class CenteredListView;
class ElegantListControls;
class ListBarSlot;
class QVBoxLayout;

// The standard list page body: the page's intro card, then the kit's faces
// (LoadFaces) over the list: the control bar over the list (only while
// nothing loads and there is no error), the skeleton rows while loading, or
// the error (the page's own error component, else the kit's failure card
// with the message and no retry). The list
// centres its rows (CenteredListView, padding 16, 16, 16, 32). F5 or Ctrl+R
// emits refreshRequested(). The page's title is for the frame around it.
class SetupListPage : public QWidget {
    Q_OBJECT
public:
    using ItemBuilder = std::function<QWidget*(int index)>;
    using ErrorBuilder = std::function<QWidget*(const QString& message)>;

    SetupListPage(const QString& title, const PageIntroContent& intro, QWidget* parent = nullptr);

    QString title() const { return _title; }
    PageIntroCard* introCard() const { return _intro; }
    CenteredListView* list() const { return _list; }

    void setItems(int count, ItemBuilder builder);
    void setSkeletonCount(int count);
    // Shows a view model's load state: the skeleton rows until the newest
    // load settles (a quiet reload keeps what stands), the failure with its
    // error, else the list. Before the first state the list shows.
    void show(const LoadState& state);
    using QWidget::show;
    void setErrorBuilder(ErrorBuilder builder) { _errorBuilder = std::move(builder); }
    // The control bar (owned by the page) and whether it is wanted.
    void setControls(ElegantListControls* controls, bool show = true);
    // Whether the bar given to setControls is wanted.
    void setShowControls(bool show);

    // The face on show: loading (the skeleton rows), failed or content (the
    // list); a list page has no empty face of its own.
    LoadFaces::Phase phase() const;
    bool controlsShown() const;
    // The error on show: the page's own component, else the kit's card.
    QWidget* errorView() const;

Q_SIGNALS:
    void refreshRequested();

private:
    void refresh();

    QString _title;
    PageIntroCard* _intro;
    QVBoxLayout* _column;
    ListBarSlot* _controlsSlot;
    ElegantListControls* _controls = nullptr;
    bool _showControls = true;
    LoadFaces* _faces;
    CenteredListView* _list;
    CenteredListView* _skeleton;
    QPointer<QWidget> _errorView;
    bool _loading = false;
    int _skeletonCount = 3;
    std::optional<QString> _error;
    ErrorBuilder _errorBuilder;
};
