# fk_add_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...] [WIDGETS])
#
# Declares one library of a folder listed in FK_LAYERS. It may use libraries of the folders
# before its own, and of its own folder the ones declared before it; anything else stops the
# configuration. Only a library marked WIDGETS may link Qt Widgets (or Gui) or use a
# WIDGETS library. Its sources may include only headers of the folders it uses.
set(FK_WIDGET_MODULES Qt6::Widgets Qt6::Gui Qt6::PrintSupport Qt6::OpenGL Qt6::OpenGLWidgets)

function(fk_add_library name)
  cmake_parse_arguments(L "WIDGETS" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  list(FIND FK_LAYERS "${folder}" layer)
  if(layer LESS 0)
    message(FATAL_ERROR "${name}: folder ${folder} is not in FK_LAYERS")
  endif()

  set(folders ${folder})
  foreach(dep IN LISTS L_DEPS L_PRIVATE_DEPS)
    if(dep MATCHES "^fk_")
      get_property(dep_layer GLOBAL PROPERTY FK_LAYER_${dep})
      if("${dep_layer}" STREQUAL "" OR dep_layer GREATER layer)
        message(FATAL_ERROR "${name} (${folder}/) uses ${dep}, which is not below it")
      endif()
      get_property(dep_widgets GLOBAL PROPERTY FK_WIDGETS_${dep})
      if(dep_widgets AND NOT L_WIDGETS)
        message(FATAL_ERROR "${name} is a logic library and may not use the widget library ${dep}")
      endif()
      get_property(dep_folders GLOBAL PROPERTY FK_FOLDERS_${dep})
      list(APPEND folders ${dep_folders})
    elseif(dep IN_LIST FK_WIDGET_MODULES AND NOT L_WIDGETS)
      message(FATAL_ERROR "${name} is a logic library and may not link ${dep}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)

  # Every include path is the repository root, so the compiler would find any header; the
  # folder a header sits in decides whether this library may include it.
  foreach(src IN LISTS L_SOURCES)
    file(STRINGS ${src} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"/]+)/.*$" "\\1" used "${line}")
      if(used IN_LIST FK_LAYERS AND NOT used IN_LIST folders)
        message(FATAL_ERROR "${folder}/${src} (${name}) includes a header of ${used}/, which ${name} does not use")
      endif()
    endforeach()
  endforeach()

  # A folder whose logic has no source file yet still gets its target, so that others can
  # name it.
  list(FILTER L_SOURCES EXCLUDE REGEX "^$")
  set(compiled ${L_SOURCES})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(compiled)
    add_library(${name} STATIC ${L_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE ${L_SOURCES})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${L_DEPS} ${L_PRIVATE_DEPS})
  endif()
  set_property(GLOBAL PROPERTY FK_LAYER_${name} ${layer})
  set_property(GLOBAL PROPERTY FK_WIDGETS_${name} ${L_WIDGETS})
  set_property(GLOBAL PROPERTY FK_FOLDERS_${name} ${folders})
endfunction()
