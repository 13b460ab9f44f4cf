-- ZEV+ central database, flavour "sig", for tests and the demo.
--
-- Creates every schema, table, column and sequence that the communication
-- run and the order import of ZEV+ name when they talk to a "sig" server:
-- schemas gestao, sig and expsig.
-- Load it into an EMPTY database (scripts/central-db createdb does it):
--     psql -v ON_ERROR_STOP=1 -d NAME -f server/sig/schema.sql
-- Demo data: server/sig/demo.sql (written by server/tools/make_demo.py).
--
-- Every relation is a plain table, so test data loads straight into it.
-- Columns that the program does not name are optional (nullable or with a
-- default); flags and amounts default to 0, so a test row may name only
-- what it cares about.
--
-- The flavour is the schema that holds the table "pedidos": here "sig".
-- Schema expsig, where the back office publishes its exports, is created
-- empty: only the back-office integration reads it.

SET client_encoding = 'UTF8';
BEGIN;

-- ---------------------------------------------------------------------------
-- Schema gestao: the back office's shared tables (both flavours)
-- ---------------------------------------------------------------------------
CREATE SCHEMA gestao;

-- Keeps dt_atual on the day of the last change, so that a partial
-- communication run ("Parcial") picks up the rows added or changed since the
-- last run: a new row without dt_atual (the uploads write it empty) and a
-- changed row take today. A statement that sets dt_atual keeps its value.
CREATE FUNCTION gestao.marca_dt_atual() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        IF NEW.dt_atual IS NULL THEN
            NEW.dt_atual := CURRENT_DATE;
        END IF;
    ELSIF NEW.dt_atual IS NOT DISTINCT FROM OLD.dt_atual THEN
        NEW.dt_atual := CURRENT_DATE;
    END IF;
    RETURN NEW;
END
$$;

-- Sequences the communication run and the back-office integration call by
-- name (nextval, currval, setval) or that fill ids the server gives.
CREATE SEQUENCE gestao.municipio_id_municipio_seq;
CREATE SEQUENCE gestao.formapag_id_formapag_seq;
CREATE SEQUENCE gestao.pauta_id_pauta_seq;
CREATE SEQUENCE gestao.vendedor_id_vendedor_seq;
CREATE SEQUENCE gestao.socios_id_socio_seq;

-- Per-company settings of the back office for ZEV. Read by the configuration
-- download (TES ids, price lists, blocking days, price and stock rules).
-- numped_gestao is the last order number handed to ZEV: the order upload
-- reads it FOR UPDATE inside the order's transaction and writes the new one.
CREATE TABLE gestao.zevcfg (
    id_empresa                 integer PRIMARY KEY,
    numped_gestao              integer DEFAULT 0,
    id_tes_dentro              integer,
    id_tes_dentro_cf           integer,
    id_tes_dentro_rv           integer,
    id_tes_dentro_cf_rv        integer,
    id_tes_fora                integer,
    id_tes_fora_cf             integer,
    id_tes_fora_rv             integer,
    id_tes_fora_cf_rv          integer,
    preco_com_ipi              smallint DEFAULT 0,
    dias_bloqueio              integer DEFAULT 0,
    cod_pauta1                 integer DEFAULT 0,
    cod_pauta2                 integer DEFAULT 0,
    cod_pauta3                 integer DEFAULT 0,
    ativar_prod_pauta          smallint DEFAULT 0,
    preco_padrao               smallint DEFAULT 0,
    bloq_preco_pedido          smallint DEFAULT 0,
    origem_descmax             varchar(1) DEFAULT '',
    ativa_rel_com              smallint DEFAULT 0,
    tp_estoque                 varchar(1) DEFAULT '',
    bloq_relatorios            varchar(1) DEFAULT 'N',
    bloq_volumes               varchar(1) DEFAULT 'N',
    bloq_frete                 smallint DEFAULT 0
);

-- Free key/name/value settings per company. The connection step reads
-- 'Configuração'/'Versão ZEV Liberada' (the lowest program release allowed
-- to communicate; 0 = any); the configuration download reads every
-- 'Configuração' row (blocking days, communication type, order layouts...).
CREATE TABLE gestao.zevconfig (
    id_zevconfig               serial PRIMARY KEY,
    id_empresa                 integer NOT NULL,
    chave                      varchar(60) NOT NULL,
    nome                       varchar(60) NOT NULL,
    valor                      varchar(250)
);

-- Order types offered to the representatives (all of them when cod_vendedor
-- is NULL). Read by the order-type download.
CREATE TABLE gestao.zevtipoped (
    id_zevtipoped              integer PRIMARY KEY,
    id_empresa                 integer NOT NULL,
    cod_vendedor               integer,
    descricao                  varchar(30),
    ativo                      smallint DEFAULT 1,
    cod_tes                    integer DEFAULT 0,
    cod_tes_nc                 integer DEFAULT 0,
    id_estlocal                integer DEFAULT 0
);

-- Event log. Written by the communication run (start and end of a run, one
-- row per uploaded order and customer) and by the order import.
-- id_empresa stays NULL in the rows of the "orvane" flavour.
CREATE TABLE gestao.log (
    id_log                     bigserial PRIMARY KEY,
    dt_log                     timestamp DEFAULT now(),
    nome_cpd                   varchar(30),
    nome_usuario               varchar(30),
    operacao                   varchar(10),
    tabela                     varchar(30),
    id                         bigint,
    descricao                  text,
    id_empresa                 integer
);

-- Sellers and representatives. The connection step reads the configured
-- seller (company + code) to check password, authorisation and state; the
-- seller download stores it locally.
CREATE TABLE gestao.vendedor (
    id_vendedor                integer DEFAULT nextval('gestao.vendedor_id_vendedor_seq') PRIMARY KEY,
    id_empresa                 integer,
    codigo                     integer,
    ativo                      smallint DEFAULT 0,
    tipo                       smallint DEFAULT 0,
    nome                       varchar(40),
    ender                      varchar(40),
    num_endereco               varchar(20),
    bairro                     varchar(25),
    id_municipio               integer,
    cep                        varchar(9),
    ie                         varchar(20),
    cnpj_cpf                   varchar(18),
    contato                    varchar(20),
    fone                       varchar(30),
    fax                        varchar(15),
    celular                    varchar(15),
    e_mail                     varchar(40),
    origem_com                 smallint DEFAULT 0,
    taxa_com                   numeric(11,2) DEFAULT 0,
    taxa_com2                  numeric(11,2) DEFAULT 0,
    forma_pag                  varchar(1),
    exp_zev                    smallint DEFAULT 0,
    pontos_instalacao_zev      smallint DEFAULT 0,
    senha                      varchar(6),
    data                       date,
    cod_supervisor             integer,
    taxa_com_super             numeric(7,2) DEFAULT 0,
    forma_pag_super            varchar(1),
    cod_grupo1                 integer,
    cod_grupo2                 integer,
    cod_grupo3                 integer,
    cod_pauta1                 integer,
    cod_pauta2                 integer,
    cod_pauta3                 integer,
    desconto_max               numeric(7,2) DEFAULT 0,
    com_ven                    numeric(13,2) DEFAULT 0,
    com_rec                    numeric(13,2) DEFAULT 0,
    bc_comissao                varchar(20),
    permitir_flex              smallint DEFAULT 0,
    desc_pauta_flex            numeric(7,2) DEFAULT 0,
    cod_pauta4                 integer,
    cod_pauta5                 integer,
    cod_pauta6                 integer,
    desc_rateio_com            numeric(7,2) DEFAULT 0,
    zev_todos_clientes         smallint DEFAULT 0,
    permitir_analise_lucro     smallint DEFAULT 0,
    vl_ped_minimo              numeric(13,2) DEFAULT 0,
    UNIQUE (id_empresa, codigo)
);
ALTER SEQUENCE gestao.vendedor_id_vendedor_seq OWNED BY gestao.vendedor.id_vendedor;

