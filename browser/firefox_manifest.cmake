# Makes Firefox's manifest from the Chromium family's (cmake -P):
#   -DSOURCE=<manifest.json> -DOUTPUT=<manifest.json>
#   -DGECKO_ID=<extension ID> -DMIN_VERSION=<oldest Firefox>
# Firefox takes the ID from browser_specific_settings instead of deriving it
# from a key, and before version 121 refuses a background service worker, so
# the same script runs there as an event page.
foreach(arg SOURCE OUTPUT GECKO_ID MIN_VERSION)
  if(NOT DEFINED ${arg})
    message(FATAL_ERROR "firefox_manifest.cmake needs -D${arg}=...")
  endif()
endforeach()

file(READ "${SOURCE}" manifest)
string(JSON worker GET "${manifest}" background service_worker)
string(JSON manifest REMOVE "${manifest}" key)
string(JSON manifest SET "${manifest}" background "{\"scripts\": [\"${worker}\"]}")
# Nothing the extension reads leaves the computer: it talks only to the
# native host.
string(JSON manifest SET "${manifest}" browser_specific_settings
  "{\"gecko\": {\"id\": \"${GECKO_ID}\", \"strict_min_version\": \"${MIN_VERSION}\",
    \"data_collection_permissions\": {\"required\": [\"none\"]}}}")
file(WRITE "${OUTPUT}.tmp" "${manifest}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
