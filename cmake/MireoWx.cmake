# wxWidgets as two interface targets: mireo_wx_base (configuration, files,
# translations) and mireo_wx_core (windows). Code that shows no window links
# the base alone.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS base)
add_library(mireo_wx_base INTERFACE)
target_include_directories(mireo_wx_base SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(mireo_wx_base INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(mireo_wx_base INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(mireo_wx_base INTERFACE ${wxWidgets_LIBRARIES})

find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
add_library(mireo_wx_core INTERFACE)
target_include_directories(mireo_wx_core SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(mireo_wx_core INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(mireo_wx_core INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(mireo_wx_core INTERFACE ${wxWidgets_LIBRARIES})