-- Companies. Read by the company download; id_matriz names the head company.
CREATE TABLE gestao.empresa (
    id_empresa                 integer PRIMARY KEY,
    nome                       varchar(30),
    razao_social               varchar(60),
    endereco                   varchar(60),
    numero                     integer,
    bairro                     varchar(30),
    id_municipio               integer,
    estado                     varchar(2),
    cnpj                       varchar(18),
    inscr_estadual             varchar(15),
    inscr_municipal            varchar(15),
    fax                        varchar(20),
    email                      varchar(60),
    nome_contato               varchar(60),
    dt_bloq_estoque            date,
    taxa_juros                 numeric(7,2) DEFAULT 0,
    fc_juros                   varchar(1),
    serie_nf                   varchar(3),
    numero_nf                  integer,
    arq_mod_nf                 varchar(199),
    serie_gta                  varchar(2),
    id_portador_padrao         integer,
    integrado_siscon           varchar(1),
    cep                        integer,
    tp_amb_nfe                 smallint DEFAULT 0,
    certificado_digital        varchar(199),
    serie_nfe                  integer,
    numero_nfe                 integer,
    telefone                   numeric(11,0) DEFAULT 0,
    complemento                varchar(40),
    cod_pais_ibge              integer,
    nome_pais                  varchar(40),
    cnae_fiscal                integer,
    moddocfiscal               varchar(2),
    tipo_certificado           varchar(2),
    gs1_prefixo_empresa        varchar(9),
    gs1_unidade_fabril         smallint DEFAULT 0,
    gs1_sequencial_sscc        integer,
    serie_nf2                  varchar(3),
    numero_nf2                 integer,
    id_matriz                  integer,
    cod_ccusto_estoque         integer,
    contribuinte_ipi           smallint DEFAULT 0,
    pasta_dados                varchar(300),
    gera_sped_fiscal           smallint DEFAULT 0,
    crt                        smallint DEFAULT 0,
    tp_imp_danfe               smallint DEFAULT 0
);

-- Which company's copy of a shared table a company uses (nome_tabcomp
-- 'produtos', 'grupos', 'cstpadrao', 'grupost'...). Read by the company
-- download, the cost download and the ST lookup of the order upload.
CREATE TABLE gestao.tabcomp (
    id_empresa                 integer NOT NULL,
    nome_tabcomp               varchar(30) NOT NULL,
    id_empresa_tabcomp         integer NOT NULL,
    PRIMARY KEY (id_empresa, nome_tabcomp)
);

-- Payment methods. Read by the payment-method download (only those with
-- integrar_zev = 1); written by the back-office integration.
CREATE TABLE gestao.formapag (
    id_formapag                integer DEFAULT nextval('gestao.formapag_id_formapag_seq') PRIMARY KEY,
    id_empresa                 integer,
    codigo                     integer,
    descr                      varchar(30),
    desco                      numeric(7,2) DEFAULT 0,
    acresc                     numeric(7,2) DEFAULT 0,
    numparc                    smallint DEFAULT 0,
    frete                      smallint DEFAULT 0,
    ipi                        smallint DEFAULT 0,
    arred                      numeric(7,2) DEFAULT 0,
    cobr_ban                   smallint DEFAULT 0,
    integrar_zev               smallint DEFAULT 0,
    lancar_fila_cf             smallint DEFAULT 0,
    ativa                      smallint DEFAULT 0,
    id_carteira                integer,
    id_portador                integer,
    forma_pagto_normal         smallint DEFAULT 0,
    tipo_correntista           integer,
    libera_credito             smallint DEFAULT 0,
    dt_atual                   date DEFAULT CURRENT_DATE
);
ALTER SEQUENCE gestao.formapag_id_formapag_seq OWNED BY gestao.formapag.id_formapag;
CREATE TRIGGER formapag_dt_atual BEFORE INSERT OR UPDATE ON gestao.formapag
    FOR EACH ROW EXECUTE FUNCTION gestao.marca_dt_atual();

-- Instalments of a payment method: days (prazo) and share in percent
-- (porpag). The payment-method download computes the average term from them.
CREATE TABLE gestao.prazopag (
    id_formapag                integer NOT NULL,
    numparc                    smallint,
    prazo                      integer DEFAULT 0,
    porpag                     numeric(7,2) DEFAULT 0
);

-- Municipalities. Read by the municipality download and joined by the
-- freight-cost download; written by the back-office integration.
CREATE TABLE gestao.municipio (
    id_municipio               integer DEFAULT nextval('gestao.municipio_id_municipio_seq') PRIMARY KEY,
    codigo_ibge                integer,
    codigo_estadual            integer,
    nome                       varchar(60),
    estado                     varchar(2),
    id_regiao                  integer,
    cst_frete_m3               numeric(13,2) DEFAULT 0,
    populacao                  integer,
    codigo_federal             integer,
    dt_atual                   date DEFAULT CURRENT_DATE
);
ALTER SEQUENCE gestao.municipio_id_municipio_seq OWNED BY gestao.municipio.id_municipio;
CREATE TRIGGER municipio_dt_atual BEFORE INSERT OR UPDATE ON gestao.municipio
    FOR EACH ROW EXECUTE FUNCTION gestao.marca_dt_atual();

-- Partners of customer companies. Read by the partner download; the customer
-- upload inserts the partners of a new customer (the server gives id_socio).
CREATE TABLE gestao.socios (
    id_socio                   integer DEFAULT nextval('gestao.socios_id_socio_seq') PRIMARY KEY,
    id_cliente                 integer,
    nome                       varchar(40),
    cpf                        varchar(20),
    naciona                    varchar(20),
    ma_entrada                 date,
    vl_quotas                  numeric(15,2) DEFAULT 0,
    funcao                     varchar(20)
);
ALTER SEQUENCE gestao.socios_id_socio_seq OWNED BY gestao.socios.id_socio;
CREATE INDEX socios_id_cliente ON gestao.socios (id_cliente);

