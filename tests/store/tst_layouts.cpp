/*
 * Checks the table layouts against the store. Every field of every table from allTables() is
 * written with extreme values and read back, both by position and by the primary key. A field set
 * from text and from driver bytes must end up the same. Field images must differ exactly when
 * field texts differ. The indexes in the SQLite schema are compared with exact SQL. Helpers in the
 * anonymous namespace build the extremes and sample texts and walk every field; records come from
 * each TableDef's create/destroy pair and are bound to a TableHandle or Table<T> over a TempStore.
 */
#include "common/stddate.h"
#include "store/handle.h"
#include "store/table_rules.h"
#include "store/tables.h"
#include "temp_store.h"

#include <QSet>
#include <QTest>

#include <algorithm>
#include <limits>
#include <memory>

using namespace zev::store;

namespace {

// Which value setExtreme writes: the type's top, its bottom, its smallest nonzero step, or the
// zero or empty value T{}.
enum Extreme { Largest, Smallest, Finest, Blank };

// Text of exactly n characters: accents, quotes and SQL's special characters,
// a leading blank and no trailing one.
QString longestText(int n)
{
    // The pattern is repeated until the text has at least n characters and then cut, so any n gets
    // a mix of multi-byte and escape-prone characters; for n = 0 the loop never runs and the text
    // is empty.
    const QString pattern = QString::fromUtf8(" Ação ÉÍÓÚ çãõü 'aspas' \"duplas\" ; \\ % _ € ñ\t");
    QString t;
    while (t.size() < n)
        t += pattern;
    t.truncate(n);
    // A trailing blank or tab becomes 'Z' so the text keeps exactly n characters and still reads
    // back equal where trailing blanks are dropped, as the padded obs in valuesRoundTrip shows.
    if (t.endsWith(u' ') || t.endsWith(u'\t'))
        t[n - 1] = u'Z';
    return t;
}

template <class T>
T pick(Extreme e, T largest, T smallest, T finest)
{
    // Blank yields T{}: zero for numbers and day numbers, an empty QString for texts.
    return e == Largest ? largest : e == Smallest ? smallest : e == Finest ? finest : T{};
}

template <class T>
void put(void *p, T v)
{
    *static_cast<T *>(p) = v;
}

// Decimal: all nines at the declared digits and places, and minus one unit of
// the last place ("-0.01"). Dates: the last day there is, the first, a leap day.
void setExtreme(const FieldDesc &f, void *p, Extreme e)
{
    using Limits = std::numeric_limits<double>;
    // For a Decimal of size 5 the loop multiplies five times to 100000, so nines is 99999; scaled
    // to 2 places that is 999.99.
    __int128 nines = 1;
    for (int i = 0; i < f.size && f.type == FieldType::Decimal; ++i)
        nines *= 10;
    --nines;
    // fromYmd's result is dereferenced, so both dates are taken as valid days; the smallest date
    // used is day number 1.
    const int32_t lastDay = *zev::stddate::fromYmd(9999, 12, 31), leapDay = *zev::stddate::fromYmd(2000, 2, 29);
    switch (f.type) {
    case FieldType::Long:
        return put(p, pick<int32_t>(e, INT32_MAX, INT32_MIN, -1));
    case FieldType::Short:
        return put(p, pick<int16_t>(e, INT16_MAX, INT16_MIN, -1));
    case FieldType::Byte:
        return put(p, pick<uint8_t>(e, 255, 0, 1));
    case FieldType::Real:
        // denorm_min checks that the smallest subnormal double survives the store.
        return put(p, pick(e, Limits::max(), Limits::lowest(), Limits::denorm_min()));
    case FieldType::Decimal:
        // Smallest is the negative of all nines; Finest is -1 scaled to the places, e.g. -0.01 for
        // 2 places.
        return put(p, zev::Decimal::scaled(pick<__int128>(e, nines, -nines, -1), f.places));
    case FieldType::String:
    case FieldType::Memo:
        // Largest fills the declared size; Smallest is one ASCII letter and Finest one letter that
        // takes two bytes in UTF-8.
        return put(p, pick(e, longestText(f.size), QString("a"), QString::fromUtf8("Ç")));
    case FieldType::Date:
        return put(p, pick<int32_t>(e, lastDay, 1, leapDay));
    }
}

// An optional key leaves out the rows whose components are all blank.
bool leftOutOfKey(const TableDef &t, int key, const void *record)
{
    // A fresh record from create() holds each field's blank value; the unique_ptr frees it with
    // the table's destroy on every return.
    const KeyDesc &k = t.keys[size_t(key)];
    std::unique_ptr<void, void (*)(void *)> blank(t.create(), t.destroy);
    // With no components all_of gives true, which is why the caller skips keys without components
    // first.
    return k.is(Optional) && std::all_of(k.comps.begin(), k.comps.end(), [&](const KeyComp &c) {
               return sameField(t, record, blank.get(), c.field);
           });
}

// Reports the first field where sameField fails, with both texts cut to 80 characters; QVERIFY2
// only returns from this function, so callers check QTest::currentTestFailed() afterwards.
void compareAll(const TableDef &t, const void *written, const void *read, const char *how)
{
    for (size_t i = 0; i < t.fields.size(); ++i)
        QVERIFY2(sameField(t, written, read, int(i)),
                 qPrintable(QString("%1.%2 %3: wrote \"%4\", read \"%5\"")
                                .arg(t.label, t.fields[i].name, how, fieldText(t, written, int(i)).left(80),
                                     fieldText(t, read, int(i)).left(80))));
}

// Texts a field may be given: numbers, dates, blanks, and what is neither.
QStringList sampleTexts()
{
    // 27 texts in all: padding, signs, rounding, a value beyond 32 bits, the lowest 64-bit
    // integer, an exponent, valid, impossible and malformed dates, full-width digits, 80 digits
    // and control whitespace.
    const QString digits80(80, u'7');
    return {QString(),
            QStringLiteral("12"),
            QStringLiteral(" 12 "),
            QStringLiteral("-7"),
            QStringLiteral("+7"),
            QStringLiteral("12.000"),
            QStringLiteral("12.5"),
            QStringLiteral("1.23456789"),
            QStringLiteral("-0.005"),
            QStringLiteral("99999999999"),
            QStringLiteral("300"),
            QStringLiteral("1e3"),
            QStringLiteral("2026-12-13"),
            QStringLiteral("2026-12-13 10:20:30"),
            QStringLiteral("2026-02-30"),
            QStringLiteral("2026- 1-05"),
            QStringLiteral("abc"),
            QStringLiteral("abc   "),
            QStringLiteral("007"),
            QStringLiteral("-"),
            QStringLiteral("5."),
            QStringLiteral("\v-8\f"),
            QStringLiteral("-9223372036854775808"),
            QStringLiteral("\uFF11\uFF12"),
            QStringLiteral("ação  "),
            digits80,
            QStringLiteral("\t5\n")};
}

// Hands `check` two records of every table and each of its fields with a
// pair of the sample texts (each text with itself when `pairs` is off);
// returns where `check` first said false, or an empty text.
template <class Check>
QString everyField(bool pairs, Check &&check)
{
    // a and b are made once per table and reused for every field and text, so a check sees what
    // earlier fields left behind; each check looks only at field f.
    const QStringList texts = sampleTexts();
    for (const TableDef *t : allTables()) {
        std::unique_ptr<void, void (*)(void *)> a(t->create(), t->destroy);
        std::unique_ptr<void, void (*)(void *)> b(t->create(), t->destroy);
        for (int f = 0; f < int(t->fields.size()); ++f)
            for (qsizetype i = 0; i < texts.size(); ++i)
                for (qsizetype j = i; j < (pairs ? texts.size() : i + 1); ++j)
                    if (!check(*t, a.get(), b.get(), f, texts[i], texts[j]))
                        return t->label + u'.' + QString::fromLatin1(t->fields[size_t(f)].name) + u' ' + texts[i] + u'/'
                               + texts[j];
    }
    // An empty result means every check returned true.
    return {};
}

} // namespace

