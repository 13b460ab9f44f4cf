// Steps 9-11 and 15-16 of the communication run: municipalities, customers
// (both flavours) and their partners.
#include "sync/communication_run.h"

#include "store/handle.h"
#include "store/table_rules.h"
#include "sync/download_rows.h"

#include <type_traits>

namespace zev::sync {

using namespace zev::store;

namespace {

QString num(long long v)
{
    return QString::number(v);
}
QString lastCommunicationLiteral(const CommunicationRun &r)
{
    return sqlTexto(r.lastCommunicationText());
}

// Field copies between a server record and a local one, by type.
template <int N, int M>
void copy(Str<N> &to, const Str<M> &from)
{
    to = from.value();
}
template <int M>
void copy(QString &to, const Str<M> &from) // the long texts
{
    to = from.value();
}
template <class T, class U>
requires(std::is_integral_v<T> &&std::is_integral_v<U>) void copy(T &to, U from)
{
    to = T(from);
}
template <int D, int P>
void copy(double &to, const Dec<D, P> &from)
{
    to = from.toDouble();
}
template <int D, int P, int E, int Q>
void copy(Dec<D, P> &to, const Dec<E, Q> &from)
{
    to = from.value();
}
inline void copy(double &to, double from)
{
    to = from;
}
inline void copy(store::Date &to, store::Date from)
{
    to = from;
}

// A percentage kept as a whole number of one byte.
template <int D, int P>
uint8_t wholePercent(const Dec<D, P> &v)
{
    const long long n = v.value().toInt64();
    return uint8_t(n < 0 ? 0 : n > 255 ? 255 : n);
}

#define ZEV_SAME(f) copy(c.f, s.f);
// The columns both customer statements share, under the local names.
#define ZEV_SHARED_CUSTOMER_FIELDS(X)                                                                                  \
    X(ativo)                                                                                                           \
    X(pesso)                                                                                                           \
    X(consfinal)                                                                                                       \
    X(cgcpf) X(suf_cgcpf) X(inscr) X(nome) X(razao) X(num_endereco) X(cxpostal) X(compl_) X(bairr) X(id_municipio)     \
        X(cep) X(e_ender) X(e_bairr) X(e_cep) X(c_ender) X(c_bairr) X(c_cep) X(e_mail) X(grupo_eco) X(dt_const)        \
            X(no_reg) X(dt_reg) X(hor_descarga) X(fat_anul) X(cap_social) X(cap_realiz) X(cap_aberto)                  \
                X(con_ac_privado) X(con_ac_nacional) X(ramo_ativ) X(no_empregados) X(importa) X(p_importa) X(exporta)  \
                    X(p_exporta) X(princ_produ1) X(princ_produ2) X(princ_produ3) X(www) X(banc1) X(banc2) X(banc3)     \
                        X(agen1) X(agen2) X(agen3) X(nagen1) X(nagen2) X(nagen3) X(ct_nu) X(ct_se) X(ci1) X(ci2)       \
                            X(orgex) X(uf) X(dtemi) X(ddd) X(telef) X(fax) X(data) X(cod_vendedor) X(conta)            \
                                X(c_dm_nascto) X(c_fone) X(con_f) X(f_dm_nascto) X(f_fone) X(c_ctb) X(c_ctb_consig)    \
                                    X(nasct) X(sexo) X(e_civ) X(pai) X(mae) X(conju) X(ocupa) X(c_spc) X(natur)        \
                                        X(t_ser) X(l_tra) X(t_end) X(inscr_pro) X(classe) X(limcred) X(tolatr)         \
                                            X(alerta) X(id_tipo) X(inscr_suframa) X(st_especifica) X(cod_pauta)        \
                                                X(indicador_ie) X(i_ban) X(i_com) X(obs)

void copyCustomer(const comm::Sigcor &s, Clientes &c)
{
    c.id = s.id;
    ZEV_SHARED_CUSTOMER_FIELDS(ZEV_SAME)
    copy(c.id_municipio_entrega, s.id_municipio_entrega);
    copy(c.id_municipio_cobranca, s.id_municipio_cobranca);
    copy(c.cod_ativ_ir, s.cod_ativ_ir);
    copy(c.cod_tes, s.cod_tes);
    copy(c.regra_exclusiva, s.regra_exclusiva);
    copy(c.id_regiao, s.id_regiao);
    copy(c.ender, s.endereco);
    copy(c.perc_vendas1, s.perc_vendas1);
    copy(c.perc_vendas2, s.perc_vendas2);
    copy(c.perc_vendas3, s.perc_vendas3);
    copy(c.n_suframa, s.inscr_suframa);
    copy(c.id_transportador, s.id_transportadora);
    if (c.forma_pag == 0)
        c.forma_pag = s.cod_formapag;
}

void copyCustomer(const comm::Gcli &s, Clientes &c)
{
    c.id = s.id_cliente;
    ZEV_SHARED_CUSTOMER_FIELDS(ZEV_SAME)
    copy(c.ender, s.ender);
    copy(c.cod_ativ_ir, s.cnae_fiscal);
    c.perc_vendas1 = wholePercent(s.perc_vendas1);
    c.perc_vendas2 = wholePercent(s.perc_vendas2);
    c.perc_vendas3 = wholePercent(s.perc_vendas3);
    copy(c.n_suframa, s.n_suframa);
    copy(c.praca, s.praca);
    copy(c.ceppraca, s.ceppraca);
    copy(c.e_munic, s.e_munic);
    copy(c.e_estad, s.e_estad);
    copy(c.c_munic, s.c_munic);
    copy(c.c_estad, s.c_estad);
    copy(c.lib_cred, s.lib_cred);
    copy(c.tx_desc_pedido, s.tx_desc_pedido);
    copy(c.desc_cliente_rede, s.desc_cliente_rede);
    copy(c.id_transportador, s.id_transportador);
    if (c.forma_pag == 0)
        c.forma_pag = s.cod_formapag;
}

#undef ZEV_SAME
#undef ZEV_SHARED_CUSTOMER_FIELDS

// What the customer loop of either flavour shares.
struct CustomerDownload {
    CommunicationRun &r;
    bool allCustomers;
    int32_t code;
    Table<Clientes> cli;
    Table<Clientes> other;
    Table<Municip> mun;
    int counter = 0;

