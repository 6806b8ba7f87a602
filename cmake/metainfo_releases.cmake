# zorv_metainfo_releases(CHANGELOG OUT): the <release> lines of the AppStream metainfo, one for
# each release section "## X.Y.Z (YYYY-MM-DD)" of CHANGELOG.md, newest first as they stand there.
# "## Unreleased" is left out.
function(zorv_metainfo_releases changelog out)
  file(STRINGS ${changelog} headings REGEX "^## [0-9]+\\.[0-9]+\\.[0-9]+ \\([0-9]+-[0-9]+-[0-9]+\\)$")
  set(text "")
  foreach(heading IN LISTS headings)
    string(REGEX REPLACE "^## ([^ ]+) \\(([^)]+)\\)$" "\\1" version "${heading}")
    string(REGEX REPLACE "^## ([^ ]+) \\(([^)]+)\\)$" "\\2" date "${heading}")
    if(text)
      string(APPEND text "\n")
    endif()
    string(APPEND text "    <release version=\"${version}\" date=\"${date}\"/>")
  endforeach()
  if(NOT text)
    message(FATAL_ERROR "${changelog} names no release")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
