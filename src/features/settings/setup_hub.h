#pragma once

#include "data/core/menu_counts.h"
#include "navigation/menu_sections.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

struct User;

namespace setup_hub {

// The badge of a row: the count of its key when above 0.
std::optional<qint64> badge(const MenuItem& item, const MenuCounts& counts);

// The identity card's texts.
struct Identity {
    QString title; // the name trimmed, else the e-mail
    std::optional<QString> subtitle; // the e-mail, only under a name
    QString initial; // the title's first character upper-cased, "?" when empty
    std::optional<QString> avatar;
};
std::optional<Identity> identity(const std::optional<User>& user);

} // namespace setup_hub

// The identity card's avatar: a 68-pixel circle with a gradient ring; the
// picture at the user's avatar address once it arrived, else the initial in
// white bold on the gradient.
class SetupHubAvatar : public QWidget {
    Q_OBJECT
public:
    SetupHubAvatar(const QString& initial, const std::optional<QString>& picture, QWidget* parent = nullptr);
    bool showsPicture() const { return !_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _initial;
    QImage _picture;
};

// "/setup-hub": the identity card and the setup menu's sections as cards,
// with the menu's permission filter and badges, computed at every render.
class MobileSetupPage : public QWidget {
    Q_OBJECT
public:
    struct Sources {
        // Unset: the signed-in user of the authentication service.
        std::function<std::optional<User>()> user;
        // Unset: setupMenuSections() through the acting member's permissions.
        std::function<QList<MenuSection>()> sections;
        // Unset: the router's push.
        std::function<void(const QString& route)> push;
    };
    explicit MobileSetupPage(Sources sources = {}, QWidget* parent = nullptr);

    QWidget* sectionColumn() const { return _sections; }
    int sectionCount() const;

private:
    void render();

    Sources _sources;
    QWidget* _identity = nullptr;
    QWidget* _sections = nullptr;
};