-- Product groups and subgroups (one table, told apart by code). The product
-- and stock downloads list only products whose group and subgroup have
-- int_zev = 1, and of a subgroup with produto_variacao = 1 only the linked
-- variants. The accessory download names the accessory subgroup (id_grupo)
-- and its last change (da).
CREATE TABLE gestao.grupo (
    id_grupo                   serial PRIMARY KEY,
    id_empresa                 integer NOT NULL,
    codigo                     integer NOT NULL,
    nome                       varchar(40),
    desc_padrao                numeric(7,2) DEFAULT 0,
    desc_max                   numeric(7,2) DEFAULT 0,
    produto_variacao           smallint DEFAULT 0,
    int_zev                    smallint DEFAULT 1,
    da                         date DEFAULT CURRENT_DATE
);

-- Products of the back office, one row per company copy. id_erp is the
-- product id the representatives know (PRO:ID, VDAI:PRODU); id_produto is
-- the back office's own key, used by produto1. Read by the product, stock
-- and cost downloads and by the order upload (sizes of linked products,
-- finish of bar products, volumes of back-office orders).
CREATE TABLE gestao.produto (
    id_produto                 serial PRIMARY KEY,
    id_erp                     integer,
    id_empresa                 integer NOT NULL,
    codigo                     varchar(14),
    referencia                 varchar(35),
    cod_barra                  varchar(14),
    unidade                    varchar(6),
    tipo                       varchar(2),
    cod_ncm                    integer,
    ex_ipi                     varchar(3),
    cod_grupo                  integer,
    cod_subgrupo               integer,
    cod_st                     integer,
    ativo                      smallint DEFAULT 1,
    lista_pauta                smallint DEFAULT 1,
    vl_preco1                  numeric(13,3) DEFAULT 0,
    vl_preco2                  numeric(13,3) DEFAULT 0,
    vl_preco3                  numeric(13,3) DEFAULT 0,
    vol_m3                     numeric(13,6) DEFAULT 0,
    descr_det                  varchar(150),
    data_reajuste              date,
    peso_liquido               numeric(13,3) DEFAULT 0,
    peso_bruto                 numeric(13,3) DEFAULT 0,
    qtd_volume                 numeric(13,3) DEFAULT 0,
    taxa_comissao              numeric(7,2) DEFAULT 0,
    preco_promocional          smallint DEFAULT 0,
    cod_acess1                 integer DEFAULT 0,
    cod_acess2                 integer DEFAULT 0,
    cod_acess3                 integer DEFAULT 0,
    id_prodvinc                integer DEFAULT 0,
    classe_abc                 varchar(1),
    permite_acessorios         varchar(1) DEFAULT 'N',
    subcategoria               integer DEFAULT 0,
    qtd_embalagem              numeric(15,4) DEFAULT 0,
    grupo_st                   varchar(30),
    lote_mul_venda             numeric(11,3) DEFAULT 0,
    permitir_dif_lote          smallint DEFAULT 1,
    tx_desc_lote               numeric(7,2) DEFAULT 0,
    peso_metro                 numeric(11,3) DEFAULT 0,
    cod_estlocal               integer,
    largura                    numeric(9,2) DEFAULT 0,
    altura                     numeric(9,2) DEFAULT 0,
    id_acabamento              integer DEFAULT 0,
    id_vidro                   integer DEFAULT 0,
    id_vista                   integer DEFAULT 0,
    l1                         integer DEFAULT 0,
    l2                         integer DEFAULT 0,
    l3                         integer DEFAULT 0,
    l4                         integer DEFAULT 0,
    h1                         integer DEFAULT 0,
    h2                         integer DEFAULT 0,
    h3                         integer DEFAULT 0,
    h4                         integer DEFAULT 0,
    dt_atual                   date DEFAULT CURRENT_DATE
);
CREATE INDEX produto_id_erp ON gestao.produto (id_erp, id_empresa);
CREATE TRIGGER produto_dt_atual BEFORE INSERT OR UPDATE ON gestao.produto
    FOR EACH ROW EXECUTE FUNCTION gestao.marca_dt_atual();

