# cmake -DDIR=PAGE -P BuildId.cmake: writes PAGE/build-id.js, the hash of the files the page
# loads, which names the service worker's copy of them.
set(ids)
foreach(f pelvano.js pelvano.wasm pelvano.data index.html pelvano-page.js sw.js manifest.webmanifest)
  file(SHA256 ${DIR}/${f} h)
  string(APPEND ids "${h}")
endforeach()
string(SHA256 id "${ids}")
string(SUBSTRING "${id}" 0 16 id)
file(WRITE ${DIR}/build-id.js "self.PELVANO_BUILD = \"${id}\";\n")
