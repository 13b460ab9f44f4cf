/*
 * Test helpers for uploading orders. central::rows reads query results back from the server as
 * text lines, and Line describes one item of a test order. UploadSetup extends RunSetup: it stores
 * an installation point in the settings, and prime() fills the local tables with a Total run, then
 * clears what that run recorded. product() and customer() pick ids from those tables, so prime()
 * must come first. addCustomer(), addOrder() and addItem() write local records numbered with
 * nextNumber. order() reads a record back, and identity() builds the num_ped_zev that order should
 * carry on the server.
 */
#pragma once

// Released orders on a representative's computer whose local tables came
// from a central database (a Total run of the demo data), and reading back
// what the upload left on the server.
#include "run_fixture.h"

#include "common/stddate.h"
#include "store/table_rules.h"

#include <QStringList>

#include <vector>

namespace central {

// Every row of a query, its columns joined by "|".
inline QStringList rows(const QString &database, const QString &sql)
{
    zev::sync::OdbcConnection c;
    QStringList out;
    // Instead of an empty list, a failed connection or query gives a single marker line. A
    // comparison then fails showing the cause.
    if (!c.open(settings(database)))
        return {QStringLiteral("<no connection>")};
    zev::sync::OdbcStatement s(c);
    if (!s.execute(sql))
        return {QStringLiteral("<error> ") + s.error().message};
    // Rows are read until fetch() reports anything other than a row.
    while (s.fetch() == zev::sync::OdbcStatement::Fetch::Row)
        out << s.row().join(u'|');
    return out;
}

} // namespace central

// An item of a test order.
struct Line {
    using Accessories = std::vector<std::pair<int32_t, QString>>; // (accessory id, value)
    // With the defaults, an item is 2 units at 10.50, so it is worth 21.00.
    Line(int32_t product, QString quantity = QStringLiteral("2"), QString price = QStringLiteral("10.50"),
         QString note = {}, Accessories accessories = {})
        : product(product), quantity(std::move(quantity)), price(std::move(price)), note(std::move(note)),
          accessories(std::move(accessories))
    {
    }
    int32_t product;
    QString quantity;
    QString price;
    QString note;
    Accessories accessories;
    int32_t length = 0; // VDAI:COMPRIMENTO
    int32_t pieces = 0; // VDAI:QTD_PECAS
};

struct UploadSetup : RunSetup {
    // `point` is saved as ponto_instalacao; identity() uses the same default, "A".
    explicit UploadSetup(const QString &db, const QString &point = QStringLiteral("A")) : RunSetup(db)
    {
        setConfig([&](zev::store::ZevCfg &c) { c.ponto_instalacao = point; });
    }

    // The local tables as a Total run brings them; the run's messages are
    // forgotten.
    bool prime()
    {
        const bool ok = run(zev::sync::RunType::Total);
        // The presenter and recorder are emptied, so later checks see only what the upload itself
        // printed and logged.
        presenter.clear();
        recorder.logs.clear();
        recorder.actions.clear();
        return ok;
    }

    // A product of company 1 chosen by an SQL condition over `produto`.
    int32_t product(const QString &where = QStringLiteral("subcategoria = 0 AND id_prodvinc = 0"))
    {
        // count() serves here for any single-value query: the first active product of company 1 by
        // id that meets `where`.
        return count(QStringLiteral("SELECT id FROM produto WHERE id_empresa = 1 AND ativo = 1 AND ") + where
                     + QStringLiteral(" ORDER BY id LIMIT 1"));
    }
    // A central customer here, chosen the same way over `clientes`.
    int32_t customer(const QString &where = QStringLiteral("1 = 1"))
    {
        // id <= 900000 keeps to customers that came from the central database. Those registered
        // here are numbered above it, and all belong to seller 12.
        return count(QStringLiteral("SELECT id FROM clientes WHERE id <= 900000 AND cod_vendedor = 12 AND ") + where
                     + QStringLiteral(" ORDER BY id LIMIT 1"));
    }

    // A customer registered here (id above 900000) with its partners.
    int32_t addCustomer(const std::function<void(zev::store::Clientes &)> &fill, const QList<QString> &partners = {})
    {
        using namespace zev::store;
        Table<Clientes> t(*store);
        t.clear();
        // localCustomerId turns the next local number into the id range above 900000 used for
        // customers registered here.
        t.rec.id = int32_t(localCustomerId(nextNumber(*store, Clientes::def(), Clientes::KEYID)));
        t.rec.ativo = 1;
        t.rec.pesso = 1;
        t.rec.cod_vendedor = 12;
        t.rec.classe = QStringLiteral("B");
        t.rec.data = zev::stddate::today();
        t.rec.id_municipio = count(QStringLiteral("SELECT id FROM municip WHERE estado = 'SC' ORDER BY id LIMIT 1"));
        // `fill` runs after the defaults, so a test can override any of them.
        fill(t.rec);
        if (!t.add())
            return 0;
        for (const QString &name : partners) {
            Table<Socios> p(*store);
            p.clear();
            p.rec.id_socio = int32_t(nextNumber(*store, Socios::def(), Socios::KEYID));
            p.rec.id_cliente = t.rec.id;
            p.rec.nome = name;
            p.rec.cpf_cnpj = QStringLiteral("123.456.789-09");
            p.rec.naciona = QStringLiteral("Brasileira");
            p.rec.ma_entrada = *zev::stddate::fromYmd(2019, 3, 1);
            p.rec.vl_quotas = 1500.5;
            p.rec.funcao = QStringLiteral("Sócia-gerente");
            if (!p.add())
                return 0;
        }
        return t.rec.id;
    }

