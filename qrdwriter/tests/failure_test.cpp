// An output that stops taking bytes at any position: the call that meets the
// failure and every later one report 0, and nothing past the failure is kept.
#include <gtest/gtest.h>

#include "qrdwriter/tests/qrd_test_util.h"
#include "qrdwriter/tests/sample_file.h"

namespace {

using namespace qrdtest;

TEST(QrdFailingOutput, EveryBytePosition) {
  const auto calls = ConverterSampleCalls();
  std::string good;
  std::vector<std::size_t> end_of_call;
  {
    std::unique_ptr<QrdSink> sink = MakeQrdMemorySink(good);
    for (const auto& call : calls) {
      ASSERT_EQ(call(sink.get()), 1);
      end_of_call.push_back(good.size());
    }
  }
  for (std::size_t limit = 0; limit < good.size(); ++limit) {
    std::string bytes;
    std::unique_ptr<QrdSink> sink = MakeQrdFailingSink(bytes, limit);
    for (std::size_t k = 0; k < calls.size(); ++k) {
      // A call succeeds exactly when all its bytes fit below the limit.
      ASSERT_EQ(calls[k](sink.get()), end_of_call[k] <= limit ? 1 : 0) << "call " << k << ", limit " << limit;
    }
    ASSERT_EQ(bytes, good.substr(0, limit)) << limit;
    EXPECT_EQ(QrdEnd(sink.release()), 0) << limit;
  }
}

TEST(QrdFailingOutput, FailingCallIsTheOneThatCrossesTheLimit) {
  // Each call's own bytes: a limit inside them fails exactly that call.
  std::string good;
  std::unique_ptr<QrdSink> sink = MakeQrdMemorySink(good);
  const QrdElementCommon common = ConverterCommon();
  const QrdLine line;
  ASSERT_EQ(ElementInWriteHandle(sink.get()), 1);
  const std::size_t before_line = good.size();
  ASSERT_EQ(LineWriteHandle(sink.get(), &common, nullptr, &line), 1);
  for (std::size_t limit : {before_line, before_line + 1, good.size() - 1}) {
    std::string bytes;
    std::unique_ptr<QrdSink> failing = MakeQrdFailingSink(bytes, limit);
    EXPECT_EQ(ElementInWriteHandle(failing.get()), 1) << limit;
    EXPECT_EQ(LineWriteHandle(failing.get(), &common, nullptr, &line), 0) << limit;
  }
}

}  // namespace
