# Sourced by every script here, after `set -euo pipefail`: a command that stops the script prints,
# on standard error, the script, the file and line of the command, its text and its exit status,
# and where the function it sits in was called from. Nothing stops a script without a line.

zorv_on_error() {
  local status=$1
  # Only where the failure ends the script: not under `set +e`, not inside a command
  # substitution (the command around it reports, with the line that holds it).
  [[ $- == *e* ]] || return 0
  [ "$BASH_SUBSHELL" -eq 0 ] || return 0
  local line file text frame=1 where
  read -r line _ file < <(caller 0)
  text=$(sed -n "${line}{s/^[[:space:]]*//;p}" "$file" 2>/dev/null)
  echo "${0#./}: stopped (exit $status) at $file:$line: ${text:-$2}" >&2
  while where=$(caller "$frame"); do
    read -r line _ file <<<"$where"
    [ "$line" -gt 0 ] && echo "  called from $file:$line" >&2
    frame=$((frame + 1))
  done
  return 0
}

set -E
trap 'zorv_on_error $? "$BASH_COMMAND"' ERR
