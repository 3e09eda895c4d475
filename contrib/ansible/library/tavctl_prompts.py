#!/usr/bin/python3
# -*- coding: utf-8 -*-
# The six voice prompts on every terminal of a site, through the site host's
# own tavctl. tavctl does all the work and decides every outcome; this module
# only builds its argument lists and reads its JSON reports.

DOCUMENTATION = r"""
module: tavctl_prompts
short_description: Keep the six voice prompts on every terminal of a site
description:
  - Runs C(tavctl) on the site's host against the terminals of a terminals
    file (or CSV). A run writes the six prompts with C(tavctl write); each
    terminal that held them byte for byte already is C(unchanged).
  - In check mode it asks each terminal what it holds (C(tavctl status)) and
    checks the write (C(tavctl write --dry-run)), writing nothing; with
    C(--diff) each terminal that would change shows its six slots before and
    after.
  - Every outcome comes from tavctl's C(--json) report. Backups and the
    report stay on the site's host. The terminals' key is given only as the
    path of its file, never as the key itself.
options:
  prompts:
    description: The six prompt files on the site's host, in slot order
      (Pass Error, FP Error, Verify OK, Reverify, Card Error, Bell).
    type: list
    elements: path
    required: true
  terminals:
    description: The site's terminals file, one terminal a line, or a C(.csv)
      export with an C(address) and an optional C(name) column.
    type: path
    required: true
  backup:
    description: Before writing, read each terminal's package into
      C(BACKUP/NAME/) (C(tavctl write --backup)). Not used in check mode.
    type: path
  report:
    description: Save the run's record in this file (JSON when it ends in
      C(.json), a page when in C(.html), else text). Not used in check mode.
    type: path
  key_file:
    description: The file whose first line is the terminals' key passphrase,
      readable by its owner only. Its path is passed on, never its contents.
    type: path
  jobs:
    description: Terminals written or asked at the same time (1 to 256).
    type: int
  timeout:
    description: The longest wait for each answer of a terminal, in ms.
    type: int
  verify:
    description: After the commit, C(identity) asks each terminal which
      package it holds (C(--verify)); C(full) reads it back whole
      (C(--verify=full)).
    type: str
    choices: [off, identity, full]
    default: "off"
  tavctl:
    description: The tavctl program on the site's host.
    type: str
    default: tavctl
"""

EXAMPLES = r"""
- name: The hall's prompts on every terminal of the site
  tavctl_prompts:
    terminals: /srv/tavrolin/site.txt
    prompts:
      - /srv/tavrolin/prompts/pass_error.wav
      - /srv/tavrolin/prompts/fp_error.wav
      - /srv/tavrolin/prompts/verify_ok.wav
      - /srv/tavrolin/prompts/reverify.wav
      - /srv/tavrolin/prompts/card_error.wav
      - /srv/tavrolin/prompts/bell.wav
    backup: /srv/tavrolin/backup
    report: /srv/tavrolin/reports/rollout.json
    key_file: /etc/tavrolin/site.key
    verify: identity
"""

RETURN = r"""
outcomes:
  description: Each terminal's name and its outcome. A run says C(committed),
    C(unchanged), C(failed), C(committed, not verified) or C(may have
    committed); check mode says C(up to date), C(differs), C(holds no
    package) or C(failed).
  type: dict
  returned: always
terminals:
  description: The per-terminal reports of tavctl's JSON, as it gave them
    (C(tavctl write) in a run, C(tavctl status) in check mode).
  type: list
  returned: always
plan:
  description: In check mode, the per-terminal reports of C(tavctl write
    --dry-run).
  type: list
  returned: in check mode
counts:
  description: tavctl's own count of the terminals (committed, unchanged,
    failed, ...; in check mode status's upToDate, differ, holdNoPackage,
    failed).
  type: dict
  returned: always
cmd:
  description: The argument lists tavctl was run with.
  type: list
  returned: always
"""

import json

from ansible.module_utils.basic import AnsibleModule

# The slots in the order tavctl takes the prompts, by the labels its JSON uses.
SLOT_LABELS = ("Pass Error", "FP Error", "Verify OK", "Reverify", "Card Error", "Bell")

# The options every command of a site takes, and the flags they become.
SITE_OPTIONS = (("jobs", "--jobs"), ("timeout", "--timeout"), ("key_file", "--key-file"))
WRITE_OPTIONS = (("backup", "--backup"), ("report", "--report"))
VERIFY_FLAGS = {"off": [], "identity": ["--verify"], "full": ["--verify=full"]}

# tavctl's exit status when it reported on every terminal (0: all went well,
# 1: some did not); any other status is an error before any report.
REPORTED = (0, 1)


def flags(params, table):
    argv = []
    for option, flag in table:
        if params[option] is not None:
            argv += [flag, str(params[option])]
    return argv


def site_arguments(params):
    return ["--terminals", params["terminals"], "--json"] + flags(params, SITE_OPTIONS)


def run_tavctl(module, argv, commands):
    commands.append(argv)
    rc, out, err = module.run_command(argv)
    if rc not in REPORTED:
        module.fail_json(msg=err.strip() or "tavctl ended with status %d" % rc, rc=rc,
                         cmd=commands, stderr=err)
    try:
        return json.loads(out)
    except ValueError:
        module.fail_json(msg="tavctl gave no JSON report", rc=rc, cmd=commands, stderr=err)