-- Five characteristics of a product (by the back office's id_produto).
-- Read by the product download.
CREATE TABLE gestao.produto1 (
    id_produto                 integer PRIMARY KEY,
    carac1                     varchar(30),
    carac2                     varchar(30),
    carac3                     varchar(30),
    carac4                     varchar(30),
    carac5                     varchar(30)
);

-- Tax situations (ST codes) per company with their IPI, PIS and COFINS
-- rates and whether a discount also lowers the IPI base (desc_ipi_bc).
-- The product download takes the rates of each product's ST code from here;
-- the order upload turns an ST code into id_st. No dt_atual and no ICMS
-- columns here: the ST-rate download names those of sticms unqualified.
CREATE TABLE gestao.st (
    id_st                      serial PRIMARY KEY,
    id_empresa                 integer NOT NULL,
    codigo                     integer NOT NULL,
    descricao                  varchar(60),
    aliq_ipi                   numeric(7,2) DEFAULT 0,
    aliq_pis                   numeric(7,2) DEFAULT 0,
    aliq_cofins                numeric(7,2) DEFAULT 0,
    desc_ipi_bc                smallint DEFAULT 0
);

-- ICMS and tax-substitution rates of an ST code per destination state,
-- specific rule and taxpayer class. Read by the ST-rate download. No
-- id_empresa here: the download filters on the company of gestao.st.
CREATE TABLE gestao.sticms (
    id_sticms                  serial PRIMARY KEY,
    id_st                      integer NOT NULL,
    uf                         varchar(2) NOT NULL,
    st_especifica              varchar(20) NOT NULL DEFAULT '',
    contribuinte_icms          smallint NOT NULL DEFAULT 1,
    perc_bc_icms               numeric(7,2) DEFAULT 100,
    aliq_icms                  numeric(7,2) DEFAULT 0,
    modal_bc_icmsst            varchar(1) DEFAULT '',
    perc_marg_vl_icmsst        numeric(7,2) DEFAULT 0,
    aliq_icmsst                numeric(7,2) DEFAULT 0,
    somar_icmsst_nf            smallint DEFAULT 0,
    perc_red_bc_icmsst         numeric(7,2) DEFAULT 0,
    dt_atual                   date DEFAULT CURRENT_DATE
);
CREATE TRIGGER sticms_dt_atual BEFORE INSERT OR UPDATE ON gestao.sticms
    FOR EACH ROW EXECUTE FUNCTION gestao.marca_dt_atual();

-- Fiscal operations (TES) of the "sig" back office. The order upload turns
-- a TES code into its id and back, and reads whether the TES has its own
-- ST codes (usar_st_exclusiva, see stxtes).
CREATE TABLE gestao.tes (
    id_tes                     serial PRIMARY KEY,
    id_empresa                 integer NOT NULL,
    codigo                     integer NOT NULL,
    descricao                  varchar(60),
    usar_st_exclusiva          smallint DEFAULT 0
);

-- ST code to use instead of a product's own under a TES with
-- usar_st_exclusiva = 1. Read by the order upload ("sig").
CREATE TABLE gestao.stxtes (
    id_empresa                 integer NOT NULL,
    cod_tes                    integer NOT NULL,
    cod_st                     integer NOT NULL,
    cod_st_exclusivo           integer NOT NULL
);

-- ST id of a product's ST group under a TES. Read by the order upload
-- ("orvane") for products with a grupo_st.
CREATE TABLE gestao.grupost (
    id_grupost                 serial PRIMARY KEY,
    id_empresa                 integer NOT NULL,
    grupo_st                   varchar(30) NOT NULL,
    id_tes                     integer NOT NULL,
    id_st                      integer NOT NULL
);

-- Commission base by price variation: for a commission group, the share of
-- the commission paid (tx_bc_comissao, percent) when the price sold is
-- between tx_var_preco1 and tx_var_preco2 percent of the list price. The
-- order upload sends the lookup inside the item's commission value.
CREATE TABLE gestao.bccomissao (
    id_empresa                 integer NOT NULL,
    grupo                      varchar(20) NOT NULL,
    faixa                      smallint NOT NULL,
    tx_var_preco1              numeric(9,2) DEFAULT 0,
    tx_var_preco2              numeric(9,2) DEFAULT 0,
    tx_bc_comissao             numeric(7,2) DEFAULT 0,
    PRIMARY KEY (id_empresa, grupo, faixa)
);

-- Flex balance of a seller (by id_vendedor). Read at the end of a run and
-- by the order upload ("sig") for its log row.
CREATE TABLE gestao.flex (
    id_empresa                 integer NOT NULL,
    id_vendedor                integer NOT NULL,
    saldo_flex                 numeric(15,2) DEFAULT 0,
    PRIMARY KEY (id_empresa, id_vendedor)
);

-- Invoices (NF-e). The back-office order download joins them by delivery
-- number ("sig") or by order number ("orvane").
CREATE TABLE gestao.nf (
    id_nf                      serial PRIMARY KEY,
    id_empresa                 integer NOT NULL,
    numero                     integer NOT NULL,
    serie                      varchar(3) DEFAULT '1',
    data_emissao               date,
    num_entrega                integer,
    num_pedido                 integer,
    chave_acesso_nfe           varchar(44)
);

-- Price lists. Read by the price-list download and by the product filter of
-- the product download; written by the back-office integration.
CREATE TABLE gestao.pauta (
    id_pauta                   integer DEFAULT nextval('gestao.pauta_id_pauta_seq') PRIMARY KEY,
    id_empresa                 integer NOT NULL,
    codigo                     integer NOT NULL,
    num_pauta                  varchar(20),
    dt_cadast                  date,
    descricao                  varchar(50),
    obs                        varchar(60),
    ativo                      smallint DEFAULT 1,
    dt_ini                     date,
    dt_fim                     date,
    bc_comissao                varchar(20) DEFAULT '',
    bloq_descontos             smallint DEFAULT 0,
    vl_pedido1                 numeric(15,2) DEFAULT 0,
    vl_pedido2                 numeric(15,2) DEFAULT 0,
    vl_pedido3                 numeric(15,2) DEFAULT 0,
    vl_pedido4                 numeric(15,2) DEFAULT 0,
    vl_pedido5                 numeric(15,2) DEFAULT 0,
    tx_desconto1               numeric(7,2) DEFAULT 0,
    tx_desconto2               numeric(7,2) DEFAULT 0,
    tx_desconto3               numeric(7,2) DEFAULT 0,
    tx_desconto4               numeric(7,2) DEFAULT 0,
    tx_desconto5               numeric(7,2) DEFAULT 0,
    pauta_exclusiva_cliente    smallint DEFAULT 0,
    dt_atual                   date DEFAULT CURRENT_DATE
);
ALTER SEQUENCE gestao.pauta_id_pauta_seq OWNED BY gestao.pauta.id_pauta;
CREATE TRIGGER pauta_dt_atual BEFORE INSERT OR UPDATE ON gestao.pauta
    FOR EACH ROW EXECUTE FUNCTION gestao.marca_dt_atual();

-- Products of a price list as the back office keeps them (id_prod, or the
-- variant id_varprod). Read by the product filter of the product download;
-- written by the back-office integration.
CREATE TABLE gestao.pauxpro (
    id_pauxpro                 serial PRIMARY KEY,
    id_pauta                   integer NOT NULL,
    id_prod                    integer NOT NULL,
    id_varprod                 integer DEFAULT 0,
    preco1                     numeric(13,4) DEFAULT 0,
    preco2                     numeric(13,4) DEFAULT 0,
    preco3                     numeric(13,4) DEFAULT 0,
    bc_comissao                varchar(20) DEFAULT '',
    valor_pauta_icms_st        numeric(13,2) DEFAULT 0,
    dt_atual                   date DEFAULT CURRENT_DATE
);
CREATE INDEX pauxpro_id_pauta ON gestao.pauxpro (id_pauta);
CREATE TRIGGER pauxpro_dt_atual BEFORE INSERT OR UPDATE ON gestao.pauxpro
    FOR EACH ROW EXECUTE FUNCTION gestao.marca_dt_atual();

-- Price-list products with their pricing details (promotion flag tp_pauta,
-- divisor, commission and ICMS rates), as the price-list-product download
-- reads them. A plain table here, kept in step with pauxpro by whoever loads
-- the data. It has no column "codigo": the download names pauta's unqualified.
CREATE TABLE gestao.vpauxpro (
    id_pauta                   integer NOT NULL,
    id_produto                 integer NOT NULL,
    id_varprod                 integer DEFAULT 0,
    preco1                     numeric(13,4) DEFAULT 0,
    preco2                     numeric(13,4) DEFAULT 0,
    preco3                     numeric(13,4) DEFAULT 0,
    bc_comissao                varchar(20) DEFAULT '',
    tp_pauta                   smallint DEFAULT 0,
    valor_pauta_icms_st        numeric(13,2) DEFAULT 0,
    divisor                    numeric(13,6) DEFAULT 0,
    tx_comissao                numeric(7,2) DEFAULT 0,
    tx_icms                    numeric(7,2) DEFAULT 0,
    dt_atual                   date DEFAULT CURRENT_DATE
);
CREATE INDEX vpauxpro_id_pauta ON gestao.vpauxpro (id_pauta);
CREATE TRIGGER vpauxpro_dt_atual BEFORE INSERT OR UPDATE ON gestao.vpauxpro
    FOR EACH ROW EXECUTE FUNCTION gestao.marca_dt_atual();

-- Standard cost of a product by date. The cost download takes the value of
-- the latest date of each product.
CREATE TABLE gestao.cstpadrao (
    id_cstpadrao               serial PRIMARY KEY,
    id_empresa                 integer NOT NULL,
    id_produto                 integer NOT NULL,
    data                       date NOT NULL,
    valor                      numeric(21,6) DEFAULT 0
);

-- Stock balance per company, stock place and product (by id_erp). Read by
-- the stock download.
CREATE TABLE gestao.estsaldo (
    id_empresa                 integer NOT NULL,
    id_estlocal                integer NOT NULL,
    id_produto                 integer NOT NULL,
    qtdade                     numeric(15,3) DEFAULT 0,
    qtd_empenhada              numeric(15,3) DEFAULT 0,
    qtd_pedidos                numeric(15,3) DEFAULT 0,
    data                       date DEFAULT CURRENT_DATE,
    PRIMARY KEY (id_empresa, id_estlocal, id_produto)
);

-- Stock movements. The order upload ("orvane") writes one per item of an
-- order whose goods were delivered at once. variante, validade and the
-- document fields are texts: the upload sends '' for them.
CREATE TABLE gestao.estmovto (
    id_estmovto                bigserial PRIMARY KEY,
    id_empresa                 integer NOT NULL,
    id_estlocal                integer,
    id_produto                 integer,
    variante                   varchar(30),
    validade                   varchar(10),
    docto_natureza             varchar(1),
    docto_tipo                 varchar(3),
    docto_serie                varchar(3),
    docto_numero               varchar(15),
    data                       date,
    historico                  varchar(100),
    tipo                       varchar(1),
    qtdade                     numeric(15,3) DEFAULT 0,
    valor                      numeric(15,2) DEFAULT 0,
    vl_ajuste                  numeric(15,2) DEFAULT 0,
    operador                   varchar(12),
    status                     smallint DEFAULT 0,
    origem_prefixo             varchar(2),
    origem_id                  integer,
    origem_ordem               integer,
    origem_seq                 integer
);

-- A hub installation publishes its price lists, payment methods,
-- municipalities and the back office's products into these tables with
-- layouts of its own, which name more columns than the communication run
-- reads.
ALTER TABLE gestao.pauta
    ADD COLUMN perc_acresc1               numeric(11,2) DEFAULT 0,
    ADD COLUMN perc_acresc2               numeric(11,2) DEFAULT 0,
    ADD COLUMN perc_acresc3               numeric(11,2) DEFAULT 0,
    ADD COLUMN perc_acresc4               numeric(11,2) DEFAULT 0,
    ADD COLUMN perc_comiss1               numeric(11,2) DEFAULT 0,
    ADD COLUMN perc_comiss2               numeric(11,2) DEFAULT 0,
    ADD COLUMN perc_comiss3               numeric(11,2) DEFAULT 0,
    ADD COLUMN perc_comiss4               numeric(11,2) DEFAULT 0,
    ADD COLUMN bloquear_preco             smallint DEFAULT 0,
    ADD COLUMN taxa_perda_perfil          numeric(5,2) DEFAULT 0,
    ADD COLUMN taxa_comissao              numeric(5,2) DEFAULT 0,
    ADD COLUMN taxa_margem                numeric(7,4) DEFAULT 0,
    ADD COLUMN taxa_icms                  numeric(7,4) DEFAULT 0,
    ADD COLUMN taxa_frete                 numeric(7,4) DEFAULT 0,
    ADD COLUMN prazo_medio                integer DEFAULT 0,
    ADD COLUMN referencia                 varchar(20);

ALTER TABLE gestao.pauxpro
    ADD COLUMN cst_rep                    numeric(13,4) DEFAULT 0,
    ADD COLUMN margem1                    numeric(11,4) DEFAULT 0,
    ADD COLUMN margem2                    numeric(11,4) DEFAULT 0,
    ADD COLUMN id_acabamento              integer DEFAULT 0,
    ADD COLUMN id_vidro                   integer DEFAULT 0,
    ADD COLUMN largura                    numeric(9,2) DEFAULT 0,
    ADD COLUMN altura                     numeric(9,2) DEFAULT 0,
    ADD COLUMN valor1                     numeric(13,2) DEFAULT 0,
    ADD COLUMN taxa_margem1               numeric(9,5) DEFAULT 0,
    ADD COLUMN taxa_margem2               numeric(9,5) DEFAULT 0,
    ADD COLUMN taxa_margem3               numeric(9,5) DEFAULT 0,
    ADD COLUMN markup_despfixas1          numeric(7,2) DEFAULT 0,
    ADD COLUMN markup_impostos1           numeric(7,2) DEFAULT 0,
    ADD COLUMN markup_comissao1           numeric(7,2) DEFAULT 0,
    ADD COLUMN markup_lucro1              numeric(7,2) DEFAULT 0,
    ADD COLUMN markup_desconto1           numeric(7,2) DEFAULT 0,
    ADD COLUMN markup_financ1             numeric(7,2) DEFAULT 0,
    ADD COLUMN markup_frete1              numeric(7,2) DEFAULT 0,
    ADD COLUMN preco_pratic_sug           smallint DEFAULT 0,
    ADD COLUMN markup_marketing           numeric(7,2) DEFAULT 0;

ALTER TABLE gestao.formapag
    ADD COLUMN ind_formapag               smallint DEFAULT 0,
    ADD COLUMN icms_ant                   smallint DEFAULT 0,
    ADD COLUMN dias_icms_ant              smallint DEFAULT 0,
    ADD COLUMN prazo_medio                numeric(7,2) DEFAULT 0,
    ADD COLUMN lib_credito_usuario        varchar(12);

ALTER TABLE gestao.municipio
    ADD COLUMN codigo_municipal           integer DEFAULT 0;

ALTER TABLE gestao.produto
    ADD COLUMN descricao                  varchar(75),
    ADD COLUMN cod_anterior               varchar(14),
    ADD COLUMN cod_genero                 varchar(2),
    ADD COLUMN cod_class_servico          varchar(5),
    ADD COLUMN aliq_icms                  numeric(7,2) DEFAULT 0,
    ADD COLUMN id_ctbconta                integer DEFAULT 0,
    ADD COLUMN utilizacao                 varchar(255),
    ADD COLUMN data_cadastro              date,
    ADD COLUMN bc_icmsst_cobrant          numeric(13,2) DEFAULT 0,
    ADD COLUMN vl_icmsst_cobrant          numeric(13,4) DEFAULT 0,
    ADD COLUMN data_icmsst_cobrant        date,
    ADD COLUMN docto_icmsst_cobrant       integer DEFAULT 0,
    ADD COLUMN idxfti                     varchar(20),
    ADD COLUMN aliq_ipi                   numeric(7,2) DEFAULT 0,
    ADD COLUMN red_bc_icms                numeric(7,2) DEFAULT 0,
    ADD COLUMN bc_icms_st                 numeric(15,2) DEFAULT 0,
    ADD COLUMN cod_classificacao          integer DEFAULT 0,
    ADD COLUMN id_ctbconta_ept            integer DEFAULT 0,
    ADD COLUMN id_ctbconta_dtp            integer DEFAULT 0,
    ADD COLUMN id_ctbconta_desp           integer DEFAULT 0,
    ADD COLUMN cod_marca                  integer DEFAULT 0,
    ADD COLUMN cod_secao                  integer DEFAULT 0,
    ADD COLUMN taxa_margem1               numeric(7,2) DEFAULT 0,
    ADD COLUMN dt1_promocao               date,
    ADD COLUMN dt2_promocao               date,
    ADD COLUMN pr_sugerido                numeric(13,2) DEFAULT 0,
    ADD COLUMN vendido_peso               smallint DEFAULT 0,
    ADD COLUMN exportar_balanca           smallint DEFAULT 0,
    ADD COLUMN validade_dias              integer DEFAULT 0,
    ADD COLUMN usuario_atual              varchar(20),
    ADD COLUMN estoque_minimo             numeric(15,3) DEFAULT 0,
    ADD COLUMN data                       date,
    ADD COLUMN hora                       time,
    ADD COLUMN qtd_und_compra             numeric(13,2) DEFAULT 0,
    ADD COLUMN custo_rep                  numeric(13,4) DEFAULT 0,
    ADD COLUMN origem                     smallint DEFAULT 0,
    ADD COLUMN cod_base_cred_pis_cofins   varchar(2),
    ADD COLUMN produto_grade              smallint DEFAULT 0,
    ADD COLUMN id_gradev                  integer DEFAULT 0,
    ADD COLUMN id_gradeh                  integer DEFAULT 0,
    ADD COLUMN id_produto_grade           integer DEFAULT 0,
    ADD COLUMN id_gradedetv               integer DEFAULT 0,
    ADD COLUMN id_gradedeth               integer DEFAULT 0,
    ADD COLUMN controlar_estoque          smallint DEFAULT 0,
    ADD COLUMN cod_estrutura              varchar(14),
    ADD COLUMN cst_pis                    varchar(2),
    ADD COLUMN aliq_pis                   numeric(7,2) DEFAULT 0,
    ADD COLUMN aliq_vl_pis                numeric(15,4) DEFAULT 0,
    ADD COLUMN cst_cofins                 varchar(2),
    ADD COLUMN aliq_cofins                numeric(7,2) DEFAULT 0,
    ADD COLUMN aliq_vl_cofins             numeric(15,4) DEFAULT 0,
    ADD COLUMN comprimento                numeric(13,2) DEFAULT 0,
    ADD COLUMN nat_receita                varchar(3),
    ADD COLUMN cfop_ecf                   integer DEFAULT 0,
    ADD COLUMN certsanit_obs              integer DEFAULT 0,
    ADD COLUMN prod_lei12546              smallint DEFAULT 0,
    ADD COLUMN cod_ativ_lei12546          varchar(8),
    ADD COLUMN obs_preco                  varchar(200),
    ADD COLUMN enviar_web                 smallint DEFAULT 0,
    ADD COLUMN liga                       varchar(10),
    ADD COLUMN tempera                    varchar(10),
    ADD COLUMN dimensoes                  varchar(40),
    ADD COLUMN site_produto               varchar(99),
    ADD COLUMN anotacao_produto           varchar(999),
    ADD COLUMN cod_contrib                varchar(2),
    ADD COLUMN nao_custo_entrada          smallint DEFAULT 0,
    ADD COLUMN familia                    varchar(30),
    ADD COLUMN id_erp_estoque             integer DEFAULT 0,
    ADD COLUMN tx_perda_proc              numeric(7,2) DEFAULT 0,
    ADD COLUMN vl_parc_imp                numeric(15,2) DEFAULT 0,
    ADD COLUMN num_fci                    varchar(36),
    ADD COLUMN tx_cont_imp                numeric(7,2) DEFAULT 0,
    ADD COLUMN vl_imp                     numeric(15,2) DEFAULT 0,
    ADD COLUMN lote_min                   numeric(15,3) DEFAULT 0,
    ADD COLUMN lote_mul                   numeric(15,3) DEFAULT 0,
    ADD COLUMN cod_uen                    integer DEFAULT 0,
    ADD COLUMN descr_nf                   varchar(120),
    ADD COLUMN aplicacao                  smallint DEFAULT 0,
    ADD COLUMN ind_est                    numeric(13,3) DEFAULT 0,
    ADD COLUMN cod_original               varchar(14),
    ADD COLUMN cest                       integer DEFAULT 0,
    ADD COLUMN cod_prod_anp               integer DEFAULT 0,
    ADD COLUMN taxa_margem2               numeric(9,5) DEFAULT 0,
    ADD COLUMN taxa_margem3               numeric(9,5) DEFAULT 0,
    ADD COLUMN preco_pratic_sug           smallint DEFAULT 0,
    ADD COLUMN temp_armaz                 numeric(13,4) DEFAULT 0,
    ADD COLUMN est_pedido                 numeric(11,2) DEFAULT 0,
    ADD COLUMN est_maximo                 numeric(11,2) DEFAULT 0,
    ADD COLUMN complemento                varchar(40),
    ADD COLUMN local_estoque              varchar(20),
    ADD COLUMN preco_dif_grade            smallint DEFAULT 0,
    ADD COLUMN req_insumos_estrutura      smallint DEFAULT 0,
    ADD COLUMN versao_estrutura           varchar(10),
    ADD COLUMN peso_embal                 numeric(13,3) DEFAULT 0,
    ADD COLUMN markup_despfixas1          numeric(7,2) DEFAULT 0,
    ADD COLUMN markup_impostos1           numeric(7,2) DEFAULT 0,
    ADD COLUMN markup_comissao1           numeric(7,2) DEFAULT 0,
    ADD COLUMN markup_lucro1              numeric(7,2) DEFAULT 0,
    ADD COLUMN markup_desconto1           numeric(7,2) DEFAULT 0,
    ADD COLUMN markup_financ1             numeric(7,2) DEFAULT 0,
    ADD COLUMN markup_frete1              numeric(7,2) DEFAULT 0,
    ADD COLUMN desc_adic                  numeric(7,2) DEFAULT 0,
    ADD COLUMN cnpj_produtor              varchar(14),
    ADD COLUMN codigo_selo                varchar(7),
    ADD COLUMN qtd_selo_und               integer DEFAULT 0,
    ADD COLUMN qtd_trib_ipi_und           numeric(17,4) DEFAULT 0,
    ADD COLUMN produto_especifico         varchar(1),
    ADD COLUMN vl_unid_trib_ipi           numeric(15,4) DEFAULT 0,
    ADD COLUMN qtd_trib_pis_und           numeric(17,4) DEFAULT 0,
    ADD COLUMN vl_unid_trib_pis           numeric(15,4) DEFAULT 0,
    ADD COLUMN qtd_trib_pisst_und         numeric(17,4) DEFAULT 0,
    ADD COLUMN vl_unid_trib_pisst         numeric(15,4) DEFAULT 0,
    ADD COLUMN qtd_trib_cofins_und        numeric(17,4) DEFAULT 0,
    ADD COLUMN vl_unid_trib_cofins        numeric(15,4) DEFAULT 0,
    ADD COLUMN qtd_trib_cofinsst_und      numeric(17,4) DEFAULT 0,
    ADD COLUMN vl_unid_trib_cofinsst      numeric(15,4) DEFAULT 0,
    ADD COLUMN preco_max_cons             numeric(13,2) DEFAULT 0,
    ADD COLUMN markup_marketing           numeric(7,2) DEFAULT 0,
    ADD COLUMN cod_ccusto                 integer DEFAULT 0,
    ADD COLUMN id_natureza                integer DEFAULT 0;

-- Units of measure of the products the hub publishes.
CREATE TABLE gestao.unidade (
    id_unidade                 serial PRIMARY KEY,
    id_empresa                 integer NOT NULL,
    unidade                    varchar(6) NOT NULL,
    descricao                  varchar(60),
    ativa                      smallint DEFAULT 1,
    UNIQUE (id_empresa, unidade)
);

-- ---------------------------------------------------------------------------
-- Schema sig: orders, customers and receivables of the "sig" back office
-- ---------------------------------------------------------------------------
CREATE SCHEMA sig;

CREATE SEQUENCE sig.pedidos_id_pedido_seq;
CREATE SEQUENCE sig.peditens_id_peditem_seq;

-- Orders. The order upload inserts the representatives' orders (tipo 'P',
-- situa 91) and reads currval of the id sequence; the numbering skips the
-- numbers already used here. The back-office order download reads the open
-- sales orders (tipo 'P') and the deliveries (tipo 'E', linked to their
-- order by numer_ped_vinc) of the seller.
CREATE TABLE sig.pedidos (
    id_pedido                  integer DEFAULT nextval('sig.pedidos_id_pedido_seq') PRIMARY KEY,
    id_empresa                 integer NOT NULL,
    cod_vendedor               integer,
    tipo                       varchar(1) DEFAULT 'P',
    numero                     integer,
    numer_ped_vinc             integer,
    situa                      smallint DEFAULT 1,
    data                       date,
    dtprevent                  date,
    data_emissao               date,
    clien                      integer,
    e_ender                    varchar(50),
    e_num_endereco             varchar(20),
    e_bairr                    varchar(20),
    e_munic                    varchar(30),
    e_estad                    varchar(2),
    id_mun_entrega             integer,
    e_cep                      varchar(9),
    conta                      varchar(25),
    cod_formapag               integer,
    totpr                      numeric(15,2) DEFAULT 0,
    ipi                        numeric(15,2) DEFAULT 0,
    fconta                     smallint DEFAULT 0,
    frete                      numeric(15,2) DEFAULT 0,
    total                      numeric(15,2) DEFAULT 0,
    descp                      numeric(11,2) DEFAULT 0,
    descv                      numeric(15,2) DEFAULT 0,
    com_fat                    numeric(11,2) DEFAULT 0,
    com_rec                    numeric(11,2) DEFAULT 0,
    obs                        varchar(255),
    prz_con                    integer DEFAULT 0,
    id_portador                integer,
    num_ped_zev                varchar(20),
    num_ped_vendedor           varchar(20),
    cod_vend2                  integer DEFAULT 0,
    tx_com_vend2               numeric(7,2) DEFAULT 0,
    tp_pg_com_vend2            varchar(1),
    cod_pauta                  integer DEFAULT 0,
    id_tes                     integer,
    num_oc                     varchar(15),
    inf_usuario                smallint DEFAULT 0,
    ped_flex                   smallint DEFAULT 0,
    obs_entrega                text,
    transp                     integer,
    id_local                   integer
);
ALTER SEQUENCE sig.pedidos_id_pedido_seq OWNED BY sig.pedidos.id_pedido;
CREATE INDEX pedidos_numero ON sig.pedidos (id_empresa, tipo, numero);
CREATE INDEX pedidos_vendedor ON sig.pedidos (id_empresa, cod_vendedor);

