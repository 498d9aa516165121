// Records message boxes instead of showing them, and answers questions from
// a script, for the lifetime of the object.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/message_box.h"

struct LoggedMessage {
  std::string caption;
  std::string text;
  MessageIcon icon;
  MessageButtons buttons;
};

class MessageLog {
 public:
  MessageLog();
  ~MessageLog();
  // Answers for the next Yes/No questions, in order (No once they run out).
  void AnswerNext(MessageAnswer answer) { answers_.push_back(answer); }
  const std::vector<LoggedMessage>& messages() const { return messages_; }
  // "CAPTION: text" lines, in order.
  std::vector<std::string> Lines() const;

 private:
  static MessageAnswer Record(const char* text, const char* caption, MessageIcon icon, MessageButtons buttons);
  std::vector<LoggedMessage> messages_;
  std::deque<MessageAnswer> answers_;
};