def counts_of(report):
    return {key: value for key, value in report.items()
            if isinstance(value, int) and not isinstance(value, bool) and key != "packageBytes"}


def plan_of(terminal):
    return terminal.get("plan") or {}


def status_word(terminal):
    if not terminal.get("ok"):
        return "failed"
    if plan_of(terminal).get("unchanged"):
        return "up to date"
    if (terminal.get("heldPackage") or {}).get("prompts", 0) == 0:
        return "holds no package"
    return "differs"


def write_word(terminal):
    if not terminal.get("ok"):
        return terminal.get("outcome", "failed")
    return "unchanged" if plan_of(terminal).get("unchanged") else "committed"


def held_line(label, slot):
    if slot is None:
        return "%s: none" % label
    return "%s: %d bytes, SHA-256 %s" % (label, slot["bytes"], slot["sha256"])


def terminal_diff(terminal, prompts):
    """The slots a terminal holds, before and after the write its plan names."""
    held = {slot["label"]: slot for slot in (terminal.get("heldPackage") or {}).get("slots", [])}
    differing = set(plan_of(terminal).get("differing", []))
    before, after = [], []
    for label, prompt in zip(SLOT_LABELS, prompts):
        line = held_line(label, held.get(label))
        before.append(line)
        after.append("%s: %s" % (label, prompt) if label in differing else line)
    header = "%s (%s)" % (terminal.get("name"), terminal.get("address"))
    return {"before_header": header, "after_header": header,
            "before": "\n".join(before) + "\n", "after": "\n".join(after) + "\n"}


def diffs_of(terminals, prompts):
    return [terminal_diff(terminal, prompts) for terminal in terminals
            if terminal.get("ok") and plan_of(terminal).get("differing")]


def failure_message(terminals, words):
    failed = [t for t in terminals if not t.get("ok")]
    named = ", ".join("%s (%s: %s)" % (t.get("name"), t.get("stage"), t.get("reason"))
                      for t in failed)
    return "%d of %d terminals %s: %s" % (len(failed), len(terminals), words, named)


def check_site(module, params, commands):
    """Check mode: what each terminal holds, and whether the write would go."""
    site = site_arguments(params)
    status = run_tavctl(module, [params["tavctl"], "status"] + site + params["prompts"], commands)
    plan = run_tavctl(module, [params["tavctl"], "write", "--dry-run"] + site + params["prompts"],
                      commands)
    terminals = status.get("terminals", [])
    result = dict(outcomes={t.get("name"): status_word(t) for t in terminals},
                  terminals=terminals, plan=plan.get("terminals", []), counts=counts_of(status))
    result["changed"] = any(t.get("ok") and not plan_of(t).get("unchanged") for t in terminals)
    not_ready = [t for t in result["plan"] if not t.get("ok")]
    if any(not t.get("ok") for t in terminals):
        result["failed"] = True
        result["msg"] = failure_message(terminals, "not reached")
    elif not_ready:
        result["failed"] = True
        result["msg"] = failure_message(result["plan"], "not ready to write")
    return result


def write_site(module, params, commands):
    argv = ([params["tavctl"], "write"] + site_arguments(params) + flags(params, WRITE_OPTIONS) +
            VERIFY_FLAGS[params["verify"]] + params["prompts"])
    report = run_tavctl(module, argv, commands)
    terminals = report.get("terminals", [])
    result = dict(outcomes={t.get("name"): write_word(t) for t in terminals},
                  terminals=terminals, counts=counts_of(report))
    result["changed"] = any(word != "unchanged" for word in result["outcomes"].values())
    if any(not t.get("ok") for t in terminals):
        result["failed"] = True
        result["msg"] = failure_message(terminals, "failed")
    return result


def main():
    module = AnsibleModule(
        argument_spec=dict(
            prompts=dict(type="list", elements="path", required=True),
            terminals=dict(type="path", required=True),
            backup=dict(type="path"),
            report=dict(type="path"),
            key_file=dict(type="path", no_log=False),
            jobs=dict(type="int"),
            timeout=dict(type="int"),
            verify=dict(type="str", choices=list(VERIFY_FLAGS), default="off"),
            tavctl=dict(type="str", default="tavctl"),
        ),
        supports_check_mode=True,
    )
    params = dict(module.params)
    if len(params["prompts"]) != len(SLOT_LABELS):
        module.fail_json(msg="prompts: give %d files, one per slot in order: %s; got %d" %
                         (len(SLOT_LABELS), ", ".join(SLOT_LABELS), len(params["prompts"])))
    if "/" not in params["tavctl"]:
        params["tavctl"] = module.get_bin_path(params["tavctl"], required=True)
    commands = []
    result = (check_site if module.check_mode else write_site)(module, params, commands)
    result["cmd"] = commands
    if module._diff:
        result["diff"] = diffs_of(result["terminals"], params["prompts"])
    if result.pop("failed", False):
        module.fail_json(**result)
    module.exit_json(**result)


if __name__ == "__main__":
    main()
