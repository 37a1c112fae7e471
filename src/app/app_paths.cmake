# Content lookup and version text shared by the programs. An installed
# program finds its content at this path from its own folder.
file(RELATIVE_PATH kesto_installed_assets "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/escape-room")
kesto_library(kesto_app_paths SOURCES ${CMAKE_CURRENT_LIST_DIR}/AppPaths.cpp)
target_compile_definitions(kesto_app_paths PRIVATE
  KESTO_ASSETS_DIR="${KESTO_ASSETS_DIR}"
  KESTO_INSTALLED_ASSETS="${kesto_installed_assets}"
  KESTO_VERSION="${PROJECT_VERSION}")
