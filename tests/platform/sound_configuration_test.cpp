// What the sound library would read, checked before it is given any: the folders and files a configuration
// names for loading are held to the same bounds as the configuration itself.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "console/system/alsa_sound.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace con {
namespace {

namespace fs = std::filesystem;
using testsupport::writeBytes;

// Builds one small ALSA configuration per case in a fresh folder, points the environment at it and
// compares the refusal text with the expected one, where an empty string means the configuration
// is accepted. The cases cover load hooks, included folders and files, the size and count bounds,
// and things that must not be refused. Each make function writes the files first and returns the
// text, because the messages contain the folder's path.
TEST(SoundConfiguration, WhatItNamesForLoadingIsBoundedToo) {
  struct Case {
    const char* what;
    // Writes the configuration into the folder and returns the refusal expected ("" for none).
    std::function<std::string(const fs::path&)> make;
  };
  // ASSERT_EQ needs a function returning void, and on failure it leaves only this lambda, not the
  // test.
  const auto fifo = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); };
  const Case cases[] = {
      {"a folder in a load hook's files holding a named pipe",
       [&](const fs::path& d) {
         fs::create_directory(d / "conf.d");
         // Opening a pipe for reading blocks while nobody writes to it, so a check that simply
         // read this file could hang.
         fifo(d / "conf.d" / "50-pipe.conf");
         writeBytes(d / "top.conf",
                    "@hooks [ { func load files [ \"" + (d / "conf.d").string() + "\" ] errors false } ]\n");
         return "the sound configuration folder " + (d / "conf.d").string() +
                " holds 50-pipe.conf, which is not a regular file";
       }},
      {"an included folder holding a link to /dev/zero",
       [&](const fs::path& d) {
         fs::create_directory(d / "more");
         writeBytes(d / "more" / "10-fine.conf", "pcm.x { type null }\n");
         // The link leads to a device whose data never ends; the ordinary file beside it must not
         // make the folder acceptable.
         fs::create_symlink("/dev/zero", d / "more" / "20-zero.conf");
         writeBytes(d / "top.conf", "<" + (d / "more").string() + ">\n");
         return "the sound configuration folder " + (d / "more").string() +
                " holds 20-zero.conf, which is not a regular file";
       }},
      {"an included file over 1 MiB, named from the home folder",
       [&](const fs::path& d) {
         // 1 << 20 is 1048576 bytes, so this file is 1048577, the smallest size over the bound.
         writeBytes(d / "big.conf", std::string((1 << 20) + 1, '#'));
         // The ~ stands for HOME, which the loop below sets to the case's folder; the expected
         // message has the path expanded.
         writeBytes(d / "top.conf", "<~/big.conf>\n");
         return "the sound configuration " + (d / "top.conf").string() + " names " +
                (d / "big.conf").string() + ", which is larger than 1 MiB";
       }},
      {"more files than the bound",
       [&](const fs::path& d) {
         fs::create_directory(d / "many");
         // 300 files pass the bound of 256 by number alone, as each holds a single newline.
         for (int i = 0; i < 300; ++i) writeBytes(d / "many" / (std::to_string(i) + ".conf"), "\n");
         writeBytes(d / "top.conf", "<" + (d / "many").string() + ">\n");
         return std::string("the sound configuration names more than 256 files");
       }},
      {"a named pipe in a folder under a name the library passes over",
       [&](const fs::path& d) {
         fs::create_directory(d / "conf.d");
         // The name does not end in .conf, so this pipe, unlike 50-pipe.conf above, brings no
         // refusal.
         fifo(d / "conf.d" / "README");
         writeBytes(d / "top.conf",
                    "@hooks [ { func load files [ \"" + (d / "conf.d").string() + "\" ] } ]\n");
         return std::string();
       }},
      {"a named pipe a device writes to, a comment naming a pipe, and files that include each other",
       [&](const fs::path& d) {
         fifo(d / "out.raw");
         writeBytes(d / "other.conf", "<" + (d / "top.conf").string() + ">\n");
         // The pipe appears once in a comment and once as the file a device writes to, and neither
         // counts as a file to load. top.conf and other.conf include each other, so the check must
         // also come to an end on a cycle.
         writeBytes(d / "top.conf", "# <" + (d / "out.raw").string() + ">\n<" + (d / "other.conf").string() +
                                        ">\npcm.!default { type file slave.pcm null file \"" +
                                        (d / "out.raw").string() + "\" }\n");
         return std::string();
       }},
  };
  const char* oldHome = std::getenv("HOME");
  // Copied now because a later setenv may invalidate the pointer getenv gave; afterwards oldHome
  // only tells whether HOME was set.
  const std::string savedHome = oldHome ? oldHome : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const std::string expected = c.make(dir.path());
    ::setenv("ALSA_CONFIG_PATH", (dir.path() / "top.conf").c_str(), 1);
    ::setenv("HOME", dir.path().c_str(), 1);
    EXPECT_EQ(soundConfigurationRefusal(), expected);
  }
  ::unsetenv("ALSA_CONFIG_PATH");
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace con
