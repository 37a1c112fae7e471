# Safety of stored data: processes killed while they save, and processes
# saving at once.
kesto_test(test_crash_safety
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/crash/SettingsKillTest.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/crash/SettingsConcurrencyTest.cpp
  DEPS kesto_game kesto_engine kesto_json)
