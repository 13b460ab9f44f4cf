/*
 * Describes the catalogue tables as X-macro lists: each *_FIELDS(F) calls F with a field type
 * macro and a name in layout order, and each *_KEYS(K) calls K with a key name, its fields as a
 * comma list, its flags and an empty string. ZEV_DECLARE_RECORD declares the record from the two
 * lists. The schema code turns each key into an index: Unique makes it unique, NoCase orders text
 * fields by their folded copies, Optional makes it partial by leaving out rows whose key fields
 * are all zero or blank, and an empty field list gives no index.
 */
#pragma once

#include "store/layout.h"

// Products, price lists, taxes, freight, payment methods, sellers,
// representatives, municipalities, carriers and collection agents.
namespace zev::store {

// clang-format off
#define ZEV_PRODUTO_FIELDS(F)                                                                         \
    F(ZEV_LONG, id_empresa) F(ZEV_LONG, id) F(ZEV_STR(14), codigo) F(ZEV_STR(14), cod_barras)          \
    F(ZEV_STR(150), nome) F(ZEV_STR(20), refer) F(ZEV_BYTE, ativo) F(ZEV_STR(2), tipo)                 \
    F(ZEV_STR(6), unida) F(ZEV_STR(8), cod_ncm) F(ZEV_STR(3), ex_ipi) F(ZEV_BYTE, cod_gen)             \
    F(ZEV_DEC(13, 3), pesol) F(ZEV_DEC(13, 3), pesob) F(ZEV_DEC(11, 6), vol_m3)                        \
    F(ZEV_DEC(13, 3), qtd_volume) F(ZEV_DEC(13, 4), preco) F(ZEV_DEC(13, 4), prec2)                    \
    F(ZEV_DEC(13, 4), prec3) F(ZEV_DATE, datap) F(ZEV_DEC(7, 2), desc_max) F(ZEV_DEC(7, 2), desc_padrao) \
    F(ZEV_LONG, cod_st) F(ZEV_DEC(7, 2), aliq_ipi) F(ZEV_DEC(15, 3), qtd_estoque)                      \
    F(ZEV_STR(1), permite_acessorios) F(ZEV_BYTE, sit_atual) F(ZEV_DEC(7, 2), taxa_comissao)           \
    F(ZEV_DATE, data) F(ZEV_LONG, grupo) F(ZEV_LONG, subgr) F(ZEV_LONG, marca) F(ZEV_STR(15), prazo)   \
    F(ZEV_STR(15), praz2) F(ZEV_DEC(5, 2), juro2) F(ZEV_STR(15), praz3) F(ZEV_DEC(5, 2), juro3)        \
    F(ZEV_BYTE, preco_promocional) F(ZEV_DEC(13, 4), ctrep) F(ZEV_DEC(7, 2), marge)                    \
    F(ZEV_DEC(7, 2), marg2) F(ZEV_STR(30), carac1) F(ZEV_STR(30), carac2) F(ZEV_STR(30), carac3)       \
    F(ZEV_STR(30), carac4) F(ZEV_STR(30), carac5) F(ZEV_LONG, cod_acess1) F(ZEV_LONG, cod_acess2)      \
    F(ZEV_LONG, cod_acess3) F(ZEV_LONG, id_prodvinc) F(ZEV_STR(1), classe_abc) F(ZEV_LONG, subcategoria) \
    F(ZEV_DEC(11, 3), peso_metro) F(ZEV_DEC(15, 4), qtd_embalagem) F(ZEV_DEC(21, 6), vl_custo)         \
    F(ZEV_DATE, dt_atual_custo) F(ZEV_DEC(7, 2), aliq_pis) F(ZEV_DEC(7, 2), aliq_cofins)               \
    F(ZEV_DEC(11, 3), peso_fator) F(ZEV_STR(30), grupo_st) F(ZEV_DEC(11, 3), lote_mul_venda)           \
    F(ZEV_BYTE, permitir_dif_lote) F(ZEV_DEC(7, 2), tx_desc_lote) F(ZEV_BYTE, desc_ipi_bc)
// Worked through the schema code: the NoCase keys give Produto nine folded copies, cod_barras,
// codigo, nome, refer and carac1 to carac5, while id_empresa stays as is. KEYCODIGO becomes a
// unique index on (_ci_codigo, id_empresa), so two codes of one company that differ only in case
// collide. KEYCARAC becomes a partial index that leaves out products with all five carac fields
// blank.
#define ZEV_PRODUTO_KEYS(K)                                                                           \
    K(KEYCOD_BARRAS, "cod_barras,id_empresa", NoCase, "") K(KEYID, "id,id_empresa", Primary | Unique, "") \
    K(KEYCODIGO, "codigo,id_empresa", Unique | NoCase, "") K(KEYNOME, "nome", NoCase, "")              \
    K(KEYGRUPO, "grupo", 0, "") K(KEYSUBGR, "subgr", 0, "") K(KEYREFER, "refer", NoCase, "")          \
    K(KEYCARAC, "carac1,carac2,carac3,carac4,carac5", NoCase | Optional, "")
// Declares Produto from the two lists; tables.cpp defines it with the same lists and lists it in
// allTables. Another example from below: Pauta's KEYNUMERO is Unique, NoCase and Optional, so rows
// with a blank number and company 0 stay out of its index, while two rows with a blank number in
// the same nonzero company still collide.
ZEV_DECLARE_RECORD(Produto, ZEV_PRODUTO_FIELDS, ZEV_PRODUTO_KEYS)

#define ZEV_PAUTA_FIELDS(F)                                                                           \
    F(ZEV_LONG, id) F(ZEV_LONG, id_empresa) F(ZEV_LONG, codigo) F(ZEV_STR(20), num_pauta)              \
    F(ZEV_DATE, dt_cadast) F(ZEV_STR(50), descricao) F(ZEV_STR(60), obs) F(ZEV_BYTE, ativo)            \
    F(ZEV_DEC(11, 2), perc_acresc1) F(ZEV_DEC(11, 2), perc_acresc2) F(ZEV_DEC(11, 2), perc_acresc3)    \
    F(ZEV_DEC(11, 2), perc_acresc4) F(ZEV_DEC(11, 2), perc_comiss1) F(ZEV_DEC(11, 2), perc_comiss2)    \
    F(ZEV_DEC(11, 2), perc_comiss3) F(ZEV_DEC(11, 2), perc_comiss4) F(ZEV_BYTE, bloquear_preco)        \
    F(ZEV_DATE, dt_ini) F(ZEV_DATE, dt_fim) F(ZEV_DEC(5, 2), taxa_perda_perfil)                        \
    F(ZEV_DEC(5, 2), taxa_comissao) F(ZEV_DEC(7, 4), taxa_margem) F(ZEV_DEC(7, 4), taxa_icms)          \
    F(ZEV_DEC(7, 4), taxa_frete) F(ZEV_LONG, prazo_medio) F(ZEV_STR(20), bc_comissao)                  \
    F(ZEV_BYTE, bloq_descontos) F(ZEV_DEC(15, 2), vl_pedido1) F(ZEV_DEC(15, 2), vl_pedido2)            \
    F(ZEV_DEC(15, 2), vl_pedido3) F(ZEV_DEC(15, 2), vl_pedido4) F(ZEV_DEC(15, 2), vl_pedido5)          \
    F(ZEV_DEC(7, 2), tx_desconto1) F(ZEV_DEC(7, 2), tx_desconto2) F(ZEV_DEC(7, 2), tx_desconto3)       \
    F(ZEV_DEC(7, 2), tx_desconto4) F(ZEV_DEC(7, 2), tx_desconto5) F(ZEV_BYTE, pauta_exclusiva_cliente)
#define ZEV_PAUTA_KEYS(K)                                                                             \
    K(KEYID, "id", Primary | Unique, "") K(KEYCODIGO, "codigo,id_empresa", Unique, "")                \
    K(KEYNUMERO, "num_pauta,id_empresa", Unique | NoCase | Optional, "")                              \
    K(KEYDESCR, "descricao,id", Unique | NoCase, "")
ZEV_DECLARE_RECORD(Pauta, ZEV_PAUTA_FIELDS, ZEV_PAUTA_KEYS)

#define ZEV_PAUXPRO_FIELDS(F)                                                                         \
    F(ZEV_LONG, id_pauta) F(ZEV_LONG, id_prod) F(ZEV_DEC(13, 4), preco1) F(ZEV_DEC(13, 4), preco2)     \
    F(ZEV_DEC(13, 4), preco3) F(ZEV_DEC(13, 4), cst_rep) F(ZEV_DEC(11, 4), margem1)                    \
    F(ZEV_DEC(11, 4), margem2) F(ZEV_LONG, id_acabamento) F(ZEV_LONG, id_vidro) F(ZEV_DEC(9, 2), largura) \
    F(ZEV_DEC(9, 2), altura) F(ZEV_LONG, id_varprod) F(ZEV_DEC(13, 2), valor1)                         \
    F(ZEV_DEC(13, 2), valor_pauta_icms_st) F(ZEV_DEC(9, 5), taxa_margem1) F(ZEV_DEC(9, 5), taxa_margem2) \
    F(ZEV_DEC(9, 5), taxa_margem3) F(ZEV_DEC(7, 2), markup_despfixas1) F(ZEV_DEC(7, 2), markup_impostos1) \
    F(ZEV_DEC(7, 2), markup_comissao1) F(ZEV_DEC(7, 2), markup_lucro1) F(ZEV_DEC(7, 2), markup_desconto1) \
    F(ZEV_DEC(7, 2), markup_financ1) F(ZEV_DEC(7, 2), markup_frete1) F(ZEV_BYTE, preco_pratic_sug)     \
    F(ZEV_STR(20), bc_comissao) F(ZEV_DEC(13, 6), divisor) F(ZEV_DEC(7, 2), tx_comissao)               \
    F(ZEV_DEC(7, 2), tx_icms)
#define ZEV_PAUXPRO_KEYS(K)                                                                           \
    K(KEYPAUTA, "id_pauta", Optional, "") K(KEYPRODUTO, "id_prod,id_pauta", Optional, "")
ZEV_DECLARE_RECORD(PauxPro, ZEV_PAUXPRO_FIELDS, ZEV_PAUXPRO_KEYS)

#define ZEV_GRUPO_FIELDS(F)                                                                           \
    F(ZEV_LONG, id_empresa) F(ZEV_LONG, id) F(ZEV_STR(40), nome) F(ZEV_BYTE, tipo) F(ZEV_LONG, estmi)  \
    F(ZEV_LONG, estma) F(ZEV_LONG, estpe) F(ZEV_DATE, da) F(ZEV_LONG, ha) F(ZEV_BYTE, nao_imp_pauta)   \
    F(ZEV_DEC(7, 2), desc_padrao) F(ZEV_DEC(7, 2), desc_max) F(ZEV_DEC(7, 2), sobre_preco)             \
    F(ZEV_BYTE, int_sapi) F(ZEV_BYTE, resultado) F(ZEV_LONG, id_natureza) F(ZEV_BYTE, vip)             \
    F(ZEV_STR(1), subgrupo_acesorios)
#define ZEV_GRUPO_KEYS(K)                                                                             \
    K(KEYID, "id,id_empresa", Primary | Unique, "") K(KEYNOME, "nome", NoCase, "")                    \
    K(KEYTMP, "", Dynamic | Optional, "")
ZEV_DECLARE_RECORD(Grupo, ZEV_GRUPO_FIELDS, ZEV_GRUPO_KEYS)

#define ZEV_ACESSORIO_FIELDS(F)                                                                       \
    F(ZEV_LONG, id_empresa) F(ZEV_LONG, id_acessorio) F(ZEV_LONG, cod_subgrupo) F(ZEV_STR(40), descricao) \
    F(ZEV_DEC(13, 2), preco) F(ZEV_STR(40), descr_subgrupo) F(ZEV_BYTE, ativo)
#define ZEV_ACESSORIO_KEYS(K)                                                                         \
    K(PK_ACESSORIO, "id_acessorio", Primary | Unique, "") K(KEY_SUBGRUPO, "cod_subgrupo", Optional, "")
ZEV_DECLARE_RECORD(Acessorio, ZEV_ACESSORIO_FIELDS, ZEV_ACESSORIO_KEYS)

#define ZEV_STICMS_FIELDS(F)                                                                          \
    F(ZEV_LONG, id_empresa) F(ZEV_LONG, cod_st) F(ZEV_STR(2), uf) F(ZEV_STR(20), st_especifica)        \
    F(ZEV_BYTE, contribuinte_icms) F(ZEV_DEC(7, 2), perc_bc_icms) F(ZEV_DEC(7, 2), aliq_icms)          \
    F(ZEV_STR(1), modal_bc_icmsst) F(ZEV_DEC(7, 2), perc_marg_vl_icmsst) F(ZEV_DEC(7, 2), aliq_icmsst)  \
    F(ZEV_BYTE, somar_icmsst_nf) F(ZEV_DEC(7, 2), perc_red_bc_icmsst)
#define ZEV_STICMS_KEYS(K)                                                                            \
    K(KEYCOD_ST2, "id_empresa,cod_st,uf,st_especifica,contribuinte_icms", Primary | Unique | NoCase, "")
ZEV_DECLARE_RECORD(StIcms, ZEV_STICMS_FIELDS, ZEV_STICMS_KEYS)

#define ZEV_CSTFRETE_FIELDS(F)                                                                        \
    F(ZEV_LONG, id_regiao) F(ZEV_LONG, id_mun_carreg) F(ZEV_DATE, dt_atual) F(ZEV_DEC(15, 6), vl_custo_m3) \
    F(ZEV_DEC(15, 6), vl_custo_kg) F(ZEV_DEC(7, 2), tx_frete) F(ZEV_STR(60), nm_regiao)                \
    F(ZEV_STR(60), nm_mun_carreg)
#define ZEV_CSTFRETE_KEYS(K) K(KEY_REGIAO_MUN_CARREG, "id_regiao,id_mun_carreg", Primary | Unique, "")
ZEV_DECLARE_RECORD(CstFrete, ZEV_CSTFRETE_FIELDS, ZEV_CSTFRETE_KEYS)

#define ZEV_ZEVTIPOPED_FIELDS(F)                                                                      \
    F(ZEV_LONG, id) F(ZEV_LONG, id_empresa) F(ZEV_LONG, cod_vendedor) F(ZEV_STR(30), descricao)        \
    F(ZEV_BYTE, ativo) F(ZEV_LONG, cod_tes) F(ZEV_LONG, cod_tes_nc) F(ZEV_LONG, id_estlocal)
#define ZEV_ZEVTIPOPED_KEYS(K) K(KEYID, "id", Primary | Unique, "")
ZEV_DECLARE_RECORD(ZevTipoPed, ZEV_ZEVTIPOPED_FIELDS, ZEV_ZEVTIPOPED_KEYS)

#define ZEV_FORMAPAG_FIELDS(F)                                                                        \
    F(ZEV_LONG, id_formapag) F(ZEV_LONG, id_empresa) F(ZEV_LONG, codigo) F(ZEV_STR(30), descr)         \
    F(ZEV_DEC(7, 2), desco) F(ZEV_DEC(7, 2), acresc) F(ZEV_BYTE, numparc) F(ZEV_BYTE, frete)           \
    F(ZEV_BYTE, ipi) F(ZEV_REAL, arred) F(ZEV_BYTE, cobr_ban) F(ZEV_BYTE, sit_atual)                   \
    F(ZEV_DEC(7, 2), prazo_medio) F(ZEV_LONG, id_portador) F(ZEV_BYTE, libera_credito)
#define ZEV_FORMAPAG_KEYS(K)                                                                          \
    K(PK_FORMAPAG, "id_formapag", Primary | Unique, "") K(KEYDESCR, "descr", NoCase, "")              \
    K(KEYCODIGO, "codigo,id_empresa", Unique, "")
ZEV_DECLARE_RECORD(FormaPag, ZEV_FORMAPAG_FIELDS, ZEV_FORMAPAG_KEYS)

#define ZEV_PRAZOPAG_FIELDS(F) F(ZEV_LONG, id) F(ZEV_BYTE, numparc) F(ZEV_LONG, prazo) F(ZEV_REAL, porpag)
#define ZEV_PRAZOPAG_KEYS(K)                                                                          \
    K(KEYID, "id", Optional, "") K(KEYNUMPARC, "id,numparc", Primary | Unique | Optional, "")
ZEV_DECLARE_RECORD(PrazoPag, ZEV_PRAZOPAG_FIELDS, ZEV_PRAZOPAG_KEYS)

#define ZEV_VENDEDOR_FIELDS(F)                                                                        \
    F(ZEV_LONG, id_vendedor) F(ZEV_LONG, id_empresa) F(ZEV_LONG, codigo) F(ZEV_BYTE, ativo)            \
    F(ZEV_STR(40), nome) F(ZEV_STR(40), ender) F(ZEV_STR(25), bairro) F(ZEV_STR(30), munic)            \
    F(ZEV_STR(2), uf) F(ZEV_STR(9), cep) F(ZEV_STR(20), ie) F(ZEV_STR(18), cgcpf) F(ZEV_STR(20), contato) \
    F(ZEV_STR(30), fone) F(ZEV_STR(15), fax) F(ZEV_STR(40), e_mail) F(ZEV_LONG, data)                  \
    F(ZEV_BYTE, id_representante) F(ZEV_BYTE, sit_atual) F(ZEV_STR(1), forma_pag) F(ZEV_BYTE, origem_com) \
    F(ZEV_DEC(7, 2), taxa_comissao) F(ZEV_DEC(7, 2), taxa_comissao2) F(ZEV_LONG, cod_supervisor)       \
    F(ZEV_DEC(7, 2), taxa_com_super) F(ZEV_STR(1), forma_pag_super) F(ZEV_LONG, cod_pauta1)            \
    F(ZEV_LONG, cod_pauta2) F(ZEV_LONG, cod_pauta3) F(ZEV_LONG, cod_pauta4) F(ZEV_LONG, cod_pauta5)    \
    F(ZEV_LONG, cod_pauta6) F(ZEV_LONG, cod_grupo1) F(ZEV_LONG, cod_grupo2) F(ZEV_LONG, cod_grupo3)    \
    F(ZEV_DEC(7, 2), tx_descmax) F(ZEV_STR(20), bc_comissao) F(ZEV_DEC(7, 2), desc_pauta_flex)         \
    F(ZEV_DEC(7, 2), desc_rateio_com) F(ZEV_BYTE, zev_todos_clientes) F(ZEV_BYTE, permitir_analise_lucro) \
    F(ZEV_DEC(13, 2), vl_ped_minimo)
#define ZEV_VENDEDOR_KEYS(K)                                                                          \
    K(PK_VENDEDOR, "id_vendedor", Primary | Unique, "") K(KEYCODIGO, "codigo,id_empresa", Unique, "") \
    K(KEYNOME, "nome", NoCase, "") K(KEYID_REPRESENTANTE, "id_representante", Optional, "")
ZEV_DECLARE_RECORD(Vendedor, ZEV_VENDEDOR_FIELDS, ZEV_VENDEDOR_KEYS)

#define ZEV_SUPXVEN_FIELDS(F) F(ZEV_LONG, id_supervisor) F(ZEV_LONG, id_vendedor)
#define ZEV_SUPXVEN_KEYS(K) K(KEYSUPXVEN, "id_supervisor,id_vendedor", Unique, "")
ZEV_DECLARE_RECORD(SupXVen, ZEV_SUPXVEN_FIELDS, ZEV_SUPXVEN_KEYS)

#define ZEV_REPRESENTANTE_FIELDS(F)                                                                   \
    F(ZEV_BYTE, id) F(ZEV_STR(4), versao) F(ZEV_STR(50), nome) F(ZEV_STR(50), ender) F(ZEV_STR(30), compl_) \
    F(ZEV_STR(30), munic) F(ZEV_STR(25), bairr) F(ZEV_STR(2), uf) F(ZEV_STR(9), cep) F(ZEV_STR(15), fone) \
    F(ZEV_STR(15), fax) F(ZEV_STR(18), cgc) F(ZEV_STR(15), ie) F(ZEV_STR(15), i_munic) F(ZEV_LONG, idnf) \
    F(ZEV_LONG, nvenda) F(ZEV_LONG, nentrada) F(ZEV_BYTE, docvenda) F(ZEV_REAL, jurodia)              \
    F(ZEV_LONG, dt_atcred) F(ZEV_LONG, dias_atcred) F(ZEV_BYTE, lim_cred) F(ZEV_BYTE, docparcelas)     \
    F(ZEV_BYTE, prvenda) F(ZEV_BYTE, docentrada) F(ZEV_BYTE, descr_serv) F(ZEV_LONG, dt_est1)          \
    F(ZEV_BYTE, vinc2base) F(ZEV_CSTR(100), diret_vinc) F(ZEV_LONG, nfstfrete) F(ZEV_LONG, nfnumero1)  \
    F(ZEV_LONG, nfnumero2) F(ZEV_STR(2), nfserie1) F(ZEV_STR(2), nfserie2) F(ZEV_BYTE, nflancctr)      \
    F(ZEV_LONG, nfqprod) F(ZEV_BYTE, id_aest) F(ZEV_BYTE, grade_ped) F(ZEV_BYTE, c_prvenda)            \
    F(ZEV_LONG, dtemi_nf) F(ZEV_BYTE, infaupd_ef) F(ZEV_BYTE, cpo_tam_fib) F(ZEV_BYTE, aviso_est_neg)  \
    F(ZEV_CSTR(150), arq_pedido) F(ZEV_CSTR(150), arq_venda) F(ZEV_CSTR(150), arq_nf)                  \
    F(ZEV_CSTR(150), arq_nfc) F(ZEV_CSTR(150), arq_duplic) F(ZEV_CSTR(150), arq_carne)                 \
    F(ZEV_STR(15), masc_conta) F(ZEV_BYTE, cred_icms) F(ZEV_BYTE, cd_preco) F(ZEV_STR(15), prazo2)     \
    F(ZEV_REAL, com_ir) F(ZEV_REAL, com_ir_min) F(ZEV_CSTR(40), ftp_server) F(ZEV_STR(20), senha)      \
    F(ZEV_BYTE, lib_comunica) F(ZEV_STR(20), ult_ponto_instalacao) F(ZEV_STR(1), tipo)
#define ZEV_REPRESENTANTE_KEYS(K)                                                                     \
    K(KEYID, "id", Primary | Unique | Optional, "") K(KEYNOME, "nome", NoCase | Optional, "")
ZEV_DECLARE_RECORD(Representante, ZEV_REPRESENTANTE_FIELDS, ZEV_REPRESENTANTE_KEYS)

#define ZEV_MUNICIP_FIELDS(F)                                                                         \
    F(ZEV_LONG, id) F(ZEV_LONG, cod_rais) F(ZEV_LONG, codigo) F(ZEV_STR(30), nome) F(ZEV_STR(2), estado) \
    F(ZEV_LONG, id_regiao) F(ZEV_DEC(11, 2), cst_frete_m3)
#define ZEV_MUNICIP_KEYS(K)                                                                           \
    K(KEYID, "id", Primary | Unique | Optional, "") K(KEYCOD_RAIS, "cod_rais", Optional, "")          \
    K(KEYCODIGO, "codigo", Optional, "") K(KEYNOME, "nome", NoCase | Optional, "")                    \
    K(KEYID_REGIAO, "id_regiao", Optional, "")
ZEV_DECLARE_RECORD(Municip, ZEV_MUNICIP_FIELDS, ZEV_MUNICIP_KEYS)

#define ZEV_TRANSP_FIELDS(F)                                                                          \
    F(ZEV_LONG, id) F(ZEV_STR(40), nome) F(ZEV_STR(40), ender) F(ZEV_STR(30), munic) F(ZEV_STR(2), uf) \
    F(ZEV_STR(18), cgcpf) F(ZEV_STR(20), ie) F(ZEV_STR(7), placa) F(ZEV_STR(2), ufplaca) F(ZEV_STR(30), fone)
#define ZEV_TRANSP_KEYS(K)                                                                            \
    K(KEYID, "id", Primary | Unique | Optional, "") K(KEYNOME, "nome", NoCase | Optional, "")         \
    K(KEYPLACA, "placa", NoCase | Optional, "")
ZEV_DECLARE_RECORD(Transp, ZEV_TRANSP_FIELDS, ZEV_TRANSP_KEYS)

#define ZEV_PORTADOR_FIELDS(F)                                                                        \
    F(ZEV_LONG, id) F(ZEV_STR(40), nome) F(ZEV_STR(35), banco) F(ZEV_LONG, c_ban) F(ZEV_STR(35), agenc) \
    F(ZEV_STR(6), c_age) F(ZEV_STR(40), ender) F(ZEV_STR(30), munic) F(ZEV_STR(2), uf) F(ZEV_STR(9), cep) \
    F(ZEV_STR(30), bairr) F(ZEV_STR(10), numer) F(ZEV_LONG, c_ctb) F(ZEV_BYTE, porta) F(ZEV_BYTE, cobra) \
    F(ZEV_BYTE, cc) F(ZEV_CSTR(200), mod_bloq) F(ZEV_STR(15), pre_n_nr) F(ZEV_LONG, seq_n_nr)
#define ZEV_PORTADOR_KEYS(K)                                                                          \
    K(KEYID, "id", Primary | Unique, "") K(KEYNOME, "nome", NoCase, "") K(KEYTMP, "", Dynamic | Optional, "")
ZEV_DECLARE_RECORD(Portador, ZEV_PORTADOR_FIELDS, ZEV_PORTADOR_KEYS)
// clang-format on

} // namespace zev::store
