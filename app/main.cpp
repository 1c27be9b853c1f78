// The program's entry: start, run until the program ends, free what it held.
#include "app/start_up.h"

int main() {
  StartUp();
  EndRun();
  return 0;
}
