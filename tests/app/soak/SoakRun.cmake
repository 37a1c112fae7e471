# The soak runner, shared by the soak test and bench_soak (either may come
# first: the benchmarks build without the tests).
if(TARGET kesto_menus AND NOT TARGET kesto_soak)
  add_library(kesto_soak STATIC ${CMAKE_CURRENT_LIST_DIR}/SoakRun.cpp)
  target_include_directories(kesto_soak PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(kesto_soak PUBLIC kesto_players kesto_menus kesto_widgets kesto_game kesto_services kesto_screens kesto_engine)
  target_compile_definitions(kesto_soak PRIVATE KESTO_ASSETS_DIR="${KESTO_ASSETS_DIR}")
endif()
