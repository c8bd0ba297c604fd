# Read by CTest when it loads the tests of one GoogleTest executable (see
# zz_test in tests/CMakeLists.txt): one CTest test per test suite, named
# "<exe>:<suite>" and run as "<exe> --gtest_filter=<suite>.*", so that a
# suite's tests share one process (the program's libraries, the Qt application
# and the embedded database engine start once per suite, not once per test;
# each test still gets its own fixture and its own copy of the template
# databases).
#
# Set by the includer: ZZ_EXE, ZZ_CMAKE, ZZ_TARGET, ZZ_SUITES (the cached list), ZZ_ENV,
# ZZ_COSTS (the table of the suites' measured seconds, see suite-costs.txt).
if(NOT EXISTS "${ZZ_EXE}")
  add_test("${ZZ_TARGET}_NOT_BUILT" "${ZZ_TARGET}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${ZZ_SUITES}" OR "${ZZ_EXE}" IS_NEWER_THAN "${ZZ_SUITES}")
  execute_process(COMMAND "${ZZ_CMAKE}" -E env ${ZZ_ENV} "${ZZ_EXE}" --gtest_list_tests
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(WARNING "${ZZ_TARGET}: listing its tests failed (${rc}):\n${listing}${errors}")
    add_test("${ZZ_TARGET}_NOT_LISTED" "${ZZ_TARGET}_NOT_LISTED")
    return()
  endif()
  # "Suite." lines (a comment may follow), each followed by its "  Test" lines.
  # A suite none of whose tests would run is kept, disabled.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  set(suite)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+)\\.( .*)?$")
      if(suite)
        list(APPEND suites "${suite}|${enabled}")
      endif()
      set(suite "${CMAKE_MATCH_1}")
      set(enabled disabled)
    elseif(suite AND line MATCHES "^  ([^ ]+)")
      if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
        set(enabled enabled)
      endif()
    endif()
  endforeach()
  if(suite)
    list(APPEND suites "${suite}|${enabled}")
  endif()
  file(WRITE "${ZZ_SUITES}" "${suites}")
endif()

# Each suite's cost is its measured time, so that "ctest -j" starts the longest
# first and the last minutes do not run one long suite on one busy core. A
# suite the table does not name yet runs before the many short ones.
set(default_cost 5)
file(STRINGS "${ZZ_COSTS}" cost_lines REGEX "^${ZZ_TARGET}:")
file(READ "${ZZ_SUITES}" suites)
foreach(entry IN LISTS suites)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 suite)
  list(GET entry 1 state)
  # Two programs may hold suites of the same name: the test is named for both.
  set(name "${ZZ_TARGET}:${suite}")
  add_test("${name}" "${ZZ_EXE}" "--gtest_filter=${suite}.*")
  # A suite waiting on a window nobody answers fails after 15 minutes instead of holding the run.
  set(cost ${default_cost})
  foreach(line IN LISTS cost_lines)
    # string(COMPARE) takes both sides as text (if() would read a name like a variable's).
    if(line MATCHES "^([^ ]+) +([0-9.]+)$")
      string(COMPARE EQUAL "${CMAKE_MATCH_1}" "${name}" same)
      if(same)
        set(cost ${CMAKE_MATCH_2})
      endif()
    endif()
  endforeach()
  set_tests_properties("${name}" PROPERTIES FIXTURES_REQUIRED templatedb ENVIRONMENT "${ZZ_ENV}" TIMEOUT 900
                                            COST ${cost})
  if(NOT state STREQUAL "enabled")
    set_tests_properties("${name}" PROPERTIES DISABLED TRUE)
  endif()
endforeach()
