# roomgen: the room generator on the command line.
kesto_library(kesto_roomcheck
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/roomgen/RoomCheck.cpp
  DEPS kesto_generator kesto_json)

add_executable(roomgen ${CMAKE_CURRENT_SOURCE_DIR}/roomgen/Main.cpp)
target_link_libraries(roomgen PRIVATE kesto_roomcheck kesto_generator kesto_json kesto_app_paths)
