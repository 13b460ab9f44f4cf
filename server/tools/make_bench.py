#!/usr/bin/env python3
"""Data of the benchmark database of the communication run (flavour "sig").

Writes SQL with COPY blocks that psql loads into a database created with the
sig schema and no demo data:

    scripts/central-db createdb zb_sig --flavour sig
    python3 server/tools/make_bench.py -o bench.sql
    scripts/central-db load zb_sig bench.sql

Company 1, seller 12 (password 123456, authorised, flex and profit analysis
on), 5,570 municipalities, 100,000 customers of seller 12, 50,000 products in
10 price lists (500,000 price-list rows), stock, costs, 50,000 open
receivables and 20,000 back-office orders with 100,000 items.

Standard library only, fixed seed: the output is always the same. Every
dt_atual lies in the past, so a "Parcial" run right after a "Total" one finds
nothing changed; the dates of orders and receivables are moved at load time
so that they stay within the last months whatever the day.
"""

import argparse
import datetime
import random
import sys

SEED = 20261213
COMPANY = 1
SELLER = 12
SELLER_ID = 1
CUSTOMERS = 100_000
PRODUCTS = 50_000
PRICE_LISTS = 10
MUNICIPALITIES = 5_570
RECEIVABLES = 50_000
ORDERS = 20_000
ITEMS_PER_ORDER = 5
DELIVERIES = 4_000  # of the ORDERS, tipo 'E', each linked to a sales order
REGIONS = 20

PAST = '2025-01-02'  # every dt_atual and stock date
BASE = '2026-06-30'  # order and receivable dates are written relative to it

UFS = [('AC', 12, '68'), ('AL', 27, '82'), ('AP', 16, '96'), ('AM', 13, '92'), ('BA', 29, '71'),
       ('CE', 23, '85'), ('DF', 53, '61'), ('ES', 32, '27'), ('GO', 52, '62'), ('MA', 21, '98'),
       ('MT', 51, '65'), ('MS', 50, '67'), ('MG', 31, '31'), ('PA', 15, '91'), ('PB', 25, '83'),
       ('PR', 41, '41'), ('PE', 26, '81'), ('PI', 22, '86'), ('RJ', 33, '21'), ('RN', 24, '84'),
       ('RS', 43, '51'), ('RO', 11, '69'), ('RR', 14, '95'), ('SC', 42, '47'), ('SP', 35, '11'),
       ('SE', 28, '79'), ('TO', 17, '63')]

TOWN_A = ['São', 'Santa', 'Nova', 'Porto', 'Campo', 'Monte', 'Vila', 'Rio', 'Bom', 'Lagoa', 'Barra',
          'Serra', 'Alto', 'Ponte', 'Águas', 'Três']
TOWN_B = ['José', 'Maria', 'Esperança', 'Alegre', 'Verde', 'Grande', 'Bonito', 'Claro', 'Azul',
          'Jardim', 'Paraíso', 'Formoso', 'Branco', 'Redondo', 'do Sul', 'da Serra', 'dos Campos',
          'do Norte', "d'Oeste", 'Conceição']
FIRST = ['Ana', 'Bruno', 'Carla', 'Diego', 'Elaine', 'Fábio', 'Gisele', 'Hélio', 'Íris', 'João',
         'Karina', 'Luís', 'Márcia', 'Nélson', 'Otávio', 'Patrícia', 'Rafael', 'Sônia', 'Tiago', 'Vânia']
LAST = ['Silva', 'Souza', 'Oliveira', 'Pereira', 'Lima', 'Carvalho', 'Ferreira', 'Rodrigues',
        'Almeida', 'Costa', 'Gomes', 'Martins', 'Araújo', 'Melo', 'Barbosa', 'Ribeiro', 'Conceição',
        "D'Ávila", 'Nogueira', 'Teixeira']
TRADE = ['Materiais de Construção', 'Ferragens', 'Tintas', 'Madeireira', 'Elétrica', 'Hidráulica',
         'Comercial', 'Distribuidora', 'Casa', 'Armazém', 'Depósito', 'Mercado']
SUFFIX = ['Ltda', 'Ltda ME', 'S.A.', 'EIRELI', 'Ltda EPP']
STREETS = ['Rua XV de Novembro', 'Avenida Brasil', 'Rua das Palmeiras', 'Rua Sete de Setembro',
           'Avenida Getúlio Vargas', 'Rua Padre Anchieta', 'Rua Dona Francisca', 'Rodovia BR-101',
           'Rua Itajaí', 'Avenida Beira-Mar']
