#!/usr/bin/env bash
# Check of the central database for tests and the demo: starts a throwaway
# cluster with scripts/central-db in its own folder and port, creates one demo
# database per flavour and checks the schema rules, the demo data and the
# statements of the communication run against them. Stops the cluster at the
# end, whatever happens.
#
#   check_central_db.sh FOLDER PORT
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export ZEV_CENTRAL_DIR=${1:?pasta do servidor de teste}
export ZEV_CENTRAL_PORT=${2:?porta do servidor de teste}
unset ZEV_CENTRAL_PASSWORD PGPASSWORD PGPASSFILE PGHOST PGPORT PGUSER PGDATABASE
CDB="$REPO/scripts/central-db"
PYTHON=python3
[ -x /usr/bin/python3 ] && PYTHON=/usr/bin/python3

trap '"$CDB" stop >/dev/null 2>&1 || true' EXIT

failures=0
fail() {
    echo "FALHA: $*" >&2
    failures=$((failures + 1))
}

# --- the cluster ----------------------------------------------------------
out=$("$CDB" start)
echo "$out"
conn="$ZEV_CENTRAL_DIR/conn.env"
[ -f "$conn" ] || { echo "FALHA: $conn não foi escrito" >&2; exit 1; }
[ "$(stat -c %a "$conn")" = 600 ] || fail "conn.env deve ter modo 600"
set -a
# shellcheck disable=SC1090
. "$conn"
set +a
# shellcheck disable=SC2153 # set by conn.env
[ "$ZEV_CENTRAL_HOST" = 127.0.0.1 ] || fail "host $ZEV_CENTRAL_HOST"
[ "$ZEV_CENTRAL_PORT" = "$2" ] || fail "porta $ZEV_CENTRAL_PORT em vez de $2"
[ "$ZEV_CENTRAL_USER" = zevplus ] || fail "usuário $ZEV_CENTRAL_USER"
[ -n "$ZEV_CENTRAL_PASSWORD" ] || fail "senha vazia em conn.env"
if ! grep -q "127.0.0.1" <<<"$out" || ! grep -q "$ZEV_CENTRAL_PORT" <<<"$out" || ! grep -q zevplus <<<"$out"; then
    fail "start não mostra servidor, porta e usuário"
fi
grep -qF -- "$ZEV_CENTRAL_PASSWORD" <<<"$out" && fail "start mostrou a senha"

again=$("$CDB" start)
grep -q "já estava em execução" <<<"$again" || fail "segundo start não reconheceu o servidor em execução"
"$CDB" status >/dev/null || fail "status não vê o servidor em execução"

# --- the databases --------------------------------------------------------
"$CDB" createdb zt_sig --flavour sig --demo
"$CDB" createdb zt_orvane --flavour orvane --demo
"$CDB" createdb zt_vazio --flavour orvane

export PGPASSWORD=$ZEV_CENTRAL_PASSWORD PGCLIENTENCODING=UTF8
q() {
    local db=$1
    shift
    psql -X -At -v ON_ERROR_STOP=1 -h "$ZEV_CENTRAL_HOST" -p "$ZEV_CENTRAL_PORT" -U "$ZEV_CENTRAL_USER" -d "$db" -c "$*"
}

# Only TCP on 127.0.0.1, with a password that is checked.
[ "$(q zt_sig 'SHOW listen_addresses')" = 127.0.0.1 ] || fail "o servidor escuta além de 127.0.0.1"
if PGPASSWORD="x$ZEV_CENTRAL_PASSWORD" q zt_sig 'SELECT 1' >/dev/null 2>&1; then
    fail "senha errada foi aceita"
fi
grep -qF -- "$ZEV_CENTRAL_PASSWORD" "$ZEV_CENTRAL_DIR/server.log" && fail "a senha aparece no log do servidor"

flavour_of() {
    q "$1" "SELECT string_agg(schemaname, ',') FROM pg_tables WHERE tablename='pedidos' AND schemaname NOT IN ('zevpalm')"
}
[ "$(flavour_of zt_sig)" = sig ] || fail "sabor do banco sig: $(flavour_of zt_sig)"
[ "$(flavour_of zt_orvane)" = orvane ] || fail "sabor do banco orvane: $(flavour_of zt_orvane)"
[ "$(flavour_of zt_vazio)" = orvane ] || fail "sabor do banco vazio: $(flavour_of zt_vazio)"
[ "$(q zt_sig "SELECT count(*) FROM pg_namespace WHERE nspname IN ('gestao','sig','expsig','orvane')")" = 3 ] \
    || fail "o banco sig deve ter gestao, sig e expsig, sem orvane"

# Views are not allowed: test data load straight into every relation.
for db in zt_sig zt_orvane; do
    [ "$(q "$db" "SELECT count(*) FROM pg_views WHERE schemaname IN ('gestao','sig','orvane','expsig')")" = 0 ] \
        || fail "$db tem views"
done

