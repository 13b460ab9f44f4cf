// Golden cases of the order rules. Each file under cases/ describes one
// behaviour: rows added to the fixture store (fixture.json), then cases of
// steps run on an order and the values expected afterwards, written as the
// store keeps them. See cases/README.md for the format.
#include "common/stddate.h"
#include "orders/analysis.h"
#include "orders/credit_checks.h"
#include "orders/discount_rules.h"
#include "orders/pricing.h"
#include "orders/release_code.h"
#include "orders/tax_class.h"
#include "scripted_presenter.h"
#include "store/handle.h"
#include "temp_store.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

using namespace zev;
using namespace zev::store;
using namespace zev::orders;

namespace {

// Reads a whole JSON file and returns its top-level object. A file that cannot be opened or parsed
// stops the run through qFatal, so a broken case file fails loudly and is never read as an empty
// case.
QJsonObject readJson(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(f.readAll(), &e);
    if (d.isNull())
        qFatal("%s: %s", qPrintable(path), qPrintable(e.errorString()));
    return d.object();
}

// Searches allTables() by label. An unknown name stops the run, so callers can dereference the
// result without a null check.
const TableDef *tableNamed(const QString &label)
{
    for (const TableDef *t : allTables())
        if (t->label == label)
            return t;
    qFatal("no table %s", qPrintable(label));
}

QString textOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return QString::number(v.toDouble(), 'g', 17);
}

// Sets the fields of a record from a JSON object of field -> text.
void fill(const TableDef &t, void *rec, const QJsonObject &fields)
{
    // Keys are visited in QJsonObject's sorted key order. An unknown field name, or a text that
    // setFieldText rejects, stops the run rather than leaving the field at its old value.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Field names are looked up as Latin-1 bytes.
        const int f = t.fieldIndex(it.key().toLatin1().constData());
        if (f < 0)
            qFatal("no field %s.%s", qPrintable(t.label), qPrintable(it.key()));
        if (!setFieldText(t, rec, f, textOf(it.value())))
            qFatal("bad value for %s.%s", qPrintable(t.label), qPrintable(it.key()));
    }
}

// Each key names a table, and its value is an array of row objects added in array order.
void addRows(Database &db, const QJsonObject &tables)
{
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        const TableDef &t = *tableNamed(it.key());
        // One scratch record per table is made and freed through the table's own create/destroy
        // pair, because only the TableDef knows the record's type. The handle reads from and
        // writes to that record.
        std::unique_ptr<void, void (*)(void *)> rec(t.create(), t.destroy);
        TableHandle h(db, t, rec.get());
        for (const QJsonValue &row : it.value().toArray()) {
            // Clearing before each row stops fields of the previous row from carrying over into a
            // row that leaves them out.
            h.clear();
            fill(t, rec.get(), row.toObject());
            if (const Result r = h.add(); !r)
                qFatal("cannot add a row to %s: %s", qPrintable(t.label), qPrintable(r.text()));
        }
    }
}

// Compares a record's fields with the expected texts; reals numerically.
bool sameFields(const TableDef &t, const void *rec, const QJsonObject &expected, QString *why)
{
    // Only the fields named in expected are checked, and the first mismatch is reported in why.
    // Fields the case leaves out are not compared.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const int f = t.fieldIndex(it.key().toLatin1().constData());
        if (f < 0) {
            *why = QStringLiteral("no field ") + it.key();
            return false;
        }
        const QString got = fieldText(t, rec, f);
        const QString want = textOf(it.value());
        // The texts are compared first. Only when they differ is a typed comparison tried. Real
        // fields may differ by 1e-9 times max(1, |expected|): expected 1000 tolerates 1e-6, and
        // expected 0.5 tolerates 1e-9. Decimal fields are compared after both texts are parsed as
        // Decimal, so different spellings of equal values can still match.
        bool same = got == want;
        if (!same && t.fields[size_t(f)].type == FieldType::Real) {
            const double g = got.toDouble(), w = want.toDouble();
            same = std::abs(g - w) <= 1e-9 * std::max(1.0, std::abs(w));
        } else if (!same && t.fields[size_t(f)].type == FieldType::Decimal) {
            same = Decimal::fromString(got.toStdString()) == Decimal::fromString(want.toStdString());
        }
        if (!same) {
            *why = QStringLiteral("%1.%2: got %3, expected %4").arg(t.label, it.key(), got, want);
            return false;
        }
    }
    return true;
}

