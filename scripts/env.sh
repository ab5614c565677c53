# Sourced by the scripts and by CI: the source folder and the build folders, named once.
qv_src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
qv_test_build=$qv_src/build-test  # scripts/test.sh
qv_asan_build=$qv_src/build-asan  # the same under ASan and UBSan
qv_fuzz_build=$qv_src/build-fuzz  # scripts/fuzz.sh
