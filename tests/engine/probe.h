/*
 * A test behaviour that turns engine callbacks into strings, so a test can compare what ran, on
 * which object and in what order.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"

namespace tumblo::test {

// Records its lifecycle callbacks as "<object>.<callback>" into a shared list.
class Probe : public engine::Behaviour {
 public:
  // The list belongs to the caller and must outlive the probe, which still writes to it in
  // onDestroy.
  explicit Probe(std::vector<std::string>* record) : record_(record) {}
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void update() override {
    // Counted even while recordUpdates is off.
    ++updates;
    if (recordUpdates) note("update");
  }
  void lateUpdate() override {
    if (recordUpdates) note("lateUpdate");
  }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }

  int updates = 0;
  bool recordUpdates = false;

 private:
  void note(const char* what) { record_->push_back(name() + "." + what); }
  std::vector<std::string>* record_;
};

}  // namespace tumblo::test
