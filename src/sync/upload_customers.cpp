// The customer upload: a customer registered on this computer goes to the
// server inside the transactions of the first order that names it (or is
// found there by its document), with its partners, and takes the central id
// here.
#include "common/config_files.h"
#include "common/stddate.h"
#include "common/text.h"
#include "sync/download.h"
#include "sync/server_tables.h"
#include "sync/upload.h"

#include "store/table_rules.h"

namespace zev::sync::upload {

using namespace zev::store;

namespace {

// The fields a customer row takes from the local customer under the same
// name: in both back offices, and in only one of them.
// clang-format off
const char *const kSameNames[] = {
    "pesso", "consfinal", "cgcpf", "suf_cgcpf", "inscr", "nome", "razao", "num_endereco", "cxpostal", "compl",
    "bairr", "id_municipio", "cep", "e_ender", "e_bairr", "e_cep", "c_ender", "c_bairr", "c_cep", "e_mail",
    "grupo_eco", "dt_const", "no_reg", "dt_reg", "hor_descarga", "fat_anul", "cap_social", "cap_realiz",
    "cap_aberto", "con_ac_privado", "con_ac_nacional", "ramo_ativ", "no_empregados", "importa", "p_importa",
    "exporta", "p_exporta", "www", "banc1", "banc2", "banc3", "agen1", "agen2", "agen3", "nagen1", "nagen2",
    "nagen3", "ct_nu", "ct_se", "ci1", "ci2", "orgex", "uf", "dtemi", "ddd", "telef", "fax", "data", "cod_vendedor",
    "conta", "c_dm_nascto", "c_fone", "con_f", "f_dm_nascto", "f_fone", "c_ctb", "c_ctb_consig", "nasct", "sexo",
    "e_civ", "pai", "mae", "conju", "ocupa", "c_spc", "natur", "t_ser", "l_tra", "t_end", "inscr_pro", "classe",
    "limcred", "tolatr", "alerta", "id_tipo", "inscr_suframa", "st_especifica", "indicador_ie", "princ_produ1",
    "princ_produ2", "princ_produ3", "perc_vendas1", "perc_vendas2", "perc_vendas3", "i_ban", "i_com", "obs",
};
// Names copied only into the "sig" customer row, by insertSig, after the shared list.
const char *const kSigSameNames[] = {
    "id_municipio_entrega", "id_municipio_cobranca", "cod_ativ_ir",
};
// Names copied only into the "orvane" customer row, by insertOrvane, after the shared list.
const char *const kOrvaneSameNames[] = {
    "ender", "e_munic", "e_estad", "c_munic", "c_estad", "n_suframa", "praca", "ceppraca", "lib_cred",
};
// clang-format on

// Copies a local field into the server field of the given name.
void put(const TableDef &toDef, void *to, const char *toName, const TableDef &fromDef, const void *from,
         const char *fromName)
{
    // The destination comes first here, while copyField takes the source first; keep the argument
    // order straight when adding calls.
    copyField(fromDef, from, fromName, toDef, to, toName);
}

// R must provide a static def() describing its layout; each listed name is copied from the local
// customer into the field of the same name in row.
template <class R, size_t N>
void putSameNames(R &row, const Clientes &cli, const char *const (&names)[N])
{
    for (const char *n : names)
        put(R::def(), &row, n, Clientes::def(), &cli, n);
}

// The server's customer with the local customer's document; none for a
// customer without one.
bool findByDocument(Uploader &u, const Clientes &cli, int32_t *centralId)
{
    *centralId = 0;
    // Both parts of the document are clipped before use, so the server is searched with the
    // clipped local text.
    const QString document = clip(cli.cgcpf.value());
    const QString suffix = clip(cli.suf_cgcpf.value());
    // A customer with no document at all keeps centralId 0, so the caller inserts a new server
    // customer.
    if (document.isEmpty() && suffix.isEmpty())
        return true;
    // The query matches cgcpf exactly and compares the suffix through
    // COALESCE(rtrim(suf_cgcpf),''), so an empty local suffix also matches a null or blank server
    // suffix; with several matches, ORDER BY id LIMIT 1 picks the lowest id.
    const QString id = u.sig() ? QStringLiteral("id_corrent") : QStringLiteral("id_cliente");
    *centralId = int32_t(u.queryNumber(QStringLiteral("SELECT ") + id + QStringLiteral(" FROM ")
                                       + (u.sig() ? comm::Sigcor::server() : comm::Gcli::server()).serverTable
                                       + QStringLiteral(" WHERE cgcpf=") + sqlTexto(document)
                                       + QStringLiteral(" AND COALESCE(rtrim(suf_cgcpf),'')=") + sqlTexto(suffix)
                                       + QStringLiteral(" ORDER BY ") + id + QStringLiteral(" LIMIT 1;")));
    // A failed query is reported through failServer and its result returned; otherwise true, with
    // centralId 0 read by the caller as not found.
    return !u.queryFailed() || u.failServer(u.s.sql().lastError(), QStringLiteral("Cliente"));
}

// Inserts the customer into the "sig" table under an id one above the current maximum and reports
// that id.
bool insertSig(Uploader &u, const Clientes &cli, int32_t *centralId)
{
    comm::Sigcor r{};
    putSameNames(r, cli, kSameNames);
    putSameNames(r, cli, kSigSameNames);
    // Fields whose names differ between the two tables are copied by hand.
    r.endereco = cli.ender;
    r.cod_formapag = cli.forma_pag;
    // Fixed values set on every customer sent this way.
    r.ativo = 9;
    r.cod_pais = 1058;
    // The id is max(id_corrent)+1, read just before the insert; a maximum of 4170 gives 4171.
    r.id = int32_t(u.queryNumber(QStringLiteral("select max(id_corrent) from sig.corrent;")) + 1);
    if (u.queryFailed())
        return u.failServer(u.s.sql().lastError(), QStringLiteral("Cliente"));
    // Columns written as SQL null instead of zero or blank: the region and carrier ids on every
    // insert, the other three ids only when they are 0, and the document when it is blank after
    // clipping.
    WriteOptions o;
    o.asNull = {"id_regiao", "id_transportadora"};
    if (r.id_municipio_entrega == 0)
        o.asNull.push_back("id_municipio_entrega");
    if (r.id_municipio_cobranca == 0)
        o.asNull.push_back("id_municipio_cobranca");
    if (r.id_ant_forne == 0)
        o.asNull.push_back("id_ant_forne");
    if (clip(r.cgcpf.value()).isEmpty())
        o.asNull.push_back("cgcpf");
    // Executed at once on the connection rather than queued, so a refusal is known here and the
    // caller abandons the order.
    if (!u.s.connection().exec(insertStatement(r, o))) {
        return u.failServer(u.s.connection().error(), QStringLiteral("Cliente não incluído no servidor"));
    }
    *centralId = r.id;
    return true;
}

// A free id from the customers' sequence; a sequence that keeps giving ids
// in use (or none) fails the upload after a bounded number of draws.
bool drawOrvaneId(Uploader &u, int32_t *id)
{
    // At most 1000 draws; each NEXTVAL advances the sequence even when the id is rejected or the
    // transaction later rolls back.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        *id = int32_t(u.queryNumber(QStringLiteral("SELECT NEXTVAL('orvane.clientes_id_cliente_seq');")));
        if (u.queryFailed())
            return u.failServer(u.s.sql().lastError(), QStringLiteral("Cliente"));
        // A value below 1 is never used as an id; another is drawn.
        if (*id < 1)
            continue;
        u.query(QStringLiteral("SELECT id_cliente FROM orvane.clientes WHERE id_cliente=") + num(*id));
        if (u.queryFailed())
            return u.failServer(u.s.sql().lastError(), QStringLiteral("Cliente"));
        // No row carries the drawn id, so it is free and stays in *id.
        if (u.row().isEmpty())
            return true;
    }
    // Reached only when every draw gave an id in use or below 1.
    return u.fail(QStringLiteral("Nenhum id livre para o cliente em orvane.clientes_id_cliente_seq!"));
}

// Inserts the customer into orvane.clientes under an id drawn from the sequence and reports that
// id.
bool insertOrvane(Uploader &u, const Clientes &cli, int32_t *centralId)
{
    comm::Gcli r{};
    putSameNames(r, cli, kSameNames);
    putSameNames(r, cli, kOrvaneSameNames);
    // Unlike insertSig, ativo is taken from the local customer, and data_tipo is set to today.
    r.cnae_fiscal = cli.cod_ativ_ir;
    r.cod_formapag = cli.forma_pag;
    r.ativo = cli.ativo;
    r.data_tipo = stddate::today();
    r.cod_pais = 1058;
    // drawOrvaneId has already reported its failure, and nothing was inserted.
    if (!drawOrvaneId(u, &r.id_cliente))
        return false;
    if (!u.s.connection().exec(insertStatement(r))) {
        return u.failServer(u.s.connection().error(), QStringLiteral("Cliente não incluído no servidor"));
    }
    *centralId = r.id_cliente;
    return true;
}

// Records the inclusion in gestao.log under the central id: the "sig" form names the table
// correntistas and adds the order's company, the other form names clientes; the description is
// "ZEV+ " followed by the program version.
bool sendLogRow(Uploader &u, const Order &o, int32_t centralId)
{
    if (u.sig())
        return u.send(QStringLiteral("INSERT INTO gestao.log(   nome_cpd, nome_usuario, operacao, tabela, id, "
                                     "descricao, id_empresa)   VALUES ('ZEV', 'ZEV', 'INC', 'correntistas', ")
                      + num(centralId) + QStringLiteral(",'ZEV+ ") + cfg::programVersion() + QStringLiteral("',")
                      + num(o.vda.id_empresa) + QStringLiteral(");"));
    return u.send(QStringLiteral("INSERT INTO gestao.log(   nome_cpd, nome_usuario, operacao, tabela, id, descricao)"
                                 "   VALUES ('ZEV', 'ZEV', 'INC', 'clientes', ")
                  + num(centralId) + QStringLiteral(",'ZEV+ ") + cfg::programVersion() + QStringLiteral("');"));
}

bool sendPartners(Uploader &u, int32_t localId, int32_t centralId)
{
    Table<Socios> p(u.s.local());
    p.rec.id_cliente = localId;
    // Positions at the customer's first partner by the id key; the loop ends at the first record
    // of another customer or when none remains.
    p.setFrom(Socios::KEYID_CLIENTE);
    while (p.next() && p.rec.id_cliente == localId) {
        comm::Gsoc g{};
        g.id_cliente = centralId;
        put(comm::Gsoc::def(), &g, "nome", Socios::def(), &p.rec, "nome");
        // Only the document changes name: local cpf_cnpj goes to the server's cpf.
        put(comm::Gsoc::def(), &g, "cpf", Socios::def(), &p.rec, "cpf_cnpj");
        for (const char *n : {"naciona", "ma_entrada", "vl_quotas", "funcao"})
            put(comm::Gsoc::def(), &g, n, Socios::def(), &p.rec, n);
        // A failure stops here; the caller then abandons the order, whose rollback also removes
        // the partners already inserted.
        if (!u.s.connection().exec(insertStatement(g))) {
            return u.failServer(u.s.connection().error(), QStringLiteral("Sócio do cliente não incluído no servidor"));
        }
    }
    return true;
}

} // namespace

