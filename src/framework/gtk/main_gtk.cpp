// The process entry point on Linux.
#include "framework/app.h"

int main(int argc, char** argv) {
  return framework::RunApplication(argc, argv);
}
