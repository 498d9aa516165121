/*
 * Sends message boxes to the latest MessageLog through a static hook that finds the object by the
 * active pointer. Keep one log alive at a time: a second takes over the hook, and destroying
 * either removes it.
 */
#include "tests/support/message_log.h"

namespace {
MessageLog* active = nullptr;
}

MessageLog::MessageLog() {
  active = this;
  SetMessageBoxHook(&MessageLog::Record);
}

MessageLog::~MessageLog() {
  SetMessageBoxHook(nullptr);
  active = nullptr;
}

std::vector<std::string> MessageLog::Lines() const {
  std::vector<std::string> lines;
  for (const LoggedMessage& m : messages_) lines.push_back(m.caption + ": " + m.text);
  return lines;
}

MessageAnswer MessageLog::Record(const char* text, const char* caption, MessageIcon icon, MessageButtons buttons) {
  active->messages_.push_back({caption, text, icon, buttons});
  // Ok boxes return before the queue is read, so they use up no scripted answer.
  if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  if (active->answers_.empty()) return MessageAnswer::No;
  MessageAnswer answer = active->answers_.front();
  active->answers_.pop_front();
  return answer;
}
