#include "documents.h"

#include <QTest>

using namespace zev::docs;

class TestIe : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QVERIFY(!isValidIe("SP", "")); }
};

QTEST_GUILESS_MAIN(TestIe)
#include "tst_ie.moc"
