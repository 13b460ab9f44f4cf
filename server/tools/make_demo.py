#!/usr/bin/env python3
"""Writes the demo data of the ZEV+ central database.

    server/tools/make_demo.py            # writes server/sig/demo.sql and server/orvane/demo.sql
    server/tools/make_demo.py --check    # exit 1 when the committed files differ from a fresh run

The data describe a small wholesale distributor of hardware and building
materials in Joinville (SC), "Distribuidora Horizonte Ltda" (company 1), with a
branch in Curitiba (company 2, head company 1), five sellers (representative 12
is the one the demo installation uses: password 123456, flex on), Brazilian
municipalities with their IBGE codes, a few hundred customers with valid
CNPJ/CPF and state registrations, products, price lists, tax rates, stock,
costs, freight, receivables and back-office orders.

Both flavours get the same company, catalogue and customers; only the tables of
the flavour's own schema differ. Dates the communication run filters on are
written relative to CURRENT_DATE, so the data stay "recent" whenever they are
loaded. Standard library only; a fixed seed makes the output identical on
every run.
"""

import argparse
import random
import sys
from decimal import ROUND_HALF_UP, Decimal
from pathlib import Path

SEED = 20260187
ROOT = Path(__file__).resolve().parent.parent

# ---------------------------------------------------------------------------
# SQL text
# ---------------------------------------------------------------------------


class Raw:
    """An SQL expression written as it is (CURRENT_DATE - 10, NULL...)."""

    def __init__(self, text):
        self.text = text


def ago(days):
    return Raw('CURRENT_DATE - %d' % days) if days > 0 else (
        Raw('CURRENT_DATE') if days == 0 else Raw('CURRENT_DATE + %d' % -days))


def day(y, m, d):
    return Raw("DATE '%04d-%02d-%02d'" % (y, m, d))


def money(x, places=2):
    q = Decimal(1).scaleb(-places)
    return Decimal(str(x)).quantize(q, rounding=ROUND_HALF_UP)


def lit(v):
    if v is None:
        return 'NULL'
    if isinstance(v, Raw):
        return v.text
    if isinstance(v, bool):
        return '1' if v else '0'
    if isinstance(v, (int, Decimal)):
        return str(v)
    if isinstance(v, float):
        raise TypeError('use Decimal for %r' % v)
    return "'" + str(v).replace("'", "''") + "'"


class Sql:
    def __init__(self):
        self.parts = []

    def comment(self, text):
        self.parts.append('\n' + '\n'.join('-- ' + line if line else '--' for line in text.split('\n')) + '\n')

    def line(self, text):
        self.parts.append(text + '\n')

    def insert(self, table, rows, chunk=200):
        """rows: list of dicts with the same keys, in the same order."""
        if not rows:
            return
        cols = list(rows[0].keys())
        for r in rows:
            assert list(r.keys()) == cols, (table, list(r.keys()), cols)
        for start in range(0, len(rows), chunk):
            part = rows[start:start + chunk]
            self.parts.append('INSERT INTO %s (%s) VALUES\n' % (table, ', '.join(cols)))
            self.parts.append(',\n'.join('(' + ', '.join(lit(r[c]) for c in cols) + ')' for r in part))
            self.parts.append(';\n')

    def text(self):
        return ''.join(self.parts)


# ---------------------------------------------------------------------------
# Document numbers
# ---------------------------------------------------------------------------


def mod11_digit(total):
    r = total % 11
    return 0 if r < 2 else 11 - r


def cnpj_digits(base12):
    d = [int(c) for c in base12]
    w1 = [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]
    d.append(mod11_digit(sum(a * b for a, b in zip(d, w1))))
    w2 = [6] + w1
    d.append(mod11_digit(sum(a * b for a, b in zip(d, w2))))
    return ''.join(map(str, d))


def cpf_digits(base9):
    d = [int(c) for c in base9]
    for k in (9, 10):
        d.append(mod11_digit(sum(d[i] * (k + 1 - i) for i in range(k))))
    return ''.join(map(str, d))


def fmt_cnpj(d):
    return '%s.%s.%s/%s-%s' % (d[0:2], d[2:5], d[5:8], d[8:12], d[12:14])


def fmt_cpf(d):
    return '%s.%s.%s-%s' % (d[0:3], d[3:6], d[6:9], d[9:11])


def valid_cpf(text):
    d = ''.join(c for c in text if c.isdigit())
    return len(d) == 11 and len(set(d)) > 1 and cpf_digits(d[:9]) == d


def valid_cnpj(text):
    d = ''.join(c for c in text if c.isdigit())
    return len(d) == 14 and len(set(d)) > 1 and cnpj_digits(d[:12]) == d


def ean13(base12):
    s = sum(int(c) * (3 if i % 2 else 1) for i, c in enumerate(base12))
    return base12 + str((10 - s % 10) % 10)


# State registrations (Inscrição Estadual), by the check-digit rules each state
# publishes. The generator draws a base and completes the check digits.

def cyclic_sum(d, count, max_weight):
    total, w = 0, 2
    for i in range(count - 1, -1, -1):
        total += int(d[i]) * w
        w = 2 if w == max_weight else w + 1
    return total


def one_mod11(base, max_weight=9):
    return base + str(mod11_digit(cyclic_sum(base, len(base), max_weight)))


def two_mod11(base, max_weight):
    first = base + str(mod11_digit(cyclic_sum(base, len(base), max_weight)))
    return first + str(mod11_digit(cyclic_sum(first, len(first), max_weight)))


def ie_sp(rng):
    eight = '%08d' % rng.randrange(10000000, 99999999)
    w = [1, 3, 4, 5, 6, 7, 8, 10]
    d9 = sum(int(c) * k for c, k in zip(eight, w)) % 11 % 10
    eleven = eight + str(d9) + '%02d' % rng.randrange(0, 100)
    d12 = cyclic_sum(eleven, 11, 10) % 11 % 10
    d = eleven + str(d12)
    return '%s.%s.%s.%s' % (d[0:3], d[3:6], d[6:9], d[9:12])


def ie_mg(rng):
    base = '%03d' % rng.randrange(1, 999) + '%08d' % rng.randrange(0, 10 ** 8)
    spread = base[0:3] + '0' + base[3:11]
    total = 0
    for i, c in enumerate(spread):
        p = int(c) * (1 if i % 2 == 0 else 2)
        total += p // 10 + p % 10
    first = (10 - total % 10) % 10
    twelve = base + str(first)
    d = twelve + str(mod11_digit(cyclic_sum(twelve, 12, 11)))
    return '%s.%s.%s/%s' % (d[0:3], d[3:6], d[6:9], d[9:13])


def ie_ba(rng):
    while True:
        base = '%07d' % rng.randrange(1000000, 9999999)
        sel = int(base[1])
        mod = (lambda s: mod11_digit(s)) if sel in (6, 7, 9) else (lambda s: (10 - s % 10) % 10)
        second = mod(cyclic_sum(base, 7, 9))
        first = mod(cyclic_sum(base + str(second), 8, 9))
        d = base + str(first) + str(second)
        return '%s-%s' % (d[0:7], d[7:9])


def ie_for(uf, rng):
    r = rng.randrange
    if uf == 'SC':
        d = one_mod11('%08d' % r(25000000, 26000000))
        return '%s.%s.%s' % (d[0:3], d[3:6], d[6:9])
    if uf == 'PR':
        d = two_mod11('%08d' % r(10000000, 99999999), 7)
        return '%s-%s' % (d[0:8], d[8:10])
    if uf == 'RS':
        d = one_mod11('%03d' % r(1, 468) + '%06d' % r(0, 10 ** 6))
        return '%s/%s' % (d[0:3], d[3:10])
    if uf == 'SP':
        return ie_sp(rng)
    if uf == 'MG':
        return ie_mg(rng)
    if uf == 'RJ':
        d = one_mod11('%07d' % r(1000000, 9999999), 7)
        return '%s.%s.%s-%s' % (d[0:2], d[2:5], d[5:7], d[7])
    if uf == 'ES':
        d = one_mod11('%08d' % r(8000000, 8999999))
        return '%s.%s.%s-%s' % (d[0:3], d[3:6], d[6:8], d[8])
    if uf == 'GO':
        while True:
            base = '10%06d' % r(120000, 999999)
            d = one_mod11(base)
            if d[-1] != '1':  # keeps clear of the published remainder-1 exceptions
                return '%s.%s.%s-%s' % (d[0:2], d[2:5], d[5:8], d[8])
    if uf == 'DF':
        d = two_mod11('07%09d' % r(0, 10 ** 9), 9)
        return '%s.%s.%s/%s-%s' % (d[0:2], d[2:5], d[5:8], d[8:11], d[11:13])
    if uf == 'MS':
        d = one_mod11('28%06d' % r(0, 10 ** 6))
        return '%s.%s.%s-%s' % (d[0:2], d[2:5], d[5:8], d[8])
    if uf == 'MT':
        d = one_mod11('00%08d' % r(13000000, 13999999))
        return '%s-%s' % (d[0:10], d[10])
    if uf == 'BA':
        return ie_ba(rng)
    if uf == 'PE':
        d = two_mod11('%07d' % r(1000000, 9999999), 9)
        return '%s-%s' % (d[0:7], d[7:9])
    if uf == 'CE':
        d = one_mod11('06%06d' % r(0, 10 ** 6))
        return '%s.%s-%s' % (d[0:2], d[2:8], d[8])
    if uf == 'AM':
        while True:
            base = '04%06d' % r(0, 10 ** 6)
            s = cyclic_sum(base, 8, 9)
            if s >= 11:
                d = base + str(mod11_digit(s))
                return '%s.%s.%s-%s' % (d[0:2], d[2:5], d[5:8], d[8])
    if uf == 'PA':
        d = one_mod11('15%06d' % r(0, 10 ** 6))
        return '%s-%s-%s' % (d[0:2], d[2:8], d[8])
    raise ValueError(uf)


def nfe_key(uf_code, yymm, cnpj14, serie, number, rng):
    base = '%02d%s%s55%03d%09d1%08d' % (uf_code, yymm, cnpj14, serie, number, rng.randrange(0, 10 ** 8))
    assert len(base) == 43
    total, w = 0, 2
    for c in reversed(base):
        total += int(c) * w
        w = 2 if w == 9 else w + 1
    dv = 11 - total % 11
    return base + str(0 if dv >= 10 else dv)


# ---------------------------------------------------------------------------
# Reference data
# ---------------------------------------------------------------------------

# (name, state, IBGE code, population, freight region, CEP prefix, DDD)
MUNICIPIOS = [
    ('Joinville', 'SC', 4209102, 616323, 1, '892', '47'),
    ('Jaraguá do Sul', 'SC', 4208906, 182660, 1, '892', '47'),
    ('São Bento do Sul', 'SC', 4215802, 86258, 1, '892', '47'),
    ('São Francisco do Sul', 'SC', 4216206, 52721, 1, '892', '47'),
    ('Blumenau', 'SC', 4202404, 361261, 2, '890', '47'),
    ('Brusque', 'SC', 4202909, 141385, 2, '883', '47'),
    ('Itajaí', 'SC', 4208203, 264054, 2, '883', '47'),
    ('Balneário Camboriú', 'SC', 4202008, 139155, 2, '883', '47'),
    ('Gaspar', 'SC', 4205902, 72570, 2, '891', '47'),
    ('Florianópolis', 'SC', 4205407, 537211, 3, '880', '48'),
    ('São José', 'SC', 4216602, 270295, 3, '881', '48'),
    ('Palhoça', 'SC', 4211900, 222598, 3, '881', '48'),
    ('Criciúma', 'SC', 4204608, 214493, 3, '888', '48'),
    ('Tubarão', 'SC', 4218707, 110088, 3, '887', '48'),
    ('Chapecó', 'SC', 4204202, 254781, 4, '898', '49'),
    ('Lages', 'SC', 4209300, 164981, 4, '885', '49'),
    ('Concórdia', 'SC', 4204301, 81646, 4, '897', '49'),
    ('Curitiba', 'PR', 4106902, 1773718, 5, '810', '41'),
    ('São José dos Pinhais', 'PR', 4125506, 329058, 5, '830', '41'),
    ('Londrina', 'PR', 4113700, 555965, 5, '860', '43'),
    ('Maringá', 'PR', 4115200, 409657, 5, '870', '44'),
    ('Cascavel', 'PR', 4104808, 348051, 5, '858', '45'),
    ('Ponta Grossa', 'PR', 4119905, 358371, 5, '840', '42'),
    ('Foz do Iguaçu', 'PR', 4108304, 285415, 5, '858', '45'),
    ('Porto Alegre', 'RS', 4314902, 1332845, 6, '910', '51'),
    ('Caxias do Sul', 'RS', 4305108, 463338, 6, '950', '54'),
    ('Pelotas', 'RS', 4314407, 325685, 6, '960', '53'),
    ('Santa Maria', 'RS', 4316907, 271735, 6, '971', '55'),
    ('Passo Fundo', 'RS', 4314100, 206224, 6, '990', '54'),
    ('São Paulo', 'SP', 3550308, 11451999, 7, '040', '11'),
    ('Campinas', 'SP', 3509502, 1139047, 7, '130', '19'),
    ('Guarulhos', 'SP', 3518800, 1291771, 7, '070', '11'),
    ('Sorocaba', 'SP', 3552205, 723682, 7, '180', '15'),
    ('Ribeirão Preto', 'SP', 3543402, 698642, 7, '140', '16'),
    ('São José dos Campos', 'SP', 3549904, 697428, 7, '122', '12'),
    ('Santos', 'SP', 3548500, 418608, 7, '110', '13'),
    ('Rio de Janeiro', 'RJ', 3304557, 6211223, 8, '200', '21'),
    ('Niterói', 'RJ', 3303302, 481749, 8, '240', '21'),
    ('Belo Horizonte', 'MG', 3106200, 2315560, 8, '301', '31'),
    ('Uberlândia', 'MG', 3170206, 713224, 8, '384', '34'),
    ('Juiz de Fora', 'MG', 3136702, 540756, 8, '360', '32'),
    ('Vitória', 'ES', 3205309, 322869, 8, '290', '27'),
    ('Goiânia', 'GO', 5208707, 1437366, 9, '740', '62'),
    ('Brasília', 'DF', 5300108, 2817381, 9, '700', '61'),
    ('Campo Grande', 'MS', 5002704, 898100, 9, '790', '67'),
    ('Cuiabá', 'MT', 5103403, 650877, 9, '780', '65'),
    ('Salvador', 'BA', 2927408, 2418005, 10, '400', '71'),
    ('Recife', 'PE', 2611606, 1488920, 10, '500', '81'),
    ('Fortaleza', 'CE', 2304400, 2428708, 10, '600', '85'),
    ('Manaus', 'AM', 1302603, 2063547, 10, '690', '92'),
    ('Belém', 'PA', 1501402, 1303403, 10, '660', '91'),
]