// The layouts as the program and technicians see them: every field of every
// table kept exactly, column defaults and the keys as indexes.
class TestLayouts : public QObject {
    Q_OBJECT
private slots:
    // Every field of every table written with the extremes of its type and
    // read back equal, by position and by the primary key.
    void everyFieldRoundTrips_data()
    {
        QTest::addColumn<int>("extreme");
        QTest::newRow("largest") << int(Largest);
        QTest::newRow("smallest") << int(Smallest);
        QTest::newRow("finest") << int(Finest);
        QTest::newRow("blank") << int(Blank);
    }
    void everyFieldRoundTrips()
    {
        QFETCH(int, extreme);
        // written holds the expected values; rec is the buffer the handle writes from and reads
        // into, so values go through copy() into it before add().
        TempStore s;
        QSet<QString> labels;
        for (const TableDef *t : allTables()) {
            labels << t->label;
            std::unique_ptr<void, void (*)(void *)> written(t->create(), t->destroy);
            std::unique_ptr<void, void (*)(void *)> rec(t->create(), t->destroy);
            for (const FieldDesc &f : t->fields)
                setExtreme(f, f.member(written.get()), Extreme(extreme));
            // The handle is bound to rec, so clear() and reget() overwrite it, and compareAll then
            // checks what came back from the store.
            TableHandle h(*s, *t, rec.get());
            t->copy(rec.get(), written.get());
            QCOMPARE(h.add(), NoError);
            // The row's position after add() serves both for reget() and to check that the key
            // lookup lands on the same row.
            const int64_t position = h.position();
            h.clear();
            QCOMPARE(h.reget(position), NoError);
            compareAll(*t, written.get(), rec.get(), "by position");
            // Stops at the first failing table, because compareAll's QVERIFY2 only left
            // compareAll.
            if (QTest::currentTestFailed())
                return;
            const int primary = t->primaryKey();
            // Skips tables with no primary key, a primary key without components, or a row an
            // Optional key leaves out, since get() by that key could not find it; with Blank,
            // every component is blank, so optional primary keys are skipped.
            if (primary < 0 || t->keys[size_t(primary)].comps.empty() || leftOutOfKey(*t, primary, written.get()))
                continue;
            h.clear();
            // clear() emptied rec, so the key values are copied back before get().
            t->copy(rec.get(), written.get());
            QVERIFY2(h.get(primary) == NoError, qPrintable(t->label + " " + t->keys[size_t(primary)].name));
            QCOMPARE(h.position(), position);
            compareAll(*t, written.get(), rec.get(), "by the primary key");
            if (QTest::currentTestFailed())
                return;
        }
        // Counts distinct labels: a table added or removed, or two tables sharing a label, changes
        // the 28.
        QCOMPARE(labels.size(), 28);
    }

