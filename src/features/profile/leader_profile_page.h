#pragma once

#include "features/profile/profile_services.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class LeaderProfileViewModel;
class QVBoxLayout;
class QWheelEvent;
class QWindow;

// The leader card's avatar: a rounded square in a ring of the gradient
// 0xFF3D4A94 to 0xFF6A3D94; the "avatar" picture (cover) once it arrived,
// fetched only over http or https, else the name's initial in white bold on
// the same gradient.
class LeaderAvatar : public QWidget {
    Q_OBJECT
public:
    LeaderAvatar(const QString& initial, const QString& picture, QWidget* parent = nullptr);
    QString initial() const { return _initial; }
    bool showsPicture() const { return !_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _initial;
    QImage _picture;
};

// "/unified-home/profile", "Set your priorities", under the narrow home: the
// leader card, then the sections the member's permissions allow. On a
// narrow window a quick swipe to the left goes home, as the back step does
// (its button, Esc, Alt+Left): a mouse or touch drag starting anywhere on
// the page, or a horizontal two-finger swipe on a touchpad (the wheel
// events of one gesture, ended by its last event or a pause).
class LeaderProfilePage : public QWidget {
    Q_OBJECT
public:
    explicit LeaderProfilePage(ProfileServices services = {}, QWidget* parent = nullptr);
    ~LeaderProfilePage() override;

    LeaderProfileViewModel* viewModel() const { return _model; }
    QWidget* content() const { return _content; }
    // Whether a horizontal drag of `dx` pixels over `ms` milliseconds is a
    // quick swipe to the left (faster than 500 px/s).
    static bool isQuickLeftSwipe(qreal dx, qint64 ms);
    // Whether a finished gesture of `dx` by `dy` pixels over `ms` goes home:
    // mostly horizontal, longer than 24 px and a quick swipe to the left.
    static bool swipeGoesHome(qreal dx, qreal dy, qint64 ms);
    // A touchpad pause this long ends a wheel gesture.
    static constexpr int wheelGestureGapMs = 120;
    QString homeRoute() const { return _home; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    void goHome();
    // Goes home (after the event) when the gesture is a swipe home.
    bool finishSwipe(qreal dx, qreal dy, qint64 ms);
    // Watches the input of the window the page is shown in (none: stops).
    void watchWindow(QWindow* window);
    // Whether the window's input at `at` (window coordinates) lands on the page.
    bool landsOnPage(QPointF at) const;
    // Keeps the release that ended a swipe home from the widget under it.
    void swallowRelease(bool on);
    void followWheel(QWheelEvent* wheel);
    void finishWheelGesture();

    ProfileServices _services;
    LeaderProfileViewModel* _model;
    QVBoxLayout* _column = nullptr;
    QPointer<QWidget> _content;
    QPointer<QWidget> _competitors;
    QString _home;
    QPointer<QWindow> _window;
    bool _swallowingRelease = false;
    QPointF _dragStart;
    qint64 _dragStartMs = -1;
    // The touchpad gesture under way: fingers' travel and its first and last
    // event times (-1: none).
    QPointF _wheelTravel;
    qint64 _wheelFirstMs = -1;
    qint64 _wheelLastMs = -1;
    class QTimer* _wheelGap = nullptr;
};