# The sequences the program calls by name.
check_sequences() {
    local db=$1 list=$2
    local found
    found=$(q "$db" "SELECT count(*) FROM pg_class WHERE relkind='S' AND oid::regclass::text = ANY (string_to_array('$list', ','))")
    [ "$found" = "$(tr ',' '\n' <<<"$list" | wc -l)" ] || fail "$db: sequências faltando de $list"
}
common_seq="gestao.municipio_id_municipio_seq,gestao.formapag_id_formapag_seq,gestao.pauta_id_pauta_seq"
check_sequences zt_sig "$common_seq,sig.pedidos_id_pedido_seq,sig.peditens_id_peditem_seq"
check_sequences zt_orvane "$common_seq,orvane.clientes_id_cliente_seq,orvane.pedidos_id_pedido_seq,orvane.peditens_id_peditens_seq"
check_sequences zt_vazio "$common_seq,orvane.clientes_id_cliente_seq,orvane.pedidos_id_pedido_seq,orvane.peditens_id_peditens_seq"

# Both flavours share the same gestao schema.
cols="SELECT table_name || '.' || column_name || ':' || data_type || coalesce(character_maximum_length::text, '') || coalesce(numeric_precision::text || ',' || numeric_scale::text, '') FROM information_schema.columns WHERE table_schema='gestao' ORDER BY 1"
[ "$(q zt_sig "$cols" | sha256sum)" = "$(q zt_orvane "$cols" | sha256sum)" ] || fail "gestao difere entre os sabores"

# The demo representative: seller 12 of company 1, authorised, active, flex on.
for db in zt_sig zt_orvane; do
    [ "$(q "$db" "SELECT count(*) FROM gestao.vendedor WHERE id_empresa=1 AND codigo=12 AND exp_zev=1 AND ativo=1 AND permitir_flex=1 AND senha IS NOT NULL")" = 1 ] \
        || fail "$db: vendedor 12 da empresa 1"
    [ "$(q "$db" "SELECT count(*) FROM gestao.empresa WHERE id_empresa=1")" = 1 ] || fail "$db: empresa 1"
    [ "$(q "$db" "SELECT valor FROM gestao.zevconfig WHERE id_empresa=1 AND chave='Configuração' AND nome='Versão ZEV Liberada'")" = 0 ] \
        || fail "$db: Versão ZEV Liberada"
done

# Keys the representative's tables hold unique: product code per company,
# customer document plus suffix.
[ "$(q zt_sig "SELECT count(*) FROM (SELECT 1 FROM gestao.produto GROUP BY id_empresa, codigo HAVING count(*) > 1) d")" = 0 ] \
    || fail "códigos de produto repetidos"
for t in zt_sig:sig.corrent zt_orvane:orvane.clientes; do
    [ "$(q "${t%%:*}" "SELECT count(*) FROM (SELECT 1 FROM ${t#*:} WHERE cgcpf <> '' GROUP BY cgcpf, suf_cgcpf HAVING count(*) > 1) d")" = 0 ] \
        || fail "${t#*:}: CNPJ/CPF com sufixo repetido"
done

# Every CNPJ/CPF of customers, partners, sellers and companies has valid check digits.
check_documents() {
    local db=$1 table=$2
    q "$db" "SELECT pesso, coalesce(cgcpf, '') FROM $table UNION ALL SELECT 0, cpf FROM gestao.socios UNION ALL SELECT 0, cnpj_cpf FROM gestao.vendedor UNION ALL SELECT 0, cnpj FROM gestao.empresa" \
        | "$PYTHON" -c '
import sys

def dv(digits, weights):
    r = sum(int(d) * w for d, w in zip(digits, weights)) % 11
    return "0" if r < 2 else str(11 - r)

def valid(doc):
    d = "".join(c for c in doc if c.isdigit())
    if len(d) == 11:
        return len(set(d)) > 1 and d[9] == dv(d[:9], range(10, 1, -1)) and d[10] == dv(d[:10], range(11, 1, -1))
    if len(d) == 14:
        w = [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]
        return d[12] == dv(d[:12], w) and d[13] == dv(d[:13], [6] + w)
    return False

rows = [line.split("|", 1) for line in sys.stdin.read().splitlines()]
bad = [doc for kind, doc in rows if not (kind == "3" and doc == "") and not valid(doc)]
customers = sum(1 for kind, doc in rows if kind != "0")
if customers < 200 or bad:
    print("%d clientes; documentos inválidos: %s" % (customers, bad[:5]))
    sys.exit(1)
' || fail "$db: documentos"
}
check_documents zt_sig sig.corrent
check_documents zt_orvane orvane.clientes

# The statements of the communication run and of the order import.
"$PYTHON" "$REPO/tests/server/check_statements.py" sig zt_sig || fail "comandos do sabor sig"
"$PYTHON" "$REPO/tests/server/check_statements.py" orvane zt_orvane || fail "comandos do sabor orvane"

# createdb replaces an existing database.
q zt_vazio "CREATE TABLE gestao.marca_teste (x int)" >/dev/null
"$CDB" createdb zt_vazio --flavour orvane >/dev/null
[ "$(q zt_vazio "SELECT count(*) FROM pg_tables WHERE tablename='marca_teste'")" = 0 ] || fail "createdb não substituiu o banco"
"$CDB" dropdb zt_vazio >/dev/null
[ "$(q postgres "SELECT count(*) FROM pg_database WHERE datname='zt_vazio'")" = 0 ] || fail "dropdb não removeu o banco"

# The committed demo data are what the generator writes.
"$PYTHON" "$REPO/server/tools/make_demo.py" --check || fail "server/*/demo.sql desatualizado"

"$CDB" stop >/dev/null
if "$CDB" status >/dev/null; then
    fail "status ainda vê o servidor depois de stop"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures falha(s)" >&2
    exit 1
fi
echo "Banco central: tudo certo."
