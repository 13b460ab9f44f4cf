#!/usr/bin/env python3
"""Runs the statements that ZEV+ sends to the central database against a demo
database of one flavour and checks what they answer.

    check_statements.py sig|orvane DATABASE

Connection: ZEV_CENTRAL_HOST, ZEV_CENTRAL_PORT, ZEV_CENTRAL_USER and
ZEV_CENTRAL_PASSWORD (scripts/central-db writes them to DIR/conn.env).

The statements are those of the communication run (connection, configuration,
downloads, order and customer uploads) and of the order import, with the
values of the demo installation filled in: company 1, seller 12. Everything
runs in one transaction that is rolled back, so the database is left as it
was. A statement naming a missing or ambiguous column fails here just as it
would fail for the program; the row checks make sure the demo data feed every
step.
"""

import datetime
import os
import subprocess
import sys

FS = '\x1f'
GPED_FIELDS = (
    'id_pedido, id_empresa, numero, numero_dia, data, situa, dtemi, clien, cod_vendedor, e_ender, '
    'e_bairr, e_munic, e_estad, e_cep, conta, cod_formapag, carga, ordem, previ, totpr, ipi, fconta, '
    'taxa_frete, vl_frete_ton, frete, total, id_tipov, ped_v, descp, descp2, descp3, descp4, descv, '
    'acrep, acrev, comis, forma_pag_com, v_ent, v_fin, avist, obs, prz_con, vl_icms, transp, redesp, '
    'redesp_frete, vol_qtd, vol_especie, vol_marca, vol_numero, obs_nf1, obs_nf2, num_assist_oc, '
    'estoq_vendedor, nao_calc_icms_ipi, inf_usuario, atual_estoque, lib_credito_usuario, '
    'lib_preco_usuario, id_medidor, id_calculo, id_carregador, id_natureza, num_ped_zev, '
    'num_client_vend, dad_adicx, tipo, vl_ctr, num_pauta, anotacao, id_moeda, vl_cotacao, '
    'peso_liquido, peso_bruto, det_servicos, tot_servicos, tot_issqn, sist_calc_peso, '
    'acessorio_requisitado, id_estlocal, usuario_inc, venctos, status, vl_desp_acessorias, '
    'dt_baixa_ctr, vl_icmsst, old_id_st_frete, old_bc_icms_frete, old_aliq_icms_frete, '
    'old_vl_icms_frete, old_bc_icmsst_frete, old_aliq_icmsst_frete, old_vl_icmsst_frete, '
    'quantidade_redespacho, valor_unitario_redespacho, valor_total_redespacho, '
    'tipo_calculo_redespacho, cod_supervisor, taxa_com_super, forma_pag_com_super, custo_frete, '
    'tx_desc_fatura, vl_desc_fatura, bc_ret_prev, aliq_ret_prev, vl_ret_prev, e_cnpj, e_num_endereco, '
    'cod_promocao, vl_desc_promocao, num_pedido_origem, uf_emb_exp, local_emb_exp, num_pv, '
    'mod_docfiscal_vinc, serie_docfiscal_vinc, num_docfiscal_vinc, formapag_customizado, ped_flex, '
    'desc_cliente_rede, cod_formapag2, indic_presencial, data_servico, sit_picking, placa_veic '
).strip()
GPED_COLUMNS = (
    'id_pedido, id_empresa, numero, numero_dia, data, situa, dtemi, clien, cod_vendedor, e_ender, '
    'e_bairr, e_munic, e_estad, e_cep, conta, cod_formapag, carga, ordem, previ, totpr, ipi, fconta, '
    'taxa_frete, vl_frete_ton, frete, total, id_tipov, ped_v, descp, descp2, descp3, descp4, descv, '
    'acrep, acrev, comis, forma_pag_com, v_ent, v_fin, avist, obs, prz_con, vl_icms, transp, redesp, '
    'redesp_frete, vol_qtd, vol_especie, vol_marca, vol_numero, obs_nf1, obs_nf2, num_assist_oc, '
    'estoq_vendedor, nao_calc_icms_ipi, inf_usuario, atual_estoque, lib_credito_usuario, '
    'lib_preco_usuario, id_medidor, id_calculo, id_carregador, id_natureza, num_ped_zev, '
    'num_client_vend, dad_adic, tipo, vl_ctr, num_pauta, anotacao, id_moeda, vl_cotacao, '
    'peso_liquido, peso_bruto, det_servicos, tot_servicos, tot_issqn, sist_calc_peso, '
    'acessorio_requisitado, id_estlocal, usuario_inc, venctos, status, vl_desp_acessorias, '
    'dt_baixa_ctr, vl_icmsst, id_st_frete, bc_icms_frete, aliq_icms_frete, vl_icms_frete, '
    'bc_icmsst_frete, aliq_icmsst_frete, vl_icmsst_frete, quantidade_redespacho, '
    'valor_unitario_redespacho, valor_total_redespacho, tipo_calculo_redespacho, cod_supervisor, '
    'taxa_com_super, forma_pag_com_super, custo_frete, tx_desc_fatura, vl_desc_fatura, bc_ret_prev, '
    'aliq_ret_prev, vl_ret_prev, e_cnpj, e_num_endereco, cod_promocao, vl_desc_promocao, '
    'num_pedido_origem, uf_emb_exp, local_emb_exp, num_pv, mod_docfiscal_vinc, serie_docfiscal_vinc, '
    'num_docfiscal_vinc, formapag_customizado, ped_flex, desc_cliente_rede, cod_formapag2, '
    'indic_presencial, data_servico, sit_picking, placa_veic '
).strip()
GPEDI_FIELDS = (
    'id_peditens, id_pedido, ordem, produ, qtd, pruni, descp, descv, ipi, total, comis, obs, custo, '
    'preco_pauta, estoq_vendedor, id_tes, num_pedido_vinc, num_nff_vinc, serie_nff_vinculada, '
    'dt_emissao_nff_vinc, num_pesada, peso_bruto, tara, id_st, status, valor_produto, '
    'valor_acessorios, prazo_entrega, variante, ambiente, cpo_inutilizado, bc_icms, aliq_icms, '
    'vl_icms, bc_icmsst, aliq_icmsst, vl_icmsst, vl_desconto, vl_acrescimo, validade, dt_fabricacao, '
    'id_munoco_issqn, preco_com_ipi, bc_ipi, aliq_ipi, cfop, vl_totliq, vl_tributos, vl_cmv, '
    'vl_despvar, vl_mc, vl_despfixas, vl_lucro, num_oc, item_oc, vl_frete, pr_pauta_liq, vl_flex, '
    'vl_deducao_bc_issqn, vl_outras_ret_issqn, vl_desc_incond, vl_desc_cond, vl_ret_issqn, '
    'id_mun_insid_issqn, cod_pais_issqn, num_processo_issqn, qtd_picking, qtd_disp_pick, sit_picking, '
    'vl_icms_partilha '
).strip()
GCLI_IMPORT = (
    'id_cliente, ativo, pesso, consfinal, cgcpf, suf_cgcpf, inscr, nome, razao, ender, cxpostal, '
    'compl, bairr, id_municipio, cep, e_ender, e_bairr, e_munic, e_estad, e_cep, c_ender, c_bairr, '
    'c_munic, c_estad, c_cep, e_mail, grupo_eco, dt_const, no_reg, dt_reg, hor_descarga, fat_anul, '
    'cap_social, cap_realiz, cap_aberto, con_ac_privado, con_ac_nacional, ramo_ativ, cnae_fiscal, '
    'no_empregados, importa, p_importa, exporta, p_exporta, princ_produ1, princ_produ2, princ_produ3, '
    'perc_vendas1, perc_vendas2, perc_vendas3, n_suframa, www, praca, ceppraca, banc1, banc2, banc3, '
    'agen1, agen2, agen3, nagen1, nagen2, nagen3, ct_nu, ct_se, ci1, ci2, orgex, uf, dtemi, ddd, '
    'telef, fax, data, cod_vendedor, conta, c_dm_nascto, c_fone, con_f, f_dm_nascto, f_fone, c_ctb, '
    'c_ctb_consig, nasct, sexo, e_civ, pai, mae, conju, ocupa, c_spc, natur, t_end, '
    'endereco_anterior, l_tra, end_empresa, bairro_empresa, id_municip_emp, fone_empresa, '
    'dt_admissao, t_ser, renda_mensal, outras_rendas, aluguel, inscr_pro, classe, limcred, tolatr, '
    'lib_cred, cod_formapag, dt_ult_verif, alerta, id_tipo, data_tipo, inscr_suframa, i_ban, i_com, '
    'obs, idxfti, id_transportador, id_redespacho, redespacho_frete, pessoa_aut1, perc_ramo_ativ, '
    'num_endereco, tx_desc_pedido, tx_desc_fatura, e_cnpj, e_num_endereco, obs_redespacho, '
    'pessoa_aut2, pessoa_aut3, cpf_aut1, cpf_aut2, cpf_aut3, email_nfe, cod_pais, cpf_conjuge, '
    'dias_multa, taxa_multa, st_especifica, dt_atual, c_num_endereco, num_sif, cod_pauta, '
    'indicador_ie, desc_cliente_rede, perc_carga_trib, validade_suframa, inscr_municipal, cod_obs_nf, '
    'descr_obs_nf, aliq_funrural, tp_desconto, enquadramento, id_tes '
).strip()
SIGCOR_COLUMNS = (
    'id_corrent, ativo, pesso, consfinal, cgcpf, inscr, nome, razao, endereco, cxpostal, compl, '
    'bairr, id_municipio, cep, e_ender, e_bairr, id_municipio_entrega, e_cep, c_ender, c_bairr, '
    'id_municipio_cobranca, c_cep, e_mail, grupo_eco, dt_const, no_reg, dt_reg, hor_descarga, '
    'fat_anul, cap_social, cap_realiz, cap_aberto, con_ac_privado, con_ac_nacional, ramo_ativ, '
    'cod_ativ_ir, no_empregados, importa, p_importa, exporta, p_exporta, princ_produ1, princ_produ2, '
    'princ_produ3, perc_vendas1, perc_vendas2, perc_vendas3, www, banc1, banc2, banc3, agen1, agen2, '
    'agen3, nagen1, nagen2, nagen3, ct_nu, ct_se, ci1, ci2, orgex, uf, dtemi, ddd, telef, fax, data, '
    'cod_vendedor, cod_vendedor2, cod_vendedor3, conta, c_dm_nascto, c_fone, con_f, f_dm_nascto, '
    'f_fone, c_ctb, c_ctb_consig, nasct, sexo, e_civ, pai, mae, conju, ocupa, c_spc, natur, t_ser, '
    'l_tra, t_end, inscr_pro, classe, limcred, tolatr, cod_formapag, id_st, inscr_suframa, lei_livre, '
    'dt_ult_verif, codigo, id_transportadora, aviso_protesto, codigo_vend_prep, id_tipo, id_regiao, '
    'i_ban, i_com, obs, repr_nome, repr_ddd, repr_fone, repr_fax, cc1, fornecedor, cliente, '
    'id_ant_forne, suf_cgcpf, num_endereco, email_nfe, alerta, cod_pais, st_especifica, cod_tes, '
    'regra_exclusiva, indicador_ie, cod_pauta '
).strip()
GCLI_COLUMNS = (
    'id_cliente, ativo, pesso, consfinal, cgcpf, suf_cgcpf, inscr, nome, razao, ender, cxpostal, '
    'compl, bairr, id_municipio, cep, e_ender, e_bairr, e_munic, e_estad, e_cep, c_ender, c_bairr, '
    'c_munic, c_estad, c_cep, e_mail, grupo_eco, dt_const, no_reg, dt_reg, hor_descarga, fat_anul, '
    'cap_social, cap_realiz, cap_aberto, con_ac_privado, con_ac_nacional, ramo_ativ, cnae_fiscal, '
    'no_empregados, importa, p_importa, exporta, p_exporta, princ_produ1, princ_produ2, princ_produ3, '
    'perc_vendas1, perc_vendas2, perc_vendas3, n_suframa, www, praca, ceppraca, banc1, banc2, banc3, '
    'agen1, agen2, agen3, nagen1, nagen2, nagen3, ct_nu, ct_se, ci1, ci2, orgex, uf, dtemi, ddd, '
    'telef, fax, data, cod_vendedor, conta, c_dm_nascto, c_fone, con_f, f_dm_nascto, f_fone, c_ctb, '
    'c_ctb_consig, nasct, sexo, e_civ, pai, mae, conju, ocupa, c_spc, natur, t_end, '
    'endereco_anterior, l_tra, end_empresa, bairro_empresa, id_municip_emp, fone_empresa, '
    'dt_admissao, t_ser, renda_mensal, outras_rendas, aluguel, inscr_pro, classe, limcred, tolatr, '
    'lib_cred, cod_formapag, dt_ult_verif, alerta, id_tipo, data_tipo, inscr_suframa, i_ban, i_com, '
    'obs, idxfti, id_transportador, id_redespacho, redespacho_frete, pessoa_aut1, perc_ramo_ativ, '
    'num_endereco, tx_desc_pedido, tx_desc_fatura, e_cnpj, e_num_endereco, obs_redespacho, '
    'pessoa_aut2, pessoa_aut3, cpf_aut1, cpf_aut2, cpf_aut3, email_nfe, cod_pais, cpf_conjuge, '
    'dias_multa, taxa_multa, st_especifica, dt_atual, c_num_endereco, cod_pauta, indicador_ie, '
    'desc_cliente_rede '
).strip()
SIGCOR_TYPES = ['integer', 'smallint', 'smallint', 'smallint', 'varchar(18)', 'varchar(18)', 'varchar(40)', 'varchar(65)', 'varchar(50)', 'integer', 'varchar(25)', 'varchar(20)', 'integer', 'varchar(9)', 'varchar(50)', 'varchar(20)', 'integer', 'varchar(9)', 'varchar(50)', 'varchar(20)', 'integer', 'varchar(9)', 'varchar(80)', 'varchar(30)', 'date', 'varchar(10)', 'date', 'varchar(15)', 'double precision', 'double precision', 'double precision', 'smallint', 'smallint', 'smallint', 'varchar(50)', 'integer', 'integer', 'smallint', 'integer', 'smallint', 'integer', 'varchar(35)', 'varchar(35)', 'varchar(35)', 'smallint', 'smallint', 'smallint', 'varchar(40)', 'integer', 'integer', 'integer', 'varchar(8)', 'varchar(8)', 'varchar(8)', 'varchar(30)', 'varchar(30)', 'varchar(30)', 'integer', 'integer', 'varchar(2)', 'integer', 'varchar(5)', 'varchar(2)', 'date', 'varchar(4)', 'varchar(35)', 'varchar(8)', 'date', 'integer', 'integer', 'integer', 'varchar(25)', 'integer', 'varchar(20)', 'varchar(25)', 'integer', 'varchar(20)', 'integer', 'integer', 'date', 'smallint', 'smallint', 'varchar(40)', 'varchar(40)', 'varchar(40)', 'varchar(30)', 'varchar(10)', 'varchar(20)', 'integer', 'varchar(40)', 'integer', 'varchar(15)', 'varchar(1)', 'numeric(13,2)', 'integer', 'integer', 'smallint', 'varchar(15)', 'varchar(15)', 'date', 'varchar(10)', 'integer', 'smallint', 'integer', 'integer', 'integer', 'text', 'text', 'text', 'varchar(40)', 'varchar(4)', 'varchar(20)', 'varchar(8)', 'varchar(12)', 'varchar(1)', 'varchar(1)', 'integer', 'varchar(3)', 'varchar(20)', 'varchar(80)', 'smallint', 'integer', 'varchar(20)', 'integer', 'varchar(30)', 'smallint', 'integer']
GCLI_TYPES = ['integer', 'smallint', 'smallint', 'smallint', 'varchar(18)', 'varchar(3)', 'varchar(18)', 'varchar(40)', 'varchar(65)', 'varchar(50)', 'integer', 'varchar(40)', 'varchar(20)', 'integer', 'varchar(9)', 'varchar(50)', 'varchar(20)', 'varchar(30)', 'varchar(2)', 'varchar(9)', 'varchar(50)', 'varchar(20)', 'varchar(30)', 'varchar(2)', 'varchar(9)', 'varchar(40)', 'varchar(30)', 'date', 'varchar(10)', 'date', 'varchar(15)', 'numeric(15,2)', 'numeric(15,2)', 'numeric(15,2)', 'smallint', 'smallint', 'smallint', 'varchar(50)', 'integer', 'integer', 'smallint', 'integer', 'smallint', 'integer', 'varchar(35)', 'varchar(35)', 'varchar(35)', 'numeric(7,2)', 'numeric(7,2)', 'numeric(7,2)', 'varchar(10)', 'varchar(40)', 'varchar(40)', 'varchar(9)', 'integer', 'integer', 'integer', 'varchar(8)', 'varchar(8)', 'varchar(8)', 'varchar(30)', 'varchar(30)', 'varchar(30)', 'integer', 'integer', 'varchar(2)', 'integer', 'varchar(5)', 'varchar(2)', 'date', 'varchar(4)', 'varchar(35)', 'varchar(8)', 'date', 'integer', 'varchar(25)', 'integer', 'varchar(20)', 'varchar(25)', 'integer', 'varchar(20)', 'integer', 'integer', 'date', 'smallint', 'smallint', 'varchar(40)', 'varchar(40)', 'varchar(40)', 'varchar(30)', 'varchar(10)', 'varchar(20)', 'integer', 'varchar(60)', 'varchar(40)', 'varchar(50)', 'varchar(40)', 'integer', 'varchar(30)', 'date', 'integer', 'numeric(13,2)', 'numeric(13,2)', 'smallint', 'varchar(15)', 'varchar(2)', 'numeric(13,2)', 'integer', 'smallint', 'integer', 'date', 'smallint', 'integer', 'date', 'varchar(15)', 'text', 'text', 'text', 'varchar(20)', 'integer', 'integer', 'smallint', 'varchar(60)', 'numeric(7,2)', 'varchar(20)', 'numeric(5,2)', 'numeric(5,2)', 'varchar(14)', 'varchar(20)', 'varchar(80)', 'varchar(60)', 'varchar(60)', 'varchar(11)', 'varchar(11)', 'varchar(11)', 'varchar(60)', 'integer', 'varchar(14)', 'integer', 'numeric(7,2)', 'varchar(20)', 'date', 'varchar(20)', 'integer', 'smallint', 'smallint']


