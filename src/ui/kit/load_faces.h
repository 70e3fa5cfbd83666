#pragma once

#include "base/loadable.h"
#include "ui/kit/elegant_empty_state.h"

#include <QPointer>
#include <QWidget>

class KitLabel;
class QStackedLayout;

// What a page that loads shows in its place: one of four faces, switched by
// setPhase().
//  - loading: the kit's spinner with an optional line under it, centred, or
//    the face the page gives (setLoadingFace(), e.g. placeholder rows);
//  - failed: the friendly error card with an optional title, the message
//    and a retry button ("Try again" unless setRetryLabel() says otherwise)
//    that emits retryRequested() once per click;
//  - empty: the kit's empty state (title, body, optional picture and action);
//  - content: the page's own widget, given once and kept for the life of the
//    faces. Switching faces never deletes or rebuilds it, so its scroll
//    positions survive a reload, and the keyboard focus that stood in it
//    when it was left goes back to it when it shows again.
class LoadFaces : public QWidget {
    Q_OBJECT
public:
    enum class Phase { loading, failed, empty, content };
    // How the failure's retry looks: the card's primary button, or the
    // kit's quiet text button under the card for faces that sit inside a
    // step or a panel where a primary button would compete with the page's.
    enum class RetryStyle { primary, text };

    explicit LoadFaces(QWidget* content = nullptr, QWidget* parent = nullptr);

    // Gives the content widget; only once (a second content is refused).
    void setContent(QWidget* content);
    QWidget* content() const { return _content; }

    // Replaces the spinner with the page's own loading face.
    void setLoadingFace(QWidget* face);
    // The content stays shown under the loading face, which covers it,
    // instead of being hidden while it loads: for content that loads only
    // while shown (a web page). Off by default.
    void setContentUnderLoading(bool under);
    // The spinner's kept line ("Loading presentation…"): shown by show() and
    // by every loading call that gives no line of its own. None by default;
    // a page's own loading face has no line.
    void setLoadingText(const QString& text);
    // The retry button's label; an empty label shows the failure without one.
    void setRetryLabel(const QString& label);
    void setRetryStyle(RetryStyle style);
    // The heading over the failure's message (none by default).
    void setFailedTitle(const QString& title);
    // The failure's kept message, for pages whose errors are short enough to
    // head the card: show() then writes the load's error as the heading and
    // this under it ("Pull down to try again."). None by default, where
    // show() writes the error as the message.
    void setFailedMessage(const QString& message);
    // What the empty face shows; `action` (kept across changes of the
    // content) sits under the text.
    void setEmptyContent(const ElegantEmptyState::Content& content);
    void setEmptyAction(QWidget* action);
    // The page's own faces in place of the kit's empty state or failure
    // card, for pages whose empty or failed face says more than a title and
    // a message (their own picture, or a way on other than a retry). The
    // faces take `face` and delete the one it replaces; the texts, retry
    // and action settings are kept but not shown while an own face stands.
    // Null gives the kit's face back.
    void setEmptyFace(QWidget* face);
    void setFailedFace(QWidget* face);

    // Shows `phase`. `text` is the line under the spinner (loading), the
    // message (failed) or, when not empty, the title (empty); content
    // ignores it.
    void setPhase(Phase phase, const QString& text = {});
    void setLoading(const QString& text = {}) { setPhase(Phase::loading, text); }
    void setFailed(const QString& message) { setPhase(Phase::failed, message); }
    void setEmpty(const ElegantEmptyState::Content& content);
    void showContent() { setPhase(Phase::content); }

    // What a reload or a failure shows once a value was loaded: the faces
    // cover the content (the default), or the content stays with the value
    // it shows.
    enum class OverValue { faces, content };
    // Shows a view model's load state: the loading face while it loads, the
    // failure with its error ("Something went wrong." when it has none),
    // then the empty face when `empty` or the content (the loading line and
    // the failure's message are the kept ones, see above). With
    // OverValue::content a load or a failure after a value keeps the
    // content.
    void show(const LoadState& state, bool empty, OverValue over = OverValue::faces);

    Phase phase() const { return _phase; }
    // The widget standing for the current phase.
    QWidget* currentFace() const;
    // The first text of the failed or empty face on show that is not a
    // heading (the failure's message, the empty face's title); none in the
    // other phases.
    KitLabel* faceText() const;

    // The shown face's sizes: a face kept hidden (a loading face of
    // placeholder rows) does not hold the page to its height. While the
    // content lies under the loading face, both count.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void retryRequested();

private:
    // The face the stack shows alone; none while the content lies under the
    // loading face.
    QWidget* soleShownFace() const;
    void showCurrentFace();
    void rebuildFailed(const QString& message);
    void rebuildEmpty();
    void parkEmptyAction();
    void replaceFace(QWidget*& slot, QWidget* face);

    QStackedLayout* _stack;
    Phase _phase = Phase::loading;
    QWidget* _content = nullptr;
    QWidget* _loading = nullptr;
    QWidget* _failed = nullptr;
    QWidget* _empty = nullptr;
    KitLabel* _loadingText = nullptr;
    QString _loadingLine;
    QString _keptFailedMessage;
    QString _retryLabel;
    RetryStyle _retryStyle = RetryStyle::primary;
    bool _contentUnderLoading = false;
    QString _failedTitle;
    QString _failedMessage;
    ElegantEmptyState::Content _emptyContent;
    QPointer<QWidget> _emptyAction;
    bool _ownEmpty = false;
    bool _emptyActionParked = false;
    bool _ownFailed = false;
};
