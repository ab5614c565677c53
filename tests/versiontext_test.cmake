# The version information's text form over a table of numbers: cmake -P this file.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/versiontext.cmake)

# name major minor revision text
set(rows
  "OneDigitMinorThreeDigitRevision 1 1 460 1.01.0460"
  "AllZero 0 0 0 0.00.0000"
  "FieldsAlreadyFull 2 10 1234 2.10.1234"
  "MajorIsNeverPadded 10 1 1 10.01.0001"
  "WiderMinorKeepsItsDigits 1 123 5 1.123.0005"
  "WiderRevisionKeepsItsDigits 1 1 65535 1.01.65535"
)
foreach(row IN LISTS rows)
  separate_arguments(fields UNIX_COMMAND "${row}")
  list(GET fields 0 name)
  list(GET fields 1 major)
  list(GET fields 2 minor)
  list(GET fields 3 revision)
  list(GET fields 4 want)
  qv_file_version(${major} ${minor} ${revision} got)
  if(NOT got STREQUAL want)
    message(SEND_ERROR "${name}: ${major}, ${minor}, ${revision} gave ${got}, want ${want}")
  endif()
endforeach()
