/*
 * Declares the order tables: Vendas for the order header, VendasI for its items and PedAcessorio
 * for the accessories attached to an item. VendasI rows point at their order through id_venda, and
 * KEYORDEM over id_venda and id_vendasi groups one order's items. PedAcessorio rows point at an
 * item through id_vendasi. VendasI's KEYID is unique over id_venda, produ and obs without case, so
 * one product can appear twice in an order only when the observations differ beyond case.
 * PedAcessorio's KEYID_ACESSORIO allows each accessory only once per item.
 */
#pragma once

#include "store/layout.h"

// Orders, their items and the accessories chosen for an item.
namespace zev::store {

// clang-format off
#define ZEV_VENDAS_FIELDS(F)                                                                          \
    F(ZEV_LONG, id) F(ZEV_LONG, id_empresa) F(ZEV_LONG, cod_vendedor) F(ZEV_LONG, id_preposto)         \
    F(ZEV_LONG, numer) F(ZEV_BYTE, situa) F(ZEV_LONG, data) F(ZEV_LONG, clien)                         \
    F(ZEV_STR(50), e_ender) F(ZEV_STR(20), e_numero) F(ZEV_STR(20), e_bairr)                           \
    F(ZEV_LONG, id_municipio_entrega) F(ZEV_STR(30), e_munic) F(ZEV_STR(2), e_estad)                   \
    F(ZEV_STR(9), e_cep) F(ZEV_STR(20), conta) F(ZEV_LONG, cod_formapag) F(ZEV_REAL, totpr)           \
    F(ZEV_REAL, ipi) F(ZEV_BYTE, fconta) F(ZEV_REAL, frete) F(ZEV_REAL, total) F(ZEV_BYTE, tipov)      \
    F(ZEV_LONG, ped_v) F(ZEV_REAL, descp) F(ZEV_REAL, descp2) F(ZEV_REAL, descp3) F(ZEV_REAL, descp4)  \
    F(ZEV_REAL, descv) F(ZEV_REAL, acrep) F(ZEV_REAL, acrev) F(ZEV_REAL, comis) F(ZEV_LONG, ctr)       \
    F(ZEV_REAL, v_ent) F(ZEV_REAL, v_fin) F(ZEV_BYTE, avist) F(ZEV_STR(255), obs) F(ZEV_LONG, prz_con) \
    F(ZEV_LONG, transp) F(ZEV_LONG, redesp) F(ZEV_BYTE, inf_usuario) F(ZEV_BYTE, exp_orvane)           \
    F(ZEV_DEC(13, 2), tx_frete) F(ZEV_DEC(15, 2), vl_icmsst) F(ZEV_LONG, cod_pauta)                    \
    F(ZEV_BYTE, produto_entregue) F(ZEV_BYTE, ped_flex) F(ZEV_DEC(11, 3), peso_liquido)                \
    F(ZEV_DEC(11, 3), peso_bruto) F(ZEV_DEC(7, 3), vol_m3) F(ZEV_BYTE, desc_cliente_rede)              \
    F(ZEV_LONG, cod_liberacao) F(ZEV_CSTR(2000), obs_entrega) F(ZEV_LONG, num_erp)                     \
    F(ZEV_LONG, id_mun_carga) F(ZEV_STR(15), num_oc)
// KEYID is the primary key, and KEYNUMER is unique but Optional. The keys on data, clien,
// cod_vendedor and situa carry no flags, so many orders may share a date, customer, seller or
// situation. KEYTMP repeats the Dynamic key with no fields that Clientes also declares.
#define ZEV_VENDAS_KEYS(K)                                                                            \
    K(KEYID, "id", Primary | Unique, "") K(KEYNUMER, "numer", Unique | Optional, "")                  \
    K(KEYDATA, "data", 0, "") K(KEYCLIEN, "clien", 0, "") K(KEYVENDE, "cod_vendedor", 0, "")          \
    K(KEYFORMAPAG, "cod_formapag", Optional, "") K(KEYPED_V, "ped_v", Optional, "")                   \
    K(KEYSITUA, "situa", 0, "") K(KEYTMP, "", Dynamic, "")
// Vendas declares data as ZEV_LONG, not ZEV_DATE as PedCon does for data_pedido. It declares
// obs_entrega as ZEV_CSTR(2000) while obs is ZEV_STR(255). Code reading these fields must follow
// the declared types.
ZEV_DECLARE_RECORD(Vendas, ZEV_VENDAS_FIELDS, ZEV_VENDAS_KEYS)

#define ZEV_VENDAS_I_FIELDS(F)                                                                        \
    F(ZEV_LONG, id_vendasi) F(ZEV_LONG, id_venda) F(ZEV_LONG, produ) F(ZEV_DEC(15, 3), qtd)            \
    F(ZEV_DEC(15, 4), pruni) F(ZEV_DEC(7, 2), descp) F(ZEV_DEC(15, 2), descv) F(ZEV_DEC(15, 2), total) \
    F(ZEV_DEC(17, 4), vl_liquido) F(ZEV_DEC(15, 2), bc_ipi) F(ZEV_DEC(15, 2), vl_ipi)                  \
    F(ZEV_DEC(15, 2), bc_icmsst) F(ZEV_DEC(7, 2), aliq_icmsst) F(ZEV_DEC(15, 2), vl_icmsst)            \
    F(ZEV_STR(100), obs) F(ZEV_DEC(7, 2), comis) F(ZEV_DEC(15, 2), custo) F(ZEV_BYTE, status)          \
    F(ZEV_DEC(15, 4), valor_produto) F(ZEV_DEC(13, 2), valor_acessorios) F(ZEV_BYTE, preco_com_ipi)    \
    F(ZEV_DEC(15, 4), preco_pauta) F(ZEV_DEC(9, 2), largura) F(ZEV_DEC(9, 2), altura)                  \
    F(ZEV_LONG, id_acabamento) F(ZEV_LONG, id_vidro) F(ZEV_LONG, id_vista) F(ZEV_LONG, l1)             \
    F(ZEV_LONG, l2) F(ZEV_LONG, l3) F(ZEV_LONG, l4) F(ZEV_LONG, h1) F(ZEV_LONG, h2) F(ZEV_LONG, h3)     \
    F(ZEV_LONG, h4) F(ZEV_LONG, id_varprod) F(ZEV_DEC(13, 4), pr_pauta_liq) F(ZEV_DEC(15, 2), vl_flex) \
    F(ZEV_LONG, qtd_pecas) F(ZEV_LONG, comprimento) F(ZEV_DEC(15, 2), vl_desc_total)                   \
    F(ZEV_STR(15), num_oc) F(ZEV_LONG, num_item_oc)
#define ZEV_VENDAS_I_KEYS(K)                                                                          \
    K(KEYID_VENDASI, "id_vendasi", Primary | Unique | Optional, "Id Pedido - Item (PK)")              \
    K(KEYORDEM, "id_venda,id_vendasi", 0, "")                                                         \
    K(KEYID, "id_venda,produ,obs", Unique | NoCase | Optional, "Id Pedido + Produto + Obs.")          \
    K(KEYPRODU, "produ", 0, "")
ZEV_DECLARE_RECORD(VendasI, ZEV_VENDAS_I_FIELDS, ZEV_VENDAS_I_KEYS)

#define ZEV_PEDACESSORIO_FIELDS(F)                                                                    \
    F(ZEV_LONG, id_vendasi) F(ZEV_LONG, id_acessorio) F(ZEV_DEC(13, 2), valor) F(ZEV_LONG, cod_subgrupo)
#define ZEV_PEDACESSORIO_KEYS(K)                                                                      \
    K(KEYID_VENDASI, "id_vendasi", Optional, "") K(KEYID_ACESSORIO, "id_acessorio,id_vendasi", Unique, "") \
    K(KEYID_SUBGRUPO, "cod_subgrupo,id_vendasi", 0, "")
ZEV_DECLARE_RECORD(PedAcessorio, ZEV_PEDACESSORIO_FIELDS, ZEV_PEDACESSORIO_KEYS)
// clang-format on

} // namespace zev::store
