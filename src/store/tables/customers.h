/*
 * Declares the layouts of Clientes and Socios in the same X-macro form: the FIELDS macros list
 * typed columns, the KEYS macros list named keys, and ZEV_DECLARE_RECORD combines each pair. A
 * Socios row refers to its Clientes row through id_cliente, which can be looked up by the Optional
 * KEYID_CLIENTE key, while id_socio is its own primary unique key. Clientes holds three address
 * blocks side by side, one plain and one each with the e_ and c_ prefixes. Each block has its own
 * municipality id field, so the three can point at different municipalities.
 */
#pragma once

#include "store/layout.h"

// Customers and the partners of a company customer.
namespace zev::store {

// clang-format off
#define ZEV_CLIENTES_FIELDS(F)                                                                        \
    F(ZEV_LONG, id) F(ZEV_BYTE, ativo) F(ZEV_BYTE, pesso) F(ZEV_BYTE, consfinal) F(ZEV_STR(18), cgcpf) \
    F(ZEV_STR(3), suf_cgcpf) F(ZEV_STR(18), inscr) F(ZEV_STR(40), nome) F(ZEV_STR(65), razao)          \
    F(ZEV_STR(50), ender) F(ZEV_STR(20), num_endereco) F(ZEV_LONG, cxpostal) F(ZEV_STR(25), compl_)     \
    F(ZEV_STR(20), bairr) F(ZEV_LONG, id_municipio) F(ZEV_STR(9), cep) F(ZEV_STR(50), e_ender)         \
    F(ZEV_STR(20), e_numero) F(ZEV_STR(20), e_bairr) F(ZEV_STR(30), e_munic) F(ZEV_STR(2), e_estad)    \
    F(ZEV_STR(9), e_cep) F(ZEV_LONG, id_municipio_entrega) F(ZEV_STR(50), c_ender)                     \
    F(ZEV_STR(20), c_bairr) F(ZEV_STR(30), c_munic) F(ZEV_STR(2), c_estad) F(ZEV_STR(9), c_cep)        \
    F(ZEV_LONG, id_municipio_cobranca) F(ZEV_STR(40), e_mail) F(ZEV_STR(30), grupo_eco)                \
    F(ZEV_DATE, dt_const) F(ZEV_STR(10), no_reg) F(ZEV_DATE, dt_reg) F(ZEV_STR(15), hor_descarga)      \
    F(ZEV_REAL, fat_anul) F(ZEV_REAL, cap_social) F(ZEV_REAL, cap_realiz) F(ZEV_BYTE, cap_aberto)      \
    F(ZEV_BYTE, con_ac_privado) F(ZEV_BYTE, con_ac_nacional) F(ZEV_STR(50), ramo_ativ)                 \
    F(ZEV_LONG, cod_ativ_ir) F(ZEV_LONG, no_empregados) F(ZEV_BYTE, importa) F(ZEV_LONG, p_importa)    \
    F(ZEV_BYTE, exporta) F(ZEV_LONG, p_exporta) F(ZEV_STR(35), princ_produ1)                           \
    F(ZEV_STR(35), princ_produ2) F(ZEV_STR(35), princ_produ3) F(ZEV_BYTE, perc_vendas1)                \
    F(ZEV_BYTE, perc_vendas2) F(ZEV_BYTE, perc_vendas3) F(ZEV_STR(10), n_suframa) F(ZEV_STR(40), www)  \
    F(ZEV_STR(40), praca) F(ZEV_STR(9), ceppraca) F(ZEV_LONG, banc1) F(ZEV_LONG, banc2)               \
    F(ZEV_LONG, banc3) F(ZEV_STR(8), agen1) F(ZEV_STR(8), agen2) F(ZEV_STR(8), agen3)                  \
    F(ZEV_STR(30), nagen1) F(ZEV_STR(30), nagen2) F(ZEV_STR(30), nagen3) F(ZEV_LONG, ct_nu)            \
    F(ZEV_LONG, ct_se) F(ZEV_STR(2), ci1) F(ZEV_LONG, ci2) F(ZEV_STR(5), orgex) F(ZEV_STR(2), uf)      \
    F(ZEV_DATE, dtemi) F(ZEV_STR(4), ddd) F(ZEV_STR(35), telef) F(ZEV_STR(8), fax) F(ZEV_DATE, data)   \
    F(ZEV_LONG, cod_vendedor) F(ZEV_LONG, id_preposto) F(ZEV_STR(25), conta) F(ZEV_LONG, c_dm_nascto)  \
    F(ZEV_STR(20), c_fone) F(ZEV_STR(25), con_f) F(ZEV_LONG, f_dm_nascto) F(ZEV_STR(20), f_fone)       \
    F(ZEV_LONG, c_ctb) F(ZEV_LONG, c_ctb_consig) F(ZEV_DATE, nasct) F(ZEV_BYTE, sexo) F(ZEV_BYTE, e_civ) \
    F(ZEV_STR(40), pai) F(ZEV_STR(40), mae) F(ZEV_STR(40), conju) F(ZEV_STR(30), ocupa)                \
    F(ZEV_STR(10), c_spc) F(ZEV_STR(20), natur) F(ZEV_LONG, t_ser) F(ZEV_STR(40), l_tra)               \
    F(ZEV_LONG, t_end) F(ZEV_STR(15), inscr_pro) F(ZEV_BYTE, flag) F(ZEV_STR(1), classe)               \
    F(ZEV_REAL, limcred) F(ZEV_LONG, tolatr) F(ZEV_BYTE, lib_cred) F(ZEV_LONG, forma_pag)              \
    F(ZEV_BYTE, sit_atual) F(ZEV_BYTE, alerta) F(ZEV_LONG, id_tipo) F(ZEV_STR(15), inscr_suframa)      \
    F(ZEV_STR(20), st_especifica) F(ZEV_CSTR(100), email_zev) F(ZEV_LONG, cod_pauta)                   \
    F(ZEV_LONG, cod_tes) F(ZEV_STR(30), regra_exclusiva) F(ZEV_BYTE, indicador_ie)                     \
    F(ZEV_DEC(7, 2), tx_desc_pedido) F(ZEV_BYTE, desc_cliente_rede) F(ZEV_LONG, id_regiao)             \
    F(ZEV_LONG, id_transportador) F(ZEV_MEMO, i_ban) F(ZEV_MEMO, i_com) F(ZEV_MEMO, obs)
// KEYID on id is the primary key. KEYCGC is unique over cgcpf with suf_cgcpf and ignores case, so
// two customers may share a cgcpf only if their suffixes differ, for example one cgcpf with
// suffixes "001" and "002". KEYRAZAO and KEYFANTA ignore case but are not unique, so duplicate
// names are allowed. KEYTMP names no fields and is flagged Dynamic. Only KEYID and KEYCGC carry a
// description.
#define ZEV_CLIENTES_KEYS(K)                                                                          \
    K(KEYID, "id", Primary | Unique, "Id do Cliente") K(KEYRAZAO, "razao", NoCase, "")                \
    K(KEYMUNIC, "id_municipio", 0, "")                                                                \
    K(KEYCGC, "cgcpf,suf_cgcpf", Unique | NoCase | Optional, "CNPJ/CPF + Sufixo")                     \
    K(KEYVENDE, "cod_vendedor", 0, "") K(KEYFANTA, "nome", NoCase | Optional, "")                     \
    K(KEYTMP, "", Dynamic, "")
// The three ZEV_MEMO columns i_ban, i_com and obs close the field list. Several amounts, such as
// limcred, cap_social and fat_anul, are declared ZEV_REAL rather than as sized ZEV_DEC entries, so
// code reading them must use the real type.
ZEV_DECLARE_RECORD(Clientes, ZEV_CLIENTES_FIELDS, ZEV_CLIENTES_KEYS)

#define ZEV_SOCIOS_FIELDS(F)                                                                          \
    F(ZEV_LONG, id_socio) F(ZEV_LONG, id_cliente) F(ZEV_STR(40), nome) F(ZEV_STR(18), cpf_cnpj)        \
    F(ZEV_STR(20), naciona) F(ZEV_DATE, ma_entrada) F(ZEV_REAL, vl_quotas) F(ZEV_STR(20), funcao)
#define ZEV_SOCIOS_KEYS(K) K(KEYID, "id_socio", Primary | Unique, "") K(KEYID_CLIENTE, "id_cliente", Optional, "")
ZEV_DECLARE_RECORD(Socios, ZEV_SOCIOS_FIELDS, ZEV_SOCIOS_KEYS)
// clang-format on

} // namespace zev::store
