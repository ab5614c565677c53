#pragma once
// What the test build adds to the program, and only it compiles: a random source the tests
// script, and lines on stdout that tell them what cannot be read from outside the process.
#include <cstddef>
#include <vector>

#include "common/random.h"

namespace qv {

class Form1;

namespace testhooks {

// The draws listed in QV_TEST_DRAWS first, then a generator seeded from QV_TEST_SEED (or
// the clock).
class TestRandom final : public RandomSource {
 public:
  TestRandom();
  double next() override;

 private:
  SeededRandom seeded_;
  std::vector<double> draws_;
  std::size_t pos_ = 0;
};

// Once the character is loaded: the reports of its menu, the version dialog's site and the
// speech dialog's boxes.
void Install(Form1& form1);

}  // namespace testhooks
}  // namespace qv
