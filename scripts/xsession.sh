# Sourced by the scripts that run the program on a private X display (the benches, the
# docs pictures): a scratch folder that goes at the end with every process started, the
# build of a target, and Xvfb with or without openbox.

# xsession_init NAME: the scratch folder in $work; what xsession_up starts, and whatever a
# script adds to `pids`, is stopped on the way out.
xsession_init() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  pids=()
  trap xsession_cleanup EXIT
}
xsession_cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}

# xsession_build DIR TYPE TARGET...: configures DIR as TYPE where it is new, builds the targets.
xsession_build() {
  local dir=$1 type=$2
  shift 2
  [ -f "$dir/CMakeCache.txt" ] || cmake -S "$qv_src" -B "$dir" -DCMAKE_BUILD_TYPE="$type" >/dev/null
  cmake --build "$dir" -j"$(nproc)" --target "$@" >/dev/null
}

# xsession_up WIDTHxHEIGHT openbox|none: a fresh Xvfb (and openbox), DISPLAY set to it.
xsession_up() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; return 1; }
  DISPLAY=:$(tr -d '\n' <"$work/display")
  export DISPLAY
  [ "$2" = openbox ] || return 0
  mkdir -p "$work/config/openbox"
  printf '<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc"/>\n' >"$work/config/openbox/rc.xml"
  XDG_CONFIG_HOME=$work/config openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
}

# xsession_down: stops everything started so far (the display included).
xsession_down() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  pids=()
}
