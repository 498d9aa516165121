// The song model, its XM writer, its tracker-style text view and the
// vocabulary the score is written in.
#include "tools/music/song.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

// Turns note-name text into pattern cells and serializes a finished song as extended-module bytes.
// Phrase, Steps, Chord, Arpeggio and VolumeRamp write into a Pattern through the bounds-checked
// At, so running off the grid throws instead of spilling into a neighbouring row. They edit cells
// in place with no rollback: an exception midway leaves the earlier cells written. WriteXm then
// checks the whole song before it emits a byte, packs the patterns and appends the instruments
// with silent sample data. PatternText reads the same cells back as text.
Pattern::Pattern(std::string patternName, int rowCount)
    : name(std::move(patternName)), rows(rowCount), cells(size_t(rowCount) * kSongChannels) {
  if (rowCount < 1 || rowCount > 256) throw std::invalid_argument("pattern rows must be 1..256");
}

// Delegates to the const overload so both share one bounds check. Casting const away is sound
// because this overload is only callable on a non-const Pattern.
Cell& Pattern::At(int row, int channel) {
  return const_cast<Cell&>(static_cast<const Pattern&>(*this).At(row, channel));
}

const Cell& Pattern::At(int row, int channel) const {
  if (row < 0 || row >= rows || channel < 0 || channel >= kSongChannels) {
    throw std::out_of_range("pattern \"" + name + "\": no cell at row " + std::to_string(row) + ", channel " +
                            std::to_string(channel));
  }
  // Row-major index: row 2, channel 3 is cell 2 * 12 + 3 = 27. WriteXm walks the cells linearly
  // and depends on this order.
  return cells[size_t(row) * kSongChannels + channel];
}

// --- XM writer ---

namespace {

// Grows a byte buffer in little-endian order, whatever the host's byte order. Values are cut to
// the field width without a check, so callers must keep them in range.
class ByteWriter {
 public:
  void U8(int value) { bytes.push_back(uint8_t(value)); }
  void U16(int value) {
    U8(value & 0xFF);
    U8((value >> 8) & 0xFF);
  }
  void U32(uint32_t value) {
    U16(int(value & 0xFFFF));
    U16(int(value >> 16));
  }
  // Writes exactly `width` bytes: longer text is cut, shorter text is padded with zeros. Text that
  // fills the field gets no terminator.
  void Text(const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) U8(i < text.size() ? text[i] : 0);
  }
  void Zeros(size_t count) { bytes.insert(bytes.end(), count, 0); }

  std::vector<uint8_t> bytes;
};

// The size counts its own four bytes: 4 + 8 two-byte fields + the 256-byte order table = 276.
// Adding a field in WriteXm means changing this too.
constexpr int kHeaderSize = 276;            // header size field and what follows it
constexpr int kInstrumentHeaderSize = 263;  // the common instrument header length
constexpr int kSampleHeaderSize = 40;
constexpr int kMaxEnvelopePoints = 12;
constexpr int kSample16Bit = 0x10;
constexpr int kLoopForward = 1;

// Packs one cell: a mask byte and the fields present, or all five bytes
// when every field is present (which is as short).
void PackCell(ByteWriter& out, const Cell& cell) {
  uint8_t fields[5] = {cell.note, cell.instrument, cell.volume, cell.effect, cell.parameter};
  int mask = 0;
  for (int i = 0; i < 5; ++i) {
    // Bit i stands for field i in the order note, instrument, volume, effect, parameter. A zero
    // field is left out, which loses nothing because a reader takes absent fields as zero.
    if (fields[i]) mask |= 1 << i;
  }
  // The unmasked form works because its first byte is the note, at most 97, so the high bit that
  // marks a mask byte stays clear.
  if (mask == 0x1F) {
    for (uint8_t field : fields) out.U8(field);
    return;
  }
  // An empty cell becomes the single byte 0x80. A note with instrument and volume gets mask 0x87
  // and takes four bytes instead of five.
  out.U8(0x80 | mask);
  for (int i = 0; i < 5; ++i) {
    if (fields[i]) out.U8(fields[i]);
  }
}

void WriteEnvelopePoints(ByteWriter& out, const Envelope& envelope) {
  if (envelope.points.size() > size_t(kMaxEnvelopePoints)) {
    throw std::invalid_argument("an envelope holds at most 12 points");
  }
  // The table has a fixed size, so all 12 slots are written and unused ones are zero. The real
  // point count is stored separately by WriteInstrument.
  for (int i = 0; i < kMaxEnvelopePoints; ++i) {
    bool used = i < int(envelope.points.size());
    out.U16(used ? envelope.points[i].first : 0);
    out.U16(used ? envelope.points[i].second : 0);
  }
}

