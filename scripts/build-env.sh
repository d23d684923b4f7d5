# Sourced by ./test.sh, ./run.sh and the scripts: the one place for the compiler cache and the settings
# every build of this checkout shares. Defines termwise_cmake <build folder> [cmake arguments...].
termwise_checkout=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/termwise-ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Paths below the checkout are hashed relative to it, so a clone elsewhere reuses the optimized builds.
export CCACHE_BASEDIR=$termwise_checkout
# Objects with debug info are kept per build folder (ccache's default), because their debug info names
# the checkout they were compiled in: a debugger must find this checkout's sources, not another clone's.
# TERMWISE_SHARED_CACHE=1 trades that for speed when several worktrees build at once: paths below the
# checkout are then written relative to it (start gdb from the checkout's top folder), and every
# worktree shares the cached objects.
if [[ ${TERMWISE_SHARED_CACHE:-0} == 1 ]]; then
  export CCACHE_NOHASHDIR=1
  termwise_path_options=(-DTERMWISE_RELATIVE_PATHS=ON)
else
  unset CCACHE_NOHASHDIR
  termwise_path_options=(-DTERMWISE_RELATIVE_PATHS=OFF)
fi

termwise_jobs=${TERMWISE_JOBS:-$(nproc)}

termwise_cmake() {
  local build=$1
  shift
  cmake -S "$termwise_checkout" -B "$termwise_checkout/$build" -G Ninja \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "${termwise_path_options[@]}" "$@" >/dev/null
}
