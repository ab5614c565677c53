#pragma once
// A random source that hands out a fixed list of draws and fails the test when it runs dry.
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "common/random.h"

namespace qv::test {

class ScriptedRandom final : public RandomSource {
 public:
  ScriptedRandom(std::initializer_list<double> draws) : draws_(draws) {}
  explicit ScriptedRandom(std::vector<double> draws) : draws_(std::move(draws)) {}
  void push(double r) { draws_.push_back(r); }
  double next() override {
    if (pos_ >= draws_.size()) {
      ADD_FAILURE() << "ScriptedRandom ran out after " << pos_ << " draws";
      return 0.5;
    }
    return draws_[pos_++];
  }
  std::size_t used() const { return pos_; }
  std::size_t left() const { return draws_.size() - pos_; }

 private:
  std::vector<double> draws_;
  std::size_t pos_ = 0;
};

}  // namespace qv::test
