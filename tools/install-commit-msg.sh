#!/usr/bin/env bash
# Installs tools/commit-msg as the commit-msg hook of the checkout it
# lies in, when that checkout has none: a clone (.git a directory) or a
# worktree of one (the hooks are the clone's, as git shares them). A
# hook already there is left alone, and a tree that is no checkout of
# its own (an unpacked source archive, even inside another repository)
# gets nothing.
#
#   install-commit-msg.sh [source tree]   (default: the tree this lies in)
set -euo pipefail
tree=$(cd "${1:-$(dirname "$0")/..}" && pwd -P)
cd "$tree"
top=$(git rev-parse --show-toplevel 2>/dev/null) || exit 0
[ "$(cd "$top" && pwd -P)" = "$tree" ] || exit 0
hooks=$(git rev-parse --git-path hooks)
[ -e "$hooks/commit-msg" ] && exit 0
mkdir -p "$hooks"
cp tools/commit-msg "$hooks/commit-msg.new"
chmod 755 "$hooks/commit-msg.new"
mv "$hooks/commit-msg.new" "$hooks/commit-msg"
echo "Installed the commit-msg hook: $hooks/commit-msg"
