/*
 * Each call looks up the current runtime's store afresh and keeps no state here, so a change of
 * runtime takes effect on the next call.
 */
#include "engine/store/prefs.h"

#include "engine/store/pref_store.h"
#include "engine/runtime.h"

namespace engine {
namespace {
PrefStore& store() { return Runtime::current().prefs(); }
}  // namespace

bool Prefs::hasKey(const std::string& key) { return store().hasKey(key); }
// The stored type must match too: after setFloat("Volume", 0.5f), getInt("Volume", 7) gives 7.
int32_t Prefs::getInt(const std::string& key, int32_t def) { return store().getInt(key, def); }
float Prefs::getFloat(const std::string& key, float def) { return store().getFloat(key, def); }
std::string Prefs::getString(const std::string& key, const std::string& def) {
  return store().getString(key, def);
}
void Prefs::setInt(const std::string& key, int32_t value) { store().setInt(key, value); }
void Prefs::setFloat(const std::string& key, float value) { store().setFloat(key, value); }
void Prefs::setString(const std::string& key, const std::string& value) {
  store().setString(key, value);
}
void Prefs::deleteKey(const std::string& key) { store().deleteKey(key); }
void Prefs::deleteAll() { store().deleteAll(); }
// True is no proof of a write: without an open folder nothing reaches disk, and when writing
// behind the write may still be pending.
bool Prefs::save() { return store().save(); }

}  // namespace engine
