# Sourced by the scripts that run Windows programs: a virtual screen (Xvfb) on a free display and
# a throw-away Wine prefix for as long as the script runs, both gone when it exits.
#   source scripts/windows-session.sh && start_windows_session

# Windows are shown on that screen without a window manager: Wine then draws their frames itself
# and does not wait for one to take them.
start_windows_session() {
  windows_session_dir=$(mktemp -d)
  trap stop_windows_session EXIT
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -br 3>"$windows_session_dir/display" \
    >"$windows_session_dir/xvfb.log" 2>&1 &
  windows_session_xvfb=$!
  local waited=0
  until [ -s "$windows_session_dir/display" ]; do
    kill -0 "$windows_session_xvfb" 2>/dev/null || { cat "$windows_session_dir/xvfb.log" >&2; return 1; }
    [ $((waited += 1)) -le 100 ] || { echo "Xvfb did not start" >&2; return 1; }
    sleep 0.1
  done
  export DISPLAY=":$(cat "$windows_session_dir/display")"
  export WINEPREFIX="$windows_session_dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # One Wine server for the whole session, started apart from any test's output.
  mkdir "$WINEPREFIX"
  wineserver --persistent </dev/null >/dev/null 2>&1
  wineboot --init >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  # Wine's desktop process ends some seconds after the desktop's last window has gone; started
  # again by a test, it would hold the test's output open, and ctest would wait for its end. A
  # minimized program of Wine's own keeps the desktop, and its process started here, all along.
  wine start /min notepad.exe >/dev/null 2>&1
}

stop_windows_session() {
  if [ -d "${WINEPREFIX:-}" ]; then wineserver --kill 2>/dev/null || true; fi
  if [ -n "${windows_session_xvfb:-}" ]; then kill "$windows_session_xvfb" 2>/dev/null || true; fi
  rm -rf "$windows_session_dir"
}
