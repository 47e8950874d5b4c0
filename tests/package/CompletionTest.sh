#!/usr/bin/env bash
# The bash completion of vocatrek, run in a plain bash: each case is the
# words typed so far and the completions expected, sorted, space-joined.
#
#   CompletionTest.sh <completion script>
set -u
export LC_ALL=C
. "$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/jobs" "$scratch/junk"
touch "$scratch/shops.csv" "$scratch/cards.VCF" "$scratch/notes.txt"
cd "$scratch"

failed=0
passed=0
expect() {
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _vocatrek
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
    if [ "$got" != "$expected" ]; then
        echo "FAILED: '$*' gave '$got', expected '$expected'"
        failed=1
    else
        passed=$((passed + 1))
    fi
}

expect "due" vocatrek du
expect "export" vocatrek -d jobs e
expect "--data --days" vocatrek due --da
expect "--data --dry-run" vocatrek import --d
expect "--encoding" vocatrek import --e
expect "cp1252" vocatrek import --encoding cp
expect "demo due" vocatrek help d
expect "where" vocatrek help wh
expect "--bom" vocatrek export --b
expect "MA MD ME MI MN MO MS MT" vocatrek find --state m
expect "csv ics ics-vdir vcard vdir xlsx" vocatrek export --format ""
expect "csv vcard" vocatrek import -d jobs --format ""
expect "jobs junk" vocatrek check -d j
expect "cards.VCF jobs junk shops.csv" vocatrek import --state CA ""
expect "--ascii --cursor --data --help --version -V -d -h" vocatrek -
expect "where" vocatrek wh
expect "--data --help -d -h" vocatrek where -
expect "demo" vocatrek de
expect "--data --help --no-wait -d -h" vocatrek demo -
expect "log" vocatrek lo
expect "--format --from" vocatrek log --f
expect "csv text xlsx" vocatrek log --format ""
expect "--data --date" vocatrek contact --da
expect "E-mail" vocatrek contact --method E
expect "MA MD ME MI MN MO MS MT" vocatrek contact m
expect "MA MD ME MI MN MO MS MT" vocatrek -d jobs contact --method Fax m
expect "" vocatrek contact CA ac
expect "set" vocatrek se
expect "set" vocatrek help s
expect "claim-id claimant" vocatrek set cl
expect "week-ends" vocatrek set we
expect "--help -h" vocatrek set -
if [ "$failed" -eq 0 ]; then echo "$passed passed, 0 failed"; fi
exit "$failed"
