# cmake --install: the programs in bin/, the content in share/escape-room/
# (found from bin/ at run time, so the prefix can move), and the desktop
# entry and icon where desktops look for them.
foreach(program escape-room roomgen)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(DIRECTORY "${KESTO_ASSETS_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/escape-room)
install(FILES "${PROJECT_SOURCE_DIR}/data/escape-room.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${PROJECT_SOURCE_DIR}/data/escape-room.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
