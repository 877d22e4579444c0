#!/bin/sh
# SPDX-License-Identifier: MIT
# Stands in for Claude Code inside a terminal. Its process is the attached one; for every line
# written to the FIFO "<dir>/commands" it runs pipctl as its descendant, as Claude Code runs hooks:
#   hook <input file>   pipctl hook with that hook input on standard input
#   attach | detach     pipctl attach [off] for this process
#   mcp <input file>    pipctl mcp with those requests on standard input; answers in "<dir>/mcp.out"
# Each finished command is appended to "<dir>/done"; every line typed into the terminal is
# appended to "<dir>/typed.txt". With "keep" as second argument it outlives its terminal; with "raw"
# it reads the terminal as Claude Code does instead (paste-reader.py: raw, bracketed paste on).
dir=$1
[ "$2" = keep ] && trap '' HUP
claude=$$
echo "$claude" > "$dir/claude.pid.new" && mv "$dir/claude.pid.new" "$dir/claude.pid"
(
  while :; do
    while read -r command argument; do
      case $command in
        hook) "$PIPCTL" hook < "$argument" > /dev/null 2>&1 ;;
        attach) CLAUDE_PID=$claude "$PIPCTL" attach > /dev/null 2>&1 ;;
        detach) CLAUDE_PID=$claude "$PIPCTL" attach off > /dev/null 2>&1 ;;
        mcp) "$PIPCTL" mcp < "$argument" >> "$dir/mcp.out" 2>/dev/null ;;
      esac
      echo "$command" >> "$dir/done"
    done < "$dir/commands"
  done
) &
[ "$2" = raw ] && exec python3 "$(dirname "$0")/paste-reader.py" "$dir"
while IFS= read -r line; do printf '%s\n' "$line" >> "$dir/typed.txt"; done
[ "$2" = keep ] && wait
