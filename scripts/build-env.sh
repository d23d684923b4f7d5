# Sourced by ./test.sh, ./run.sh and the scripts: the one place for the compiler cache and the settings
# every build of this checkout shares. Defines termwise_cmake <build folder> [cmake arguments...].
termwise_checkout=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/termwise-ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Paths below the checkout are hashed relative to it, so a clone elsewhere reuses the optimized builds.
export CCACHE_BASEDIR=$termwise_checkout
# The build writes paths below the checkout relative to it into debug info and __FILE__ (see
# CMakeLists.txt), so objects do not depend on where the checkout lives and every clone and worktree
# shares the cache. Start gdb from the checkout's top folder so it finds the sources.
export CCACHE_NOHASHDIR=1

termwise_jobs=${TERMWISE_JOBS:-$(nproc)}

termwise_cmake() {
  local build=$1
  shift
  cmake -S "$termwise_checkout" -B "$termwise_checkout/$build" -G Ninja \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" >/dev/null
}