-- Order items. The order upload inserts them and reads currval of the id
-- sequence for the accessories; it also sums vl_flex of the order. The
-- back-office download reads the items of the seller's orders and their
-- volumes.
CREATE TABLE sig.peditens (
    id_peditem                 integer DEFAULT nextval('sig.peditens_id_peditem_seq') PRIMARY KEY,
    id_pedido                  integer NOT NULL,
    ordem                      integer,
    produ                      integer,
    qtd                        numeric(15,4) DEFAULT 0,
    unidade                    varchar(6),
    pruni                      numeric(15,4) DEFAULT 0,
    descp                      numeric(9,2) DEFAULT 0,
    descv                      numeric(15,2) DEFAULT 0,
    num_oc                     varchar(15),
    item_oc                    integer DEFAULT 0,
    ipi                        numeric(15,2) DEFAULT 0,
    total                      numeric(15,2) DEFAULT 0,
    comis                      numeric(9,2) DEFAULT 0,
    obs                        varchar(100),
    status                     smallint DEFAULT 0,
    id_st                      integer,
    preco_ipi                  numeric(15,4) DEFAULT 0,
    qtd_pecas                  integer DEFAULT 0,
    comprimento                integer DEFAULT 0,
    largura                    numeric(9,2) DEFAULT 0,
    altura                     numeric(9,2) DEFAULT 0,
    id_acabamento              integer DEFAULT 0,
    id_vidro                   integer DEFAULT 0,
    id_vista                   integer DEFAULT 0,
    l1                         integer DEFAULT 0,
    l2                         integer DEFAULT 0,
    l3                         integer DEFAULT 0,
    l4                         integer DEFAULT 0,
    h1                         integer DEFAULT 0,
    h2                         integer DEFAULT 0,
    h3                         integer DEFAULT 0,
    h4                         integer DEFAULT 0,
    id_varprod                 integer DEFAULT 0,
    pr_pauta_liq               numeric(13,4) DEFAULT 0,
    vl_flex                    numeric(15,2) DEFAULT 0,
    preco_pauta                numeric(15,4) DEFAULT 0,
    und_estoque                varchar(6)
);
ALTER SEQUENCE sig.peditens_id_peditem_seq OWNED BY sig.peditens.id_peditem;
CREATE INDEX peditens_id_pedido ON sig.peditens (id_pedido);

