// The script interpreter and the opcode table.
#include "texgen/interpreter.h"

#include "texgen/operations.h"

namespace {

using OperationFn = void (*)(TexGenState& g, const uint8_t* operands);

struct OpcodeRow {
  const char* name;
  uint8_t length;        // record length, opcode included (Stamp: the header only)
  uint8_t bufferMask;    // bit k: operand k names a work buffer (0..3)
  uint8_t channelMask;   // bit k: operand k names a channel (0..2)
  OperationFn run;
};

constexpr int kStampHeaderLength = 11;

// Operand unpacking for each operation; o[0] is the byte after the opcode.
void RunSines(TexGenState& g, const uint8_t* o) { Sines(g, o[0], o[1], o[2], o[3], o[4], o[5]); }
void RunBlobs(TexGenState& g, const uint8_t* o) { Blobs(g, o[0], o[1], o[2], o[3], o[4], o[5]); }
void RunLatticeNoise(TexGenState& g, const uint8_t* o) { LatticeNoise(g, o[0], o[1], o[2], o[3]); }
void RunFractalNoise(TexGenState& g, const uint8_t* o) { FractalNoise(g, o[0], o[1], o[2], o[3]); }
void RunRadialGradient(TexGenState& g, const uint8_t* o) { RadialGradient(g, o[0], o[1], o[2]); }
void RunClear(TexGenState& g, const uint8_t* o) { Clear(g, o[0]); }
void RunMultiply(TexGenState& g, const uint8_t* o) { Multiply(g, o[0], o[1]); }
void RunAdd(TexGenState& g, const uint8_t* o) { Add(g, o[0], o[1]); }
void RunLighten(TexGenState& g, const uint8_t* o) { Lighten(g, o[0], o[1]); }
void RunCopy(TexGenState& g, const uint8_t* o) { Copy(g, o[0], o[1]); }
void RunBlend(TexGenState& g, const uint8_t* o) { Blend(g, o[0], o[1], o[2]); }
void RunMask(TexGenState& g, const uint8_t* o) { Mask(g, o[0], o[1], o[2]); }
void RunShift(TexGenState& g, const uint8_t* o) { Shift(g, o[0], o[1], o[2]); }
void RunWave(TexGenState& g, const uint8_t* o) { Wave(g, o[0], o[1], o[2], o[3], o[4]); }
void RunDisplace(TexGenState& g, const uint8_t* o) { Displace(g, o[0], o[1], o[2], o[3], o[4], o[5], o[6]); }
void RunInvert(TexGenState& g, const uint8_t* o) { Invert(g, o[0]); }
void RunBrightness(TexGenState& g, const uint8_t* o) { Brightness(g, o[0], o[1]); }
void RunScaleChannels(TexGenState& g, const uint8_t* o) { ScaleChannels(g, o[0], o[1], o[2], o[3]); }
void RunThreshold(TexGenState& g, const uint8_t* o) { Threshold(g, o[0], o[1]); }
void RunGrey(TexGenState& g, const uint8_t* o) { Grey(g, o[0]); }
void RunBlur(TexGenState& g, const uint8_t* o) { Blur(g, o[0], o[1], o[2]); }
void RunEmboss(TexGenState& g, const uint8_t* o) { Emboss(g, o[0]); }
void RunTile(TexGenState& g, const uint8_t* o) { Tile(g, o[0], o[1]); }
void RunStamp(TexGenState& g, const uint8_t* o) {
  Stamp(g, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o + 10);  // the bitmap follows the header
}
void RunSubtract(TexGenState& g, const uint8_t* o) { Subtract(g, o[0], o[1]); }
void RunNormalMap(TexGenState& g, const uint8_t* o) { NormalMap(g, o[0], o[1]); }
void RunZoom(TexGenState& g, const uint8_t* o) { Zoom(g, o[0]); }

// Indexed by opcode. The masks say which operands must name a buffer or a
// channel (bit k for operand k, counted from the byte after the opcode).
const OpcodeRow kOpcodes[kOpcodeCount] = {
    //        name              length              buffers  channels  run
    /*  0 */ {"Sines",          7,                  0b1,     0,        RunSines},
    /*  1 */ {"Blobs",          7,                  0b1,     0,        RunBlobs},
    /*  2 */ {"LatticeNoise",   5,                  0b1,     0,        RunLatticeNoise},
    /*  3 */ {"FractalNoise",   5,                  0b1,     0,        RunFractalNoise},
    /*  4 */ {"RadialGradient", 4,                  0b1,     0,        RunRadialGradient},
    /*  5 */ {"Clear",          2,                  0b1,     0,        RunClear},
    /*  6 */ {"Multiply",       3,                  0b11,    0,        RunMultiply},
    /*  7 */ {"Add",            3,                  0b11,    0,        RunAdd},
    /*  8 */ {"Lighten",        3,                  0b11,    0,        RunLighten},
    /*  9 */ {"Copy",           3,                  0b11,    0,        RunCopy},
    /* 10 */ {"Blend",          4,                  0b11,    0,        RunBlend},
    /* 11 */ {"Mask",           4,                  0b11,    0b100,    RunMask},
    /* 12 */ {"Shift",          4,                  0b1,     0,        RunShift},
    /* 13 */ {"Wave",           6,                  0b1,     0,        RunWave},
    /* 14 */ {"Displace",       8,                  0b111,   0b11000,  RunDisplace},
    /* 15 */ {"Invert",         2,                  0b1,     0,        RunInvert},
    /* 16 */ {"Brightness",     3,                  0b1,     0,        RunBrightness},
    /* 17 */ {"ScaleChannels",  5,                  0b1,     0,        RunScaleChannels},
    /* 18 */ {"Threshold",      3,                  0b1,     0,        RunThreshold},
    /* 19 */ {"Grey",           2,                  0b1,     0,        RunGrey},
    /* 20 */ {"Blur",           4,                  0b1,     0,        RunBlur},
    /* 21 */ {"Emboss",         2,                  0b1,     0,        RunEmboss},
    /* 22 */ {"Tile",           3,                  0b1,     0,        RunTile},
    /* 23 */ {"Stamp",          kStampHeaderLength, 0b1,     0,        RunStamp},
    /* 24 */ {"Subtract",       3,                  0b11,    0,        RunSubtract},
    /* 25 */ {"NormalMap",      3,                  0b1,     0,        RunNormalMap},
    /* 26 */ {"Zoom",           2,                  0,       0,        RunZoom},
};

constexpr int kOpStamp = 23;
constexpr int kOpZoom = 26;

}  // namespace

