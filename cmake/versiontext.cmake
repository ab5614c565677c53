# The version's text form in the program file's version information: the minor number in
# two digits at least, the revision in four at least (1.1.460 gives 1.01.0460).

# Leading zeros up to `width` digits; a wider number keeps every digit.
function(qv_zero_pad value width out)
  set(padded "${value}")
  string(LENGTH "${padded}" len)
  while(len LESS width)
    string(PREPEND padded "0")
    math(EXPR len "${len} + 1")
  endwhile()
  set(${out} "${padded}" PARENT_SCOPE)
endfunction()

function(qv_file_version major minor revision out)
  qv_zero_pad(${minor} 2 padded_minor)
  qv_zero_pad(${revision} 4 padded_revision)
  set(${out} "${major}.${padded_minor}.${padded_revision}" PARENT_SCOPE)
endfunction()