-- Accessories of an order item. Written by the order upload.
CREATE TABLE sig.pedacessorio (
    id_pedacessorio            serial PRIMARY KEY,
    id_peditem                 integer NOT NULL,
    id_acessorio               integer NOT NULL,
    valor                      numeric(13,2) DEFAULT 0
);

-- Customers ("correntistas"). Read by the customer and partner downloads
-- (by any of the three sellers, or changed since dt_atual), by the product
-- and price-list filters and by the second-seller lookup of the order
-- upload. The customer upload inserts new customers with
-- id_corrent = max + 1 and ativo = 9.
CREATE TABLE sig.corrent (
    id_corrent                 integer PRIMARY KEY,
    ativo                      smallint DEFAULT 0,
    pesso                      smallint DEFAULT 0,
    consfinal                  smallint DEFAULT 0,
    cgcpf                      varchar(18),
    inscr                      varchar(18),
    nome                       varchar(40),
    razao                      varchar(65),
    endereco                   varchar(50),
    cxpostal                   integer,
    compl                      varchar(25),
    bairr                      varchar(20),
    id_municipio               integer,
    cep                        varchar(9),
    e_ender                    varchar(50),
    e_bairr                    varchar(20),
    id_municipio_entrega       integer,
    e_cep                      varchar(9),
    c_ender                    varchar(50),
    c_bairr                    varchar(20),
    id_municipio_cobranca      integer,
    c_cep                      varchar(9),
    e_mail                     varchar(80),
    grupo_eco                  varchar(30),
    dt_const                   date,
    no_reg                     varchar(10),
    dt_reg                     date,
    hor_descarga               varchar(15),
    fat_anul                   numeric(15,2) DEFAULT 0,
    cap_social                 numeric(15,2) DEFAULT 0,
    cap_realiz                 numeric(15,2) DEFAULT 0,
    cap_aberto                 smallint DEFAULT 0,
    con_ac_privado             smallint DEFAULT 0,
    con_ac_nacional            smallint DEFAULT 0,
    ramo_ativ                  varchar(50),
    cod_ativ_ir                integer,
    no_empregados              integer,
    importa                    smallint DEFAULT 0,
    p_importa                  integer,
    exporta                    smallint DEFAULT 0,
    p_exporta                  integer,
    princ_produ1               varchar(35),
    princ_produ2               varchar(35),
    princ_produ3               varchar(35),
    perc_vendas1               smallint DEFAULT 0,
    perc_vendas2               smallint DEFAULT 0,
    perc_vendas3               smallint DEFAULT 0,
    www                        varchar(40),
    banc1                      integer,
    banc2                      integer,
    banc3                      integer,
    agen1                      varchar(8),
    agen2                      varchar(8),
    agen3                      varchar(8),
    nagen1                     varchar(30),
    nagen2                     varchar(30),
    nagen3                     varchar(30),
    ct_nu                      integer,
    ct_se                      integer,
    ci1                        varchar(2),
    ci2                        integer,
    orgex                      varchar(5),
    uf                         varchar(2),
    dtemi                      date,
    ddd                        varchar(4),
    telef                      varchar(35),
    fax                        varchar(8),
    data                       date,
    cod_vendedor               integer,
    cod_vendedor2              integer,
    cod_vendedor3              integer,
    conta                      varchar(25),
    c_dm_nascto                integer,
    c_fone                     varchar(20),
    con_f                      varchar(25),
    f_dm_nascto                integer,
    f_fone                     varchar(20),
    c_ctb                      integer,
    c_ctb_consig               integer,
    nasct                      date,
    sexo                       smallint DEFAULT 0,
    e_civ                      smallint DEFAULT 0,
    pai                        varchar(40),
    mae                        varchar(40),
    conju                      varchar(40),
    ocupa                      varchar(30),
    c_spc                      varchar(10),
    natur                      varchar(20),
    t_ser                      integer,
    l_tra                      varchar(40),
    t_end                      integer,
    inscr_pro                  varchar(15),
    classe                     varchar(1),
    limcred                    numeric(13,2) DEFAULT 0,
    tolatr                     integer,
    cod_formapag               integer,
    id_st                      smallint DEFAULT 0,
    inscr_suframa              varchar(15),
    lei_livre                  varchar(15),
    dt_ult_verif               date,
    codigo                     varchar(10),
    id_transportadora          integer,
    aviso_protesto             smallint DEFAULT 0,
    codigo_vend_prep           integer,
    id_tipo                    integer,
    id_regiao                  integer,
    i_ban                      text,
    i_com                      text,
    obs                        text,
    repr_nome                  varchar(40),
    repr_ddd                   varchar(4),
    repr_fone                  varchar(20),
    repr_fax                   varchar(8),
    cc1                        varchar(12),
    fornecedor                 varchar(1),
    cliente                    varchar(1),
    id_ant_forne               integer,
    suf_cgcpf                  varchar(3),
    num_endereco               varchar(20),
    email_nfe                  varchar(80),
    alerta                     smallint DEFAULT 0,
    cod_pais                   integer,
    st_especifica              varchar(20),
    cod_tes                    integer,
    regra_exclusiva            varchar(30),
    indicador_ie               smallint DEFAULT 0,
    cod_pauta                  integer,
    dt_atual                   date DEFAULT CURRENT_DATE
);
CREATE INDEX corrent_vendedor ON sig.corrent (cod_vendedor);
CREATE INDEX corrent_cgcpf ON sig.corrent (cgcpf);
CREATE TRIGGER corrent_dt_atual BEFORE INSERT OR UPDATE ON sig.corrent
    FOR EACH ROW EXECUTE FUNCTION gestao.marca_dt_atual();

