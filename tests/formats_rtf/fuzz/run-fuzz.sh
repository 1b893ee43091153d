#!/usr/bin/env bash
# Builds the RTF reader's libFuzzer target with clang and runs it for a while.
#   run-fuzz.sh SOURCE_DIR WORK_DIR [SECONDS]
# Exits 77 (ctest: skipped) only when clang or its fuzzer runtime is missing.
set -euo pipefail
src="$1"
work="$2"
seconds="${3:-60}"

cxx=""
for c in clang++-14 clang++; do
  if command -v "$c" >/dev/null 2>&1; then cxx="$c"; break; fi
done
if [ -z "$cxx" ]; then
  echo "SKIP: clang++ is not installed (scripts/deps.d/formats-rtf.list installs clang-14)"
  exit 77
fi
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long){return 0;}' \
     | "$cxx" -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  echo "SKIP: $cxx has no libFuzzer runtime (libclang-rt-14-dev)"
  exit 77
fi

mkdir -p "$work/obj" "$work/corpus" "$work/artifacts"
flags=(-std=c++20 -fPIC -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined
       -fno-sanitize-recover=undefined -I"$src/src" $(pkg-config --cflags Qt6Core Qt6Gui))
objs=()
for f in "$src"/src/platform/formats/Rtf*.cpp "$src"/tests/formats_rtf/fuzz/RtfReaderFuzzer.cpp; do
  o="$work/obj/$(basename "${f%.cpp}").o"
  # Recompile when the source or any RTF header is newer than the object.
  if [ ! -f "$o" ] || [ "$f" -nt "$o" ] || [ -n "$(find "$src/src/platform/formats" -name 'Rtf*' -newer "$o" -print -quit)" ]; then
    "$cxx" "${flags[@]}" -c "$f" -o "$o"
  fi
  objs+=("$o")
done
"$cxx" -fsanitize=fuzzer,address,undefined "${objs[@]}" $(pkg-config --libs Qt6Core Qt6Gui) -o "$work/rtf_fuzzer"

# Seeds: the project's fixtures and the third-party crash corpus.
seeds=("$src/tests/fixtures/rtf")
[ -d "$src/../shared/corpus/rtf-crash" ] && seeds+=("$src/../shared/corpus/rtf-crash/pass" "$src/../shared/corpus/rtf-crash/fail")
find "$src/tests/fixtures/rtf" -name '*.rtf' -exec cp -f {} "$work/corpus/" \;

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:detect_odr_violation=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
cd "$work"
exec ./rtf_fuzzer -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=3072 \
  -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "${seeds[@]}"