    // The driver's bytes give every field what the same text gives it:
    // numbers and dates read in place, the rest through a string.
    void driverBytesReadAsTheirText()
    {
        int compared = 0;
        const QString failed = everyField(
            false, [&](const TableDef &t, void *byText, void *byBytes, int f, const QString &text, const QString &) {
                const QByteArray utf8 = text.toUtf8();
                const bool a = setFieldText(t, byText, f, text);
                const bool b = setFieldUtf8(t, byBytes, f, std::string_view(utf8.data(), size_t(utf8.size())));
                ++compared;
                return a == b && sameField(t, byText, byBytes, f);
            });
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // 27 calls per field without pairs, so more than 1000 means at least 38 fields were
        // checked.
        QVERIFY(compared > 1000);
    }

    // The bytes the downloads compare a field by agree with its text, for
    // every field and every pair of values the sample texts give.
    void imagesTellWhatTheTextTells()
    {
        int different = 0;
        const QString failed =
            everyField(true, [&](const TableDef &t, void *a, void *b, int f, const QString &one, const QString &other) {
                // Whether the text was accepted is not checked; images and texts are compared for
                // whatever value each field ends up with.
                setFieldText(t, a, f, one);
                setFieldText(t, b, f, other);
                std::string imageA, imageB;
                appendFieldImage(t, a, f, &imageA);
                appendFieldImage(t, b, f, &imageB);
                const bool sameText = fieldText(t, a, f) == fieldText(t, b, f);
                different += sameText ? 0 : 1;
                // Fails either way: equal images for different texts, or different images for
                // texts that read back the same.
                return (imageA == imageB) == sameText;
            });
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // Makes sure the samples give many distinct values, not just agreement on equal ones.
        QVERIFY(different > 10000);
    }

    void tableFileNames()
    {
        QCOMPARE(tableFileName("", Vendas::def()), QString("..\\dados\\pedidos.tps"));
        QCOMPARE(tableFileName("loja", Ctr::def()), QString("..\\loja\\ctr.tps"));
    }

    // A row added naming only some columns reads as a cleared record.
    void partialRowsReadAsCleared()
    {
        TempStore s;
        // Inserting through SQL with only the key column leaves the other columns to their SQL
        // defaults or NULL.
        QCOMPARE(s.db->exec("INSERT INTO vendas_i(id_vendasi) VALUES (7)"), NoError);
        QCOMPARE(s.db->exec("INSERT INTO clientes(id, razao) VALUES (9, 'X')"), NoError);
        Table<VendasI> i(*s);
        i.rec.id_vendasi = 7;
        QCOMPARE(i.get(VendasI::KEYID_VENDASI), NoError);
        QCOMPARE(i.rec.qtd.toString(), std::string("0.000"));
        QVERIFY(i.rec.obs.isEmpty());
        Table<Clientes> c(*s);
        c.rec.id = 9;
        QCOMPARE(c.get(Clientes::KEYID), NoError);
        // dt_const reads as day 0, though the query below shows the column itself is NULL.
        QCOMPARE(int(c.rec.dt_const), 0);
        QCOMPARE(c.rec.limcred, 0.0);
        // Cross join of the single row each table holds, so one row comes back.
        Stmt q = s.db->prepare("SELECT pruni, dt_const IS NULL FROM vendas_i, clientes");
        QVERIFY(q.row());
        // pruni's column holds a four-place value, not NULL, while dt_const stays NULL.
        QCOMPARE(q.text(0), QString("0.0000"));
        QCOMPARE(q.int64(1), 1);
    }

