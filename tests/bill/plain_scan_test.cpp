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

// The masks by their definition, byte by byte.
// Words: text markers, header lines, or none (only NULs and Ctrl-Zs).
enum class Words { Text, Header, None };
RoundMasks ByDefinition(const std::string& round, char lineEnd, Words words) {
  const auto is = [&](std::size_t i, char c) { return round[i] == c; };
  const auto isT = [&](std::size_t i) { return round[i] == 'T' || round[i] == 't'; };
  RoundMasks masks{0, 0};
  for (std::size_t i = 0; i < PlainScanRound; ++i) {
    const bool word = words == Words::Text     ? isT(i) && isT(i + 3)
                      : words == Words::Header ? (is(i, '$') && is(i + 4, 'D')) || (is(i, 'E') && is(i + 3, 'I'))
                                               : false;
    if (word || is(i, '\0') || is(i, '\x1a')) masks.places |= std::uint64_t{1} << i;
    if (is(i, lineEnd)) masks.lineEnds |= std::uint64_t{1} << i;
  }
  return masks;
}

TEST_P(PlainScanTest, ClassifiesRoundsAsThePortableScanByTheDefinition) {
  const PlainScanPath& scan = *GetParam();
  const PlainScanPath& portable = PortablePlainScan();
  for (const std::string& round : RoundsToClassify()) {
    for (const char lineEnd : {'\n', '\r'}) {
      if (&scan == &portable) {
        const RoundMasks text = ByDefinition(round, lineEnd, Words::Text);
        const RoundMasks header = ByDefinition(round, lineEnd, Words::Header);
        const RoundMasks plain = ByDefinition(round, lineEnd, Words::None);
        ASSERT_EQ(portable.classifyTextRound(round.data(), lineEnd).places, text.places)
            << testing::PrintToString(round);
        ASSERT_EQ(portable.classifyTextRound(round.data(), lineEnd).lineEnds, text.lineEnds);
        ASSERT_EQ(portable.classifyHeaderRound(round.data(), lineEnd).places, header.places);
        ASSERT_EQ(portable.classifyPlainRound(round.data(), lineEnd).places, plain.places);
      }
      const RoundMasks text = scan.classifyTextRound(round.data(), lineEnd);
      const RoundMasks expectedText = portable.classifyTextRound(round.data(), lineEnd);
      ASSERT_EQ(text.lineEnds, expectedText.lineEnds) << testing::PrintToString(round);
      ASSERT_EQ(text.places, expectedText.places) << testing::PrintToString(round);
      const RoundMasks header = scan.classifyHeaderRound(round.data(), lineEnd);
      const RoundMasks expectedHeader = portable.classifyHeaderRound(round.data(), lineEnd);
      ASSERT_EQ(header.lineEnds, expectedHeader.lineEnds) << testing::PrintToString(round);
      ASSERT_EQ(header.places, expectedHeader.places) << testing::PrintToString(round);
      const RoundMasks plain = scan.classifyPlainRound(round.data(), lineEnd);
      const RoundMasks expectedPlain = portable.classifyPlainRound(round.data(), lineEnd);
      ASSERT_EQ(plain.lineEnds, expectedPlain.lineEnds) << testing::PrintToString(round);
      ASSERT_EQ(plain.places, expectedPlain.places) << testing::PrintToString(round);
    }
  }
}

TEST_P(PlainScanTest, CountsUpToTheFirstRoundWithAPlaceOrOverTheBudget) {
  const PlainScanPath& scan = *GetParam();
  // Lines of plain numbers, and a word planted in one round (or in none),
  // over runs of rounds that take the four-round steps and the single ones
  // after, and budgets that stop them anywhere.
  constexpr std::size_t Most = 48;
  std::string lines;
  for (int i = 0; lines.size() < (Most + 1) * PlainScanRound; ++i) lines += std::to_string(i * 37 % 1000) + ".5\n";
  const auto endsBefore = [](const std::string& bytes, std::size_t rounds) {
    return std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(rounds * PlainScanRound), '\n');
  };
  // Text places of every kind: the letters in either case, NUL, Ctrl-Z.
  const std::vector<std::string> words{"TEXT", "tExT", "tabt", std::string(1, '\0'), "\x1a", "$ACADVER", "ENTITIES"};
  for (const std::string& word : words) {
    for (const std::size_t planted : {0U, 1U, 2U, 3U, 4U, 5U, 7U, 8U, 9U, 13U, 30U, 47U, 48U}) {
      std::string bytes = lines;
      if (planted < Most) bytes.replace(planted * PlainScanRound + 30, word.size(), word);
      const auto count = word[0] == '$' || word[0] == 'E' ? scan.countHeaderRounds : scan.countTextRounds;
      for (const std::size_t rounds : {0U, 1U, 3U, 4U, 5U, 8U, 11U, 13U, 20U, 31U, 48U}) {
        for (const std::int64_t budget : {0, 5, 40, 64, 255, 256, 300, 1000, 1 << 30}) {
          std::size_t expected = std::min(rounds, planted);
          while (endsBefore(bytes, expected) > budget) --expected;
          std::int64_t lineEnds = -1;
          const std::size_t counted = count(bytes.data(), rounds, '\n', budget, lineEnds);
          ASSERT_EQ(counted, expected) << word << ' ' << planted << ' ' << rounds << ' ' << budget;
          ASSERT_EQ(lineEnds, endsBefore(bytes, counted)) << word << ' ' << planted << ' ' << rounds << ' ' << budget;
        }
      }
    }
  }
}

TEST_P(PlainScanTest, CountsLongRunsExactly) {
  // Runs longer than a counter of one byte a lane holds, up to a place:
  // lines of two bytes, so that half the bytes of every round end a line.
  const PlainScanPath& scan = *GetParam();
  std::string bytes;
  while (bytes.size() < 1100 * PlainScanRound) bytes += "7\n";
  // Budgets that end the run at once, after runs of groups and within one.
  constexpr std::int64_t Budgets[] = {1 << 30, 5000, 9000, 16 * 512 + 31, 300};
  for (const std::size_t planted : {300U, 511U, 1000U}) {
    std::string planting = bytes;
    planting.replace(planted * PlainScanRound + 17, 4, "Text");
    for (const std::int64_t budget : Budgets) {
      const auto expected = std::min<std::size_t>(planted, static_cast<std::size_t>(budget / 32));  // 32 a round
      std::int64_t lineEnds = -1;
      EXPECT_EQ(scan.countTextRounds(planting.data(), 1090, '\n', budget, lineEnds), expected)
          << planted << ' ' << budget;
      EXPECT_EQ(lineEnds, std::count(planting.begin(),
                                     planting.begin() + static_cast<std::ptrdiff_t>(expected * PlainScanRound), '\n'));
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
