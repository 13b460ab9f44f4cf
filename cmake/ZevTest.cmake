# zev_add_test(NAME name SOURCES ... LIBS ... [LABELS ...])
# A QtTest executable registered with CTest. Tests run without a display.
function(zev_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    LABELS "${T_LABELS}")
  # Each test keeps its preferences under its own home: the tests run in
  # parallel and the test-mode configuration folder lives under HOME.
  set(home "${CMAKE_BINARY_DIR}/test-homes/${T_NAME}")
  file(MAKE_DIRECTORY "${home}")
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT_MODIFICATION "HOME=set:${home}")
  # At the end of the test's folder, when all it links is declared.
  # (EVAL so the name is taken now, not when the deferred call runs.)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL zev_label_widget_test [[${T_NAME}]])")
endfunction()

# True in `out` when `target` reaches Qt Widgets through what it links.
function(zev_links_widgets target out)
  set(todo ${target})
  set(seen "")
  while(todo)
    list(POP_FRONT todo t)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t MATCHES "^Qt6::(Widgets|PrintSupport)$")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${t})
      get_target_property(imported ${t} IMPORTED)
      if(NOT imported)
        get_target_property(libs ${t} LINK_LIBRARIES)
        get_target_property(ilibs ${t} INTERFACE_LINK_LIBRARIES)
        foreach(l IN LISTS libs ilibs)
          if(l AND NOT l MATCHES "-NOTFOUND$")
            list(APPEND todo ${l})
          endif()
        endforeach()
      endif()
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# A test that drives widgets gets the label "widgets"; the others are the
# rule tests, which the target zev_rule_tests builds (what the sanitizer build
# of CI runs: ctest -LE widgets).
function(zev_label_widget_test name)
  zev_links_widgets(${name} widgets)
  if(widgets)
    set_property(TEST ${name} APPEND PROPERTY LABELS widgets)
  else()
    set_property(GLOBAL APPEND PROPERTY ZEV_RULE_TESTS ${name})
  endif()
endfunction()

function(zev_add_rule_tests_target)
  get_property(rules GLOBAL PROPERTY ZEV_RULE_TESTS)
  add_custom_target(zev_rule_tests DEPENDS ${rules})
endfunction()
