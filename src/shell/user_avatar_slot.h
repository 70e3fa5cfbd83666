#pragma once

#include "ui/kit/kit_widget.h"

#include <QString>

#include <optional>

// The signed-in user's initials at the foot of the rail; the display name in
// the rail tooltip; a click (or Enter/Space while focused) opens the account
// menu with "Sign out".
class UserAvatarSlot : public KitWidget {
    Q_OBJECT
public:
    explicit UserAvatarSlot(QWidget* parent = nullptr);

    static QString resolveDisplayName(
        const std::optional<QString>& name, const std::optional<QString>& email);
    static QString resolveInitials(const std::optional<QString>& name, const std::optional<QString>& email);
    QString displayName() const { return _displayName; }
    QString initials() const { return _initials; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { openMenu(); }

private:
    void openMenu();
    QString _displayName;
    QString _initials;
    QString _email;
};
