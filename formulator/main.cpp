// kavrolin: the home brewing recipe formulator.
#include "console/app.h"
#include "formulator/formulator.h"

int main() { return con::runApp(con::ProgramInfo{formulator::kModuleName, true, SAMPLE_DIR}, formulator::runFormulator); }