const char* OperationName(int opcode) { return opcode >= 0 && opcode < kOpcodeCount ? kOpcodes[opcode].name : nullptr; }

size_t RecordLength(const uint8_t* record, size_t available) {
  if (available == 0 || record[0] >= kOpcodeCount) return 0;
  const OpcodeRow& row = kOpcodes[record[0]];
  if (available < row.length) return 0;
  const uint8_t* operands = record + 1;
  for (int k = 0; k + 1 < row.length; ++k) {
    if ((row.bufferMask >> k & 1) && operands[k] >= kWorkBufferCount) return 0;
    if ((row.channelMask >> k & 1) && operands[k] > 2) return 0;
  }
  size_t length = row.length;
  if (record[0] == kOpZoom && operands[0] == 0) return 0;  // a factor of 0 would divide by zero
  if (record[0] == kOpStamp) {
    const size_t cells = static_cast<size_t>(operands[8]) * operands[9];  // width x height in 8 x 8 cells
    if (operands[7] == kStampOneBit)
      length += cells * 8;
    else if (operands[7] == kStampRgb)
      length += cells * 192;
    else
      return 0;
    if (available < length) return 0;
  }
  return length;
}

void RunTextureScript(TexGenState& state, const TextureScript& script) {
  // A script shorter than its header runs as an empty one of unchanged size.
  const int opCount = script.length >= 2 ? script.bytes[0] : 0;
  const uint32_t size = script.length >= 2 ? SizeForCode(script.bytes[1]) : 0;
  ResetWorkBuffers(state, size != 0 ? size : state.size);
  size_t at = 2;
  for (int i = 0; i < opCount; ++i) {
    const size_t length = RecordLength(script.bytes + at, script.length - at);
    // An unknown opcode (or a record that cannot be run safely) is never
    // stepped over, so it stops all further work of the script.
    if (length == 0) return;
    kOpcodes[script.bytes[at]].run(state, script.bytes + at + 1);
    at += length;
  }
}

void RunTextureScript(const TextureScript& script) { RunTextureScript(texGen, script); }
