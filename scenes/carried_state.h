// What the show carries from one frame to the next, kept apart from drawing.
//
// Every value a frame reads that an earlier frame wrote (a growing band, a
// rolling angle, a game position, a value one scene leaves for a later one)
// lives in plain data that a scene's state step advances without GL. Each
// owner registers its data here once, with a reset to the program-start
// value and a report of its values by their names in the code. Replaying
// the state steps of earlier frames without drawing them then gives exactly
// the state the live show has at any frame: "frame", "state", "capture" and
// "show --from" rely on it, and a test checks it for every scene.
#pragma once

#include <initializer_list>
#include <string>

// Lines of "name value ...", one per value, numbers written so that they
// read back to the same float.
class StateReport {
 public:
  void Line(const std::string& name, std::initializer_list<double> values);
  void Line(const std::string& name, const std::string& text);
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

struct CarriedState {
  const char* name;                    // owner, for messages
  void (*reset)();                     // back to the value at program start
  void (*report)(StateReport& report); // its lines (null: reported elsewhere)
};

// Registers a carried state from its owner's source file:
//   static const CarriedStateRegistration kRegisterStage{{"stage", ResetStage, ReportStage}};
struct CarriedStateRegistration {
  explicit CarriedStateRegistration(const CarriedState& state);
};

// Every registered state back to its program-start value.
void ResetCarriedState();
// Every registered state's lines, in registration order within each source
// file and by owner name across files.
void ReportCarriedState(StateReport& report);
