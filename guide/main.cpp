// keldrim: the home brewing guide.
#include "console/app.h"
#include "guide/guide.h"

int main() {
  return con::runApp(con::ProgramInfo{guide::kModuleName, false, SAMPLE_DIR}, guide::runGuide);
}