// Parses the expected JSON value through textOf as a Decimal and compares it with the computed
// one.
bool sameDecimal(const Decimal &got, const QJsonValue &want)
{
    return Decimal::fromString(textOf(want).toStdString()) == got;
}

// Decimal as text, used in failure messages and in step results.
QString dec(const Decimal &d)
{
    return QString::fromStdString(d.toString());
}

// Any name that is not recognised, including an empty one, maps to Ok.
Button buttonNamed(const QString &s)
{
    if (s == "Yes")
        return Button::Yes;
    if (s == "No")
        return Button::No;
    if (s == "Cancel")
        return Button::Cancel;
    return Button::Ok;
}

// Turns an ISO "YYYY-MM-DD" text into the store's day number through stddate.
int32_t dayOf(const QString &iso)
{
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    return stddate::fromQDate(d);
}

} // namespace

// rules_data lists the golden cases, rules runs one case on a fresh store, and releaseCodes checks
// the release-code functions directly with fixed values.
class TestOrderRules : public QObject {
    Q_OBJECT
private slots:
    // Makes one data row per case of each *.json file, in file-name order. Each row carries the
    // path and the case index, so rules() reads the file again for every case. chopped(5) removes
    // ".json", so case "zero rate" of freight.json is named "freight: zero rate".
    void rules_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("index");
        const QDir dir(QStringLiteral(ORDER_CASES_DIR));
        const QStringList files = dir.entryList({"*.json"}, QDir::Files, QDir::Name);
        QVERIFY(!files.isEmpty());
        for (const QString &f : files) {
            const QJsonArray cases = readJson(dir.filePath(f))[QStringLiteral("cases")].toArray();
            for (int i = 0; i < cases.size(); ++i)
                QTest::newRow(qPrintable(f.chopped(5) + ": " + cases[i].toObject()["name"].toString()))
                    << dir.filePath(f) << i;
        }
    }

    // Every case gets its own TempStore. Rows are added in layers: the shared fixture first, then
    // the file's rows, then the case's own rows.
    void rules()
    {
        QFETCH(QString, file);
        QFETCH(int, index);
        const QJsonObject doc = readJson(file);
        const QJsonObject c = doc["cases"].toArray()[index].toObject();

        TempStore s;
        addRows(*s, readJson(QStringLiteral(ORDER_CASES_DIR "/../fixture.json")));
        addRows(*s, doc["rows"].toObject());
        addRows(*s, c["rows"].toObject());

        ScriptedPresenter p;
        // Answers are queued for the presenter in the order the case lists them.
        for (const QJsonValue &a : c["answers"].toArray())
            p.answers << buttonNamed(a.toString());
        OrderContext ctx(*s, &p, 1);
        // The release key is fixed so that codes issued by a releaseCodeCheck step use the same
        // key the check uses.
        ctx.releaseKey = "chave-de-teste";
        // A case without "today" uses the fixed default, so rules that depend on the date do not
        // follow the real clock.
        ctx.today = dayOf(c["today"].toString("2026-04-15"));
        int receivablesOpened = 0;
        // Unless the case sets "receivables" to false, the query is offered, and opening it only
        // counts calls for the receivablesOpened expectation.
        if (c["receivables"].toBool(true)) // the window offers the receivables query
            ctx.queries.receivables = [&](int32_t) { ++receivablesOpened; };
        // With "order" the stored order is loaded by id. Without it, ctx.order keeps its default,
        // and in both cases "set" then overlays fields.
        if (c.contains("order")) {
            Table<Vendas> v(*s);
            v.rec.id = c["order"].toInt();
            QCOMPARE(v.get(Vendas::KEYID), NoError);
            ctx.order = v.rec;
        }
        fill(Vendas::def(), &ctx.order, c["set"].toObject());
        fill(ZevCfg::def(), &ctx.cfg, c["cfg"].toObject());
        const QJsonObject form = c["form"].toObject();
        // Form values are set only when the case gives them, so the rest keep their defaults.
        if (form.contains("paymentSurcharge"))
            ctx.form.paymentSurcharge = *Decimal::fromString(textOf(form["paymentSurcharge"]).toStdString());
        if (form.contains("commissionExcess"))
            ctx.form.commissionExcess = form["commissionExcess"].toBool();
        // Runs after the order, cfg and form are in place, so whatever it derives sees the case's
        // values.
        ctx.refresh();

        // An item of the store loaded as the item form has it.
        Table<VendasI> item(*s);
        Produto product;
        // Each item step loads the item again from the store, so a repeated step sees what the
        // previous run saved. The step's "set" is applied after the load, and the product follows
        // the item's produ field.
        auto loadItem = [&](const QJsonObject &step) {
            item.clear();
            item.rec.id_vendasi = step["item"].toInt();
            QCOMPARE(item.get(VendasI::KEYID_VENDASI), NoError);
            fill(VendasI::def(), &item.rec, step["set"].toObject());
            product = ctx.product(item.rec.produ);
        };

        QJsonValue result;
        Analysis analysis;
        // Steps run in order, each repeated "times" times (default 1). result keeps the value of
        // the last step that set it.
        for (const QJsonValue &sv : c["steps"].toArray()) {
            const QJsonObject step = sv.toObject();
            const QString op = step["op"].toString();
            const int times = step["times"].toInt(1);
            for (int n = 0; n < times; ++n) {
                if (op == "recomputeOrder") {
                    result = recomputeOrder(ctx);
                } else if (op == "recomputeItem" || op == "selectProductPrice" || op == "typedUnitPrice"
                           || op == "priceByMeasure" || op == "priceFromCommission" || op == "itemCommission") {
                    loadItem(step);
                    if (op == "recomputeItem")
                        recomputeItem(ctx, item.rec, product);
                    else if (op == "selectProductPrice")
                        selectProductPrice(ctx, item.rec, product);
                    else if (op == "typedUnitPrice")
                        typedUnitPrice(ctx, item.rec, product);
                    else if (op == "priceByMeasure")
                        result = priceByMeasure(ctx, item.rec, product);
                    else if (op == "priceFromCommission")
                        result = priceFromCommission(ctx, item.rec, product);
                    else
                        itemCommission(ctx, item.rec, product);
                    // The item is written back after every item operation, so later steps and the
                    // expectations read the computed values from the store.
                    QCOMPARE(item.put(), NoError); // the item form saves what it computed
                } else if (op == "quickAdd") {
                    // Any outcome other than Added or InvalidCode is reported as "WriteFailed".
                    const QuickAdd q = quickAdd(ctx, step["barcode"].toString());
                    result = q == QuickAdd::Added         ? "Added"
                             : q == QuickAdd::InvalidCode ? "InvalidCode"
                                                          : "WriteFailed";
                } else if (op == "reprice") {
                    result = repriceForPaymentSurcharge(ctx, step["payment"].toInt());
                } else if (op == "freight") {
                    freightFromRate(ctx);
                } else if (op == "tierDiscount") {
                    tierDiscount(ctx);
                } else if (op == "flexBalance") {
                    flexBalance(ctx);
                } else if (op == "saveChecks") {
                    result = saveChecks(ctx);
                } else if (op == "customerChecks") {
                    result = customerChecks(ctx, step["okPass"].toBool());
                } else if (op == "releaseCodeCheck") {
                    // Issues a code with the context key from the given flag, pedido, cliente and
                    // total, and stores it in the order before the check reads it.
                    if (step.contains("issue")) { // a code issued for these values
                        const QJsonObject is = step["issue"].toObject();
                        ctx.order.cod_liberacao =
                            int32_t(*releaseCode(ctx.releaseKey, is["flag"].toInt(), is["pedido"].toInt(),
                                                 is["cliente"].toInt(), *totalInCents(is["total"].toDouble())));
                    }
                    result = releaseCodeCheck(ctx);
                } else if (op == "priceOptions") {
                    QStringList prices;
                    // The offered prices are joined by single spaces, in the order priceOptions
                    // returns them.
                    for (const Decimal &d : priceOptions(ctx, ctx.product(step["product"].toInt())))
                        prices << dec(d);
                    result = prices.join(' ');
                } else if (op == "invoiceFraction") {
                    // "item" selects FractionRule::ItemForm. Any other rule text, or none, selects
                    // OrderRecompute.
                    result = dec(invoiceFraction(*s, step["notes"].toString(),
                                                 step["rule"].toString() == "item" ? FractionRule::ItemForm
                                                                                   : FractionRule::OrderRecompute));
                } else if (op == "analysis") {
                    // The analysis is kept for the row and total checks after the steps. The
                    // step's result is only the ok flag.
                    analysis = analyse(ctx);
                    result = analysis.ok;
                } else {
                    QFAIL(qPrintable("unknown step " + op));
                }
            }
        }

        // The result is compared as text, so JSON forms match across types: a boolean true gives
        // "1", which equals expected 1 or true. A case with no result-setting step has a null
        // result, which reads as "0".
        const QJsonObject expect = c["expect"].toObject();
        QString why;
        if (expect.contains("result"))
            QCOMPARE(textOf(result), textOf(expect["result"]));
        // The order is always compared, but an empty expectation checks nothing.
        QVERIFY2(sameFields(Vendas::def(), &ctx.order, expect["order"].toObject(), &why), qPrintable(why));
        const QJsonObject items = expect["items"].toObject();
        // Keys are item ids in text form. Each item is read back from the store, not from the
        // scratch record.
        for (auto it = items.begin(); it != items.end(); ++it) {
            Table<VendasI> t(*s);
            t.rec.id_vendasi = it.key().toInt();
            QCOMPARE(t.get(VendasI::KEYID_VENDASI), NoError);
            QVERIFY2(sameFields(VendasI::def(), &t.rec, it.value().toObject(), &why), qPrintable(why));
        }
        // Walks VendasI::KEYID from the first item of this order and stops at the end or at the
        // first item of another order. The guard keeps want[n] in range, and the final count must
        // match exactly.
        if (expect.contains("itemsOfOrder")) { // every item of the order, in key order
            QJsonArray want = expect["itemsOfOrder"].toArray();
            Table<VendasI> t(*s);
            t.clear();
            t.rec.id_venda = ctx.order.id;
            t.setFrom(VendasI::KEYID);
            int n = 0;
            while (t.next() == NoError && t.rec.id_venda == ctx.order.id) {
                QVERIFY2(n < want.size(), "more items than expected");
                QVERIFY2(sameFields(VendasI::def(), &t.rec, want[n++].toObject(), &why), qPrintable(why));
            }
            QCOMPARE(n, int(want.size()));
        }
        const QJsonObject fv = expect["form"].toObject();
        // Form decimals are checked only for the names the case lists.
        const std::pair<const char *, Decimal> formValues[] = {
            {"txDescPauta", ctx.form.txDescPauta},     {"flexOutrosCre", ctx.form.flexOutrosCre},
            {"flexOutrosDeb", ctx.form.flexOutrosDeb}, {"vlFlex", ctx.form.vlFlex},
            {"saldoFlex", ctx.form.saldoFlex},         {"paymentSurcharge", ctx.form.paymentSurcharge},
        };
        for (const auto &[name, value] : formValues)
            if (fv.contains(name))
                QVERIFY2(sameDecimal(value, fv[name]), qPrintable(QString("%1: got %2").arg(name, dec(value))));
        if (fv.contains("commissionExcess"))
            QCOMPARE(ctx.form.commissionExcess, fv["commissionExcess"].toBool());
        // Messages are compared as "caption: text" in the order they were shown, so extra, missing
        // or reordered messages fail.
        if (expect.contains("messages")) {
            QStringList got;
            for (const Message &m : p.shown)
                got << m.caption + ": " + m.text;
            QStringList want;
            for (const QJsonValue &m : expect["messages"].toArray())
                want << m.toString();
            QCOMPARE(got, want);
        }
        if (expect.contains("receivablesOpened"))
            QCOMPARE(receivablesOpened, expect["receivablesOpened"].toInt());
        const QJsonArray rows = expect["analysis"].toArray();
        // When the case lists analysis rows, it must also give analysisTotals in the order taxes,
        // freight, commission.
        if (!rows.isEmpty()) {
            QCOMPARE(analysis.rows.size(), rows.size());
            for (int i = 0; i < rows.size(); ++i) {
                const QJsonArray r = rows[i].toArray(); // id, unit price, price/weight, net price/weight
                const AnalysisRow &a = analysis.rows[i];
                QCOMPARE(a.productId, r[0].toInt());
                QVERIFY2(sameDecimal(a.unitPrice, r[1]), qPrintable(dec(a.unitPrice)));
                QVERIFY2(sameDecimal(a.pricePerWeight, r[2]), qPrintable(dec(a.pricePerWeight)));
                QVERIFY2(sameDecimal(a.netPricePerWeight, r[3]), qPrintable(dec(a.netPricePerWeight)));
            }
            const QJsonArray totals = expect["analysisTotals"].toArray(); // taxes, freight, commission
            QVERIFY2(sameDecimal(analysis.totalTaxes, totals[0]), qPrintable(dec(analysis.totalTaxes)));
            QVERIFY2(sameDecimal(analysis.totalFreight, totals[1]), qPrintable(dec(analysis.totalFreight)));
            QVERIFY2(sameDecimal(analysis.totalCommission, totals[2]), qPrintable(dec(analysis.totalCommission)));
        }
    }

    // The release code is a keyed hash: other keys, orders, customers,
    // totals and flags give other codes.
    void releaseCodes()
    {
        const QByteArray key = "chave-da-empresa";
        // A code is a non-negative number of at most eight digits. The flag can be read back from
        // it, and the flag-2 case shows it sits in the last two digits.
        const int64_t code = *releaseCode(key, 1, 100, 55, 123456);
        QVERIFY(code >= 0 && code <= 99999999);
        QCOMPARE(releaseFlag(code), 1);
        // 1234.56 is the total that corresponds to the 123456 cents the code was issued for.
        QVERIFY(releaseCodeFits(key, code, 100, 55, 1234.56));
        QVERIFY(!releaseCodeFits(key, code, 100, 55, 1234.57));
        QVERIFY(!releaseCodeFits(key, code, 101, 55, 1234.56));
        QVERIFY(!releaseCodeFits(key, code, 100, 56, 1234.56));
        QVERIFY(!releaseCodeFits("outra-chave", code, 100, 55, 1234.56));
        QVERIFY(!releaseCodeFits(QByteArray(), code, 100, 55, 1234.56));
        // An empty key or a flag of 100 gives no code at all.
        QVERIFY(!releaseCode(QByteArray(), 1, 100, 55, 123456));
        QVERIFY(!releaseCode(key, 100, 100, 55, 123456));
        QCOMPARE(*releaseCode(key, 2, 100, 55, 123456) % 100, 2);
        // Six-digit check parts spread over their range.
        QSet<int64_t> parts;
        // code / 100 is the six-digit check part. Over 200 orders, at most one pair may collide.
        for (int order = 1; order <= 200; ++order)
            parts << *releaseCode(key, 0, order, 55, 123456) / 100;
        QVERIFY(parts.size() >= 199);
        // Half a cent rounds up: 1234.565 gives 123457. 9999999999999.99 is the largest accepted
        // total, and it converts to exactly kMaxOrderTotalCents.
        QCOMPARE(*totalInCents(1234.565), 123457LL);
        QCOMPARE(*totalInCents(0.0), 0LL);
        QCOMPARE(*totalInCents(9999999999999.99), kMaxOrderTotalCents);
        // Totals no order can have get no code: each code fits one total only.
        for (double impossible : {-0.01, 1e16, 1e40, 1e300, std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()})
            QVERIFY2(!totalInCents(impossible), qPrintable(QString::number(impossible)));
        // A negative total never fits, even when its absolute value is the issued total.
        QVERIFY(!releaseCodeFits(key, code, 100, 55, -1234.56));
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestOrderRules)
#include "tst_order_rules.moc"