    // A released order of company 1 for `customer`; returns its id.
    int32_t addOrder(int32_t customerId, const std::vector<Line> &lines,
                     const std::function<void(zev::store::Vendas &)> &change = {})
    {
        using namespace zev::store;
        Table<Vendas> v(*store);
        v.clear();
        v.rec.id = int32_t(nextNumber(*store, Vendas::def(), Vendas::KEYID));
        // The larger of the next number and numberBase + 1: a next number of 3 gives 1001, and
        // 1500 stays 1500.
        v.rec.numer = std::max(int32_t(nextNumber(*store, Vendas::def(), Vendas::KEYNUMER)), numberBase + 1);
        v.rec.id_empresa = 1;
        v.rec.cod_vendedor = 12;
        v.rec.situa = 2;
        v.rec.data = zev::stddate::today();
        v.rec.clien = customerId;
        v.rec.tipov = 1;
        v.rec.fconta = 1;
        v.rec.inf_usuario = 1;
        v.rec.cod_formapag = count("SELECT codigo FROM formapag WHERE id_empresa = 1 ORDER BY codigo LIMIT 1");
        v.rec.cod_pauta = count("SELECT codigo FROM pauta WHERE id_empresa = 1 ORDER BY codigo LIMIT 1");
        v.rec.e_ender = QStringLiteral("Rua das Palmeiras");
        v.rec.e_munic = QStringLiteral("Joinville");
        v.rec.e_estad = QStringLiteral("SC");
        double total = 0;
        for (const Line &l : lines)
            total += l.quantity.toDouble() * l.price.toDouble();
        v.rec.totpr = total;
        v.rec.total = total;
        v.rec.comis = 5;
        // `change` runs after the totals are set and before the record is saved, so a test can
        // override any of them.
        if (change)
            change(v.rec);
        if (!v.add())
            return 0;
        // Items are added only after the order is saved, since each one refers to the order's id.
        // The first failure returns 0.
        for (const Line &l : lines)
            if (!addItem(v.rec.id, l))
                return 0;
        return v.rec.id;
    }

    bool addItem(int32_t orderId, const Line &l)
    {
        using namespace zev::store;
        Table<VendasI> i(*store);
        i.clear();
        i.rec.id_vendasi = int32_t(nextNumber(*store, VendasI::def(), VendasI::KEYID_VENDASI));
        i.rec.id_venda = orderId;
        i.rec.produ = l.product;
        const zev::Decimal q = *zev::Decimal::fromString(l.quantity.toStdString());
        const zev::Decimal p = *zev::Decimal::fromString(l.price.toStdString());
        i.rec.qtd = q;
        i.rec.pruni = p;
        i.rec.preco_pauta = p;
        i.rec.valor_produto = p;
        // The item total is computed in Decimal: "2" × "10.50" gives 21.00.
        i.rec.total = q * p;
        i.rec.comis = zev::Decimal(5);
        i.rec.obs = l.note;
        i.rec.comprimento = l.length;
        i.rec.qtd_pecas = l.pieces;
        if (!i.add())
            return false;
        for (const auto &[id, value] : l.accessories) {
            // Each accessory row is tied to the item just added through its id_vendasi.
            Table<PedAcessorio> a(*store);
            a.clear();
            a.rec.id_vendasi = i.rec.id_vendasi;
            a.rec.id_acessorio = id;
            a.rec.valor = *zev::Decimal::fromString(value.toStdString());
            if (!a.add())
                return false;
        }
        return true;
    }

    zev::store::Vendas order(int32_t id)
    {
        zev::store::Table<zev::store::Vendas> v(*store);
        v.rec.id = id;
        // The record is looked up by id; when none is found, a cleared record is returned.
        if (!v.get(zev::store::Vendas::KEYID))
            v.clear();
        return v.rec;
    }
    // num_ped_zev of a local order.
    QString identity(const zev::store::Vendas &v, const QString &point = QStringLiteral("A"))
    {
        // Seller code padded to 6 digits, the point, then the number padded to 8: seller 12, point
        // "A", number 1001 gives "000012.A.00001001".
        return QStringLiteral("%1.%2.%3")
            .arg(v.cod_vendedor, 6, 10, QChar(u'0'))
            .arg(point)
            .arg(v.numer, 8, 10, QChar(u'0'));
    }

    // Local order numbers start past this, clear of the demo's central
    // orders of seller 12 (their names end in 60..99).
    int32_t numberBase = 1000;
};
