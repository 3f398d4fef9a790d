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

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Whether the bytes are valid UTF-8, and whether they hold a character beyond ASCII.
struct Utf8Look {
  bool valid = true;
  bool beyondAscii = false;
};
Utf8Look lookAsUtf8(std::string_view bytes) {
  Utf8Look look;
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Character c = utf8CharacterAt(bytes, at);
    if (c.length == 0) return {false, false};
    look.beyondAscii = look.beyondAscii || c.length > 1;
    at += c.length;
  }
  return look;
}

// "U+00E9" for the report.
std::string codeText(char32_t code) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  for (int shift = code > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) digits += kDigits[(code >> shift) & 15];
  return "U+" + digits;
}

}  // namespace

DataText dataText(std::string bytes) {
  if (const std::size_t end = bytes.find(static_cast<char>(kCtrlZ)); end != std::string::npos) {
    bytes.resize(end);
  }
  const bool marked = bytes.starts_with(kByteOrderMark);
  if (marked) bytes.erase(0, 3);
  DataText text;
  const Utf8Look look = lookAsUtf8(bytes);
  if (look.valid && (marked || look.beyondAscii)) {
    std::string converted;
    converted.reserve(bytes.size());
    std::size_t line = 1;
    for (std::size_t at = 0; at < bytes.size();) {
      const Utf8Character c = utf8CharacterAt(bytes, at);
      at += c.length;
      if (c.code == '\n') ++line;
      if (c.code < 0x80) {
        converted += static_cast<char>(c.code);
      } else if (const std::optional<std::uint8_t> code = unicodeToCp437(c.code)) {
        converted += static_cast<char>(*code);
      } else {
        text.line = line;
        text.character = c.code;
        return text;
      }
    }
    bytes = std::move(converted);
  }
  if (bytes.find('\r') == std::string::npos) {
    for (char ch : bytes) {
      if (ch == '\n') text.bytes += '\r';
      text.bytes += ch;
    }
  } else {
    text.bytes = std::move(bytes);
  }
  return text;
}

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

void TextFile::open(std::string_view name, FileMode mode, int bufferSize, Reading reading) {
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
  chunk_ = static_cast<std::size_t>(bufferSize);
  buffer_.clear();
  pos_ = len_ = 0;
  line_ = 1;
  physicalEnd_ = false;
  host_.openChannel(this);
  if (mode == FileMode::Input) readAhead(reading);
}

// A data file is read whole first, as whether it is UTF-8 and how its lines end is only known at its end.
// One too large for that is read as it comes: what was read ahead is its start.
void TextFile::readAhead(Reading reading) {
  if (reading == Reading::Exact) return;
  // Steps from 4 KiB up to 64 KiB: a data file of a few lines never makes the program touch more memory
  // than a page or two for it.
  constexpr std::size_t kLargestStep = 64 * 1024;
  std::size_t step = 4 * 1024;
  std::string bytes;
  for (;;) {
    if (bytes.size() > kLargestDataFile) {
      buffer_.assign(bytes.begin(), bytes.end());
      len_ = buffer_.size();
      return;
    }
    const std::size_t had = bytes.size();
    bytes.resize(had + step);
    const Transfer read = handle_->read(bytes.data() + had, step);
    step = std::min(2 * step, kLargestStep);
    if (read.failure) fail(*read.failure);
    bytes.resize(had + read.bytes);
    if (read.bytes == 0) break;
  }
  DataText text = dataText(std::move(bytes));
  if (text.line != 0) {
    const std::string code = codeText(text.character);
    std::string character;
    appendUtf8(character, text.character);
    host_.fail({"Character not in code page 437 in " + name_ + " (line " + std::to_string(text.line) + ", " +
                    code + ")",
                name_ + ": line " + std::to_string(text.line) + ": '" + character + "' (" + code +
                    ") has no code page 437 form"});
  }
  buffer_.assign(text.bytes.begin(), text.bytes.end());
  len_ = buffer_.size();
  physicalEnd_ = true;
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
    buffer_.resize(chunk_);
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
std::string TextFile::readNumberField(bool& followed) {
  requireInput();
  skipSpaces();
  if (peek() == kEnd) fail(ErrorNumber::kInputPastEnd, kNothingLeft);
  std::string field;
  for (int ch = peek(); ch != kEnd && ch != ',' && ch != ' ' && ch != '\r'; ch = peek()) {
    advance();
    field.push_back(static_cast<char>(ch));
    limitLength(field.size(), kItem);
  }
  skipSpaces();
  const int next = peek();
  followed = next != kEnd && next != ',' && next != '\r';
  finishItem();
  return field;
}

// A field holding more than a number (or none at all: "nan", "&B101") is read as the number it begins with,
// 0 when it begins with none, as the format says; the user is told at the end of the run.
TextFile::NumberField TextFile::readNumberItem() {
  NumberField field;
  field.line = line_;
  bool followed = false;
  field.text = readNumberField(followed);
  const NumberRead number = readNumber(field.text);
  field.value = number.value;
  field.notANumber = skipBlanks(field.text, number.consumed) != field.text.size();
  field.followed = followed && !field.notANumber;
  return field;
}

void TextFile::readItem(std::int16_t& whole) {
  const NumberField field = readNumberItem();
  const std::optional<std::int16_t> value = toWhole(field.value);
  if (!value) fail(ErrorNumber::kOverflow, outOfRange(field.text, "a whole number"));
  remarkIfNoNumber(field, plainNumberText(int{*value}));
  whole = *value;
}

void TextFile::readItem(float& quantity) {
  const NumberField field = readNumberItem();
  const std::optional<float> value = toQuantity(field.value);
  if (!value) fail(ErrorNumber::kOverflow, outOfRange(field.text, "a number"));
  remarkIfNoNumber(field, plainNumberText(*value));
  quantity = *value;
}

// `value` in the plain form of numbers, the sign's space and the trailing space dropped.
void TextFile::remarkIfNoNumber(const NumberField& field, std::string value) {
  if (!field.notANumber && !field.followed) return;
  if (value.starts_with(' ')) value.erase(0, 1);
  if (value.ends_with(' ')) value.pop_back();
  const std::string where =
      name_ + ": line " + std::to_string(field.line) + ": '" + cp437ToUtf8(field.text) + "'";
  if (field.notANumber) {
    host_.remark(where + " is not a number, read as " + value);
  } else {
    host_.remark(where +
                 " is followed by more than spaces before the next comma; the rest is read as the next item");
  }
}

std::string TextFile::readLine() {
  requireInput();
  if (peek() == kEnd) fail(ErrorNumber::kInputPastEnd, kNothingLeft);
  std::string line;
  // The line's bytes are taken a buffer's run at a time, up to its CR or a Ctrl+Z.
  while (peek() != kEnd) {
    const char* const from = buffer_.data() + pos_;
    const char* const end = buffer_.data() + len_;
    const char* stop = from;
    while (stop != end && *stop != '\r' && *stop != kCtrlZ) {
      if (*stop == '\n') ++line_;  // a bare LF stays in the line
      ++stop;
    }
    line.append(from, stop);
    pos_ += static_cast<std::size_t>(stop - from);
    limitLength(line.size(), kLine);
    if (stop == end) continue;
    if (*stop == '\r') {
      advance();
      if (peek() == '\n') advance();
    }
    break;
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