int EnvelopeType(const Envelope& envelope) {
  if (envelope.points.size() < 2) return 0;
  // Bit 0 enables the envelope, bit 1 the sustain point, bit 2 the loop. A sustained envelope
  // without a loop gives 1 | 2 = 3; fewer than two points leave it disabled.
  return 1 | (envelope.sustain >= 0 ? 2 : 0) | (envelope.loopStart >= 0 ? 4 : 0);
}

// Emits the instrument header, one sample header and the sample data back to back. The field order
// and widths are the file format, so nothing here can be reordered.
void WriteInstrument(ByteWriter& out, const Instrument& instrument) {
  out.U32(kInstrumentHeaderSize);
  out.Text(instrument.name, 22);
  out.U8(0);   // type
  out.U16(1);  // one sample, even for the empty instrument
  out.U32(kSampleHeaderSize);
  out.Zeros(96);  // every note plays sample 0
  WriteEnvelopePoints(out, instrument.volumeEnvelope);
  WriteEnvelopePoints(out, instrument.panningEnvelope);
  out.U8(int(instrument.volumeEnvelope.points.size()));
  out.U8(int(instrument.panningEnvelope.points.size()));
  for (const Envelope* envelope : {&instrument.volumeEnvelope, &instrument.panningEnvelope}) {
    // An index of -1 is stored as 0, which would also be a valid point; the type flags below tell
    // the two apart.
    out.U8(std::max(envelope->sustain, 0));
    out.U8(std::max(envelope->loopStart, 0));
    out.U8(std::max(envelope->loopEnd, 0));
  }
  out.U8(EnvelopeType(instrument.volumeEnvelope));
  out.U8(EnvelopeType(instrument.panningEnvelope));
  out.U8(instrument.vibratoType);
  out.U8(instrument.vibratoSweep);
  out.U8(instrument.vibratoDepth);
  out.U8(instrument.vibratoRate);
  out.U16(instrument.fadeout);
  // 241 is the number of bytes written since the size field, so this pads the header to 263. A
  // field added above must be subtracted here.
  out.Zeros(kInstrumentHeaderSize - 241);  // reserved

  // The sample header counts bytes while Instrument counts samples, hence the factor 2 for 16-bit
  // data. A patchLength of 2 is 1024 samples, or 2048 bytes; the loop bounds scale the same way.
  uint32_t bytes = uint32_t(instrument.SampleCount()) * 2;
  bool looped = instrument.loopLength > 0;
  out.U32(bytes);
  out.U32(looped ? uint32_t(instrument.loopStart) * 2 : 0);
  out.U32(looped ? uint32_t(instrument.loopLength) * 2 : 0);
  out.U8(instrument.volume);
  // Masking keeps the two's complement byte of a signed value: -1 is stored as 0xFF. relativeNote
  // is handled alike.
  out.U8(instrument.finetune & 0xFF);
  out.U8(kSample16Bit | (looped ? kLoopForward : 0));
  out.U8(instrument.panning);
  out.U8(instrument.relativeNote & 0xFF);
  out.U8(0);  // reserved (0xAD would mean ADPCM data)
  out.Text(instrument.name, 22);
  out.Zeros(bytes);  // the synthesizer fills these at precalc
}

}  // namespace

std::vector<uint8_t> WriteXm(const Song& song) {
  if (song.orders.empty() || song.orders.size() > 256) {
    throw std::invalid_argument("a song has 1..256 orders");
  }
  for (const Pattern& pattern : song.patterns) {
    for (const Cell& cell : pattern.cells) {
      // The last case lets cells without an effect through. Effect 0 with a nonzero parameter is
      // refused, since in XM that is an arpeggio.
      bool allowed = cell.effect == kEffectPortaUp || cell.effect == kEffectPortaDown ||
                     cell.effect == kEffectSampleOffset || (cell.effect == 0 && cell.parameter == 0);
      if (!allowed)
        throw std::invalid_argument("pattern \"" + pattern.name +
                                    "\" uses an effect other than 1xx, 2xx, 9xx");
    }
  }
  ByteWriter out;
  out.Text("Extended Module: ", 17);
  out.Text(song.name, 20);
  out.U8(0x1A);
  out.Text(song.trackerName, 20);
  out.U16(0x0104);
  out.U32(kHeaderSize);
  out.U16(int(song.orders.size()));
  out.U16(song.restart);
  out.U16(kSongChannels);
  out.U16(int(song.patterns.size()));
  out.U16(int(song.instruments.size()));
  out.U16(1);  // linear frequency table
  out.U16(song.speed);
  out.U16(song.bpm);
  // The order table takes 256 bytes however long the song is; the order count written above says
  // how many entries are real.
  for (int i = 0; i < 256; ++i) out.U8(i < int(song.orders.size()) ? song.orders[i] : 0);

  for (const Pattern& pattern : song.patterns) {
    // Packed into its own buffer first, because the pattern header in front of the data has to
    // state the packed size.
    ByteWriter packed;
    for (const Cell& cell : pattern.cells) PackCell(packed, cell);
    // A pattern as its constructor sizes it stays far below this limit: 256 rows * 12 channels * 5
    // bytes = 15360.
    if (packed.bytes.size() > 0xFFFF) throw std::invalid_argument("pattern too large to pack");
    // Pattern header length, counting itself: 4 + 1 for the packing type + 2 for the rows + 2 for
    // the packed size.
    out.U32(9);
    out.U8(0);
    out.U16(pattern.rows);
    out.U16(int(packed.bytes.size()));
    out.bytes.insert(out.bytes.end(), packed.bytes.begin(), packed.bytes.end());
  }
  for (const Instrument& instrument : song.instruments) WriteInstrument(out, instrument);
  return out.bytes;
}

