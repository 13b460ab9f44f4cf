#include "common/message.h"
#include "common/text.h"

#include <QTest>

using namespace zev;

class TestText : public QObject {
    Q_OBJECT
private slots:
    void fixedWidthFields()
    {
        Str<5> s = QString("abcdefgh");
        QCOMPARE(s.value(), QString("abcde"));
        s = QString("ab   ");
        QCOMPARE(s.value(), QString("ab"));
        QVERIFY(s == QString("ab      "));
        QVERIFY(!(s == QString(" ab")));
        QVERIFY(sameText(u"João  ", u"João"));
        QCOMPARE(fixedWidth(u"ação ", 3), QString("açã"));
    }

    void cp1252RoundTrip()
    {
        const QString text = QString::fromUtf8("Ação € “aspas” Œuvre ÿ");
        const QByteArray bytes = toCp1252(text);
        QCOMPARE(bytes.size(), text.size());
        QCOMPARE(static_cast<unsigned char>(bytes[1]), 0xE7); // ç
        QCOMPARE(static_cast<unsigned char>(bytes[5]), 0x80); // €
        QCOMPARE(fromCp1252(bytes), text);
        QCOMPARE(toCp1252(QString::fromUtf8("中")), QByteArray("?"));
        QCOMPARE(decodeUtf8OrCp1252(QByteArray("A\xE7\xE3o")),
                 QString::fromUtf8("Açõo").replace(QString::fromUtf8("õ"), QString::fromUtf8("ã")));
        QCOMPARE(decodeUtf8OrCp1252(QString::fromUtf8("Ação").toUtf8()), QString::fromUtf8("Ação"));
    }

    void caseFolding_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("ascii") << "abc"
                               << "ABC" << true;
        QTest::newRow("tilde") << "JOÃO"
                               << "joão" << true;
        QTest::newRow("cedilla") << "AÇÃO"
                                 << "ação" << true;
        QTest::newRow("all accents") << "àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ"
                                     << "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ" << true;
        QTest::newRow("high cp1252 letters") << "šœžÿ"
                                             << "ŠŒŽŸ" << true;
        QTest::newRow("accent is not its base letter") << "joao"
                                                       << "joão" << false;
        QTest::newRow("division sign is no letter") << "÷"
                                                    << "×" << false;
    }
    void caseFolding()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(foldCase(a) == foldCase(b), same);
    }

    void messages()
    {
        QCOMPARE(standardButtonCaptions().join(','),
                 QString("&Ok,&Sim,&Não,&Abortar,&Repetir,&Ignorar,&Cancelar,&Ajuda"));
        QCOMPARE(buttonCaption(Button::Cancel), QString("&Cancelar"));
        const Message m = Message::notice("Linha 1|Linha 2");
        QCOMPARE(m.caption, QString("Aviso"));
        QCOMPARE(m.displayText(), QString("Linha 1\nLinha 2"));
        QCOMPARE(Message::error("x").caption, QString("Erro"));
        QCOMPARE(Message::question("Confirma", "?").buttons, Button::Yes | Button::No);
    }
};

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
