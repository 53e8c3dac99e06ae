# Times the phases of a script: sourced by scripts/test, scripts/fuzz and
# scripts/explore. `phase NAME COMMAND...` runs the command, then prints how
# long it took, in wall time and in processor time (user + system) of the
# command and all it waited for; the processor time is the figure that does
# not depend on what else runs on the machine. Every phase is also written
# to the file $ZET_PHASE_TIMES (set by the first script that sources this,
# so that the phases of scripts/fuzz run by scripts/test are kept too), and
# `phase_summary` prints them all as a table.

if [ -z "${ZET_PHASE_TIMES:-}" ]; then
  ZET_PHASE_TIMES=$(mktemp "${TMPDIR:-/tmp}/zet-phases.XXXXXX")
  export ZET_PHASE_TIMES
  zet_phase_times_owner=1
fi

# The processor time of this shell's waited-for children, in clock ticks:
# user and system (fields 16 and 17 of /proc/<pid>/stat).
_phase_ticks() {
  local stat rest
  if read -r stat </proc/$$/stat 2>/dev/null; then
    rest=${stat##*) }
    # shellcheck disable=SC2086
    set -- $rest
    echo "${14} ${15}"
  else
    echo "0 0"
  fi
}

_phase_clock() { date +%s%N; }

# 754 s -> 12:34
_phase_minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

phase() {
  local name=$1; shift
  local hz start end u0 s0 u1 s1 rc=0
  hz=$(getconf CLK_TCK 2>/dev/null || echo 100)
  read -r u0 s0 < <(_phase_ticks)
  start=$(_phase_clock)
  "$@" || rc=$?
  end=$(_phase_clock)
  read -r u1 s1 < <(_phase_ticks)
  local wall=$(((end - start + 500000000) / 1000000000))
  local user=$(((u1 - u0 + hz / 2) / hz)) sys=$(((s1 - s0 + hz / 2) / hz))
  local state=""
  [ "$rc" -eq 0 ] || state=" (failed)"
  echo "time: $name $(_phase_minutes "$wall") wall, $(_phase_minutes $((user + sys))) cpu (user $(_phase_minutes "$user"), system $(_phase_minutes "$sys"))$state"
  printf '%s|%s|%s|%s|%s\n' "$name" "$wall" "$user" "$sys" "$state" >>"$ZET_PHASE_TIMES"
  return "$rc"
}

# The table of every phase timed so far, printed by the script that made the
# file (a script run by another leaves it to that one).
phase_summary() {
  [ -n "${zet_phase_times_owner:-}" ] || return 0
  if [ ! -s "$ZET_PHASE_TIMES" ]; then rm -f "$ZET_PHASE_TIMES"; return 0; fi
  local name wall user sys state tw=0 tu=0 ts=0
  echo "time: phase            wall      cpu     user   system"
  while IFS='|' read -r name wall user sys state; do
    printf 'time: %-14s %7s  %7s  %7s  %7s%s\n' "$name" "$(_phase_minutes "$wall")" \
      "$(_phase_minutes $((user + sys)))" "$(_phase_minutes "$user")" "$(_phase_minutes "$sys")" "$state"
    tw=$((tw + wall)); tu=$((tu + user)); ts=$((ts + sys))
  done <"$ZET_PHASE_TIMES"
  printf 'time: %-14s %7s  %7s  %7s  %7s\n' all "$(_phase_minutes "$tw")" \
    "$(_phase_minutes $((tu + ts)))" "$(_phase_minutes "$tu")" "$(_phase_minutes "$ts")"
  rm -f "$ZET_PHASE_TIMES"
}
