#!/usr/bin/env bash
# The central database of the sync tests: a throwaway cluster started by
# scripts/central-db in a folder of the build tree, on a port of its own.
#
#   central_db_fixture.sh start FOLDER PORT   start (or reuse) it, (re)create the test databases
#   central_db_fixture.sh stop  FOLDER        stop it
#   central_db_fixture.sh admin FOLDER        run the SQL on standard input as the cluster's superuser
#
# Databases: zs_sig and zs_orvane (the demo data of each flavour) and
# zs_w1252 (empty, server encoding WIN1252).
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
CDB="$REPO/scripts/central-db"
command=${1:?start, stop ou admin}
export ZEV_CENTRAL_DIR=${2:?pasta do servidor de teste}
unset ZEV_CENTRAL_PASSWORD PGPASSWORD PGPASSFILE PGHOST PGPORT PGUSER PGDATABASE

# psql as the superuser over the cluster's unix socket, as scripts/central-db
# does: the cluster belongs to the postgres user when we are root.
admin() {
    local port
    port=$(. "$ZEV_CENTRAL_DIR/conn.env" && echo "$ZEV_CENTRAL_PORT")
    local psql=(psql -X -q -v ON_ERROR_STOP=1 -h "$ZEV_CENTRAL_DIR" -p "$port" -U postgres -d postgres)
    if [ "$(id -u)" -eq 0 ]; then
        PGOPTIONS='-c client_min_messages=warning' runuser -u postgres -- "${psql[@]}"
    else
        PGOPTIONS='-c client_min_messages=warning' "${psql[@]}"
    fi
}

case $command in
    start)
        export ZEV_CENTRAL_PORT=${3:?porta do servidor de teste}
        "$CDB" start
        "$CDB" createdb zs_sig --flavour sig --demo
        "$CDB" createdb zs_orvane --flavour orvane --demo
        admin <<'SQL'
DROP DATABASE IF EXISTS zs_w1252 WITH (FORCE);
CREATE DATABASE zs_w1252 OWNER zevplus TEMPLATE template0 ENCODING 'WIN1252' LC_COLLATE 'C' LC_CTYPE 'C';
SQL
        ;;
    stop)
        "$CDB" stop
        ;;
    admin)
        admin
        ;;
    *)
        echo "uso: $0 start PASTA PORTA | stop PASTA | admin PASTA" >&2
        exit 2
        ;;
esac
