/*
 * Declares the record layouts for companies, per-company settings (ZevCfg), switches (CfgSis),
 * receivables (Ctr), orders with their items (PedCon, PedICon) and Rex. Each table is a FIELDS
 * X-macro of F(type, name) entries and a KEYS X-macro of K(name, fields, flags, description)
 * entries, and ZEV_DECLARE_RECORD receives both. Most tables carry id_empresa. ZevCfg's primary
 * key is that field alone, so it holds one row per company. PedICon's primary key is id_pedcon
 * plus ordem, which ties items to a PedCon row through id_pedcon. Ctr's primary key is numer with
 * id_empresa without case, so the same numer may recur across companies.
 */
#pragma once

#include "store/layout.h"

// Companies, the representative's configuration per company, configuration
// switches and the copies of back-office data (receivables, orders).
namespace zev::store {

// clang-format off
#define ZEV_EMPRESA_FIELDS(F)                                                                         \
    F(ZEV_LONG, id_empresa) F(ZEV_STR(50), nome) F(ZEV_STR(50), ender) F(ZEV_STR(40), complemento)     \
    F(ZEV_STR(30), munic) F(ZEV_STR(25), bairr) F(ZEV_STR(2), uf) F(ZEV_STR(15), fone) F(ZEV_STR(15), fax) \
    F(ZEV_STR(18), cnpj) F(ZEV_STR(15), ie) F(ZEV_CSTR(300), dir_produtos) F(ZEV_LONG, id_emp_gerencial) \
    F(ZEV_LONG, id_matriz) F(ZEV_LONG, id_portador_padrao) F(ZEV_STR(9), cep) F(ZEV_STR(100), email)   \
    F(ZEV_LONG, id_municipio) F(ZEV_DEC(7, 2), tx_financeira) F(ZEV_BYTE, adic_comissao)               \
    F(ZEV_LONG, id_empresa_prod) F(ZEV_LONG, id_empresa_grup)
// Empresa's only key is a Unique one over id_empresa, and unlike every other table in this header
// it is not flagged Primary. Flags combine with |, 0 means none, and the last argument is a
// description, left empty here. The field string is a comma-separated list of names, as in Ctr's
// "deved,vecto", and each name must match an F entry exactly.
#define ZEV_EMPRESA_KEYS(K) K(KEYID, "id_empresa", Unique, "")
// The FIELDS and KEYS macro names are passed unexpanded, so ZEV_DECLARE_RECORD invokes them with
// its own F and K. Key strings refer to fields only by text, so renaming a column means editing
// its F entry and every key string that names it together. ZEV_STR, ZEV_CSTR and ZEV_DEC carry
// their sizes inside the entry, for example ZEV_DEC(7, 2) for tx_financeira.
ZEV_DECLARE_RECORD(Empresa, ZEV_EMPRESA_FIELDS, ZEV_EMPRESA_KEYS)

#define ZEV_ZEVCFG_FIELDS(F)                                                                          \
    F(ZEV_LONG, id_empresa) F(ZEV_CSTR(40), bd_host) F(ZEV_LONG, bd_porta) F(ZEV_CSTR(20), bd_usuario) \
    F(ZEV_CSTR(20), bd_senha) F(ZEV_CSTR(30), bd_nome) F(ZEV_LONG, cod_vendedor)                       \
    F(ZEV_CSTR(21), senha_vendedor) F(ZEV_STR(1), ponto_instalacao) F(ZEV_BYTE, supervisor)            \
    F(ZEV_STR(50), nome_usuario) F(ZEV_BYTE, cd_preco) F(ZEV_CSTR(200), pasta_dados)                   \
    F(ZEV_LONG, id_tes_fora) F(ZEV_LONG, id_tes_fora_cf) F(ZEV_LONG, id_tes_dentro)                    \
    F(ZEV_LONG, id_tes_dentro_cf) F(ZEV_LONG, id_tes_fora_rv) F(ZEV_LONG, id_tes_fora_cf_rv)           \
    F(ZEV_LONG, id_tes_dentro_rv) F(ZEV_LONG, id_tes_dentro_cf_rv) F(ZEV_BYTE, aceita_acessorios)      \
    F(ZEV_DATE, dt_ult_com) F(ZEV_BYTE, preco_com_ipi) F(ZEV_LONG, dias_bloqueio)                      \
    F(ZEV_BYTE, sistema_bloqueado) F(ZEV_LONG, cod_pauta1) F(ZEV_LONG, cod_pauta2) F(ZEV_LONG, cod_pauta3) \
    F(ZEV_BYTE, preco_padrao) F(ZEV_BYTE, bloqueios1) F(ZEV_LONG, id_empmatriz) F(ZEV_STR(1), origem_descmax) \
    F(ZEV_BYTE, ativar_prod_pauta) F(ZEV_BYTE, ativa_rel_com) F(ZEV_BYTE, ativa_leit_cod_barras)       \
    F(ZEV_BYTE, ativa_entrega_imediata) F(ZEV_LONG, id_estlocal) F(ZEV_STR(1), tp_estoque)             \
    F(ZEV_STR(1), bloq_relatorios) F(ZEV_STR(1), bloq_volumes) F(ZEV_BYTE, bloq_ped_outros)            \
    F(ZEV_BYTE, permitir_flex) F(ZEV_DEC(15, 2), saldo_flex) F(ZEV_BYTE, dias_bloq_credito)            \
    F(ZEV_BYTE, bloq_pauta) F(ZEV_LONG, modelo_pedido) F(ZEV_LONG, dias_historico) F(ZEV_BYTE, zev_hub) \
    F(ZEV_STR(1), tp_com) F(ZEV_CSTR(21), sistema) F(ZEV_BYTE, bloq_frete)
#define ZEV_ZEVCFG_KEYS(K) K(KEYID_EMPRESA, "id_empresa", Primary | Unique, "")
ZEV_DECLARE_RECORD(ZevCfg, ZEV_ZEVCFG_FIELDS, ZEV_ZEVCFG_KEYS)

#define ZEV_CFGSIS_FIELDS(F) F(ZEV_LONG, codigo) F(ZEV_STR(60), descr) F(ZEV_BYTE, ativo) F(ZEV_BYTE, nivel)
#define ZEV_CFGSIS_KEYS(K) K(KEYCODIGO, "codigo", Primary | Unique, "")
ZEV_DECLARE_RECORD(CfgSis, ZEV_CFGSIS_FIELDS, ZEV_CFGSIS_KEYS)

#define ZEV_CTR_FIELDS(F)                                                                             \
    F(ZEV_LONG, id_empresa) F(ZEV_STR(8), numer) F(ZEV_STR(10), docto) F(ZEV_LONG, deved)              \
    F(ZEV_DATE, emiss) F(ZEV_DATE, vecto) F(ZEV_DEC(15, 2), valor) F(ZEV_DEC(15, 2), juros)            \
    F(ZEV_DEC(15, 2), desp_cobranca) F(ZEV_DATE, data_recbto) F(ZEV_DEC(15, 2), recbt)                 \
    F(ZEV_DEC(15, 2), desco) F(ZEV_DEC(15, 2), saldo) F(ZEV_DEC(15, 2), judia) F(ZEV_DEC(15, 2), bcomis) \
    F(ZEV_DEC(17, 2), comis) F(ZEV_STR(20), portador) F(ZEV_STR(20), carteira)
#define ZEV_CTR_KEYS(K)                                                                               \
    K(KEYNUMERO, "numer,id_empresa", Primary | Unique | NoCase | Optional, "")                        \
    K(KEYDEVED, "deved,vecto", 0, "") K(KEYVENCTO, "vecto", 0, "")
ZEV_DECLARE_RECORD(Ctr, ZEV_CTR_FIELDS, ZEV_CTR_KEYS)

#define ZEV_PEDCON_FIELDS(F)                                                                          \
    F(ZEV_LONG, id_pedcon) F(ZEV_LONG, id_empresa) F(ZEV_LONG, numero) F(ZEV_LONG, num_entrega)        \
    F(ZEV_DATE, data_pedido) F(ZEV_DATE, data_prev_fatur) F(ZEV_DATE, data_fatur) F(ZEV_BYTE, situacao) \
    F(ZEV_LONG, id_cliente) F(ZEV_STR(20), contato) F(ZEV_LONG, id_vendedor) F(ZEV_STR(20), prazo)     \
    F(ZEV_DEC(13, 2), valor_total) F(ZEV_STR(512), obs) F(ZEV_STR(1), tipo) F(ZEV_STR(20), num_ped_zev) \
    F(ZEV_LONG, num_nf) F(ZEV_STR(44), chave_nfe) F(ZEV_BYTE, sit_ped) F(ZEV_STR(30), sit_descr)       \
    F(ZEV_DEC(15, 6), vol_m3)
#define ZEV_PEDCON_KEYS(K)                                                                            \
    K(KEYID_PEDCON, "id_pedcon", Primary | Unique | Optional, "")                                     \
    K(KEYNUMERO, "numero,num_entrega,id_empresa", Unique | Optional, "")                              \
    K(KEYID_CLIENTE, "id_cliente,-data_pedido", Optional, "")                                         \
    K(KEYID_VENDEDOR, "id_vendedor,data_pedido", Optional, "")
ZEV_DECLARE_RECORD(PedCon, ZEV_PEDCON_FIELDS, ZEV_PEDCON_KEYS)

#define ZEV_PEDICON_FIELDS(F)                                                                         \
    F(ZEV_LONG, id_pedcon) F(ZEV_LONG, ordem) F(ZEV_LONG, id_empresa) F(ZEV_LONG, num_pedido)          \
    F(ZEV_LONG, id_produto) F(ZEV_STR(200), descr_produto) F(ZEV_STR(100), comple)                     \
    F(ZEV_DEC(13, 2), qtdade) F(ZEV_DEC(9, 2), descp) F(ZEV_DEC(13, 4), preco_unit)
#define ZEV_PEDICON_KEYS(K)                                                                           \
    K(KEYID_PEDCON, "id_pedcon,ordem", Primary | Unique | Optional, "")                               \
    K(KEYNUM_PEDIDO, "num_pedido,id_empresa", Optional, "")
ZEV_DECLARE_RECORD(PedICon, ZEV_PEDICON_FIELDS, ZEV_PEDICON_KEYS)

#define ZEV_REX_FIELDS(F) F(ZEV_STR(10), tabela) F(ZEV_LONG, id_registro) F(ZEV_BYTE, sit_atual)
#define ZEV_REX_KEYS(K) K(KEYID, "tabela,id_registro", Primary | Unique | NoCase, "")
ZEV_DECLARE_RECORD(Rex, ZEV_REX_FIELDS, ZEV_REX_KEYS)
// clang-format on

} // namespace zev::store
