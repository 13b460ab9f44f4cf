/*
 * Each record is an X-macro list of F(type, name) entries, which ZEV_DECLARE_SERVER_RECORD expands
 * into the struct's members, and a K list of keys, each with a name, its comma-separated fields,
 * store flags and an empty last argument. The F order is the order a statement's columns must
 * follow, since reading goes by position. ZEV_DEFINE_SERVER_RECORD in server_tables.cpp pairs each
 * struct with its server table and column overrides, and server() builds that ServerTable once, on
 * its first call. Where several fields name one column, as in GPRO, one write is made: aliq_ipi
 * from its own field, descricao from carac1, the first of its fields.
 */
#pragma once

#include "sync/server_table.h"

// The server declarations of the communication run: the central tables whose
// rows the run reads into typed records (the seller, the company, payment
// methods, municipalities, partners, products, customers of both flavours)
// and, for customers and partners, writes back. The back-office integration
// declares GCLI, GMUN and GPRO again with other layouts, in a scope of its
// own; these live in zev::sync::comm.
//
// Fields are read by position: the n-th column of the statement into the
// n-th field. Writing goes by column name: a field's column is its own name
// unless its definition (server_tables.cpp) names another; read-only columns
// are never written.
namespace zev::sync::comm {

// clang-format off
#define ZEV_COMM_GVEN_FIELDS(F) \
    F(ZEV_LONG, id) F(ZEV_LONG, id_empresa) F(ZEV_LONG, codigo) F(ZEV_BYTE, ativo) F(ZEV_BYTE, tipo) \
    F(ZEV_STR(40), nome) F(ZEV_STR(40), ender) F(ZEV_STR(20), num_endereco) F(ZEV_STR(25), bairro) \
    F(ZEV_LONG, id_municipio) F(ZEV_STR(9), cep) F(ZEV_STR(20), ie) F(ZEV_STR(18), cnpj_cpf) \
    F(ZEV_STR(20), contato) F(ZEV_STR(30), fone) F(ZEV_STR(15), fax) F(ZEV_STR(15), celular) \
    F(ZEV_STR(40), e_mail) F(ZEV_BYTE, origem_com) F(ZEV_DEC(11, 2), taxa_com) F(ZEV_DEC(11, 2), taxa_com2) \
    F(ZEV_STR(1), forma_pag) F(ZEV_BYTE, exp_zev) F(ZEV_BYTE, pontos_instalacao_zev) F(ZEV_STR(6), senha) \
    F(ZEV_DATE, data) F(ZEV_LONG, cod_supervisor) F(ZEV_DEC(7, 2), taxa_com_super) \
    F(ZEV_STR(1), forma_pag_super) F(ZEV_LONG, cod_grupo1) F(ZEV_LONG, cod_grupo2) F(ZEV_LONG, cod_grupo3) \
    F(ZEV_LONG, cod_pauta1) F(ZEV_LONG, cod_pauta2) F(ZEV_LONG, cod_pauta3) F(ZEV_DEC(7, 2), desconto_max) \
    F(ZEV_DEC(13, 2), com_ven) F(ZEV_DEC(13, 2), com_rec) F(ZEV_STR(20), bc_comissao) \
    F(ZEV_BYTE, permitir_flex) F(ZEV_DEC(7, 2), desc_pauta_flex) F(ZEV_LONG, cod_pauta4) \
    F(ZEV_LONG, cod_pauta5) F(ZEV_LONG, cod_pauta6) F(ZEV_DEC(7, 2), desc_rateio_com) \
    F(ZEV_BYTE, zev_todos_clientes) F(ZEV_BYTE, permitir_analise_lucro) F(ZEV_DEC(13, 2), vl_ped_minimo)
// The keys become the struct's Key enum in the listed order, with KeyCount after them. KEYID,
// flagged Primary, is the key primaryKeyCondition goes by; GPRO below has no Primary key, so its
// condition is empty and an update of it needs a WHERE of its own. KEYCODIGO joins codigo with
// id_empresa, so a codigo is unique only together with its id_empresa.
#define ZEV_COMM_GVEN_KEYS(K) \
    K(KEYID, "id", Primary | Unique, "") K(KEYCODIGO, "codigo,id_empresa", Unique, "") \
    K(KEYNOME, "nome,id", NoCase, "")
// In server_tables.cpp GVEN's id field takes column id_vendedor and is read-only, so
// writtenFields() leaves it out: an INSERT lets the server give the id, and a write that sets it
// must name "id" in WriteOptions::include. Reading is unaffected, since rows are read by position:
// the first selected column lands in id whatever it is called.
ZEV_DECLARE_SERVER_RECORD(Gven, ZEV_COMM_GVEN_FIELDS, ZEV_COMM_GVEN_KEYS)

#define ZEV_COMM_GEMP_FIELDS(F) \
    F(ZEV_LONG, id_empresa) F(ZEV_STR(30), nome) F(ZEV_STR(60), razao_social) F(ZEV_STR(60), endereco) \
    F(ZEV_LONG, numero) F(ZEV_STR(30), bairro) F(ZEV_LONG, id_municipio) F(ZEV_STR(2), estado) \
    F(ZEV_STR(18), cnpj) F(ZEV_STR(15), inscr_estadual) F(ZEV_STR(15), inscr_municipal) F(ZEV_STR(20), fax) \
    F(ZEV_STR(60), email) F(ZEV_STR(60), nome_contato) F(ZEV_DATE, dt_bloq_estoque) \
    F(ZEV_DEC(7, 2), taxa_juros) F(ZEV_STR(1), fc_juros) F(ZEV_STR(3), serie_nf) F(ZEV_LONG, numero_nf) \
    F(ZEV_STR(199), arq_mod_nf) F(ZEV_STR(2), serie_gta) F(ZEV_LONG, id_portador_padrao) \
    F(ZEV_STR(1), integrado_siscon) F(ZEV_LONG, cep) F(ZEV_BYTE, tp_amb_nfe) \
    F(ZEV_CSTR(200), certificado_digital) F(ZEV_LONG, serie_nfe) F(ZEV_LONG, numero_nfe) \
    F(ZEV_DEC(11, 0), telefone) F(ZEV_STR(40), complemento) F(ZEV_LONG, cod_pais_ibge) \
    F(ZEV_STR(40), nome_pais) F(ZEV_LONG, cnae_fiscal) F(ZEV_STR(2), moddocfiscal) \
    F(ZEV_STR(2), tipo_certificado) F(ZEV_STR(9), gs1_prefixo_empresa) F(ZEV_BYTE, gs1_unidade_fabril) \
    F(ZEV_LONG, gs1_sequencial_sscc) F(ZEV_STR(3), serie_nf2) F(ZEV_LONG, numero_nf2) \
    F(ZEV_LONG, id_matriz) F(ZEV_LONG, cod_ccusto_estoque) F(ZEV_BYTE, contribuinte_ipi) \
    F(ZEV_STR(300), pasta_dados) F(ZEV_BYTE, gera_sped_fiscal) F(ZEV_BYTE, crt) F(ZEV_BYTE, tp_imp_danfe)
#define ZEV_COMM_GEMP_KEYS(K) \
    K(PK_EMPRESAS, "id_empresa", Primary | Unique, "")
ZEV_DECLARE_SERVER_RECORD(Gemp, ZEV_COMM_GEMP_FIELDS, ZEV_COMM_GEMP_KEYS)

#define ZEV_COMM_GFPAG_FIELDS(F) \
    F(ZEV_LONG, id) F(ZEV_LONG, id_empresa) F(ZEV_LONG, codigo) F(ZEV_STR(30), descr) \
    F(ZEV_DEC(7, 2), desco) F(ZEV_DEC(7, 2), acresc) F(ZEV_BYTE, numparc) F(ZEV_BYTE, frete) \
    F(ZEV_BYTE, ipi) F(ZEV_DEC(7, 2), arred) F(ZEV_BYTE, cobr_ban) F(ZEV_BYTE, integrar_zev) \
    F(ZEV_BYTE, lancar_fila_cf) F(ZEV_BYTE, ativa) F(ZEV_LONG, id_carteira) F(ZEV_LONG, id_portador) \
    F(ZEV_BYTE, forma_pagto_normal) F(ZEV_LONG, tipo_correntista) F(ZEV_DEC(7, 2), prazo_medio) \
    F(ZEV_BYTE, libera_credito)
#define ZEV_COMM_GFPAG_KEYS(K) \
    K(KEYID, "id", Primary | Unique, "") K(KEYCODIGO, "codigo,id_empresa", Unique, "") \
    K(KEYDESCR, "descr,id", Unique | NoCase, "")
ZEV_DECLARE_SERVER_RECORD(Gfpag, ZEV_COMM_GFPAG_FIELDS, ZEV_COMM_GFPAG_KEYS)

#define ZEV_COMM_GMUN_FIELDS(F) \
    F(ZEV_LONG, id_municipio) F(ZEV_LONG, codigo_ibge) F(ZEV_LONG, codigo_estadual) F(ZEV_STR(60), nome) \
    F(ZEV_STR(2), estado) F(ZEV_LONG, id_regiao) F(ZEV_DEC(13, 2), cst_frete_m3) F(ZEV_LONG, populacao) \
    F(ZEV_LONG, codigo_federal) F(ZEV_DATE, dt_atual)
#define ZEV_COMM_GMUN_KEYS(K) \
    K(KEYID, "id_municipio", Primary | Unique, "") K(KEYCOD_RAIS, "codigo_ibge", Unique | Optional, "") \
    K(KEYCODIGO, "codigo_estadual,id_municipio", Optional, "") \
    K(KEYNOME, "nome,id_municipio", NoCase | Optional, "") K(KEYID_REGIAO, "id_regiao", Optional, "")
ZEV_DECLARE_SERVER_RECORD(Gmun, ZEV_COMM_GMUN_FIELDS, ZEV_COMM_GMUN_KEYS)

#define ZEV_COMM_GSOC_FIELDS(F) \
    F(ZEV_LONG, id_socio) F(ZEV_LONG, id_cliente) F(ZEV_STR(40), nome) F(ZEV_STR(20), cpf) \
    F(ZEV_STR(20), naciona) F(ZEV_DATE, ma_entrada) F(ZEV_DEC(15, 2), vl_quotas) F(ZEV_STR(20), funcao)
#define ZEV_COMM_GSOC_KEYS(K) \
    K(PK_SOCIOS, "id_socio", Primary | Unique, "") K(KEYID_CLIENTE, "id_cliente,id_socio", Optional, "")
ZEV_DECLARE_SERVER_RECORD(Gsoc, ZEV_COMM_GSOC_FIELDS, ZEV_COMM_GSOC_KEYS)

#define ZEV_COMM_GPRO_FIELDS(F) \
    F(ZEV_LONG, id_erp) F(ZEV_LONG, id_empresa) F(ZEV_STR(14), codigo) F(ZEV_STR(35), referencia) \
    F(ZEV_STR(14), cod_barra) F(ZEV_STR(6), unidade) F(ZEV_STR(2), tipo) F(ZEV_LONG, cod_ncm) \
    F(ZEV_STR(3), ex_ipi) F(ZEV_LONG, cod_grupo) F(ZEV_LONG, cod_subgrupo) F(ZEV_LONG, cod_st) \
    F(ZEV_BYTE, ativo) F(ZEV_DEC(13, 3), vl_preco1) F(ZEV_DEC(11, 5), vol_m3) F(ZEV_STR(150), descr_det) \
    F(ZEV_DATE, data_reajuste) F(ZEV_DEC(13, 3), vl_preco2) F(ZEV_DEC(13, 3), vl_preco3) \
    F(ZEV_DEC(13, 3), peso_liquido) F(ZEV_DEC(13, 3), peso_bruto) F(ZEV_DEC(13, 3), qtd_volume) \
    F(ZEV_DEC(7, 2), taxa_comissao) F(ZEV_DEC(7, 2), desc_padrao) F(ZEV_DEC(7, 2), desc_max) \
    F(ZEV_DEC(7, 2), aliq_ipi) F(ZEV_BYTE, preco_promocional) F(ZEV_STR(30), carac1) F(ZEV_STR(30), carac2) \
    F(ZEV_STR(30), carac3) F(ZEV_STR(30), carac4) F(ZEV_STR(30), carac5) F(ZEV_LONG, cod_acess1) \
    F(ZEV_LONG, cod_acess2) F(ZEV_LONG, cod_acess3) F(ZEV_LONG, id_prodvinc) F(ZEV_STR(1), classe_abc) \
    F(ZEV_STR(1), permite_acessorios) F(ZEV_LONG, subcategoria) F(ZEV_DEC(15, 4), qtd_embalagem) \
    F(ZEV_DEC(7, 2), aliq_pis) F(ZEV_DEC(7, 2), aliq_cofins) F(ZEV_STR(30), grupo_st) \
    F(ZEV_DEC(11, 3), lote_mul_venda) F(ZEV_BYTE, permitir_dif_lote) F(ZEV_DEC(7, 2), tx_desc_lote) \
    F(ZEV_DEC(11, 3), peso_metro) F(ZEV_DEC(11, 3), peso_fator) F(ZEV_BYTE, desc_ipi_bc)
#define ZEV_COMM_GPRO_KEYS(K) \
    K(KEYCODIGO, "codigo,id_empresa", Unique | NoCase, "")
ZEV_DECLARE_SERVER_RECORD(Gpro, ZEV_COMM_GPRO_FIELDS, ZEV_COMM_GPRO_KEYS)

#define ZEV_COMM_GCLI_FIELDS(F) \
    F(ZEV_LONG, id_cliente) F(ZEV_BYTE, ativo) F(ZEV_BYTE, pesso) F(ZEV_BYTE, consfinal) \
    F(ZEV_STR(18), cgcpf) F(ZEV_STR(3), suf_cgcpf) F(ZEV_STR(18), inscr) F(ZEV_STR(40), nome) \
    F(ZEV_STR(65), razao) F(ZEV_STR(50), ender) F(ZEV_LONG, cxpostal) F(ZEV_STR(40), compl_) \
    F(ZEV_STR(20), bairr) F(ZEV_LONG, id_municipio) F(ZEV_STR(9), cep) F(ZEV_STR(50), e_ender) \
    F(ZEV_STR(20), e_bairr) F(ZEV_STR(30), e_munic) F(ZEV_STR(2), e_estad) F(ZEV_STR(9), e_cep) \
    F(ZEV_STR(50), c_ender) F(ZEV_STR(20), c_bairr) F(ZEV_STR(30), c_munic) F(ZEV_STR(2), c_estad) \
    F(ZEV_STR(9), c_cep) F(ZEV_STR(40), e_mail) F(ZEV_STR(30), grupo_eco) F(ZEV_DATE, dt_const) \
    F(ZEV_STR(10), no_reg) F(ZEV_DATE, dt_reg) F(ZEV_STR(15), hor_descarga) F(ZEV_DEC(15, 2), fat_anul) \
    F(ZEV_DEC(15, 2), cap_social) F(ZEV_DEC(15, 2), cap_realiz) F(ZEV_BYTE, cap_aberto) \
    F(ZEV_BYTE, con_ac_privado) F(ZEV_BYTE, con_ac_nacional) F(ZEV_STR(50), ramo_ativ) \
    F(ZEV_LONG, cnae_fiscal) F(ZEV_LONG, no_empregados) F(ZEV_BYTE, importa) F(ZEV_LONG, p_importa) \
    F(ZEV_BYTE, exporta) F(ZEV_LONG, p_exporta) F(ZEV_STR(35), princ_produ1) F(ZEV_STR(35), princ_produ2) \
    F(ZEV_STR(35), princ_produ3) F(ZEV_DEC(7, 2), perc_vendas1) F(ZEV_DEC(7, 2), perc_vendas2) \
    F(ZEV_DEC(7, 2), perc_vendas3) F(ZEV_STR(10), n_suframa) F(ZEV_STR(40), www) F(ZEV_STR(40), praca) \
    F(ZEV_STR(9), ceppraca) F(ZEV_LONG, banc1) F(ZEV_LONG, banc2) F(ZEV_LONG, banc3) F(ZEV_STR(8), agen1) \
    F(ZEV_STR(8), agen2) F(ZEV_STR(8), agen3) F(ZEV_STR(30), nagen1) F(ZEV_STR(30), nagen2) \
    F(ZEV_STR(30), nagen3) F(ZEV_LONG, ct_nu) F(ZEV_LONG, ct_se) F(ZEV_STR(2), ci1) F(ZEV_LONG, ci2) \
    F(ZEV_STR(5), orgex) F(ZEV_STR(2), uf) F(ZEV_DATE, dtemi) F(ZEV_STR(4), ddd) F(ZEV_STR(35), telef) \
    F(ZEV_STR(8), fax) F(ZEV_DATE, data) F(ZEV_LONG, cod_vendedor) F(ZEV_STR(25), conta) \
    F(ZEV_LONG, c_dm_nascto) F(ZEV_STR(20), c_fone) F(ZEV_STR(25), con_f) F(ZEV_LONG, f_dm_nascto) \
    F(ZEV_STR(20), f_fone) F(ZEV_LONG, c_ctb) F(ZEV_LONG, c_ctb_consig) F(ZEV_DATE, nasct) \
    F(ZEV_BYTE, sexo) F(ZEV_BYTE, e_civ) F(ZEV_STR(40), pai) F(ZEV_STR(40), mae) F(ZEV_STR(40), conju) \
    F(ZEV_STR(30), ocupa) F(ZEV_STR(10), c_spc) F(ZEV_STR(20), natur) F(ZEV_LONG, t_end) \
    F(ZEV_STR(60), endereco_anterior) F(ZEV_STR(40), l_tra) F(ZEV_STR(50), end_empresa) \
    F(ZEV_STR(40), bairro_empresa) F(ZEV_LONG, id_municip_emp) F(ZEV_STR(30), fone_empresa) \
    F(ZEV_DATE, dt_admissao) F(ZEV_LONG, t_ser) F(ZEV_DEC(13, 2), renda_mensal) \
    F(ZEV_DEC(13, 2), outras_rendas) F(ZEV_BYTE, aluguel) F(ZEV_STR(15), inscr_pro) F(ZEV_STR(2), classe) \
    F(ZEV_DEC(13, 2), limcred) F(ZEV_LONG, tolatr) F(ZEV_BYTE, lib_cred) F(ZEV_LONG, cod_formapag) \
    F(ZEV_DATE, dt_ult_verif) F(ZEV_BYTE, alerta) F(ZEV_LONG, id_tipo) F(ZEV_DATE, data_tipo) \
    F(ZEV_STR(15), inscr_suframa) F(ZEV_CSTR(2048), i_ban) F(ZEV_CSTR(2048), i_com) F(ZEV_CSTR(2048), obs) \
    F(ZEV_STR(20), idxfti) F(ZEV_LONG, id_transportador) F(ZEV_LONG, id_redespacho) \
    F(ZEV_BYTE, redespacho_frete) F(ZEV_STR(60), pessoa_aut1) F(ZEV_DEC(7, 2), perc_ramo_ativ) \
    F(ZEV_STR(20), num_endereco) F(ZEV_DEC(5, 2), tx_desc_pedido) F(ZEV_DEC(5, 2), tx_desc_fatura) \
    F(ZEV_STR(14), e_cnpj) F(ZEV_STR(20), e_num_endereco) F(ZEV_STR(80), obs_redespacho) \
    F(ZEV_STR(60), pessoa_aut2) F(ZEV_STR(60), pessoa_aut3) F(ZEV_STR(11), cpf_aut1) \
    F(ZEV_STR(11), cpf_aut2) F(ZEV_STR(11), cpf_aut3) F(ZEV_STR(60), email_nfe) F(ZEV_LONG, cod_pais) \
    F(ZEV_STR(14), cpf_conjuge) F(ZEV_LONG, dias_multa) F(ZEV_DEC(7, 2), taxa_multa) \
    F(ZEV_STR(20), st_especifica) F(ZEV_DATE, dt_atual) F(ZEV_STR(20), c_num_endereco) \
    F(ZEV_LONG, cod_pauta) F(ZEV_BYTE, indicador_ie) F(ZEV_BYTE, desc_cliente_rede)
#define ZEV_COMM_GCLI_KEYS(K) \
    K(KEYID, "id_cliente", Primary | Unique, "") K(KEYRAZAO, "razao,id_cliente", NoCase, "") \
    K(KEYCGC, "cgcpf,suf_cgcpf", Unique | NoCase | Optional, "") K(KEYVENDE, "cod_vendedor", 0, "") \
    K(KEYFANTA, "nome", NoCase | Optional, "") K(KEYMUCIPIO, "id_municipio", Optional, "")
ZEV_DECLARE_SERVER_RECORD(Gcli, ZEV_COMM_GCLI_FIELDS, ZEV_COMM_GCLI_KEYS)

#define ZEV_COMM_SIGCOR_FIELDS(F) \
    F(ZEV_LONG, id) F(ZEV_BYTE, ativo) F(ZEV_BYTE, pesso) F(ZEV_BYTE, consfinal) F(ZEV_STR(18), cgcpf) \
    F(ZEV_STR(18), inscr) F(ZEV_STR(40), nome) F(ZEV_STR(65), razao) F(ZEV_STR(50), endereco) \
    F(ZEV_LONG, cxpostal) F(ZEV_STR(25), compl_) F(ZEV_STR(20), bairr) F(ZEV_LONG, id_municipio) \
    F(ZEV_STR(9), cep) F(ZEV_STR(50), e_ender) F(ZEV_STR(20), e_bairr) F(ZEV_LONG, id_municipio_entrega) \
    F(ZEV_STR(9), e_cep) F(ZEV_STR(50), c_ender) F(ZEV_STR(20), c_bairr) F(ZEV_LONG, id_municipio_cobranca) \
    F(ZEV_STR(9), c_cep) F(ZEV_STR(80), e_mail) F(ZEV_STR(30), grupo_eco) F(ZEV_DATE, dt_const) \
    F(ZEV_STR(10), no_reg) F(ZEV_DATE, dt_reg) F(ZEV_STR(15), hor_descarga) F(ZEV_REAL, fat_anul) \
    F(ZEV_REAL, cap_social) F(ZEV_REAL, cap_realiz) F(ZEV_BYTE, cap_aberto) F(ZEV_BYTE, con_ac_privado) \
    F(ZEV_BYTE, con_ac_nacional) F(ZEV_STR(50), ramo_ativ) F(ZEV_LONG, cod_ativ_ir) \
    F(ZEV_LONG, no_empregados) F(ZEV_BYTE, importa) F(ZEV_LONG, p_importa) F(ZEV_BYTE, exporta) \
    F(ZEV_LONG, p_exporta) F(ZEV_STR(35), princ_produ1) F(ZEV_STR(35), princ_produ2) \
    F(ZEV_STR(35), princ_produ3) F(ZEV_BYTE, perc_vendas1) F(ZEV_BYTE, perc_vendas2) \
    F(ZEV_BYTE, perc_vendas3) F(ZEV_STR(40), www) F(ZEV_LONG, banc1) F(ZEV_LONG, banc2) F(ZEV_LONG, banc3) \
    F(ZEV_STR(8), agen1) F(ZEV_STR(8), agen2) F(ZEV_STR(8), agen3) F(ZEV_STR(30), nagen1) \
    F(ZEV_STR(30), nagen2) F(ZEV_STR(30), nagen3) F(ZEV_LONG, ct_nu) F(ZEV_LONG, ct_se) F(ZEV_STR(2), ci1) \
    F(ZEV_LONG, ci2) F(ZEV_STR(5), orgex) F(ZEV_STR(2), uf) F(ZEV_DATE, dtemi) F(ZEV_STR(4), ddd) \
    F(ZEV_STR(35), telef) F(ZEV_STR(8), fax) F(ZEV_DATE, data) F(ZEV_LONG, cod_vendedor) \
    F(ZEV_LONG, cod_vendedor2) F(ZEV_LONG, cod_vendedor3) F(ZEV_STR(25), conta) F(ZEV_LONG, c_dm_nascto) \
    F(ZEV_STR(20), c_fone) F(ZEV_STR(25), con_f) F(ZEV_LONG, f_dm_nascto) F(ZEV_STR(20), f_fone) \
    F(ZEV_LONG, c_ctb) F(ZEV_LONG, c_ctb_consig) F(ZEV_DATE, nasct) F(ZEV_BYTE, sexo) F(ZEV_BYTE, e_civ) \
    F(ZEV_STR(40), pai) F(ZEV_STR(40), mae) F(ZEV_STR(40), conju) F(ZEV_STR(30), ocupa) \
    F(ZEV_STR(10), c_spc) F(ZEV_STR(20), natur) F(ZEV_LONG, t_ser) F(ZEV_STR(40), l_tra) F(ZEV_LONG, t_end) \
    F(ZEV_STR(15), inscr_pro) F(ZEV_STR(1), classe) F(ZEV_DEC(13, 2), limcred) F(ZEV_LONG, tolatr) \
    F(ZEV_LONG, cod_formapag) F(ZEV_SHORT, id_st) F(ZEV_STR(15), inscr_suframa) F(ZEV_STR(15), lei_livre) \
    F(ZEV_DATE, dt_ult_verif) F(ZEV_STR(10), codigo) F(ZEV_LONG, id_transportadora) \
    F(ZEV_BYTE, aviso_protesto) F(ZEV_LONG, codigo_vend_prep) F(ZEV_LONG, id_tipo) F(ZEV_LONG, id_regiao) \
    F(ZEV_CSTR(4000), i_ban) F(ZEV_CSTR(4000), i_com) F(ZEV_CSTR(4000), obs) F(ZEV_STR(40), repr_nome) \
    F(ZEV_STR(4), repr_ddd) F(ZEV_STR(20), repr_fone) F(ZEV_STR(8), repr_fax) F(ZEV_STR(12), cc1) \
    F(ZEV_STR(1), fornecedor) F(ZEV_STR(1), cliente) F(ZEV_LONG, id_ant_forne) F(ZEV_STR(3), suf_cgcpf) \
    F(ZEV_STR(20), num_endereco) F(ZEV_STR(80), email_nfe) F(ZEV_BYTE, alerta) F(ZEV_LONG, cod_pais) \
    F(ZEV_STR(20), st_especifica) F(ZEV_LONG, cod_tes) F(ZEV_STR(30), regra_exclusiva) \
    F(ZEV_BYTE, indicador_ie) F(ZEV_LONG, cod_pauta)
#define ZEV_COMM_SIGCOR_KEYS(K) \
    K(KEYID, "id", Primary | Unique, "") K(KEYRAZAO, "razao,id", NoCase, "") \
    K(KEYCGC, "cgcpf,suf_cgcpf", Unique | NoCase | Optional, "") K(KEYVENDE, "cod_vendedor", 0, "") \
    K(KEYFANTA, "nome,id", NoCase | Optional, "")
ZEV_DECLARE_SERVER_RECORD(Sigcor, ZEV_COMM_SIGCOR_FIELDS, ZEV_COMM_SIGCOR_KEYS)
// clang-format on

} // namespace zev::sync::comm
