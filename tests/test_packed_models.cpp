// The packed models: the committed data is exactly what the generators in
// tools/models write, and every block is sound (header and counts as its
// builder expects, indices in range, every vertex used, no flat triangles,
// consistent winding, closed where its builder's mirrors and welds close it).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "mesh/packed_models.h"
#include "tools/models/catalogue.h"

namespace {

struct CommittedBlock {
  const char* name;
  const PackedModelData* data;
};

const CommittedBlock kCommitted[] = {
    {"blob", &kBlobModelData},       {"car", &kCarModelData},         {"rim", &kRimElementModelData},
    {"figure", &kFigureModelData},   {"post", &kPostModelData},       {"hexring", &kHexRingModelData},
    {"jack", &kJackModelData},       {"rook", &kRookElementModelData}, {"crown", &kCrownSpikeModelData},
    {"cross", &kCrossQuarterModelData}, {"knight", &kKnightHalfModelData}, {"rail", &kRailModelData},
    {"claw", &kClawModelData},
};

std::string SourceTreePath(const std::string& relative) {
  const std::string here = __FILE__;  // .../tests/test_packed_models.cpp
  return here.substr(0, here.rfind("/tests/")) + "/" + relative;
}

TEST(PackedModels, CommittedDataMatchesTheGenerators) {
  ASSERT_EQ(std::size(kCommitted), ModelCatalogue().size());
  for (const CommittedBlock& block : kCommitted) {
    const ModelSpec* spec = FindModelSpec(block.name);
    ASSERT_NE(spec, nullptr) << block.name;
    std::vector<std::string> faults;
    const std::vector<uint8_t> generated = BuildPackedModel(*spec, &faults);
    const std::vector<uint8_t> committed(block.data->bytes, block.data->bytes + block.data->size);
    EXPECT_EQ(generated, committed) << block.name << " differs from its generator: run pack_models";
  }
  std::vector<std::string> faults;
  const std::string source = PackedModelsSource(&faults);
  std::ifstream file(SourceTreePath("mesh/packed_models.cpp"), std::ios::binary);
  ASSERT_TRUE(file) << "cannot read mesh/packed_models.cpp";
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(source, text.str()) << "mesh/packed_models.cpp is not what pack_models writes";
}

TEST(PackedModels, EveryCommittedBlockIsSound) {
  for (const CommittedBlock& block : kCommitted) {
    const ModelSpec* spec = FindModelSpec(block.name);
    ASSERT_NE(spec, nullptr) << block.name;
    DecodedModel decoded;
    std::string error;
    ASSERT_TRUE(DecodePackedModel(block.data->bytes, block.data->size, &decoded, &error)) << block.name << ": " << error;
    for (const std::string& fault : CheckPackedModel(*spec, decoded)) ADD_FAILURE() << fault;
  }
}

// The checks themselves, on small blocks that show each fault.
TEST(PackedModels, ChecksFindTheFaultsTheyAreFor) {
  const ModelSpec tetra{"tetra", "", "", Encoding::Fixed8, {{4, 4}}, nullptr, {}, {0}};
  auto block = [](std::vector<float> positions, std::vector<uint32_t> indices) {
    DecodedModel model;
    model.encoding = 0x40;
    model.meshes.push_back({std::move(positions), std::move(indices)});
    return model;
  };
  const std::vector<float> corners = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  // File winding: the face normals (P1 - P0) x (P2 - P0) point inwards.
  const std::vector<uint32_t> sound = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
  EXPECT_TRUE(CheckPackedModel(tetra, block(corners, sound)).empty());

  const ModelSpec openTetra{"open tetra", "", "", Encoding::Fixed8, {{4, 3}}, nullptr, {}, {0}};
  struct Case {
    const char* name;
    const ModelSpec& spec;
    DecodedModel model;
    const char* expected;  // part of one of the faults
  };
  std::vector<uint32_t> slip = sound;
  std::swap(slip[10], slip[11]);  // one face turned the wrong way
  std::vector<uint32_t> inverted;
  for (size_t i = 0; i < sound.size(); i += 3) inverted.insert(inverted.end(), {sound[i], sound[i + 2], sound[i + 1]});
  std::vector<float> flat = corners;
  flat[11] = 0;  // the fourth corner dropped into the plane of the first face
  const Case cases[] = {
      {"index beyond V", tetra, block(corners, {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 4}), "beyond"},
      {"unused vertex", tetra, block({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 5, 5}, sound), "used by no triangle"},
      {"winding slip", tetra, block(corners, slip), "same direction"},
      {"inside out", tetra, block(corners, inverted), "inside out"},
      {"open", openTetra, block(corners, {0, 1, 2, 0, 3, 1, 0, 2, 3}), "no reversed twin"},
      {"flat triangle", tetra, block(flat, sound), "no area"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> faults = CheckPackedModel(c.spec, c.model);
    ASSERT_FALSE(faults.empty()) << c.name;
    bool found = false;
    for (const std::string& fault : faults) found |= fault.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << c.name << ": " << faults.front();
  }
}

TEST(PackedModels, DecodesTheEncodingsAtTheirLimits) {
  // 8-bit codes 128, 0 and 255 are 0, -12.8 and 12.7; 16-bit 32767 is 0.
  const uint8_t eight[] = {0x40, 1, 0, 0, 1, 0, 1, 0, 128, 0, 255};
  DecodedModel model;
  std::string error;
  ASSERT_FALSE(DecodePackedModel(eight, sizeof eight, &model, &error));  // no room for the one triangle
  const uint8_t withTriangle[] = {0x40, 1, 0, 0, 1, 0, 1, 0, 128, 0, 255, 0, 0, 0};
  ASSERT_TRUE(DecodePackedModel(withTriangle, sizeof withTriangle, &model, &error)) << error;
  EXPECT_EQ(model.meshes[0].positions, (std::vector<float>{0.0f, -12.8f, 12.7f}));
  const uint8_t sixteen[] = {0x41, 1, 0, 0, 1, 0, 0, 0, 0xFF, 0x7F, 0, 0, 0xFF, 0xFF};
  ASSERT_TRUE(DecodePackedModel(sixteen, sizeof sixteen, &model, &error)) << error;
  EXPECT_EQ(model.meshes[0].positions[0], 0.0f);
  EXPECT_FLOAT_EQ(model.meshes[0].positions[1], -32767 * 0.00039062501f);
  EXPECT_FLOAT_EQ(model.meshes[0].positions[2], 32768 * 0.00039062501f);
}

}  // namespace
