/*
 * Holds the consent status in memory and mirrors it to a small JSON record once a folder is set.
 * Setting a folder first falls back to Unknown, so a missing, unreadable or damaged record leaves
 * that value. Later changes go through setStatus, which writes only when the status differs.
 */
#include "platform/adsdk/consent_store.h"

#include <nlohmann/json.hpp>

#include "engine/store/durable_file.h"
#include "engine/log.h"

namespace adsdk {

void ConsentStore::setFolder(const std::filesystem::path& folder) {
  folder_ = folder;
  status_ = ConsentStatus::Unknown;
  if (!folder_.empty()) load();
}

void ConsentStore::setStatus(ConsentStatus status) {
  if (status == status_) return;
  status_ = status;
  save();
}

void ConsentStore::load() {
  const auto file = folder_ / kFileName;
  const engine::FileRead read = engine::readWholeFile(file);
  if (read.status == engine::FileRead::Status::Missing) return;
  if (read.status == engine::FileRead::Status::Failed) {
    engine::Log::report(engine::LogLevel::Error,
                        "cannot read consent record " + file.string() + ": " + read.error);
    return;
  }
  // With exceptions turned off, bad JSON gives a discarded value, which is no object and so ends
  // in the damaged report below.
  const auto json = nlohmann::json::parse(read.bytes, nullptr, false);
  std::optional<ConsentStatus> status;
  if (json.is_object() && json.contains("status") && json["status"].is_string()) {
    status = consentStatusFromString(json["status"].get<std::string>());
  }
  if (!status) {
    engine::Log::report(engine::LogLevel::Error,
                        "consent record " + file.string() + " is damaged; consent will be asked again");
    return;
  }
  // Assigned directly, since setStatus would write back the record just read.
  status_ = *status;
}

void ConsentStore::save() const {
  if (folder_.empty()) return;
  const auto file = folder_ / kFileName;
  const auto temp = folder_ / (std::string(kFileName) + ".tmp");
  const std::string bytes = nlohmann::json{{"status", toString(status_)}}.dump() + "\n";
  // The chain stops at the first failing step, so error tells of that one. Syncing the folder
  // comes last because it makes the rename itself durable.
  std::string error;
  // Temporary file, flushed, then renamed over the old record: a crash leaves
  // either the old status or the new one, never half a file.
  const bool ok = engine::createFolders(folder_, 0700, error) &&
                  engine::writeFileSynced(temp, bytes, error) &&
                  engine::renamePath(temp, file, error) && engine::syncFolder(folder_, error);
  if (!ok) {
    engine::removeFile(temp);
    engine::Log::report(engine::LogLevel::Error, "cannot store consent record: " + error);
  }
}

}  // namespace adsdk