// Sends the order's local customer, or adopts the server customer with the same document, then
// moves the local data to the central id.
bool uploadCustomer(Uploader &u, Order &o)
{
    const Clientes &cli = o.cli;
    u.s.action(QStringLiteral("Gravando Cliente # ") + num(cli.id) + QStringLiteral("..."));
    int32_t centralId = 0;
    if (!findByDocument(u, cli, &centralId))
        return false;
    // A customer found by document is adopted and logged, except in "sig" for pesso 3, which gets
    // a new server row even when a match exists.
    if (centralId != 0 && !(u.sig() && cli.pesso == 3)) {
        // The customer is named by nome, falling back to razao: an empty nome with razao "X" gives
        // "X, documento ..."; with both empty only the document part remains.
        const QString name = clip(cli.nome.value()).isEmpty() ? clip(cli.razao.value()) : clip(cli.nome.value());
        const QString document = QStringLiteral("documento ") + clip(cli.cgcpf.value()) + clip(cli.suf_cgcpf.value());
        u.s.log(QStringLiteral("Cliente # %1 (%2) já está no servidor como cliente # %3: o pedido # %4 vai para ele e "
                               "o cadastro local passa a ser o do servidor...")
                    .arg(cli.id)
                    .arg(name.isEmpty() ? document : name + QStringLiteral(", ") + document)
                    .arg(centralId)
                    .arg(o.vda.numer));
    }
    if (centralId == 0 || (u.sig() && cli.pesso == 3)) {
        // The insert and its log row; either one failing ends the order's upload with false.
        if (!(u.sig() ? insertSig(u, cli, &centralId) : insertOrvane(u, cli, &centralId))
            || !sendLogRow(u, o, centralId))
            return false;
        // Counts only customers actually inserted, not adopted ones.
        ++u.tally().customersSent;
    }
    // Partners go to the server in both cases; then the local records take the central id, with
    // renumberCustomer reading the local id from o.vda.clien.
    return sendPartners(u, cli.id, centralId) && renumberCustomer(u, o, centralId);
}

