#pragma once

#include <filesystem>

#include "platform/adsdk/types.h"

namespace adsdk {

// The user's consent status as the device keeps it between runs: a small
// JSON file in the data folder, replaced atomically on every change. Without
// a folder the status lives in memory only.
class ConsentStore {
 public:
  static constexpr const char* kFileName = "adsdk_consent.json";

  // Reads the stored status from `folder` (Unknown when there is none).
  void setFolder(const std::filesystem::path& folder);
  const std::filesystem::path& folder() const { return folder_; }

  ConsentStatus status() const { return status_; }
  // Stored at once; a failed write is logged and the status kept in memory.
  void setStatus(ConsentStatus status);
  // Forgets the stored answer, as the consent reset of a real device does.
  void reset() { setStatus(ConsentStatus::Unknown); }

 private:
  void load();
  void save() const;

  std::filesystem::path folder_;
  ConsentStatus status_ = ConsentStatus::Unknown;
};

}  // namespace adsdk
