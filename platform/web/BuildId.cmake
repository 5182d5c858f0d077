# cmake -DDIR=PAGE -DSW=web/sw.js -P BuildId.cmake: writes PAGE/sw.js, the service worker with
# the id of the build (a hash of the files the page loads) on its first line: a new build is
# a changed worker, which the browser fetches at the next visit, and its copy replaces the kept one.
set(ids)
foreach(f pelvano.js pelvano.wasm pelvano.data index.html pelvano-page.js manifest.webmanifest)
  file(SHA256 ${DIR}/${f} h)
  string(APPEND ids "${h}")
endforeach()
file(READ ${SW} worker)
string(SHA256 id "${ids}${worker}")
string(SUBSTRING "${id}" 0 16 id)
file(WRITE ${DIR}/sw.js "self.PELVANO_BUILD = \"${id}\";\n${worker}")