REGIOES = [
    (1, 'Norte de Santa Catarina'), (2, 'Vale do Itajaí e Litoral Norte'),
    (3, 'Grande Florianópolis e Sul de SC'), (4, 'Oeste e Serra de SC'), (5, 'Paraná'),
    (6, 'Rio Grande do Sul'), (7, 'São Paulo'), (8, 'Rio de Janeiro, Minas e Espírito Santo'),
    (9, 'Centro-Oeste'), (10, 'Norte e Nordeste'),
]

UF_CODE = {'SC': 42, 'PR': 41}
UF_RATE = {  # internal ICMS rate of the destination state
    'SC': '17', 'PR': '19.5', 'RS': '17', 'SP': '18', 'RJ': '20', 'MG': '18', 'ES': '17',
    'GO': '19', 'DF': '20', 'MS': '17', 'MT': '17', 'BA': '20.5', 'PE': '20.5', 'CE': '20',
    'AM': '20', 'PA': '19',
}
SOUTH_SOUTHEAST = {'PR', 'RS', 'SP', 'RJ', 'MG'}

FIRST_M = ['José', 'João', 'Antônio', 'Carlos', 'Paulo', 'Pedro', 'Lucas', 'Luiz', 'Marcos', 'Gabriel',
           'Rafael', 'Daniel', 'Marcelo', 'Bruno', 'Eduardo', 'Felipe', 'Rodrigo', 'Gustavo', 'André',
           'Fernando', 'Fábio', 'Leonardo', 'Ricardo', 'Alexandre', 'Sérgio', 'Jorge', 'Roberto', 'Vitor',
           'Otávio', 'Henrique', 'Diego', 'Mateus', 'Renato', 'Adriano', 'Claudio', 'Edson', 'Márcio']
FIRST_F = ['Maria', 'Ana', 'Francisca', 'Juliana', 'Márcia', 'Fernanda', 'Patrícia', 'Aline', 'Adriana',
           'Camila', 'Sandra', 'Letícia', 'Amanda', 'Bruna', 'Jéssica', 'Luciana', 'Vanessa', 'Cristiane',
           'Simone', 'Daniela', 'Gabriela', 'Tatiane', 'Renata', 'Débora', 'Larissa', 'Carolina', 'Elaine',
           'Rosângela', 'Priscila', 'Mariana', 'Beatriz', 'Helena', 'Isabela', 'Sílvia']
SURNAMES = ['Silva', 'Santos', 'Oliveira', 'Souza', 'Rodrigues', 'Ferreira', 'Alves', 'Pereira', 'Lima',
            'Gomes', 'Costa', 'Ribeiro', 'Martins', 'Carvalho', 'Almeida', 'Lopes', 'Soares', 'Fernandes',
            'Vieira', 'Barbosa', 'Rocha', 'Dias', 'Nascimento', 'Andrade', 'Moreira', 'Nunes', 'Marques',
            'Machado', 'Mendes', 'Freitas', 'Cardoso', 'Ramos', 'Gonçalves', 'Santana', 'Teixeira',
            'Schmitt', 'Müller', 'Kruger', 'Hoffmann', 'Schneider', 'Zimmermann', 'Becker', 'Wagner',
            'Rossi', 'Bortolini', 'Zanella', 'Dalla Costa', 'Pavan', "D'Ávila", 'Fontana', 'Lemos']

# (trade, line of business, CNAE, main products)
RAMOS = [
    ('Materiais de Construção', 'Comércio de materiais de construção', 4744099, ('Cimento', 'Ferragens', 'Tintas')),
    ('Ferragens', 'Comércio de ferragens e ferramentas', 4744001, ('Ferragens', 'Ferramentas', 'Fixadores')),
    ('Tintas', 'Comércio de tintas e materiais para pintura', 4741500, ('Tintas', 'Acessórios de pintura', 'Massas')),
    ('Elétrica', 'Comércio de material elétrico', 4742300, ('Fios e cabos', 'Disjuntores', 'Iluminação')),
    ('Hidráulica', 'Comércio de material hidráulico', 4744005, ('Tubos e conexões', 'Registros', 'Chuveiros')),
    ('Madeireira', 'Comércio de madeira e derivados', 4744002, ('Madeira', 'Pregos', 'Ferragens')),
    ('Construtora', 'Construção de edifícios', 4120400, ('Obras residenciais', 'Reformas', '')),
    ('Serralheria', 'Serviços de serralheria', 2542000, ('Esquadrias', 'Portões', 'Grades')),
    ('Vidraçaria', 'Comércio de vidros', 4743100, ('Vidros', 'Box', 'Espelhos')),
    ('Agropecuária', 'Comércio de produtos agropecuários', 4623109, ('Ração', 'Ferramentas', 'Arames')),
    ('Supermercado', 'Supermercado', 4711302, ('Alimentos', 'Limpeza', 'Utilidades')),
]
NAME_WORDS = ['Horizonte Azul', 'Bom Preço', 'São Jorge', 'Vale Verde', 'Santa Luzia', 'Nova Era',
              'Estrela', 'Progresso', 'Aliança', 'Central', 'Três Irmãos', 'Pioneira', 'Serra Alta',
              'Litoral', 'Primavera', 'Bela Vista', 'Imperial', 'Rio Branco', 'Catarinense', 'Gaúcha',
              'Paranaense', 'Sol Nascente', 'Pôr do Sol', 'Ipiranga', 'Itapema', 'Martelo de Ouro',
              'Tupi', 'Guarani', 'Cruzeiro', 'Paraíso', 'Boa Esperança', 'União', 'Vitória', 'Norte Sul',
              "Casa D'Itália", 'Ponto Certo', 'Canto Alegre', 'Bom Jesus', 'Santa Rita', 'Constrular',
              'Obra Fácil', 'Pedra Branca', 'Bandeirante', 'Sete de Setembro', 'Atlântico', 'Dois Irmãos']
COMPANY_FORMS = ['Ltda', 'Ltda', 'Ltda', 'Ltda ME', 'EIRELI', 'Ltda EPP', 'S.A.']
STREETS = ['Rua XV de Novembro', 'Avenida Brasil', 'Rua Sete de Setembro', 'Rua das Palmeiras',
           'Rua Dr. João Colin', 'Avenida Getúlio Vargas', 'Rua Marechal Deodoro', 'Rua Tiradentes',
           'Rua São Paulo', 'Rua Santos Dumont', 'Avenida Santa Catarina', 'Rua Blumenau',
           'Rua Duque de Caxias', 'Rua Barão do Rio Branco', 'Rua Padre Anchieta', 'Rua das Flores',
           'Avenida Independência', 'Rua Floriano Peixoto', 'Rua Benjamin Constant', 'Rodovia BR-101 Km 48',
           "Rua Pe. José D'Ângelo", 'Rua Amazonas', 'Rua Itajaí', 'Avenida Beira Rio', 'Rua Alberto Koch']
BAIRROS = ['Centro', 'Vila Nova', 'América', 'Bom Retiro', 'Itoupava', 'Boa Vista', 'Jardim América',
           'Santo Antônio', 'São João', 'Industrial', 'Floresta', 'Glória', 'Costa e Silva', 'Aventureiro',
           'Fortaleza', 'Velha', 'Garcia', 'Saguaçu', 'Iririú', 'Cidade Nova']
BANKS = [(1, 'Banco do Brasil'), (237, 'Bradesco'), (341, 'Itaú'), (104, 'Caixa'), (748, 'Sicredi'),
         (756, 'Sicoob')]
NATIONS = ['Brasileira'] * 9 + ['Italiana', 'Alemã', 'Portuguesa']


# ---------------------------------------------------------------------------
# The company, its sellers and settings
# ---------------------------------------------------------------------------

