# Developer tools inside the game program: the room viewer, the showroom and
# the widget gallery.
if(TARGET kesto_engine_sdl)
  add_library(kesto_devtools STATIC
    ${CMAKE_CURRENT_LIST_DIR}/devtools/RoomViewer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devtools/Showroom.cpp
    ${CMAKE_CURRENT_LIST_DIR}/devtools/WidgetGallery.cpp)
  kesto_own_headers(kesto_devtools PUBLIC)
  target_link_libraries(kesto_devtools PUBLIC kesto_menus kesto_widgets kesto_game kesto_room
                        kesto_screens kesto_tween kesto_engine)
endif()