    explicit CustomerDownload(CommunicationRun &run)
        : r(run), code(run.sellerCode()), cli(run.local), other(run.local), mun(run.local)
    {
        // The seller as the seller step stored it.
        Table<Vendedor> v(r.local);
        v.rec.codigo = code;
        v.rec.id_empresa = r.cfg.id_empresa;
        allCustomers =
            (v.get(Vendedor::KEYCODIGO) == NoError ? v.rec.zev_todos_clientes : r.seller.zev_todos_clientes) != 0;
    }

    // Reads the local row of `id` into cli; a new row starts cleared.
    bool read(int32_t id)
    {
        cli.clear();
        cli.rec.id = id;
        if (cli.get(Clientes::KEYID) == NoError)
            return true;
        cli.clear();
        return false;
    }

    void municipality(int32_t id, Str<30> &name, Str<2> &state)
    {
        mun.clear();
        mun.rec.id = id;
        if (id != 0 && mun.get(Municip::KEYID) == NoError) {
            name = mun.rec.nome.value();
            state = mun.rec.estado.value();
        } else {
            name = QString();
            state = QString();
        }
    }

    // The document clash, the seller check and the write of cli.
    bool write(bool found, bool mine)
    {
        Clientes &c = cli.rec;
        other.clear();
        other.rec.cgcpf = c.cgcpf;
        other.rec.suf_cgcpf = c.suf_cgcpf;
        if (other.get(Clientes::KEYCGC) == NoError && other.rec.id != c.id)
            c.suf_cgcpf = num(c.id).left(3);
        if (found && !allCustomers && !mine) {
            // Moved to another seller: kept, but no longer his.
            c.cod_vendedor = 0;
            c.ativo = 0;
        }
        const Result rc = found ? cli.put(false) : cli.add();
        if (!rc) {
            r.error(QStringLiteral("Erro (%1) ao gravar cliente!|Cliente: ").arg(rc.code()) + num(c.id) + u' '
                    + c.razao.value());
            return false;
        }
        ++counter;
        return true;
    }

