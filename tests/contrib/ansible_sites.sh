#!/usr/bin/env bash
# contrib/ansible's tavctl_prompts run by ansible-playbook on this host, each
# inventory host a site of termsim terminals: check mode first (it tells
# what would change and writes nothing), a run that writes every terminal, a
# second run that finds every one unchanged, and a site with a terminal gone
# (the run fails, with each terminal's report). Site B's terminals hold a
# key, which must appear nowhere in what Ansible shows.
#
# Usage: ansible_sites.sh TAVCTL TERMSIM
set -u
tavctl=$(realpath "$1") termsim=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$root/scripts/shell-lib.sh"

work=$(mktemp -d /tmp/tavrolin-ansible.XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do stop_pid "$pid"; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "ansible-sites: $*" >&2; exit 1; }

# start_terminal SITE NAME [TERMSIM OPTION...]: a termsim of its own in
# SITE/NAME; its port in $port.
start_terminal() {
    local dir="$work/$1/$2"
    shift 2
    mkdir -p "$dir"
    "$termsim" --listen 127.0.0.1:0 --ready-file "$dir/ready" --store "$dir/store" "$@" \
        </dev/null >"$dir/out" 2>&1 &
    pids+=($!)
    wait_for 10 ready_or_gone "$dir/ready" "$!"
    [ -s "$dir/ready" ] || fail "termsim $dir did not start: $(cat "$dir/out")"
    port=$(head -n 1 "$dir/ready")
}

# What every terminal's store holds: its package's SHA-256, or "none".
stores() {
    local store
    for store in "$work"/site-*/*/store; do
        if [ -f "$store/package.bin" ]; then sha256sum <"$store/package.bin"; else echo none; fi
    done
}

"$root/scripts/make-prompts.sh" "$work/prompts" >/dev/null || fail "cannot make the prompts"
prompts=()
for name in pass_error fp_error verify_ok reverify card_error bell; do
    prompts+=("$work/prompts/$name.wav")
done

# Site A: a terminals file. Site B: a spreadsheet's export, terminals that
# hold a key, and b1 holding the prompts already but for the bell.
# Site C: one terminal, and one that was there and is gone.
start_terminal site-a a1 && echo "127.0.0.1:$port a1" >"$work/site-a/site.txt"
start_terminal site-a a2 && echo "127.0.0.1:$port a2" >>"$work/site-a/site.txt"
key=$(head -c 18 /dev/urandom | base64)
mkdir -p "$work/site-b" && (umask 077 && echo "$key" >"$work/site-b/key")
echo "location;name;address" >"$work/site-b/site.csv"
for name in b1 b2; do
    start_terminal site-b "$name" --key-file "$work/site-b/key" --key-iterations 10000
    echo "hall;$name;127.0.0.1:$port" >>"$work/site-b/site.csv"
done
"$tavctl" write --key-file "$work/site-b/key" --terminal "127.0.0.1:$(cat "$work/site-b/b1/ready")" \
    "${prompts[@]:0:5}" "${prompts[4]}" >"$work/preload.out" 2>&1 ||
    fail "cannot preload b1: $(cat "$work/preload.out")"
start_terminal site-c live && echo "127.0.0.1:$port live" >"$work/site-c/site.txt"
start_terminal site-c gone && echo "127.0.0.1:$port gone" >>"$work/site-c/site.txt"
stop_pid "${pids[-1]}"

# Ansible's configuration, temporary files and home, all in this folder.
mkdir -p "$work/ansible"
cat >"$work/inventory.yml" <<INVENTORY
all:
  vars:
    ansible_connection: local
    ansible_python_interpreter: "{{ ansible_playbook_python }}"
    tavctl: $tavctl
    prompts: [$(IFS=,; echo "${prompts[*]}")]
  children:
    sites:
      hosts:
        site-a:
          site_dir: $work/site-a
          site_terminals: $work/site-a/site.txt
          site_before: {a1: holds no package, a2: holds no package}
          site_differing: [6, 6]
        site-b:
          site_dir: $work/site-b
          site_terminals: $work/site-b/site.csv
          site_key_file: $work/site-b/key
          site_before: {b1: differs, b2: holds no package}
          site_differing: [1, 6]
    broken:
      hosts:
        site-c:
          site_dir: $work/site-c
          site_terminals: $work/site-c/site.txt
INVENTORY
cat >"$work/ansible.cfg" <<CONFIG
[defaults]
inventory = $work/inventory.yml
library = $root/contrib/ansible/library
local_tmp = $work/ansible/tmp
remote_tmp = $work/ansible/remote-tmp
retry_files_enabled = False
nocolor = True
CONFIG
export ANSIBLE_CONFIG="$work/ansible.cfg" ANSIBLE_HOME="$work/ansible"

# playbook NAME ARGUMENT...: one run, its output in NAME.out and, short, here.
playbook() {
    local name=$1
    shift
    ansible-playbook "$here/sites_playbook.yml" "$@" >"$work/$name.out" 2>&1 ||
        { cat "$work/$name.out"; fail "$name: ansible-playbook failed"; }
    echo "--- $name: ansible-playbook $*"
    grep -E '^(ok|changed|failed|fatal|skipping|[-+]{3} |[-+][A-Z])|^site-.* : ok=' "$work/$name.out" |
        grep -v -e '^skipping' -e '^ok: .* => {' | sed -e "s|$work|WORK|g" -e 's/ => {.*"msg": \("[^"]*"\).*/ => \1/' -e 's/ => {.*//'
}

before=$(stores)
playbook check --check --diff -e expect=would-change
[ "$(stores)" = "$before" ] || fail "check mode changed a terminal's package"
if [ -e "$work/site-a/backup" ] || [ -e "$work/site-a/report.json" ]; then
    fail "check mode left a backup or a report"
fi

playbook write -v -e expect=changed
grep -qF "$key" "$work/write.out" && fail "the key itself is in Ansible's output"
# Sites A and B (the first four stores) hold one package, not b1's old one.
written=$(stores | head -n 4 | sort -u)
preloaded=$(echo "$before" | sed -n 3p)
if [ "$(echo "$written" | wc -l)" != 1 ] || [ "$written" = none ] || [ "$written" = "$preloaded" ]; then
    fail "the terminals do not hold the one new package: $(stores)"
fi
for site in site-a site-b; do
    [ -s "$work/$site/report.json" ] || fail "$site: no report"
done
[ -d "$work/site-b/backup/b1" ] || fail "site-b: b1 was not backed up"

playbook again -e expect=ok
playbook broken -e target=broken -e expect=failed