// --- Text view ---

namespace {

std::string NoteText(uint8_t note) {
  static const char* kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
  if (note == 0) return "...";
  if (note == kKeyOff) return "===";
  // Note bytes start at 1 for C-0, so 58 gives index 57: 57 % 12 = 9 is "A-" and 57 / 12 = 4 is
  // the octave.
  int index = note - 1;
  return std::string(kNames[index % 12]) + char('0' + index / 12);
}

std::string Hex2(int value) {
  static const char* kDigits = "0123456789ABCDEF";
  return {kDigits[(value >> 4) & 15], kDigits[value & 15]};
}

}  // namespace

std::string PatternText(const Pattern& pattern) {
  std::ostringstream text;
  text << "pattern \"" << pattern.name << "\", " << pattern.rows << " rows\n";
  for (int row = 0; row < pattern.rows; ++row) {
    text << Hex2(row);
    for (int channel = 0; channel < kSongChannels; ++channel) {
      const Cell& cell = pattern.At(row, channel);
      // The volume column shows the raw byte, not the volume: full volume 64 appears as 50, which
      // is 0x10 + 64 in hex.
      text << " |" << NoteText(cell.note) << ' ' << (cell.instrument ? Hex2(cell.instrument) : "..") << ' '
           << (cell.volume ? Hex2(cell.volume) : "..") << ' '
           << (cell.effect || cell.parameter
                   ? std::string(1, "0123456789ABCDEF"[cell.effect & 15]) + Hex2(cell.parameter)
                   : "...");
    }
    text << '\n';
  }
  return text.str();
}

// --- Vocabulary ---

namespace {

[[noreturn]] void Bad(const std::string& what, const std::string& text) {
  throw std::invalid_argument(what + ": \"" + text + "\"");
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Parses a note name at `text`[pos...]; advances pos past it.
uint8_t ParseNote(const std::string& text, size_t& pos) {
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  if (pos >= text.size()) Bad("note name expected", text);
  char letter = char(std::tolower(static_cast<unsigned char>(text[pos])));
  if (letter < 'a' || letter > 'g') Bad("note name expected", text);
  int semitone = kSemitone[letter - 'a'];
  ++pos;
  if (pos < text.size() && (text[pos] == '#' || text[pos] == '-')) {
    semitone += text[pos] == '#' ? 1 : 0;
    ++pos;
  } else if (pos + 1 < text.size() && text[pos] == 'b' &&
             std::isdigit(static_cast<unsigned char>(text[pos + 1]))) {
    semitone -= 1;
    ++pos;
  }
  if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos]))) {
    Bad("octave digit expected", text);
  }
  int octave = text[pos++] - '0';
  int index = octave * 12 + semitone;
  // Tested after the accidental is applied, since that can cross an octave: "cb4" is a valid B-3,
  // but "cb0" falls to -1 and is rejected.
  if (index < 0 || index > 95) Bad("note out of range", text);
  return uint8_t(index + 1);
}

int ParseNumber(const std::string& text, size_t& pos) {
  size_t start = pos;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
  if (start == pos) Bad("number expected", text);
  return std::stoi(text.substr(start, pos - start));
}

void CheckRange(int value, int low, int high, const std::string& text) {
  if (value < low || value > high) Bad("value out of range", text);
}

void SetVolume(Cell& cell, int volume) {
  // Volume 0 becomes 0x10, not 0, so an explicit silence differs from an empty volume column and
  // survives PackCell.
  cell.volume = uint8_t(0x10 + std::clamp(volume, 0, 64));
}

}  // namespace

uint8_t NoteByte(const std::string& name) {
  size_t pos = 0;
  uint8_t note = ParseNote(name, pos);
  // Rejects leftovers such as the second digit of "a10", which ParseNote does not consume.
  if (pos != name.size()) Bad("not a note name", name);
  return note;
}

