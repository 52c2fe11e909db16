/*
 * Each call goes to the clocks of whichever runtime is current at that moment, so nothing is kept
 * here.
 */
#include "engine/time.h"

#include <algorithm>

#include "engine/runtime.h"

namespace engine {

namespace {
TimeState& t() { return Runtime::current().time(); }
}  // namespace

double Time::time() { return t().time; }
// Inside a fixed step this answers the step length, so the same movement code suits both kinds of
// update.
float Time::deltaTime() {
  return static_cast<float>(t().inFixedStep ? t().fixedDeltaTime : t().deltaTime);
}
float Time::timeScale() { return static_cast<float>(t().timeScale); }
// A negative scale becomes 0: game time can be stopped, not reversed.
void Time::setTimeScale(float scale) { t().timeScale = std::max(0.0f, scale); }
double Time::unscaledTime() { return t().unscaledTime; }
float Time::unscaledDeltaTime() { return static_cast<float>(t().unscaledDeltaTime); }
double Time::realtimeSinceStartup() { return t().unscaledTime; }
double Time::timeSinceLevelLoad() { return t().time - t().sceneLoadTime; }
float Time::fixedDeltaTime() { return static_cast<float>(t().fixedDeltaTime); }
std::uint64_t Time::frameCount() { return t().frameCount; }
std::chrono::system_clock::time_point Time::now() { return Runtime::current().wallNow(); }

}  // namespace engine