-- Receivables. Read by the receivables download: the seller's open titles
-- (situacao 'A') and those paid since the history date.
CREATE TABLE sig.ctr (
    id_ctr                     serial PRIMARY KEY,
    id_empresa                 integer NOT NULL,
    cod_vendedor               integer,
    situacao                   varchar(1) DEFAULT 'A',
    numero                     varchar(8),
    docto                      varchar(10),
    deved                      integer,
    emiss                      date,
    vecto                      date,
    valor                      numeric(15,2) DEFAULT 0,
    juros                      numeric(15,2) DEFAULT 0,
    desp_cobranca              numeric(15,2) DEFAULT 0,
    data_baixa                 date,
    recbt                      numeric(15,2) DEFAULT 0,
    desco                      numeric(15,2) DEFAULT 0,
    saldo                      numeric(15,2) DEFAULT 0,
    judia                      numeric(15,2) DEFAULT 0,
    bcomis                     numeric(15,2) DEFAULT 0,
    comis                      numeric(15,2) DEFAULT 0,
    porta                      varchar(20),
    id_tpcobr                  integer
);
CREATE INDEX ctr_vendedor ON sig.ctr (id_empresa, cod_vendedor);

-- Financial rates by date. The company download takes the latest standard
-- row (tab_padrao = 1).
CREATE TABLE sig.tabdesp (
    id_tabdesp                 serial PRIMARY KEY,
    id_empresa                 integer NOT NULL,
    data                       date NOT NULL,
    tab_padrao                 smallint DEFAULT 0,
    taxa_fin                   numeric(7,2) DEFAULT 0,
    adic_comissao              smallint DEFAULT 0
);

