#include "bill/plain_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Rounds of input with room for the overread after the last.
std::string Padded(std::string bytes, std::size_t rounds) {
  bytes.resize(rounds * PlainScanRound + PlainScanOverread, ' ');
  return bytes;
}

// The words at every place of a round and just past it, alone and in
// crowds, on fillers that come close: the other case, bytes that fold to a
// letter only in part, high bytes, NULs, and both line end bytes.
std::vector<std::string> RoundsToClassify() {
  std::vector<std::string> rounds;
  const std::string words[] = {"TEXT",
                               "text",
                               "tExT",
                               "T  T",
                               "$ACADVER",
                               "ENTITIES",
                               "$ACAD",
                               "E  I",
                               "\xd4"
                               "EXT"};
  const std::string fillers[] = {
      std::string(80, ' '),
      std::string(80, '\n'),
      std::string(80, '\r'),
      std::string(80, '\0'),
      std::string(80, '\xf4'),
      std::string(80, 'T'),
      std::string(80, 'D'),
      std::string(80, 'I'),
      std::string(40, 'E') + std::string(40, '$'),
      "  0\r\nTEXT\r\n  8\r\n0\r\n 10\r\n12.5\r\n 20\r\n7.25\r\n  1\r\nSTEEL\r\n  0\n\rLINE"};
  for (const std::string& filler : fillers) {
    for (const std::string& word : words) {
      for (std::size_t at = 0; at <= PlainScanRound + 2; ++at) {
        std::string bytes = Padded(filler, 1);
        const std::size_t kept = std::min(word.size(), bytes.size() - at);
        bytes.replace(at, kept, word, 0, kept);
        rounds.push_back(bytes);
      }
    }
  }
  // Random bytes from an alphabet of the letters that matter.
  std::mt19937 random(17);
  const std::string alphabet("TtEeXxDI$ \r\n\0\x80\xff", 15);
  for (int i = 0; i < 2000; ++i) {
    std::string bytes(PlainScanRound + PlainScanOverread, ' ');
    for (char& c : bytes) c = alphabet[random() % alphabet.size()];
    rounds.push_back(bytes);
  }
  return rounds;
}

class PlainScanTest : public ::testing::TestWithParam<const PlainScanPath*> {};

TEST_P(PlainScanTest, ClassifiesRoundsAsThePortableScan) {
  const PlainScanPath& scan = *GetParam();
  const PlainScanPath& portable = PortablePlainScan();
  for (const std::string& round : RoundsToClassify()) {
    for (const char lineEnd : {'\n', '\r'}) {
      const RoundMasks text = scan.classifyTextRound(round.data(), lineEnd);
      const RoundMasks expectedText = portable.classifyTextRound(round.data(), lineEnd);
      ASSERT_EQ(text.lineEnds, expectedText.lineEnds) << testing::PrintToString(round);
      ASSERT_EQ(text.places, expectedText.places) << testing::PrintToString(round);
      const RoundMasks header = scan.classifyHeaderRound(round.data(), lineEnd);
      const RoundMasks expectedHeader = portable.classifyHeaderRound(round.data(), lineEnd);
      ASSERT_EQ(header.lineEnds, expectedHeader.lineEnds) << testing::PrintToString(round);
      ASSERT_EQ(header.places, expectedHeader.places) << testing::PrintToString(round);
    }
  }
}

TEST_P(PlainScanTest, CountsUpToTheFirstRoundWithAPlace) {
  const PlainScanPath& scan = *GetParam();
  // Lines of plain numbers, and a word planted in one round (or in none),
  // among up to 13 rounds: the four-round steps and the single ones after.
  std::string lines;
  for (int i = 0; lines.size() < 14 * PlainScanRound; ++i) lines += std::to_string(i * 37 % 1000) + ".5\n";
  for (const std::string& word : {std::string("TEXT"), std::string("$ACADVER"), std::string("ENTITIES")}) {
    for (std::size_t planted = 0; planted <= 13; ++planted) {
      std::string bytes = lines;
      if (planted < 13) bytes.replace(planted * PlainScanRound + 30, word.size(), word);
      const bool text = word == "TEXT";
      for (std::size_t rounds = 0; rounds <= 13; ++rounds) {
        const auto count = text ? scan.countTextRounds : scan.countHeaderRounds;
        std::int64_t lineEnds = -1;
        const std::size_t counted = count(bytes.data(), rounds, '\n', lineEnds);
        ASSERT_EQ(counted, std::min(rounds, planted)) << word << ' ' << planted << ' ' << rounds;
        ASSERT_EQ(lineEnds, std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(counted * 64), '\n'))
            << word << ' ' << planted << ' ' << rounds;
      }
    }
  }
}

TEST(PortablePlainScan, NoWordGoesUnseen) {
  const PlainScanPath& portable = PortablePlainScan();
  for (std::size_t at = 0; at < PlainScanRound; ++at) {
    for (const std::string word : {"TEXT", "text", "TeXt"}) {
      std::string round = Padded("", 1);
      round.replace(at, word.size(), word);
      EXPECT_NE(portable.classifyTextRound(round.data(), '\n').places & (std::uint64_t{1} << at), 0U) << word << at;
    }
    for (const std::string word : {"$ACADVER", "ENTITIES"}) {
      std::string round = Padded("", 1);
      round.replace(at, word.size(), word);
      EXPECT_NE(portable.classifyHeaderRound(round.data(), '\n').places & (std::uint64_t{1} << at), 0U) << word << at;
    }
  }
  EXPECT_EQ(portable.classifyTextRound(Padded("TEX XEXT \r\n", 1).data(), '\n').places, 0U);
  // NUL and Ctrl-Z bytes are for the reader: places for either word.
  const std::string specials = Padded(std::string("a\0b\x1a", 4), 1);
  EXPECT_EQ(portable.classifyTextRound(specials.data(), '\n').places, 0b1010U);
  EXPECT_EQ(portable.classifyHeaderRound(specials.data(), '\n').places, 0b1010U);
  EXPECT_EQ(portable.classifyTextRound(Padded("a\nb\r\n\n", 1).data(), '\n').lineEnds, 0b110010U);
}

INSTANTIATE_TEST_SUITE_P(EveryPathOfThisProcessor, PlainScanTest, testing::ValuesIn(PlainScansOfThisProcessor()),
                         [](const auto& param) { return std::string(param.param->name); });

}  // namespace
