#pragma once

#include <QWidget>

class KitLabel;

// The application version line under the signed-out pages' card
// ("v1.0.0 (42)"). Shows nothing, and takes no room, while the version is
// not known.
class BrandFooter : public QWidget {
    Q_OBJECT
public:
    explicit BrandFooter(QWidget* parent = nullptr);

    QString text() const;
    // Reads the version again (after AppVersion was initialised).
    void refresh();

private:
    KitLabel* _label;
};
