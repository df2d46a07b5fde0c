# tools/run-local.sh, which `make run` uses: its local servers and two clients.
add_test(NAME RunLocal.ServersRunWhileAnyClientRuns
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_local_test.sh ${CMAKE_SOURCE_DIR}/tools/run-local.sh ${BAX_BIN_DIR})
set_tests_properties(RunLocal.ServersRunWhileAnyClientRuns PROPERTIES TIMEOUT 60)
