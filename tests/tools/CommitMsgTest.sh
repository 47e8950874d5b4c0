#!/usr/bin/env bash
# The commit-msg hook on a table of messages it must take and refuse,
# then its installation: into a clone and, through a worktree, into the
# clone's hooks, once, never over a hook already there, and never into a
# repository the tree only lies inside.
#
#   CommitMsgTest.sh <source tree>
set -u
tree=$1
hook=$tree/tools/commit-msg
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failed=0
passed=0
check() {  # check <what> <expected status> <message text>
  printf '%s' "$3" > "$scratch/message"
  bash "$hook" "$scratch/message" 2> "$scratch/said"
  local status=$?
  if [ "$status" -ne "$2" ]; then
    echo "FAILED: $1: status $status, expected $2"
    sed 's/^/  /' "$scratch/said"
    failed=1
  elif [ "$2" -ne 0 ] && ! [ -s "$scratch/said" ]; then
    echo "FAILED: $1: refused without a word"
    failed=1
  else
    passed=$((passed + 1))
  fi
}

s72="cli: $(printf 'x%.0s' $(seq 67))"   # 72 characters
s73="${s72}y"                             # 73
accent="text: résumé $(printf 'e%.0s' $(seq 59))"  # 72 characters, 74 bytes

check "a subject and a body" 0 $'cli: one table of commands\n\nWhy it is so.\n'
check "a subject alone" 0 $'cli: one table of commands\n'
check "a subject alone, no line end" 0 'cli: one table of commands'
check "72 characters" 0 "$s72"$'\n\nWhy.\n'
check "72 characters of which two take two bytes" 0 "$accent"$'\n'
check "git's comments and the scissors below" 0 $'cli: one table\n\nWhy.\n# Please enter the commit message\n# ------------------------ >8 ------------------------\n'"$s73"$'\nno blank line above\n'
check "leading blank lines and comments skipped" 0 $'\n# a comment\n\ncli: one table\n\nWhy.\n'
check "a blank line of spaces" 0 $'cli: one table\n   \nWhy.\n'
check "CR LF line ends" 0 $'cli: one table\r\n\r\nWhy.\r\n'
check "only comments (git refuses it itself)" 0 $'# nothing\n'
check "73 characters" 1 "$s73"$'\n\nWhy.\n'
check "a long subject alone" 1 "$s73"
check "no blank line after the subject" 1 $'cli: one table\nWhy it is so.\n'
check "a comment between subject and body does not count as blank" 1 $'cli: one table\n# a comment\nWhy.\n'

# Installation.
install=$tree/tools/install-commit-msg.sh
git_() { git -c user.name=t -c user.email=t@example.com -c init.defaultBranch=main "$@"; }
installs() {  # installs <what> <tree> <hooks folder> <expected: yes|no>
  rm -f "$3/commit-msg"
  bash "$install" "$2" > /dev/null
  local got=no
  [ -x "$3/commit-msg" ] && cmp -s "$3/commit-msg" "$hook" && got=yes
  if [ "$got" != "$4" ]; then echo "FAILED: $1: installed $got, expected $4"; failed=1
  else passed=$((passed + 1)); fi
}
mkdir -p "$scratch/clone/tools"
cp "$hook" "$install" "$scratch/clone/tools/"
git_ -C "$scratch/clone" init -q
git_ -C "$scratch/clone" add tools
git_ -C "$scratch/clone" commit -q -m "tools: the hook" --no-verify
installs "a clone" "$scratch/clone" "$scratch/clone/.git/hooks" yes
git_ -C "$scratch/clone" worktree add -q "$scratch/work" -b work
installs "a worktree: the clone's hooks" "$scratch/work" "$scratch/clone/.git/hooks" yes
mkdir -p "$scratch/outer/inner/tools"
cp "$hook" "$install" "$scratch/outer/inner/tools/"
git_ -C "$scratch/outer" init -q
installs "a tree inside another repository" "$scratch/outer/inner" "$scratch/outer/.git/hooks" no
mkdir -p "$scratch/plain/tools"
cp "$hook" "$install" "$scratch/plain/tools/"
if bash "$install" "$scratch/plain" > /dev/null && ! [ -e "$scratch/plain/.git" ]; then
  passed=$((passed + 1))
else
  echo "FAILED: no checkout: the installer failed or made a repository"; failed=1
fi
printf '#!/bin/sh\nexit 0\n' > "$scratch/clone/.git/hooks/commit-msg"
bash "$install" "$scratch/clone" > /dev/null
if grep -q "exit 0" "$scratch/clone/.git/hooks/commit-msg" && [ "$(wc -l < "$scratch/clone/.git/hooks/commit-msg")" -eq 2 ]; then
  passed=$((passed + 1))
else
  echo "FAILED: a hook already there was replaced"; failed=1
fi

if [ "$failed" -eq 0 ]; then echo "$passed passed, 0 failed"; fi
exit "$failed"
