// The tune-string parser, the note arithmetic, and the player that holds the program to the schedule.
#include "console/core/tune.h"

#include <algorithm>
#include <array>
#include <string>

namespace con {

namespace {

// The twelve notes of octave 6 in whole hertz; lower octaves halve them, rounding halves up.
constexpr std::array<int, 12> kOctaveSixHertz = {4186, 4435, 4699, 4978, 5274, 5588,
                                                 5920, 6272, 6645, 7040, 7459, 7902};
constexpr int kTopOctave = 6;
constexpr int kLongestPart = 65535;
constexpr int kNumberCeiling = 100000;  // numbers saturate here: every range ends far below

// The tune with blanks removed and letters in upper case, read one character at a time.
class TuneReader {
 public:
  explicit TuneReader(TuneString tune) {
    for (char ch : tune) {
      if (ch == ' ' || ch == '\t') continue;
      text_ += (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
    }
  }
  bool atEnd() const { return pos_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  char take() { return atEnd() ? '\0' : text_[pos_++]; }
  bool takeIf(char ch) {
    if (peek() != ch) return false;
    ++pos_;
    return true;
  }
  // A decimal number, or nullopt when no digit follows.
  std::optional<int> number() {
    if (peek() < '0' || peek() > '9') return std::nullopt;
    int value = 0;
    while (peek() >= '0' && peek() <= '9') value = std::min(value * 10 + (take() - '0'), kNumberCeiling);
    return value;
  }
  int dots() {
    int count = 0;
    while (takeIf('.')) ++count;
    return count;
  }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

// A note or rest of length n at the tempo, with its dots, in ticks before articulation.
int noteValue(int tempo, int length, int dots) {
  int value = 96000 / (tempo * length);
  int added = value;
  for (int i = 0; i < dots && added > 0; ++i) {
    added /= 2;
    value += added;
  }
  return value;
}

// A part of q ticks sounds for q + q div 2 ticks.
int playedTicks(int q) {
  return std::min(q + q / 2, kLongestPart);
}

void addRest(std::vector<TonePart>& parts, int value) {
  parts.push_back({0, playedTicks(value)});
}

void addNote(std::vector<TonePart>& parts, int hertz, int value, Articulation articulation) {
  int tone = value;
  int silence = 0;
  switch (articulation) {
    case Articulation::Normal:
      tone = 7 * value / 8;
      silence = value / 8;
      break;
    case Articulation::Staccato:
      tone = 3 * value / 4;
      silence = value / 4;
      break;
    case Articulation::Legato:
      break;
  }
  parts.push_back({hertz, playedTicks(std::max(tone, 1))});
  if (silence > 0) parts.push_back({0, playedTicks(silence)});
}

// The semitone of a note letter with its sharp or flat; nullopt for the ones that are no separate key.
std::optional<int> semitoneOf(char letter, TuneReader& reader) {
  constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};  // A to G
  const int natural = kLetterSemitone[static_cast<std::size_t>(letter - 'A')];
  if (reader.takeIf('#') || reader.takeIf('+')) {
    if (letter == 'B' || letter == 'E') return std::nullopt;
    return natural + 1;
  }
  if (reader.takeIf('-')) {
    if (letter == 'C' || letter == 'F') return std::nullopt;
    return natural - 1;
  }
  return natural;
}

// One command; false on a syntax or range error.
bool parseCommand(TuneReader& reader, TuneState& state, std::vector<TonePart>& parts) {
  const char command = reader.take();
  if (command >= 'A' && command <= 'G') {
    const auto semitone = semitoneOf(command, reader);
    if (!semitone) return false;
    int length = reader.number().value_or(0);
    if (length > 64) return false;
    if (length == 0) length = state.length;
    const int value = noteValue(state.tempo, length, reader.dots());
    addNote(parts, noteHertz(state.octave, *semitone), value, state.articulation);
    return true;
  }
  switch (command) {
    case '>':
      state.octave = std::min(state.octave + 1, kTopOctave);
      return true;
    case '<':
      state.octave = std::max(state.octave - 1, 0);
      return true;
    case 'O': {
      const auto n = reader.number();
      if (!n || *n > kTopOctave) return false;
      state.octave = *n;
      return true;
    }
    case 'L': {
      const auto n = reader.number();
      if (!n || *n < 1 || *n > 64) return false;
      state.length = *n;
      return true;
    }
    case 'T': {
      const auto n = reader.number();
      if (!n || *n < 32 || *n > 255) return false;
      state.tempo = *n;
      return true;
    }
    case 'P': {
      const auto n = reader.number();
      if (!n || *n > 64) return false;
      const int dots = reader.dots();
      if (*n > 0) addRest(parts, noteValue(state.tempo, *n, dots));
      return true;
    }
    case 'N': {
      const auto n = reader.number();
      if (!n || *n > 84) return false;
      const int value = noteValue(state.tempo, state.length, 0);
      if (*n == 0) {
        addRest(parts, value);
      } else {
        addNote(parts, noteHertz((*n - 1) / 12, (*n - 1) % 12), value, state.articulation);
      }
      return true;
    }
    case 'M':
      switch (reader.take()) {
        case 'N':
          state.articulation = Articulation::Normal;
          return true;
        case 'L':
          state.articulation = Articulation::Legato;
          return true;
        case 'S':
          state.articulation = Articulation::Staccato;
          return true;
        case 'F':
          state.foreground = true;
          return true;
        case 'B':
          state.foreground = false;
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

}  // namespace

std::optional<std::vector<TonePart>> parseTune(TuneString tune, TuneState& state) {
  TuneReader reader(tune);
  TuneState working = state;
  std::vector<TonePart> parts;
  while (!reader.atEnd()) {
    if (!parseCommand(reader, working, parts)) return std::nullopt;
  }
  state = working;
  return parts;
}

int noteHertz(int octave, int semitone) {
  const int top = kOctaveSixHertz[static_cast<std::size_t>(semitone)];
  const int shift = kTopOctave - octave;
  if (shift == 0) return top;
  return (top + (1 << (shift - 1))) >> shift;
}

Nanos ticksToNanos(std::int64_t ticks) {
  // Split so the product never overflows: whole seconds' worth of units, then the remainder rounded up.
  constexpr std::int64_t kNanosPerUnitSecond = kTickUnits * 1000000000;
  const std::int64_t whole = ticks / kTickUnitsPerSecond;
  const std::int64_t rest = ticks % kTickUnitsPerSecond;
  return Nanos{whole * kNanosPerUnitSecond +
               (rest * kNanosPerUnitSecond + kTickUnitsPerSecond - 1) / kTickUnitsPerSecond};
}

std::int64_t totalTicks(std::span<const TonePart> parts) {
  std::int64_t sum = 0;
  for (const auto& part : parts) sum += part.ticks;
  return sum;
}

bool TunePlayer::play(TuneString tune) {
  auto parts = parseTune(tune, state_);
  if (!parts) return false;
  if (state_.foreground) {
    playForeground(*parts);
  } else {
    queueBackground(*parts);
  }
  return true;
}

Nanos TunePlayer::startMoment() {
  const Nanos now = clock_.now();
  while (!queuedEnds_.empty() && queuedEnds_.front() <= now) queuedEnds_.pop_front();
  return queuedEnds_.empty() ? now : std::max(now, queuedEnds_.back());
}

void TunePlayer::playForeground(const std::vector<TonePart>& parts) {
  // The schedule runs on the clock from the start, whether the sink is real, swallows everything at once, or
  // is missing: the program is held exactly as long as the tune lasts.
  // The hold on the clock comes first (keys typed meanwhile are read there), then what the device has left.
  const Nanos start = startMoment();
  if (sink_ && !parts.empty()) sink_->play(parts);
  clock_.sleepUntil(start + ticksToNanos(totalTicks(parts)));
  if (sink_ && !parts.empty()) sink_->drain();
  queuedEnds_.clear();
}

void TunePlayer::queueBackground(const std::vector<TonePart>& parts) {
  const Nanos start = startMoment();
  if (sink_ && !parts.empty()) sink_->play(parts);
  std::int64_t ticks = 0;
  for (const auto& part : parts) {
    if (queuedEnds_.size() >= kQueueCapacity) {
      // The queue is full: wait until its oldest part has ended.
      clock_.sleepUntil(queuedEnds_.front());
      queuedEnds_.pop_front();
    }
    ticks += part.ticks;
    queuedEnds_.push_back(start + ticksToNanos(ticks));
  }
}

}  // namespace con