    // An Optional key becomes a partial index that leaves out all-blank rows, one condition per
    // component joined by OR; a case-insensitive component is indexed through its _ci_ column
    // while the WHERE tests the plain one; a descending date goes through ifnull.
    void keysBecomeIndexes_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("sql");
        QTest::newRow("unique optional") << "vendas_keynumer"
                                         << "CREATE UNIQUE INDEX vendas_keynumer ON vendas(numer) WHERE (numer <> 0)";
        QTest::newRow("duplicates") << "vendas_keydata"
                                    << "CREATE INDEX vendas_keydata ON vendas(data)";
        QTest::newRow("case-insensitive unique optional")
            << "vendas_i_keyid"
            << "CREATE UNIQUE INDEX vendas_i_keyid ON vendas_i(id_venda, produ, _ci_obs) WHERE (id_venda <> 0 OR produ "
               "<> 0 OR obs <> '')";
        QTest::newRow("descending component")
            << "pedcon_keyid_cliente"
            << "CREATE INDEX pedcon_keyid_cliente ON pedcon(id_cliente, ifnull(data_pedido,'') DESC) WHERE (id_cliente "
               "<> 0 OR data_pedido IS NOT NULL)";
        QTest::newRow("primary with two components") << "produto_keyid"
                                                     << "CREATE UNIQUE INDEX produto_keyid ON produto(id, id_empresa)";
    }
    void keysBecomeIndexes()
    {
        QFETCH(QString, index);
        QFETCH(QString, sql);
        TempStore s;
        // The stored index SQL is compared character for character, so any change in how keys
        // become SQL shows here.
        Stmt q = s.db->prepare("SELECT sql FROM sqlite_schema WHERE name = ?1");
        q.bind(1, index);
        QVERIFY(q.row());
        QCOMPARE(q.text(0), sql);
    }

    // A field copied into another layout's field takes the target's type:
    // a real or a whole number into a decimal is rounded to its places.
    void copyFieldConverts_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("copied");
        // Ties round away from zero in these rows: 0.00005 becomes 0.0001 at 4 places, and -2.345
        // becomes -2.35 at 2.
        QTest::newRow("real to 2 places") << "cap_social"
                                          << "total"
                                          << "1234.567"
                                          << "1234.57";
        QTest::newRow("real to 4 places") << "cap_social"
                                          << "pruni"
                                          << "0.00005"
                                          << "0.0001";
        QTest::newRow("negative real") << "fat_anul"
                                       << "total"
                                       << "-2.345"
                                       << "-2.35";
        // A whole number into a decimal gains the target's places (qtd has 3); into a whole field
        // it keeps the same digits.
        QTest::newRow("whole number") << "id"
                                      << "qtd"
                                      << "42"
                                      << "42.000";
        QTest::newRow("byte") << "cap_aberto"
                              << "total"
                              << "7"
                              << "7.00";
        QTest::newRow("whole to whole") << "id"
                                        << "produ"
                                        << "123456"
                                        << "123456";
    }

    void copyFieldConverts()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, value);
        QFETCH(QString, copied);
        Clientes c{};
        VendasI i{};
        const QByteArray f = from.toLatin1(), t = to.toLatin1();
        QVERIFY(setFieldText(Clientes::def(), &c, Clientes::def().fieldIndex(f.constData()), value));
        // copyField looks up each field by name in its own TableDef; the result is read back as
        // text in the target field's format.
        copyField(Clientes::def(), &c, f.constData(), VendasI::def(), &i, t.constData());
        QCOMPARE(fieldText(VendasI::def(), &i, VendasI::def().fieldIndex(t.constData())), copied);
    }

    void keysWithoutComponentsHaveNoIndex()
    {
        TempStore s;
        // A Dynamic key has no components, so no index is made for it; LIKE matches any name
        // ending in keytmp.
        Stmt q = s.db->prepare("SELECT count(*) FROM sqlite_schema WHERE name LIKE '%keytmp'");
        QVERIFY(q.row());
        QCOMPARE(q.int64(0), 0);
        QVERIFY(Clientes::def().keys[Clientes::KEYTMP].is(Dynamic));
    }
};

QTEST_GUILESS_MAIN(TestLayouts)
#include "tst_layouts.moc"