def blank_values(types, overrides):
    """Values of a whole declared record, as the program writes one: blank texts,
    zero numbers, no dates, except the columns it fills."""
    out = []
    for col, typ in zip(types[0], types[1]):
        if col in overrides:
            out.append(overrides[col])
        elif typ.startswith(('string', 'cstring')):
            out.append("''")
        elif typ == 'date':
            out.append('NULL')
        else:
            out.append('0')
    return ', '.join(out)


def hub_columns(layout):
    """The column of each field of a hub declaration, in order, as src/hub/hub_tables.h declares them."""
    import re
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
    text = open(os.path.join(root, 'src', 'hub', 'hub_tables.h'), encoding='utf-8').read()
    body = text[text.index('#define ZEV_HUB_%s_FIELDS(F)' % layout):]
    body = body[:body.index('#define', 10)]
    return [name.rstrip('_') for name in re.findall(r'F\(ZEV_\w+(?:\([^)]*\))?, (\w+)\)', body)]


def statements(flavour, today):
    H, E, S, VID = 1, 1, 12, 3          # head company, company, seller code, seller id
    last = today - datetime.timedelta(days=30)
    D = last.strftime('%Y/%m/%d')       # last communication date as the run writes it
    D60 = (last - datetime.timedelta(days=60)).strftime('%Y/%m/%d')
    HIST = (today - datetime.timedelta(days=360)).strftime('%Y/%m/%d')
    TODAY = today.strftime("'%Y-%m-%d'")
    CODES = '1,2,0,1,4,5,0,0,0'
    customers = 'sig.corrent' if flavour == 'sig' else 'orvane.clientes'
    st = []

    def q(name, sql, check=None):
        st.append((name, sql.strip().rstrip(';'), check))

    def at_least(n):
        return lambda rows: len(rows) >= n or 'expected at least %d rows, got %d' % (n, len(rows))

    def exactly(*values):
        return lambda rows: [r[0] for r in rows] == list(values) or 'expected %r, got %r' % (list(values), [r[0] for r in rows])

    # --- connection and validation -----------------------------------------
    q('flavour and version', "SELECT (SELECT schemaname FROM pg_tables WHERE tablename='pedidos' AND schemaname NOT IN ('zevpalm') LIMIT 1), version();",
      lambda rows: (rows[0][0] == flavour and rows[0][1][11:13].strip().isdigit()) or repr(rows))
    q('version', 'SELECT version();', lambda rows: rows[0][0][11:13].strip().isdigit() or rows[0][0])
    q('seller', "SELECT id_vendedor, id_empresa, codigo, ativo, tipo, nome, ender, num_endereco,        bairro, id_municipio, cep, ie, cnpj_cpf, contato, fone, fax,         celular, e_mail, origem_com, taxa_com, taxa_com2, forma_pag, exp_zev,         pontos_instalacao_zev, senha, data, cod_supervisor, taxa_com_super, forma_pag_super,        cod_grupo1, cod_grupo2, cod_grupo3, cod_pauta1, cod_pauta2, cod_pauta3,        desconto_max, com_ven, com_rec, bc_comissao, permitir_flex, desc_pauta_flex,        cod_pauta4, cod_pauta5, cod_pauta6, desc_rateio_com, zev_todos_clientes, permitir_analise_lucro, vl_ped_minimo   FROM gestao.vendedor  WHERE id_empresa=%d AND codigo=%d;" % (H, S),
      lambda rows: (len(rows) == 1 and rows[0][0] == str(VID) and rows[0][3] == '1' and rows[0][22] == '1'
                    and rows[0][24] == '123456' and rows[0][39] == '1') or 'seller 12 of company 1 is not the authorised demo seller')
    q('log start and now', "INSERT INTO gestao.log (   nome_cpd, nome_usuario, operacao, tabela, id, descricao, id_empresa)   VALUES ('ZEV', 'ZEV', 'LOG', 'vendedor', %d, 'Inicio - Completa/ZEV+ 2026.187',%d);\nSELECT now();" % (VID, H),
      at_least(1))
    q('released version', "SELECT valor FROM gestao.zevconfig WHERE id_empresa=%d AND chave='Configuração' AND nome='Versão ZEV Liberada';" % E,
      exactly('0'))

    # --- configuration, company, seller, order types ------------------------
    q('configuration', 'SELECT id_tes_dentro, id_tes_dentro_cf, id_tes_dentro_rv,        id_tes_dentro_cf_rv, id_tes_fora, id_tes_fora_cf, id_tes_fora_rv,         id_tes_fora_cf_rv, preco_com_ipi, dias_bloqueio,        cod_pauta1, cod_pauta2, cod_pauta3, ativar_prod_pauta, preco_padrao,        bloq_preco_pedido, origem_descmax, ativa_rel_com, tp_estoque, bloq_relatorios, bloq_volumes, bloq_frete    FROM gestao.zevcfg  WHERE id_empresa=%d;' % E,
      lambda rows: (len(rows) == 1 and rows[0][9] in ('0', '30')) or 'configuration row missing or odd blocking days')
    q('configuration keys', 'SELECT  chave, nome, valor FROM gestao.zevconfig WHERE id_empresa=%d;' % E, at_least(5))
    q('company', 'SELECT id_empresa, nome, razao_social, endereco, numero, bairro, id_municipio,         estado, cnpj, inscr_estadual, inscr_municipal, fax, email, nome_contato,        dt_bloq_estoque, taxa_juros, fc_juros, serie_nf, numero_nf, arq_mod_nf,         serie_gta, id_portador_padrao, integrado_siscon, cep, tp_amb_nfe,         certificado_digital, serie_nfe, numero_nfe, telefone, complemento,         cod_pais_ibge, nome_pais, cnae_fiscal, moddocfiscal, tipo_certificado,         gs1_prefixo_empresa, gs1_unidade_fabril, gs1_sequencial_sscc,         serie_nf2, numero_nf2, id_matriz, cod_ccusto_estoque, contribuinte_ipi,         pasta_dados, gera_sped_fiscal, crt, tp_imp_danfe   FROM gestao.empresa  WHERE id_empresa=%d;' % E,
      at_least(1))
    def company_scalars(company):
        shared = ["(SELECT coalesce(b.id_empresa_tabcomp,a.id_empresa) FROM gestao.empresa A LEFT OUTER JOIN gestao.tabcomp B ON (b.id_empresa=a.id_empresa AND b.nome_tabcomp='%s') WHERE a.id_empresa=%d)" % (table, company)
                  for table in ('produtos', 'grupos')]
        rates = ' FROM sig.tabdesp WHERE id_empresa=%d AND tab_padrao=1 ORDER BY data DESC LIMIT 1)' % company
        if flavour == 'sig':
            shared += ['EXISTS (SELECT 1' + rates, '(SELECT taxa_fin' + rates, '(SELECT adic_comissao' + rates]
        return 'SELECT ' + ','.join(shared) + ';'
    q('shared tables', company_scalars(2), lambda rows: rows[0][:2] == ['1', '1'] or repr(rows))
    q('company scalars', company_scalars(E),
      lambda rows: flavour != 'sig' or rows[0][2] == 't' or 'no standard financial rate row: %r' % rows)
    q('shared cost table', "SELECT id_empresa_tabcomp FROM gestao.tabcomp WHERE id_empresa=%d AND nome_tabcomp='cstpadrao';" % E)
    q('order types', 'SELECT id_zevtipoped, id_empresa, cod_vendedor, descricao, ativo, cod_tes, cod_tes_nc, id_estlocal   FROM gestao.zevtipoped   WHERE id_empresa=%d AND (cod_vendedor=%d OR cod_vendedor IS NULL);' % (E, S),
      at_least(2))

    # --- downloads -------------------------------------------------------------
    mun = 'SELECT id_municipio, codigo_ibge, codigo_estadual, nome, estado, id_regiao,        cst_frete_m3, populacao, codigo_federal, dt_atual   FROM gestao.municipio '
    q('municipalities', mun, at_least(30))
    q('municipalities (partial)', mun + " WHERE dt_atual>='%s'" % D, at_least(1))
    if flavour == 'sig':
        cli = ('SELECT id_corrent, ativo, pesso, consfinal, cgcpf, inscr, nome, razao,         endereco, cxpostal, compl, bairr, id_municipio, cep, e_ender,         e_bairr, id_municipio_entrega, e_cep, c_ender, c_bairr, id_municipio_cobranca,         c_cep, e_mail, grupo_eco, dt_const, no_reg, dt_reg, hor_descarga,         fat_anul, cap_social, cap_realiz, cap_aberto, con_ac_privado,         con_ac_nacional, ramo_ativ, cod_ativ_ir, no_empregados, importa,         p_importa, exporta, p_exporta, princ_produ1, princ_produ2, princ_produ3,         perc_vendas1, perc_vendas2, perc_vendas3, www, banc1, banc2,         banc3, agen1, agen2, agen3, nagen1, nagen2, nagen3, ct_nu, ct_se,         ci1, ci2, orgex, uf, dtemi, ddd, telef, fax, data, cod_vendedor,         cod_vendedor2, cod_vendedor3, conta, c_dm_nascto, c_fone, con_f,         f_dm_nascto, f_fone, c_ctb, c_ctb_consig, nasct, sexo, e_civ,         pai, mae, conju, ocupa, c_spc, natur, t_ser, l_tra, t_end, inscr_pro,         classe, limcred, tolatr, cod_formapag, id_st, inscr_suframa,         lei_livre, dt_ult_verif, codigo, id_transportadora, aviso_protesto,         codigo_vend_prep, id_tipo, id_regiao, i_ban, i_com, obs, repr_nome,         repr_ddd, repr_fone, repr_fax, cc1, fornecedor, cliente, id_ant_forne,         suf_cgcpf, num_endereco, email_nfe, alerta, cod_pais,         st_especifica, cod_tes, regra_exclusiva, indicador_ie, cod_pauta FROM        sig.corrent')
        q('customers (first run)', cli + ' WHERE %d IN (cod_vendedor,cod_vendedor2,cod_vendedor3)' % S, at_least(100))
        q('customers (partial)', cli + " WHERE dt_atual>='%s'" % D, at_least(1))
        q('customers (total)', cli + " WHERE %d IN (cod_vendedor,cod_vendedor2,cod_vendedor3) OR dt_atual>='%s'" % (S, D), at_least(100))
        soc = 'SELECT a.id_socio, a.id_cliente, a.nome, a.cpf, a.naciona, a.ma_entrada, a.vl_quotas,        a.funcao   FROM gestao.socios A   LEFT OUTER JOIN sig.corrent B ON (a.id_cliente=b.id_corrent)   WHERE %d IN (cod_vendedor,cod_vendedor2,cod_vendedor3)' % S
    else:
        cli = ('SELECT id_cliente, ativo, pesso, consfinal, cgcpf, suf_cgcpf, inscr,         nome, razao, ender, cxpostal, compl, bairr, id_municipio, cep,         e_ender, e_bairr, e_munic, e_estad, e_cep, c_ender, c_bairr,          c_munic, c_estad, c_cep, e_mail, grupo_eco, dt_const, no_reg,          dt_reg, hor_descarga, fat_anul, cap_social, cap_realiz, cap_aberto,          con_ac_privado, con_ac_nacional, ramo_ativ, cnae_fiscal, no_empregados,          importa, p_importa, exporta, p_exporta, princ_produ1, princ_produ2,          princ_produ3, perc_vendas1, perc_vendas2, perc_vendas3, n_suframa,          www, praca, ceppraca, banc1, banc2, banc3, agen1, agen2, agen3,          nagen1, nagen2, nagen3, ct_nu, ct_se, ci1, ci2, orgex, uf, dtemi,          ddd, telef, fax, data, cod_vendedor, conta, c_dm_nascto, c_fone,          con_f, f_dm_nascto, f_fone, c_ctb, c_ctb_consig, nasct, sexo,          e_civ, pai, mae, conju, ocupa, c_spc, natur, t_end, endereco_anterior,          l_tra, end_empresa, bairro_empresa, id_municip_emp, fone_empresa,          dt_admissao, t_ser, renda_mensal, outras_rendas, aluguel, inscr_pro,          classe, limcred, tolatr, lib_cred, cod_formapag, dt_ult_verif,          alerta, id_tipo, data_tipo, inscr_suframa, i_ban, i_com, obs,          idxfti, id_transportador, id_redespacho, redespacho_frete, pessoa_aut1,          perc_ramo_ativ, num_endereco, tx_desc_pedido, tx_desc_fatura,          e_cnpj, e_num_endereco, obs_redespacho, pessoa_aut2, pessoa_aut3,          cpf_aut1, cpf_aut2, cpf_aut3, email_nfe, cod_pais, cpf_conjuge,          dias_multa, taxa_multa, st_especifica, dt_atual, c_num_endereco,        cod_pauta, indicador_ie, desc_cliente_rede   FROM orvane.clientes')
        q('customers (first run)', cli + ' WHERE cod_vendedor=%d' % S, at_least(100))
        q('customers (partial)', cli + " WHERE dt_atual>='%s'" % D, at_least(1))
        q('customers (total)', cli + " WHERE cod_vendedor=%d OR dt_atual>='%s'" % (S, D), at_least(100))
        soc = 'SELECT a.id_socio, a.id_cliente, a.nome, a.cpf, a.naciona, a.ma_entrada, a.vl_quotas,        a.funcao   FROM gestao.socios A   LEFT OUTER JOIN orvane.clientes B ON (a.id_cliente=b.id_cliente)   WHERE b.cod_vendedor=%d' % S
    q('partners', soc, at_least(20))
    q('partners (partial)', soc + " AND b.dt_atual>='%s'" % D)

    if flavour == 'sig':
        E9 = E - 9000 if E > 9000 else E
        orders = ("SELECT b.numero,coalesce(b.data,a.data) as data,a.dtprevent,a.data_emissao,a.situa,a.clien,a.conta,a.cod_vendedor,c.descr,a.total,a.obs,a.tipo,b.num_ped_zev,a.numero,d.numero,d.chave_acesso_nfe,b.situa as sit_ped,null,a.id_pedido   FROM sig.pedidos A      LEFT OUTER JOIN sig.pedidos B ON (a.numer_ped_vinc=b.numero AND a.id_empresa=b.id_empresa AND b.tipo='P')      LEFT OUTER JOIN gestao.formapag C ON (c.id_empresa=%d AND a.cod_formapag=c.codigo)    " % H
                  + "  LEFT OUTER JOIN gestao.nf D ON (a.numero=d.num_entrega AND d.id_empresa=%d)    " % E9
                  + "  WHERE a.id_empresa=%d AND a.tipo='E' AND a.cod_vendedor=%d and b.id_pedido is not null" % (E, S)
                  + " AND coalesce(a.data,b.data)>='%s'" % HIST + ' UNION ALL '
                  + 'SELECT a.numero,a.data,a.dtprevent,a.data_emissao,a.situa,a.clien,a.conta,a.cod_vendedor,b.descr,a.total,a.obs,a.tipo,a.num_ped_zev,null,null,null,null,c.descricao,a.id_pedido '
                  + '  FROM sig.pedidos A '
                  + '  LEFT OUTER JOIN gestao.formapag B ON (b.id_empresa=1 AND a.cod_formapag=b.codigo) '
                  + '  LEFT OUTER JOIN sig.sitpedido C ON (c.id_sitpedido=a.situa) '
                  + "  WHERE a.id_empresa=%d AND a.tipo='P' AND a.cod_vendedor=%d" % (E, S)
                  + " AND (a.situa NOT IN (3,4,5,6) or (a.situa=5 AND a.data>='%s'))" % D60 + '  ORDER BY data;')
        q('back-office orders', orders,
          lambda rows: (len(rows) >= 5 and any(r[11] == 'E' and r[14] and len(r[15]) == 44 for r in rows)
                        and any(r[11] == 'P' for r in rows)) or 'expected open orders and invoiced deliveries')
        q('back-office order volume', 'SELECT sum(a.qtd*b.vol_m3) from sig.peditens A LEFT OUTER JOIN gestao.produto b ON (b.id_erp=(CASE WHEN a.id_varprod>0 THEN a.id_varprod ELSE a.produ END) AND b.id_empresa=%d) WHERE a.id_pedido=1' % H,
          lambda rows: rows[0][0] != '' or 'no volume for order 1')
        ahead = ("SELECT v.id_pedido, sum(a.qtd*b.vol_m3) FROM (SELECT a.id_pedido FROM sig.pedidos A LEFT OUTER JOIN sig.pedidos B ON (a.numer_ped_vinc=b.numero AND a.id_empresa=b.id_empresa AND b.tipo='P')"
                 + " WHERE a.id_empresa=%d AND a.tipo='E' AND a.cod_vendedor=%d and b.id_pedido is not null AND coalesce(a.data,b.data)>='%s'" % (E, S, HIST)
                 + " UNION SELECT a.id_pedido FROM sig.pedidos A WHERE a.id_empresa=%d AND a.tipo='P' AND a.cod_vendedor=%d" % (E, S)
                 + " AND (a.situa NOT IN (3,4,5,6) or (a.situa=5 AND a.data>='%s'))) V" % D60
                 + " LEFT OUTER JOIN sig.peditens A ON (a.id_pedido=v.id_pedido) LEFT OUTER JOIN gestao.produto b ON (b.id_erp=(CASE WHEN a.id_varprod>0 THEN a.id_varprod ELSE a.produ END) AND b.id_empresa=%d) GROUP BY v.id_pedido" % H)
        q('back-office order volumes (read ahead)', ahead,
          lambda rows: (len(rows) >= 5 and any(r[1] != '' for r in rows)) or 'expected the volumes of the orders')
        items = ('SELECT b.numero,CASE WHEN c.id_varprod>0 THEN c.id_varprod ELSE c.produ END,c.obs,c.qtd,CASE WHEN c.total>0 THEN c.descv/c.total*100 ELSE 0 END as tx_desc,c.pruni,a.numero,p.descr_det,a.id_pedido,c.ordem   FROM sig.peditens C    LEFT OUTER JOIN sig.pedidos A ON (a.id_pedido=c.id_pedido)      LEFT OUTER JOIN sig.pedidos B ON (a.numer_ped_vinc=b.numero AND a.id_empresa=b.id_empresa AND b.tipo=\'P\')      LEFT OUTER JOIN gestao.produto P ON (p.id_erp=(CASE WHEN c.id_varprod>0 THEN c.id_varprod ELSE c.produ END) AND p.id_empresa=%d)' % H
                 + "  WHERE a.id_empresa=%d AND a.tipo='E' AND a.cod_vendedor=%d and b.id_pedido is not null" % (E, S)
                 + " AND coalesce(a.data,b.data)>='%s'" % HIST + ' UNION ALL '
                 + ' SELECT a.numero,CASE WHEN c.id_varprod>0 THEN c.id_varprod ELSE c.produ END,c.obs,c.qtd,CASE WHEN c.total>0 THEN c.descv/c.total*100 ELSE 0 END as tx_desc,c.pruni,null,p.descr_det,a.id_pedido,c.ordem  '
                 + '    FROM sig.peditens C    '
                 + '    LEFT OUTER JOIN sig.pedidos A ON (a.id_pedido=c.id_pedido)    '
                 + '   LEFT OUTER JOIN gestao.produto P ON (p.id_erp=(CASE WHEN c.id_varprod>0 THEN c.id_varprod ELSE c.produ END) AND p.id_empresa=%d)' % H
                 + "    WHERE a.id_empresa=%d AND a.tipo='P' AND a.cod_vendedor=%d" % (E, S)
                 + " AND (a.situa NOT IN (3,4,5,6) or (a.situa=5 AND a.data>='%s')) " % D60)
        q('back-office order items', items, lambda rows: (len(rows) >= 10 and all(r[7] for r in rows)) or 'items missing or without product description')
        ctr = ('SELECT numero,docto,deved,emiss,vecto,valor,juros,desp_cobranca,data_baixa,recbt,desco,saldo,judia,bcomis,comis,porta,id_tpcobr   FROM sig.ctr A   WHERE a.id_empresa=%d AND a.cod_vendedor=%d' % (E, S)
               + " AND (a.situacao='A' OR data_baixa>='%s') ORDER BY a.numero,a.vecto;" % HIST)
    else:
        orders = ("SELECT a.numero,a.data,a.previ,a.dtemi,a.situa,a.clien,a.conta,a.cod_vendedor,b.descr,a.total,a.obs,a.tipo,a.num_ped_zev,c.numero,c.chave_acesso_nfe,a.id_pedido   FROM orvane.pedidos A   LEFT OUTER JOIN gestao.formapag B ON (a.id_empresa=b.id_empresa AND a.cod_formapag=b.codigo)   LEFT OUTER JOIN gestao.nf C ON (a.numero=c.num_pedido AND c.id_empresa=%d)    " % H
                  + '  WHERE a.id_empresa=%d AND a.cod_vendedor=%d' % (E, S))
        q('back-office orders', orders + ' ORDER BY a.data',
          lambda rows: (len(rows) >= 10 and any(len(r[14]) == 44 for r in rows)) or 'expected orders, some invoiced')
        q('back-office orders (partial)', orders + " AND (a.dtemi IS NULL OR a.dtemi>='%s' OR a.data>='%s')" % (D, D) + ' ORDER BY a.data', at_least(1))
        q('back-office order items', 'SELECT a.numero,c.produ,c.obs,c.qtd,CASE WHEN c.total>0 THEN c.descv/c.total*100 ELSE 0 END as tx_desc,c.pruni,p.descr_det,a.id_pedido,c.ordem   FROM orvane.peditens C    LEFT OUTER JOIN orvane.pedidos A ON (c.id_pedido=a.id_pedido)   LEFT OUTER JOIN gestao.formapag B ON (a.id_empresa=b.id_empresa AND a.cod_formapag=b.codigo)   LEFT OUTER JOIN gestao.produto P ON (p.id_erp=c.produ AND p.id_empresa=%d)' % H
          + '  WHERE a.id_empresa=%d AND a.cod_vendedor=%d ORDER BY a.data' % (E, S),
          lambda rows: (len(rows) >= 20 and all(r[6] for r in rows)) or 'items missing or without product description')
        ctr = ('SELECT numero,docto,deved,emiss,vecto,valor,juros,despcart,dt_baixa,recbt,desco,saldo,judia,base_comissao,taxa_comissao,porta,cod_carteira   FROM orvane.ctr A   WHERE a.id_empresa=%d AND a.cod_vendedor=%d' % (E, S)
               + ' ORDER BY a.numero,a.vecto;')
        q('receivables (partial)', ctr.replace(' ORDER BY', " AND (a.situacao='A' OR dt_baixa>='%s') ORDER BY" % D), at_least(1))

    def receivables_ok(rows):
        overdue = [r for r in rows if r[8] == '' and r[4] < today.isoformat() and float(r[11]) > 0]
        future = [r for r in rows if r[4] >= today.isoformat() and float(r[11]) > 0]
        paid = [r for r in rows if r[8] != '' and float(r[11]) == 0]
        return (len(overdue) >= 3 and len(future) >= 3 and len(paid) >= 3) or \
            'expected overdue, open and paid titles: %d/%d/%d' % (len(overdue), len(future), len(paid))
    q('receivables', ctr, receivables_ok)

    q('payment methods', 'SELECT id_formapag, id_empresa, codigo, descr, desco, acresc, numparc,        frete, ipi, arred, cobr_ban, integrar_zev, lancar_fila_cf, ativa,        id_carteira, id_portador, forma_pagto_normal, tipo_correntista,        (SELECT (sum(prazo*porpag))/100 FROM gestao.prazopag WHERE id_formapag=a.id_formapag), libera_credito   FROM gestao.formapag A  WHERE id_empresa=%d AND integrar_zev=1' % H,
      lambda rows: (len(rows) >= 5 and any(r[18] and float(r[18]) > 0 for r in rows)) or 'payment methods without average term')

    weights = (",coalesce((SELECT peso FROM sig.pcpperfil WHERE id_empresa=a.id_empresa  AND codigo=a.referencia LIMIT 1),a.peso_metro)"
               ",(SELECT peso_liq FROM sig.pesomed WHERE id_produto=a.id_erp ORDER BY data DESC LIMIT 1)") if flavour == 'sig' else ',0,0'
    products = ('SELECT a.id_erp, a.id_empresa, a.codigo, a.referencia, a.cod_barra,        a.unidade, a.tipo, a.cod_ncm, a.ex_ipi, a.cod_grupo, a.cod_subgrupo, d.cod_st,        a.ativo, a.vl_preco1, a.vol_m3, a.descr_det, a.data_reajuste,         a.vl_preco2, a.vl_preco3, a.peso_liquido, a.peso_bruto, a.qtd_volume, a.taxa_comissao,         c.desc_padrao, c.desc_max, e.aliq_ipi, a.preco_promocional,        f.carac1, f.carac2, f.carac3, f.carac4, f.carac5, a.cod_acess1, a.cod_acess2, a.cod_acess3, a.id_prodvinc, a.classe_abc, a.permite_acessorios,        a.subcategoria,a.qtd_embalagem,e.aliq_pis,e.aliq_cofins,a.grupo_st,a.lote_mul_venda,a.permitir_dif_lote,a.tx_desc_lote '
                + weights + ',desc_ipi_bc' + '  FROM gestao.produto A  '
                + '  LEFT OUTER JOIN gestao.grupo B ON (a.cod_grupo=b.codigo AND b.id_empresa=1) '
                + '  LEFT OUTER JOIN gestao.grupo C ON (a.cod_subgrupo=c.codigo AND c.id_empresa=1) '
                + '  LEFT OUTER JOIN gestao.produto D ON (a.id_erp=d.id_erp AND d.id_empresa=%d) ' % (E if flavour == 'sig' else H)
                + '  LEFT OUTER JOIN gestao.st E ON (e.codigo=d.cod_st AND e.id_empresa=%d) ' % H
                + '  LEFT OUTER JOIN gestao.produto1 F ON (f.id_produto=a.id_produto) '
                + '  WHERE (c.produto_variacao=0 OR a.id_prodvinc>0) AND a.id_empresa=1'
                + '  AND a.lista_pauta=1 AND a.id_erp IS NOT NULL AND a.ativo=1 AND b.int_zev=1 AND c.int_zev=1 ')
    q('products', products + " AND a.tipo IN ('00','04')" + ' ORDER BY a.codigo',
      lambda rows: (len(rows) >= 150 and any(r[35] != '0' for r in rows) and any(r[25] not in ('', '0.00') for r in rows)
                    and all(r[6] in ('00', '04') for r in rows)) or 'products, variants or IPI rates missing')
    q('products (partial)', products + " AND d.dt_atual>='%s'" % D + " AND a.tipo IN ('00','04')" + ' ORDER BY a.codigo', at_least(1))
    pauta_filter = (' AND ( '
                    + ' a.id_erp IN(SELECT DISTINCT CASE WHEN m.id_varprod=0 OR m.id_varprod IS NULL THEN m.id_prod ELSE m.id_varprod END '
                    + '             FROM gestao.pauxpro M '
                    + '             LEFT OUTER JOIN gestao.pauta N ON (m.id_pauta=n.id_pauta) '
                    + '             WHERE n.ativo=1 AND n.codigo IN (%s) ' % CODES
                    + '            ) '
                    + ' or '
                    + ' a.id_erp IN(SELECT DISTINCT CASE WHEN c1.id_varprod=0 OR c1.id_varprod IS NULL THEN c1.id_prod ELSE c1.id_varprod END '
                    + '             FROM ' + customers.ljust(50) + ' as a1 '
                    + '             LEFT OUTER JOIN gestao.pauta b1 ON(b1.codigo=a1.cod_pauta and b1.id_empresa=1) '
                    + '             LEFT OUTER JOIN gestao.pauxpro c1 ON(c1.id_pauta=b1.id_pauta) '
                    + '             WHERE a1.cod_vendedor=%d and b1.pauta_exclusiva_cliente=1 ' % S
                    + '            ) ' + ')')
    q('products (by price list)', products + pauta_filter + ' ORDER BY a.codigo', at_least(100))

    if flavour == 'orvane':
        acc = 'SELECT a.id_acessorio,b.codigo,a.descricao,a.preco,b.nome,a.ativo FROM orvane.acessorio A   LEFT OUTER JOIN gestao.grupo B ON (a.id_subgrupo=b.id_grupo)   WHERE a.id_empresa=%d' % H
        q('accessories', acc + ' ORDER BY a.id_acessorio;', lambda rows: (len(rows) >= 5 and all(r[1] for r in rows)) or 'accessories without subgroup')
        q('accessories (partial)', acc + " AND (a.dt_atual>='%s' OR b.da>='%s')" % (D, D) + ' ORDER BY a.id_acessorio;')
        clause = ' OR codigo IN (SELECT DISTINCT cod_pauta FROM orvane.clientes WHERE cod_vendedor=%d AND cod_pauta>0) )' % S
    else:
        clause = ' OR codigo IN (SELECT DISTINCT cod_pauta FROM sig.corrent WHERE cod_vendedor=%d ) ) ' % S
    pautas = 'SELECT codigo,num_pauta,dt_cadast,descricao,obs,ativo,dt_ini,dt_fim,bc_comissao,bloq_descontos,   vl_pedido1,vl_pedido2,vl_pedido3,vl_pedido4,vl_pedido5,tx_desconto1,tx_desconto2,tx_desconto3,tx_desconto4,tx_desconto5,pauta_exclusiva_cliente    FROM gestao.pauta    WHERE ativo=1 AND (codigo IN (%s)' % CODES + clause
    q('price lists', pautas + ' ORDER BY codigo;', lambda rows: (len(rows) >= 4 and any(r[10] != '0.00' for r in rows)) or 'price lists without tiers')
    q('price lists (partial)', pautas + " AND (dt_atual>='%s')" % D + ' ORDER BY codigo;', at_least(1))
    pxp = 'SELECT b.codigo,a.id_produto,preco1,preco2,preco3,a.bc_comissao,a.id_varprod,a.tp_pauta,a.valor_pauta_icms_st, divisor, tx_comissao, tx_icms FROM gestao.vpauxpro A LEFT OUTER JOIN gestao.pauta B ON (a.id_pauta=b.id_pauta) WHERE b.ativo=1 AND (b.codigo IN (%s)' % CODES + clause
    q('price-list products', pxp + ' ORDER BY b.codigo,a.id_produto;',
      lambda rows: (len(rows) >= 300 and any(r[7] == '1' for r in rows) and any(r[6] != '0' for r in rows)) or 'no promotion or variant rows')
    q('price-list products (partial)', pxp + " AND (a.dt_atual>='%s')" % D + ' ORDER BY b.codigo,a.id_produto;', at_least(1))

    sticms = 'SELECT b.codigo,uf,st_especifica,perc_bc_icms,aliq_icms,modal_bc_icmsst,         aliq_icmsst,somar_icmsst_nf, perc_marg_vl_icmsst, contribuinte_icms, perc_red_bc_icmsst   FROM gestao.sticms A   LEFT OUTER JOIN gestao.st B ON (a.id_st=b.id_st)  WHERE id_empresa=%d AND b.codigo IN (SELECT DISTINCT cod_st FROM gestao.produto WHERE id_empresa=%d)' % (H, E if flavour == 'sig' else H)
    q('ST rates', sticms, lambda rows: (len(rows) >= 100 and {r[9] for r in rows} == {'0', '1'} and len({r[1] for r in rows}) >= 5)
      or 'ST rates should cover several states and both taxpayer classes')
    q('ST rates (partial)', sticms + " AND dt_atual>='%s'" % HIST, at_least(1))

    for tp, expr in (('E', 'd.qtdade-d.qtd_empenhada'), ('P', 'd.qtdade-d.qtd_empenhada-d.qtd_pedidos'), ('Z', '0'), ('', 'd.qtdade')):
        for place, when in (('a.cod_estlocal', ''), ('2', " AND d.data>='%s'" % D)):
            q('stock %s %s' % (tp or 'plain', place), 'SELECT a.id_empresa, a.id_erp, ' + expr + ' '
              + '  FROM gestao.produto A   '
              + '  LEFT OUTER JOIN gestao.grupo B ON (a.cod_grupo=b.codigo AND a.id_empresa=b.id_empresa)  '
              + '  LEFT OUTER JOIN gestao.grupo C ON (a.cod_subgrupo=c.codigo AND a.id_empresa=c.id_empresa)  '
              + '  LEFT OUTER JOIN gestao.estsaldo D ON (a.id_erp=d.id_produto AND d.id_empresa=%d AND %s=d.id_estlocal) ' % (E, place)
              + '  WHERE (c.produto_variacao=0 OR a.id_prodvinc>0) AND a.id_empresa=%d AND a.id_erp IS NOT NULL AND a.lista_pauta=1 AND a.ativo=1 AND b.int_zev=1 AND c.int_zev=1 ' % H
              + when + ' ORDER BY a.id_erp', at_least(1))
    q('costs', 'SELECT a.id_produto,dt_atual_custo,valor FROM ( SELECT A1.id_produto,max(A1.data) as dt_atual_custo   FROM gestao.cstpadrao A1   LEFT OUTER JOIN gestao.produto B1 ON (A1.id_produto=B1.id_erp AND B1.id_empresa=%d) ' % H
      + '  WHERE A1.id_empresa=%d AND B1.tipo IN (\'00\',\'04\') ' % E + '  GROUP BY A1.id_produto ' + ') A '
      + '  LEFT OUTER JOIN gestao.cstpadrao B ON (a.id_produto=b.id_produto AND a.dt_atual_custo=b.data);',
      lambda rows: (len(rows) >= 150 and all(r[2] for r in rows)) or 'costs missing')
    q('freight', 'SELECT a.id_regiao,a.id_mun_carreg,a.dt_atual,vl_custo_m3,vl_custo_kg,tx_frete,c.descricao AS nm_regiao,d.nome,d.estado  FROM (SELECT id_regiao,id_mun_carreg,max(data) as dt_atual    FROM sig.fretexreg    GROUP BY id_regiao,id_mun_carreg) A LEFT OUTER JOIN sig.fretexreg B ON (a.id_regiao=b.id_regiao AND a.id_mun_carreg=b.id_mun_carreg AND a.dt_atual=b.data) LEFT OUTER JOIN sig.regiao C ON (a.id_regiao=c.id_regiao) LEFT OUTER JOIN gestao.municipio D ON (b.id_mun_carreg=d.id_municipio); ',
      lambda rows: (len(rows) >= 10 and all(r[6] and r[7] for r in rows)) or 'freight rows without region or municipality')
    q('flex balance', 'SELECT saldo_flex FROM gestao.flex WHERE id_empresa=%d AND id_vendedor=%d;' % (E, VID), exactly('1250.00'))

    # --- order upload ------------------------------------------------------------
    if flavour == 'sig':
        q('order number', 'SELECT numped_gestao FROM gestao.zevcfg WHERE id_empresa=%d FOR UPDATE;' % E, exactly('5000'))
        q('numbers in use', "SELECT numero FROM sig.pedidos WHERE id_empresa=%d AND tipo='P' AND numero>=5001 ORDER BY numero LIMIT 100;" % E,
          exactly('5001', '5002'))
        q('number taken', 'UPDATE gestao.zevcfg SET numped_gestao=5003 WHERE id_empresa=%d;' % E)
        q('TES by code', 'SELECT id_tes,usar_st_exclusiva,id_empresa FROM gestao.tes WHERE codigo=612 AND id_empresa=%d;' % H,
          lambda rows: (len(rows) == 1 and rows[0][1] == '1') or 'TES 612 with its own ST missing')
        q('TES code', 'SELECT codigo FROM gestao.tes WHERE id_tes=1;', at_least(1))
        q('second seller', 'SELECT cod_vendedor2,com_ven,com_rec   FROM sig.corrent A   LEFT OUTER JOIN gestao.vendedor B ON (a.cod_vendedor2=b.codigo AND b.id_empresa=1)   WHERE id_corrent=(SELECT min(id_corrent) FROM sig.corrent WHERE cod_vendedor2 IS NOT NULL);',
          lambda rows: (len(rows) == 1 and rows[0][1] != '') or 'no customer with a second seller')
        q('order header', "INSERT INTO sig.pedidos(             id_empresa, cod_vendedor, tipo, numero, situa,             data, clien, e_ender, e_num_endereco, e_bairr, e_munic, e_estad, id_mun_entrega,             e_cep, conta, cod_formapag, totpr, ipi, fconta,             frete, total, descp,             descv , com_fat, com_rec ,             obs, prz_con, id_portador,             num_ped_zev,             num_ped_vendedor, cod_vend2, tx_com_vend2, tp_pg_com_vend2,             cod_pauta, id_tes, num_oc,            inf_usuario, ped_flex, obs_entrega, transp, id_local ) VALUES ( "
          "1, 12, 'P', 5003, 91, %s, 1001, 'Rua D''Ávila, 10 \\ fundos', '12', 'Centro', 'Joinville', 'SC', Null, '89201-000', 'Ana', 3, 1234.5678, 61.73, 3, 0, 1296.3, 2.5, 0, 5, 0, 'Obs; com ponto e vírgula', 0, 1, '000012.A.00000123', '00000123/ZEV+', 21, 1.5, 'F', 1, 1, '', 1, 1, 'Entregar pela manhã', Null, 1);" % TODAY)
        q('order id', "select currval('sig.pedidos_id_pedido_seq');",
          lambda rows: int(rows[0][0]) > 42 or 'the order sequence did not continue after the demo orders')
        q('exclusive ST', 'SELECT cod_st_exclusivo FROM gestao.stxtes WHERE id_empresa=1 AND cod_tes=612 AND cod_st=10;', exactly('60'))
        q('ST id', 'SELECT id_st FROM gestao.st WHERE id_empresa=%d AND codigo=60;' % H, at_least(1))
        q('linked product sizes', 'SELECT largura,altura,id_acabamento,id_vidro,id_vista,l1,l2,l3,l4,h1,h2,h3,h4 FROM gestao.produto A WHERE id_erp=(SELECT min(id_erp) FROM gestao.produto WHERE id_prodvinc>0) AND id_empresa=%d;' % H,
          lambda rows: (len(rows) == 1 and rows[0][2] != '0') or 'variant without finish')
        q('bar product finish', 'SELECT id_acabamento FROM gestao.produto A WHERE id_erp=(SELECT min(id_erp) FROM gestao.produto WHERE subcategoria=1) AND id_empresa=%d;' % H, at_least(1))
        q('order item', "INSERT INTO sig.peditens(             id_pedido, ordem, produ, qtd, unidade, pruni, descp, descv, num_oc, item_oc,             ipi, total, comis, obs, status, id_st, preco_ipi, qtd_pecas, comprimento,              largura,altura,id_acabamento,id_vidro,id_vista,l1,l2,l3,l4,h1,h2,h3,h4,id_varprod, pr_pauta_liq, vl_flex, preco_pauta, und_estoque)     VALUES ("
          "currval('sig.pedidos_id_pedido_seq'), 1, 100001, 12.5, 'BR0950', 10.1234, 2.5, 3.16, 'OC-77', 1, 6.15, 123.45, (5.00 * COALESCE((SELECT tx_bc_comissao FROM gestao.bccomissao WHERE id_empresa=1 AND grupo='PADRAO' AND 97.53 BETWEEN tx_var_preco1 AND tx_var_preco2 ORDER BY faixa LIMIT 1),100) / 100), 'Item com aspas '' e barra \\', 0, 9, 0, 12, 950, 25, 25, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100001, 10.5, 1.25, 10.9, 'BR0950');")
        q('item id', "select currval('sig.peditens_id_peditem_seq');", lambda rows: int(rows[0][0]) > 100 or 'item sequence did not continue')
        q('item commission', "SELECT comis FROM sig.peditens WHERE id_peditem=currval('sig.peditens_id_peditem_seq')", exactly('4.50'))
        q('item accessory', "INSERT INTO sig.pedacessorio(   id_peditem, id_acessorio, valor)   VALUES (currval('sig.peditens_id_peditem_seq'), 3, 19.9);")
        q('order flex', "SELECT sum(vl_flex) FROM sig.peditens WHERE id_pedido=currval('sig.pedidos_id_pedido_seq');", exactly('1.25'))
        q('order log', "INSERT INTO gestao.log(   nome_cpd, nome_usuario, operacao, tabela, id, descricao, id_empresa)   VALUES ('ZEV', 'ZEV', 'INC', 'pedido', 43, '5003/ZEV+ 2026.187/Flex: 1/1.25/1250.00/Dt:01/03/2026',1);")
        # customer upload
        q('next customer id', 'select max(id_corrent) from sig.corrent;', exactly('1300'))
        over = {'id_corrent': '1301', 'ativo': '9', 'pesso': '1', 'cgcpf': "'11.222.333/0001-81'", 'razao': "'Nova Loja D''Ávila Ltda'",
                'cod_vendedor': '12', 'cod_pais': '1058', 'id_municipio': '1', 'limcred': '1500.5', 'fat_anul': '1234567.89',
                'i_ban': "'" + 'x' * 3999 + "'", 'id_regiao': 'NULL', 'id_transportadora': 'NULL', 'id_municipio_entrega': 'NULL',
                'id_municipio_cobranca': 'NULL', 'id_ant_forne': 'NULL', 'perc_vendas1': '40'}
        q('customer insert', 'INSERT INTO sig.corrent (%s) VALUES (%s);' % (SIGCOR_COLUMNS, blank_values((SIGCOR_COLUMNS.split(', '), SIGCOR_TYPES), over)))
        q('customer log', "INSERT INTO gestao.log(   nome_cpd, nome_usuario, operacao, tabela, id, descricao, id_empresa)   VALUES ('ZEV', 'ZEV', 'INC', 'correntistas', 1301,'ZEV+ 2026.187',1);")
        new_customer = 1301
    else:
        q('order number', 'SELECT numped_gestao FROM gestao.zevcfg WHERE id_empresa=%d FOR UPDATE;' % E, exactly('7500'))
        q('numbers in use', 'SELECT numero FROM orvane.pedidos WHERE id_empresa=%d AND numero>=7501 ORDER BY numero LIMIT 100;' % E,
          exactly('7501', '7502'))
        q('number taken', 'UPDATE gestao.zevcfg SET numped_gestao=7503 WHERE id_empresa=%d;' % E)
        q('day number', 'SELECT MAX(numero_dia) FROM orvane.pedidos WHERE id_empresa=%d AND data=%s;' % (E, TODAY))
        q('order header', 'INSERT INTO orvane.pedidos(             id_empresa, cod_vendedor, numero, situa, dtemi, id_estlocal,             data, clien, e_ender, e_num_endereco , e_bairr, e_munic, e_estad,             e_cep, conta, cod_formapag, totpr, ipi, fconta,             frete, total, id_tipov, ped_v, descp, descp2,             descp3, descp4, descv , acrep , acrev , comis ,             v_ent, v_fin, avist, obs, prz_con,             transp, redesp, taxa_frete, num_ped_zev,             numero_dia,forma_pag_com, tipo, num_client_vend,             cod_supervisor, taxa_com_super, forma_pag_com_super, num_pauta,             inf_usuario, ped_flex, desc_cliente_rede  ) VALUES ( '
          "1, 12, 7503, 3, %s,2, %s, 1001, 'Rua D''Ávila \\ 10', '12', 'Centro', 'Joinville', 'SC', '89201-000', 'Ana', 3, 1234.5678, 61.73, 3, 0, 1296.3, 1, 0, 2.5, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 'Obs; teste', 0, 0, 0, 0, '000012.A.00000123', 1, 'F', 'N', '00000123/ZEV+',3, 1, 'F', 'TAB-SUL-01', 1, 1, 0);" % (TODAY, TODAY))
        q('order id', "select currval('orvane.pedidos_id_pedido_seq');",
          lambda rows: int(rows[0][0]) > 42 or 'the order sequence did not continue after the demo orders')
        q('bonus TES', 'SELECT id_tes FROM orvane.tes WHERE tipo_zev=2 AND tes_valida_cons_final=1;', exactly('10'))
        q('ST by group', "SELECT id_st   FROM gestao.grupost A   LEFT OUTER JOIN gestao.tabcomp B ON (b.nome_tabcomp='grupost' AND a.id_empresa=b.id_empresa_tabcomp)   WHERE grupo_st='TINTAS' AND id_tes=1 AND 2 IN (a.id_empresa,b.id_empresa);",
          at_least(1))
        q('ST id', 'SELECT id_st FROM gestao.st WHERE id_empresa=%d AND codigo=10;' % H, at_least(1))
        q('order item', 'INSERT INTO orvane.peditens(             id_pedido, ordem, produ, qtd, pruni, descp, descv, num_oc, item_oc,             ipi, total, comis, obs, custo, status, valor_produto, valor_acessorios, id_tes, id_st, preco_com_ipi, pr_pauta_liq, vl_flex, preco_pauta)    VALUES ('
          "currval('orvane.pedidos_id_pedido_seq'), 1, 100001, 12.5, 10.1234, 2.5, 3.16, 'OC-77', 1, 6.15, 123.45, 5, 'Item '' \\', 61.2, 0, 10.1234, 0, 1, 5, 0, 10.5, 1.25, 10.9);")
        q('item id', "select currval('orvane.peditens_id_peditens_seq');", lambda rows: int(rows[0][0]) > 100 or 'item sequence did not continue')
        q('item accessory', "INSERT INTO orvane.pedacessorio(   id_peditem, id_acessorio, valor)   VALUES (currval('orvane.peditens_id_peditens_seq'), 3, 19.9);")
        q('stock movement', "INSERT INTO gestao.estmovto(             id_empresa, id_estlocal, id_produto, variante, validade,              docto_natureza, docto_tipo, docto_serie, docto_numero, data,              historico, tipo, qtdade, valor, vl_ajuste, operador,              status, origem_prefixo, origem_id, origem_ordem, origem_seq)     VALUES (1, 2, 100001, '', '',              'I', '', '', '', %s,              'Pedido # 7503', 'S', 12.5, 0, 0, 'ZEV',              1, 'PE', 43, 1, 0);" % TODAY)
        q('order log', "INSERT INTO gestao.log(   nome_cpd, nome_usuario, operacao, tabela, id, descricao)   VALUES ('ZEV', 'ZEV', 'INC', 'pedido', 43, '7503/ZEV+ 2026.187/Dt:01/03/2026');")
        # customer upload
        q('customer id draw', "SELECT NEXTVAL('orvane.clientes_id_cliente_seq');",
          lambda rows: 1300 < int(rows[0][0]) < 900000 or 'customer sequence at %s' % rows[0][0])
        q('customer id free', "SELECT id_cliente FROM orvane.clientes WHERE id_cliente=currval('orvane.clientes_id_cliente_seq')",
          lambda rows: not rows or 'the drawn customer id is taken')
        over = {'id_cliente': "currval('orvane.clientes_id_cliente_seq')", 'ativo': '1', 'pesso': '2', 'cgcpf': "'111.444.777-35'",
                'razao': "'José D''Ávila'", 'cod_vendedor': '12', 'cod_pais': '1058', 'id_municipio': '1',
                'limcred': '1500.5', 'cap_realiz': '1000.55', 'data_tipo': TODAY, 'i_ban': "'" + 'x' * 2047 + "'", 'perc_vendas1': '33.33'}
        q('customer insert', 'INSERT INTO orvane.clientes (%s) VALUES (%s);' % (GCLI_COLUMNS, blank_values((GCLI_COLUMNS.split(', '), GCLI_TYPES), over)))
        q('customer log', "INSERT INTO gestao.log(   nome_cpd, nome_usuario, operacao, tabela, id, descricao)   VALUES ('ZEV', 'ZEV', 'INC', 'clientes', 1301,'ZEV+ 2026.187');")
        new_customer = "currval('orvane.clientes_id_cliente_seq')"
    q('partner insert', "INSERT INTO gestao.socios (id_cliente, nome, cpf, naciona, ma_entrada, vl_quotas, funcao) VALUES (%s, 'Maria D''Ávila', '529.982.247-25', 'Brasileira', '2020-05-01', 1000.5, 'Sócio-administrador');" % new_customer)
    q('partner id', "SELECT id_socio FROM gestao.socios WHERE cpf='529.982.247-25'",
      lambda rows: (len(rows) == 1 and int(rows[0][0]) > 20) or 'partner id not given by the server after the demo partners')
    q('uploaded customer is partial news', cli + " WHERE dt_atual>='%s' AND cgcpf IN ('11.222.333/0001-81','111.444.777-35')" % D, at_least(1))

    # --- order import (orvane) ----------------------------------------------------
    if flavour == 'orvane':
        for label, names in (('field names', GPED_FIELDS), ('column names', GPED_COLUMNS)):
            q('import orders by ' + label, 'SELECT ' + names + " FROM orvane.pedidos WHERE id_empresa=1 AND situa=2 AND coalesce(num_ped_zev,'') NOT LIKE 'ZEV#%' ORDER BY numero;",
              lambda rows: (len(rows) >= 2 and any(r[7] == '900123' for r in rows)) or 'expected orders to import, one for customer 900123')
        q('import items', 'SELECT ' + GPEDI_FIELDS + " FROM orvane.peditens WHERE id_pedido=(SELECT min(id_pedido) FROM orvane.pedidos WHERE situa=2 AND num_ped_zev NOT LIKE 'ZEV#%') ORDER BY ordem; ",
          at_least(1))
        q('import customer', 'SELECT ' + GCLI_IMPORT + ' FROM orvane.clientes WHERE id_cliente=900123', at_least(1))
        q('import log', "INSERT INTO gestao.log(   nome_cpd, nome_usuario, operacao, tabela, id, descricao)   VALUES ('ZEV', 'ZEV', 'LOG', 'pedido', 21, 'Importação ZEV # 1');")
        q('import mark', "UPDATE orvane.pedidos SET num_ped_zev='ZEV#1',num_client_vend='ZEV # 1' WHERE id_pedido=(SELECT min(id_pedido) FROM orvane.pedidos WHERE situa=2 AND num_ped_zev NOT LIKE 'ZEV#%');")

    # --- a hub's integration (orvane) --------------------------------------------
    if flavour == 'orvane':
        q('hub customer numbers', "SELECT CASE WHEN nextval('orvane.clientes_id_cliente_seq') < 950000 THEN setval('orvane.clientes_id_cliente_seq', 950000, true) ELSE 0 END;",
          at_least(1))
        q('hub export groups', 'CREATE TEMP TABLE tmpgrupo AS (SELECT * FROM expsig.grupo);')
        q('hub export', 'SELECT ' + ', '.join('A.' + c for c in hub_columns('PRODUTO')) + ' FROM expsig.produto A   LEFT OUTER JOIN tmpgrupo B ON (a.cod_grupo=b.codigo AND a.id_empresa=b.id_empresa)   LEFT OUTER JOIN tmpgrupo C ON (a.cod_subgrupo=c.codigo AND a.id_empresa=c.id_empresa)   WHERE a.id_empresa=1  AND a.lista_pauta=1 AND a.id_erp IS NOT NULL AND a.ativo=1 AND b.int_zev=1 AND c.int_zev=1;',
          at_least(10))
        q('hub export groups dropped', 'DROP TABLE tmpgrupo;')
        q('hub central product', 'SELECT id_produto FROM gestao.produto WHERE id_erp=1001 AND id_empresa=1 FOR UPDATE;')
        q('hub unit', "SELECT id_unidade FROM gestao.unidade WHERE upper(unidade)=upper('UN') AND id_empresa=1;")
        q('hub price list renumbered', 'SELECT id_pauta FROM gestao.pauta WHERE codigo=1 AND id_pauta<>999 FOR UPDATE;', at_least(1))
        q('hub price list items', 'DELETE FROM gestao.pauxpro WHERE id_pauta=999;')
        q('hub price list moved', 'UPDATE gestao.pauta SET id_pauta=999 WHERE id_pauta=998;')
        for seq, table, col in (('gestao.pauta_id_pauta_seq', 'gestao.pauta', 'id_pauta'),
                                ('gestao.formapag_id_formapag_seq', 'gestao.formapag', 'id_formapag'),
                                ('gestao.municipio_id_municipio_seq', 'gestao.municipio', 'id_municipio')):
            q('hub %s sequence' % table, "SELECT setval('%s', GREATEST(999, (SELECT last_value FROM %s)));" % (seq, seq), at_least(1))
        q('hub payment method', 'SELECT id_formapag FROM gestao.formapag WHERE codigo=1 AND id_empresa=1 AND id_formapag<>999 FOR UPDATE;', at_least(1))
        q('hub customers to renumber', 'SELECT id_cliente, cgcpf, suf_cgcpf, razao FROM orvane.clientes WHERE id_cliente>90000;', at_least(1))
        q('hub customer renumbered', 'UPDATE gestao.socios    SET id_cliente=77 WHERE id_cliente=900123;')
        q('hub import lock', "SELECT coalesce(num_ped_zev,'') || '.' FROM orvane.pedidos WHERE id_pedido=(SELECT min(id_pedido) FROM orvane.pedidos) FOR UPDATE;",
          at_least(1))

    q('log end', "INSERT INTO gestao.log (   nome_cpd, nome_usuario, operacao, tabela, id, descricao, id_empresa)   VALUES ('ZEV', 'ZEV', 'LOG', 'vendedor', %d, 'Sucesso - Completa/1 Pedido(s)/ZEV+ 2026.187',%d);" % (VID, H))
    return st


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ('sig', 'orvane'):
        print(__doc__, file=sys.stderr)
        return 2
    flavour, database = sys.argv[1], sys.argv[2]
    env = dict(os.environ)
    env.update(PGHOST=env['ZEV_CENTRAL_HOST'], PGPORT=env['ZEV_CENTRAL_PORT'], PGUSER=env['ZEV_CENTRAL_USER'],
               PGPASSWORD=env['ZEV_CENTRAL_PASSWORD'], PGDATABASE=database, PGCLIENTENCODING='UTF8')
    env.pop('PGPASSFILE', None)
    today = datetime.date.today()
    st = statements(flavour, today)
    script = ['\\set ON_ERROR_STOP 1', 'BEGIN;']
    for i, (name, sql, check) in enumerate(st):
        script.append("\\echo '@@%d'" % i)
        script.append(sql + ';')
    script.append('ROLLBACK;')
    proc = subprocess.run(['psql', '-X', '-q', '-A', '-t', '-F', FS, '-f', '-'], input='\n'.join(script),
                          env=env, capture_output=True, text=True)
    chunks = {}
    current = None
    for line in proc.stdout.split('\n'):
        if line.startswith('@@'):
            current = int(line[2:])
            chunks[current] = []
        elif current is not None and line != '':
            chunks[current].append(line.split(FS))
    failures = []
    if proc.returncode != 0:
        last = max(chunks) if chunks else 0
        failures.append('%s: %s' % (st[last][0], proc.stderr.strip()))
    for i, (name, sql, check) in enumerate(st):
        if i not in chunks or check is None or (proc.returncode != 0 and i == max(chunks)):
            continue
        verdict = check(chunks[i])
        if verdict is not True:
            failures.append('%s: %s' % (name, verdict))
    ran = len(chunks) - (1 if proc.returncode != 0 else 0)
    if failures:
        for f in failures:
            print('FALHA [%s] %s' % (flavour, f))
        return 1
    print('%s: %d comandos do ZEV+ conferidos' % (flavour, ran))
    return 0


if __name__ == '__main__':
    sys.exit(main())