// Replaces the local customer id with centralId wherever this computer holds it, and records the
// change in u.idChanges.
bool renumberCustomer(Uploader &u, Order &o, int32_t centralId)
{
    Database &db = u.s.local();
    // The id to replace is taken from the order, not from o.cli.
    const int32_t localId = o.vda.clien;
    // Every order that names the customer follows it, whatever its status.
    Table<Vendas> orders(db);
    orders.rec.clien = centralId;
    // Sets clien to centralId in every local order whose clien is localId.
    if (const Result r = orders.updateWhere({Vendas::def().fieldIndex("clien")},
                                            {QStringLiteral("clien = ?"), {SqlValue::integer(localId)}});
        !r) {
        u.s.notice(errorText(r, QStringLiteral("ao gravar pedido!")));
        return u.failRun(errorText(r, QStringLiteral("ao gravar pedido! ")) + r.text());
    }
    // Its partners are on the server now and come back with the partner
    // download under the central id; none stays under the local id, which a
    // customer registered later may take.
    Table<Socios> partners(db);
    if (const Result r = partners.deleteWhere({QStringLiteral("id_cliente = ?"), {SqlValue::integer(localId)}}); !r) {
        u.s.notice(errorText(r, QStringLiteral("ao excluir sócio/local!")));
        return u.failRun(errorText(r, QStringLiteral("ao excluir sócio/local! ")) + r.text());
    }
    Table<Clientes> local(db), central(db);
    local.rec.id = localId;
    central.rec.id = centralId;
    // If the central customer already exists locally, the local row is deleted; otherwise the
    // local row is rewritten under the central id.
    Result r = local.get(Clientes::KEYID);
    // central.get runs only when the local read succeeded; a failed local read leaves r false and
    // is reported as a write error.
    const bool replaced = r && central.get(Clientes::KEYID);
    if (replaced) {
        r = local.del();
    } else if (r) {
        const Clientes before = local.rec;
        local.rec.id = centralId;
        // putChanged receives the record as it was read, with only the id changed.
        r = local.putChanged(&before);
    }
    if (!r) {
        const QString what =
            replaced ? QStringLiteral("ao excluir cliente/local!") : QStringLiteral("ao gravar cliente/local!");
        u.s.notice(errorText(r, what));
        return u.failRun(errorText(r, what + u' ') + r.text());
    }
    // The order carries whichever record now holds centralId locally.
    o.cli = replaced ? central.rec : local.rec;
    // Keeps localId → centralId for the rest of the run.
    u.idChanges.insert(localId, centralId);
    o.vda.clien = centralId;
    return true;
}

} // namespace zev::sync::upload
