# Crash safety of stored data: processes killed while they save.
kesto_test(test_crash_safety
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/crash/SettingsKillTest.cpp
  DEPS kesto_game kesto_engine kesto_json)
