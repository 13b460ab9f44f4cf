/*
 * Tests the text helpers. Str<N> fields clip to N UTF-16 units and drop trailing blanks, and
 * fixedWidth and clip come in QString and QStringView forms. appendUtf8 must match Qt's own UTF-8
 * output. The file also covers the CP1252 round trip with UTF-8-or-CP1252 decoding, case folding
 * of accented letters, and message captions.
 */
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
        // Trailing blanks are dropped when stored. Comparison ignores trailing blanks but not
        // leading ones.
        s = QString("ab   ");
        QCOMPARE(s.value(), QString("ab"));
        QVERIFY(s == QString("ab      "));
        QVERIFY(!(s == QString(" ab")));
        QVERIFY(sameText(u"João  ", u"João"));
        // Width is counted in UTF-16 units, so "ação " cut to 3 keeps "açã".
        QCOMPARE(fixedWidth(u"ação ", 3), QString("açã"));
        // A character of two units is never cut in half (its half would
        // travel as "?"): it goes whole or not at all.
        const QString face = QString("abc") + QString::fromUcs4(U"\U0001F600");
        // face is 5 units: "abc" plus a surrogate pair. A width of 4 would split the pair, so only
        // "abc" is kept.
        QCOMPARE(fixedWidth(face, 4), QString("abc"));
        QCOMPARE(fixedWidth(QStringView(face), 4), QString("abc"));
        QCOMPARE(fixedWidth(face, 5), face);
        // Str<4> follows the same rule, so its UTF-8 bytes hold no half character.
        QCOMPARE(Str<4>(face).value().toUtf8(), QByteArray("abc"));
        // The copy-free forms give what the others give.
        for (const QString &t : {QString("ab  "), QString("abcdefgh"), QString("  "), QString(), QString("a b")}) {
            QCOMPARE(fixedWidth(t, 5), fixedWidth(QStringView(t), 5));
            QCOMPARE(clip(t), clip(QStringView(t)));
        }
    }

    // The bytes written into the store: those of QString::toUtf8, and of
    // foldCase(...).toUtf8 when folded.
    void utf8_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii") << QString("Rua das Flores, 12 - apto. b");
        QTest::newRow("accents") << QString::fromUtf8("àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿ ÷ ×");
        QTest::newRow("cp1252 letters") << QString::fromUtf8("šœž Ÿ € “aspas”");
        QTest::newRow("three bytes") << QString::fromUtf8("中文 ＡＢ");
        QTest::newRow("surrogate pair") << QString::fromUtf8("a😀b");
        // Unpaired surrogate halves must come out as the same bytes that toUtf8 produces for them.
        QTest::newRow("lone high half") << QString("a") + QChar(0xD83D) + QString("b");
        QTest::newRow("lone low half at the end") << QString("a") + QChar(0xDE00);
        QTest::newRow("control and zero") << QString("a") + QChar(0) + QString("\t\x7f");
    }
    void utf8()
    {
        QFETCH(QString, text);
        std::string plain, folded;
        appendUtf8(plain, text);
        // The third argument asks for the folded form, checked against foldCase.
        appendUtf8(folded, text, true);
        QCOMPARE(QByteArray::fromStdString(plain), text.toUtf8());
        QCOMPARE(QByteArray::fromStdString(folded), foldCase(text).toUtf8());
    }

    void cp1252RoundTrip()
    {
        const QString text = QString::fromUtf8("Ação € “aspas” Œuvre ÿ");
        const QByteArray bytes = toCp1252(text);
        // Every character here has a CP1252 byte and lies in one UTF-16 unit, so there is one byte
        // per character.
        QCOMPARE(bytes.size(), text.size());
        QCOMPARE(static_cast<unsigned char>(bytes[1]), 0xE7); // ç
        QCOMPARE(static_cast<unsigned char>(bytes[5]), 0x80); // €
        QCOMPARE(fromCp1252(bytes), text);
        // A character with no CP1252 byte becomes "?".
        QCOMPARE(toCp1252(QString::fromUtf8("中")), QByteArray("?"));
        // The bytes are not valid UTF-8, so they are read as CP1252, where E7 is ç and E3 is ã,
        // giving "Ação". The expected text is built by replacing õ with ã.
        QCOMPARE(decodeUtf8OrCp1252(QByteArray("A\xE7\xE3o")),
                 QString::fromUtf8("Açõo").replace(QString::fromUtf8("õ"), QString::fromUtf8("ã")));
        // Valid UTF-8 is decoded as UTF-8, not as CP1252.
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
        // ÿ must fold together with Ÿ, whose code lies outside Latin-1.
        QTest::newRow("high cp1252 letters") << "šœžÿ"
                                             << "ŠŒŽŸ" << true;
        // Folding changes case only; the accent still sets the letters apart.
        QTest::newRow("accent is not its base letter") << "joao"
                                                       << "joão" << false;
        // ÷ and × sit 0x20 apart in Latin-1 as case pairs do, yet they must not fold together.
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
        // A '|' in the text becomes a line break in displayText; notice gives the caption "Aviso".
        const Message m = Message::notice("Linha 1|Linha 2");
        QCOMPARE(m.caption, QString("Aviso"));
        QCOMPARE(m.displayText(), QString("Linha 1\nLinha 2"));
        QCOMPARE(Message::error("x").caption, QString("Erro"));
        QCOMPARE(Message::question("Confirma", "?").buttons, Button::Yes | Button::No);
    }
};

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
