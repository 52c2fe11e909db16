#include <cstdio>

int main() {
  std::puts("tumblo: no game scenes yet");
  return 0;
}