HOODS = ['Centro', 'Jardim América', 'Vila Nova', 'Industrial', 'São João', 'Glória', 'Fátima',
         'Boa Vista', 'Santo Antônio', 'Aventureiro']
ITEMS = ['Parafuso', 'Porca', 'Arruela', 'Bucha', 'Prego', 'Dobradiça', 'Fechadura', 'Tinta', 'Massa',
         'Cimento', 'Tubo', 'Conexão', 'Registro', 'Cabo', 'Disjuntor', 'Tomada', 'Lâmpada', 'Telha',
         'Chapa', 'Perfil']
KINDS = ['Sextavado', 'Zincado', 'Galvanizado', 'Inox', 'Acrílica', 'Látex', 'PVC', 'Flexível',
         'Reforçado', 'Branco', 'Preto', 'Cromado', "d'Água", 'Térmico', 'Bipolar']
UNITS = ['UN', 'CX', 'PC', 'KG', 'M', 'LT', 'GL', 'SC']


def cnpj(base):
    """A CNPJ with its check digits: '12.345.678/0001-95'."""
    d = [int(c) for c in '%08d0001' % base]
    for weights in ([5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2], [6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]):
        r = sum(a * b for a, b in zip(d, weights)) % 11
        d.append(0 if r < 2 else 11 - r)
    s = ''.join(map(str, d))
    return '%s.%s.%s/%s-%s' % (s[0:2], s[2:5], s[5:8], s[8:12], s[12:14])


def cpf(base):
    """A CPF with its check digits: '123.456.789-09'."""
    d = [int(c) for c in '%09d' % base]
    for n in (10, 11):
        r = sum(a * b for a, b in zip(d, range(n, 1, -1))) * 10 % 11
        d.append(0 if r == 10 else r)
    s = ''.join(map(str, d))
    return '%s.%s.%s-%s' % (s[0:3], s[3:6], s[6:9], s[9:11])


def ean13(base):
    digits = '789%09d' % base
    total = sum(int(c) * (3 if i % 2 else 1) for i, c in enumerate(digits))
    return digits + str((10 - total % 10) % 10)


def text(v):
    """A value in COPY's text format."""
    if v is None:
        return '\\N'
    s = v if isinstance(v, str) else str(v)
    return s.replace('\\', '\\\\').replace('\t', '\\t').replace('\n', '\\n').replace('\r', '\\r')


class Writer:
    def __init__(self, out):
        self.out = out
        self.tables = []

    def sql(self, s):
        self.out.write(s + '\n')

    def copy(self, table, columns, rows):
        if table not in self.tables:
            self.tables.append(table)
        self.out.write('COPY %s (%s) FROM stdin;\n' % (table, ', '.join(columns)))
        w = self.out.write
        for row in rows:
            w('\t'.join(text(v) for v in row))
            w('\n')
        w('\\.\n')


def money(rng, lo, hi, places=2):
    return ('%.' + str(places) + 'f') % rng.uniform(lo, hi)


def day(offset):
    """A date `offset` days after BASE, as SQL moves it at load time."""
    return (datetime.date.fromisoformat(BASE) + datetime.timedelta(days=offset)).isoformat()