// Walks the words with a running row. From row 0, "/2 e5 . a5:4" puts notes at rows 0 and 4 and
// returns 8; a ":n" length applies to its own word, while a "/n" step lasts until the next one.
int Phrase(Pattern& pattern, int channel, int instrument, int row, const std::string& text, int volume) {
  int step = 1;
  for (const std::string& word : Words(text)) {
    if (word == "|") continue;
    size_t pos = 0;
    if (word[0] == '/') {
      ++pos;
      step = ParseNumber(word, pos);
      if (pos != word.size() || step < 1) Bad("bad step", word);
      continue;
    }
    Cell cell;
    bool rest = word[0] == '.';
    if (rest) {
      ++pos;
    } else if (word[0] == '^') {
      cell.note = kKeyOff;
      ++pos;
    } else {
      cell.note = ParseNote(word, pos);
      cell.instrument = uint8_t(instrument);
      SetVolume(cell, volume);
    }
    int length = step;
    while (pos < word.size()) {
      if (word[pos++] != ':') Bad("unknown suffix", word);
      length = ParseNumber(word, pos);
      CheckRange(length, 1, 256, word);
    }
    // Replaces the whole cell, so an effect set earlier on that row is lost; add effects after the
    // phrase. A rest leaves the existing cell untouched, and may therefore extend past the last
    // row without an exception.
    if (!rest) pattern.At(row, channel) = cell;
    row += length;
  }
  return row;
}

void Steps(Pattern& pattern, int channel, int instrument, uint8_t note, const std::string& steps, int volume,
           int row) {
  for (char step : steps) {
    if (step == ' ' || step == '|') continue;
    int share = 0;  // quarters of the volume
    switch (step) {
      case 'X':
        share = 4;
        break;
      case 'x':
        share = 3;
        break;
      case 'o':
        share = 2;
        break;
      case ',':
        share = 1;
        break;
      case '.':
        break;
      default:
        Bad("unknown drum step", steps);
    }
    if (share) {
      Cell& cell = pattern.At(row, channel);
      cell.note = note;
      cell.instrument = uint8_t(instrument);
      // Adding 2 before dividing by 4 rounds to nearest: 'x' at volume 50 gives (150 + 2) / 4 =
      // 38.
      SetVolume(cell, (volume * share + 2) / 4);
    }
    ++row;
  }
}

void Chord(Pattern& pattern, int firstChannel, int instrument, int row, const std::string& notes, int volume,
           int transpose) {
  int channel = firstChannel;
  for (const std::string& name : Words(notes)) {
    Cell& cell = pattern.At(row, channel++);
    int note = NoteByte(name) + transpose;
    // Checked again because the transposition comes after NoteByte's own check; 97 would otherwise
    // turn into a key-off and 0 into no note.
    if (note < 1 || note > 96) Bad("transposed note out of range", notes);
    cell.note = uint8_t(note);
    cell.instrument = uint8_t(instrument);
    SetVolume(cell, volume);
  }
}

void Arpeggio(Pattern& pattern, int channel, int instrument, int row, int rows, const std::string& notes,
              const std::string& sequence, int step, int volume) {
  std::vector<std::string> names = Words(notes);
  if (sequence.empty() || step < 1) Bad("empty arpeggio", sequence);
  // Places a note at every multiple of `step` below `rows`: 16 rows at step 3 give six notes, at
  // offsets 0, 3, 6, 9, 12 and 15. The sequence advances per note, not per row.
  for (int k = 0; k * step < rows; ++k) {
    int index = sequence[k % sequence.size()] - '0';
    if (index < 0 || index >= int(names.size())) Bad("arpeggio index out of range", sequence);
    Cell& cell = pattern.At(row + k * step, channel);
    cell.note = NoteByte(names[index]);
    cell.instrument = uint8_t(instrument);
    SetVolume(cell, volume);
  }
}

void VolumeRamp(Pattern& pattern, int channel, int fromRow, int toRow, int fromVolume, int toVolume,
                int step) {
  // Measured to the last row inside the range, so a step of 1 lands on toVolume there: over rows 0
  // to 16, 64 to 0 gives 43 at row 5 and 0 at row 15. The minimum of 1 avoids dividing by zero on
  // a one-row range.
  int span = std::max(1, toRow - 1 - fromRow);
  for (int row = fromRow; row < toRow; row += std::max(step, 1)) {
    Cell& cell = pattern.At(row, channel);
    // Skips key-offs as well as notes. Place the notes before the ramp, or it cannot see which
    // rows to leave alone.
    if (cell.note) continue;
    SetVolume(cell, fromVolume + (toVolume - fromVolume) * (row - fromRow) / span);
  }
}
