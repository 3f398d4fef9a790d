// One licence wherever it is stated: the LICENSE file, the package's copyright file, the README and the
// formulator's title screen.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/e2e/fixture.h"
#include "tests/support/data_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

fs::path sourceFile(const std::string& name) {
  return dataFolder().parent_path() / name;
}

// The words of a text, one space apart, with the copyright file's " ." blank-line marks dropped.
std::string words(const std::string& text) {
  std::istringstream in(text);
  std::string joined;
  for (std::string word; in >> word;) {
    if (word == ".") continue;
    joined += (joined.empty() ? "" : " ") + word;
  }
  return joined;
}

// The text of a copyright file's stand-alone "License: name" paragraph.
std::string licenceParagraph(const std::string& copyright, const std::string& name) {
  const std::string head = "\n\nLicense: " + name + "\n";
  const auto at = copyright.find(head);
  if (at == std::string::npos) return {};
  const auto start = at + head.size();
  const auto end = copyright.find("\n\n", start);
  return copyright.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

using Licence = EndToEnd;

TEST_F(Licence, TheLicenceFileThePackageTheReadmeAndTheTitleScreenSayTheSame) {
  const std::string licence = testsupport::readBytes(sourceFile("LICENSE"));
  const std::string copyright = testsupport::readBytes(sourceFile("packaging/copyright"));
  const std::string readme = testsupport::readBytes(sourceFile("README.md"));
  const std::string holder = "The Tunvale Homebrew Workshop";

  EXPECT_EQ(licence.rfind("MIT License\n", 0), 0u);
  EXPECT_NE(licence.find("Copyright (c) 2026 " + holder + "\n"), std::string::npos);
  EXPECT_NE(copyright.find("Files: *\nCopyright: 2026 " + holder + "\nLicense: MIT\n"), std::string::npos);
  const auto grant = licence.find("Permission is hereby granted");
  ASSERT_NE(grant, std::string::npos);
  EXPECT_EQ(words(licenceParagraph(copyright, "MIT")), words(licence.substr(grant)));
  EXPECT_NE(readme.find("under the MIT License"), std::string::npos);
  EXPECT_NE(readme.find("`LICENSE`"), std::string::npos);

  tmux.start({formulatorBinary().string()}, folder.path());
  const Capture title = tmux.waitForText("How many gallons of wort will you make");
  EXPECT_EQ(title.row(4), "Copyright (C) Tunvale Homebrew Workshop");
  EXPECT_EQ(title.row(5), "Free to use, copy, change and sell under the MIT License.");
  tmux.type("0");
  tmux.sendKeys({"Enter"});
  EXPECT_EQ(tmux.waitForEnd().describe(), "exit status 0");
}

}  // namespace
}  // namespace e2e
