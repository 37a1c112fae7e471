# roomgen and the game's content: the room checker, the command line, the
# catalogue and the rooms generated from it.
kesto_test(test_roomgen
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/roomgen/RoomCheckTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/roomgen/RoomgenCliTest.cpp
  DEPS kesto_roomcheck kesto_generator kesto_json)
target_compile_definitions(test_roomgen PRIVATE ROOMGEN_EXE="$<TARGET_FILE:roomgen>")
add_dependencies(test_roomgen roomgen)

kesto_test(test_content
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/roomgen/CatalogueTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/roomgen/RoomGenerationTest.cpp
  DEPS kesto_roomcheck kesto_generator kesto_json)