class Demo:
    def __init__(self):
        self.rng = random.Random(SEED)
        self.used_docs = set()
        self.build_places()
        self.build_company()
        self.build_catalogue()
        self.build_customers()

    # --- helpers ---------------------------------------------------------

    def pick(self, seq):
        return seq[self.rng.randrange(len(seq))]

    def person(self, sex=None):
        sex = sex or self.pick([1, 2])
        first = self.pick(FIRST_M if sex == 1 else FIRST_F)
        return sex, '%s %s %s' % (first, self.pick(SURNAMES), self.pick(SURNAMES))

    def new_cpf(self):
        while True:
            base = '%09d' % self.rng.randrange(10 ** 7, 10 ** 9)
            d = cpf_digits(base)
            if d not in self.used_docs and len(set(d)) > 1:
                self.used_docs.add(d)
                return d

    def new_cnpj(self, branch=1):
        while True:
            base = '%08d%04d' % (self.rng.randrange(10 ** 6, 10 ** 8), branch)
            d = cnpj_digits(base)
            if d not in self.used_docs:
                self.used_docs.add(d)
                return d

    def cep(self, mun):
        return '%s%02d-%03d' % (mun['cep'], self.rng.randrange(0, 100), self.rng.randrange(0, 1000))

    def phone(self):
        return '%d%03d-%04d' % (self.pick([3, 3, 3, 9]), self.rng.randrange(0, 1000), self.rng.randrange(0, 10000))

    # --- places ----------------------------------------------------------

    def build_places(self):
        self.muns = []
        for i, (nome, uf, ibge, pop, reg, cep, ddd) in enumerate(MUNICIPIOS, start=1):
            digits = str(ibge)
            check = sum((int(c) * (1 if k % 2 == 0 else 2)) // 10 + (int(c) * (1 if k % 2 == 0 else 2)) % 10
                        for k, c in enumerate(digits[:6]))
            assert (10 - check % 10) % 10 == int(digits[6]), nome
            self.muns.append(dict(id=i, nome=nome, uf=uf, ibge=ibge, pop=pop, regiao=reg, cep=cep, ddd=ddd,
                                  frete=money(Decimal(reg) * Decimal('18.5') + Decimal('35'))))
        self.mun_by_name = {m['nome']: m for m in self.muns}
        self.muns_by_uf = {}
        for m in self.muns:
            self.muns_by_uf.setdefault(m['uf'], []).append(m)

    # --- company, sellers, settings ---------------------------------------

    def build_company(self):
        rng = self.rng
        self.cnpj_head = self.new_cnpj(1)
        base = self.cnpj_head[:8]
        self.cnpj_branch = cnpj_digits(base + '0002')
        self.used_docs.add(self.cnpj_branch)
        jlle = self.mun_by_name['Joinville']
        cwb = self.mun_by_name['Curitiba']
        self.empresas = [
            dict(id_empresa=1, nome='Horizonte', razao_social='Distribuidora Horizonte Ltda',
                 endereco='Rua Dona Francisca', numero=8300, bairro='Distrito Industrial',
                 id_municipio=jlle['id'], estado='SC', cnpj=fmt_cnpj(self.cnpj_head),
                 inscr_estadual=ie_for('SC', rng), inscr_municipal='48213', fax='(47) 3461-2201',
                 email='comercial@horizonte.example', nome_contato='Rogério Antunes',
                 dt_bloq_estoque=None, taxa_juros=Decimal('1.00'), fc_juros='M', serie_nf='1',
                 numero_nf=12480, arq_mod_nf='', serie_gta='', id_portador_padrao=1, integrado_siscon='N',
                 cep=89219600, tp_amb_nfe=2, certificado_digital='', serie_nfe=1, numero_nfe=12480,
                 telefone=Decimal('4734612200'), complemento='Galpão 4', cod_pais_ibge=1058,
                 nome_pais='Brasil', cnae_fiscal=4679699, moddocfiscal='55', tipo_certificado='A1',
                 gs1_prefixo_empresa='789812345', gs1_unidade_fabril=1, gs1_sequencial_sscc=0,
                 serie_nf2='', numero_nf2=0, id_matriz=0, cod_ccusto_estoque=0, contribuinte_ipi=0,
                 pasta_dados='', gera_sped_fiscal=1, crt=3, tp_imp_danfe=1),
            dict(id_empresa=2, nome='Horizonte Curitiba',
                 razao_social='Distribuidora Horizonte Ltda - Filial Curitiba',
                 endereco='Rodovia BR-116', numero=15400, bairro='Fanny', id_municipio=cwb['id'],
                 estado='PR', cnpj=fmt_cnpj(self.cnpj_branch), inscr_estadual=ie_for('PR', rng),
                 inscr_municipal='1120456', fax='', email='curitiba@horizonte.example',
                 nome_contato='Débora Schneider', dt_bloq_estoque=None, taxa_juros=Decimal('1.00'),
                 fc_juros='M', serie_nf='2', numero_nf=3120, arq_mod_nf='', serie_gta='',
                 id_portador_padrao=1, integrado_siscon='N', cep=81690300, tp_amb_nfe=2,
                 certificado_digital='', serie_nfe=2, numero_nfe=3120, telefone=Decimal('4132105500'),
                 complemento='', cod_pais_ibge=1058, nome_pais='Brasil', cnae_fiscal=4679699,
                 moddocfiscal='55', tipo_certificado='A1', gs1_prefixo_empresa='789812345',
                 gs1_unidade_fabril=2, gs1_sequencial_sscc=0, serie_nf2='', numero_nf2=0, id_matriz=1,
                 cod_ccusto_estoque=0, contribuinte_ipi=0, pasta_dados='', gera_sped_fiscal=1, crt=3,
                 tp_imp_danfe=1),
        ]

        blu = self.mun_by_name['Blumenau']
        chp = self.mun_by_name['Chapecó']
        def seller(id_vendedor, id_empresa, codigo, nome, tipo, ativo, exp_zev, senha, mun, **kw):
            doc = kw.pop('doc', None) or fmt_cpf(self.new_cpf())
            row = dict(id_vendedor=id_vendedor, id_empresa=id_empresa, codigo=codigo, ativo=ativo, tipo=tipo,
                       nome=nome, ender=self.pick(STREETS), num_endereco=str(rng.randrange(10, 2000)),
                       bairro=self.pick(BAIRROS), id_municipio=mun['id'], cep=self.cep(mun),
                       ie='', cnpj_cpf=doc, contato=nome.split()[0], fone='(%s) %s' % (mun['ddd'], self.phone()),
                       fax='', celular='(%s) 9%04d-%04d' % (mun['ddd'], rng.randrange(10000), rng.randrange(10000)),
                       e_mail=kw.pop('e_mail'), origem_com=0, taxa_com=Decimal('5.00'),
                       taxa_com2=Decimal('3.00'), forma_pag='F', exp_zev=exp_zev, pontos_instalacao_zev=1,
                       senha=senha, data=day(2015 + id_vendedor % 7, 3 + id_vendedor, 10), cod_supervisor=3,
                       taxa_com_super=Decimal('1.00'), forma_pag_super='F', cod_grupo1=0, cod_grupo2=0,
                       cod_grupo3=0, cod_pauta1=1, cod_pauta2=4, cod_pauta3=0, desconto_max=Decimal('10.00'),
                       com_ven=Decimal('4.00'), com_rec=Decimal('1.00'), bc_comissao='', permitir_flex=0,
                       desc_pauta_flex=Decimal('0.00'), cod_pauta4=0, cod_pauta5=0, cod_pauta6=0,
                       desc_rateio_com=Decimal('0.00'), zev_todos_clientes=0, permitir_analise_lucro=0,
                       vl_ped_minimo=Decimal('300.00'))
            row.update(kw)
            return row

        rep_cnpj = fmt_cnpj(self.new_cnpj(1))
        self.vendedores = [
            seller(1, 1, 3, 'Rogério Antunes', 3, 1, 1, '310587', jlle, e_mail='rogerio@horizonte.example',
                   cod_supervisor=0, taxa_com_super=Decimal('0.00'), taxa_com=Decimal('1.00'),
                   com_ven=Decimal('1.00'), com_rec=Decimal('0.00'), zev_todos_clientes=1,
                   permitir_analise_lucro=1, desconto_max=Decimal('15.00')),
            seller(2, 1, 7, 'Vanessa Kruger', 1, 1, 0, '704112', jlle, e_mail='vanessa@horizonte.example',
                   cod_pauta2=3),
            seller(3, 1, 12, 'Carlos Eduardo Martins', 2, 1, 1, '123456', blu,
                   doc=rep_cnpj, ie='ISENTO', e_mail='carlos.martins@repr.example', permitir_flex=1,
                   desc_pauta_flex=Decimal('3.00'), cod_pauta2=4, cod_pauta3=5, permitir_analise_lucro=1,
                   bc_comissao='', pontos_instalacao_zev=2),
            seller(4, 1, 15, 'Juliana Prates', 2, 0, 1, '159753', chp, e_mail='juliana.prates@repr.example'),
            seller(5, 1, 21, 'Marcos Vinícius Tavares', 2, 1, 1, '218844', self.mun_by_name['Curitiba'],
                   e_mail='marcos.tavares@repr.example', zev_todos_clientes=1, cod_pauta1=2,
                   forma_pag='R', origem_com=1, desconto_max=Decimal('8.00')),
            seller(6, 2, 12, 'Carlos Eduardo Martins', 2, 1, 1, '123456', blu,
                   doc=rep_cnpj, ie='ISENTO', e_mail='carlos.martins@repr.example', permitir_flex=1,
                   desc_pauta_flex=Decimal('3.00'), cod_pauta2=2, permitir_analise_lucro=0),
        ]
        self.seller_codes = {12: 0.52, 21: 0.24, 7: 0.10, 15: 0.07, 3: 0.07}

    # --- catalogue --------------------------------------------------------

    def build_catalogue(self):
        rng = self.rng
        # Groups (codes 10..70) and subgroups (codes 1001..); accessory subgroups 901..903.
        groups = [
            (1, 10, 'Ferragens', 0, 1), (2, 20, 'Ferramentas', 0, 1), (3, 30, 'Material Elétrico', 0, 1),
            (4, 40, 'Hidráulica', 0, 1), (5, 50, 'Tintas e Acessórios', 0, 1), (6, 60, 'Perfis de Alumínio', 0, 1),
            (7, 70, 'Uso e Consumo', 0, 0),
            (8, 80, 'Equipamentos de Proteção', 0, 1),
            (11, 1001, 'Parafusos e Buchas', 0, 1), (12, 1002, 'Pregos', 0, 1), (15, 1005, 'Arames e Telas', 0, 1),
            (13, 1003, 'Dobradiças e Fechaduras', 0, 1), (14, 1004, 'Cadeados', 0, 1),
            (21, 2001, 'Ferramentas Manuais', 0, 1), (22, 2002, 'Medição', 0, 1),
            (23, 2003, 'Brocas e Discos', 0, 1),
            (31, 3001, 'Fios e Cabos', 0, 1), (32, 3002, 'Disjuntores', 0, 1),
            (33, 3003, 'Tomadas e Interruptores', 0, 1), (34, 3004, 'Iluminação', 0, 1),
            (41, 4001, 'Tubos e Conexões', 0, 1), (42, 4002, 'Registros e Torneiras', 0, 1),
            (43, 4003, 'Chuveiros', 0, 1),
            (51, 5001, 'Tintas', 0, 1), (52, 5002, 'Pincéis e Rolos', 0, 1), (53, 5003, 'Lixas e Massas', 0, 1),
            (61, 6001, 'Perfis com Variações', 1, 1), (62, 6002, 'Perfis em Barra', 0, 1),
            (71, 7001, 'Material de Escritório', 0, 0), (81, 8001, 'EPI', 0, 1),
            (91, 901, 'Acessórios para Fechaduras', 0, 1), (92, 902, 'Acessórios para Chuveiros', 0, 1),
            (93, 903, 'Acessórios para Luminárias', 0, 1),
        ]
        self.grupos = []
        for id_grupo, codigo, nome, variacao, int_zev in groups:
            desc_max = Decimal('0') if codigo < 100 else money(self.pick([5, 8, 10, 12]))
            self.grupos.append(dict(id_grupo=id_grupo, id_empresa=1, codigo=codigo, nome=nome,
                                    desc_padrao=money(self.pick([0, 0, 2, 3])) if codigo >= 1000 else Decimal('0.00'),
                                    desc_max=money(desc_max), produto_variacao=variacao, int_zev=int_zev,
                                    da=ago(rng.randrange(60, 400))))
        self.grupo_id = {g['codigo']: g['id_grupo'] for g in self.grupos}

        # Tax situations: (id_st, code, description, IPI, discount lowers IPI base)
        st = [
            (1, 0, 'Tributada integralmente - IPI 0%', '0', 0),
            (2, 1, 'Tributada integralmente - IPI 5%', '5', 1),
            (3, 2, 'Tributada integralmente - IPI 10%', '10', 0),
            (4, 3, 'Tributada integralmente - IPI 15%', '15', 0),
            (5, 10, 'Com ICMS-ST - IPI 0%', '0', 0),
            (6, 11, 'Com ICMS-ST - IPI 5%', '5', 1),
            (7, 12, 'Com ICMS-ST - IPI 6,5%', '6.5', 0),
            (8, 20, 'Base de cálculo reduzida - IPI 0%', '0', 0),
            (9, 60, 'ICMS cobrado anteriormente por ST', '0', 0),
        ]
        self.st = [dict(id_st=i, id_empresa=1, codigo=c, descricao=d, aliq_ipi=money(ipi),
                        aliq_pis=Decimal('1.65'), aliq_cofins=Decimal('7.60'), desc_ipi_bc=b)
                   for i, c, d, ipi, b in st]
        self.st_id = {s['codigo']: s['id_st'] for s in self.st}

        # Products: (subgroup, names, unit, NCM, ST code, price range, net kg, pack, lot, type)
        fam = [
            (1001, ['Parafuso Sextavado Zincado %s (cx 100)' % s for s in ('1/4 x 1', '1/4 x 2', '5/16 x 2', '3/8 x 3', '1/2 x 4')], 'CX', 73181500, 11, (18, 95), (0.8, 4.5), 10, 0, '00'),
            (1001, ['Parafuso Chipboard Philips %s (cx 500)' % s for s in ('3,5 x 25', '4,0 x 40', '4,5 x 50', '5,0 x 60')], 'CX', 73181400, 11, (22, 70), (0.6, 2.2), 10, 0, '00'),
            (1001, ['Parafuso Autobrocante Sextavado %s (cx 500)' % s for s in ('4,2 x 13', '4,2 x 19', '4,8 x 19', '5,5 x 25')], 'CX', 73181400, 11, (58, 120), (1.2, 3.5), 10, 0, '00'),
            (1001, ['Parafuso para Telha %s (cx 100)' % s for s in ('5/16 x 85', '5/16 x 110', '5/16 x 150')], 'CX', 73181500, 11, (64, 98), (2.5, 4.2), 10, 0, '00'),
            (1001, ['Bucha de Nylon %dmm (pct 100)' % n for n in (5, 6, 8, 10, 12)], 'PCT', 39269090, 1, (6, 24), (0.1, 0.5), 20, 0, '00'),
            (1002, ['Prego com Cabeça %s' % s for s in ('12 x 12', '15 x 15', '17 x 27', '18 x 30', '19 x 36', '22 x 48')], 'KG', 73170090, 0, (14, 19), (1, 1), 25, 5, '00'),
            (1003, ['Dobradiça %s' % s for s in ('3 1/2 x 3 Cromada', '3 1/2 x 3 Latonada', '3 x 2 1/2 Pino Bola', '3 1/2 x 3 Inox')], 'PC', 83021000, 1, (9, 38), (0.15, 0.3), 24, 0, '00'),
            (1003, ['Fechadura %s' % s for s in ('Externa Cromada 40mm', 'Interna Cromada 40mm', 'Banheiro Cromada 40mm', 'Externa Bronze 55mm', 'Tetra Chave 70mm')], 'PC', 83014000, 2, (48, 190), (0.7, 1.4), 6, 0, '00'),
            (1004, ['Cadeado Latão %dmm' % n for n in (20, 25, 30, 40, 50, 60)], 'PC', 83011000, 2, (11, 85), (0.05, 0.5), 12, 0, '00'),
            (2001, [('Martelo Unha 27mm Cabo Madeira', 38.9), ('Martelo de Borracha 60mm', 24.5), ('Marreta 1kg Cabo Madeira', 42.0), ('Chave de Fenda 1/4 x 6', 12.9), ('Chave Philips 3/16 x 4', 11.5), ('Alicate Universal 8"', 46.8), ('Alicate de Corte Diagonal 6"', 39.9), ('Serrote 22"', 54.0), ('Arco de Serra Regulável 12"', 36.5), ('Espátula de Aço 8cm', 9.8), ('Desempenadeira de Aço Lisa', 28.7), ('Colher de Pedreiro 8"', 24.9), ('Chave Inglesa 10"', 58.0), ('Jogo de Chaves Allen 9 Peças', 27.5), ('Nível de Alumínio 40cm', 44.9), ('Torquês Armador 10"', 49.0), ('Pá de Bico com Cabo', 62.0), ('Enxada Larga 2,5lb com Cabo', 71.5), ('Carrinho de Mão 60L Pneu com Câmara', 289.0), ('Picareta com Cabo', 88.0), ('Alavanca de Aço 1,5m', 119.0)], 'PC', 82054000, 1, (0, 0), (0.2, 1.2), 6, 0, '00'),
            (2002, [('Trena 3m', 14.9), ('Trena 5m Emborrachada', 29.9), ('Trena 8m Emborrachada', 44.5), ('Trena de Fibra 20m', 39.0), ('Trena de Fibra 50m', 74.0), ('Esquadro de Aço 12"', 32.0), ('Régua de Alumínio 2m', 58.0)], 'PC', 90178010, 1, (0, 0), (0.1, 0.8), 12, 0, '00'),
            (2003, ['Serra Copo Bimetálica %dmm' % n for n in (32, 51, 68)], 'PC', 82023900, 2, (42, 79), (0.1, 0.3), 6, 0, '00'),
            (2003, ['Broca Aço Rápido %dmm' % n for n in (3, 4, 5, 6, 8, 10)] + ['Broca de Vídea %dmm' % n for n in (6, 8, 10, 12)] + ['Disco de Corte 4 1/2" Inox', 'Disco Diamantado 110mm Segmentado', 'Disco Flap 4 1/2" Grão 80'], 'PC', 82075011, 2, (4, 45), (0.01, 0.3), 10, 0, '00'),
            (3001, ['Cabo Flexível %smm² 750V %s (rolo 100m)' % (s, c) for s in ('1,5', '2,5', '4', '6') for c in ('Preto', 'Azul', 'Vermelho', 'Verde')], 'RL', 85444900, 11, (95, 620), (1.6, 7), 1, 0, '00'),
            (3001, [('Cabo PP 2 x 1,5mm (rolo 100m)', 329.0), ('Cabo PP 3 x 2,5mm (rolo 100m)', 689.0), ('Fio Paralelo 2 x 1,5mm (rolo 100m)', 219.0)], 'RL', 85444900, 11, (0, 0), (3, 9), 1, 0, '00'),
            (3002, ['Disjuntor Monopolar DIN %dA' % a for a in (10, 16, 20, 25, 32, 40)] + ['Disjuntor Bipolar DIN %dA' % a for a in (20, 32, 40, 50, 63)], 'PC', 85362000, 11, (12, 85), (0.1, 0.3), 12, 0, '00'),
            (3003, [('Tomada 2P+T 10A Branca', 8.9), ('Tomada 2P+T 20A Branca', 11.4), ('Tomada 2P+T 10A Preta', 12.9), ('Tomada Dupla 2P+T 10A Branca', 16.5), ('Interruptor Simples Branco', 7.9), ('Interruptor Paralelo Branco', 10.9), ('Conjunto Interruptor + Tomada 10A', 15.8), ('Plugue Macho 2P+T 10A', 6.5), ('Extensão Elétrica 5m 3 Tomadas', 39.9), ('Espelho Cego 4x2 Branco', 3.9)], 'PC', 85366910, 11, (0, 0), (0.05, 0.4), 20, 0, '00'),
            (3004, ['Lâmpada LED Bulbo %dW Branca Fria' % w for w in (9, 12, 15, 20)] + ['Luminária Plafon LED 18W Sobrepor', 'Luminária Plafon LED 24W Embutir', 'Refletor LED 50W', 'Refletor LED 100W', 'Lâmpada Tubular LED 18W 120cm', 'Fita LED 5m 12V Branca Quente', 'Arandela Externa Preta'], 'PC', 85395000, 12, (8, 160), (0.05, 1.2), 10, 0, '00'),
            (4001, ['Tubo PVC Soldável %dmm (barra 6m)' % d for d in (20, 25, 32, 40, 50)] + ['Joelho 90° Soldável %dmm' % d for d in (20, 25, 32)] + ['Tê Soldável %dmm' % d for d in (20, 25, 32)] + ['Luva Soldável %dmm' % d for d in (20, 25)], 'PC', 39172300, 20, (1.5, 75), (0.02, 3), 10, 0, '00'),
            (4001, [('Cola para PVC 175g', 18.9), ('Fita Veda Rosca 18mm x 25m', 6.9), ("Caixa d'Água Polietileno 500L", 329.0), ("Caixa d'Água Polietileno 1000L", 479.0), ('Sifão Sanfonado Universal', 9.9), ('Engate Flexível 40cm', 14.5), ('Ralo Linear 50cm Inox', 149.0)], 'PC', 39229000, 20, (0, 0), (0.1, 25), 1, 0, '00'),
            (4002, [('Registro de Gaveta 1/2"', 39.9), ('Registro de Gaveta 3/4"', 49.9), ('Registro de Gaveta 1"', 74.0), ('Registro de Pressão 3/4"', 62.0), ('Torneira de Jardim 1/2"', 18.5), ('Torneira para Pia Cromada', 129.0), ('Torneira para Tanque Plástica', 14.9), ('Válvula de Descarga 1 1/2"', 139.0), ("Boia para Caixa d'Água 3/4\"", 24.9)], 'PC', 84818093, 1, (0, 0), (0.1, 0.9), 10, 0, '00'),
            (4003, [('Chuveiro Elétrico 5500W 127V', 59.9), ('Chuveiro Elétrico 5500W 220V', 59.9), ('Ducha Eletrônica 7500W 220V', 229.0), ('Chuveiro Elétrico Multitemperaturas 6800W 220V', 119.0)], 'PC', 85161000, 3, (0, 0), (0.6, 1.5), 6, 0, '04'),
            (5001, ['Tinta Acrílica Fosca %s 18L' % c for c in ('Branco Neve', 'Gelo', 'Areia', 'Palha', 'Cinza Concreto', 'Verde Água', 'Camurça', 'Pérola', 'Azul Céu', 'Amarelo Canário')] + ['Tinta Acrílica Fosca %s 3,6L' % c for c in ('Branco Neve', 'Gelo', 'Areia')] + ['Esmalte Sintético %s 900ml' % c for c in ('Branco', 'Preto', 'Tabaco', 'Azul França')] + ['Verniz Marítimo 900ml', 'Verniz Marítimo 3,6L', 'Fundo Preparador 18L'], 'GL', 32091010, 10, (38, 420), (1, 25), 1, 0, '04'),
            (5002, [('Trincha 1"', 5.9), ('Trincha 2"', 9.8), ('Trincha 3"', 14.5), ('Trincha 4"', 19.9), ('Rolo de Lã 23cm com Cabo', 34.0), ('Rolo de Espuma 9cm', 7.5), ('Bandeja para Pintura', 12.9), ('Fita Crepe 18mm x 50m', 8.9), ('Fita Crepe 48mm x 50m', 19.5), ('Lona Plástica Preta 4 x 100m', 189.0)], 'PC', 96034010, 1, (0, 0), (0.05, 0.5), 12, 0, '00'),
            (5003, ["Lixa d'Água Grão %d" % g for g in (80, 120, 220, 400)] + ['Lixa para Massa Grão %d' % g for g in (100, 120, 150, 180)], 'PC', 68052000, 1, (1.2, 1.9), (0.01, 0.01), 50, 50, '00'),
            (5003, [('Massa Corrida PVA 25kg', 79.0), ('Massa Acrílica 25kg', 129.0), ('Selador Acrílico 18L', 165.0), ('Massa para Madeira 400g', 21.9), ('Textura Acrílica 25kg', 98.0)], 'PC', 32141020, 10, (0, 0), (0.4, 27), 1, 0, '04'),
            (1005, [('Arame Recozido 18 BWG (kg)', 16.9), ('Arame Galvanizado 14 BWG (kg)', 21.5), ('Tela Soldada Galvanizada 1,0 x 25m', 389.0), ('Arame Farpado 500m', 329.0)], 'KG', 72172090, 0, (0, 0), (1, 25), 1, 0, '00'),
            (8001, [('Luva de Raspa Cano Curto (par)', 12.9), ('Luva Nitrílica Verde (par)', 9.5), ('Óculos de Proteção Incolor', 8.9), ('Capacete Aba Frontal Branco', 24.0), ('Protetor Auricular Plug (par)', 2.9)] + [('Botina de Segurança nº %d' % n, 89.0) for n in range(38, 45)], 'PC', 64039190, 1, (0, 0), (0.05, 1.1), 10, 0, '00'),
            (6002, ['Perfil Cantoneira %s (barra 6m)' % s for s in ('1/2 x 1/8', '3/4 x 1/8', '1 x 1/8')] + ['Perfil U %s (barra 6m)' % s for s in ('1/2', '3/4')] + ['Barra Chata 1 x 1/8 (barra 6m)'], 'KG', 76042920, 1, (38, 52), (1, 1), 1, 0, '04'),
            (7001, ['Papel A4 75g (resma)', 'Caneta Esferográfica Azul (cx 50)'], 'PC', 48025610, 0, (22, 45), (2.2, 0.5), 1, 0, '07'),
        ]
        self.produtos = []
        self.produto1 = []
        next_id = 100001
        id_produto = 0
        classe = ['A', 'B', 'B', 'C', 'C']
        seq_in_sub = {}
        for sub, names, unit, ncm, st_code, (plo, phi), (wlo, whi), pack, lot, tipo in fam:
            grp = (sub // 100) * 10 if sub < 1000 else sub // 100
            for k, name in enumerate(names):
                id_produto += 1
                seq_in_sub[sub] = seq_in_sub.get(sub, 0) + 1
                if isinstance(name, tuple):
                    name, price = name[0], money(name[1])
                else:
                    # sizes of one family: the price grows with the size
                    price = money((plo + (phi - plo) * k / max(1, len(names) - 1)) * rng.uniform(0.95, 1.05))
                net = money(wlo + (whi - wlo) * (k / max(1, len(names) - 1)), 3)
                ref = '%s-%04d' % (''.join(w[0] for w in name.split()[:3]).upper().replace("'", ''), id_produto)
                p = dict(id_produto=id_produto, id_erp=next_id, id_empresa=1,
                         codigo='%d%03d' % (sub, seq_in_sub[sub]), referencia=ref,
                         cod_barra=ean13('7898123%05d' % (id_produto * 7 % 100000)), unidade=unit, tipo=tipo,
                         cod_ncm=ncm, ex_ipi='', cod_grupo=grp, cod_subgrupo=sub, cod_st=st_code, ativo=1,
                         lista_pauta=1, vl_preco1=money(price, 3), vl_preco2=money(price * Decimal('0.95'), 3),
                         vl_preco3=money(price * Decimal('1.08'), 3),
                         vol_m3=money(Decimal(str(max(net, Decimal('0.01')))) * Decimal('0.0012'), 6),
                         descr_det=name, data_reajuste=ago(rng.randrange(20, 200)),
                         peso_liquido=net, peso_bruto=money(net * Decimal('1.05'), 3),
                         qtd_volume=money(pack, 3), taxa_comissao=money(self.pick([0, 0, 0, 3, 5])),
                         preco_promocional=0, cod_acess1=0, cod_acess2=0, cod_acess3=0, id_prodvinc=0,
                         classe_abc=self.pick(classe), permite_acessorios='N', subcategoria=0,
                         qtd_embalagem=money(pack, 4), grupo_st='', lote_mul_venda=money(lot, 3),
                         permitir_dif_lote=1, tx_desc_lote=Decimal('0.00'), peso_metro=Decimal('0.000'),
                         cod_estlocal=1, largura=Decimal('0.00'), altura=Decimal('0.00'), id_acabamento=0,
                         dt_atual=ago(rng.randrange(25, 300)))
                if sub == 1003 and name.startswith('Fechadura'):
                    p.update(permite_acessorios='S', cod_acess1=901)
                if sub == 4003:
                    p.update(permite_acessorios='S', cod_acess1=902)
                if sub == 3004 and 'Plafon' in name:
                    p.update(permite_acessorios='S', cod_acess1=903)
                if sub in (5001, 5003) and st_code == 10:
                    p['grupo_st'] = 'TINTAS'
                if sub in (3001, 3002, 3003):
                    p['grupo_st'] = 'ELETRICOS'
                if sub == 1002:
                    p.update(lote_mul_venda=Decimal('5.000'), permitir_dif_lote=0, tx_desc_lote=Decimal('2.00'))
                if sub == 1001 and k % 2 == 0:
                    p.update(lote_mul_venda=Decimal('10.000'), permitir_dif_lote=1, tx_desc_lote=Decimal('1.50'))
                if sub == 6002:
                    p.update(subcategoria=1, peso_metro=money(Decimal('0.180') + Decimal(k) * Decimal('0.095'), 3))
                self.produtos.append(p)
                if k % 3 == 0:
                    self.produto1.append(dict(id_produto=id_produto, carac1=name.split()[0],
                                              carac2=self.pick(['Linha Profissional', 'Linha Econômica', 'Linha Standard']),
                                              carac3=self.pick(['Nacional', 'Importado']), carac4='', carac5=''))
                next_id += 1

        # Profiles with variants: a parent (not listed: subgroup with variations) and its colours.
        for base_name, width in (('Perfil Tubo Quadrado 25x25', 25), ('Perfil Tubo Retangular 40x20', 40)):
            id_produto += 1
            parent = dict(self.produtos[-1])
            parent.update(id_produto=id_produto, id_erp=next_id, codigo='6001%03d' % (id_produto % 1000),
                          referencia='TQ-%d' % width, cod_barra=ean13('7898123%05d' % (id_produto * 7 % 100000)),
                          descr_det=base_name + ' (barra 6m)', cod_grupo=60, cod_subgrupo=6001, unidade='BR',
                          tipo='04', cod_st=1, vl_preco1=money(110 + width, 3),
                          vl_preco2=money((110 + width) * Decimal('0.95'), 3),
                          vl_preco3=money((110 + width) * Decimal('1.08'), 3), subcategoria=103,
                          peso_metro=money(Decimal('0.420') + Decimal(width) / 100, 3), id_prodvinc=0,
                          largura=money(width), altura=money(25 if width == 25 else 20))
            self.produtos.append(parent)
            parent_id = next_id
            next_id += 1
            for acab, colour in ((1, 'Natural'), (2, 'Branco'), (3, 'Preto')):
                id_produto += 1
                v = dict(parent)
                v.update(id_produto=id_produto, id_erp=next_id, codigo='6001%03d' % (id_produto % 1000),
                         referencia='TQ-%d-%s' % (width, colour[:2].upper()),
                         cod_barra=ean13('7898123%05d' % (id_produto * 7 % 100000)),
                         descr_det='%s %s (barra 6m)' % (base_name, colour), id_prodvinc=parent_id,
                         id_acabamento=acab, vl_preco1=money((110 + width) * (1 + Decimal(acab - 1) / 10), 3))
                self.produtos.append(v)
                next_id += 1

        # Not listed: inactive, kept out of the price lists.
        self.produtos[7]['ativo'] = 0
        self.produtos[31]['lista_pauta'] = 0
        for p in self.produtos[::23]:
            p['preco_promocional'] = 1
        self.prod_by_erp = {p['id_erp']: p for p in self.produtos}
        self.sellable = [p for p in self.produtos if p['ativo'] == 1 and p['lista_pauta'] == 1
                         and p['tipo'] in ('00', '04') and p['cod_subgrupo'] != 6001]
        self.variants = [p for p in self.produtos if p['id_prodvinc'] > 0]

    # --- customers -------------------------------------------------------

    def build_customers(self):
        rng = self.rng
        state_weights = [('SC', 52), ('PR', 17), ('RS', 11), ('SP', 8), ('MG', 2), ('RJ', 2), ('ES', 1),
                         ('GO', 1), ('DF', 1), ('MS', 1), ('MT', 1), ('BA', 1), ('PE', 1), ('CE', 1),
                         ('AM', 1), ('PA', 1)]
        states = [uf for uf, w in state_weights for _ in range(w)]
        codes = [c for c, w in self.seller_codes.items() for _ in range(int(w * 100))]
        self.clientes = []
        used_names = set()
        for n in range(300):
            cid = 1001 + n
            uf = self.pick(states)
            mun = self.pick(self.muns_by_uf[uf])
            pesso = 1 if rng.random() < 0.72 else 2
            if n in (137, 271):
                pesso = 3
            ramo = self.pick(RAMOS)
            c = dict(id=cid, pesso=pesso, mun=mun, uf=uf, ramo=ramo)
            if pesso == 1:
                while True:
                    trade = '%s %s' % (ramo[0], self.pick(NAME_WORDS))
                    if trade not in used_names:
                        used_names.add(trade)
                        break
                form = self.pick(COMPANY_FORMS)
                c['razao'] = ('%s %s' % (trade, form))[:65]
                c['nome'] = trade[:40]
                c['cgcpf'] = fmt_cnpj(self.new_cnpj(1 if rng.random() < 0.85 else rng.randrange(2, 6)))
                if rng.random() < 0.93:
                    c['inscr'] = ie_for(uf, rng)
                    c['indicador_ie'] = 1
                else:
                    c['inscr'] = 'ISENTO'
                    c['indicador_ie'] = 2
                c['consfinal'] = 1 if ramo[0] in ('Construtora', 'Serralheria', 'Vidraçaria') else 0
                c['sexo'] = 0
            elif pesso == 2:
                sex, full = self.person()
                c['razao'] = full
                c['nome'] = full.split()[0] + ' ' + full.split()[-1]
                c['cgcpf'] = fmt_cpf(self.new_cpf())
                c['inscr'] = ''
                c['indicador_ie'] = 9
                c['consfinal'] = 1
                c['sexo'] = sex
            else:
                trade = self.pick(['Ferretería El Progreso', 'Materiales del Plata', 'Construcciones Asunción'])
                c['razao'] = trade + ' S.R.L.'
                c['nome'] = trade
                c['cgcpf'] = ''
                c['inscr'] = ''
                c['indicador_ie'] = 9
                c['consfinal'] = 0
                c['sexo'] = 0
                c['mun'] = self.mun_by_name['Foz do Iguaçu']
                c['uf'] = 'PR'
            c['cod_vendedor'] = self.pick(codes)
            if c['uf'] in ('SC', 'PR') and c['cod_vendedor'] == 21 and rng.random() < 0.5:
                c['cod_vendedor'] = 12
            c['cod_vendedor2'] = self.pick([12, 21]) if rng.random() < 0.1 else None
            if c['cod_vendedor2'] == c['cod_vendedor']:
                c['cod_vendedor2'] = None
            c['ativo'] = 0 if rng.random() < 0.07 else 1
            c['classe'] = self.pick(['A', 'B', 'B', 'B', 'C', 'D'])
            c['limcred'] = Decimal('0.00') if c['classe'] == 'D' else money(
                self.pick([5000, 8000, 10000, 15000, 20000, 30000, 50000, 80000]) if pesso != 2
                else self.pick([1000, 2000, 3000, 5000]))
            c['cod_formapag'] = self.pick([1, 2, 3, 3, 4, 5, 5, 6, 7, 9])
            c['cod_pauta'] = self.pick([0, 0, 1, 1, 1, 2, 3]) if c['uf'] in ('SC', 'PR', 'RS') else self.pick([0, 2])
            c['grupo_eco'] = ''
            c['email_slug'] = ''.join(ch for ch in c['nome'].lower() if ch.isalnum())[:20] or 'cliente%d' % cid
            self.clientes.append(c)

        # A chain of stores with its own price list; two customers sharing one CNPJ (suffixes).
        chain = [c for c in self.clientes if c['pesso'] == 1][:6]
        for c in chain:
            c.update(grupo_eco='Rede Bom Preço', cod_pauta=5)
        twin = [c for c in self.clientes if c['pesso'] == 1][10:12]
        twin[0]['suf'] = '001'
        twin[1].update(cgcpf=twin[0]['cgcpf'], suf='002', inscr=ie_for(twin[1]['uf'], rng))
        # Bar customers (serralherias) are billed by the bar.
        for c in self.clientes:
            c.setdefault('suf', '')
            c['regra'] = 'FATBARRA' if c['ramo'][0] == 'Serralheria' and c['id'] % 2 == 0 else ''
            c['st_especifica'] = 'SIMPLES' if c['pesso'] == 1 and c['uf'] == 'SC' and c['id'] % 9 == 0 else ''
            c['cod_tes'] = 612 if c['uf'] not in ('SC',) and c['pesso'] == 1 and c['id'] % 17 == 0 else 0
            c['dt_atual'] = ago(rng.randrange(1, 8)) if rng.random() < 0.1 else ago(rng.randrange(40, 500))
        self.cli_by_id = {c['id']: c for c in self.clientes}

        # Partners of about 40% of the companies.
        self.socios = []
        sid = 0
        for c in self.clientes:
            if c['pesso'] != 1 or rng.random() > 0.4:
                continue
            for k in range(rng.randrange(1, 4)):
                sid += 1
                sex, full = self.person()
                cpf = fmt_cpf(self.new_cpf())
                self.socios.append(dict(id_socio=sid, id_cliente=c['id'], nome=full[:40], cpf=cpf,
                                        naciona=self.pick(NATIONS),
                                        ma_entrada=day(rng.randrange(1985, 2024), rng.randrange(1, 13), 1),
                                        vl_quotas=money(self.pick([10000, 25000, 50000, 100000, 250000])),
                                        funcao='Sócio-administrador' if k == 0 else self.pick(['Sócio', 'Sócio-gerente', 'Diretor financeiro'])))

    # ------------------------------------------------------------------
    # Common rows (schema gestao)
    # ------------------------------------------------------------------

    def customer_common(self, c):
        """Columns both customer tables share, by their common names."""
        rng = self.rng
        mun = c['mun']
        pj = c['pesso'] == 1
        ddd = mun['ddd']
        sex, contact = self.person()
        _, financial = self.person()
        other_delivery = rng.random() < 0.15
        d_mun = self.pick(self.muns_by_uf[c['uf']]) if other_delivery else None
        row = dict(
            ativo=c['ativo'], pesso=c['pesso'], consfinal=c['consfinal'], cgcpf=c['cgcpf'],
            inscr=c['inscr'], nome=c['nome'], razao=c['razao'],
            cxpostal=rng.randrange(100, 9000) if rng.random() < 0.05 else 0,
            compl=self.pick(['', '', '', 'Sala 2', 'Galpão 3', 'Loja 1', 'Bloco B']),
            bairr=self.pick(BAIRROS), id_municipio=mun['id'], cep=self.cep(mun),
            e_ender=('%s, %d' % (self.pick(STREETS), rng.randrange(10, 3000))) if other_delivery else '',
            e_bairr=self.pick(BAIRROS) if other_delivery else '',
            e_cep=self.cep(d_mun) if other_delivery else '',
            c_ender='', c_bairr='', c_cep='',
            e_mail=('compras@%s.example' % c['email_slug']) if pj else ('%s%d@email.example' % (c['email_slug'][:12], c['id'])),
            grupo_eco=c['grupo_eco'],
            dt_const=day(rng.randrange(1975, 2021), rng.randrange(1, 13), rng.randrange(1, 29)) if pj else None,
            no_reg=str(rng.randrange(1, 12)) if pj else '', dt_reg=day(rng.randrange(2015, 2025), rng.randrange(1, 13), 1) if pj else None,
            hor_descarga=self.pick(['07h30 às 11h30', '08h00 às 17h00', '13h30 às 17h30', '']),
            fat_anul=money(rng.randrange(3, 400) * 100000) if pj else Decimal('0.00'),
            cap_social=money(self.pick([50000, 100000, 250000, 500000, 1000000])) if pj else Decimal('0.00'),
            cap_aberto=0, con_ac_privado=1 if pj else 0, con_ac_nacional=1 if pj else 0,
            ramo_ativ=c['ramo'][1] if c['pesso'] != 2 else self.pick(['Pedreiro autônomo', 'Eletricista autônomo', 'Proprietário de obra', 'Pintor autônomo']),
            no_empregados=rng.randrange(2, 120) if pj else 0, importa=0, p_importa=0, exporta=0, p_exporta=0,
            princ_produ1=c['ramo'][3][0] if pj else '', princ_produ2=c['ramo'][3][1] if pj else '',
            princ_produ3=c['ramo'][3][2] if pj else '',
            www=('www.%s.example' % c['email_slug']) if pj and rng.random() < 0.5 else '',
            banc1=0, banc2=0, banc3=0, agen1='', agen2='', agen3='', nagen1='', nagen2='', nagen3='',
            ct_nu=0, ct_se=0, ci1='', ci2=0, orgex='', uf='', dtemi=None,
            ddd=ddd, telef=self.phone(), fax='', data=ago(rng.randrange(60, 3600)),
            cod_vendedor=c['cod_vendedor'], conta=contact.split()[0] + ' ' + contact.split()[-1],
            c_dm_nascto=rng.randrange(1, 29) * 100 + rng.randrange(1, 13),
            c_fone='(%s) %s' % (ddd, self.phone()), con_f=financial.split()[0] + ' ' + financial.split()[-1] if pj else '',
            f_dm_nascto=rng.randrange(1, 29) * 100 + rng.randrange(1, 13) if pj else 0,
            f_fone='(%s) %s' % (ddd, self.phone()) if pj else '', c_ctb=0, c_ctb_consig=0,
            nasct=None, sexo=c['sexo'], e_civ=0, pai='', mae='', conju='', ocupa='', c_spc='', natur='',
            t_ser=0, l_tra='', t_end=0, inscr_pro='', classe=c['classe'], limcred=c['limcred'],
            tolatr=self.pick([0, 0, 5, 10, 15]), cod_formapag=c['cod_formapag'],
            dt_ult_verif=ago(rng.randrange(10, 400)), id_tipo=1 if pj and not c['consfinal'] else 2,
            inscr_suframa='', alerta=0, i_ban='', i_com='', obs='', suf_cgcpf=c['suf'],
            num_endereco=str(rng.randrange(10, 4000)), email_nfe='', cod_pais=1058 if c['pesso'] != 3 else 5860,
            st_especifica=c['st_especifica'], indicador_ie=c['indicador_ie'], cod_pauta=c['cod_pauta'],
            ender='%s' % self.pick(STREETS), d_mun=d_mun,
        )
        if pj:
            nb = self.pick(BANKS)
            row.update(banc1=nb[0], agen1='%04d-%d' % (rng.randrange(100, 9999), rng.randrange(10)),
                       nagen1='Ag. %s' % mun['nome'][:24])
            row['i_ban'] = 'Conta movimento no %s desde %d.' % (nb[1], rng.randrange(1995, 2023))
            row['email_nfe'] = 'nfe@%s.example' % c['email_slug']
        if c['pesso'] == 2:
            row.update(ci2=rng.randrange(1000000, 9999999), orgex='SSP', uf=c['uf'],
                       dtemi=day(rng.randrange(1995, 2022), rng.randrange(1, 13), rng.randrange(1, 29)),
                       nasct=day(rng.randrange(1955, 2003), rng.randrange(1, 13), rng.randrange(1, 29)),
                       e_civ=self.pick([1, 2, 2, 3]), mae='%s %s' % (self.pick(FIRST_F), self.pick(SURNAMES)),
                       natur=self.pick(self.muns)['nome'][:20], t_end=rng.randrange(1, 30))
        if c['uf'] == 'AM' and pj:
            row['inscr_suframa'] = '%09d' % rng.randrange(10 ** 8, 10 ** 9)
        if c['classe'] == 'D' or rng.random() < 0.04:
            row['alerta'] = 1
            row['obs'] = self.pick(['Cliente com títulos protestados. Vendas somente à vista.',
                                    'Conferir limite antes de liberar pedido acima de R$ 5.000,00.',
                                    "Entregar somente no endereço de entrega; falar com o Sr. D'Ávila."])
        if pj and rng.random() < 0.3:
            row['i_com'] = 'Compra mensal média de R$ %d.000,00. Referência comercial: %s.' % (
                rng.randrange(2, 40), self.pick(['distribuidor regional', 'fábrica de tintas local', 'atacado de ferragens']))
        return row

    def common(self, flavour, sql):
        rng = self.rng
        sql.comment('Companies: 1 is the head company (Joinville/SC), 2 its branch in Curitiba/PR.')
        sql.insert('gestao.empresa', self.empresas)
        sql.insert('gestao.tabcomp', [
            dict(id_empresa=2, nome_tabcomp=n, id_empresa_tabcomp=1)
            for n in ('produtos', 'grupos', 'cstpadrao', 'grupost')])

        numped = {'sig': (5000, 20000), 'orvane': (7500, 30000)}[flavour]
        sql.comment('Settings of the back office for ZEV: TES ids, price lists, blocking after 30 days\n'
                    'without communication, credit limit checked at release (4), all three prices (0).\n'
                    'numped_gestao is the last order number given to ZEV.')
        cfg = dict(numped_gestao=None, id_tes_dentro=1, id_tes_dentro_cf=2, id_tes_dentro_rv=5,
                   id_tes_dentro_cf_rv=6, id_tes_fora=3, id_tes_fora_cf=4, id_tes_fora_rv=7,
                   id_tes_fora_cf_rv=8, preco_com_ipi=0, dias_bloqueio=30, cod_pauta1=1, cod_pauta2=2,
                   cod_pauta3=0, ativar_prod_pauta=0, preco_padrao=0, bloq_preco_pedido=4,
                   origem_descmax='A', ativa_rel_com=1, tp_estoque='E', bloq_relatorios='N',
                   bloq_volumes='N', bloq_frete=0)
        rows = []
        for emp, n in ((1, numped[0]), (2, numped[1])):
            r = dict(id_empresa=emp)
            r.update(cfg)
            r['numped_gestao'] = n
            rows.append(r)
        sql.insert('gestao.zevcfg', rows)
        conf = [('Versão ZEV Liberada', '0'), ('Dias Bloqueio Crédito', '15'),
                ('Dias Bloqueio Comunicação', '30'), ('Tipo Comunicação', 'P'),
                ('Bloqueio Alterar Pauta de Preços', '0'), ('Modelo Pedido.1', '1'),
                ('Modelo Pedido.2', '1'), ('Modelo Pedido.3', '0'), ('Modelo Pedido.4', '0')]
        rows = [dict(id_empresa=e, chave='Configuração', nome=n, valor=v) for e in (1, 2) for n, v in conf]
        rows.append(dict(id_empresa=1, chave='Integração', nome='E-mail Pedidos', valor='pedidos@horizonte.example'))
        sql.insert('gestao.zevconfig', rows)

        sql.comment('Order types: 1 and 2 are the usual "Venda Normal" and "Bonificação".')
        sql.insert('gestao.zevtipoped', [
            dict(id_zevtipoped=1, id_empresa=1, cod_vendedor=None, descricao='Venda Normal', ativo=1, cod_tes=0, cod_tes_nc=0, id_estlocal=1),
            dict(id_zevtipoped=2, id_empresa=1, cod_vendedor=None, descricao='Bonificação', ativo=1, cod_tes=301, cod_tes_nc=302, id_estlocal=1),
            dict(id_zevtipoped=3, id_empresa=1, cod_vendedor=None, descricao='Venda p/ Entrega Futura', ativo=1, cod_tes=101, cod_tes_nc=102, id_estlocal=1),
            dict(id_zevtipoped=4, id_empresa=1, cod_vendedor=12, descricao='Feira da Construção', ativo=1, cod_tes=0, cod_tes_nc=0, id_estlocal=2),
            dict(id_zevtipoped=5, id_empresa=1, cod_vendedor=21, descricao='Troca em Garantia', ativo=0, cod_tes=0, cod_tes_nc=0, id_estlocal=1),
            dict(id_zevtipoped=11, id_empresa=2, cod_vendedor=None, descricao='Venda Normal', ativo=1, cod_tes=0, cod_tes_nc=0, id_estlocal=1),
            dict(id_zevtipoped=12, id_empresa=2, cod_vendedor=None, descricao='Bonificação', ativo=1, cod_tes=301, cod_tes_nc=302, id_estlocal=1),
        ])

        sql.comment('Sellers. Code 12 of company 1 is the demo representative (password 123456, flex on);\n'
                    '7 may not use ZEV, 15 is inactive, 21 sees all customers, 3 is the supervisor.')
        sql.insert('gestao.vendedor', self.vendedores)
        sql.insert('gestao.flex', [dict(id_empresa=1, id_vendedor=3, saldo_flex=Decimal('1250.00')),
                                   dict(id_empresa=1, id_vendedor=5, saldo_flex=Decimal('0.00')),
                                   dict(id_empresa=2, id_vendedor=6, saldo_flex=Decimal('340.00'))])

        sql.comment('Municipalities with their IBGE codes; a few changed recently (dt_atual).')
        sql.insert('gestao.municipio', [dict(
            id_municipio=m['id'], codigo_ibge=m['ibge'], codigo_estadual=0, nome=m['nome'], estado=m['uf'],
            id_regiao=m['regiao'], cst_frete_m3=m['frete'], populacao=m['pop'], codigo_federal=0,
            dt_atual=ago(3) if m['id'] % 13 == 0 else ago(200)) for m in self.muns])

        sql.comment('Payment methods of the head company and their instalments (days, share in percent).')
        fp = [
            (1, 'À Vista', '3.00', '0', [(0, 100)], 1, 0),
            (2, '28 Dias', '0', '0', [(28, 100)], 0, 1),
            (3, '28/56 Dias', '0', '0', [(28, 50), (56, 50)], 0, 1),
            (4, '30/60/90 Dias', '0', '0', [(30, '33.33'), (60, '33.33'), (90, '33.34')], 0, 1),
            (5, 'Boleto 21 Dias', '0', '0', [(21, 100)], 0, 1),
            (6, 'Cartão de Crédito 3x', '0', '2.50', [(30, '33.33'), (60, '33.33'), (90, '33.34')], 0, 0),
            (7, 'PIX Antecipado', '5.00', '0', [(0, 100)], 1, 0),
            (8, 'Cheque 30 Dias', '0', '0', [(30, 100)], 0, 0),
            (9, '35/70/105 Dias', '0', '2.00', [(35, '33.33'), (70, '33.33'), (105, '33.34')], 0, 1),
        ]
        rows, parcels = [], []
        for code, descr, desco, acresc, parts, libera, cobr in fp:
            rows.append(dict(id_formapag=code, id_empresa=1, codigo=code, descr=descr, desco=money(desco),
                             acresc=money(acresc), numparc=len(parts), frete=0, ipi=0, arred=Decimal('0.00'),
                             cobr_ban=cobr, integrar_zev=0 if code == 8 else 1, lancar_fila_cf=0, ativa=1,
                             id_carteira=1, id_portador=1 if cobr else 0, forma_pagto_normal=1,
                             tipo_correntista=0, libera_credito=libera,
                             dt_atual=ago(2) if code == 9 else ago(180)))
            for k, (prazo, share) in enumerate(parts, start=1):
                parcels.append(dict(id_formapag=code, numparc=k, prazo=prazo, porpag=money(share)))
        sql.insert('gestao.formapag', rows)
        sql.insert('gestao.prazopag', parcels)

        sql.comment('Customer partners.')
        sql.insert('gestao.socios', self.socios)

        sql.comment('Catalogue: groups and subgroups (70 "Uso e Consumo" is not exported to ZEV;\n'
                    'subgroup 6001 lists only the variants of its products), tax situations, products.')
        sql.insert('gestao.grupo', self.grupos)
        sql.insert('gestao.st', self.st)
        prod_rows = []
        for p in self.produtos:
            prod_rows.append({k: p[k] for k in (
                'id_produto', 'id_erp', 'id_empresa', 'codigo', 'referencia', 'cod_barra', 'unidade', 'tipo',
                'cod_ncm', 'ex_ipi', 'cod_grupo', 'cod_subgrupo', 'cod_st', 'ativo', 'lista_pauta', 'vl_preco1',
                'vl_preco2', 'vl_preco3', 'vol_m3', 'descr_det', 'data_reajuste', 'peso_liquido', 'peso_bruto',
                'qtd_volume', 'taxa_comissao', 'preco_promocional', 'cod_acess1', 'cod_acess2', 'cod_acess3',
                'id_prodvinc', 'classe_abc', 'permite_acessorios', 'subcategoria', 'qtd_embalagem', 'grupo_st',
                'lote_mul_venda', 'permitir_dif_lote', 'tx_desc_lote', 'peso_metro', 'cod_estlocal', 'largura',
                'altura', 'id_acabamento', 'dt_atual')})
        sql.insert('gestao.produto', prod_rows)
        sql.insert('gestao.produto1', self.produto1)

        sql.comment('ICMS and ICMS-ST rates per ST code, destination state and taxpayer class\n'
                    '(origin Santa Catarina: 17% inside the state, 12% to the South and Southeast, 7% to the others).')
        rows = []
        for s in self.st:
            for uf in sorted(UF_RATE):
                for contrib in (1, 0):
                    for esp in ([''] + (['SIMPLES'] if uf == 'SC' else [])):
                        inter = uf != 'SC'
                        aliq = Decimal('0') if s['codigo'] == 60 else (
                            Decimal('17') if not inter else (Decimal('12') if uf in SOUTH_SOUTHEAST else Decimal('7')))
                        st_on = s['codigo'] in (10, 11, 12) and contrib == 1
                        mva = Decimal('40.00') if not inter else Decimal('58.23')
                        if esp == 'SIMPLES':
                            mva = Decimal('28.00')
                        rows.append(dict(id_st=s['id_st'], uf=uf, st_especifica=esp, contribuinte_icms=contrib,
                                         perc_bc_icms=Decimal('58.82') if s['codigo'] == 20 and not inter else Decimal('100.00'),
                                         aliq_icms=money(aliq), modal_bc_icmsst='4' if st_on else '',
                                         perc_marg_vl_icmsst=mva if st_on else Decimal('0.00'),
                                         aliq_icmsst=money(UF_RATE[uf]) if st_on else Decimal('0.00'),
                                         somar_icmsst_nf=1 if st_on else 0, perc_red_bc_icmsst=Decimal('0.00'),
                                         dt_atual=ago(90)))
        sql.insert('gestao.sticms', rows)

        sql.comment('Fiscal operations (TES) and the ST codes of the TES with its own ST rule.')
        tes = [(1, 101, 'Venda dentro do estado'), (2, 102, 'Venda dentro do estado - consumidor final'),
               (3, 201, 'Venda fora do estado'), (4, 202, 'Venda fora do estado - consumidor final'),
               (5, 111, 'Revenda dentro do estado'), (6, 112, 'Revenda dentro do estado - consumidor final'),
               (7, 211, 'Revenda fora do estado'), (8, 212, 'Revenda fora do estado - consumidor final'),
               (9, 301, 'Bonificação'), (10, 302, 'Bonificação - consumidor final'),
               (11, 612, 'Venda fora do estado - ST própria')]
        sql.insert('gestao.tes', [dict(id_tes=i, id_empresa=1, codigo=c, descricao=d,
                                       usar_st_exclusiva=1 if c == 612 else 0) for i, c, d in tes])
        sql.insert('gestao.stxtes', [dict(id_empresa=1, cod_tes=612, cod_st=s, cod_st_exclusivo=60)
                                     for s in (10, 11, 12)])
        rows = []
        for grupo_st in ('TINTAS', 'ELETRICOS'):
            for id_tes in range(1, 12):
                cons_final = id_tes in (2, 4, 6, 8, 10)
                if grupo_st == 'TINTAS':
                    code = 0 if id_tes in (9, 10) else 10
                else:
                    code = 1 if cons_final else 11
                rows.append(dict(id_empresa=1, grupo_st=grupo_st, id_tes=id_tes, id_st=self.st_id[code]))
        sql.insert('gestao.grupost', rows)

        sql.comment('Commission base by price variation (percent of the list price -> share of the commission).')
        sql.insert('gestao.bccomissao', [
            dict(id_empresa=1, grupo='PADRAO', faixa=1, tx_var_preco1=Decimal('0.00'), tx_var_preco2=Decimal('89.99'), tx_bc_comissao=Decimal('40.00')),
            dict(id_empresa=1, grupo='PADRAO', faixa=2, tx_var_preco1=Decimal('90.00'), tx_var_preco2=Decimal('94.99'), tx_bc_comissao=Decimal('70.00')),
            dict(id_empresa=1, grupo='PADRAO', faixa=3, tx_var_preco1=Decimal('95.00'), tx_var_preco2=Decimal('99.99'), tx_bc_comissao=Decimal('90.00')),
            dict(id_empresa=1, grupo='PADRAO', faixa=4, tx_var_preco1=Decimal('100.00'), tx_var_preco2=Decimal('999.99'), tx_bc_comissao=Decimal('100.00')),
            dict(id_empresa=1, grupo='PROMO', faixa=1, tx_var_preco1=Decimal('0.00'), tx_var_preco2=Decimal('99.99'), tx_bc_comissao=Decimal('50.00')),
            dict(id_empresa=1, grupo='PROMO', faixa=2, tx_var_preco1=Decimal('100.00'), tx_var_preco2=Decimal('999.99'), tx_bc_comissao=Decimal('100.00')),
        ])

        self.price_lists(sql)

        sql.comment('Standard costs by date (the cost download takes the latest of each product).')
        rows = []
        for p in self.sellable + self.variants:
            base = p['vl_preco1'] * Decimal(str(round(rng.uniform(0.52, 0.66), 3)))
            for k, days in enumerate((320, 150, 20)):
                rows.append(dict(id_empresa=1, id_produto=p['id_erp'], data=ago(days + p['id_erp'] % 7),
                                 valor=money(base * (Decimal('0.92') + Decimal(k) * Decimal('0.04')), 6)))
        sql.insert('gestao.cstpadrao', rows)

        sql.comment('Stock: place 1 is the Joinville warehouse, place 2 the stock the representatives carry.')
        rows = []
        for p in self.sellable + self.variants:
            q = Decimal(rng.choice([0, 5, 12, 30, 48, 80, 120, 250, 600]))
            rows.append(dict(id_empresa=1, id_estlocal=1, id_produto=p['id_erp'], qtdade=money(q, 3),
                             qtd_empenhada=money(min(q, Decimal(rng.randrange(0, 10))), 3),
                             qtd_pedidos=money(rng.randrange(0, 15), 3), data=ago(rng.randrange(0, 25))))
        for p in self.sellable[::6]:
            rows.append(dict(id_empresa=1, id_estlocal=2, id_produto=p['id_erp'], qtdade=money(rng.randrange(1, 20), 3),
                             qtd_empenhada=Decimal('0.000'), qtd_pedidos=Decimal('0.000'), data=ago(rng.randrange(0, 10))))
        for p in self.sellable[::4]:
            rows.append(dict(id_empresa=2, id_estlocal=1, id_produto=p['id_erp'], qtdade=money(rng.randrange(0, 150), 3),
                             qtd_empenhada=Decimal('0.000'), qtd_pedidos=Decimal('0.000'), data=ago(rng.randrange(0, 25))))
        sql.insert('gestao.estsaldo', rows)

        sql.comment('Earlier runs of the demo representative in the event log.')
        rows = []
        for k, days in enumerate((40, 33, 26, 12, 5)):
            for what in ('Inicio - Completa', 'Sucesso - Completa/%d Pedido(s)' % (k % 3 + 1)):
                rows.append(dict(dt_log=Raw("now() - interval '%d days'" % days), nome_cpd='ZEV', nome_usuario='ZEV',
                                 operacao='LOG', tabela='vendedor', id=3,
                                 descricao='%s/ZEV+ 2026.186' % what, id_empresa=1))
        sql.insert('gestao.log', rows)

    def price_lists(self, sql):
        rng = self.rng
        sql.comment('Price lists: 1 and 2 with order-value tiers, 3 wholesale with fixed commission,\n'
                    '4 this month\'s promotion, 5 exclusive to the "Rede Bom Preço" stores, 6 closed.')
        pautas = [
            dict(id_pauta=1, codigo=1, num_pauta='TAB-SUL-01', descricao='Tabela Padrão Sul', obs='Preços para SC, PR e RS',
                 ativo=1, dt_ini=ago(120), dt_fim=ago(-245), bc_comissao='PADRAO', bloq_descontos=0,
                 tiers=[(1500, 1), (3000, 2), (6000, 3), (12000, 4), (25000, 5)], excl=0),
            dict(id_pauta=2, codigo=2, num_pauta='TAB-SE-CO-01', descricao='Tabela Sudeste e Centro-Oeste', obs='',
                 ativo=1, dt_ini=ago(120), dt_fim=ago(-245), bc_comissao='', bloq_descontos=0,
                 tiers=[(2000, 1), (5000, 2), (10000, 3)], excl=0),
            dict(id_pauta=3, codigo=3, num_pauta='TAB-ATAC-01', descricao='Tabela Atacado (grandes volumes)',
                 obs='Sem descontos adicionais', ativo=1, dt_ini=ago(90), dt_fim=None, bc_comissao='', bloq_descontos=1,
                 tiers=[], excl=0),
            dict(id_pauta=4, codigo=4, num_pauta='PROMO-MES', descricao='Promoção do Mês', obs='Válida enquanto durar o estoque',
                 ativo=1, dt_ini=ago(10), dt_fim=ago(-20), bc_comissao='PROMO', bloq_descontos=1, tiers=[], excl=0),
            dict(id_pauta=5, codigo=5, num_pauta='REDE-BP', descricao='Rede Bom Preço (exclusiva)', obs='',
                 ativo=1, dt_ini=ago(200), dt_fim=None, bc_comissao='', bloq_descontos=0, tiers=[(5000, 2)], excl=1),
            dict(id_pauta=6, codigo=6, num_pauta='TAB-SUL-00', descricao='Tabela Sul (encerrada)', obs='',
                 ativo=0, dt_ini=ago(480), dt_fim=ago(121), bc_comissao='PADRAO', bloq_descontos=0,
                 tiers=[(1500, 1)], excl=0),
        ]
        rows = []
        for p in pautas:
            r = dict(id_pauta=p['id_pauta'], id_empresa=1, codigo=p['codigo'], num_pauta=p['num_pauta'],
                     dt_cadast=p['dt_ini'], descricao=p['descricao'], obs=p['obs'], ativo=p['ativo'],
                     dt_ini=p['dt_ini'], dt_fim=p['dt_fim'], bc_comissao=p['bc_comissao'],
                     bloq_descontos=p['bloq_descontos'])
            tiers = p['tiers'] + [(0, 0)] * (5 - len(p['tiers']))
            for k, (v, t) in enumerate(tiers, start=1):
                r['vl_pedido%d' % k] = money(v)
            for k, (v, t) in enumerate(tiers, start=1):
                r['tx_desconto%d' % k] = money(t)
            r['pauta_exclusiva_cliente'] = p['excl']
            r['dt_atual'] = ago(2) if p['codigo'] == 4 else ago(100)
            rows.append(r)
        sql.insert('gestao.pauta', rows)

        def members(pauta):
            s = self.sellable
            if pauta == 1 or pauta == 2:
                return s + self.variants
            if pauta == 3:
                return [p for p in s if p['cod_grupo'] in (10, 40, 50)]
            if pauta == 4:
                return s[3::9]
            if pauta == 5:
                return s[::4]
            return s[::5]
        factor = {1: Decimal('1'), 2: Decimal('1.06'), 3: Decimal('0.92'), 4: Decimal('0.88'),
                  5: Decimal('0.95'), 6: Decimal('0.90')}
        px, vpx = [], []
        for pauta in range(1, 7):
            for p in members(pauta):
                prod, var = (p['id_prodvinc'], p['id_erp']) if p['id_prodvinc'] else (p['id_erp'], 0)
                f = factor[pauta]
                p1 = money(p['vl_preco1'] * f, 4)
                p2 = money(p['vl_preco2'] * f, 4)
                p3 = money(p['vl_preco3'] * f, 4)
                st_value = money(p['vl_preco1'] * Decimal('1.45')) if p['grupo_st'] == 'TINTAS' and pauta == 1 else Decimal('0.00')
                dt = ago(3) if (p['id_erp'] + pauta) % 29 == 0 else ago(100)
                bc = 'PROMO' if pauta == 4 else ''
                px.append(dict(id_pauta=pauta, id_prod=prod, id_varprod=var, preco1=p1, preco2=p2, preco3=p3,
                               bc_comissao=bc, valor_pauta_icms_st=st_value, dt_atual=dt))
                vpx.append(dict(id_pauta=pauta, id_produto=prod, id_varprod=var, preco1=p1, preco2=p2, preco3=p3,
                                bc_comissao=bc, tp_pauta=1 if pauta == 4 else 0, valor_pauta_icms_st=st_value,
                                divisor=Decimal('1.000000') if pauta == 3 else Decimal('0.000000'),
                                tx_comissao=Decimal('2.00') if pauta == 3 else Decimal('0.00'),
                                tx_icms=Decimal('12.00') if pauta == 3 else Decimal('0.00'), dt_atual=dt))
        sql.insert('gestao.pauxpro', px, chunk=300)
        sql.insert('gestao.vpauxpro', vpx, chunk=300)

    # ------------------------------------------------------------------
    # Freight (both flavours)
    # ------------------------------------------------------------------

    def freight(self, sql):
        sql.comment('Freight regions and costs from the two loading places (Joinville and Curitiba).')
        sql.insert('sig.regiao', [dict(id_regiao=i, descricao=d) for i, d in REGIOES])
        rows = []
        for reg, _ in REGIOES:
            for mun in (self.mun_by_name['Joinville'], self.mun_by_name['Curitiba']):
                for k, days in enumerate((210, 35)):
                    base = Decimal(reg) * Decimal('9.5') + (Decimal('6') if mun['nome'] == 'Curitiba' else Decimal('0'))
                    rows.append(dict(id_regiao=reg, id_mun_carreg=mun['id'], data=ago(days),
                                     vl_custo_m3=money(base * Decimal('6.2') * (1 + Decimal(k) / 20), 6),
                                     vl_custo_kg=money(base / 100 * (1 + Decimal(k) / 20), 6),
                                     tx_frete=money(Decimal('1.5') + Decimal(reg) * Decimal('0.35'))))
        sql.insert('sig.fretexreg', rows)

    # ------------------------------------------------------------------
    # Orders, items, invoices and receivables
    # ------------------------------------------------------------------

    def order_lines(self, n_items):
        rng = self.rng
        lines = []
        for ordem, p in enumerate(rng.sample(self.sellable, n_items), start=1):
            qtd = Decimal(self.pick([1, 2, 3, 5, 6, 10, 12, 20, 24, 50]))
            if p['lote_mul_venda'] > 0:
                qtd = p['lote_mul_venda'] * Decimal(rng.randrange(1, 5))
            pruni = money(p['vl_preco1'], 4)
            descp = money(self.pick([0, 0, 0, 2, 3, 5]))
            gross = money(qtd * pruni)
            descv = money(gross * descp / 100)
            total = gross - descv
            ipi = money(total * self.st[[s['codigo'] for s in self.st].index(p['cod_st'])]['aliq_ipi'] / 100)
            lines.append(dict(ordem=ordem, prod=p, qtd=money(qtd, 4), pruni=pruni, descp=descp, descv=descv,
                              total=total, ipi=ipi, obs='' if rng.random() < 0.85 else self.pick(['Entregar junto', 'Cor conforme amostra', "Embalar p/ obra do Sr. D'Ávila"])))
        return lines

    def orders(self, flavour):
        """The back-office orders of the demo, the same plan for both flavours."""
        rng = self.rng
        plan = []
        customers = {code: [c for c in self.clientes if c['cod_vendedor'] == code and c['ativo'] == 1 and c['pesso'] != 3]
                     for code in (12, 21, 7)}
        for k in range(42):
            code = 12 if k < 24 else (21 if k < 36 else 7)
            c = self.pick(customers[code])
            days = rng.randrange(1, 200)
            lines = self.order_lines(rng.randrange(1, 7))
            plan.append(dict(k=k, code=code, cli=c, days=days, lines=lines,
                             from_zev=code == 12 and k % 3 != 2, zev_number=60 + k))
        return plan

    def sig_orders(self, sql):
        rng = self.rng
        sql.comment('Back-office orders (tipo P) and their deliveries (tipo E) with invoices.\n'
                    'Order states: 1 pending, 2 released, 3 partly invoiced, 4 invoiced, 5 cancelled,\n'
                    '6 closed, 91 received from ZEV. 5001 and 5002 were typed in the back office after the\n'
                    'last number given to ZEV (5000), so the next ZEV order takes 5003.')
        sql.insert('sig.sitpedido', [dict(id_sitpedido=i, descricao=d) for i, d in (
            (1, 'Pendente'), (2, 'Liberado'), (3, 'Faturado Parcial'), (4, 'Faturado'), (5, 'Cancelado'),
            (6, 'Encerrado'), (91, 'Recebido do ZEV - em análise'))])
        plan = self.orders('sig')
        states = [91, 91, 1, 2, 2, 3, 4, 4, 4, 5, 6]
        pedidos, itens, nfs = [], [], []
        id_pedido, id_item, entrega, nf = 0, 0, 80000, 12000
        for o in plan:
            id_pedido += 1
            numero = 4901 + o['k'] if o['k'] < 40 else 5001 + o['k'] - 40
            situa = self.pick(states)
            if o['days'] < 8:
                situa = 91 if o['from_zev'] else 1
            c = o['cli']
            totpr = sum(l['total'] for l in o['lines'])
            ipi = sum(l['ipi'] for l in o['lines'])
            vend = next(v for v in self.vendedores if v['codigo'] == o['code'] and v['id_empresa'] == 1)
            zev = o['from_zev'] and o['k'] < 40
            head = dict(id_pedido=id_pedido, id_empresa=1, cod_vendedor=o['code'], tipo='P', numero=numero,
                        numer_ped_vinc=None, situa=situa, data=ago(o['days']), dtprevent=ago(o['days'] - 7),
                        data_emissao=None, clien=c['id'], e_ender='', e_num_endereco='', e_bairr='', e_munic='',
                        e_estad='', id_mun_entrega=None, e_cep='', conta='', cod_formapag=c['cod_formapag'],
                        totpr=totpr, ipi=ipi, fconta=self.pick([1, 2]), frete=Decimal('0.00'), total=totpr + ipi,
                        descp=Decimal('0.00'), descv=Decimal('0.00'),
                        com_fat=Decimal('5.00') if vend['forma_pag'] == 'F' else Decimal('0.00'),
                        com_rec=Decimal('5.00') if vend['forma_pag'] == 'R' else Decimal('0.00'),
                        obs=self.pick(['', '', 'Entrega urgente', 'Cliente retira no depósito']), prz_con=0,
                        id_portador=1, num_ped_zev='%06d.A.%08d' % (o['code'], o['zev_number']) if zev else None,
                        num_ped_vendedor='%08d/ZEV+' % o['zev_number'] if zev else None, cod_vend2=0,
                        tx_com_vend2=Decimal('0.00'), tp_pg_com_vend2=' ', cod_pauta=c['cod_pauta'],
                        id_tes=1 if c['uf'] == 'SC' else 3, num_oc='', inf_usuario=1, ped_flex=1 if zev else 0,
                        obs_entrega='', transp=None, id_local=1)
            pedidos.append(head)
            for l in o['lines']:
                id_item += 1
                itens.append(self.sig_item(id_item, id_pedido, l))
            if situa in (3, 4, 6):
                # one delivery with (part of) the items, invoiced a few days after the order
                id_pedido += 1
                entrega += 1
                nf += 1
                delivered = o['lines'] if situa != 3 else o['lines'][:max(1, len(o['lines']) // 2)]
                dtot = sum(l['total'] for l in delivered)
                dipi = sum(l['ipi'] for l in delivered)
                inv_day = max(o['days'] - rng.randrange(2, 6), 0)
                e = dict(head)
                e.update(id_pedido=id_pedido, tipo='E', numero=entrega, numer_ped_vinc=numero, situa=4,
                         data=ago(max(o['days'] - 1, 0)), data_emissao=ago(inv_day), totpr=dtot, ipi=dipi,
                         total=dtot + dipi, num_ped_zev=None, num_ped_vendedor=None)
                pedidos.append(e)
                for l in delivered:
                    id_item += 1
                    itens.append(self.sig_item(id_item, id_pedido, l))
                nfs.append(dict(id_empresa=1, numero=nf, serie='1', data_emissao=ago(inv_day), num_entrega=entrega,
                                num_pedido=None, chave_acesso_nfe=nfe_key(42, '2501', self.cnpj_head, 1, nf, rng)))
                o['invoice'] = (nf, inv_day, dtot + dipi)
        sql.insert('sig.pedidos', pedidos)
        sql.insert('sig.peditens', itens)
        sql.insert('gestao.nf', nfs)
        return plan

    def sig_item(self, id_item, id_pedido, l):
        p = l['prod']
        return dict(id_peditem=id_item, id_pedido=id_pedido, ordem=l['ordem'], produ=p['id_erp'], qtd=l['qtd'],
                    unidade=p['unidade'], pruni=l['pruni'], descp=l['descp'], descv=l['descv'], num_oc='',
                    item_oc=0, ipi=l['ipi'], total=l['total'], comis=Decimal('5.00'), obs=l['obs'], status=0,
                    id_st=self.st_id[p['cod_st']], preco_ipi=Decimal('0.0000'), id_varprod=0,
                    pr_pauta_liq=l['pruni'], vl_flex=Decimal('0.00'), preco_pauta=l['pruni'],
                    und_estoque=p['unidade'])

    def orvane_orders(self, sql):
        rng = self.rng
        sql.comment('Back-office orders. States: 1 pending, 2 placed by the back office for ZEV to import\n'
                    '(num_ped_zev empty; "ZEV#..." once imported), 3 invoiced, 4 cancelled, 5 received from ZEV.\n'
                    '7501 and 7502 were typed in the back office after the last number given to ZEV (7500).')
        plan = self.orders('orvane')
        pedidos, itens, nfs = [], [], []
        id_item, nf = 0, 22000
        per_day = {}
        for o in plan:
            k = o['k']
            id_pedido = k + 1
            numero = 7101 + k if k < 40 else 7501 + k - 40
            situa = self.pick([5, 5, 1, 3, 3, 3, 4])
            if k in (20, 30, 31):
                situa = 2
            c = o['cli']
            zev = o['from_zev'] and k < 40 and situa != 2
            num_ped_zev = '%06d.A.%08d' % (o['code'], o['zev_number']) if zev else ''
            num_client_vend = '%08d/ZEV+' % o['zev_number'] if zev else ''
            if k == 31:
                num_ped_zev, num_client_vend = 'ZEV#12', 'ZEV # 12'
            if k == 30:
                c = self.central_only
            totpr = sum(l['total'] for l in o['lines'])
            ipi = sum(l['ipi'] for l in o['lines'])
            per_day[o['days']] = per_day.get(o['days'], 0) + 1
            inv_day = max(o['days'] - rng.randrange(1, 6), 0)
            dtemi = ago(inv_day) if situa == 3 else None
            row = dict(id_pedido=id_pedido, id_empresa=1, numero=numero, numero_dia=per_day[o['days']],
                       data=ago(o['days']), situa=situa, dtemi=dtemi, clien=c['id'], cod_vendedor=o['code'],
                       e_ender='', e_bairr='', e_munic='', e_estad='', e_cep='', conta='',
                       cod_formapag=c['cod_formapag'], previ=ago(o['days'] - 7), totpr=totpr, ipi=ipi,
                       fconta=self.pick([2, 3]), frete=Decimal('0.00'), total=totpr + ipi, id_tipov=1, ped_v=0,
                       comis=Decimal('5.00'), forma_pag_com='F', obs=self.pick(['', '', 'Entrega urgente']),
                       prz_con=0, transp=None, redesp=0, taxa_frete=Decimal('0.00'), inf_usuario=1,
                       num_ped_zev=num_ped_zev, num_client_vend=num_client_vend, tipo=self.pick(['N'] * 8 + ['O']),
                       num_pauta=self.pauta_number(c['cod_pauta']), id_estlocal=None, cod_supervisor=3,
                       taxa_com_super=Decimal('1.00'), forma_pag_com_super='F', ped_flex=1 if zev else 0,
                       desc_cliente_rede=1 if c['grupo_eco'] else 0, peso_liquido=Decimal('0.000'),
                       peso_bruto=Decimal('0.000'), status=0)
            pedidos.append(row)
            tes = 1 if c['uf'] == 'SC' else 3
            for l in o['lines']:
                id_item += 1
                p = l['prod']
                item = dict(id_peditens=id_item, id_pedido=id_pedido, ordem=l['ordem'], produ=p['id_erp'],
                            qtd=l['qtd'], pruni=l['pruni'], descp=l['descp'], descv=l['descv'], ipi=l['ipi'],
                            total=l['total'], comis=Decimal('5.00'), obs=l['obs'],
                            custo=money(l['total'] * Decimal('0.6')), preco_pauta=l['pruni'], id_tes=tes,
                            id_st=self.st_id[p['cod_st']], status=0, valor_produto=l['pruni'],
                            valor_acessorios=Decimal('0.00'), preco_com_ipi=0, pr_pauta_liq=l['pruni'],
                            vl_flex=Decimal('0.00'), bc_ipi=l['total'],
                            aliq_ipi=self.st[self.st_id[p['cod_st']] - 1]['aliq_ipi'])
                itens.append(item)
            if situa == 3:
                nf += 1
                nfs.append(dict(id_empresa=1, numero=nf, serie='1', data_emissao=dtemi, num_entrega=None,
                                num_pedido=numero, chave_acesso_nfe=nfe_key(42, '2501', self.cnpj_head, 1, nf, rng)))
                o['invoice'] = (nf, inv_day, totpr + ipi)
        sql.insert('orvane.pedidos', pedidos)
        sql.insert('orvane.peditens', itens)
        sql.insert('gestao.nf', nfs)
        return plan

    def pauta_number(self, code):
        return {0: '', 1: 'TAB-SUL-01', 2: 'TAB-SE-CO-01', 3: 'TAB-ATAC-01', 5: 'REDE-BP'}.get(code, '')

    def receivables(self, plan, table, names, sql):
        """Receivables of the invoiced orders plus older titles: open, overdue, partly paid, paid."""
        rng = self.rng
        rows = []
        def title(cli, code, nf, parcel, emiss_days, prazo, valor, porta):
            vecto_days = emiss_days - prazo
            kind = rng.random()
            juros = desco = recbt = Decimal('0.00')
            saldo = valor
            baixa = None
            situacao = 'A'
            # titles long past due are nearly all paid; recent ones are a mix
            paid_share = 0.95 if vecto_days > 60 else 0.55
            if vecto_days > 5 and kind < paid_share:
                # paid, sometimes late with interest, sometimes early with discount
                late = rng.randrange(-3, 8)
                baixa_days = max(vecto_days - late, 0)
                juros = money(valor * Decimal('0.00033') * max(late, 0))
                desco = money(valor * Decimal('0.01')) if late < 0 else Decimal('0.00')
                recbt = valor + juros - desco
                saldo = Decimal('0.00')
                baixa = ago(baixa_days)
                situacao = 'B'
            elif vecto_days > 5 and kind < paid_share + 0.1:
                recbt = money(valor * Decimal('0.4'))
                saldo = valor - recbt
            r = {names['numero']: '%d/%d' % (nf, parcel), names['docto']: 'NF %d' % nf, names['deved']: cli,
                 names['emiss']: ago(emiss_days), names['vecto']: ago(vecto_days), names['valor']: valor,
                 names['juros']: juros, names['desp']: Decimal('0.00'), names['baixa']: baixa,
                 names['recbt']: recbt, names['desco']: desco, names['saldo']: saldo,
                 names['judia']: money(valor * Decimal('0.00033')), names['bcomis']: valor,
                 names['comis']: Decimal('5.00'), names['porta']: porta,
                 names['carteira']: names['carteira_value'](porta)}
            base = dict(id_empresa=1, cod_vendedor=code, situacao=situacao)
            base.update(r)
            rows.append(base)
        portas = ['Banco do Brasil', 'Bradesco', 'Sicredi', 'Carteira']
        for o in plan:
            if 'invoice' not in o:
                continue
            nf, inv_day, total = o['invoice']
            parcels = [28, 56] if total > 800 else [28]
            share = money(total / len(parcels))
            for k, prazo in enumerate(parcels, start=1):
                value = share if k < len(parcels) else total - share * (len(parcels) - 1)
                title(o['cli']['id'], o['code'], nf, k, inv_day, prazo, value, self.pick(portas))
        # older titles of the sellers' customers, some beyond the history window
        nf = 9000
        for code, count in ((12, 70), (21, 35), (7, 10)):
            custs = [c for c in self.clientes if c['cod_vendedor'] == code and c['pesso'] != 3]
            for _ in range(count):
                nf += 1
                c = self.pick(custs)
                emiss = rng.randrange(20, 420)
                for k, prazo in enumerate(self.pick([[28], [28, 56], [30, 60, 90]]), start=1):
                    title(c['id'], code, nf, k, emiss, prazo, money(rng.randrange(150, 6000)), self.pick(portas))
        sql.comment('Receivables: open, overdue, partly paid and paid titles.')
        sql.insert(table, rows)

    # ------------------------------------------------------------------
    # Flavours
    # ------------------------------------------------------------------

    def write_sig(self):
        sql = Sql()
        self.rng = random.Random(SEED + 1)
        self.common('sig', sql)
        self.freight(sql)
        rng = self.rng
        sql.comment('Customers ("correntistas").')
        rows = []
        for c in self.clientes:
            r = self.customer_common(c)
            d_mun = r.pop('d_mun')
            ender = r.pop('ender')
            row = dict(id_corrent=c['id'])
            row.update((col, r[col]) for col, *_ in self.sigcor_columns if col in r)
            row.update(endereco=ender, id_municipio_entrega=d_mun['id'] if d_mun else None,
                       id_municipio_cobranca=None, cap_realiz=r['cap_social'],
                       perc_vendas1=50 if r['princ_produ1'] else 0, perc_vendas2=30 if r['princ_produ2'] else 0,
                       perc_vendas3=20 if r['princ_produ3'] else 0, cod_ativ_ir=c['ramo'][2] if c['pesso'] != 2 else 0,
                       cod_vendedor2=c['cod_vendedor2'], cod_vendedor3=None, id_st=0, lei_livre='',
                       codigo='C%05d' % c['id'], id_transportadora=None, aviso_protesto=0, codigo_vend_prep=0,
                       id_regiao=c['mun']['regiao'], repr_nome='', repr_ddd='', repr_fone='', repr_fax='', cc1='',
                       fornecedor='N', cliente='S', id_ant_forne=None, cod_tes=c['cod_tes'],
                       regra_exclusiva=c['regra'], dt_atual=c['dt_atual'])
            if row['cgcpf'] == '':
                row['cgcpf'] = None
            rows.append(row)
        sql.insert('sig.corrent', rows, chunk=100)
        plan = self.sig_orders(sql)
        self.receivables(plan, 'sig.ctr', dict(
            numero='numero', docto='docto', deved='deved', emiss='emiss', vecto='vecto', valor='valor',
            juros='juros', desp='desp_cobranca', baixa='data_baixa', recbt='recbt', desco='desco',
            saldo='saldo', judia='judia', bcomis='bcomis', comis='comis', porta='porta', carteira='id_tpcobr',
            carteira_value=lambda porta: 2 if porta == 'Carteira' else 1), sql)
        sql.comment('Financial rates (the latest standard row counts), profile weights per metre,\n'
                    'measured net weights.')
        sql.insert('sig.tabdesp', [
            dict(id_empresa=1, data=ago(400), tab_padrao=1, taxa_fin=Decimal('2.10'), adic_comissao=0),
            dict(id_empresa=1, data=ago(60), tab_padrao=1, taxa_fin=Decimal('1.99'), adic_comissao=1),
            dict(id_empresa=1, data=ago(30), tab_padrao=0, taxa_fin=Decimal('3.50'), adic_comissao=0)])
        sql.insert('sig.pcpperfil', [dict(id_empresa=1, codigo=p['referencia'], peso=p['peso_metro'])
                                     for p in self.produtos if p['subcategoria'] in (1, 103)])
        rows = []
        for p in self.sellable[::15]:
            for days, f in ((300, Decimal('0.98')), (45, Decimal('1.01'))):
                rows.append(dict(id_produto=p['id_erp'], data=ago(days), peso_liq=money(p['peso_liquido'] * f, 3)))
        sql.insert('sig.pesomed', rows)
        return sql

    def write_orvane(self):
        sql = Sql()
        self.rng = random.Random(SEED + 1)
        self.common('orvane', sql)
        self.freight(sql)
        rng = self.rng
        sql.comment('Fiscal operations of Orvane (9 and 10 are the bonus TES by final-consumer class).')
        sql.insert('orvane.tes', [
            dict(id_tes=i, codigo=c, descricao=d, tipo_zev=2 if i in (9, 10) else 1,
                 tes_valida_cons_final=1 if i in (2, 4, 6, 8, 10) else 0)
            for i, c, d in ((1, 101, 'Venda dentro do estado'), (2, 102, 'Venda dentro do estado - consumidor final'),
                            (3, 201, 'Venda fora do estado'), (4, 202, 'Venda fora do estado - consumidor final'),
                            (5, 111, 'Revenda dentro do estado'), (6, 112, 'Revenda dentro do estado - consumidor final'),
                            (7, 211, 'Revenda fora do estado'), (8, 212, 'Revenda fora do estado - consumidor final'),
                            (9, 301, 'Bonificação'), (10, 302, 'Bonificação - consumidor final'))])
        sql.comment('Accessories offered with locks, showers and ceiling lights.')
        acc = [(1, 901, 'Cilindro Reserva', '38.90'), (2, 901, 'Jogo de Chaves Extra (3)', '24.50'),
               (3, 901, 'Roseta Quadrada Cromada', '19.90'), (4, 902, 'Resistência Reserva 5500W 127V', '29.90'),
               (5, 902, 'Resistência Reserva 5500W 220V', '29.90'), (6, 902, 'Cano Prolongador 30cm', '17.50'),
               (7, 903, 'Difusor Leitoso', '22.00'), (8, 903, 'Kit Fixação Gesso', '9.90', 0)]
        sql.insert('orvane.acessorio', [dict(id_acessorio=a[0], id_empresa=1, id_subgrupo=self.grupo_id[a[1]],
                                             descricao=a[2], preco=money(a[3]), ativo=a[4] if len(a) > 4 else 1,
                                             dt_atual=ago(5) if a[0] == 3 else ago(120)) for a in acc])
        sql.comment('Customers. 900123 exists only here: an order placed for it by the back office\n'
                    'creates it at the representative when the order is imported.')
        rows = []
        src = list(self.clientes)
        central = dict(self.clientes[0])
        central.update(id=900123, razao='Obra Residencial Vale do Sol SPE Ltda', nome='Obra Vale do Sol',
                       cgcpf=fmt_cnpj(self.new_cnpj(1)), inscr=ie_for('SC', rng), indicador_ie=1, consfinal=1,
                       cod_vendedor=12, cod_vendedor2=None, ativo=1, grupo_eco='', cod_pauta=1, suf='',
                       email_slug='obravaledosol', dt_atual=ago(2))
        self.central_only = central
        src.append(central)
        for c in src:
            r = self.customer_common(c)
            d_mun = r.pop('d_mun')
            row = dict(id_cliente=c['id'])
            row.update((col, r[col]) for col, *_ in self.cli_columns if col in r)
            row.update(id_cliente=c['id'], ender=r['ender'], e_munic=d_mun['nome'] if d_mun else '',
                       e_estad=d_mun['uf'] if d_mun else '', c_munic='', c_estad='', cap_realiz=r['cap_social'],
                       cnae_fiscal=c['ramo'][2] if c['pesso'] != 2 else 0,
                       perc_vendas1=Decimal('50.00') if r['princ_produ1'] else Decimal('0.00'),
                       perc_vendas2=Decimal('30.00') if r['princ_produ2'] else Decimal('0.00'),
                       perc_vendas3=Decimal('20.00') if r['princ_produ3'] else Decimal('0.00'),
                       n_suframa=r['inscr_suframa'][:10], praca=c['mun']['nome'], ceppraca=r['cep'],
                       endereco_anterior='', end_empresa='', bairro_empresa='', id_municip_emp=None,
                       fone_empresa='', dt_admissao=None, renda_mensal=Decimal('0.00'),
                       outras_rendas=Decimal('0.00'), aluguel=0, lib_cred=1 if c['classe'] in ('A',) else 0,
                       data_tipo=r['data'], idxfti='', id_transportador=None, id_redespacho=None,
                       redespacho_frete=0, pessoa_aut1='', perc_ramo_ativ=Decimal('0.00'),
                       tx_desc_pedido=money(self.pick([0, 0, 0, 2, 3])) if c['pesso'] == 1 else Decimal('0.00'),
                       tx_desc_fatura=Decimal('0.00'), e_cnpj='', e_num_endereco='', obs_redespacho='',
                       pessoa_aut2='', pessoa_aut3='', cpf_aut1='', cpf_aut2='', cpf_aut3='', cpf_conjuge='',
                       dias_multa=0, taxa_multa=Decimal('2.00'), dt_atual=c['dt_atual'], c_num_endereco='',
                       desc_cliente_rede=1 if c['grupo_eco'] else 0)
            if c['pesso'] == 1 and rng.random() < 0.2:
                row['pessoa_aut1'] = self.person()[1][:60]
                row['cpf_aut1'] = self.new_cpf()
            rows.append(row)
        sql.insert('orvane.clientes', rows, chunk=100)
        plan = self.orvane_orders(sql)
        self.receivables(plan, 'orvane.ctr', dict(
            numero='numero', docto='docto', deved='deved', emiss='emiss', vecto='vecto', valor='valor',
            juros='juros', desp='despcart', baixa='dt_baixa', recbt='recbt', desco='desco', saldo='saldo',
            judia='judia', bcomis='base_comissao', comis='taxa_comissao', porta='porta', carteira='cod_carteira',
            carteira_value=lambda porta: 'CARTEIRA' if porta == 'Carteira' else 'COBRANCA SIMPLES'), sql)
        self.export(sql)
        return sql

    def export(self, sql):
        """The back office's export that a hub publishes: its groups and the products of company 1."""
        sql.comment('Export of the back office (expsig) for a hub installation: the groups, with the same\n'
                    'ZEV flag, and the products, under the same ids.')
        sql.insert('expsig.grupo', [dict(codigo=g['codigo'], id_empresa=1, descricao=g['nome'], int_zev=g['int_zev'])
                                    for g in self.grupos])
        columns = [c[0] for c in self.expsig_columns]
        rows = []
        for p in self.produtos:
            if p['id_empresa'] != 1:
                continue
            row = {k: p[k] for k in columns if k in p}
            row['descricao'] = p['descr_det'][:75]
            row['data_cadastro'] = p['dt_atual']
            row['hora'] = '08:00:00'
            rows.append(row)
        sql.insert('expsig.produto', rows, chunk=100)


SEQUENCES_TAIL = '''
-- Sequences continue after the ids loaded above. Ids above 900000 are
-- customers that exist only on the central side and do not move the
-- customer sequence.
DO $$
DECLARE
    s record;
    top bigint;
BEGIN
    FOR s IN
        SELECT seq.oid::regclass AS seq, tab.oid::regclass AS tab, att.attname AS col
          FROM pg_class seq
          JOIN pg_depend dep ON dep.objid = seq.oid AND dep.deptype = 'a'
          JOIN pg_class tab ON tab.oid = dep.refobjid
          JOIN pg_attribute att ON att.attrelid = tab.oid AND att.attnum = dep.refobjsubid
         WHERE seq.relkind = 'S'
    LOOP
        EXECUTE format('SELECT max(%I) FROM %s WHERE %I <= 900000', s.col, s.tab, s.col) INTO top;
        IF top IS NULL THEN
            PERFORM setval(s.seq, 1, false);
        ELSE
            PERFORM setval(s.seq, top, true);
        END IF;
    END LOOP;
END
$$;
'''


def load_columns(demo):
    """Column lists of the long customer and order tables, read from the schema files."""
    def columns(path, table):
        text = (ROOT / path).read_text(encoding='utf-8')
        start = text.index('CREATE TABLE %s (' % table)
        body = text[start:text.index('\n);', start)]
        cols = []
        for line in body.split('\n')[1:]:
            name = line.strip().split(' ')[0]
            if name and name.upper() not in ('UNIQUE', 'PRIMARY', 'CONSTRAINT'):
                cols.append((name,))
        return cols
    demo.sigcor_columns = columns('sig/schema.sql', 'sig.corrent')
    demo.cli_columns = columns('orvane/schema.sql', 'orvane.clientes')
    demo.ped_columns = columns('orvane/schema.sql', 'orvane.pedidos')
    demo.pedi_columns = columns('orvane/schema.sql', 'orvane.peditens')
    demo.expsig_columns = columns('orvane/schema.sql', 'expsig.produto')


def render(flavour, sql):
    head = '''-- ZEV+ central database, flavour "%s": demo data.
-- Written by server/tools/make_demo.py; do not edit by hand, run the tool.
-- Load after schema.sql (scripts/central-db createdb NAME --flavour %s --demo).
-- Company 1 "Distribuidora Horizonte Ltda"; representative 12, password 123456.
SET client_encoding = 'UTF8';
BEGIN;
''' % (flavour, flavour)
    return head + sql.text() + SEQUENCES_TAIL + '\nCOMMIT;\n'


def generate():
    demo = Demo()
    load_columns(demo)
    for c in demo.clientes:
        assert c['pesso'] == 3 or valid_cnpj(c['cgcpf']) or valid_cpf(c['cgcpf']), c
    return {'sig': render('sig', demo.write_sig()), 'orvane': render('orvane', demo.write_orvane())}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--check', action='store_true', help='only compare with the files in the repository')
    args = ap.parse_args()
    out = generate()
    stale = []
    for flavour, text in out.items():
        path = ROOT / flavour / 'demo.sql'
        if args.check:
            if not path.exists() or path.read_text(encoding='utf-8') != text:
                stale.append(str(path))
        else:
            path.write_text(text, encoding='utf-8')
    if stale:
        print('Desatualizado (rode server/tools/make_demo.py): ' + ', '.join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
