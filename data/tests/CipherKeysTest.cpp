#include <gtest/gtest.h>

#include <cstdlib>

#include "data/CipherKeys.h"

namespace {

TEST(CipherKeys, ShortKeyTextsArePaddedWithZeros) {
  EXPECT_EQ(KeyFromText("abc"), (CipherKey{'a', 'b', 'c', 0, 0, 0, 0, 0}));
  EXPECT_EQ(KeyFromText("abcdefghij"), (CipherKey{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}));
}

TEST(CipherKeys, DefaultsAreTheKeysOfTheStoredFiles) {
  EXPECT_EQ(TrackFileKey(), (CipherKey{'k', '3', 'r', '5', 'w', '7', 'p', '2'}));
  EXPECT_EQ(DataFileKey(), (CipherKey{'q', 'w', 'm', 'z', 'k', 'v', 'b', 0}))
      << "the data-file key is 7 characters and a terminating zero";
}

}  // namespace
