#!/bin/sh
# Instructions the solver spends on the sample on one thread (callgrind,
# counted inside the solver libraries' entries only), old against new:
# repeatable on a loaded machine where times are not.
#   sample_instructions.sh <run_sample> <samples folder> <old library folders> [level...]
# "old" runs with the libraries of <old library folders> (":" between them:
# the solver's and the platform's) first on the search path; "new" runs as
# built, once per level named (baseline by default;
# x86-64-v3 also works under valgrind, x86-64-v4 does not: valgrind has no
# AVX-512). Prints the instruction count of each.
set -eu
run_sample=$1 samples=$2 old=$3
shift 3
levels=${*:-baseline}
out=$(mktemp -d)
count() {
  name=$1
  shift
  mkdir -p "$out/$name-home"
  BREL_HOME="$out/$name-home" BREL_SOLVER_THREADS=1 valgrind --tool=callgrind --toggle-collect=REGBREL \
    --toggle-collect=IRGBRELT --toggle-collect=IRGBRELH \
    --callgrind-out-file="$out/$name.out" "$@" "$samples" "$out/$name-run" >"$out/$name.log" 2>&1
  printf '%-12s %s instructions, result %s\n' "$name" \
    "$(callgrind_annotate "$out/$name.out" | grep 'PROGRAM TOTALS' | awk '{print $1}')" \
    "$(sha256sum "$out/$name-run/harbour.kka" | cut -c1-16)"
}
LD_LIBRARY_PATH=$old count old "$run_sample"
for level in $levels; do
  count "$level" /lib64/ld-linux-x86-64.so.2 --glibc-hwcaps-mask "$level" "$run_sample"
done
rm -rf "$out"
