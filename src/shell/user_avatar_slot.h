#pragma once

#include <QString>
#include <QWidget>

#include <optional>

// The signed-in user's initials at the foot of the rail; the display name in
// the rail tooltip; a click opens the account menu with "Sign out".
class UserAvatarSlot : public QWidget {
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
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void openMenu();
    QString _displayName;
    QString _initials;
    QString _email;
    bool _hovered = false;
};
