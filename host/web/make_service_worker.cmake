# The service worker of the site in SITE from TEMPLATE: the list of the site's files and a version
# made from their contents, so that any change of any file is a new version.
# cmake -DSITE=... -DTEMPLATE=... -DFILES=a,b,... -P make_service_worker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
set(quoted "")
foreach(file ${FILES})
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes "${hash}")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 ZORV_SITE_VERSION)
list(JOIN quoted ", " ZORV_SITE_FILES)
set(ZORV_SITE_FILES "'./', ${ZORV_SITE_FILES}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