    // A central customer whose document number is that of a customer
    // registered here: the local one takes the central id, with its orders.
    // Failures are shown and the download goes on.
    void adopt(int32_t localId, int32_t centralId)
    {
        Table<Vendas> v(r.local);
        std::vector<int64_t> orders;
        v.rec.clien = localId;
        v.setFrom(Vendas::KEYCLIEN);
        while (v.next() == NoError && v.rec.clien == localId)
            orders.push_back(v.position());
        for (int64_t pos : orders) {
            if (v.reget(pos) != NoError)
                continue;
            v.rec.clien = centralId;
            if (const Result rc = v.put(false); !rc)
                r.error(QStringLiteral("Erro (%1) ao gravar pedido!").arg(rc.code()));
        }
        Table<Clientes> central(r.local);
        central.rec.id = centralId;
        if (central.get(Clientes::KEYID) == NoError) {
            if (const Result rc = other.del(); !rc)
                r.error(QStringLiteral("Erro (%1) ao excluir cliente!").arg(rc.code()));
        } else {
            other.rec.id = centralId;
            if (const Result rc = other.put(false); !rc)
                r.error(QStringLiteral("Erro (%1) ao gravar cliente!").arg(rc.code()));
        }
    }

    void done() { r.log(QStringLiteral("Atualizados %1 Clientes...").arg(counter)); }
};

bool downloadSigCustomers(CommunicationRun &r)
{
    r.log(QStringLiteral("Atualizando Clientes..."));
    CustomerDownload d(r);
    const QString code = num(d.code);
    QString statement = QStringLiteral(
        "SELECT id_corrent, ativo, pesso, consfinal, cgcpf, inscr, nome, razao,         endereco, cxpostal, compl, "
        "bairr, "
        "id_municipio, cep, e_ender,         e_bairr, id_municipio_entrega, e_cep, c_ender, c_bairr, "
        "id_municipio_cobranca,         c_cep, e_mail, grupo_eco, dt_const, no_reg, dt_reg, hor_descarga,         "
        "fat_anul, cap_social, cap_realiz, cap_aberto, con_ac_privado,         con_ac_nacional, ramo_ativ, "
        "cod_ativ_ir, "
        "no_empregados, importa,         p_importa, exporta, p_exporta, princ_produ1, princ_produ2, princ_produ3,      "
        "   "
        "perc_vendas1, perc_vendas2, perc_vendas3, www, banc1, banc2,         banc3, agen1, agen2, agen3, nagen1, "
        "nagen2, "
        "nagen3, ct_nu, ct_se,         ci1, ci2, orgex, uf, dtemi, ddd, telef, fax, data, cod_vendedor,         "
        "cod_vendedor2, cod_vendedor3, conta, c_dm_nascto, c_fone, con_f,         f_dm_nascto, f_fone, c_ctb, "
        "c_ctb_consig, nasct, sexo, e_civ,         pai, mae, conju, ocupa, c_spc, natur, t_ser, l_tra, t_end, "
        "inscr_pro,  "
        "       classe, limcred, tolatr, cod_formapag, id_st, inscr_suframa,         lei_livre, dt_ult_verif, codigo, "
        "id_transportadora, aviso_protesto,         codigo_vend_prep, id_tipo, id_regiao, i_ban, i_com, obs, "
        "repr_nome,  "
        "       repr_ddd, repr_fone, repr_fax, cc1, fornecedor, cliente, id_ant_forne,         suf_cgcpf, "
        "num_endereco, "
        "email_nfe, alerta, cod_pais,         st_especifica, cod_tes, regra_exclusiva, indicador_ie, cod_pauta FROM    "
        "    "
        "sig.corrent");
    if (r.firstCommunication)
        statement +=
            QStringLiteral(" WHERE ") + code + QStringLiteral(" IN (cod_vendedor,cod_vendedor2,cod_vendedor3)");
    else if (r.parcial())
        statement += QStringLiteral(" WHERE dt_atual>=") + lastCommunicationLiteral(r);
    else if (!d.allCustomers)
        statement += QStringLiteral(" WHERE ") + code
                     + QStringLiteral(" IN (cod_vendedor,cod_vendedor2,cod_vendedor3) OR dt_atual>=")
                     + lastCommunicationLiteral(r);

    if (!eachRecord<comm::Sigcor>(r, statement, [&](const comm::Sigcor &s) {
            r.action(QStringLiteral("Atualizando Cliente: ") + num(s.id) + u' ' + s.razao.value());
            if (isLocalCustomer(s.id))
                return true;
            const bool mine = d.code == s.cod_vendedor || d.code == s.cod_vendedor2 || d.code == s.cod_vendedor3;
            const bool found = d.read(s.id);
            if (!found && !d.allCustomers && !mine)
                return true;
            Clientes &c = d.cli.rec;
            copyCustomer(s, c);
            d.municipality(c.id_municipio_entrega, c.e_munic, c.e_estad);
            d.municipality(c.id_municipio_cobranca, c.c_munic, c.c_estad);
            return d.write(found, mine);
        }))
        return false;
    d.done();
    return true;
}

bool downloadOrvaneCustomers(CommunicationRun &r)
{
    r.log(QStringLiteral("Atualizando Clientes..."));
    CustomerDownload d(r);
    const QString code = num(d.code);
    QString statement = QStringLiteral(
        "SELECT id_cliente, ativo, pesso, consfinal, cgcpf, suf_cgcpf, inscr,         nome, razao, ender, cxpostal, "
        "compl, bairr, id_municipio, cep,         e_ender, e_bairr, e_munic, e_estad, e_cep, c_ender, c_bairr,         "
        " "
        "c_munic, c_estad, c_cep, e_mail, grupo_eco, dt_const, no_reg,          dt_reg, hor_descarga, fat_anul, "
        "cap_social, cap_realiz, cap_aberto,          con_ac_privado, con_ac_nacional, ramo_ativ, cnae_fiscal, "
        "no_empregados,          importa, p_importa, exporta, p_exporta, princ_produ1, princ_produ2,          "
        "princ_produ3, perc_vendas1, perc_vendas2, perc_vendas3, n_suframa,          www, praca, ceppraca, banc1, "
        "banc2, "
        "banc3, agen1, agen2, agen3,          nagen1, nagen2, nagen3, ct_nu, ct_se, ci1, ci2, orgex, uf, dtemi,        "
        "  "
        "ddd, telef, fax, data, cod_vendedor, conta, c_dm_nascto, c_fone,          con_f, f_dm_nascto, f_fone, c_ctb, "
        "c_ctb_consig, nasct, sexo,          e_civ, pai, mae, conju, ocupa, c_spc, natur, t_end, endereco_anterior,    "
        "  "
        "    l_tra, end_empresa, bairro_empresa, id_municip_emp, fone_empresa,          dt_admissao, t_ser, "
        "renda_mensal, "
        "outras_rendas, aluguel, inscr_pro,          classe, limcred, tolatr, lib_cred, cod_formapag, dt_ult_verif,    "
        " "
        "     alerta, id_tipo, data_tipo, inscr_suframa, i_ban, i_com, obs,          idxfti, id_transportador, "
        "id_redespacho, redespacho_frete, pessoa_aut1,          perc_ramo_ativ, num_endereco, tx_desc_pedido, "
        "tx_desc_fatura,          e_cnpj, e_num_endereco, obs_redespacho, pessoa_aut2, pessoa_aut3,          cpf_aut1, "
        "cpf_aut2, cpf_aut3, email_nfe, cod_pais, cpf_conjuge,          dias_multa, taxa_multa, st_especifica, "
        "dt_atual, "
        "c_num_endereco,        cod_pauta, indicador_ie, desc_cliente_rede   FROM orvane.clientes");
    if (r.firstCommunication)
        statement += QStringLiteral(" WHERE cod_vendedor=") + code;
    else if (r.parcial())
        statement += QStringLiteral(" WHERE dt_atual>=") + lastCommunicationLiteral(r);
    else if (!d.allCustomers)
        statement += QStringLiteral(" WHERE cod_vendedor=") + code + QStringLiteral(" OR dt_atual>=")
                     + lastCommunicationLiteral(r);

    if (!eachRecord<comm::Gcli>(r, statement, [&](const comm::Gcli &s) {
            r.action(QStringLiteral("Atualizando Cliente: ") + num(s.id_cliente) + u' ' + s.razao.value());
            if (isLocalCustomer(s.id_cliente))
                return true;
            d.other.clear();
            d.other.rec.cgcpf = s.cgcpf;
            if (d.other.get(Clientes::KEYCGC) == NoError && isLocalCustomer(d.other.rec.id)) {
                d.adopt(d.other.rec.id, s.id_cliente);
                return true;
            }
            const bool mine = d.code == s.cod_vendedor;
            const bool found = d.read(s.id_cliente);
            if (!found && !d.allCustomers && !mine)
                return true;
            copyCustomer(s, d.cli.rec);
            return d.write(found, mine);
        }))
        return false;
    d.done();
    return true;
}

} // namespace

// --- Step 9: municipalities

bool downloadMunicipalities(CommunicationRun &r)
{
    r.log(QStringLiteral("Atualizando Municípios..."));
    QString statement =
        QStringLiteral("SELECT id_municipio, codigo_ibge, codigo_estadual, nome, estado, id_regiao,        "
                       "cst_frete_m3, populacao, codigo_federal, dt_atual   FROM gestao.municipio ");
    if (r.parcial())
        statement += QStringLiteral(" WHERE dt_atual>=") + lastCommunicationLiteral(r);
    int counter = 0;
    Table<Municip> m(r.local);
    if (!eachRecord<comm::Gmun>(r, statement, [&](const comm::Gmun &g) {
            r.action(QStringLiteral("Atualizando Município: ") + num(g.id_municipio) + u' ' + g.nome.value());
            m.clear();
            m.rec.id = g.id_municipio;
            const bool found = m.get(Municip::KEYID) == NoError;
            if (!found) {
                m.clear();
                m.rec.id = g.id_municipio;
            }
            m.rec.cod_rais = g.codigo_ibge;
            m.rec.codigo = g.codigo_estadual;
            m.rec.nome = g.nome.value();
            m.rec.estado = g.estado.value();
            m.rec.id_regiao = g.id_regiao;
            m.rec.cst_frete_m3 = g.cst_frete_m3.value();
            const Result rc = found ? m.put(false) : m.add();
            if (!rc) {
                r.error(QStringLiteral("Erro (%1) ao gravar município!|Município: ").arg(rc.code())
                        + num(g.id_municipio) + u' ' + g.nome.value());
                return false;
            }
            ++counter;
            return true;
        }))
        return false;
    r.log(QStringLiteral("Atualizados %1 Municípios...").arg(counter));
    return true;
}

// --- Steps 10 and 15: customers

bool downloadCustomers(CommunicationRun &r)
{
    return r.flavour == QStringLiteral("sig") ? downloadSigCustomers(r) : downloadOrvaneCustomers(r);
}

// --- Steps 11 and 16: partners

bool downloadPartners(CommunicationRun &r)
{
    r.log(QStringLiteral("Atualizando Sócios..."));
    const QString code = num(r.sellerCode());
    QString statement =
        r.flavour == QStringLiteral("sig")
            ? QStringLiteral(
                  "SELECT a.id_socio, a.id_cliente, a.nome, a.cpf, a.naciona, a.ma_entrada, a.vl_quotas,        "
                  "a.funcao   FROM gestao.socios A   LEFT OUTER JOIN sig.corrent B ON "
                  "(a.id_cliente=b.id_corrent)   WHERE ")
                  + code + QStringLiteral(" IN (cod_vendedor,cod_vendedor2,cod_vendedor3)")
            : QStringLiteral(
                  "SELECT a.id_socio, a.id_cliente, a.nome, a.cpf, a.naciona, a.ma_entrada, a.vl_quotas,        "
                  "a.funcao   FROM gestao.socios A   LEFT OUTER JOIN orvane.clientes B ON "
                  "(a.id_cliente=b.id_cliente)   WHERE b.cod_vendedor=")
                  + code;
    if (r.parcial())
        statement += QStringLiteral(" AND b.dt_atual>=") + lastCommunicationLiteral(r);
    int counter = 0;
    Table<Socios> t(r.local);
    if (!eachRecord<comm::Gsoc>(r, statement, [&](const comm::Gsoc &g) {
            r.action(QStringLiteral("Atualizando Sócio: ") + num(g.id_socio) + u' ' + g.nome.value());
            t.clear();
            t.rec.id_socio = g.id_socio;
            const bool found = t.get(Socios::KEYID) == NoError;
            if (!found) {
                t.clear();
                t.rec.id_socio = g.id_socio;
            }
            t.rec.id_cliente = g.id_cliente;
            t.rec.nome = g.nome.value();
            t.rec.cpf_cnpj = g.cpf.value();
            t.rec.naciona = g.naciona.value();
            t.rec.ma_entrada = g.ma_entrada;
            t.rec.vl_quotas = g.vl_quotas.toDouble();
            t.rec.funcao = g.funcao.value();
            const Result rc = found ? t.put(false) : t.add();
            if (!rc) {
                r.error(QStringLiteral("Erro (%1) ao gravar sócio!|Sócio: ").arg(rc.code()) + num(g.id_socio) + u' '
                        + g.nome.value());
                return false;
            }
            ++counter;
            return true;
        }))
        return false;
    r.log(QStringLiteral("Atualizados %1 Sócios...").arg(counter));
    return true;
}

} // namespace zev::sync
