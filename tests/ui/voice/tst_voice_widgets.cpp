#include "test_environment.h"
#include <QTest>
class TstVoiceWidgets : public QObject {
    Q_OBJECT
};
VESK_TEST_MAIN(TstVoiceWidgets)
#include "tst_voice_widgets.moc"
