// Small XM modules written in memory for the player's tests, its benchmark
// and its fuzz target: channels, patterns of cells (note, instrument,
// volume byte, effect, parameter per row), instruments with samples and
// envelopes. The bytes are a regular XM file; fields can be patched at the
// offsets the layout reports to make damaged ones.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// A field of 0 counts as absent when BuildXm packs the cell.
struct XmTestCell {
  uint8_t note = 0, instrument = 0, volume = 0, effect = 0, param = 0;
};

struct XmTestPattern {
  int rows = 64;
  int channels = 0;
  bool packedEmpty = false;  // written with a packed size of 0 (no cells)
  std::vector<XmTestCell> cells;  // row-major

  // With 4 channels, row 2 and channel 1 give index 9. Neither argument is range-checked.
  XmTestCell& At(int row, int channel) { return cells[row * channels + channel]; }
};

struct XmTestEnvelope {
  std::vector<std::pair<uint16_t, uint16_t>> points;  // (tick, value)
  uint8_t sustain = 0, loopStart = 0, loopEnd = 0;
  uint8_t type = 0;  // 1 on, 2 sustain, 4 loop
};

// Lengths and loop positions are counted in samples here and turned into bytes by BuildXm. A
// non-empty rawData replaces data altogether, and rawLength then supplies the length field.
struct XmTestSample {
  std::vector<int16_t> data;  // 8-bit samples keep the high byte
  bool sixteenBit = true;
  uint8_t loopType = 0;  // 0 none, 1 forward, 2 ping-pong
  uint32_t loopStart = 0, loopLength = 0;  // samples
  uint8_t volume = 64;
  int8_t finetune = 0;
  uint8_t panning = 128;
  int8_t relativeNote = 0;
  uint8_t reserved = 0;            // 0xAD with rawData: 4-bit ADPCM
  std::vector<uint8_t> rawData;    // written as-is instead of delta coding data
  uint32_t rawLength = 0;          // the header's length field with rawData (bytes)
};

// noteSample maps a note, counted from 0, to an index in samples; the zero default sends the whole
// range to the first sample.
struct XmTestInstrument {
  std::vector<XmTestSample> samples;
  uint8_t noteSample[96] = {};
  XmTestEnvelope volume, panning;
  uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
  uint16_t fadeout = 0;
};

struct XmTestModule {
  int channels = 2;
  int speed = 6;
  int bpm = 125;
  int restart = 0;
  bool linear = true;
  std::vector<uint8_t> orders = {0};
  std::vector<XmTestPattern> patterns;
  std::vector<XmTestInstrument> instruments;

  // The pattern copies the module's channel count at this moment, so set channels before adding
  // patterns. The returned reference points into the vector and can dangle after the next
  // AddPattern.
  XmTestPattern& AddPattern(int rows = 64) {
    XmTestPattern p;
    p.rows = rows;
    p.channels = channels;
    p.cells.resize(static_cast<size_t>(rows) * channels);
    patterns.push_back(p);
    return patterns.back();
  }
  XmTestCell& At(int pattern, int row, int channel) { return patterns[pattern].At(row, channel); }
};

// Byte offsets of the headers in the written module.
struct XmTestLayout {
  std::vector<size_t> patternHeaders;
  std::vector<size_t> instrumentHeaders;
  std::vector<std::vector<size_t>> sampleHeaders;  // per instrument
};

// A one-sample instrument that plays its sample on every note.
inline XmTestInstrument SingleSampleInstrument(const XmTestSample& sample) {
  XmTestInstrument instrument;
  instrument.samples.push_back(sample);
  return instrument;
}

// A 16-bit sample of `length` values of a square wave (period 32 samples).
inline XmTestSample SquareSample(int length, int16_t amplitude = 16384, uint8_t loopType = 1) {
  XmTestSample s;
  s.data.resize(length);
  // i / 16 is even for samples 0 to 15 and odd for 16 to 31, giving 16 high values and then 16 low
  // ones.
  for (int i = 0; i < length; ++i) s.data[i] = (i / 16) % 2 ? static_cast<int16_t>(-amplitude) : amplitude;
  s.loopType = loopType;
  s.loopStart = 0;
  s.loopLength = loopType ? static_cast<uint32_t>(length) : 0;
  return s;
}

