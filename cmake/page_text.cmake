# A page's HTML with its includes: a line "/*@include FILE*/" stands for
# the whole of FILE, relative to the page, such as the drawing script and
# the style sheet that every page shares.

# The include markers of `input` and the files they name, by whole paths;
# a build step depends on these, read from the page itself so that none is
# left off.
function(map2leveldata_page_includes input markers files)
  file(READ "${input}" text)
  get_filename_component(folder "${input}" DIRECTORY)
  string(REGEX MATCHALL "/\\*@include [A-Za-z0-9_./]+\\*/" found "${text}")
  set(paths "")
  foreach(marker IN LISTS found)
    string(REGEX REPLACE "/\\*@include ([A-Za-z0-9_./]+)\\*/" "\\1" name "${marker}")
    get_filename_component(path "${folder}/${name}" ABSOLUTE)
    list(APPEND paths "${path}")
  endforeach()
  set(${markers} "${found}" PARENT_SCOPE)
  set(${files} "${paths}" PARENT_SCOPE)
endfunction()

# The text of the page with its includes filled in.
function(map2leveldata_page_text input result)
  file(READ "${input}" text)
  map2leveldata_page_includes("${input}" markers files)
  foreach(marker path IN ZIP_LISTS markers files)
    file(READ "${path}" part)
    string(REPLACE "${marker}" "${part}" text "${text}")
  endforeach()
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

# The bytes of `file` in base64, the standard alphabet with "=" padding.
# Each three hex digits (12 bits) give two characters, looked up in a table
# made first; the digits are cut into threes by one expression, so that no
# step looks into the whole text again.
function(map2leveldata_base64_of_file file result)
  file(READ "${file}" hex HEX)
  map2leveldata_base64_of_hex("${hex}" out)
  set(${result} "${out}" PARENT_SCOPE)
endfunction()

# The same of bytes given as hex digits, two a byte.
function(map2leveldata_base64_of_hex hex result)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  set(hexDigits 0 1 2 3 4 5 6 7 8 9 a b c d e f)
  foreach(high RANGE 63)
    string(SUBSTRING "${alphabet}" ${high} 1 first)
    foreach(low RANGE 63)
      string(SUBSTRING "${alphabet}" ${low} 1 second)
      math(EXPR bits "${high} * 64 + ${low}")
      math(EXPR d0 "${bits} >> 8")
      math(EXPR d1 "(${bits} >> 4) & 15")
      math(EXPR d2 "${bits} & 15")
      list(GET hexDigits ${d0} ${d1} ${d2} digits)
      string(REPLACE ";" "" key "${digits}")
      set(pair_${key} "${first}${second}")
    endforeach()
  endforeach()
  string(LENGTH "${hex}" length)
  math(EXPR cut "${length} / 6 * 6")
  string(SUBSTRING "${hex}" ${cut} -1 rest)
  string(SUBSTRING "${hex}" 0 ${cut} hex)
  string(REGEX MATCHALL "..." threes "${hex}")
  set(out "")
  foreach(three IN LISTS threes)
    string(APPEND out "${pair_${three}}")
  endforeach()
  # One byte left makes two characters and "=="; two bytes three and "=".
  string(LENGTH "${rest}" left)
  if(left EQUAL 2)
    string(APPEND out "${pair_${rest}0}==")
  elseif(left EQUAL 4)
    string(SUBSTRING "${rest}" 0 3 first)
    string(SUBSTRING "${rest}" 3 1 last)
    string(APPEND out "${pair_${first}}")
    string(APPEND out "${pair_${last}00}")
    string(LENGTH "${out}" n)
    math(EXPR keep "${n} - 1")
    string(SUBSTRING "${out}" 0 ${keep} out)
    string(APPEND out "=")
  endif()
  set(${result} "${out}" PARENT_SCOPE)
endfunction()
