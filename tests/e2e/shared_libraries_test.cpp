// Neither program maps the printing library (and the many it loads in turn) until it first prints, nor
// the sound library until it first plays a tune: the formulator plays none. Outside the sanitizer builds
// neither maps a shared C++ runtime or pugixml either: they carry their own copies. Nor the C maths library,
// which the formulator then never maps (the guide's sound library brings it along).
#include <string>
#include <vector>

#include "tests/e2e/fixture.h"
#include "tests/e2e/process_maps.h"

namespace e2e {
namespace {

struct Case {
  const char* program;
  std::filesystem::path binary;
  const char* firstScreen;
};

std::vector<Case> bothPrograms() {
  return {Case{"guide", guideBinary(), "The Tunvale"},
          Case{"formulator", formulatorBinary(), "How many gallons of wort will you make"}};
}

// The files a program maps once its first screen is up, or "" (and a failure) when its own maps were not
// read.
std::string mappedAtFirstScreen(const Case& c, const std::filesystem::path& folder) {
  TmuxSession session;
  session.start({c.binary.string()}, folder);
  session.waitForText(c.firstScreen);
  const std::string files = mappedFiles(session.programPid());
  if (files.find(c.binary.filename().string()) != std::string::npos) return files;
  ADD_FAILURE() << c.program << ": its own maps were not read:\n" << files;
  return {};
}

using SharedLibraries = EndToEnd;

TEST_F(SharedLibraries, ThePrintingLibraryIsNotMappedBeforePrinting) {
  for (const Case& c : bothPrograms()) {
    const std::string files = mappedAtFirstScreen(c, folder.path());
    EXPECT_EQ(files.find("libcups.so"), std::string::npos) << c.program << ":\n" << files;
  }
}

TEST_F(SharedLibraries, TheFormulatorNeverMapsTheSoundLibrary) {
  const std::string files = mappedAtFirstScreen(bothPrograms().back(), folder.path());
  EXPECT_EQ(files.find("libasound.so"), std::string::npos) << files;
}

TEST_F(SharedLibraries, NeitherProgramMapsASharedCxxRuntime) {
#ifndef E2E_OWN_CXX_RUNTIME
  GTEST_SKIP() << "this build links the shared C++ runtime (the sanitizers need it)";
#endif
  for (const Case& c : bothPrograms()) {
    const std::string files = mappedAtFirstScreen(c, folder.path());
    for (const char* library : {"libstdc++.so", "libgcc_s.so", "libpugixml.so"}) {
      EXPECT_EQ(files.find(library), std::string::npos) << c.program << " maps " << library << ":\n" << files;
    }
  }
}

TEST_F(SharedLibraries, TheFormulatorMapsNoMathsLibrary) {
#ifndef E2E_OWN_CXX_RUNTIME
  GTEST_SKIP() << "this build links the shared C++ runtime, which needs the maths library";
#endif
  const std::string files = mappedAtFirstScreen(bothPrograms().back(), folder.path());
  EXPECT_EQ(files.find("libm.so"), std::string::npos) << files;
}

}  // namespace
}  // namespace e2e
