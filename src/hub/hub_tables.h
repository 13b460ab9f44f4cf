/*
 * Builds the record types of the hub integration from X-macro lists: each FIELDS macro gives a
 * field's type and name in column order, each KEYS macro gives a key's name, its comma-separated
 * fields and its flags, and a DECLARE macro joins the two into a record type. The server records
 * are given their table names and column overrides in hub_tables.cpp, while Gpro uses the plain
 * record declaration for its own file. The order import reads Gped, Gpedi and Gcli rows through
 * each type's server select list and then copies fields by name into the local tables, so renaming
 * or reordering a field here changes both what is read and what is copied.
 */
#pragma once

#include "sync/server_table.h"

// The declarations of a hub installation's back-office integration: the
// central orders and items it imports, the price lists, payment methods,
// customers, municipalities, units and products it publishes, and the
// back-office product file it writes. GCLI, GMUN and GPRO have other layouts
// here than in the communication run (sync/server_tables.h), so these live
// in zev::hub.
//
// As in the run's declarations, fields are read by position and written by
// column name; a field's column is its own name unless the definition
// (hub_tables.cpp) names another, and read-only columns are never written.
// The product's HORA, a time on the server, travels as its "HH:MM:SS" text:
// blank when the server has none, and written back as NULL then.
namespace zev::hub {

// clang-format off
#define ZEV_HUB_GPED_FIELDS(F) \
    F(ZEV_LONG, id_pedido) F(ZEV_LONG, id_empresa) F(ZEV_LONG, numero) F(ZEV_LONG, numero_dia) F(ZEV_DATE, data) \
    F(ZEV_BYTE, situa) F(ZEV_DATE, dtemi) F(ZEV_LONG, clien) F(ZEV_LONG, cod_vendedor) F(ZEV_STR(50), e_ender) \
    F(ZEV_STR(20), e_bairr) F(ZEV_STR(30), e_munic) F(ZEV_STR(2), e_estad) F(ZEV_STR(9), e_cep) \
    F(ZEV_STR(20), conta) F(ZEV_LONG, cod_formapag) F(ZEV_LONG, carga) F(ZEV_BYTE, ordem) F(ZEV_DATE, previ) \
    F(ZEV_DEC(13, 2), totpr) F(ZEV_DEC(13, 2), ipi) F(ZEV_BYTE, fconta) F(ZEV_DEC(9, 2), taxa_frete) \
    F(ZEV_DEC(13, 2), vl_frete_ton) F(ZEV_DEC(13, 2), frete) F(ZEV_DEC(13, 2), total) F(ZEV_LONG, id_tipov) \
    F(ZEV_LONG, ped_v) F(ZEV_DEC(11, 2), descp) F(ZEV_DEC(11, 2), descp2) F(ZEV_DEC(11, 2), descp3) \
    F(ZEV_DEC(11, 2), descp4) F(ZEV_DEC(13, 2), descv) F(ZEV_DEC(11, 2), acrep) F(ZEV_DEC(13, 2), acrev) \
    F(ZEV_DEC(13, 2), comis) F(ZEV_STR(1), forma_pag_com) F(ZEV_DEC(13, 2), v_ent) F(ZEV_DEC(13, 2), v_fin) \
    F(ZEV_BYTE, avist) F(ZEV_STR(255), obs) F(ZEV_LONG, prz_con) F(ZEV_DEC(13, 2), vl_icms) F(ZEV_LONG, transp) \
    F(ZEV_LONG, redesp) F(ZEV_BYTE, redesp_frete) F(ZEV_STR(10), vol_qtd) F(ZEV_STR(20), vol_especie) \
    F(ZEV_STR(20), vol_marca) F(ZEV_STR(8), vol_numero) F(ZEV_STR(75), obs_nf1) F(ZEV_STR(75), obs_nf2) \
    F(ZEV_LONG, num_assist_oc) F(ZEV_BYTE, estoq_vendedor) F(ZEV_BYTE, nao_calc_icms_ipi) F(ZEV_BYTE, inf_usuario) \
    F(ZEV_BYTE, atual_estoque) F(ZEV_STR(12), lib_credito_usuario) F(ZEV_STR(12), lib_preco_usuario) \
    F(ZEV_LONG, id_medidor) F(ZEV_LONG, id_calculo) F(ZEV_LONG, id_carregador) F(ZEV_LONG, id_natureza) \
    F(ZEV_STR(20), num_ped_zev) F(ZEV_STR(20), num_client_vend) F(ZEV_CSTR(1000), dad_adicx) F(ZEV_STR(1), tipo) \
    F(ZEV_DEC(13, 2), vl_ctr) F(ZEV_STR(20), num_pauta) F(ZEV_CSTR(2048), anotacao) F(ZEV_BYTE, id_moeda) \
    F(ZEV_DEC(15, 4), vl_cotacao) F(ZEV_DEC(15, 3), peso_liquido) F(ZEV_DEC(15, 3), peso_bruto) \
    F(ZEV_STR(500), det_servicos) F(ZEV_DEC(13, 2), tot_servicos) F(ZEV_DEC(13, 2), tot_issqn) \
    F(ZEV_STR(1), sist_calc_peso) F(ZEV_STR(1), acessorio_requisitado) F(ZEV_LONG, id_estlocal) \
    F(ZEV_STR(12), usuario_inc) F(ZEV_STR(100), venctos) F(ZEV_BYTE, status) F(ZEV_DEC(13, 2), vl_desp_acessorias) \
    F(ZEV_DATE, dt_baixa_ctr) F(ZEV_DEC(13, 2), vl_icmsst) F(ZEV_LONG, old_id_st_frete) \
    F(ZEV_DEC(13, 2), old_bc_icms_frete) F(ZEV_DEC(5, 2), old_aliq_icms_frete) F(ZEV_DEC(13, 2), old_vl_icms_frete) \
    F(ZEV_DEC(13, 2), old_bc_icmsst_frete) F(ZEV_DEC(5, 2), old_aliq_icmsst_frete) \
    F(ZEV_DEC(13, 2), old_vl_icmsst_frete) F(ZEV_DEC(13, 2), quantidade_redespacho) \
    F(ZEV_DEC(13, 2), valor_unitario_redespacho) F(ZEV_DEC(13, 2), valor_total_redespacho) \
    F(ZEV_STR(1), tipo_calculo_redespacho) F(ZEV_LONG, cod_supervisor) F(ZEV_DEC(7, 2), taxa_com_super) \
    F(ZEV_STR(1), forma_pag_com_super) F(ZEV_DEC(13, 2), custo_frete) F(ZEV_DEC(5, 2), tx_desc_fatura) \
    F(ZEV_DEC(13, 2), vl_desc_fatura) F(ZEV_DEC(13, 2), bc_ret_prev) F(ZEV_DEC(7, 2), aliq_ret_prev) \
    F(ZEV_DEC(13, 2), vl_ret_prev) F(ZEV_STR(14), e_cnpj) F(ZEV_STR(20), e_num_endereco) F(ZEV_LONG, cod_promocao) \
    F(ZEV_DEC(13, 2), vl_desc_promocao) F(ZEV_LONG, num_pedido_origem) F(ZEV_STR(2), uf_emb_exp) \
    F(ZEV_CSTR(61), local_emb_exp) F(ZEV_DEC(11, 0), num_pv) F(ZEV_STR(2), mod_docfiscal_vinc) \
    F(ZEV_STR(3), serie_docfiscal_vinc) F(ZEV_LONG, num_docfiscal_vinc) F(ZEV_BYTE, formapag_customizado) \
    F(ZEV_BYTE, ped_flex) F(ZEV_BYTE, desc_cliente_rede) F(ZEV_LONG, cod_formapag2) F(ZEV_STR(1), indic_presencial) \
    F(ZEV_DATE, data_servico) F(ZEV_STR(2), sit_picking) F(ZEV_STR(7), placa_veic)
// Only KEYID and KEYNUMERO are unique by their own data: one central id per order, and one number
// per company. Each of the other keys ends in id_pedido so that it can still be Unique when orders
// share the leading value. For example, two orders of 2024 with the same date and ids 10 and 11
// give the distinct entries (data, 10) and (data, 11). KEYCARGA works the same way: it sorts by
// load and then by stop order, and the id breaks any tie that is left.
#define ZEV_HUB_GPED_KEYS(K) \
    K(KEYID, "id_pedido", Primary | Unique, "") K(KEYNUMERO, "numero,id_empresa", Unique, "") \
    K(KEYDATA, "data,id_pedido", Unique, "") K(KEYCLIEN, "clien,id_pedido", Unique, "") \
    K(KEYVENDE, "cod_vendedor,id_pedido", Unique, "") K(KEYCARGA, "carga,ordem,id_pedido", Unique, "")
// Gped has the layout of orvane.pedidos. Its definition keeps id_pedido read-only and writes
// dad_adicx and the old_ freight fields to columns with other names. The order import selects
// released and unmarked rows into Gped records through its server select list. It copies named
// fields from them into the local order and reads numero, num_pauta, clien and fconta directly, so
// those names must stay as they are.
ZEV_DECLARE_SERVER_RECORD(Gped, ZEV_HUB_GPED_FIELDS, ZEV_HUB_GPED_KEYS)

#define ZEV_HUB_GPEDI_FIELDS(F) \
    F(ZEV_LONG, id_peditens) F(ZEV_LONG, id_pedido) F(ZEV_LONG, ordem) F(ZEV_LONG, produ) F(ZEV_DEC(13, 4), qtd) \
    F(ZEV_DEC(15, 4), pruni) F(ZEV_DEC(9, 2), descp) F(ZEV_DEC(13, 2), descv) F(ZEV_DEC(13, 2), ipi) \
    F(ZEV_DEC(13, 2), total) F(ZEV_DEC(9, 2), comis) F(ZEV_STR(100), obs) F(ZEV_DEC(13, 2), custo) \
    F(ZEV_DEC(13, 4), preco_pauta) F(ZEV_BYTE, estoq_vendedor) F(ZEV_LONG, id_tes) F(ZEV_LONG, num_pedido_vinc) \
    F(ZEV_LONG, num_nff_vinc) F(ZEV_STR(3), serie_nff_vinculada) F(ZEV_DATE, dt_emissao_nff_vinc) \
    F(ZEV_STR(10), num_pesada) F(ZEV_DEC(11, 0), peso_bruto) F(ZEV_DEC(11, 0), tara) F(ZEV_LONG, id_st) \
    F(ZEV_BYTE, status) F(ZEV_DEC(15, 4), valor_produto) F(ZEV_DEC(13, 2), valor_acessorios) \
    F(ZEV_STR(10), prazo_entrega) F(ZEV_STR(30), variante) F(ZEV_STR(30), ambiente) F(ZEV_STR(20), cpo_inutilizado) \
    F(ZEV_DEC(13, 2), bc_icms) F(ZEV_DEC(5, 2), aliq_icms) F(ZEV_DEC(13, 2), vl_icms) F(ZEV_DEC(13, 2), bc_icmsst) \
    F(ZEV_DEC(5, 2), aliq_icmsst) F(ZEV_DEC(13, 2), vl_icmsst) F(ZEV_DEC(13, 2), vl_desconto) \
    F(ZEV_DEC(13, 2), vl_acrescimo) F(ZEV_DATE, validade) F(ZEV_DATE, dt_fabricacao) F(ZEV_LONG, id_munoco_issqn) \
    F(ZEV_BYTE, preco_com_ipi) F(ZEV_DEC(13, 2), bc_ipi) F(ZEV_DEC(5, 2), aliq_ipi) F(ZEV_LONG, cfop) \
    F(ZEV_DEC(13, 2), vl_totliq) F(ZEV_DEC(13, 2), vl_tributos) F(ZEV_DEC(13, 2), vl_cmv) \
    F(ZEV_DEC(13, 2), vl_despvar) F(ZEV_DEC(13, 2), vl_mc) F(ZEV_DEC(13, 2), vl_despfixas) \
    F(ZEV_DEC(13, 2), vl_lucro) F(ZEV_STR(15), num_oc) F(ZEV_LONG, item_oc) F(ZEV_DEC(13, 2), vl_frete) \
    F(ZEV_DEC(13, 4), pr_pauta_liq) F(ZEV_DEC(15, 2), vl_flex) F(ZEV_DEC(15, 2), vl_deducao_bc_issqn) \
    F(ZEV_DEC(15, 2), vl_outras_ret_issqn) F(ZEV_DEC(15, 2), vl_desc_incond) F(ZEV_DEC(15, 2), vl_desc_cond) \
    F(ZEV_DEC(15, 2), vl_ret_issqn) F(ZEV_LONG, id_mun_insid_issqn) F(ZEV_LONG, cod_pais_issqn) \
    F(ZEV_STR(30), num_processo_issqn) F(ZEV_DEC(15, 3), qtd_picking) F(ZEV_DEC(15, 3), qtd_disp_pick) \
    F(ZEV_STR(1), sit_picking) F(ZEV_DEC(15, 2), vl_icms_partilha)
#define ZEV_HUB_GPEDI_KEYS(K) \
    K(PK_PEDITENS, "id_peditens", Primary | Unique, "") K(KEYID, "id_pedido,ordem", Unique, "") \
    K(KEYPRODU, "produ,obs,id_pedido", Unique | NoCase | Optional, "") K(KEYID_TES, "id_tes", Optional, "") \
    K(KEYNUM_PED_VINCULADO, "num_pedido_vinc", Optional, "")
ZEV_DECLARE_SERVER_RECORD(Gpedi, ZEV_HUB_GPEDI_FIELDS, ZEV_HUB_GPEDI_KEYS)

#define ZEV_HUB_GPAUTA_FIELDS(F) \
    F(ZEV_LONG, id) F(ZEV_LONG, id_empresa) F(ZEV_LONG, codigo) F(ZEV_STR(20), num_pauta) F(ZEV_DATE, dt_cadast) \
    F(ZEV_STR(50), descricao) F(ZEV_STR(60), obs) F(ZEV_BYTE, ativo) F(ZEV_DEC(11, 2), perc_acresc1) \
    F(ZEV_DEC(11, 2), perc_acresc2) F(ZEV_DEC(11, 2), perc_acresc3) F(ZEV_DEC(11, 2), perc_acresc4) \
    F(ZEV_DEC(11, 2), perc_comiss1) F(ZEV_DEC(11, 2), perc_comiss2) F(ZEV_DEC(11, 2), perc_comiss3) \
    F(ZEV_DEC(11, 2), perc_comiss4) F(ZEV_BYTE, bloquear_preco) F(ZEV_DATE, dt_ini) F(ZEV_DATE, dt_fim) \
    F(ZEV_DEC(5, 2), taxa_perda_perfil) F(ZEV_DEC(5, 2), taxa_comissao) F(ZEV_DEC(7, 4), taxa_margem) \
    F(ZEV_DEC(7, 4), taxa_icms) F(ZEV_DEC(7, 4), taxa_frete) F(ZEV_LONG, prazo_medio) F(ZEV_STR(20), referencia) \
    F(ZEV_DATE, dt_atual) F(ZEV_STR(20), bc_comissao) F(ZEV_BYTE, pauta_exclusiva_cliente)
#define ZEV_HUB_GPAUTA_KEYS(K) \
    K(KEYID, "id", Primary | Unique, "") K(KEYCODIGO, "codigo", Unique, "") \
    K(KEYNUMERO, "num_pauta", Unique | NoCase | Optional, "") K(KEYDESCR, "descricao,id", Unique | NoCase, "")
ZEV_DECLARE_SERVER_RECORD(Gpauta, ZEV_HUB_GPAUTA_FIELDS, ZEV_HUB_GPAUTA_KEYS)

#define ZEV_HUB_GPAUXPRO_FIELDS(F) \
    F(ZEV_LONG, id_pauxpro) F(ZEV_LONG, id_pauta) F(ZEV_LONG, id_prod) F(ZEV_DEC(13, 4), preco1) \
    F(ZEV_DEC(13, 4), preco2) F(ZEV_DEC(13, 4), preco3) F(ZEV_DEC(13, 4), cst_rep) F(ZEV_DEC(11, 4), margem1) \
    F(ZEV_DEC(11, 4), margem2) F(ZEV_LONG, id_acabamento) F(ZEV_LONG, id_vidro) F(ZEV_DEC(9, 2), largura) \
    F(ZEV_DEC(9, 2), altura) F(ZEV_LONG, id_varprod) F(ZEV_DEC(13, 2), valor1) \
    F(ZEV_DEC(13, 2), valor_pauta_icms_st) F(ZEV_DEC(9, 5), taxa_margem1) F(ZEV_DEC(9, 5), taxa_margem2) \
    F(ZEV_DEC(9, 5), taxa_margem3) F(ZEV_DEC(7, 2), markup_despfixas1) F(ZEV_DEC(7, 2), markup_impostos1) \
    F(ZEV_DEC(7, 2), markup_comissao1) F(ZEV_DEC(7, 2), markup_lucro1) F(ZEV_DEC(7, 2), markup_desconto1) \
    F(ZEV_DEC(7, 2), markup_financ1) F(ZEV_DEC(7, 2), markup_frete1) F(ZEV_BYTE, preco_pratic_sug) \
    F(ZEV_DATE, dt_atual) F(ZEV_STR(20), bc_comissao) F(ZEV_DEC(7, 2), markup_marketing)
#define ZEV_HUB_GPAUXPRO_KEYS(K) \
    K(PK_PAUXPRO, "id_pauxpro", Primary | Unique, "") K(KEYPAUTA, "id_pauta", Optional, "") \
    K(KEYPRODUTO, "id_prod,id_pauta", Optional, "")
ZEV_DECLARE_SERVER_RECORD(Gpauxpro, ZEV_HUB_GPAUXPRO_FIELDS, ZEV_HUB_GPAUXPRO_KEYS)

#define ZEV_HUB_GFORPAG_FIELDS(F) \
    F(ZEV_LONG, id) F(ZEV_LONG, id_empresa) F(ZEV_LONG, codigo) F(ZEV_STR(30), descr) F(ZEV_DEC(7, 2), desco) \
    F(ZEV_DEC(7, 2), acresc) F(ZEV_BYTE, numparc) F(ZEV_BYTE, frete) F(ZEV_BYTE, ipi) F(ZEV_DEC(7, 2), arred) \
    F(ZEV_BYTE, cobr_ban) F(ZEV_BYTE, integrar_zev) F(ZEV_BYTE, lancar_fila_cf) F(ZEV_BYTE, ativa) \
    F(ZEV_LONG, id_carteira) F(ZEV_LONG, id_portador) F(ZEV_BYTE, forma_pagto_normal) F(ZEV_LONG, tipo_correntista) \
    F(ZEV_BYTE, ind_formapag) F(ZEV_BYTE, icms_ant) F(ZEV_SHORT, dias_icms_ant) F(ZEV_DEC(7, 2), prazo_medio) \
    F(ZEV_BYTE, libera_credito) F(ZEV_STR(12), lib_credito_usuario)
#define ZEV_HUB_GFORPAG_KEYS(K) \
    K(KEYID, "id", Primary | Unique, "") K(KEYCODIGO, "codigo,id_empresa", Unique, "") \
    K(KEYDESCR, "descr,id", Unique | NoCase, "")
ZEV_DECLARE_SERVER_RECORD(Gforpag, ZEV_HUB_GFORPAG_FIELDS, ZEV_HUB_GFORPAG_KEYS)

#define ZEV_HUB_GCLI_FIELDS(F) \
    F(ZEV_LONG, id_cliente) F(ZEV_BYTE, ativo) F(ZEV_BYTE, pesso) F(ZEV_BYTE, consfinal) F(ZEV_STR(18), cgcpf) \
    F(ZEV_STR(3), suf_cgcpf) F(ZEV_STR(18), inscr) F(ZEV_STR(40), nome) F(ZEV_STR(65), razao) F(ZEV_STR(50), ender) \
    F(ZEV_LONG, cxpostal) F(ZEV_STR(40), compl_) F(ZEV_STR(40), bairr) F(ZEV_LONG, id_municipio) F(ZEV_STR(9), cep) \
    F(ZEV_STR(50), e_ender) F(ZEV_STR(20), e_bairr) F(ZEV_STR(30), e_munic) F(ZEV_STR(2), e_estad) \
    F(ZEV_STR(9), e_cep) F(ZEV_STR(50), c_ender) F(ZEV_STR(20), c_bairr) F(ZEV_STR(30), c_munic) \
    F(ZEV_STR(2), c_estad) F(ZEV_STR(9), c_cep) F(ZEV_STR(80), e_mail) F(ZEV_STR(30), grupo_eco) \
    F(ZEV_DATE, dt_const) F(ZEV_STR(10), no_reg) F(ZEV_DATE, dt_reg) F(ZEV_STR(15), hor_descarga) \
    F(ZEV_DEC(15, 2), fat_anul) F(ZEV_DEC(15, 2), cap_social) F(ZEV_DEC(15, 2), cap_realiz) F(ZEV_BYTE, cap_aberto) \
    F(ZEV_BYTE, con_ac_privado) F(ZEV_BYTE, con_ac_nacional) F(ZEV_STR(50), ramo_ativ) F(ZEV_LONG, cnae_fiscal) \
    F(ZEV_LONG, no_empregados) F(ZEV_BYTE, importa) F(ZEV_LONG, p_importa) F(ZEV_BYTE, exporta) \
    F(ZEV_LONG, p_exporta) F(ZEV_STR(35), princ_produ1) F(ZEV_STR(35), princ_produ2) F(ZEV_STR(35), princ_produ3) \
    F(ZEV_DEC(7, 2), perc_vendas1) F(ZEV_DEC(7, 2), perc_vendas2) F(ZEV_DEC(7, 2), perc_vendas3) \
    F(ZEV_STR(10), n_suframa) F(ZEV_STR(40), www) F(ZEV_STR(40), praca) F(ZEV_STR(9), ceppraca) F(ZEV_LONG, banc1) \
    F(ZEV_LONG, banc2) F(ZEV_LONG, banc3) F(ZEV_STR(8), agen1) F(ZEV_STR(8), agen2) F(ZEV_STR(8), agen3) \
    F(ZEV_STR(30), nagen1) F(ZEV_STR(30), nagen2) F(ZEV_STR(30), nagen3) F(ZEV_LONG, ct_nu) F(ZEV_LONG, ct_se) \
    F(ZEV_STR(2), ci1) F(ZEV_LONG, ci2) F(ZEV_STR(5), orgex) F(ZEV_STR(2), uf) F(ZEV_DATE, dtemi) \
    F(ZEV_STR(4), ddd) F(ZEV_STR(35), telef) F(ZEV_STR(8), fax) F(ZEV_DATE, data) F(ZEV_LONG, cod_vendedor) \
    F(ZEV_STR(25), conta) F(ZEV_LONG, c_dm_nascto) F(ZEV_STR(20), c_fone) F(ZEV_STR(25), con_f) \
    F(ZEV_LONG, f_dm_nascto) F(ZEV_STR(20), f_fone) F(ZEV_LONG, c_ctb) F(ZEV_LONG, c_ctb_consig) F(ZEV_DATE, nasct) \
    F(ZEV_BYTE, sexo) F(ZEV_BYTE, e_civ) F(ZEV_STR(40), pai) F(ZEV_STR(40), mae) F(ZEV_STR(40), conju) \
    F(ZEV_STR(30), ocupa) F(ZEV_STR(10), c_spc) F(ZEV_STR(20), natur) F(ZEV_LONG, t_end) \
    F(ZEV_STR(60), endereco_anterior) F(ZEV_STR(40), l_tra) F(ZEV_STR(50), end_empresa) \
    F(ZEV_STR(40), bairro_empresa) F(ZEV_LONG, id_municip_emp) F(ZEV_STR(30), fone_empresa) \
    F(ZEV_DATE, dt_admissao) F(ZEV_LONG, t_ser) F(ZEV_DEC(13, 2), renda_mensal) F(ZEV_DEC(13, 2), outras_rendas) \
    F(ZEV_BYTE, aluguel) F(ZEV_STR(15), inscr_pro) F(ZEV_STR(2), classe) F(ZEV_DEC(13, 2), limcred) \
    F(ZEV_LONG, tolatr) F(ZEV_BYTE, lib_cred) F(ZEV_LONG, cod_formapag) F(ZEV_DATE, dt_ult_verif) \
    F(ZEV_BYTE, alerta) F(ZEV_LONG, id_tipo) F(ZEV_DATE, data_tipo) F(ZEV_STR(15), inscr_suframa) \
    F(ZEV_CSTR(2048), i_ban) F(ZEV_CSTR(2048), i_com) F(ZEV_CSTR(2048), obs) F(ZEV_STR(20), idxfti) \
    F(ZEV_LONG, id_transportador) F(ZEV_LONG, id_redespacho) F(ZEV_BYTE, redespacho_frete) \
    F(ZEV_STR(60), pessoa_aut1) F(ZEV_DEC(7, 2), perc_ramo_ativ) F(ZEV_STR(20), num_endereco) \
    F(ZEV_DEC(5, 2), tx_desc_pedido) F(ZEV_DEC(5, 2), tx_desc_fatura) F(ZEV_STR(14), e_cnpj) \
    F(ZEV_STR(20), e_num_endereco) F(ZEV_STR(80), obs_redespacho) F(ZEV_STR(60), pessoa_aut2) \
    F(ZEV_STR(60), pessoa_aut3) F(ZEV_STR(11), cpf_aut1) F(ZEV_STR(11), cpf_aut2) F(ZEV_STR(11), cpf_aut3) \
    F(ZEV_STR(256), email_nfe) F(ZEV_LONG, cod_pais) F(ZEV_STR(14), cpf_conjuge) F(ZEV_LONG, dias_multa) \
    F(ZEV_DEC(7, 2), taxa_multa) F(ZEV_STR(20), st_especifica) F(ZEV_DATE, dt_atual) F(ZEV_STR(20), c_num_endereco) \
    F(ZEV_LONG, num_sif) F(ZEV_LONG, cod_pauta) F(ZEV_BYTE, indicador_ie) F(ZEV_BYTE, desc_cliente_rede) \
    F(ZEV_DEC(7, 2), perc_carga_trib) F(ZEV_DATE, validade_suframa) F(ZEV_STR(15), inscr_municipal) \
    F(ZEV_LONG, cod_obs_nf) F(ZEV_STR(200), descr_obs_nf) F(ZEV_DEC(7, 2), aliq_funrural) F(ZEV_BYTE, tp_desconto) \
    F(ZEV_STR(3), enquadramento) F(ZEV_LONG, id_tes)
#define ZEV_HUB_GCLI_KEYS(K) \
    K(KEYID, "id_cliente", Primary | Unique, "") K(KEYRAZAO, "razao,id_cliente", NoCase, "") \
    K(KEYCGC, "cgcpf,suf_cgcpf", Unique | NoCase | Optional, "") K(KEYVENDE, "cod_vendedor", 0, "") \
    K(KEYFANTA, "nome", NoCase | Optional, "") K(KEYMUCIPIO, "id_municipio", Optional, "")
ZEV_DECLARE_SERVER_RECORD(Gcli, ZEV_HUB_GCLI_FIELDS, ZEV_HUB_GCLI_KEYS)

#define ZEV_HUB_GMUN_FIELDS(F) \
    F(ZEV_LONG, id_municipio) F(ZEV_LONG, codigo_ibge) F(ZEV_LONG, codigo_estadual) F(ZEV_STR(60), nome) \
    F(ZEV_STR(2), estado) F(ZEV_LONG, id_regiao) F(ZEV_DEC(13, 2), cst_frete_m3) F(ZEV_LONG, populacao) \
    F(ZEV_LONG, codigo_federal) F(ZEV_DATE, dt_atual) F(ZEV_LONG, codigo_municipal)
#define ZEV_HUB_GMUN_KEYS(K) \
    K(KEYID, "id_municipio", Primary | Unique, "") K(KEYCOD_RAIS, "codigo_ibge", Unique | Optional, "") \
    K(KEYCODIGO, "codigo_estadual,id_municipio", Optional, "") \
    K(KEYNOME, "nome,id_municipio", NoCase | Optional, "") K(KEYID_REGIAO, "id_regiao", Optional, "")
ZEV_DECLARE_SERVER_RECORD(Gmun, ZEV_HUB_GMUN_FIELDS, ZEV_HUB_GMUN_KEYS)

#define ZEV_HUB_FUNIDADE_FIELDS(F) \
    F(ZEV_LONG, id_unidade) F(ZEV_LONG, id_empresa) F(ZEV_STR(6), unidade) F(ZEV_STR(60), descricao) \
    F(ZEV_BYTE, ativa)
#define ZEV_HUB_FUNIDADE_KEYS(K) \
    K(PK_UNIDADE, "id_unidade", Primary | Unique, "") K(KEYUNIDADE, "unidade,id_empresa", Unique | NoCase, "")
ZEV_DECLARE_SERVER_RECORD(Funidade, ZEV_HUB_FUNIDADE_FIELDS, ZEV_HUB_FUNIDADE_KEYS)

// EXPSIGPRO and GSISPROD: one layout for gestao.produto, written when the
// back office's products are published and read when they are looked up.
#define ZEV_HUB_PRODUTO_FIELDS(F) \
    F(ZEV_LONG, id_produto) F(ZEV_LONG, id_empresa) F(ZEV_STR(14), codigo) F(ZEV_STR(75), descricao) \
    F(ZEV_STR(35), referencia) F(ZEV_STR(14), cod_barra) F(ZEV_STR(14), cod_anterior) F(ZEV_STR(6), unidade) \
    F(ZEV_STR(2), tipo) F(ZEV_LONG, cod_ncm) F(ZEV_STR(3), ex_ipi) F(ZEV_STR(2), cod_genero) \
    F(ZEV_STR(5), cod_class_servico) F(ZEV_DEC(7, 2), aliq_icms) F(ZEV_LONG, id_ctbconta) \
    F(ZEV_STR(255), utilizacao) F(ZEV_LONG, cod_grupo) F(ZEV_LONG, cod_subgrupo) F(ZEV_LONG, cod_st) \
    F(ZEV_DATE, data_cadastro) F(ZEV_BYTE, ativo) F(ZEV_DEC(13, 3), vl_preco1) F(ZEV_DEC(13, 2), bc_icmsst_cobrant) \
    F(ZEV_DEC(13, 4), vl_icmsst_cobrant) F(ZEV_DATE, data_icmsst_cobrant) F(ZEV_LONG, docto_icmsst_cobrant) \
    F(ZEV_STR(20), idxfti) F(ZEV_DEC(7, 2), aliq_ipi) F(ZEV_DEC(7, 2), red_bc_icms) F(ZEV_DEC(15, 2), bc_icms_st) \
    F(ZEV_LONG, cod_classificacao) F(ZEV_LONG, id_ctbconta_ept) F(ZEV_LONG, id_ctbconta_dtp) \
    F(ZEV_LONG, id_ctbconta_desp) F(ZEV_DEC(11, 5), vol_m3) F(ZEV_LONG, id_prodvinc) F(ZEV_LONG, cod_marca) \
    F(ZEV_STR(150), descr_det) F(ZEV_DATE, data_reajuste) F(ZEV_BYTE, lista_pauta) F(ZEV_BYTE, preco_promocional) \
    F(ZEV_DEC(13, 3), vl_preco2) F(ZEV_DEC(13, 3), vl_preco3) F(ZEV_DEC(13, 3), peso_liquido) \
    F(ZEV_DEC(13, 3), peso_bruto) F(ZEV_DEC(13, 3), qtd_volume) F(ZEV_LONG, cod_estlocal) F(ZEV_DATE, dt_atual) \
    F(ZEV_DEC(7, 2), taxa_comissao) F(ZEV_LONG, id_erp) F(ZEV_LONG, cod_acess1) F(ZEV_LONG, cod_acess2) \
    F(ZEV_LONG, cod_acess3) F(ZEV_STR(1), classe_abc) F(ZEV_LONG, subcategoria) F(ZEV_LONG, cod_secao) \
    F(ZEV_DEC(7, 2), taxa_margem1) F(ZEV_DATE, dt1_promocao) F(ZEV_DATE, dt2_promocao) \
    F(ZEV_DEC(13, 2), pr_sugerido) F(ZEV_BYTE, vendido_peso) F(ZEV_BYTE, exportar_balanca) \
    F(ZEV_LONG, validade_dias) F(ZEV_STR(20), usuario_atual) F(ZEV_DEC(15, 3), estoque_minimo) F(ZEV_DATE, data) \
    F(ZEV_STR(8), hora) F(ZEV_DEC(13, 2), qtd_und_compra) F(ZEV_DEC(13, 4), custo_rep) F(ZEV_BYTE, origem) \
    F(ZEV_STR(2), cod_base_cred_pis_cofins) F(ZEV_BYTE, produto_grade) F(ZEV_LONG, id_gradev) \
    F(ZEV_LONG, id_gradeh) F(ZEV_LONG, id_produto_grade) F(ZEV_LONG, id_gradedetv) F(ZEV_LONG, id_gradedeth) \
    F(ZEV_BYTE, controlar_estoque) F(ZEV_STR(14), cod_estrutura) F(ZEV_STR(2), cst_pis) F(ZEV_DEC(7, 2), aliq_pis) \
    F(ZEV_DEC(15, 4), aliq_vl_pis) F(ZEV_STR(2), cst_cofins) F(ZEV_DEC(7, 2), aliq_cofins) \
    F(ZEV_DEC(15, 4), aliq_vl_cofins) F(ZEV_LONG, largura) F(ZEV_LONG, altura) F(ZEV_LONG, id_acabamento) \
    F(ZEV_LONG, id_vidro) F(ZEV_LONG, id_vista) F(ZEV_LONG, l1) F(ZEV_LONG, l2) F(ZEV_LONG, l3) F(ZEV_LONG, l4) \
    F(ZEV_LONG, h1) F(ZEV_LONG, h2) F(ZEV_LONG, h3) F(ZEV_LONG, h4) F(ZEV_DEC(13, 2), comprimento) \
    F(ZEV_DEC(13, 3), peso_metro) F(ZEV_STR(3), nat_receita) F(ZEV_LONG, cfop_ecf) F(ZEV_LONG, certsanit_obs) \
    F(ZEV_BYTE, prod_lei12546) F(ZEV_STR(8), cod_ativ_lei12546) F(ZEV_STR(200), obs_preco) F(ZEV_BYTE, enviar_web) \
    F(ZEV_STR(10), liga) F(ZEV_STR(10), tempera) F(ZEV_STR(40), dimensoes) F(ZEV_CSTR(100), site_produto) \
    F(ZEV_CSTR(1000), anotacao_produto) F(ZEV_STR(2), cod_contrib) F(ZEV_BYTE, nao_custo_entrada) \
    F(ZEV_STR(30), familia) F(ZEV_LONG, id_erp_estoque) F(ZEV_DEC(7, 2), tx_perda_proc) \
    F(ZEV_DEC(15, 2), vl_parc_imp) F(ZEV_STR(36), num_fci) F(ZEV_DEC(7, 2), tx_cont_imp) F(ZEV_DEC(15, 2), vl_imp) \
    F(ZEV_STR(1), permite_acessorios) F(ZEV_DEC(15, 3), lote_min) F(ZEV_DEC(15, 3), lote_mul) F(ZEV_LONG, cod_uen) \
    F(ZEV_STR(120), descr_nf) F(ZEV_BYTE, aplicacao) F(ZEV_DEC(13, 3), ind_est) F(ZEV_STR(14), cod_original) \
    F(ZEV_DEC(15, 4), qtd_embalagem) F(ZEV_STR(30), grupo_st) F(ZEV_LONG, cest) F(ZEV_LONG, cod_prod_anp) \
    F(ZEV_DEC(9, 5), taxa_margem2) F(ZEV_DEC(9, 5), taxa_margem3) F(ZEV_BYTE, preco_pratic_sug) \
    F(ZEV_DEC(13, 4), temp_armaz) F(ZEV_DEC(11, 2), est_pedido) F(ZEV_DEC(11, 2), est_maximo) \
    F(ZEV_STR(40), complemento) F(ZEV_STR(20), local_estoque) F(ZEV_BYTE, preco_dif_grade) \
    F(ZEV_BYTE, req_insumos_estrutura) F(ZEV_STR(10), versao_estrutura) F(ZEV_DEC(13, 3), peso_embal) \
    F(ZEV_DEC(7, 2), markup_despfixas1) F(ZEV_DEC(7, 2), markup_impostos1) F(ZEV_DEC(7, 2), markup_comissao1) \
    F(ZEV_DEC(7, 2), markup_lucro1) F(ZEV_DEC(7, 2), markup_desconto1) F(ZEV_DEC(7, 2), markup_financ1) \
    F(ZEV_DEC(7, 2), markup_frete1) F(ZEV_DEC(7, 2), desc_adic) F(ZEV_STR(14), cnpj_produtor) \
    F(ZEV_STR(7), codigo_selo) F(ZEV_LONG, qtd_selo_und) F(ZEV_DEC(17, 4), qtd_trib_ipi_und) \
    F(ZEV_STR(1), produto_especifico) F(ZEV_DEC(15, 4), vl_unid_trib_ipi) F(ZEV_DEC(17, 4), qtd_trib_pis_und) \
    F(ZEV_DEC(15, 4), vl_unid_trib_pis) F(ZEV_DEC(17, 4), qtd_trib_pisst_und) F(ZEV_DEC(15, 4), vl_unid_trib_pisst) \
    F(ZEV_DEC(17, 4), qtd_trib_cofins_und) F(ZEV_DEC(15, 4), vl_unid_trib_cofins) \
    F(ZEV_DEC(17, 4), qtd_trib_cofinsst_und) F(ZEV_DEC(15, 4), vl_unid_trib_cofinsst) \
    F(ZEV_DEC(13, 2), preco_max_cons) F(ZEV_DEC(7, 2), markup_marketing) F(ZEV_LONG, cod_ccusto) \
    F(ZEV_LONG, id_natureza) F(ZEV_DEC(11, 3), lote_mul_venda) F(ZEV_BYTE, permitir_dif_lote)
#define ZEV_HUB_PRODUTO_KEYS(K) \
    K(PK_PRODUTO, "id_produto", Primary | Unique, "") K(KEYCODIGO, "codigo,id_empresa", Unique | NoCase, "") \
    K(KEYDESCRICAO, "descricao,id_produto", NoCase | Optional, "") K(KEYID_ERP, "id_erp,id_empresa", Unique, "")
ZEV_DECLARE_SERVER_RECORD(Produto, ZEV_HUB_PRODUTO_FIELDS, ZEV_HUB_PRODUTO_KEYS)

// GPRO: the back-office product file, a local file of its own at the "Pasta
// TPS" folder (not a table of the store).
#define ZEV_HUB_GPRO_FIELDS(F) \
    F(ZEV_LONG, id) F(ZEV_STR(10), codigo) F(ZEV_STR(14), codigo_barras) F(ZEV_STR(40), nome) \
    F(ZEV_STR(150), descr_det) F(ZEV_STR(35), refer) F(ZEV_BYTE, ativo) F(ZEV_BYTE, categ) F(ZEV_STR(6), unida) \
    F(ZEV_STR(3), und_2) F(ZEV_DEC(13, 5), fator_2) F(ZEV_LONG, grupo) F(ZEV_LONG, subgr) F(ZEV_LONG, marca) \
    F(ZEV_LONG, cod_st) F(ZEV_DEC(9, 5), taxa_margem1) F(ZEV_DEC(9, 5), taxa_margem2) \
    F(ZEV_DEC(9, 5), taxa_margem3) F(ZEV_DEC(13, 4), preco_venda1) F(ZEV_DEC(13, 4), preco_venda2) \
    F(ZEV_DEC(13, 4), preco_venda3) F(ZEV_BYTE, preco_promocional) F(ZEV_BYTE, preco_pratic_sug) \
    F(ZEV_DATE, data_reajuste) F(ZEV_DEC(7, 2), taxa_comissao) F(ZEV_DEC(13, 4), temp_armaz) \
    F(ZEV_DEC(13, 3), pesol) F(ZEV_DEC(13, 3), pesob) F(ZEV_LONG, id_est) F(ZEV_DEC(13, 3), ind_est) \
    F(ZEV_DATE, data) F(ZEV_DATE, dt_atual) F(ZEV_LONG, ha) F(ZEV_DEC(11, 3), qt_vol) \
    F(ZEV_DEC(13, 4), validade_dias) F(ZEV_BYTE, pdv_exp) F(ZEV_STR(30), pdv_abrev) F(ZEV_BYTE, pdv_st) \
    F(ZEV_BYTE, pdv_depto) F(ZEV_DEC(11, 4), vl_comis_und) F(ZEV_DEC(9, 3), med_compr) F(ZEV_DEC(9, 3), med_larg) \
    F(ZEV_DEC(9, 3), med_espe) F(ZEV_LONG, cod_ncm) F(ZEV_STR(40), obs) F(ZEV_DEC(11, 2), est_minimo) \
    F(ZEV_DEC(11, 2), est_pedido) F(ZEV_DEC(11, 2), est_maximo) F(ZEV_STR(40), complemento) F(ZEV_BYTE, dias_cura) \
    F(ZEV_BYTE, controlar_estoque) F(ZEV_STR(20), local_estoque) F(ZEV_BYTE, listar_pauta) \
    F(ZEV_BYTE, produto_grade) F(ZEV_BYTE, preco_dif_grade) F(ZEV_LONG, id_gradev) F(ZEV_LONG, id_gradeh) \
    F(ZEV_LONG, id_produto_grade) F(ZEV_LONG, id_gradedetv) F(ZEV_LONG, id_gradedeth) \
    F(ZEV_BYTE, req_insumos_estrutura) F(ZEV_STR(10), versao_estrutura) F(ZEV_DEC(13, 3), peso_embal) \
    F(ZEV_DEC(7, 2), markup_despfixas1) F(ZEV_DEC(7, 2), markup_impostos1) F(ZEV_DEC(7, 2), markup_comissao1) \
    F(ZEV_DEC(7, 2), markup_lucro1) F(ZEV_DEC(7, 2), markup_desconto1) F(ZEV_DEC(7, 2), markup_financ1) \
    F(ZEV_DEC(7, 2), markup_frete1) F(ZEV_STR(1), permite_acessorios) F(ZEV_LONG, id_estlocal) \
    F(ZEV_DEC(7, 2), desc_adic) F(ZEV_STR(256), utilizacao) F(ZEV_BYTE, origem) F(ZEV_STR(14), cnpj_produtor) \
    F(ZEV_STR(7), codigo_selo) F(ZEV_LONG, qtd_selo_und) F(ZEV_STR(3), ex_tipi) F(ZEV_SHORT, genero) \
    F(ZEV_DEC(17, 4), qtd_trib_ipi_und) F(ZEV_STR(1), produto_especifico) F(ZEV_DEC(15, 4), vl_unid_trib_ipi) \
    F(ZEV_DEC(17, 4), qtd_trib_pis_und) F(ZEV_DEC(15, 4), vl_unid_trib_pis) F(ZEV_DEC(17, 4), qtd_trib_pisst_und) \
    F(ZEV_DEC(15, 4), vl_unid_trib_pisst) F(ZEV_DEC(17, 4), qtd_trib_cofins_und) \
    F(ZEV_DEC(15, 4), vl_unid_trib_cofins) F(ZEV_DEC(17, 4), qtd_trib_cofinsst_und) \
    F(ZEV_DEC(15, 4), vl_unid_trib_cofinsst) F(ZEV_STR(5), cod_class_servico) F(ZEV_DEC(13, 2), preco_max_cons) \
    F(ZEV_DEC(7, 2), markup_marketing) F(ZEV_LONG, cod_ccusto) F(ZEV_LONG, id_natureza)
#define ZEV_HUB_GPRO_KEYS(K) \
    K(KEYID, "id", Primary | Unique, "") K(KEYCODIGO, "codigo", Unique | NoCase | Optional, "") \
    K(KEYNOME, "descr_det,id", NoCase, "") K(KEYGRUPO, "grupo,descr_det", NoCase, "") \
    K(KEYSUBGR, "subgr,descr_det", NoCase, "") K(KEYREFER, "refer", NoCase, "") \
    K(KEYCODIGO_BARRAS, "codigo_barras", NoCase | Optional, "") \
    K(KEYID_PRODUTO_GRADE, "id_produto_grade,id_gradedetv,id_gradedeth", Unique | Optional, "") \
    K(KEYID_GRADEV, "id_gradev", Optional, "") K(KEYID_GRADEH, "id_gradeh", Optional, "") \
    K(KEYID_GRADEDETV, "id_gradedetv", Optional, "") K(KEYID_GRADEDETH, "id_gradedeth", Optional, "") \
    K(KEYMARCA, "marca", 0, "") K(KEYUTILIZACAO, "utilizacao", NoCase, "")
ZEV_DECLARE_RECORD(Gpro, ZEV_HUB_GPRO_FIELDS, ZEV_HUB_GPRO_KEYS)

// clang-format on

} // namespace zev::hub
