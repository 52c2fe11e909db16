// The desktop tests open GL contexts in process; see useOffscreenDrivers().
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
