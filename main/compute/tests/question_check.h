// Checks shared by the tests of messages: where a question or a notice is
// shown and where not.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/ui.h"

// No message at all when `text` is empty, else that one message under
// `caption` with `buttons`: a question of the pitch, or a notice that a
// step says.
inline void ExpectMessageOrNone(const std::vector<brel::ScriptedUi::Message>& messages, const std::string& text,
                                const char* caption, brel::MsgButtons buttons) {
  if (text.empty()) {
    EXPECT_TRUE(messages.empty()) << messages.front().text;
    return;
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, text);
  EXPECT_EQ(messages[0].caption, caption);
  EXPECT_EQ(messages[0].buttons, buttons);
}

// The same for the yes/no question (いいえ the default), answered from the script.
inline void ExpectQuestionOrNone(const brel::ScriptedUi& ui, const std::string& question, const char* caption) {
  EXPECT_TRUE(ui.Problems().empty());
  ExpectMessageOrNone(ui.messages(), question, caption, brel::MsgButtons::NoYes);
}

// The messages shown since `shown` were.
inline std::vector<brel::ScriptedUi::Message> MessagesSince(const brel::ScriptedUi& ui, std::size_t shown) {
  std::vector<brel::ScriptedUi::Message> messages = ui.messages();
  messages.erase(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(shown));
  return messages;
}