def generate(out):
    rng = random.Random(SEED)
    w = Writer(out)
    w.sql('-- ZEV+ benchmark database (flavour sig), written by server/tools/make_bench.py; do not edit.')
    w.sql("SET client_encoding = 'UTF8';")
    w.sql('BEGIN;')
    triggered = ['gestao.produto', 'gestao.sticms', 'gestao.pauta', 'gestao.pauxpro', 'gestao.vpauxpro',
                 'gestao.formapag', 'gestao.municipio', 'sig.corrent']
    # The rows carry their own dt_atual; the triggers that would set it are off while loading.
    for t in triggered:
        w.sql('ALTER TABLE %s DISABLE TRIGGER USER;' % t)

    # --- company, configuration, seller
    w.copy('gestao.empresa', ['id_empresa', 'nome', 'razao_social', 'endereco', 'numero', 'bairro', 'id_municipio',
                              'estado', 'cnpj', 'inscr_estadual', 'email', 'cep', 'telefone', 'id_matriz',
                              'id_portador_padrao', 'crt'],
           [(COMPANY, 'Bench', 'Distribuidora Bench Ltda', 'Rua Dona Francisca', 8300, 'Distrito Industrial', 1,
             'SC', cnpj(99669104), '251.251.020', 'comercial@bench.example', 89219600, 4734612200, 0, 1, 3)])
    w.copy('gestao.zevcfg', ['id_empresa', 'numped_gestao', 'id_tes_dentro', 'id_tes_dentro_cf', 'id_tes_dentro_rv',
                             'id_tes_dentro_cf_rv', 'id_tes_fora', 'id_tes_fora_cf', 'id_tes_fora_rv',
                             'id_tes_fora_cf_rv', 'dias_bloqueio', 'cod_pauta1', 'cod_pauta2', 'cod_pauta3',
                             'ativar_prod_pauta', 'preco_padrao', 'origem_descmax', 'ativa_rel_com', 'tp_estoque'],
           [(COMPANY, 0, 1, 2, 5, 6, 3, 4, 7, 8, 30, 1, 2, 3, 0, 0, 'A', 1, 'E')])
    w.copy('gestao.zevconfig', ['id_empresa', 'chave', 'nome', 'valor'],
           [(COMPANY, 'Configuração', 'Versão ZEV Liberada', '0'),
            (COMPANY, 'Configuração', 'Dias Bloqueio Comunicação', '30')])
    w.copy('gestao.zevtipoped', ['id_zevtipoped', 'id_empresa', 'cod_vendedor', 'descricao', 'ativo', 'cod_tes',
                                 'cod_tes_nc', 'id_estlocal'],
           [(1, COMPANY, None, 'Venda', 1, 1, 2, 1), (2, COMPANY, SELLER, 'Bonificação', 1, 3, 4, 1)])
    w.copy('gestao.vendedor', ['id_vendedor', 'id_empresa', 'codigo', 'ativo', 'tipo', 'nome', 'ender', 'num_endereco',
                               'bairro', 'id_municipio', 'cep', 'ie', 'cnpj_cpf', 'contato', 'fone', 'e_mail',
                               'taxa_com', 'forma_pag', 'exp_zev', 'pontos_instalacao_zev', 'senha', 'data',
                               'cod_pauta1', 'cod_pauta2', 'cod_pauta3', 'cod_pauta4', 'cod_pauta5', 'cod_pauta6',
                               'desconto_max', 'com_ven', 'com_rec', 'bc_comissao', 'permitir_flex',
                               'zev_todos_clientes', 'permitir_analise_lucro', 'vl_ped_minimo'],
           [(SELLER_ID, COMPANY, SELLER, 1, 2, 'Carlos Eduardo Martins', 'Rua das Palmeiras', '1009', 'Garcia', 5,
             '89010-304', 'ISENTO', cnpj(99444809), 'Carlos', '(47) 3825-7879', 'carlos@repr.example', '5.00', 'F',
             1, 2, '123456', '2018-06-10', 4, 5, 6, 7, 8, 9, '10.00', '4.00', '1.00', '', 1, 0, 1, '300.00')])
    w.sql("SELECT setval('gestao.vendedor_id_vendedor_seq', %d);" % SELLER_ID)
    w.copy('gestao.flex', ['id_empresa', 'id_vendedor', 'saldo_flex'], [(COMPANY, SELLER_ID, '1250.00')])
    w.copy('sig.tabdesp', ['id_empresa', 'data', 'tab_padrao', 'taxa_fin', 'adic_comissao'],
           [(COMPANY, '2026-01-01', 1, '1.50', 0)])
    w.copy('sig.sitpedido', ['id_sitpedido', 'descricao'],
           [(1, 'Aberto'), (2, 'Liberado'), (3, 'Cancelado'), (4, 'Bloqueado'), (5, 'Faturado'),
            (6, 'Encerrado'), (91, 'Recebido do ZEV')])

    # --- municipalities and freight
    towns = []
    for i in range(1, MUNICIPALITIES + 1):
        uf, code, _ = UFS[i % len(UFS)]
        name = '%s %s' % (TOWN_A[i % len(TOWN_A)], TOWN_B[(i // len(TOWN_A)) % len(TOWN_B)])
        if i > len(TOWN_A) * len(TOWN_B):
            name += ' %d' % (i // (len(TOWN_A) * len(TOWN_B)) + 1)
        towns.append((i, code * 100000 + i, i, name, uf, 1 + i % REGIONS, money(rng, 20, 90),
                      rng.randint(2000, 900000), i, PAST))
    w.copy('gestao.municipio', ['id_municipio', 'codigo_ibge', 'codigo_estadual', 'nome', 'estado', 'id_regiao',
                                'cst_frete_m3', 'populacao', 'codigo_federal', 'dt_atual'], towns)
    w.sql("SELECT setval('gestao.municipio_id_municipio_seq', %d);" % MUNICIPALITIES)
    w.copy('sig.regiao', ['id_regiao', 'descricao'], [(r, 'Região %02d' % r) for r in range(1, REGIONS + 1)])
    freight = []
    for r in range(1, REGIONS + 1):
        for m in range(1, 6):
            for k, when in enumerate(('2026-01-05', '2026-03-05', '2026-05-05')):
                freight.append((r, m * 7, when, money(rng, 30, 120, 6), money(rng, 0.05, 0.9, 6), money(rng, 1, 6)))
    w.copy('sig.fretexreg', ['id_regiao', 'id_mun_carreg', 'data', 'vl_custo_m3', 'vl_custo_kg', 'tx_frete'], freight)

    # --- payment methods
    methods, terms = [], []
    for c in range(1, 21):
        parts = 1 + (c - 1) % 6
        methods.append((c, COMPANY, c, '%d parcela(s) %d dias' % (parts, 30 * parts), '0.00', '0.00', parts,
                        0, 0, '0.00', 1, 1, 1, c, PAST))
        for p in range(1, parts + 1):
            terms.append((c, p, 30 * p, '%.2f' % (100.0 / parts)))
    w.copy('gestao.formapag', ['id_formapag', 'id_empresa', 'codigo', 'descr', 'desco', 'acresc', 'numparc', 'frete',
                               'ipi', 'arred', 'cobr_ban', 'integrar_zev', 'ativa', 'id_portador', 'dt_atual'], methods)
    w.sql("SELECT setval('gestao.formapag_id_formapag_seq', 20);")
    w.copy('gestao.prazopag', ['id_formapag', 'numparc', 'prazo', 'porpag'], terms)

    # --- groups, tax situations
    groups = [(g, COMPANY, 10 + g - 1, 'Grupo %d' % g, '0.00', '0.00', 0, 1, PAST) for g in range(1, 21)]
    groups += [(20 + s, COMPANY, 1000 + s - 1, 'Subgrupo %d' % s, money(rng, 0, 3), money(rng, 5, 15), 0, 1, PAST)
               for s in range(1, 101)]
    w.copy('gestao.grupo', ['id_grupo', 'id_empresa', 'codigo', 'nome', 'desc_padrao', 'desc_max',
                            'produto_variacao', 'int_zev', 'da'], groups)
    w.copy('gestao.st', ['id_st', 'id_empresa', 'codigo', 'descricao', 'aliq_ipi', 'aliq_pis', 'aliq_cofins',
                         'desc_ipi_bc'],
           [(s, COMPANY, s, 'Situação %d' % s, '%.2f' % (s % 4 * 5), '1.65', '7.60', s % 2) for s in range(1, 11)])
    rates = []
    for s in range(1, 11):
        for uf, _, _ in UFS:
            for taxpayer in (0, 1):
                rates.append((s, uf, '', taxpayer, '100.00', '12.00' if uf != 'SC' else '17.00', '4',
                              money(rng, 20, 60), '17.00', taxpayer, '0.00', PAST))
    w.copy('gestao.sticms', ['id_st', 'uf', 'st_especifica', 'contribuinte_icms', 'perc_bc_icms', 'aliq_icms',
                             'modal_bc_icmsst', 'perc_marg_vl_icmsst', 'aliq_icmsst', 'somar_icmsst_nf',
                             'perc_red_bc_icmsst', 'dt_atual'], rates)

    # --- products
    products, details, stock, costs = [], [], [], []
    for i in range(1, PRODUCTS + 1):
        erp = 100000 + i
        sub = i % 100
        item, kind = ITEMS[i % len(ITEMS)], KINDS[(i // 7) % len(KINDS)]
        p1 = rng.uniform(1, 900)
        products.append((
            i, erp, COMPANY, 'B%07d' % i, 'REF-%06d' % i, ean13(i), UNITS[i % len(UNITS)],
            '04' if i % 10 == 0 else '00', 73181500 + i % 90, '', 10 + sub % 20, 1000 + sub, 1 + i % 10, 1, 1,
            '%.3f' % p1, '%.3f' % (p1 * 0.95), '%.3f' % (p1 * 1.08), '%.6f' % rng.uniform(0.0001, 0.2),
            '%s %s %d/%d (cx %d)' % (item, kind, 1 + i % 9, 2 + i % 13, (1 + i % 5) * 50),
            '2026-01-%02d' % (1 + i % 28), money(rng, 0.1, 40, 3), money(rng, 0.1, 45, 3), '1.000',
            money(rng, 0, 5), 'ABC'[i % 3], 'N', i % 40, '%.4f' % (1 + i % 12), '', '%.3f' % (1 + i % 4), 1,
            '0.00', '0.000', 1, PAST))
        details.append((i, 'Cor %d' % (i % 12), 'Medida %d' % (i % 30), KINDS[i % len(KINDS)],
                        'Linha %s' % 'ABCDEFGH'[i % 8], ''))
        stock.append((COMPANY, 1, erp, '%.3f' % rng.randint(0, 500), '%.3f' % rng.randint(0, 20),
                      '%.3f' % rng.randint(0, 10), PAST))
        costs.append((COMPANY, erp, '2026-0%d-15' % (1 + i % 6), '%.6f' % (p1 * 0.6)))
    w.copy('gestao.produto', ['id_produto', 'id_erp', 'id_empresa', 'codigo', 'referencia', 'cod_barra', 'unidade',
                              'tipo', 'cod_ncm', 'ex_ipi', 'cod_grupo', 'cod_subgrupo', 'cod_st', 'ativo',
                              'lista_pauta', 'vl_preco1', 'vl_preco2', 'vl_preco3', 'vol_m3', 'descr_det',
                              'data_reajuste', 'peso_liquido', 'peso_bruto', 'qtd_volume', 'taxa_comissao',
                              'classe_abc', 'permite_acessorios', 'subcategoria', 'qtd_embalagem', 'grupo_st',
                              'lote_mul_venda', 'permitir_dif_lote', 'tx_desc_lote', 'peso_metro', 'cod_estlocal',
                              'dt_atual'], products)
    w.sql("SELECT setval('gestao.produto_id_produto_seq', %d);" % PRODUCTS)
    w.copy('gestao.produto1', ['id_produto', 'carac1', 'carac2', 'carac3', 'carac4', 'carac5'], details)
    w.copy('gestao.estsaldo', ['id_empresa', 'id_estlocal', 'id_produto', 'qtdade', 'qtd_empenhada', 'qtd_pedidos',
                               'data'], stock)
    w.copy('gestao.cstpadrao', ['id_empresa', 'id_produto', 'data', 'valor'], costs)
    w.copy('sig.pcpperfil', ['id_empresa', 'codigo', 'peso'],
           [(COMPANY, 'REF-%06d' % (i * 997 % PRODUCTS), money(rng, 0.3, 3, 3)) for i in range(1, 21)])
    w.copy('sig.pesomed', ['id_produto', 'data', 'peso_liq'],
           [(100000 + i * 991 % PRODUCTS, '2026-02-%02d' % i, money(rng, 0.1, 40, 3)) for i in range(1, 21)])
    del products, details, stock, costs

    # --- price lists: 1-3 in the configuration, 4-9 the seller's, 10 the customers'
    w.copy('gestao.pauta', ['id_pauta', 'id_empresa', 'codigo', 'num_pauta', 'dt_cadast', 'descricao', 'obs', 'ativo',
                            'dt_ini', 'dt_fim', 'bc_comissao', 'vl_pedido1', 'tx_desconto1', 'dt_atual'],
           [(p, COMPANY, p, 'P-%03d' % p, '2025-01-02', 'Pauta %d' % p, '', 1, '2025-01-02', None, '', '1000.00',
             '2.00', PAST) for p in range(1, PRICE_LISTS + 1)])
    w.sql("SELECT setval('gestao.pauta_id_pauta_seq', %d);" % PRICE_LISTS)

    def list_rows():
        for p in range(1, PRICE_LISTS + 1):
            factor = 1 + p / 100.0
            for i in range(1, PRODUCTS + 1):
                base = (i * 7919 % 90000) / 100.0 + 1
                yield p, 100000 + i, '%.4f' % (base * factor), '%.4f' % (base * factor * 0.97), \
                    '%.4f' % (base * factor * 1.05)

    w.copy('gestao.pauxpro', ['id_pauta', 'id_prod', 'id_varprod', 'preco1', 'preco2', 'preco3', 'bc_comissao',
                              'valor_pauta_icms_st', 'dt_atual'],
           ((p, prod, 0, a, b, c, '', '0.00', PAST) for p, prod, a, b, c in list_rows()))
    w.copy('gestao.vpauxpro', ['id_pauta', 'id_produto', 'id_varprod', 'preco1', 'preco2', 'preco3', 'bc_comissao',
                               'tp_pauta', 'valor_pauta_icms_st', 'divisor', 'tx_comissao', 'tx_icms', 'dt_atual'],
           ((p, prod, 0, a, b, c, '', 1 if prod % 50 == 0 else 0, '0.00', '1.000000', '3.00', '12.00', PAST)
            for p, prod, a, b, c in list_rows()))

    # --- customers and their partners
    def customers():
        for i in range(1, CUSTOMERS + 1):
            town = 1 + (i * 31) % MUNICIPALITIES
            uf, _, ddd = UFS[town % len(UFS)]
            company = i % 10 < 7
            person = '%s %s' % (FIRST[i % len(FIRST)], LAST[(i // len(FIRST)) % len(LAST)])
            if company:
                trade = '%s %s' % (TRADE[i % len(TRADE)], LAST[(i * 3) % len(LAST)])
                doc, name, legal = cnpj(10000000 + i * 13), trade, '%s %s' % (trade, SUFFIX[i % len(SUFFIX)])
                ie = '%03d.%03d.%03d' % (i % 1000, (i * 7) % 1000, (i * 11) % 1000)
            else:
                doc, name, legal, ie = cpf(100000000 + i * 17), person, person, ''
            yield (i, 1, 1 if company else 2, 0 if company else 1, doc, ie, name[:40], legal[:65],
                   STREETS[i % len(STREETS)], str(1 + i % 3000), '', HOODS[i % len(HOODS)], town,
                   '%05d-%03d' % (10000 + i % 89999, i % 1000), 'compras%d@cliente.example' % i, uf, ddd,
                   '3%03d-%04d' % (i % 1000, (i * 7) % 10000), '2024-%02d-%02d' % (1 + i % 12, 1 + i % 28), SELLER, 0,
                   0, 'ABCD'[i % 4], '%.2f' % (1000 * (1 + i % 50)), 1 + i % 20, 1 + i % PRICE_LISTS, '',
                   1 + town % REGIONS, 1058, 1 if company else 9, PAST)

    w.copy('sig.corrent', ['id_corrent', 'ativo', 'pesso', 'consfinal', 'cgcpf', 'inscr', 'nome', 'razao', 'endereco',
                           'num_endereco', 'compl', 'bairr', 'id_municipio', 'cep', 'e_mail', 'uf', 'ddd', 'telef',
                           'data', 'cod_vendedor', 'cod_vendedor2', 'cod_vendedor3', 'classe', 'limcred',
                           'cod_formapag', 'cod_pauta', 'suf_cgcpf', 'id_regiao', 'cod_pais', 'indicador_ie',
                           'dt_atual'], customers())
    w.copy('gestao.socios', ['id_socio', 'id_cliente', 'nome', 'cpf', 'naciona', 'ma_entrada', 'vl_quotas', 'funcao'],
           ((k, c, '%s %s' % (FIRST[k % len(FIRST)], LAST[k % len(LAST)]), cpf(200000000 + k), 'Brasileira',
             '2015-%02d-01' % (1 + k % 12), '%.2f' % (10000 * (1 + k % 9)), 'Sócio')
            for k, c in enumerate((c for c in range(1, CUSTOMERS + 1) if c % 10 < 7), start=1) if k <= 10000))
    w.sql("SELECT setval('gestao.socios_id_socio_seq', 10000);")

    # --- receivables, all open
    w.copy('sig.ctr', ['id_empresa', 'cod_vendedor', 'situacao', 'numero', 'docto', 'deved', 'emiss', 'vecto',
                       'valor', 'juros', 'saldo', 'judia', 'bcomis', 'comis', 'porta', 'id_tpcobr'],
           ((COMPANY, SELLER, 'A', '%07d' % i, 'NF%06d/%d' % (i // 3 + 1, 1 + i % 3), 1 + (i * 7) % CUSTOMERS,
             day(-(i % 120) - 30), day(-(i % 120) + 30), '%.2f' % (50 + (i * 37) % 5000),
             '0.00', '%.2f' % (50 + (i * 37) % 5000), '0.33', '%.2f' % (50 + (i * 37) % 5000), '5.00',
             'Banco %d' % (1 + i % 4), 1 + i % 3)
            for i in range(1, RECEIVABLES + 1)))

    # --- back-office orders: sales orders (tipo P) and deliveries (tipo E) linked to them
    sales = ORDERS - DELIVERIES
    orders, invoices = [], []
    for i in range(1, ORDERS + 1):
        client = 1 + (i * 13) % CUSTOMERS
        total = '%.2f' % (100 + (i * 53) % 20000)
        if i <= sales:
            situa = (1, 2, 1, 2, 1, 2, 5, 5, 3, 6)[i % 10]
            orders.append((i, COMPANY, SELLER, 'P', i, None, situa, day(-(i % 200)), day(-(i % 200) + 15), None,
                           client, 'Compras', 1 + i % 20, total, total, '', 'Z%06d' % i if i % 3 == 0 else ''))
        else:
            k = i - sales
            linked = k * (sales // DELIVERIES)
            number = 100000 + k
            orders.append((i, COMPANY, SELLER, 'E', number, linked, 5, day(-(k % 150)), day(-(k % 150)),
                           day(-(k % 150) + 1), 1 + (linked * 13) % CUSTOMERS, 'Compras', 1 + k % 20, total, total,
                           '', ''))
            invoices.append((COMPANY, 50000 + k, '1', day(-(k % 150) + 1), number, linked,
                             '4226%010d%030d' % (99669104, k)))
    w.copy('sig.pedidos', ['id_pedido', 'id_empresa', 'cod_vendedor', 'tipo', 'numero', 'numer_ped_vinc', 'situa',
                           'data', 'dtprevent', 'data_emissao', 'clien', 'conta', 'cod_formapag', 'totpr', 'total',
                           'obs', 'num_ped_zev'], orders)
    w.sql("SELECT setval('sig.pedidos_id_pedido_seq', %d);" % ORDERS)
    w.copy('gestao.nf', ['id_empresa', 'numero', 'serie', 'data_emissao', 'num_entrega', 'num_pedido',
                         'chave_acesso_nfe'], invoices)
    w.copy('sig.peditens', ['id_peditem', 'id_pedido', 'ordem', 'produ', 'qtd', 'unidade', 'pruni', 'descv', 'total',
                            'obs', 'id_varprod'],
           (((o - 1) * ITEMS_PER_ORDER + n, o, n, 100001 + (o * 17 + n * 101) % PRODUCTS, '%.4f' % (1 + (o + n) % 20),
             'UN', '%.4f' % (5 + (o * n) % 300), '0.00', '%.2f' % ((1 + (o + n) % 20) * (5 + (o * n) % 300)), '', 0)
            for o in range(1, ORDERS + 1) for n in range(1, ITEMS_PER_ORDER + 1)))
    w.sql("SELECT setval('sig.peditens_id_peditem_seq', %d);" % (ORDERS * ITEMS_PER_ORDER))

    # Orders and receivables keep their distance from the day the data is loaded.
    w.sql("UPDATE sig.pedidos SET data=data+s.d, dtprevent=dtprevent+s.d, data_emissao=data_emissao+s.d "
          "FROM (SELECT CURRENT_DATE - DATE '%s' AS d) s;" % BASE)
    w.sql("UPDATE sig.ctr SET emiss=emiss+s.d, vecto=vecto+s.d FROM (SELECT CURRENT_DATE - DATE '%s' AS d) s;" % BASE)
    w.sql("UPDATE gestao.nf SET data_emissao=data_emissao+s.d FROM (SELECT CURRENT_DATE - DATE '%s' AS d) s;" % BASE)
    for t in triggered:
        w.sql('ALTER TABLE %s ENABLE TRIGGER USER;' % t)
    w.sql('COMMIT;')
    w.sql('ANALYZE %s;' % ', '.join(w.tables))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('-o', '--output', help='arquivo de saída (padrão: saída padrão)')
    args = ap.parse_args()
    if args.output:
        with open(args.output, 'w', encoding='utf-8', newline='\n') as f:
            generate(f)
    else:
        sys.stdout.reconfigure(encoding='utf-8', newline='\n')
        generate(sys.stdout)


if __name__ == '__main__':
    main()
