// A check shared by the tests of the pitch question: where it is asked and
// where not.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/ui.h"

// No message at all when `question` is empty, else that one yes/no question
// under `caption`, answered from the script.
inline void ExpectQuestionOrNone(const brel::ScriptedUi& ui, const std::string& question, const char* caption) {
  EXPECT_TRUE(ui.Problems().empty());
  const auto messages = ui.messages();
  if (question.empty()) {
    EXPECT_TRUE(messages.empty());
    return;
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, question);
  EXPECT_EQ(messages[0].caption, caption);
  EXPECT_EQ(messages[0].buttons, brel::MsgButtons::NoYes);  // いいえ the default
}
