#include "outside/documents.h"

#include <QTest>

using namespace zev::docs;

class TestDocuments : public QObject {
    Q_OBJECT
private slots:
    void cpf_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        QTest::newRow("punctuated") << "529.982.247-25" << true;
        QTest::newRow("digits") << "11144477735" << true;
        QTest::newRow("field with trailing blanks") << "111.444.777-35       " << true;
        QTest::newRow("first check digit wrong") << "529.982.247-35" << false;
        QTest::newRow("second check digit wrong") << "529.982.247-24" << false;
        QTest::newRow("all zeros") << "000.000.000-00" << false;
        QTest::newRow("repeated digits pass the digits but not the rule") << "111.111.111-11" << false;
        QTest::newRow("too short") << "5299822472" << false;
        QTest::newRow("too long") << "529982247250" << false;
        QTest::newRow("letters") << "52998224A25" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("other punctuation") << "529,982,247,25" << false;
    }
    void cpf()
    {
        QFETCH(QString, number);
        QFETCH(bool, valid);
        QCOMPARE(isValidCpf(number.toStdString()), valid);
    }

    void cnpj_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        QTest::newRow("numeric punctuated") << "11.222.333/0001-81" << true;
        QTest::newRow("numeric digits") << "11222333000181" << true;
        QTest::newRow("numeric wrong digit") << "11.222.333/0001-82" << false;
        QTest::newRow("alphanumeric") << "12.ABC.345/01DE-35" << true;
        QTest::newRow("alphanumeric bare") << "12ABC34501DE35" << true;
        QTest::newRow("alphanumeric wrong digit") << "12.ABC.345/01DE-36" << false;
        QTest::newRow("lower case refused") << "12.abc.345/01de-35" << false;
        QTest::newRow("letter in a check digit") << "12.ABC.345/01DE-3A" << false;
        QTest::newRow("all zeros") << "00.000.000/0000-00" << false;
        QTest::newRow("13 positions") << "1122233300018" << false;
        QTest::newRow("15 positions") << "112223330001811" << false;
        QTest::newRow("symbols") << "11.222.333/0001*81" << false;
        QTest::newRow("accented letter") << QString::fromUtf8("12.ÁBC.345/01DE-35") << false;
        QTest::newRow("empty") << "" << false;
    }
    void cnpj()
    {
        QFETCH(QString, number);
        QFETCH(bool, valid);
        QCOMPARE(isValidCnpj(number.toStdString()), valid);
    }

    // Every 12-position base has exactly one pair of check digits.
    void cnpjCheckDigitsAreUnique()
    {
        const std::string base = "AB12CD34EF56";
        int valid = 0;
        for (int d = 0; d < 100; ++d) {
            char buf[3];
            std::snprintf(buf, sizeof buf, "%02d", d);
            valid += isValidCnpj(base + buf);
        }
        QCOMPARE(valid, 1);
    }
};

QTEST_GUILESS_MAIN(TestDocuments)
#include "tst_documents.moc"
