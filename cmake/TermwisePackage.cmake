# Stages the installation package in ${PROJECT_BINARY_DIR}/package: the deliverables that this build
# has, the help file, and package.txt, which tells the package installer what to copy, which hooks to
# call and which registry values to write.

set(TERMWISE_STAGE_DIR ${PROJECT_BINARY_DIR}/package)

set(stage_targets "")
foreach(target Termwise PegHelp TermwiseData TermwiseRes TermwiseUpgrade TermwiseToday setup)
  if(TARGET ${target})
    list(APPEND stage_targets ${target})
  endif()
endforeach()

set(package_lines "# Termwise installation package, made by the build\npackage\tBrightmoor Termwise\n")
set(stage_commands "")
foreach(target ${stage_targets})
  string(APPEND package_lines "file\t$<TARGET_FILE_NAME:${target}>\n")
  list(APPEND stage_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}> ${TERMWISE_STAGE_DIR}/)
endforeach()
string(APPEND package_lines "file\tTermwise.htm\n")
list(APPEND stage_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TERMWISE_HELP_FILE} ${TERMWISE_STAGE_DIR}/)
# Ready-made grade scales the grade-scale dialog offers.
string(APPEND package_lines "file\tGradeScales.txt\n")
list(APPEND stage_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TERMWISE_GRADE_SCALES_FILE} ${TERMWISE_STAGE_DIR}/)
if(TARGET setup)
  string(APPEND package_lines "setup\t$<TARGET_FILE_NAME:setup>\n")
endif()
# The desktop's launcher entry for the program, with its icon in every size of the icon theme.
set(stage_depends "")
if(TARGET Termwise)
  foreach(size ${TERMWISE_ICON_SIZES})
    string(APPEND package_lines "icon\ttermwise\t${size}\ttermwise-${size}.png\n")
    list(APPEND stage_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TERMWISE_ICON_DIR}/termwise-${size}.png ${TERMWISE_STAGE_DIR}/)
  endforeach()
  string(APPEND package_lines "icon\ttermwise\tscalable\ttermwise.svg\n")
  list(APPEND stage_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TERMWISE_ICON_DIR}/termwise.svg ${TERMWISE_STAGE_DIR}/)
  string(APPEND package_lines
    "launcher\ttermwise\t$<TARGET_FILE_NAME:Termwise>\ttermwise\tTermwise\tCourses, coursework and grades\n")
  list(APPEND stage_depends TermwiseIcons)
endif()
string(APPEND package_lines "selfreg\t$<TARGET_FILE_NAME:TermwiseData>\n")
string(APPEND package_lines
  "reg\tHKCU\tSoftware\\Termwise\tInstallPath\tsz\t{InstallDir}\n"
  "reg\tHKCU\tSoftware\\Termwise\tDatabasePath\tsz\t{Root}/Termwise.db\n"
  "reg\tHKLM\tSoftware\\Apps\\Brightmoor Termwise\tInstl\tdword\t1\n"
  "reg\tHKLM\tSoftware\\Apps\\Brightmoor Termwise\tInstallDir\tsz\t{InstallDir}\n")
if(TARGET TermwiseToday)
  string(APPEND package_lines
    "reg\tHKLM\tSoftware\\Microsoft\\Today\\Items\\Termwise\tDLL\tsz\t{InstallDir}/$<TARGET_FILE_NAME:TermwiseToday>\n"
    "reg\tHKLM\tSoftware\\Microsoft\\Today\\Items\\Termwise\tEnabled\tdword\t1\n"
    "reg\tHKLM\tSoftware\\Microsoft\\Today\\Items\\Termwise\tOptions\tdword\t1\n")
endif()

file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/package.txt CONTENT "${package_lines}")

add_custom_target(stage ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TERMWISE_STAGE_DIR}
  ${stage_commands}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_BINARY_DIR}/package.txt ${TERMWISE_STAGE_DIR}/
  DEPENDS ${stage_targets}
  COMMENT "Staging the installation package"
  VERBATIM)
if(stage_depends)
  add_dependencies(stage ${stage_depends})
endif()
