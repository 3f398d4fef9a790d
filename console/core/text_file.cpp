// Sequential text files: the delimiter rules of the item and line readers, the writers, and their reports.
#include "console/core/text_file.h"

#include <cerrno>

#include "console/core/cp437.h"
#include "console/core/number_format.h"
#include "console/core/number_read.h"
#include "console/core/runtime_error.h"

namespace con {

namespace {

constexpr int kCtrlZ = 26;
constexpr int kMaxBufferSize = 32767;

constexpr std::string_view kNothingLeft = "the file ends before everything the program reads from it";

// The field as the screen would show it, so no byte from the file reaches the terminal raw.
std::string outOfRange(std::string_view field, std::string_view kind) {
  return "'" + cp437ToUtf8(field) + "' is out of range for " + std::string(kind);
}

}  // namespace

TextFile::TextFile(FileHostRef host) : TextFile(host, host.host_.fileSystem()) {}

TextFile::TextFile(FileHostRef host, FileSystem& files) : host_(host.host_), files_(files) {}

TextFile::TextFile(FileHostRef host, std::string_view name, FileMode mode, int bufferSize)
    : TextFile(host, name, mode, bufferSize, host.host_.fileSystem()) {}

TextFile::TextFile(FileHostRef host, std::string_view name, FileMode mode, int bufferSize, FileSystem& files)
    : TextFile(host, files) {
  open(name, mode, bufferSize);
}

TextFile::~TextFile() {
  // Writes go straight to the system, so nothing is lost here; a close error cannot be reported any more.
  if (handle_) closeForEnding();
}

void TextFile::fail(ErrorNumber number, std::string_view why) {
  host_.fail({number, name_ + ": " + std::string(why)});
}

void TextFile::fail(const device::Failure& failure) {
  fail(failure.number, failure.why);
}

void TextFile::open(std::string_view name, FileMode mode, int bufferSize) {
  if (handle_) close();
  name_ = name;
  if (bufferSize < 1 || bufferSize > kMaxBufferSize) {
    fail(ErrorNumber::kIllegalFunctionCall,
         "buffer size " + std::to_string(bufferSize) + " is outside 1 to 32767");
  }
  OpenResult opened = files_.open(name_, mode);
  if (!opened.handle) fail(*opened.failure);
  handle_ = std::move(opened.handle);
  mode_ = mode;
  buffer_.assign(mode == FileMode::Input ? static_cast<std::size_t>(bufferSize) : 0, '\0');
  pos_ = len_ = 0;
  physicalEnd_ = false;
  host_.openChannel(this);
}

void TextFile::close() {
  if (!handle_) return;
  host_.closeChannel(this);
  std::unique_ptr<FileHandle> handle = std::move(handle_);
  const std::optional<device::Failure> failure = handle->close();
  // Closing an input file cannot fail; for a written file the system may report a late write failure here.
  if (failure && mode_ != FileMode::Input) fail(*failure);
}

void TextFile::closeForEnding() {
  host_.closeChannel(this);
  std::unique_ptr<FileHandle> handle = std::move(handle_);
  // A new version still being written when the run ends is dropped: the previous file stays whole.
  if (handle && mode_ != FileMode::Replace) handle->close();
}

void TextFile::requireInput() {
  // A closed file or one opened for writing cannot be read.
  if (!handle_ || mode_ != FileMode::Input) fail(ErrorNumber::kBadFileMode, "not open for reading");
}

void TextFile::requireOutput() {
  if (!handle_ || mode_ == FileMode::Input) fail(ErrorNumber::kBadFileMode, "not open for writing");
}

// --- Reading ---

int TextFile::peek() {
  if (pos_ == len_) {
    if (physicalEnd_) return kEnd;
    const Transfer read = handle_->read(buffer_.data(), buffer_.size());
    if (read.failure) fail(*read.failure);
    pos_ = 0;
    len_ = read.bytes;
    if (len_ == 0) {
      physicalEnd_ = true;
      return kEnd;
    }
  }
  const int ch = static_cast<unsigned char>(buffer_[pos_]);
  return ch == kCtrlZ ? kEnd : ch;  // nothing after a Ctrl+Z is ever read
}

int TextFile::take() {
  const int ch = peek();
  if (ch != kEnd) advance();
  return ch;
}

void TextFile::skipSpaces() {
  while (peek() == ' ') advance();
}

// After an item: spaces, then one comma, or one CR with the LF right after it.
void TextFile::finishItem() {
  skipSpaces();
  const int ch = peek();
  if (ch == ',') {
    advance();
  } else if (ch == '\r') {
    advance();
    if (peek() == '\n') advance();
  }
}

bool TextFile::atEnd() {
  requireInput();
  return peek() == kEnd;
}

void TextFile::readItem(std::string& text) {
  requireInput();
  skipSpaces();
  if (peek() == kEnd) fail(ErrorNumber::kInputPastEnd, kNothingLeft);
  std::string item;
  if (peek() == '"') {
    advance();
    // Everything up to the closing quote, line ends included.
    for (int ch = take(); ch != kEnd && ch != '"'; ch = take()) {
      item.push_back(static_cast<char>(ch));
      limitLength(item.size(), kItem);
    }
  } else {
    std::size_t length = 0;
    for (int ch = peek(); ch != kEnd && ch != ',' && ch != '\r'; ch = peek()) {
      advance();
      limitLength(++length, kItem);
      if (ch != '\n') item.push_back(static_cast<char>(ch));  // a bare LF is dropped
    }
    while (!item.empty() && item.back() == ' ') item.pop_back();
  }
  finishItem();
  text = std::move(item);
}

// A number field runs to a comma, a space or a CR; line feeds in it are left to the number reader, which
// ignores them.
std::string TextFile::readNumberField() {
  requireInput();
  skipSpaces();
  if (peek() == kEnd) fail(ErrorNumber::kInputPastEnd, kNothingLeft);
  std::string field;
  for (int ch = peek(); ch != kEnd && ch != ',' && ch != ' ' && ch != '\r'; ch = peek()) {
    advance();
    field.push_back(static_cast<char>(ch));
    limitLength(field.size(), kItem);
  }
  finishItem();
  return field;
}

void TextFile::readItem(std::int16_t& whole) {
  const std::string field = readNumberField();
  const std::optional<std::int16_t> value = toWhole(textToNumber(field));
  if (!value) fail(ErrorNumber::kOverflow, outOfRange(field, "a whole number"));
  whole = *value;
}

void TextFile::readItem(float& quantity) {
  const std::string field = readNumberField();
  const std::optional<float> value = toQuantity(textToNumber(field));
  if (!value) fail(ErrorNumber::kOverflow, outOfRange(field, "a number"));
  quantity = *value;
}

std::string TextFile::readLine() {
  requireInput();
  if (peek() == kEnd) fail(ErrorNumber::kInputPastEnd, kNothingLeft);
  std::string line;
  for (int ch = take(); ch != kEnd; ch = take()) {
    if (ch == '\r') {
      if (peek() == '\n') advance();
      break;
    }
    line.push_back(static_cast<char>(ch));  // a bare LF stays in the line
    limitLength(line.size(), kLine);
  }
  return line;
}

// An endless source (a file of NUL bytes, a line that never ends) is a bad file, not a reason to fill memory.
void TextFile::limitLength(std::size_t length, TextKind kind) {
  if (length <= kLongestText) return;
  const std::string what = kind == kItem ? "Item" : "Line";
  host_.fail({what + " too long in " + name_ + " (at most " + std::to_string(kLongestText) + " characters)",
              name_ + ": " + (kind == kItem ? "an item" : "a line") + " longer than " +
                  std::to_string(kLongestText) + " characters"});
}

// --- Writing ---

void TextFile::writeBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    const Transfer written = handle_->write(bytes);
    if (written.failure) fail(*written.failure);
    if (written.bytes == 0) fail(fileFailure(ENOSPC, FileStep::Write));  // the disk takes nothing more
    bytes.remove_prefix(written.bytes);
  }
}

// One write per item and its line end.
void TextFile::writeItem(std::string_view item, bool endLine) {
  requireOutput();
  if (!endLine) {
    writeBytes(item);
    return;
  }
  std::string line(item);
  line += "\r\n";
  writeBytes(line);
}

void TextFile::templateFailed(ErrorNumber error, std::string_view fieldTemplate) {
  fail(error, "cannot write a value by the template \"" + std::string(fieldTemplate) + "\"");
}

}  // namespace con
