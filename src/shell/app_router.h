#pragma once

#include <QPointer>
#include <QString>

class QWidget;
class Router;

// The application's one router and the frame around it.
class AppRouter {
public:
    struct Built {
        Router* router = nullptr; // parented to `frame`
        QWidget* frame = nullptr; // caption overlay > forced-update gate > root navigator
    };

    // Builds the route table from the registered pages (RouteRegistry), the
    // desktop shell as the shell route, the redirect rule refreshed by
    // authState(), the not-found page, and the trail behind Back (home: the
    // role's home for the window).
    // Publishes the router through setAppRouter(). Starts at "/login". Put
    // `frame` into the main window.
    static Built createRouter(QWidget* parent = nullptr);

    static QString initialLocation() { return QStringLiteral("/login"); }
    static QString shellNavigatorKey() { return QStringLiteral("shell"); }
    // Where "Go home" on the not-found page for `from` leads: the home route
    // `home`, or, when that is `from` itself (an unbuilt home page such as
    // "/onboarding/walker"), the width's home, else "/unified-home".
    static QString notFoundHomeFor(const QString& from, const QString& home, const QString& breakpointHome);
    // The location the floating composer opens for typed text.
    static QString conversationLocationFor(const QString& text);
};
