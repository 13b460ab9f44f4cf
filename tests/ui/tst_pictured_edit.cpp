/*
 * Drives PicturedEdit widgets with simulated keys and direct calls. The tests check the formatting
 * applied when an entry is left, that a refused value keeps the typed text and the focus, and the
 * values read back for each kind of picture. The first test builds a dialog with
 * installKeyboardRules, so Enter moves the focus as Tab does. The other tests use bare edits and
 * call acceptInput directly, which runs the same acceptance without any change of focus.
 */
#include "gui_helpers.h"
#include "ui/keyboard.h"
#include "ui/pictured_edit.h"

#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace zev;
using namespace zev::ui;

class TestPicturedEdit : public QObject {
    Q_OBJECT
private slots:
    void formatsWhenLeftAndKeepsRefusedText()
    {
        QDialog w;
        auto *layout = new QVBoxLayout(&w);
        auto *money = new PicturedEdit("n12`2", &w);
        auto *next = new QLineEdit(&w);
        layout->addWidget(money);
        layout->addWidget(next);
        installKeyboardRules(&w);
        QSignalSpy refused(money, &PicturedEdit::rejected);
        w.show();
        // Key events go to the focused widget, so the window must be exposed and active before the
        // focus is set and keys are sent.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        money->setFocus();
        QTest::keyClicks(money, "1234,5");
        QTest::keyClick(money, Qt::Key_Return); // Enter moves on, as Tab
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(next));
        QCOMPARE(money->text(), QString("1.234,50"));
        QCOMPARE(money->number(), *Decimal::fromString("1234.5"));

        money->setFocus();
        // Selecting all makes the typed text replace the formatted 1.234,50 instead of being
        // inserted into it.
        money->selectAll();
        QTest::keyClicks(money, "12a");
        QTest::keyClick(money, Qt::Key_Return);
        // The rejected signal fires once for the refused text, and the focus is not handed to the
        // next widget.
        QCOMPARE(refused.count(), 1);
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(money)); // stays for correction
        QCOMPARE(money->text(), QString("12a"));
        QCOMPARE(money->number(), *Decimal::fromString("1234.5")); // the value is not touched
    }

    void keypadDecimalKeyTypesAComma()
    {
        PicturedEdit e("n7`2");
        e.show();
        e.selectAll(); // what focusing the entry does
        QTest::keyClicks(&e, "12");
        QTest::keyClick(&e, Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClicks(&e, "5");
        QCOMPARE(e.text(), QString("12,5"));
        QVERIFY(e.acceptInput());
        QCOMPARE(e.text(), QString("12,50"));

        QDialog w;
        auto *plainEdit = new QLineEdit(&w);
        QLineEdit &plain = *plainEdit;
        installKeyboardRules(&w);
        w.show();
        // The comma also comes out of a plain QLineEdit under installKeyboardRules, so the keypad
        // rule does not depend on PicturedEdit.
        QTest::keyClick(&plain, Qt::Key_Period, Qt::KeypadModifier);
        QCOMPARE(plain.text(), QString(","));
    }

    void valuesByKind()
    {
        PicturedEdit date("@d06b");
        date.setText("15042026");
        QVERIFY(date.acceptInput());
        QCOMPARE(date.text(), QString("15/04/2026"));
        // Day 0 is shown as an empty date, not as zeros.
        date.setDay(0);
        QCOMPARE(date.text(), QString());

        PicturedEdit cep("p#####-###p");
        cep.setText("01310100");
        QVERIFY(cep.acceptInput());
        QCOMPARE(cep.valueText(), QString("01310-100"));

        PicturedEdit name("@s5");
        QCOMPARE(name.maxLength(), 5);
        name.setReadOnly(true);
        // A read-only edit ignores the keys, so its text stays empty.
        QTest::keyClicks(&name, "abc");
        QCOMPARE(name.text(), QString());
    }
};

QTEST_MAIN(TestPicturedEdit)
#include "tst_pictured_edit.moc"