-- Aluminium profiles: weight per metre by product reference. Read by the
-- product download.
CREATE TABLE sig.pcpperfil (
    id_pcpperfil               serial PRIMARY KEY,
    id_empresa                 integer NOT NULL,
    codigo                     varchar(35) NOT NULL,
    peso                       numeric(11,3) DEFAULT 0
);

-- Measured net weights of a product by date; the product download takes the
-- latest as the weight factor.
CREATE TABLE sig.pesomed (
    id_pesomed                 serial PRIMARY KEY,
    id_produto                 integer NOT NULL,
    data                       date NOT NULL,
    peso_liq                   numeric(13,3) DEFAULT 0
);

-- Order states by code, with the text the back-office order download sends.
CREATE TABLE sig.sitpedido (
    id_sitpedido               smallint PRIMARY KEY,
    descricao                  varchar(30)
);

-- Freight regions. Read by the freight-cost download.
CREATE TABLE sig.regiao (
    id_regiao                  integer PRIMARY KEY,
    descricao                  varchar(60)
);

-- Freight cost by region and loading municipality, by date. The
-- freight-cost download takes the latest date of each pair.
CREATE TABLE sig.fretexreg (
    id_fretexreg               serial PRIMARY KEY,
    id_regiao                  integer NOT NULL,
    id_mun_carreg              integer NOT NULL,
    data                       date NOT NULL,
    vl_custo_m3                numeric(15,6) DEFAULT 0,
    vl_custo_kg                numeric(15,6) DEFAULT 0,
    tx_frete                   numeric(7,2) DEFAULT 0
);

-- ---------------------------------------------------------------------------
-- Schema expsig: exports of the back office for the integration
-- ---------------------------------------------------------------------------
CREATE SCHEMA expsig;

COMMIT;
