#pragma once

#include <QVariant>
#include <QWidget>

// A widget that runs its own back step (a page with its own header's Back,
// a panel laid over the window) and reads Alt+Left, the Back key and the
// mouse's back button itself marks that it offers one. The shell's back keys
// then pass the scroll areas and buttons inside it, which read Left
// themselves, and climb to it as they do to the shell's own pages.
namespace back_step {

inline constexpr char property[] = "veskOffersBackStep";

inline void setOffered(QWidget* widget, bool offered)
{
    widget->setProperty(property, offered);
}

inline bool isOffered(const QWidget* widget)
{
    return widget->property(property).toBool();
}

} // namespace back_step
