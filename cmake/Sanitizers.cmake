# AddressSanitizer and UBSan for the linux-asan preset: every target, googletest included, is
# compiled and linked with them, and the tests get the runtime options below.
option(LAUNCHER_SANITIZE "Build with AddressSanitizer and UBSan" OFF)

set(LAUNCHER_UNIT_TEST_ENVIRONMENT "")
set(LAUNCHER_E2E_TEST_ENVIRONMENT "")
if(LAUNCHER_SANITIZE)
  set(SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer
                     -fno-sanitize-recover=undefined)
  add_compile_options(${SANITIZE_FLAGS})
  add_link_options(${SANITIZE_FLAGS})
  set(ASAN_COMMON "halt_on_error=1:check_initialization_order=1:strict_init_order=1")
  set(UBSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/sanitizer/ubsan.supp)
  set(UBSAN "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=${UBSAN_SUPPRESSIONS}")
  set(LAUNCHER_UNIT_TEST_ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:${ASAN_COMMON}" "${UBSAN}")
  # No leak checking in the real client: GTK, fontconfig and WebKit keep process-lifetime
  # allocations that LeakSanitizer reports by the hundred, and our windows are never freed by
  # design, so the reports would bury anything real.
  set(LAUNCHER_E2E_TEST_ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:${ASAN_COMMON}" "${UBSAN}")
endif()
