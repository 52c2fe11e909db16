/*
 * Passes mount and write requests to the page's script and takes its answers through the exported
 * C functions at the end. One static State holds the callbacks and two flags: running while a
 * write is out, again when another was asked for meanwhile.
 */
#include "app/web/browser_storage.h"

#include <emscripten.h>

// In library.js.
extern "C" {
void tumblo_web_mount(const char* folder);
void tumblo_web_persist();
}

namespace web {
namespace {

struct State {
  BrowserStorage::Loaded loaded;
  BrowserStorage::Failed failed;
  bool running = false;
  bool again = false;
};

State& state() {
  static State s;
  return s;
}

void startWrite() {
  state().running = true;
  state().again = false;
  tumblo_web_persist();
}

}  // namespace

void BrowserStorage::open(const std::string& folder, Loaded loaded) {
  state().loaded = std::move(loaded);
  tumblo_web_mount(folder.c_str());
}

void BrowserStorage::persist() {
  if (state().running) {
    // Several calls during one write set the same flag, so a single write follows them all.
    state().again = true;
    return;
  }
  startWrite();
}

void BrowserStorage::setFailureHandler(Failed failed) { state().failed = std::move(failed); }

bool BrowserStorage::busy() { return state().running || state().again; }

void BrowserStorage::onLoaded(bool ok, const char* error) {
  if (auto loaded = std::move(state().loaded)) loaded(ok, error ? error : "");
}

void BrowserStorage::onPersisted(bool ok, const char* error) {
  state().running = false;
  if (!ok && state().failed) state().failed(error && *error ? error : "IndexedDB refused the write");
  // The waiting write starts even when this one failed; otherwise busy() would stay true until the
  // next persist().
  if (state().again) startWrite();
}

}  // namespace web

extern "C" {
EMSCRIPTEN_KEEPALIVE void tumblo_web_loaded(int ok, const char* error) { web::BrowserStorage::onLoaded(ok != 0, error); }
EMSCRIPTEN_KEEPALIVE void tumblo_web_persisted(int ok, const char* error) {
  web::BrowserStorage::onPersisted(ok != 0, error);
}
EMSCRIPTEN_KEEPALIVE int tumblo_web_storage_busy() { return web::BrowserStorage::busy() ? 1 : 0; }
}