namespace xm_builder_detail {

inline void Put8(std::vector<uint8_t>& out, unsigned v) { out.push_back(static_cast<uint8_t>(v)); }
// Low byte first, as XM stores its numbers: 0x0104 is written as 04 01.
inline void Put16(std::vector<uint8_t>& out, unsigned v) {
  Put8(out, v & 0xFF);
  Put8(out, (v >> 8) & 0xFF);
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// Writes exactly size bytes, cutting longer text and filling the rest with zeros, so that the
// fields after it keep their offsets.
inline void PutText(std::vector<uint8_t>& out, const char* text, size_t size) {
  for (size_t i = 0; i < size; ++i) Put8(out, i < std::strlen(text) ? static_cast<uint8_t>(text[i]) : 0);
}
// The table has a fixed 12 slots of 4 bytes, 48 bytes in all; unused slots are zero and the point
// count is written separately.
inline void PutEnvelopePoints(std::vector<uint8_t>& out, const XmTestEnvelope& e) {
  for (size_t i = 0; i < 12; ++i) {
    Put16(out, i < e.points.size() ? e.points[i].first : 0);
    Put16(out, i < e.points.size() ? e.points[i].second : 0);
  }
}

}  // namespace xm_builder_detail

// Appends the parts in file order: module header, patterns, then the instruments with their
// samples. Values are not validated, so a test can describe an odd module directly.
inline std::vector<uint8_t> BuildXm(const XmTestModule& m, XmTestLayout* layout = nullptr) {
  using namespace xm_builder_detail;
  std::vector<uint8_t> out;
  XmTestLayout where;
  PutText(out, "Extended Module: ", 17);
  PutText(out, "test module", 20);
  Put8(out, 0x1A);
  PutText(out, "veltrane tests", 20);
  Put16(out, 0x0104);
  // The header size counts from this field itself: 4 bytes here, eight 16-bit fields and the
  // 256-byte order table make 276.
  Put32(out, 276);
  Put16(out, static_cast<unsigned>(m.orders.size()));
  Put16(out, static_cast<unsigned>(m.restart));
  Put16(out, static_cast<unsigned>(m.channels));
  Put16(out, static_cast<unsigned>(m.patterns.size()));
  Put16(out, static_cast<unsigned>(m.instruments.size()));
  Put16(out, m.linear ? 1 : 0);
  Put16(out, static_cast<unsigned>(m.speed));
  Put16(out, static_cast<unsigned>(m.bpm));
  // The order table takes 256 bytes however many orders are in use; the count written above tells
  // how many are.
  for (size_t i = 0; i < 256; ++i) Put8(out, i < m.orders.size() ? m.orders[i] : 0);

  for (const XmTestPattern& p : m.patterns) {
    where.patternHeaders.push_back(out.size());
    std::vector<uint8_t> packed;
    if (!p.packedEmpty) {
      for (const XmTestCell& c : p.cells) {
        const uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effect, c.param};
        // Bit 7 marks a packed cell and bits 0 to 4 tell which fields follow. Note 49 with
        // instrument 1 and nothing else becomes 83 31 01 in hex; an empty cell is the single byte
        // 80.
        uint8_t mask = 0x80;
        for (int f = 0; f < 5; ++f)
          if (fields[f]) mask |= static_cast<uint8_t>(1 << f);
        // 0x9F means that all five fields are present. The cell then starts with its note, and a
        // reader knows it from a mask because bit 7 is clear, so notes must stay below 0x80.
        if (mask == 0x9F) {
          for (uint8_t f : fields) packed.push_back(f);  // all five: no mask byte
          continue;
        }
        packed.push_back(mask);
        for (int f = 0; f < 5; ++f)
          if (fields[f]) packed.push_back(fields[f]);
      }
    }
    // The pattern header is 9 bytes: this length, the packing type, the row count and the packed
    // size (4 + 1 + 2 + 2). The packed size has 16 bits, so the cells must pack into 65535 bytes.
    Put32(out, 9);
    Put8(out, 0);
    Put16(out, static_cast<unsigned>(p.rows));
    Put16(out, static_cast<unsigned>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
  }

  for (const XmTestInstrument& ins : m.instruments) {
    where.instrumentHeaders.push_back(out.size());
    where.sampleHeaders.emplace_back();
    // The full 263-byte header is written even for an instrument without samples.
    Put32(out, 263);
    PutText(out, "instrument", 22);
    Put8(out, 0);
    Put16(out, static_cast<unsigned>(ins.samples.size()));
    // The size of one sample header as written below: three 32-bit fields, six single bytes and a
    // 22-byte name.
    Put32(out, 40);
    for (uint8_t s : ins.noteSample) Put8(out, s);
    PutEnvelopePoints(out, ins.volume);
    PutEnvelopePoints(out, ins.panning);
    Put8(out, static_cast<unsigned>(ins.volume.points.size()));
    Put8(out, static_cast<unsigned>(ins.panning.points.size()));
    for (const XmTestEnvelope* e : {&ins.volume, &ins.panning}) {
      Put8(out, e->sustain);
      Put8(out, e->loopStart);
      Put8(out, e->loopEnd);
    }
    Put8(out, ins.volume.type);
    Put8(out, ins.panning.type);
    Put8(out, ins.vibratoType);
    Put8(out, ins.vibratoSweep);
    Put8(out, ins.vibratoDepth);
    Put8(out, ins.vibratoRate);
    Put16(out, ins.fadeout);
    PutText(out, "", 22);  // reserved, to the header size of 263

    // XM keeps the sample headers of an instrument together ahead of their data, hence two passes
    // over the samples.
    for (const XmTestSample& s : ins.samples) {
      where.sampleHeaders.back().push_back(out.size());
      // Turns sample counts into bytes: a loop start of 50 stays 50 for 8-bit data and becomes 100
      // for 16-bit.
      const uint32_t unit = s.sixteenBit ? 2 : 1;
      // rawLength is written unchecked against rawData, so the two can differ: the fuzz seed with
      // ADPCM data declares 64 and stores 48 bytes.
      Put32(out, s.rawData.empty() ? static_cast<uint32_t>(s.data.size()) * unit : s.rawLength);
      Put32(out, s.loopStart * unit);
      Put32(out, s.loopLength * unit);
      Put8(out, s.volume);
      Put8(out, static_cast<uint8_t>(s.finetune));
      // The loop type sits in the low bits and 0x10 marks 16-bit data, so a 16-bit ping-pong
      // sample gets 0x12.
      Put8(out, static_cast<unsigned>(s.loopType | (s.sixteenBit ? 0x10 : 0)));
      Put8(out, s.panning);
      Put8(out, static_cast<uint8_t>(s.relativeNote));
      Put8(out, s.reserved);
      PutText(out, "sample", 22);
    }
    for (const XmTestSample& s : ins.samples) {
      if (!s.rawData.empty()) {
        out.insert(out.end(), s.rawData.begin(), s.rawData.end());
        continue;
      }
      // Samples are stored as differences, starting again from 0 for each one.
      int previous = 0;
      for (int16_t v : s.data) {
        const int value = s.sixteenBit ? v : v >> 8;
        // A difference may exceed the sample width and is cut to it below; the reader's sum wraps
        // back. From 20000 to -20000 the difference -40000 is stored as 25536, and 20000 + 25536
        // wraps to -20000 in 16 bits.
        const int delta = value - previous;
        previous = value;
        if (s.sixteenBit) Put16(out, static_cast<unsigned>(delta) & 0xFFFF);
        else Put8(out, static_cast<unsigned>(delta) & 0xFF);
      }
    }
  }
  if (layout) *layout = where;
  return out;
}

// Overwrites two bytes in place without changing the length. The offset usually comes from
// XmTestLayout plus a field's position in that header, and offset + 1 must lie inside the vector.
inline void PatchU16(std::vector<uint8_t>& bytes, size_t offset, unsigned value) {
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}
inline void PatchU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  PatchU16(bytes, offset, value & 0xFFFF);
  PatchU16(bytes, offset + 2, value >> 16);
}
